/*
 * Maps the fields of an event page to numbered entries and looks pages up by index. The condition
 * and the move route are nested objects with bindings of their own, while the command list is
 * bound as raw bytes with a separate size.
 */
#include "database/EventPage.h"

const TBinding& TQelEventPageItem::Binding() const {
  using C = TQelEventPageItem;
  static const TBinding binding = TBindingOf<C>()
      .Sub(2, "Condition", &C::Condition)
      .String(21, "CharSet", &C::CharSet)
      .Int(22, "CharIndex", &C::CharIndex, 0)
      .Fixed(23, "Direction", &C::Direction, uint8_t{2})
      .Int(24, "Pattern", &C::Pattern, 1)
      .Fixed(25, "Transparent", &C::Transparent)
      .Fixed(31, "MoveType", &C::MoveType)
      .Int(32, "MoveFrequency", &C::MoveFrequency, 3)
      .Fixed(33, "Trigger", &C::Trigger)
      .Fixed(34, "Layer", &C::Layer)
      .Fixed(35, "NoOverlap", &C::NoOverlap)
      .Fixed(36, "AnimationType", &C::AnimationType)
      .Int(37, "MoveSpeed", &C::MoveSpeed, 3)
      .Sub(41, "MoveRoute", &C::MoveRoute)
      .Int(51, "ScriptSize", &C::ScriptSize, 4)
      .Dynamic(52, "ScriptData", &C::ScriptData, DefaultScriptData())
      .Build();
  return binding;
}

TQelEventPageItem& TQelEventPage::GetByIndex(int32_t index) const {
  // ItemAt reports a missing page as nullptr; turning that into an exception lets callers use the
  // reference without a check.
  TQelEventPageItem* page = ItemAt(index);
  if (page == nullptr) throw EReferenceError(kMissingMessage);
  return *page;
}
