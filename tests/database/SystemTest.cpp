/*
 * Covers the system record with its start party, menu commands, music, sounds and test party.
 * Records are built from chunk bytes, read with FromBytes and checked through fields and
 * accessors. The party and menu lists are 16-bit buffers with a separate count, fitted on reading
 * and checked again on access. Writing keeps the whole buffer, even the entries beyond the count.
 */
#include "database/QelSystem.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

// Packs the values as 16-bit numbers with the low byte first, the layout of the party and menu
// buffers.
TBytes Words(std::initializer_list<uint16_t> values) {
  TBytes out;
  for (uint16_t v : values) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

TEST(QelSystem, ResetState) {
  TQelSystem system;
  // An empty record leaves the defaults in place, including a party of one, hero 1.
  system.FromBytes(Record({}));
  EXPECT_EQ(system.PartyCount, 1);
  EXPECT_EQ(system.StartPartyMember(0), 1);
  EXPECT_EQ(system.MenuCommandCount, 1);
  EXPECT_EQ(system.MenuCommands.size(), 1u);
  EXPECT_EQ(system.TitleMusic.FileName, "(OFF)");
  EXPECT_EQ(system.GameOverMusic.Volume, 100);
  EXPECT_EQ(system.ItemSound.FileName, "(OFF)");
  EXPECT_EQ(system.ItemSound.Balance, 50);
  EXPECT_EQ(system.Reserved10, 2000);
  EXPECT_EQ(system.Reserved82, 1);
  EXPECT_EQ(system.TestParty.Count(), 0);
}

TEST(QelSystem, StartPartyAndMenuCommandsByIndex) {
  TQelSystem system;
  system.FromBytes(Record({Int(21, 3), Raw(22, Words({4, 2, 7})), Int(26, 2), Raw(27, Words({1, 5}))}));
  struct TCase {
    int32_t Index;
    int32_t Hero;
    int32_t Command;
  };
  // Indexes start at 0, and an index outside the list gives 0. At index 2 the party still has hero
  // 7, but the menu list holds two entries and gives 0.
  const TCase cases[] = {{-1, 0, 0}, {0, 4, 1}, {1, 2, 5}, {2, 7, 0}, {3, 0, 0}};
  for (const TCase& c : cases) {
    EXPECT_EQ(system.StartPartyMember(c.Index), c.Hero) << c.Index;
    EXPECT_EQ(system.MenuCommand(c.Index), c.Command) << c.Index;
  }
}

TEST(QelSystem, CountsAreFittedToTheirBuffers) {
  struct TCase {
    int32_t Count;
    TBytes Buffer;
    int32_t Size;
  };
  const TCase cases[] = {
      {5, Words({4, 2}), 2},     // more entries claimed than stored
      {-3, Words({4, 2}), 0},    // negative count
      {1, Words({4, 2, 9}), 1},  // fewer claimed: only those count
      {2, {4, 0, 2}, 1},         // a trailing half entry is dropped
      {1, {}, 0},                // empty buffer
  };
  for (const TCase& c : cases) {
    TQelSystem system;
    // Both lists get the same count and buffer, because they have to follow the same fitting rule.
    system.FromBytes(Record({Int(21, c.Count), Raw(22, c.Buffer), Int(26, c.Count), Raw(27, c.Buffer)}));
    EXPECT_EQ(system.StartPartySize(), c.Size) << c.Count;
    EXPECT_EQ(system.PartyCount, c.Size);
    EXPECT_EQ(system.MenuCommandsSize(), c.Size);
    // The index equal to the size is the first one out of range, even where the buffer holds
    // another entry, as with a count of 1 over three words.
    EXPECT_EQ(system.StartPartyMember(c.Size), 0);
    EXPECT_EQ(system.MenuCommand(c.Size), 0);
  }
  // The accessors stay safe when a count is set past the buffer later.
  TQelSystem system;
  system.PartyCount = 50;
  system.MenuCommandCount = 50;
  EXPECT_EQ(system.StartPartyMember(10), 0);
  EXPECT_EQ(system.MenuCommand(10), 0);
  // The size is the smaller of the count and the buffer length, here 1 and not 50, since the
  // default party holds one entry.
  EXPECT_EQ(system.StartPartySize(), 1);
}

TEST(QelSystem, TheWholeBufferIsWritten) {
  TQelSystem system;
  // The count covers only the first of three entries, and the other two must still reach the
  // written record.
  system.FromBytes(Record({Int(21, 1), Raw(22, Words({4, 2, 9}))}));
  TQelSystem back;
  back.FromBytes(system.ToBytes());
  EXPECT_EQ(back.StartParty, (std::vector<uint16_t>{4, 2, 9}));
  EXPECT_EQ(back.StartPartySize(), 1);
}

TEST(QelSystem, MusicAndSoundRecordsAreRead) {
  TQelSystem system;
  // Music and sound are records nested inside a chunk. Fields they leave out, such as the tempo,
  // keep their defaults, and the absent victory music stays "(OFF)".
  system.FromBytes(Record({Raw(32, Record({Str(1, "Battle1"), Int(2, 1500), Int(5, 20)})),
                           Raw(42, Record({Str(1, "Decide"), Int(3, 80)})), Raw(61, {3}), Int(91, 12)}));
  EXPECT_EQ(system.BattleMusic.FileName, "Battle1");
  EXPECT_EQ(system.BattleMusic.FadeIn, 1500);
  EXPECT_EQ(system.BattleMusic.Tempo, 100);
  EXPECT_EQ(system.BattleMusic.Balance, 20);
  EXPECT_EQ(system.VictoryMusic.FileName, "(OFF)");
  EXPECT_EQ(system.DecisionSound.FileName, "Decide");
  EXPECT_EQ(system.DecisionSound.Volume, 80);
  EXPECT_EQ(system.TeleportEraseTransition, 3);
  EXPECT_EQ(system.SaveCount, 12);
}

TEST(QelMusic, EqualityComparesEveryField) {
  TQelMusic a;
  TQelMusic b;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.IsOff());
  b.Tempo = 90;
  EXPECT_FALSE(a == b);
  TQelSound s;
  TQelSound t;
  t.FileName = "Cursor1";
  EXPECT_FALSE(s == t);
  // "(OFF)" is also the default name, so setting it makes the two sounds equal again.
  t.FileName = "(OFF)";
  EXPECT_TRUE(s == t);
}

TEST(QelMusic, FileNameIsAlwaysWritten) {
  TQelMusic music;
  EXPECT_EQ(music.ToBytes(), Record({Str(1, "(OFF)")}));
  music.FileName.clear();
  // An empty name has to be written as a chunk of length 0. If it were left out, reading would
  // restore the default "(OFF)" and the empty name would be lost.
  EXPECT_EQ(music.ToBytes(), Record({Str(1, "")}));
  TQelMusic back;
  back.FromBytes(music.ToBytes());
  EXPECT_EQ(back.FileName, "");
}

TEST(QelTestPlayer, EquipmentTakesTheLow16BitsOfEachChunk) {
  TQelTestPlayerItem member;
  // Chunks 11 to 15 fill slots 0 to 4. The upper half of each value is dropped, so 0x00070005
  // gives 5 and 0xFFFF0009 gives 9, and the absent chunks 13 and 14 leave 0.
  member.FromBytes(Record({Int(1, 3), Int(2, 12), Int(11, 0x00070005), Int(12, 0x00000007), Int(15, 0xFFFF0009)}));
  EXPECT_EQ(member.HeroID, 3);
  EXPECT_EQ(member.Level, 12);
  const int32_t expected[] = {5, 7, 0, 0, 9};
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(member.Equipment(slot), expected[slot]) << slot;
  EXPECT_EQ(member.Equipment(-1), 0);
  EXPECT_EQ(member.Equipment(5), 0);
  member.SetEquipment(2, 40);
  member.SetEquipment(7, 40);
  EXPECT_EQ(member.Equipment(2), 40);
}

TEST(QelTestPlayer, TestPartyListIsRead) {
  TQelSystem system;
  system.FromBytes(Record({Raw(85, List({{1, Record({Int(1, 2)})}, {2, Record({Int(1, 5), Int(2, 30)})}}))}));
  ASSERT_EQ(system.TestParty.Count(), 2);
  EXPECT_EQ(system.TestParty.Find(2)->Level, 30);
  // Reset also has to empty the nested list, or members of an earlier record would stay.
  system.Reset();
  EXPECT_EQ(system.TestParty.Count(), 0);
}

TEST(QelSystem, RecordLayouts) {
  CheckRecordClass<TQelMusic>();
  CheckRecordClass<TQelSound>();
  CheckRecordClass<TQelTestPlayerItem>();
  CheckRecordClass<TQelSystem>();
}

}  // namespace
