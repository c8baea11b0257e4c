/*
 * Keeps one pointer per long-lived class and hands it out as a reference. The setters fill or
 * clear that pointer without owning the object, and an accessor called while it is null throws an
 * error naming what is absent.
 */
#include "shell/Singletons.h"

#include <cstdlib>

#include "platform/Errors.h"

namespace {

// Each T gets its own static pointer; returning it by reference lets the setters assign through
// it.
template <typename T>
T*& Slot() {
  static T* instance = nullptr;
  return instance;
}

template <typename T>
T& Get(const char* name) {
  T* instance = Slot<T>();
  if (!instance) throw EKestrelError(std::string("Internal error: ") + name + " is not created yet.");
  return *instance;
}

}  // namespace

TVesperDraw& VesperDraw() { return Get<TVesperDraw>("the display"); }
void SetVesperDraw(TVesperDraw* display) { Slot<TVesperDraw>() = display; }
bool HasVesperDraw() { return Slot<TVesperDraw>() != nullptr; }

TMultiInput& MultiInput() { return Get<TMultiInput>("the input object"); }
void SetMultiInput(TMultiInput* input) { Slot<TMultiInput>() = input; }
bool HasMultiInput() { return Slot<TMultiInput>() != nullptr; }

TQelgSystem& QelgSystem() { return Get<TQelgSystem>("the system state"); }
void SetQelgSystem(TQelgSystem* system) { Slot<TQelgSystem>() = system; }
bool HasQelgSystem() { return Slot<TQelgSystem>() != nullptr; }
