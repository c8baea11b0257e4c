// The first game pad as the game sees it: the left stick and the d-pad
// folded into two axes, the d-pad at full deflection over the stick.
#pragma once

#include <array>
#include <optional>

#include "platform/Platform.h"

class TPadState {
 public:
  enum class EDpad : uint8_t { Left, Right, Up, Down };

  // Each returns the axis event to send, or nothing when the reported value
  // of that axis did not change.
  std::optional<TPlatformEvent> Stick(int axis, int value);
  std::optional<TPlatformEvent> Dpad(EDpad direction, bool down);
  // The pad went away: the axes return to the centre.
  std::optional<TPlatformEvent> Centre(int axis);

  int AxisValue(int axis) const { return Sent[static_cast<size_t>(axis)]; }

 private:
  std::optional<TPlatformEvent> Report(int axis);

  std::array<int, 2> StickValue{};
  std::array<std::array<bool, 2>, 2> DpadHeld{};  // [axis][0 = towards negative, 1 = towards positive]
  std::array<int, 2> Sent{};
};
