/*
 * Covers item, skill and per-hero battle data records, from their chunk bytes to the questions
 * asked of them. Lists are stored as a count chunk followed by a byte buffer, and reading fits the
 * count to the buffer so that lookups can rely on it. What an ID beyond the list means depends on
 * the list: heroes and classes are allowed, conditions and attributes are not set. The remaining
 * tests cover rules worked out from plain fields, such as equipment slot, selling price and SP
 * cost.
 */
#include "database/QelItem.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "database/QelSkill.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

TEST(QelItem, RecordLayout) {
  // The hook sets each count to the size of its buffer. Reading cuts a larger count down and turns
  // a negative one into 0, so any other value would not come back as it was written.
  CheckRecordClass<TQelItemItem>({{}, [](TCatalogBaseItem& record) {
                                    auto& item = static_cast<TQelItemItem&>(record);
                                    item.HeroCount = static_cast<int32_t>(item.Heroes.size());
                                    item.ConditionCount = static_cast<int32_t>(item.Conditions.size());
                                    item.AttributeCount = static_cast<int32_t>(item.Attributes.size());
                                    item.ClassCount = static_cast<int32_t>(item.Classes.size());
                                  }});
  CheckRecordClass<TQelCBADataItem>();
  CheckRecordClass<TQelSkillItem>({{}, [](TCatalogBaseItem& record) {
                                     auto& skill = static_cast<TQelSkillItem&>(record);
                                     skill.ConditionCount = static_cast<int32_t>(skill.Conditions.size());
                                     skill.AttributeCount = static_cast<int32_t>(skill.Attributes.size());
                                   }});
}

TEST(QelItem, AbsentChunksGiveTheDefaults) {
  const auto item = ReadRecord<TQelItemItem>(Record({}));
  EXPECT_EQ(item.HitRate, 90);
  EXPECT_EQ(item.Uses, 1);
  EXPECT_EQ(item.SkillId, 1);
  EXPECT_TRUE(item.SwitchOnMap);
  EXPECT_EQ(item.Reserved69, -1);
  const auto skill = ReadRecord<TQelSkillItem>(Record({}));
  EXPECT_EQ(skill.SpiritInfluence, 3);
  EXPECT_EQ(skill.Variance, 4);
  EXPECT_EQ(skill.HitRate, 100);
  EXPECT_TRUE(skill.UsableOnMap);
  EXPECT_EQ(skill.Sound.FileName, "(OFF)");
}

TEST(QelItem, HeroAndClassListsAllowWhatTheyDoNotReach) {
  // Heroes 1 and 3 allowed, hero 2 not; classes: none allowed, class 1 refused, class 2 allowed.
  const auto item = ReadRecord<TQelItemItem>(
      Record({Int(61, 3), Raw(62, {1, 0, 1}), Int(72, 3), Raw(73, {1, 0, 1})}));
  struct TCase {
    int32_t Id;
    bool Hero, Class;
  } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {4, true, true}, {0, true, true}, {-1, true, true}};
  for (const TCase& c : cases) {
    EXPECT_EQ(item.AllowsHero(c.Id), c.Hero) << c.Id;
    EXPECT_EQ(item.AllowsClass(c.Id), c.Class) << c.Id;
  }
}

TEST(QelItem, ConditionAndAttributeSetsAreEmptyBeyondTheirLists) {
  const auto item = ReadRecord<TQelItemItem>(
      Record({Int(63, 2), Raw(64, {0, 1}), Int(65, 1), Raw(66, {1})}));
  const auto skill = ReadRecord<TQelSkillItem>(
      Record({Int(41, 2), Raw(42, {0, 1}), Int(43, 1), Raw(44, {1})}));
  // ID n is read from entry n - 1, so the buffer 0, 1 sets only ID 2. IDs below 1 or past the end
  // answer false, the reverse of the hero and class lists.
  for (int32_t id : {-1, 0, 1, 2, 3, 100}) {
    EXPECT_EQ(item.HasCondition(id), id == 2) << id;
    EXPECT_EQ(skill.HasCondition(id), id == 2) << id;
    EXPECT_EQ(item.HasAttribute(id), id == 1) << id;
    EXPECT_EQ(skill.HasAttribute(id), id == 1) << id;
  }
  EXPECT_TRUE(skill.HasAnyAttribute());
  // A list that has entries but holds only zeros counts as having no attribute.
  EXPECT_FALSE(ReadRecord<TQelSkillItem>(Record({Int(43, 2), Raw(44, {0, 0})})).HasAnyAttribute());
}

// Each count chunk of an item and a skill, larger than its buffer.
TEST(QelItem, CountsAreFittedToTheirBuffers) {
  struct TCase {
    uint32_t CountChunk;
    // A pointer to member lets one loop check all four counts. Each buffer chunk is numbered one
    // above its count chunk.
    int32_t TQelItemItem::*Count;
  } itemCases[] = {{61, &TQelItemItem::HeroCount},
                   {63, &TQelItemItem::ConditionCount},
                   {65, &TQelItemItem::AttributeCount},
                   {72, &TQelItemItem::ClassCount}};
  for (const TCase& c : itemCases) {
    // 500 claimed over two stored bytes becomes 2, and below -3 becomes 0 even though a byte is
    // stored.
    const auto item = ReadRecord<TQelItemItem>(Record({Int(c.CountChunk, 500), Raw(c.CountChunk + 1, {1, 1})}));
    EXPECT_EQ(item.*c.Count, 2) << c.CountChunk;
    const auto negative = ReadRecord<TQelItemItem>(Record({Int(c.CountChunk, -3), Raw(c.CountChunk + 1, {1})}));
    EXPECT_EQ(negative.*c.Count, 0) << c.CountChunk;
  }
  // The lookups stay inside the buffer.
  const auto item = ReadRecord<TQelItemItem>(Record({Int(61, 500), Raw(62, {0, 0}), Int(63, 500), Raw(64, {1})}));
  // Hero 2 is the last stored entry and is refused. Hero 3 lies past the buffer, so the claimed
  // 500 must not make it readable and the default applies.
  EXPECT_FALSE(item.AllowsHero(2));
  EXPECT_TRUE(item.AllowsHero(3));
  EXPECT_TRUE(item.HasCondition(1));
  EXPECT_FALSE(item.HasCondition(2));
  const auto skill = ReadRecord<TQelSkillItem>(Record({Int(41, 9), Raw(42, {1}), Int(43, 9), Raw(44, {})}));
  EXPECT_EQ(skill.ConditionCount, 1);
  EXPECT_EQ(skill.AttributeCount, 0);
  EXPECT_FALSE(skill.HasAnyAttribute());
}

TEST(QelItem, EquipmentKinds) {
  struct TCase {
    uint8_t Kind;
    bool Weapon, Armour, Equipment;
    // For equipment the slot is the kind less one, so kind 1 gives slot 0 and kind 5 gives slot 4.
    // Other kinds give -1.
    int32_t Slot;
  } cases[] = {{0, false, false, false, -1}, {1, true, false, true, 0},   {2, false, true, true, 1},
               {4, false, true, true, 3},    {5, false, true, true, 4},   {6, false, false, false, -1},
               {10, false, false, false, -1}, {200, false, false, false, -1}};
  for (const TCase& c : cases) {
    TQelItemItem item;
    item.Kind = c.Kind;
    // The cast prints the kind as a number, since a uint8_t would be streamed as a character.
    EXPECT_EQ(item.IsWeapon(), c.Weapon) << int(c.Kind);
    EXPECT_EQ(item.IsArmour(), c.Armour) << int(c.Kind);
    EXPECT_EQ(item.IsEquipment(), c.Equipment) << int(c.Kind);
    EXPECT_EQ(item.EquipSlot(), c.Slot) << int(c.Kind);
  }
}

TEST(QelItem, SellingGivesHalfRoundedDown) {
  TQelItemItem item;
  // The first element has to name std::pair, because the type of the list cannot be deduced from
  // bare braces.
  for (auto [price, paid] : {std::pair{0, 0}, {1, 0}, {7, 3}, {9999, 4999}}) {
    item.Price = price;
    EXPECT_EQ(item.SellPrice(), paid) << price;
  }
}

TEST(QelItem, SkillCostInPercentOfMaximumSp) {
  TQelSkillItem skill;
  skill.Cost = 12;
  skill.CostPercent = 25;
  // CostPercent is ignored until CostIsPercent is set.
  EXPECT_EQ(skill.SpCostFor(999), 12);
  skill.CostIsPercent = 1;
  // 25 percent of 999 is 249.75, and the fraction is dropped. For a maximum of 3 the 0.75 becomes
  // 0, so such a skill costs nothing.
  EXPECT_EQ(skill.SpCostFor(999), 249);
  EXPECT_EQ(skill.SpCostFor(3), 0);
}

TEST(QelItem, BattleDataIsKeyedByHero) {
  // The element ID 2 is the hero's ID. AnimationId is left out of the record and reads as its
  // default 1, but a hero without an element raises an error instead of getting defaults.
  const auto item = ReadRecord<TQelItemItem>(Record({Raw(70, List({{2, Record({Int(4, -1), Int(14, 7)})}}))}));
  EXPECT_EQ(item.BattleData.Get(2).WeaponIndex, -1);
  EXPECT_EQ(item.BattleData.Get(2).AnimationId, 1);
  EXPECT_EQ(item.BattleData.Get(2).PoseIndex, 7);
  EXPECT_THROW(item.BattleData.Get(1), EReferenceError);
}
