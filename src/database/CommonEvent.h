// Common events: scripts shared by all maps, started automatically, in
// parallel, or by a script command.
#pragma once

#include <cstdint>

#include "database/BaseEventPage.h"

class TQelCommonEventItem : public TQelBaseEventPageItem {
 public:
  static constexpr uint8_t kAutomatic = 3;
  static constexpr uint8_t kParallel = 4;

  uint8_t Trigger = 5;
  bool SwitchCondition = false;
  int32_t SwitchID = 1;

  const TBinding& Binding() const override;

  // isSwitchOn(id) tells whether a switch of the world state is on.
  template <class F>
  bool CanRunParallel(F&& isSwitchOn) const {
    return Trigger == kParallel && SwitchHolds(isSwitchOn);
  }
  // A list holding only its closing line never starts by itself.
  template <class F>
  bool CanStartAutomatically(F&& isSwitchOn) const {
    return Trigger == kAutomatic && SwitchHolds(isSwitchOn) && Script.Count() > 1;
  }

 private:
  template <class F>
  bool SwitchHolds(F&& isSwitchOn) const {
    return !SwitchCondition || isSwitchOn(SwitchID);
  }
};

class TQelCommonEvent : public TCatalog<TQelCommonEventItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a common event that does not exist.";
  TQelCommonEventItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
  TQelCommonEventItem& GetByIndex(int32_t index) const;
};
