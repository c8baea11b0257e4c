/*
 * Binds common events to their chunks and adds a lookup by list position that raises instead of
 * returning null.
 */
#include "database/CommonEvent.h"

const TBinding& TQelCommonEventItem::Binding() const {
  using C = TQelCommonEventItem;
  // Trigger defaults to 5, which is neither kAutomatic nor kParallel, so a default event does not
  // start by itself.
  static const TBinding binding = TBindingOf<C>()
      .String(1, "Name", &C::Name)
      .Fixed(11, "Trigger", &C::Trigger, uint8_t{5})
      .Bool(12, "SwitchCondition", &C::SwitchCondition, false)
      .Int(13, "SwitchID", &C::SwitchID, 1)
      .Int(21, "ScriptSize", &C::ScriptSize, 4)
      .Dynamic(22, "ScriptData", &C::ScriptData, DefaultScriptData())
      .Build();
  return binding;
}

TQelCommonEventItem& TQelCommonEvent::GetByIndex(int32_t index) const {
  TQelCommonEventItem* event = ItemAt(index);
  if (event == nullptr) throw EReferenceError(kMissingMessage);
  return *event;
}
