#include "script/ScriptAccess.h"

#include <cassert>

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
