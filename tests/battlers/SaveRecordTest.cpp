/*
 * Checks that the party and hero records survive saving, from the field layout of each record up
 * to a complete save with its header. The fixture tests share one world: Party, Heroes, Db and
 * Services. The round trips keep a fixed order: change the world, take the bytes, reset or alter
 * the world, then read the bytes back and compare. Without the middle step the old state alone
 * could satisfy the checks.
 */
#include <gtest/gtest.h>

#include "BattlersFixture.h"
#include "files/MapTree.h"
#include "files/FakeSaveServices.h"
#include "files/SaveData.h"
#include "files/SaveHeader.h"
#include "format/RecordChecks.h"

namespace {

// The counts of the always-written rows follow their buffers on reading, so
// the generic checks set them to match.
TEST(BattlersSaveRecords, HeroRecordLayout) {
  TRecordCheckOptions options;
  options.Skip = {"Level", "Experience", "MaxHpBonus", "MaxSpBonus", "SkillCount", "Hp", "Sp", "ConditionCount"};
  options.Fixup = [](TCatalogBaseItem& record) {
    auto& hero = static_cast<TQelgPlayerItem&>(record);
    hero.ConditionCount = static_cast<int32_t>(hero.ConditionTurns.size());
    hero.SkillCount = static_cast<int32_t>(hero.Skills.size());
  };
  CheckRecordClass<TQelgPlayerItem>(options);
}

TEST(BattlersSaveRecords, PartyRecordLayout) {
  TRecordCheckOptions options;
  options.Skip = {"MemberCount", "ItemEntryCount"};
  options.Fixup = [](TCatalogBaseItem& record) {
    auto& party = static_cast<TQelgPartyInfo&>(record);
    party.MemberCount = static_cast<int32_t>(party.Members.size());
    party.ItemEntryCount = static_cast<int32_t>(party.ItemIds.size());
  };
  CheckRecordClass<TQelgPartyInfo>(options);
}

class TBattlersSaveTest : public TBattlersTest {};

TEST_F(TBattlersSaveTest, PartyAndHeroesRoundTrip) {
  Party.AddMember(3);
  Party.GainItem(kPotion, 7);
  // Two swords are gained because equipping one further down takes it out of the inventory, which
  // leaves the 1 expected after loading.
  Party.GainItem(kSword, 2);
  Party.Gold = 1234;
  // Timers are numbered from 0 in these calls, so timer 1 is the one whose flag is checked as
  // Timer2InBattle.
  Party.SetTimer(1, 30);
  Party.StartTimer(1, true, true);
  TQelgPlayerItem& hero = Hero(3);
  hero.SetName("Renamed");
  hero.GainExp(5000, false);
  hero.Equip(0, kSword);
  hero.LearnSkill(kBlaze);
  hero.AddCondition(kPoison);
  hero.ChangeCommand(2, false);
  hero.Row = 1;
  // Reading the list replaces its elements, so keep what is compared later.
  const int32_t level = hero.Level;

  const std::vector<uint8_t> partyBytes = Party.ToBytes();
  TStreamWriter heroStream;
  Heroes.Write(heroStream);
  const std::vector<uint8_t> heroBytes = heroStream.Bytes();

  ResetWorld();
  Party.FromBytes(partyBytes);
  TStreamReader reader(heroBytes);
  Heroes.Read(reader);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(Party.ItemCount(kPotion), 7);
  EXPECT_EQ(Party.ItemCount(kSword), 1);
  EXPECT_EQ(Party.Gold, 1234);
  EXPECT_TRUE(Party.Timer2InBattle);
  // Writing the loaded party again must give the same bytes, which also covers values without a
  // check of their own, such as the 30 set on the timer.
  EXPECT_EQ(Party.ToBytes(), partyBytes);
  const TQelgPlayerItem& back = Hero(3);
  EXPECT_EQ(back.Name(), "Renamed");
  EXPECT_EQ(back.Level, level);
  EXPECT_EQ(back.EquipmentAt(0), kSword);
  EXPECT_TRUE(back.HasSkill(kBlaze));
  EXPECT_TRUE(back.HasCondition(kPoison));
  EXPECT_EQ(back.Row, 1);
  TStreamWriter again;
  Heroes.Write(again);
  EXPECT_EQ(again.Bytes(), heroBytes);
}

// A count read from a save may not exceed what its buffers hold. MemberCount 9 over six members
// comes back as 4, and ItemEntryCount 40 as 1, the length of the shortest of the three item
// buffers (2, 1 and 3 entries).
TEST_F(TBattlersSaveTest, SavedCountsAreHeldToTheirBuffers) {
  TQelgPartyInfo hostile;
  hostile.MemberCount = 9;
  hostile.Members = {1, 2, 3, 1, 2, 3};
  hostile.ItemEntryCount = 40;
  hostile.ItemIds = {1, 2};
  hostile.ItemCounts = {5};
  hostile.ItemUses = {0, 0, 0};
  Party.FromBytes(hostile.ToBytes());
  EXPECT_EQ(Party.MemberCount, 4);
  EXPECT_EQ(Party.ItemEntryCount, 1);
  // The buffer's second ID is 2, but it lies past the reduced count and so reads as 0.
  EXPECT_EQ(Party.ItemIdAt(1), 0);

  // A hero record whose level lies outside the hero's range.
  TQelgPlayerItem record;
  record.ID = 1;
  record.Level = 5000;
  record.Experience = -4;
  TQelgPlayerItem loaded;
  loaded.ID = 1;
  loaded.FromBytes(record.ToBytes());
  EXPECT_EQ(loaded.Level, 99);
  EXPECT_EQ(loaded.Experience, 0);
  EXPECT_GE(loaded.MaxHp(), 1);
}

TEST_F(TBattlersSaveTest, MissingHeroRecordsAreCreatedOnLoad) {
  // A stream written from an empty list holds no heroes, yet reading it must leave three at level
  // 1, so that a later lookup by ID still finds one.
  TQelgPlayer empty;
  TStreamWriter stream;
  empty.Write(stream);
  TStreamReader reader(stream.Bytes());
  Heroes.Read(reader);
  EXPECT_EQ(Heroes.Count(), 3);
  EXPECT_EQ(Hero(2).Level, 1);
}

}  // namespace

namespace {

TEST_F(TBattlersSaveTest, HeaderShowsTheLeaderAndEveryFace) {
  Db->Player.GetOrCreate(1).FaceFile = "Faces1";
  Db->Player.GetOrCreate(3).FaceFile = "Faces3";
  Party.AddMember(3);
  // A face set on the hero takes the place of Faces3 from the database and brings its own index.
  // Hero 1 gets none here, so the header falls back to Faces1.
  Hero(3).SetFace("Other", 6);
  Hero(1).SetName("Lead");
  Hero(1).GainLevels(4, false);
  Hero(1).Hp = 77;
  TQelgSaveHeader header;
  FillSaveHeaderFromParty(header);
  EXPECT_EQ(header.LeaderName, "Lead");
  EXPECT_EQ(header.LeaderLevel, 5);
  EXPECT_EQ(header.LeaderHp, 77);
  EXPECT_EQ(header.MemberFaceName(0), "Faces1");
  EXPECT_EQ(header.MemberFaceName(1), "Other");
  EXPECT_EQ(header.MemberFaceIndex(1), 6);
  EXPECT_EQ(header.MemberFaceName(2), "");
}

TEST_F(TBattlersSaveTest, OnlyTheLiveRecordRefreshesTheLeaderAfterReading) {
  Services.LeaderChanges = 0;
  // A reference rather than a copy, so both checks below see the current count.
  const int& refreshed = Services.LeaderChanges;
  const std::vector<uint8_t> bytes = Party.ToBytes();
  TQelgPartyInfo scratch;
  scratch.FromBytes(bytes);
  EXPECT_EQ(refreshed, 0);
  // The constructor argument marks this record as the live one. Reading the same bytes into the
  // scratch record must not touch the leader.
  TQelgPartyInfo live(true);
  live.FromBytes(bytes);
  EXPECT_EQ(refreshed, 1);
}

}  // namespace

namespace {

TEST_F(TBattlersSaveTest, ThroughTheSaveFile) {
  TQelMapTree tree;
  TQelgSaveData save(tree);
  save.Register(108, Heroes);
  save.Register(109, Party);
  TFakeSaveWorld world;
  // The header is filled from the party at the moment of saving, which is why it shows the level
  // reached below.
  world.Fill = FillSaveHeaderFromParty;
  save.AttachWorld(&world);
  TFixedSaveClock clock(46000.5);
  save.AttachClock(&clock);
  Party.AddMember(2);
  Party.GainItem(kArmour, 3);
  Hero(2).SetName("Second");
  Hero(1).GainExp(1500, false);
  const std::vector<uint8_t> bytes = save.SaveBytes();

  // Each change is undone or overwritten after the bytes are taken, so the values expected below
  // can come from the load alone.
  Party.RemoveMember(2);
  Party.LoseItem(kArmour, 3);
  Hero(2).SetName("Changed");
  save.LoadBytes(bytes);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(Party.ItemCount(kArmour), 3);
  EXPECT_EQ(Hero(2).Name(), "Second");
  EXPECT_EQ(Hero(1).Level, 3);

  TQelgSaveHeader header;
  // The header is read from the same bytes without going through the save object or its registered
  // parts.
  TQelgSaveData::ReadHeaderBytes(bytes, header);
  EXPECT_EQ(header.LeaderName, "Hero1");
  EXPECT_EQ(header.LeaderLevel, 3);
}

}  // namespace
