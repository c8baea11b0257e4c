/*
 * Describes skills as a binding table, works out their SP cost and answers questions about their
 * condition and attribute sets. AfterRead fits the two counts to their byte lists, and the set
 * queries use those counts. HasAnyAttribute is built on HasAttribute, so both read an entry the
 * same way. The cost depends on the skill's own fields and the user's maximum SP, and changes
 * nothing.
 */
#include "database/QelSkill.h"

#include "database/CountedBytes.h"

const TBinding& TQelSkillItem::Binding() const {
  using S = TQelSkillItem;
  // Defaults that are not zero, such as 3 for SpiritInfluence, 4 for Variance, 100 for HitRate and
  // true for UsableOnMap, repeat the header initialisers and have to change with them.
  static const TBinding binding = TBindingOf<S>()
                                      .String(1, "Name", &S::Name)
                                      .String(2, "Description", &S::Description)
                                      .String(3, "Reserved3", &S::Reserved3)
                                      .String(4, "Reserved4", &S::Reserved4)
                                      .Int(7, "EvasionKind", &S::EvasionKind)
                                      .Fixed(8, "Type", &S::Type)
                                      .Int(9, "CostIsPercent", &S::CostIsPercent)
                                      .Int(10, "CostPercent", &S::CostPercent)
                                      .Int(11, "Cost", &S::Cost)
                                      .Fixed(12, "Scope", &S::Scope)
                                      .Int(13, "SwitchId", &S::SwitchId, 1)
                                      .Int(14, "AnimationId", &S::AnimationId, 1)
                                      .Sub(16, "Sound", &S::Sound)
                                      .Bool(18, "UsableOnMap", &S::UsableOnMap, true)
                                      .Bool(19, "UsableInBattle", &S::UsableInBattle)
                                      .Int(20, "ReverseConditions", &S::ReverseConditions)
                                      .Int(21, "AttackInfluence", &S::AttackInfluence)
                                      .Int(22, "SpiritInfluence", &S::SpiritInfluence, 3)
                                      .Int(23, "Variance", &S::Variance, 4)
                                      .Int(24, "Power", &S::Power)
                                      .Int(25, "HitRate", &S::HitRate, 100)
                                      .Bool(31, "AffectsHp", &S::AffectsHp)
                                      .Bool(32, "AffectsSp", &S::AffectsSp)
                                      .Bool(33, "AffectsAttack", &S::AffectsAttack)
                                      .Bool(34, "AffectsDefence", &S::AffectsDefence)
                                      .Bool(35, "AffectsSpirit", &S::AffectsSpirit)
                                      .Bool(36, "AffectsAgility", &S::AffectsAgility)
                                      .Bool(37, "Absorb", &S::Absorb)
                                      .Bool(38, "IgnoreDefence", &S::IgnoreDefence)
                                      .Byte(39, "Reserved39", &S::Reserved39)
                                      .Int(41, "ConditionCount", &S::ConditionCount)
                                      .Dynamic(42, "Conditions", &S::Conditions)
                                      .Int(43, "AttributeCount", &S::AttributeCount)
                                      .Dynamic(44, "Attributes", &S::Attributes)
                                      .Bool(45, "AffectsAttributes", &S::AffectsAttributes)
                                      .Int(49, "Reserved49", &S::Reserved49, -1)
                                      .List(50, "BattleData", &S::BattleData)
                                      .Build();
  return binding;
}

// Fits each count against its list, so both lists must be loaded by then.
void TQelSkillItem::AfterRead() {
  ConditionCount = FitCount(ConditionCount, Conditions);
  AttributeCount = FitCount(AttributeCount, Attributes);
}

int32_t TQelSkillItem::SpCostFor(int32_t maxSp) const {
  // Any nonzero value selects the percentage; the fixed cost ignores maxSp.
  if (CostIsPercent == 0) return Cost;
  // The product is formed in 64 bits because maxSp times the percentage can exceed 32 bits before
  // the division brings it down. The division drops the fraction: 25 percent of 30 SP is 750 /
  // 100, which gives 7.
  return static_cast<int32_t>(static_cast<int64_t>(maxSp) * CostPercent / 100);
}

bool TQelSkillItem::HasCondition(int32_t conditionId) const {
  // A condition the list does not reach counts as not named, because the fallback is 0.
  return CountedByteAt(ConditionCount, Conditions, conditionId, 0) != 0;
}

bool TQelSkillItem::HasAttribute(int32_t attributeId) const {
  return CountedByteAt(AttributeCount, Attributes, attributeId, 0) != 0;
}

bool TQelSkillItem::HasAnyAttribute() const {
  // IDs start at 1, so the fitted count is itself the last ID and the loop must include it. The
  // count is fitted again here, so the loop does not depend on AfterRead having run. With
  // Attributes {0, 0, 1} and a count of 3, the answer comes at ID 3; stopping one short would miss
  // it.
  for (int32_t id = 1; id <= FitCount(AttributeCount, Attributes); ++id) {
    if (HasAttribute(id)) return true;
  }
  return false;
}
