/*
 * Describes monsters and their actions as binding tables and looks up how strongly a condition or
 * attribute takes hold of a monster. The monster's table holds the action list as a nested list,
 * whose entries use the action table. AfterRead fits the two rank counts to their lists, and the
 * two rank queries read through those counts, each with a fallback of its own.
 */
#include "database/QelMonster.h"

#include "database/CountedBytes.h"

const TBinding& TQelMonsterActItem::Binding() const {
  using A = TQelMonsterActItem;
  // The IDs for skill, transformation and switches default to 1 and Rating to 50, as in the header
  // initialisers. SwitchOn and SwitchOff are separate flags, each with its own ID, so one action
  // can carry both.
  static const TBinding binding = TBindingOf<A>()
                                      .Fixed(1, "Kind", &A::Kind)
                                      .Fixed(2, "BasicKind", &A::BasicKind)
                                      .Int(3, "SkillId", &A::SkillId, 1)
                                      .Int(4, "TransformInto", &A::TransformInto, 1)
                                      .Fixed(5, "ConditionType", &A::ConditionType)
                                      .Int(6, "ConditionA", &A::ConditionA)
                                      .Int(7, "ConditionB", &A::ConditionB)
                                      .Int(8, "ConditionSwitch", &A::ConditionSwitch, 1)
                                      .Bool(9, "SwitchOn", &A::SwitchOn)
                                      .Int(10, "SwitchOnId", &A::SwitchOnId, 1)
                                      .Bool(11, "SwitchOff", &A::SwitchOff)
                                      .Int(12, "SwitchOffId", &A::SwitchOffId, 1)
                                      .Int(13, "Rating", &A::Rating, 50)
                                      .Build();
  return binding;
}

const TBinding& TQelMonsterItem::Binding() const {
  using M = TQelMonsterItem;
  // MaxHp, MaxSp and the four parameters default to 10 here and in the header; keep both places
  // equal, so that a newly made monster matches its table.
  static const TBinding binding = TBindingOf<M>()
                                      .String(1, "Name", &M::Name)
                                      .String(2, "PictureFile", &M::PictureFile)
                                      .Int(3, "Hue", &M::Hue)
                                      .Int(4, "MaxHp", &M::MaxHp, 10)
                                      .Int(5, "MaxSp", &M::MaxSp, 10)
                                      .Int(6, "Attack", &M::Attack, 10)
                                      .Int(7, "Defence", &M::Defence, 10)
                                      .Int(8, "Spirit", &M::Spirit, 10)
                                      .Int(9, "Agility", &M::Agility, 10)
                                      .Bool(10, "Transparent", &M::Transparent)
                                      .Int(11, "Experience", &M::Experience)
                                      .Int(12, "Money", &M::Money)
                                      .Int(13, "DropItem", &M::DropItem)
                                      .Int(14, "DropChance", &M::DropChance, 100)
                                      .Bool(21, "CriticalFlag", &M::CriticalFlag)
                                      .Int(22, "CriticalRate", &M::CriticalRate, 30)
                                      .Bool(26, "OftenMisses", &M::OftenMisses)
                                      .Bool(28, "Floats", &M::Floats)
                                      .Int(31, "ConditionRankCount", &M::ConditionRankCount)
                                      .Dynamic(32, "ConditionRanks", &M::ConditionRanks)
                                      .Int(33, "AttributeRankCount", &M::AttributeRankCount)
                                      .Dynamic(34, "AttributeRanks", &M::AttributeRanks)
                                      .List(42, "Actions", &M::Actions)
                                      .Build();
  return binding;
}

// Both lists must be loaded before this runs. The fitted counts replace the stored ones, and the
// rank queries pass them on with the lists.
void TQelMonsterItem::AfterRead() {
  ConditionRankCount = FitCount(ConditionRankCount, ConditionRanks);
  AttributeRankCount = FitCount(AttributeRankCount, AttributeRanks);
}

int32_t TQelMonsterItem::ConditionRank(int32_t conditionId) const {
  // The last argument is the rank for a condition past the list. With ConditionRanks {4, 0} and a
  // count of 2, condition 1 gives 4 (E), condition 2 gives 0 (A) and condition 3 gives 1 (B).
  return CountedRankAt(ConditionRankCount, ConditionRanks, conditionId, 1);
}

int32_t TQelMonsterItem::AttributeRank(int32_t attributeId) const {
  // The fallback is 2 (C) here, not the 1 used for conditions, so the two queries cannot share one
  // default.
  return CountedRankAt(AttributeRankCount, AttributeRanks, attributeId, 2);
}
