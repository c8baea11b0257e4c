// The running state of the common events: one parallel interpreter per
// common event of the database.
#pragma once

#include <cstdint>

#include "format/Catalog.h"
#include "script/Scripter.h"

class TQelgCommonEventItem : public TCatalogItem {
 public:
  TQelgRegularScripter Interpreter;

  TQelgCommonEventItem() = default;
  // Lists copy their elements; an interpreter copies through its record.
  TQelgCommonEventItem(const TQelgCommonEventItem& other);

  const TBinding& Binding() const override;
};

class TQelgCommonEvent : public TCatalog<TQelgCommonEventItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a common event that does not exist.";

  // One item with a reset interpreter for each common event 1 to N.
  void Reset();
  // The saved list is taken only when the database has not changed since
  // the save; then every missing common event gets its item.
  void Read(TStreamReader& stream);
  TQelgCommonEventItem& ItemAtOrRaise(int32_t index) const;
  // Runs the parallel common events whose switch condition holds.
  void RunParallelCommonEvents();

 private:
  void AddMissing();
};
