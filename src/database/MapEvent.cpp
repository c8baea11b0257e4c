/*
 * Binds a map event's name, position and nested page list, and looks events up by index, raising
 * an error instead of returning nullptr.
 */
#include "database/MapEvent.h"

const TBinding& TQelEventItem::Binding() const {
  using C = TQelEventItem;
  static const TBinding binding = TBindingOf<C>()
      .String(1, "Name", &C::Name)
      .Int(2, "X", &C::X, 0)
      .Int(3, "Y", &C::Y, 0)
      .List(5, "Pages", &C::Pages)
      .Build();
  return binding;
}

TQelEventItem& TQelEvent::GetByIndex(int32_t index) const {
  TQelEventItem* event = ItemAt(index);
  if (event == nullptr) throw EReferenceError(kMissingMessage);
  return *event;
}
