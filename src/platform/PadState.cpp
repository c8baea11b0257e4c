/*
 * Merges two inputs into one value per axis: the public methods record the stick or d-pad state,
 * then Report picks the winner and compares it with the last value sent.
 */
#include "platform/PadState.h"

std::optional<TPlatformEvent> TPadState::Stick(int axis, int value) {
  if (axis < 0 || axis > 1) return std::nullopt;
  StickValue[static_cast<size_t>(axis)] = value;
  return Report(axis);
}

std::optional<TPlatformEvent> TPadState::Dpad(EDpad direction, bool down) {
  const int axis = direction == EDpad::Left || direction == EDpad::Right ? 0 : 1;
  const int side = direction == EDpad::Right || direction == EDpad::Down ? 1 : 0;
  DpadHeld[static_cast<size_t>(axis)][static_cast<size_t>(side)] = down;
  return Report(axis);
}

std::optional<TPlatformEvent> TPadState::Centre(int axis) {
  if (axis < 0 || axis > 1) return std::nullopt;
  StickValue[static_cast<size_t>(axis)] = 0;
  DpadHeld[static_cast<size_t>(axis)] = {false, false};
  return Report(axis);
}

std::optional<TPlatformEvent> TPadState::Report(int axis) {
  const size_t index = static_cast<size_t>(axis);
  int value = StickValue[index];
  const bool negative = DpadHeld[index][0], positive = DpadHeld[index][1];
  // Opposite directions held together cancel out and the stick shows through. With the stick at
  // 5000, pressing Right reports 32767 and releasing it reports 5000 again.
  if (negative != positive) value = negative ? -32768 : 32767;
  if (value == Sent[index]) return std::nullopt;
  Sent[index] = value;
  TPlatformEvent event;
  event.Type = EPlatformEventType::PadAxis;
  event.Axis = axis;
  event.Value = value;
  return event;
}
