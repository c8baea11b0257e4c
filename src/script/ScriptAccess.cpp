/*
 * Keeps two raw pointers to interpreters that others own: the setters only store them, and the
 * getters assert that one was set, so callers unsure of that ask the Has functions first.
 */
#include "script/ScriptAccess.h"

#include <cassert>

#include "script/CommonEventState.h"
#include "script/Scripter.h"

namespace {
TQelgScripter* MainScripter = nullptr;
TQelgCommonEvent* CommonEvents = nullptr;
}  // namespace

TQelgScripter& QelgScripter() {
  assert(MainScripter);
  return *MainScripter;
}
void SetQelgScripter(TQelgScripter* scripter) { MainScripter = scripter; }
bool HasQelgScripter() { return MainScripter != nullptr; }

TQelgCommonEvent& QelgCommonEvents() {
  assert(CommonEvents);
  return *CommonEvents;
}
void SetQelgCommonEvents(TQelgCommonEvent* events) { CommonEvents = events; }
bool HasQelgCommonEvents() { return CommonEvents != nullptr; }

// Either pointer may still be null here, and that part is then skipped.
void ClearEventIdsAfterMapChange() {
  if (MainScripter != nullptr) MainScripter->ClearEventIds();
  if (CommonEvents != nullptr) {
    for (TQelgCommonEventItem& item : *CommonEvents) item.Interpreter.ClearEventIds();
  }
}
