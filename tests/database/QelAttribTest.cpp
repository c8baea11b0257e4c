/*
 * Checks attribute, status and ground records. Each test reads records built from a few chunks, so
 * that chunks left out show their reset values, and then queries the methods that interpret the
 * fields: rank tables, one-byte kinds and the chances of special conditions.
 */
#include "database/QelAttrib.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "database/QelGround.h"
#include "database/QelStatus.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

TEST(QelAttrib, RecordLayout) {
  CheckRecordClass<TQelAttribItem>();
  CheckRecordClass<TQelStatusItem>();
  CheckRecordClass<TQelGroundItem>();
}

// Ranks index five-entry tables; stored ranks outside 0 to 4 are clamped.
TEST(QelAttrib, RankTablesAreClamped) {
  // Chunks 11 and 15 fill the first and last entry of the rate table, so ranks 0 and 4 give 250
  // and -10 while ranks 1 to 3 keep 200, 100 and 50.
  const auto attribute = ReadRecord<TQelAttribItem>(Record({Int(11, 250), Int(15, -10)}));
  const auto condition = ReadRecord<TQelStatusItem>(Record({Int(12, 75)}));
  // Only the rank is clamped: -1 reads entry 0, and 5 and 255 read entry 4. The rate itself comes
  // back as stored, even when negative, as -10 shows.
  struct TCase {
    int32_t Rank, Rate, Chance;
  } cases[] = {{0, 250, 100}, {1, 200, 75}, {2, 100, 60}, {3, 50, 30}, {4, -10, 0},
               {-1, 250, 100}, {5, -10, 0}, {255, -10, 0}, {-2147483647 - 1, 250, 100}};
  for (const TCase& c : cases) {
    EXPECT_EQ(attribute.RateForRank(c.Rank), c.Rate) << c.Rank;
    EXPECT_EQ(condition.ChanceForRank(c.Rank), c.Chance) << c.Rank;
  }
}

TEST(QelAttrib, KindIsAOneByteBuffer) {
  EXPECT_TRUE(ReadRecord<TQelAttribItem>(Record({Raw(2, {1})})).IsMagical());
  // A chunk of the wrong length is skipped and the kind stays physical.
  EXPECT_TRUE(ReadRecord<TQelAttribItem>(Record({Raw(2, {1, 0})})).IsPhysical());
  EXPECT_TRUE(ReadRecord<TQelAttribItem>(Record({Raw(2, {})})).IsPhysical());
}

TEST(QelStatus, DefaultsAndPersistence) {
  const auto condition = ReadRecord<TQelStatusItem>(Record({Str(53, "again")}));
  EXPECT_EQ(condition.Colour, 6);
  EXPECT_EQ(condition.Priority, 50);
  EXPECT_EQ(condition.HitRateFactor, 100);
  EXPECT_EQ(condition.PoseIndex, 6);
  EXPECT_EQ(condition.Message3, "again");
  EXPECT_FALSE(condition.LastsAfterBattle());
  EXPECT_TRUE(ReadRecord<TQelStatusItem>(Record({Raw(2, {1})})).LastsAfterBattle());
}

TEST(QelGround, DefaultsAndSpecialConditions) {
  const auto plain = ReadRecord<TQelGroundItem>(Record({}));
  EXPECT_EQ(plain.EncounterRate, 100);
  EXPECT_TRUE(plain.AirshipPasses);
  EXPECT_TRUE(plain.AirshipLands);
  EXPECT_EQ(plain.FootstepSound.FileName, "(OFF)");
  EXPECT_EQ(plain.GridTop, 120);
  EXPECT_EQ(plain.GridSlope, 392);
  EXPECT_EQ(plain.GridWidth, 16000);
  // No special condition is switched on in an empty record, so the chance is 0 whatever is set for
  // it.
  EXPECT_EQ(plain.SpecialChance(TQelGroundItem::kInitiative), 0);

  const auto ground = ReadRecord<TQelGroundItem>(
      Record({Raw(15, Record({Str(1, "step"), Int(3, 80)})), Int(40, 1 | 4), Int(43, 33)}));
  EXPECT_EQ(ground.FootstepSound.FileName, "step");
  EXPECT_EQ(ground.FootstepSound.Volume, 80);
  // The flags 1 | 4 switch on two conditions. Bit 1 gives its reset chance of 15 and bit 4 the
  // stored 33, while 2 and 8 are off and give 0. The argument must be one single known bit: 5
  // combines two that are on and still gives 0, as does 16.
  struct TCase {
    int32_t Bit, Chance;
  } cases[] = {{1, 15}, {2, 0}, {4, 33}, {8, 0}, {5, 0}, {16, 0}};
  for (const TCase& c : cases) EXPECT_EQ(ground.SpecialChance(c.Bit), c.Chance) << c.Bit;
}
