/*
 * Covers monsters with their ranks and action lists, and monster groups with their members,
 * terrain sets and battle event pages. Most cases read hand-built chunk bytes and then ask the
 * record a question by ID. Rank and terrain lists are byte buffers with a separate count, which
 * reading fits to the buffer, and an ID outside the list falls back to a fixed answer. The last
 * test fills a group table in memory and sends it through a writer and a reader.
 */
#include "database/QelMonster.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "database/EventCodes.h"
#include "database/QelMonGroup.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

TEST(QelMonster, RecordLayout) {
  // The counts are matched to their buffers first, since reading would otherwise change them and
  // the record would differ from the one written.
  CheckRecordClass<TQelMonsterItem>({{}, [](TCatalogBaseItem& record) {
                                       auto& monster = static_cast<TQelMonsterItem&>(record);
                                       monster.ConditionRankCount = static_cast<int32_t>(monster.ConditionRanks.size());
                                       monster.AttributeRankCount = static_cast<int32_t>(monster.AttributeRanks.size());
                                     }});
  CheckRecordClass<TQelMonsterActItem>();
  CheckRecordClass<TQelMonGroupMonsterItem>();
  CheckRecordClass<TQelMonGroupItem>({{}, [](TCatalogBaseItem& record) {
                                        auto& group = static_cast<TQelMonGroupItem&>(record);
                                        group.TerrainCount = static_cast<int32_t>(group.TerrainSet.size());
                                      }});
}

// Ranks are numbers from 0, so B is 1 and C is 2. An ID outside its list gets 1 as a condition and
// 2 as an attribute, including 0 and negative IDs.
TEST(QelMonster, ConditionRanksDefaultToBAndAttributeRanksToC) {
  const auto monster = ReadRecord<TQelMonsterItem>(
      Record({Int(31, 2), Raw(32, {4, 200}), Int(33, 1), Raw(34, {0})}));
  struct TCase {
    int32_t Id, Condition, Attribute;
  } cases[] = {{1, 4, 0}, {2, 4, 2}, {3, 1, 2}, {0, 1, 2}, {-4, 1, 2}};
  // Condition 2 is stored as 200 and comes back as 4, the highest rank. Attribute 1 is stored as
  // 0, which is a real rank and must not be taken for a missing one.
  for (const TCase& c : cases) {
    EXPECT_EQ(monster.ConditionRank(c.Id), c.Condition) << c.Id;
    EXPECT_EQ(monster.AttributeRank(c.Id), c.Attribute) << c.Id;
  }
}

TEST(QelMonster, RankCountsAreFittedToTheirBuffers) {
  // The count of 1000 shrinks to the one stored byte, so condition 2 gets the default. The count
  // of -1 becomes 0, which hides both stored zeros, so attribute 1 reads 2 and not 0.
  const auto monster = ReadRecord<TQelMonsterItem>(
      Record({Int(31, 1000), Raw(32, {3}), Int(33, -1), Raw(34, {0, 0})}));
  EXPECT_EQ(monster.ConditionRankCount, 1);
  EXPECT_EQ(monster.AttributeRankCount, 0);
  EXPECT_EQ(monster.ConditionRank(2), 1);
  EXPECT_EQ(monster.AttributeRank(1), 2);
}

TEST(QelMonster, ActionListReadsInIdOrder) {
  // Element 3 is stored before element 1, yet positions follow the IDs after reading.
  const auto monster = ReadRecord<TQelMonsterItem>(Record({Raw(
      42, List({{3, Record({Raw(1, {1}), Int(3, 7)})}, {1, Record({Int(13, 80)})}}))}));
  ASSERT_EQ(monster.Actions.Count(), 2);
  EXPECT_EQ(monster.Actions.ItemAt(0)->ID, 1);
  EXPECT_EQ(monster.Actions.ItemAt(0)->Rating, 80);
  EXPECT_EQ(monster.Actions.ItemAt(1)->Kind, 1);
  EXPECT_EQ(monster.Actions.ItemAt(1)->SkillId, 7);
  // Action 3 has no chunk 13, so its rating is the default 50.
  EXPECT_EQ(monster.Actions.ItemAt(1)->Rating, 50);
}

// Terrain n is looked up at entry n - 1, and a terrain the set does not cover is allowed. A count
// of 1 over two zeros therefore refuses terrain 1 but allows terrain 2, and a negative count acts
// like having no set.
TEST(QelMonGroup, TerrainSet) {
  struct TCase {
    const char* Name;
    combat_chunks::TBytes Bytes;
    std::vector<std::pair<int32_t, bool>> Met;
  } cases[] = {
      {"no set: every terrain", Record({}), {{-1, true}, {0, true}, {1, true}, {50, true}}},
      {"set of three", Record({Int(4, 3), Raw(5, {1, 0, 1})}), {{0, true}, {1, true}, {2, false}, {3, true}, {4, true}}},
      {"count above the buffer", Record({Int(4, 99), Raw(5, {0})}), {{1, false}, {2, true}, {99, true}}},
      {"count below the buffer", Record({Int(4, 1), Raw(5, {0, 0})}), {{1, false}, {2, true}}},
      {"negative count", Record({Int(4, -2), Raw(5, {0, 0})}), {{1, true}, {2, true}}},
  };
  for (const TCase& c : cases) {
    const auto group = ReadRecord<TQelMonGroupItem>(c.Bytes);
    for (const auto& [terrain, met] : c.Met) EXPECT_EQ(group.MetOnTerrain(terrain), met) << c.Name << " " << terrain;
    // After reading, the count must never exceed the buffer, since it limits the lookups.
    EXPECT_LE(group.TerrainCount, static_cast<int32_t>(group.TerrainSet.size())) << c.Name;
  }
}

// A group always has a page to run: without an event chunk it gets page 1, whose script is a
// single line with code 0.
TEST(QelMonGroup, WithoutBattleEventsHasOneClosingPage) {
  const auto group = ReadRecord<TQelMonGroupItem>(Record({Str(1, "Slimes")}));
  ASSERT_EQ(group.BattleEvents.Count(), 1);
  const TQelBattleEventPageItem& page = *group.BattleEvents.ItemAt(0);
  EXPECT_EQ(page.ID, 1);
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.Line(0)->Code, 0);
  EXPECT_EQ(group.Members.Count(), 0);
}

TEST(QelMonGroup, HandBuiltTableRoundTrips) {
  TQelMonGroup groups;
  TQelMonGroupItem& slimes = groups.GetOrCreate(2);
  slimes.Name = "Slimes";
  TQelMonGroupMonsterItem& first = slimes.Members.GetOrCreate(1);
  first.MonsterID = 4;
  first.X = 100;
  first.Y = 90;
  TQelMonGroupMonsterItem& second = slimes.Members.GetOrCreate(2);
  second.Hidden = true;
  // The buffer and its count are separate fields and both have to be set by hand, because only
  // reading fits one to the other.
  slimes.TerrainSet = {0, 1};
  slimes.TerrainCount = 2;
  // A new group already holds page 1, so adding page 2 makes the two pages counted after reading.
  TQelBattleEventPageItem& page = slimes.BattleEvents.GetOrCreate(2);
  page.Trigger.Flags = TQelBattleEventTrigger::kTurn;
  page.Trigger.TurnA = 3;
  TQelEventScriptLine& line = page.Script.Add();
  line.Code = kCmdShowMessage;
  line.Text = "Hi";

  TStreamWriter out;
  groups.Write(out);
  TQelMonGroup back;
  TStreamReader in(out.Bytes());
  back.Read(in);
  // Nothing may be left over, or the reader and writer disagree about where the table ends.
  EXPECT_TRUE(in.AtEnd());
  const TQelMonGroupItem& read = back.Get(2);
  EXPECT_EQ(read.Name, "Slimes");
  ASSERT_EQ(read.Members.Count(), 2);
  EXPECT_EQ(read.Members.ItemAt(0)->MonsterID, 4);
  EXPECT_EQ(read.Members.ItemAt(0)->X, 100);
  EXPECT_TRUE(read.Members.ItemAt(1)->Hidden);
  EXPECT_FALSE(read.MetOnTerrain(1));
  EXPECT_TRUE(read.MetOnTerrain(2));
  ASSERT_EQ(read.BattleEvents.Count(), 2);
  const TQelBattleEventPageItem& readPage = *read.BattleEvents.Find(2);
  EXPECT_TRUE(readPage.Trigger.Has(TQelBattleEventTrigger::kTurn));
  EXPECT_EQ(readPage.Trigger.TurnA, 3);
  EXPECT_EQ(readPage.Script, page.Script);
}
