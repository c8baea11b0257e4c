/*
 * Covers the battle settings record and its command table. Most tests build chunk bytes by hand or
 * fill a record, pass them through ReadRecord and ToBytes, and check the fields that come back.
 * One value is stored under two chunk numbers, so order in the stream matters there. The last test
 * works only in memory.
 */
#include "database/QelBattle.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

TEST(QelBattle, RecordLayout) {
  CheckRecordClass<TQelBattle>();
  CheckRecordClass<TQelBattleCMDItem>();
}

// Chunks 4 and 15 both set DefeatContinues, and whichever comes later in the bytes wins, whatever
// its number: 15 = 0 followed by 4 = 1 reads as 1.
TEST(QelBattle, DefeatContinuesTakesTheLaterChunk) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    int32_t Expected;
  } cases[] = {
      {"chunk 4 only", Record({Int(4, 1)}), 1},
      {"chunk 15 only", Record({Int(15, 1)}), 1},
      {"both, ascending", Record({Int(4, 1), Int(15, 0)}), 0},
      {"both, 15 first", Record({Int(15, 0), Int(4, 1)}), 1},
      {"neither", Record({}), 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadRecord<TQelBattle>(c.Bytes).DefeatContinues, c.Expected) << c.Name;
  }
  // Written back, both chunks carry the value.
  TQelBattle battle;
  battle.DefeatContinues = 1;
  EXPECT_EQ(ReadRecord<TQelBattle>(battle.ToBytes()).DefeatContinues, 1);
  EXPECT_EQ(ReadRecord<TQelBattle>(Record({Int(4, 0), Int(15, 1)})).ToBytes(), battle.ToBytes());
}

TEST(QelBattle, CommandsKeepEmptyNames) {
  TQelBattle battle;
  battle.Commands.GetOrCreate(1).Name = "Fight";
  TQelBattleCMDItem& magic = battle.Commands.GetOrCreate(2);
  magic.Kind = 7;
  const auto back = ReadRecord<TQelBattle>(battle.ToBytes());
  ASSERT_EQ(back.Commands.Count(), 2);
  EXPECT_EQ(back.Command(1).Name, "Fight");
  EXPECT_EQ(back.Command(1).Kind, TQelBattleCMDItem::Attack);
  EXPECT_EQ(back.Command(2).Name, "");
  EXPECT_EQ(back.Command(2).Kind, 7);
  // The empty name is still written: chunk 1 of length 0 leads the record.
  const TBytes record = back.Command(2).ToBytes();
  // Chunk 1 with length 0, chunk 2 with length 1 and value 7, then the 0 that ends the record.
  EXPECT_EQ(record, (TBytes{1, 0, 2, 1, 7, 0}));
  EXPECT_THROW(back.Command(3), EReferenceError);
}

TEST(QelBattle, SkillSubsetCommandsCountAmongThemselves) {
  TQelBattle battle;
  // Only kind 2 takes a position, so IDs 2, 4 and 6 get 0, 1 and 2. Kinds 1 and 7 open the skill
  // window but have none.
  const int32_t kinds[] = {0, 2, 1, 2, 3, 2, 7};  // IDs 1 to 7
  for (int32_t id = 1; id <= 7; ++id) battle.Commands.GetOrCreate(id).Kind = kinds[id - 1];
  struct TCase {
    int32_t Id, Position;
    bool Skills;
  } cases[] = {{1, -1, false}, {2, 0, true}, {3, -1, true}, {4, 1, true},
               {5, -1, false}, {6, 2, true}, {7, -1, true}, {8, -1, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(battle.SubsetPosition(c.Id), c.Position) << c.Id;
    // ID 8 has no command, so Command would throw, while SubsetPosition answers -1.
    if (c.Id <= 7) {
      EXPECT_EQ(battle.Command(c.Id).OpensSkillWindow(), c.Skills) << c.Id;
    }
  }
}
