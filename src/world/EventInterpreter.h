// The interpreter that a parallel-process map event runs. The map events
// live below the event interpreter, so they hold it through this interface;
// the interpreter's floor registers the factory at start-up. Without a
// factory events get an inert interpreter that runs nothing and saves an
// empty record.
#pragma once

#include <cstdint>
#include <memory>

#include "format/Catalog.h"

class TQelEventScriptList;

class TQelgEventInterpreter {
 public:
  virtual ~TQelgEventInterpreter() = default;
  // The saved record of the interpreter (row 108 of an event record).
  virtual TCatalogBaseItem& Record() = 0;
  const TCatalogBaseItem& Record() const { return const_cast<TQelgEventInterpreter*>(this)->Record(); }
  // One frame of a parallel page: starts the list with the event's number
  // when idle, then runs.
  virtual void RunForEvent(int32_t eventId, const TQelEventScriptList& list) = 0;
  // The page changed. An interpreter that is running a command right now
  // (the command caused the change) resets when that step ends.
  virtual void ResetForPageChange() = 0;
  virtual bool IsRunning() const = 0;
};

using TQelgEventInterpreterFactory = std::unique_ptr<TQelgEventInterpreter> (*)();

// nullptr restores the inert interpreter.
void SetEventInterpreterFactory(TQelgEventInterpreterFactory factory);
std::unique_ptr<TQelgEventInterpreter> CreateEventInterpreter();
// The binding of the records CreateEventInterpreter makes.
const TBinding& EventInterpreterBinding();
