// Battle event pages of monster groups: start conditions and a command list.
#pragma once

#include <cstdint>

#include "database/BaseEventPage.h"

// Operands of the start conditions. They hold values whether or not their bit in Flags is set, so
// test the bit with Has before using them; this class evaluates no condition itself.
class TQelBattleEventTrigger : public TCatalogBaseItem {
 public:
  // Bits of Flags: which conditions apply.
  static constexpr uint16_t kSwitchA = 1 << 0;
  static constexpr uint16_t kSwitchB = 1 << 1;
  static constexpr uint16_t kVariable = 1 << 2;
  static constexpr uint16_t kTurn = 1 << 3;
  static constexpr uint16_t kFatigue = 1 << 4;
  static constexpr uint16_t kMonsterState = 1 << 5;
  static constexpr uint16_t kHeroState = 1 << 6;
  static constexpr uint16_t kMonsterTurn = 1 << 7;
  static constexpr uint16_t kHeroTurn = 1 << 8;
  static constexpr uint16_t kCommandUsed = 1 << 9;

  // Sixteen bits are needed because kCommandUsed is 512, too large for one byte.
  uint16_t Flags = 0;
  int32_t SwitchAID = 1;
  int32_t SwitchBID = 1;
  int32_t VariableID = 1;
  int32_t VariableValue = 0;
  int32_t TurnA = 0;
  int32_t TurnB = 0;
  int32_t FatigueMin = 0;
  int32_t FatigueMax = 100;
  int32_t MonsterIndex = 0;
  int32_t MonsterMin = 0;
  int32_t MonsterMax = 100;
  int32_t HeroID = 1;
  int32_t HeroMin = 0;
  int32_t HeroMax = 100;
  int32_t MonsterTurnIndex = 0;
  int32_t MonsterTurnA = 0;
  int32_t MonsterTurnB = 0;
  int32_t HeroTurnID = 1;
  int32_t HeroTurnA = 0;
  int32_t HeroTurnB = 0;
  int32_t CommandHeroID = 1;
  int32_t CommandID = 1;

  const TBinding& Binding() const override;

  // With Flags 5 (kSwitchA and kVariable), Has(kVariable) computes 5 & 4 and gives true. A
  // combined mask is true when at least one of its bits is set, not only when all are.
  bool Has(uint16_t flag) const { return (Flags & flag) != 0; }
};

class TQelBattleEventPageItem : public TQelBaseEventPageItem {
 public:
  TQelBattleEventTrigger Trigger;

  const TBinding& Binding() const override;
};

using TQelBattleEventPage = TCatalog<TQelBattleEventPageItem>;
