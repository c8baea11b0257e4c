/*
 * Covers hero and job records, which share the growth data: level curves, condition and attribute
 * ranks, and the experience formula. Most tests read one hand-built chunk and probe its accessors
 * at and beyond the edges. Each accessor has its own answer for a bad index: levels are clamped,
 * unknown parameters give 0, missing ranks give 2, and empty command slots give -1. The experience
 * test sets the fields directly, and the last one sends a whole hero table through a writer and a
 * reader.
 */
#include "database/QelPlayer.h"

#include <gtest/gtest.h>

#include "database/QelJob.h"
#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

namespace {

// Counts that must match their buffers for a clean round trip.
void FitGrowthCounts(TCatalogBaseItem& record) {
  // Heroes and jobs both derive from TQelGrowthItem, so one hook serves both layout checks.
  auto& growth = static_cast<TQelGrowthItem&>(record);
  growth.ConditionRankCount = static_cast<int32_t>(growth.ConditionRanks.size());
  growth.AttributeRankCount = static_cast<int32_t>(growth.AttributeRanks.size());
}

}  // namespace

TEST(QelPlayer, RecordLayout) {
  CheckRecordClass<TQelPlayerItem>({{}, FitGrowthCounts});
  CheckRecordClass<TQelPlayerLearningItem>();
  CheckRecordClass<TQelJobItem>({{}, FitGrowthCounts});
  CheckRecordClass<TQelJobLearningItem>();
}

TEST(QelPlayer, CurvesOfTheWrongSizeKeepTheirResetValues) {
  // The full table is 6 parameters by 99 levels by 2 bytes, which makes 1188. The sizes 1186 and
  // 1190 are one entry short and one entry over, and such a chunk is ignored as a whole instead of
  // being read in part.
  for (size_t size : {0u, 1186u, 1190u}) {
    const auto hero = ReadRecord<TQelPlayerItem>(Record({Raw(31, TBytes(size, 0x11))}));
    EXPECT_EQ(hero.Curve(TQelGrowthItem::MaxHp, 1), 0) << size;
    EXPECT_EQ(hero.Curve(TQelGrowthItem::Agility, 99), 0) << size;
  }
  const auto hero = ReadRecord<TQelPlayerItem>(Record({Raw(31, TBytes(1188, 0x11))}));
  EXPECT_EQ(hero.Curve(TQelGrowthItem::Agility, 99), 0x1111);
}

TEST(QelPlayer, CurveLevelsAreClampedToTheTable) {
  TBytes curves(1188, 0);
  auto put = [&curves](int parameter, int level, uint16_t value) {
    // Curves lie one after another with 99 entries each, and levels start at 1. Parameter 2 at
    // level 50 is entry 2 * 99 + 49 = 247, which is byte 494, with the low byte first.
    const size_t at = 2 * static_cast<size_t>(parameter * 99 + level - 1);
    curves[at] = static_cast<uint8_t>(value);
    curves[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  put(0, 1, 41);
  put(0, 99, 9999);
  put(2, 50, 300);
  put(5, 1, 7);
  const auto hero = ReadRecord<TQelPlayerItem>(Record({Raw(31, curves)}));
  struct TCase {
    int32_t Parameter, Level, Expected;
  } cases[] = {
      {0, 1, 41}, {0, 0, 41}, {0, -7, 41}, {0, 99, 9999}, {0, 100, 9999}, {0, 1000000, 9999},
      {2, 50, 300}, {5, 1, 7}, {1, 1, 0},  // maximum SP curve left empty
      {-1, 1, 0}, {6, 1, 0},  // no such parameter; the agility curve's first entry is not read
  };
  // Levels are clamped to 1 to 99, so 0 and -7 read level 1, and 1000000 reads level 99. The
  // parameter is not clamped: a wrong one gives 0 and not a neighbouring curve.
  for (const TCase& c : cases) {
    EXPECT_EQ(hero.Curve(c.Parameter, c.Level), c.Expected) << c.Parameter << " " << c.Level;
  }
}

TEST(QelPlayer, RanksBeyondTheListAreC) {
  // Three condition ranks, the third out of range; no attribute ranks.
  const auto hero = ReadRecord<TQelPlayerItem>(
      Record({Int(71, 3), Raw(72, {0, 4, 9})}));
  // The stored 9 is limited to rank 4. ID 4 is past the list and 0 and -1 are before it, so they
  // get rank 2.
  struct TCase {
    int32_t Id, Expected;
  } cases[] = {{1, 0}, {2, 4}, {3, 4}, {4, 2}, {0, 2}, {-1, 2}};
  for (const TCase& c : cases) EXPECT_EQ(hero.ConditionRank(c.Id), c.Expected) << c.Id;
  EXPECT_EQ(hero.AttributeRank(1), 2);
}

TEST(QelPlayer, RankCountsAreFittedToTheirBuffers) {
  struct TCase {
    const char* Name;
    int32_t Count;
    TBytes Buffer;
    int32_t ExpectedCount;
  } cases[] = {
      {"count above buffer", 40, {1, 3}, 2},
      {"negative count", -5, {1, 3}, 0},
      {"count below buffer", 1, {1, 3}, 1},
      {"no buffer", 3, {}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto hero = ReadRecord<TQelPlayerItem>(
        Record({Int(71, c.Count), Raw(72, c.Buffer), Int(73, c.Count), Raw(74, c.Buffer)}));
    EXPECT_EQ(hero.ConditionRankCount, c.ExpectedCount);
    EXPECT_EQ(hero.AttributeRankCount, c.ExpectedCount);
    EXPECT_EQ(hero.ConditionRanks, c.Buffer);  // the buffer is kept as stored
    // Hero rank 2 is the second byte, 3, but it is used only if the fitted count reaches it. With
    // counts of 0 or 1 the default 2 is returned, although the byte may still be in the buffer.
    EXPECT_EQ(hero.ConditionRank(2), c.ExpectedCount >= 2 ? 3 : 2);
    EXPECT_EQ(hero.AttributeRank(3), 2);
    // A written record carries the whole buffer and a count that fits it.
    const auto again = ReadRecord<TQelPlayerItem>(hero.ToBytes());
    EXPECT_EQ(again.ConditionRankCount, c.ExpectedCount);
    EXPECT_EQ(again.ConditionRanks, c.Buffer);
  }
}

TEST(QelPlayer, FixedSlotsOutsideTheirTablesAreEmpty) {
  // Five 16-bit numbers with the low byte first, so the bytes 0, 1 in the second slot make 256.
  TBytes equipment = {5, 0, 0, 1, 0, 0, 0, 0, 9, 0};  // weapon 5, shield 256, accessory 9
  // Seven 32-bit numbers. Filling them with 0xFF makes every slot -1, and the next two lines turn
  // the first into 1.
  TBytes commands(28, 0xFF);
  commands[0] = 1;
  commands[1] = commands[2] = commands[3] = 0;
  const auto hero = ReadRecord<TQelPlayerItem>(Record({Raw(51, equipment), Raw(80, commands)}));
  EXPECT_EQ(hero.InitialEquipmentAt(0), 5);
  EXPECT_EQ(hero.InitialEquipmentAt(1), 256);
  EXPECT_EQ(hero.InitialEquipmentAt(4), 9);
  EXPECT_EQ(hero.InitialEquipmentAt(5), 0);
  // Equipment slots outside the table read 0, while command slots outside theirs read -1, because
  // each uses its own value for an empty slot.
  EXPECT_EQ(hero.InitialEquipmentAt(-1), 0);
  EXPECT_EQ(hero.BattleCommandAt(0), 1);
  EXPECT_EQ(hero.BattleCommandAt(1), -1);
  EXPECT_EQ(hero.BattleCommandAt(7), -1);
  EXPECT_EQ(hero.BattleCommandAt(-1), -1);
}

TEST(QelPlayer, ExperienceCurve) {
  struct TCase {
    // Each step to level n adds Base + Correction + Inflation * (n - 1). With 300, 300 and 0,
    // level 2 needs 600 and level 3 adds 900 for 1500. Levels of 1 or less need nothing.
    int32_t Base, Inflation, Correction, Level, Expected;
  } cases[] = {
      {300, 300, 0, 2, 600},   {300, 300, 0, 3, 1500},  {300, 300, 0, 10, 16200},
      {300, 300, 0, 1, 0},     {300, 300, 0, 0, 0},     {300, 300, 0, -3, 0},
      {10, 20, 5, 4, 3 * 15 + 20 * 6},
      {999, 9999, 0, 50, 10000000},  // passes 9999999 on the way
      {0, 0, -5, 2147483647, -5 * 99},  // a level far beyond the table ends at once
  };
  for (const TCase& c : cases) {
    TQelJobItem job;
    job.ExpBase = c.Base;
    job.ExpInflation = c.Inflation;
    job.ExpCorrection = c.Correction;
    // The total stops at 10000000, and a huge level stops after 99 steps, which at -5 each gives
    // -495.
    EXPECT_EQ(job.ExpForLevel(c.Level), c.Expected) << c.Base << " " << c.Inflation << " " << c.Level;
  }
}

TEST(QelPlayer, AbsentChunksGiveTheDefaults) {
  const auto hero = ReadRecord<TQelPlayerItem>(Record({}));
  EXPECT_EQ(hero.InitialLevel, 1);
  EXPECT_EQ(hero.MaxLevel, 99);
  EXPECT_TRUE(hero.CriticalFlag);
  EXPECT_EQ(hero.CriticalRate, 30);
  EXPECT_EQ(hero.ExpBase, 300);
  EXPECT_EQ(hero.ExpInflation, 300);
  EXPECT_EQ(hero.BattleX, 220);
  EXPECT_EQ(hero.BattleY, 120);
  EXPECT_EQ(hero.BattleCommandAt(0), -1);
  EXPECT_EQ(hero.Skills.Count(), 0);
}

TEST(QelPlayer, HandBuiltTableRoundTrips) {
  TQelPlayer heroes;
  TQelPlayerItem& alm = heroes.GetOrCreate(1);
  alm.Name = "Alm";
  alm.ClassId = 2;
  alm.SetCurve(TQelGrowthItem::MaxHp, 10, 480);
  alm.ConditionRanks = {0, 1, 2};
  // Ranks are read only up to this count, so filling the buffer alone is not enough for a lookup
  // to see them.
  alm.ConditionRankCount = 3;
  TQelPlayerLearningItem& fire = alm.Skills.GetOrCreate(1);
  fire.Level = 4;
  fire.SkillId = 12;
  TQelPlayerItem& celica = heroes.GetOrCreate(3);
  celica.Name = "Celica";
  celica.BattleCommands = {1, 5, 3, -1, -1, -1, -1};

  TStreamWriter out;
  heroes.Write(out);
  TQelPlayer back;
  TStreamReader in(out.Bytes());
  back.Read(in);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(1).Name, "Alm");
  EXPECT_EQ(back.Get(1).ClassId, 2);
  EXPECT_EQ(back.Get(1).Curve(TQelGrowthItem::MaxHp, 10), 480);
  EXPECT_EQ(back.Get(1).ConditionRank(2), 1);
  ASSERT_EQ(back.Get(1).Skills.Count(), 1);
  EXPECT_EQ(back.Get(1).Skills.ItemAt(0)->SkillId, 12);
  EXPECT_EQ(back.Get(3).BattleCommandAt(1), 5);
  // The gap between IDs 1 and 3 must survive, so the stored IDs are kept and not renumbered.
  EXPECT_EQ(back.Find(2), nullptr);
}
