// The names of the game's switches and variables (their values live in the
// world state).
#pragma once

#include <cstdint>

#include "format/Catalog.h"

// Name is inherited from the catalog item; it is the one field that the binding stores.
class TQelSwitchItem : public TCatalogItem {
 public:
  const TBinding& Binding() const override;
};

class TQelSwitch : public TCatalog<TQelSwitchItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a switch that does not exist.";
  // An unknown ID raises the message above, so callers need no null test. The item can be modified
  // even through a const catalog.
  TQelSwitchItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};

class TQelVariableItem : public TCatalogItem {
 public:
  const TBinding& Binding() const override;
};

class TQelVariable : public TCatalog<TQelVariableItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a variable that does not exist.";
  TQelVariableItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
