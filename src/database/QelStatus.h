// Conditions (status effects): display, restriction, infliction chances by
// rank, duration and release, parameter changes, seals and the HP and SP
// change per turn.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"

class TQelStatusItem : public TCatalogItem {
 public:
  uint8_t Persistent = 0;  // 1 lasts after battle
  int32_t Colour = 6;
  int32_t Priority = 50;
  uint8_t Restriction = 0;  // 0 none, 1 cannot act, 2 attacks enemies, 3 attacks allies at random
  int32_t ChanceA = 100;
  int32_t ChanceB = 80;
  int32_t ChanceC = 60;
  int32_t ChanceD = 30;
  int32_t ChanceE = 0;
  int32_t MinTurns = 0;
  int32_t ReleaseChance = 0;
  int32_t ReleaseWhenHit = 0;
  int32_t ParameterMode = 0;  // 0 halves, 1 doubles
  bool AffectsAttack = false;
  bool AffectsDefence = false;
  bool AffectsSpirit = false;
  bool AffectsAgility = false;
  int32_t HitRateFactor = 100;
  bool EvadeAll = false;
  bool Reflect = false;
  bool LocksEquipment = false;
  int32_t PoseIndex = 6;
  bool SealsAttackSkills = false;
  int32_t AttackSealLevel = 0;
  bool SealsSpiritSkills = false;
  int32_t SpiritSealLevel = 0;
  int32_t HpChangeMode = 0;  // 0 lost, 1 gained per turn
  int32_t SpChangeMode = 0;
  std::string Message1;
  std::string Message2;
  std::string Message3;
  std::string Message4;
  std::string Message5;
  int32_t HpPercent = 0;
  int32_t HpAmount = 0;
  int32_t Reserved63 = 0;
  int32_t Reserved64 = 0;
  int32_t SpPercent = 0;
  int32_t SpAmount = 0;
  int32_t Reserved67 = 0;
  int32_t Reserved68 = 0;

  const TBinding& Binding() const override;

  bool LastsAfterBattle() const { return Persistent == 1; }
  // Infliction chance in percent at rank 0 (A) to 4 (E); a rank outside is clamped.
  int32_t ChanceForRank(int32_t rank) const;
};

class TQelStatus : public TCatalog<TQelStatusItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a condition that does not exist.";
  TQelStatusItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
