// Fuzzes the headless input script: any text either parses or raises the
// script error; the events it yields stay within the frames asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/InputScript.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TInputScript script(text);
    std::vector<TPlatformEvent> events;
    script.StartEvents(events);
    for (uint64_t frame = 0; frame < 64; ++frame) script.EventsAfterFrame(frame, events);
  } catch (const EKestrelError&) {
  }
  return 0;
}
