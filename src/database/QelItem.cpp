/*
 * Ties an item's fields to numbered, named rows and answers whether a hero, class, condition or
 * attribute is in the item's sets. Binding gives the catalog code one shared table of the rows.
 * AfterRead fits the four counts to their byte lists, and the four queries then look up a byte by
 * ID using the fitted count. Outside the list, the hero and class queries fall back to yes, the
 * condition and attribute queries to no.
 */
#include "database/QelItem.h"

#include "database/CountedBytes.h"

const TBinding& TQelItemItem::Binding() const {
  using I = TQelItemItem;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The rows hold pointers to members, not values, so one table serves each item. A default
  // given as the last argument equals the initialiser in the header, such as 1 for Uses, 90 for
  // HitRate and true for SwitchOnMap; change the two together, or a new item and its table
  // disagree.
  static const TBinding binding = TBindingOf<I>()
                                      .String(1, "Name", &I::Name)
                                      .String(2, "Description", &I::Description)
                                      .Fixed(3, "Kind", &I::Kind)
                                      .Int(5, "Price", &I::Price)
                                      .Int(6, "Uses", &I::Uses, 1)
                                      .Int(11, "Attack", &I::Attack)
                                      .Int(12, "Defence", &I::Defence)
                                      .Int(13, "Spirit", &I::Spirit)
                                      .Int(14, "Agility", &I::Agility)
                                      .Fixed(15, "TwoHanded", &I::TwoHanded)
                                      .Int(16, "SpCost", &I::SpCost)
                                      .Int(17, "HitRate", &I::HitRate, 90)
                                      .Int(18, "CriticalBonus", &I::CriticalBonus)
                                      .Int(20, "AnimationId", &I::AnimationId, 1)
                                      .Bool(21, "FirstStrike", &I::FirstStrike)
                                      .Bool(22, "AttacksTwice", &I::AttacksTwice)
                                      .Bool(23, "AttacksAll", &I::AttacksAll)
                                      .Bool(24, "IgnoresEvasion", &I::IgnoresEvasion)
                                      .Bool(25, "PreventsCriticals", &I::PreventsCriticals)
                                      .Bool(26, "RaisesEvasion", &I::RaisesEvasion)
                                      .Bool(27, "HalvesSpCost", &I::HalvesSpCost)
                                      .Bool(28, "NoTerrainDamage", &I::NoTerrainDamage)
                                      .Bool(29, "Cursed", &I::Cursed)
                                      .Fixed(31, "WholeParty", &I::WholeParty)
                                      .Int(32, "HpPercent", &I::HpPercent)
                                      .Int(33, "HpAmount", &I::HpAmount)
                                      .Int(34, "SpPercent", &I::SpPercent)
                                      .Int(35, "SpAmount", &I::SpAmount)
                                      .Bool(37, "MapOnly", &I::MapOnly)
                                      .Bool(38, "DeadOnly", &I::DeadOnly)
                                      .Int(41, "MaxHpGain", &I::MaxHpGain)
                                      .Int(42, "MaxSpGain", &I::MaxSpGain)
                                      .Int(43, "AttackGain", &I::AttackGain)
                                      .Int(44, "DefenceGain", &I::DefenceGain)
                                      .Int(45, "SpiritGain", &I::SpiritGain)
                                      .Int(46, "AgilityGain", &I::AgilityGain)
                                      .Fixed(51, "ShowSkillMessage", &I::ShowSkillMessage)
                                      .Int(53, "SkillId", &I::SkillId, 1)
                                      .Int(55, "SwitchId", &I::SwitchId, 1)
                                      .Bool(57, "SwitchOnMap", &I::SwitchOnMap, true)
                                      .Bool(58, "SwitchInBattle", &I::SwitchInBattle)
                                      .Int(61, "HeroCount", &I::HeroCount)
                                      .Dynamic(62, "Heroes", &I::Heroes)
                                      .Int(63, "ConditionCount", &I::ConditionCount)
                                      .Dynamic(64, "Conditions", &I::Conditions)
                                      .Int(65, "AttributeCount", &I::AttributeCount)
                                      .Dynamic(66, "Attributes", &I::Attributes)
                                      .Int(67, "ConditionChance", &I::ConditionChance)
                                      .Int(68, "InflictsConditions", &I::InflictsConditions)
                                      .Int(69, "Reserved69", &I::Reserved69, -1)
                                      .List(70, "BattleData", &I::BattleData)
                                      .Bool(71, "InvokesSkill", &I::InvokesSkill)
                                      .Int(72, "ClassCount", &I::ClassCount)
                                      .Dynamic(73, "Classes", &I::Classes)
                                      .Int(75, "ProjectileReturns", &I::ProjectileReturns)
                                      .Int(76, "RangedTargets", &I::RangedTargets)
                                      .Build();
  return binding;
}

// Needs the lists to be loaded already, since each count is fitted against its own list. The four
// pairs are independent, so their order does not matter, but a new counted list needs its own line
// here.
void TQelItemItem::AfterRead() {
  HeroCount = FitCount(HeroCount, Heroes);
  ConditionCount = FitCount(ConditionCount, Conditions);
  AttributeCount = FitCount(AttributeCount, Attributes);
  ClassCount = FitCount(ClassCount, Classes);
}

// The fallback of 1 makes a short list permissive. With Heroes {1, 0} and a count of 2, hero 1 is
// allowed, hero 2 is refused, and hero 3 lies past the end and is allowed.
bool TQelItemItem::AllowsHero(int32_t heroId) const { return CountedByteAt(HeroCount, Heroes, heroId, 1) != 0; }

bool TQelItemItem::AllowsClass(int32_t classId) const {
  // The shift gives class 0 the first entry. With Classes {1, 0} and a count of 2, class 0 reads
  // entry 1 and is allowed, class 1 reads entry 2 and is refused, and class 2 asks for entry 3 and
  // gets the fallback of 1.
  return CountedByteAt(ClassCount, Classes, classId + 1, 1) != 0;
}

bool TQelItemItem::HasCondition(int32_t conditionId) const {
  // The fallback is 0 here, the opposite of AllowsHero: a condition the list does not reach is not
  // in the set.
  return CountedByteAt(ConditionCount, Conditions, conditionId, 0) != 0;
}

bool TQelItemItem::HasAttribute(int32_t attributeId) const {
  // Outside the list means absent, as for conditions; a nonzero byte of whatever value means
  // present.
  return CountedByteAt(AttributeCount, Attributes, attributeId, 0) != 0;
}
