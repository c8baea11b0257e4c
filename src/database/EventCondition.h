// Start conditions of a map event page.
#pragma once

#include <cstdint>

#include "format/Catalog.h"

// Holds the operands of a page's start conditions next to a bit mask that says which of them
// count. An operand keeps its value even while its bit is clear, so test the bit before using the
// field.
class TQelEventCondition : public TCatalogBaseItem {
 public:
  // Bits of Flags: which conditions apply.
  static constexpr uint8_t kSwitchA = 1 << 0;
  static constexpr uint8_t kSwitchB = 1 << 1;
  static constexpr uint8_t kVariable = 1 << 2;
  static constexpr uint8_t kItem = 1 << 3;
  static constexpr uint8_t kHero = 1 << 4;
  static constexpr uint8_t kTimer = 1 << 5;
  static constexpr uint8_t kTimer2 = 1 << 6;

  uint8_t Flags = 0;
  int32_t SwitchAID = 1;
  int32_t SwitchBID = 1;
  int32_t VariableID = 1;
  int32_t VariableValue = 0;
  int32_t ItemID = 1;
  int32_t HeroID = 1;
  int32_t TimerSeconds = 0;
  int32_t Timer2Seconds = 0;
  int32_t VariableCompare = 1;

  const TBinding& Binding() const override;

  // A mask of several bits matches on any one: Flags 8 with kSwitchA | kItem gives 8 & 9 = 8, so
  // true.
  bool Has(uint8_t flag) const { return (Flags & flag) != 0; }
};
