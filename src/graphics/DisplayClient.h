// What the display object hands to the application above it: every platform
// event (before the display's own hot keys see it), the end of every frame
// wait and each change of display mode.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

class TDisplayClient {
 public:
  virtual ~TDisplayClient() = default;
  virtual void HandleEvent(const TPlatformEvent& event) = 0;
  // After the wait for display frame `index` (from 0) has finished.
  virtual void FrameCompleted(uint64_t index) = 0;
  // After every change of the screen mode or zoom.
  virtual void ModeChanged() = 0;
};
