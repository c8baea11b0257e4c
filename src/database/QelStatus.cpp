/*
 * Describes conditions as a binding table and turns a rank into the chance stored for it. The
 * table covers restriction, release, parameter effects, sealing, messages and the HP and SP
 * changes. There is no counted byte list here, so the type needs no AfterRead step. ChanceForRank
 * reads the five chance fields of the condition, and its ranks run in the same order, A to E, as
 * those from TQelMonsterItem::ConditionRank.
 */
#include "database/QelStatus.h"

#include "database/CountedBytes.h"

const TBinding& TQelStatusItem::Binding() const {
  using S = TQelStatusItem;
  // One table, made on the first call, serves the conditions. Defaults such as 6 for Colour and
  // PoseIndex, 50 for Priority and 100 for HitRateFactor match the header's counterpart in meaning
  // only if both are edited together, and the five chances fall from 100 for A to 0 for E.
  static const TBinding binding = TBindingOf<S>()
                                      .String(1, "Name", &S::Name)
                                      .Fixed(2, "Persistent", &S::Persistent)
                                      .Int(3, "Colour", &S::Colour, 6)
                                      .Int(4, "Priority", &S::Priority, 50)
                                      .Fixed(5, "Restriction", &S::Restriction)
                                      .Int(11, "ChanceA", &S::ChanceA, 100)
                                      .Int(12, "ChanceB", &S::ChanceB, 80)
                                      .Int(13, "ChanceC", &S::ChanceC, 60)
                                      .Int(14, "ChanceD", &S::ChanceD, 30)
                                      .Int(15, "ChanceE", &S::ChanceE, 0)
                                      .Int(21, "MinTurns", &S::MinTurns)
                                      .Int(22, "ReleaseChance", &S::ReleaseChance)
                                      .Int(23, "ReleaseWhenHit", &S::ReleaseWhenHit)
                                      .Int(30, "ParameterMode", &S::ParameterMode)
                                      .Bool(31, "AffectsAttack", &S::AffectsAttack)
                                      .Bool(32, "AffectsDefence", &S::AffectsDefence)
                                      .Bool(33, "AffectsSpirit", &S::AffectsSpirit)
                                      .Bool(34, "AffectsAgility", &S::AffectsAgility)
                                      .Int(35, "HitRateFactor", &S::HitRateFactor, 100)
                                      .Bool(36, "EvadeAll", &S::EvadeAll)
                                      .Bool(37, "Reflect", &S::Reflect)
                                      .Bool(38, "LocksEquipment", &S::LocksEquipment)
                                      .Int(39, "PoseIndex", &S::PoseIndex, 6)
                                      .Bool(41, "SealsAttackSkills", &S::SealsAttackSkills)
                                      .Int(42, "AttackSealLevel", &S::AttackSealLevel)
                                      .Bool(43, "SealsSpiritSkills", &S::SealsSpiritSkills)
                                      .Int(44, "SpiritSealLevel", &S::SpiritSealLevel)
                                      .Int(45, "HpChangeMode", &S::HpChangeMode)
                                      .Int(46, "SpChangeMode", &S::SpChangeMode)
                                      .String(51, "Message1", &S::Message1)
                                      .String(52, "Message2", &S::Message2)
                                      .String(53, "Message3", &S::Message3)
                                      .String(54, "Message4", &S::Message4)
                                      .String(55, "Message5", &S::Message5)
                                      .Int(61, "HpPercent", &S::HpPercent)
                                      .Int(62, "HpAmount", &S::HpAmount)
                                      .Int(63, "Reserved63", &S::Reserved63)
                                      .Int(64, "Reserved64", &S::Reserved64)
                                      .Int(65, "SpPercent", &S::SpPercent)
                                      .Int(66, "SpAmount", &S::SpAmount)
                                      .Int(67, "Reserved67", &S::Reserved67)
                                      .Int(68, "Reserved68", &S::Reserved68)
                                      .Build();
  return binding;
}

int32_t TQelStatusItem::ChanceForRank(int32_t rank) const {
  // The order of the fields is the mapping itself: position 0 is rank A and position 4 is rank E.
  // The array is filled anew on each call, so a changed chance takes effect at once.
  const int32_t chances[5] = {ChanceA, ChanceB, ChanceC, ChanceD, ChanceE};
  // The array has five entries, so the index has to lie from 0 to 4; ClampRank is applied first
  // because a plain array does not check it. With the default chances, rank 0 gives 100, rank 2
  // gives 60 and rank 4 gives 0. A monster whose list does not reach the condition has rank 1 and
  // so gets 80.
  return chances[ClampRank(rank)];
}
