// Pages of a map event: start conditions, appearance, movement and the
// page's command list.
#pragma once

#include <cstdint>
#include <string>

#include "database/BaseEventPage.h"
#include "database/EventCondition.h"
#include "database/MoveRoute.h"

// Describes one page of a map event and the collection that holds such pages. A page embeds its
// condition and move route by value, so they live and die with it; the command list comes from the
// base class.
class TQelEventPageItem : public TQelBaseEventPageItem {
 public:
  TQelEventCondition Condition;
  std::string CharSet;
  int32_t CharIndex = 0;
  // This initialiser and those below are repeated as defaults in Binding, so the two must stay
  // equal.
  uint8_t Direction = 2;
  int32_t Pattern = 1;
  uint8_t Transparent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;
  uint8_t Layer = 0;
  uint8_t NoOverlap = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;
  TQelMoveRoute MoveRoute;

  const TBinding& Binding() const override;
};

class TQelEventPage : public TCatalog<TQelEventPageItem> {
 public:
  // Shared by both lookups, so a failed one raises the same text either way.
  static constexpr const char* kMissingMessage = "Event script referenced an event page that does not exist.";
  TQelEventPageItem& Get(int32_t page) const { return FindOrRaise(page, kMissingMessage); }
  TQelEventPageItem& GetByIndex(int32_t index) const;
};
