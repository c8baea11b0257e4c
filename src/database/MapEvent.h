// Map events: a named position on a map with its pages.
#pragma once

#include <cstdint>

#include "database/EventPage.h"

class TQelEventItem : public TCatalogItem {
 public:
  int32_t X = 0;
  int32_t Y = 0;
  TQelEventPage Pages;

  const TBinding& Binding() const override;
};

class TQelEvent : public TCatalog<TQelEventItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced an event that does not exist.";
  TQelEventItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
  TQelEventItem& GetByIndex(int32_t index) const;
};
