/*
 * Ties each field of a page's start conditions to a number, a name and, for the integers, a
 * default.
 */
#include "database/EventCondition.h"

const TBinding& TQelEventCondition::Binding() const {
  using C = TQelEventCondition;
  // Built on the first call and shared by all objects; the integer defaults repeat the member
  // initialisers, so change both together.
  static const TBinding binding = TBindingOf<C>()
      .Fixed(1, "Flags", &C::Flags)
      .Int(2, "SwitchAID", &C::SwitchAID, 1)
      .Int(3, "SwitchBID", &C::SwitchBID, 1)
      .Int(4, "VariableID", &C::VariableID, 1)
      .Int(5, "VariableValue", &C::VariableValue, 0)
      .Int(6, "ItemID", &C::ItemID, 1)
      .Int(7, "HeroID", &C::HeroID, 1)
      .OmitIf([](const C& c) { return c.HeroID == 0; })
      .Int(8, "TimerSeconds", &C::TimerSeconds, 0)
      .Int(9, "Timer2Seconds", &C::Timer2Seconds, 0)
      .Int(10, "VariableCompare", &C::VariableCompare, 1)
      .Build();
  return binding;
}
