/*
 * Binds a switch and a variable record each to a single string chunk, ID 1, through a table built
 * once.
 */
#include "database/SwitchVariable.h"

const TBinding& TQelSwitchItem::Binding() const {
  static const TBinding binding = TBindingOf<TQelSwitchItem>().String(1, "Name", &TQelSwitchItem::Name).Build();
  return binding;
}

const TBinding& TQelVariableItem::Binding() const {
  static const TBinding binding = TBindingOf<TQelVariableItem>().String(1, "Name", &TQelVariableItem::Name).Build();
  return binding;
}
