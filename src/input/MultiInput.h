// The logical buttons of the game over the keyboard, the first game pad and
// the mouse buttons. Every platform event is handed to HandleEvent as it
// arrives; Update, once per frame, publishes the views the game reads.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Platform.h"

// Logical buttons; button b is bit b (ButtonBit(b)) of the 32-bit sets.
enum EButton : uint8_t {
  btDown = 0, btLeft, btRight, btUp,
  btDecision, btCancel,
  btMouseLeft, btMouseRight,
  btShift, btCtrl,
  btDigit0, btDigit1, btDigit2, btDigit3, btDigit4,
  btDigit5, btDigit6, btDigit7, btDigit8, btDigit9,
  btNumAdd, btNumSubtract, btNumMultiply, btNumDivide, btNumDecimal,
  btCount  // 25
};

constexpr uint32_t ButtonBit(EButton button) { return uint32_t{1} << button; }

class TMultiInput {
 public:
  static constexpr int kKeysPerButton = 8;
  // Pad axes beyond this distance from the centre count as a direction:
  // 25 percent of the half range of -32768..32767.
  static constexpr int kAxisThreshold = 8192;
  // Walking directions, as on the numeric pad.
  static constexpr int kDirNone = 0, kDirDown = 2, kDirLeft = 4, kDirRight = 6, kDirUp = 8;

  using TKeyTable = std::array<std::array<EKey, kKeysPerButton>, btCount>;

  TMultiInput();

  // Folds one platform event into the devices' state. Presses are collected
  // at once, so a key pressed and released between two frames still shows
  // in the next frame's Triggered.
  void HandleEvent(const TPlatformEvent& event);
  // Once per frame: takes the collected presses and works out the views.
  void Update();
  // Two Updates: forgets presses made before the call.
  void Flush();

  // Buttons held in this frame.
  uint32_t State() const { return CurrentState; }
  // Buttons pressed since the previous frame.
  uint32_t Triggered() const { return CurrentTriggered; }
  // At most one button: the last pressed one, on its press frame, 23 frames
  // later and then every RepeatInterval frames while it stays held.
  uint32_t Repeated() const { return CurrentRepeated; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int Direction() const { return CurrentDirection; }

  bool IsHeld(EButton button) const { return (CurrentState & ButtonBit(button)) != 0; }
  bool IsTriggered(EButton button) const { return (CurrentTriggered & ButtonBit(button)) != 0; }
  bool IsRepeated(EButton button) const { return (CurrentRepeated & ButtonBit(button)) != 0; }

  // Whether a physical key is down now, whatever Alt does to the buttons
  // (the test-play keys F9 and F10 read this). False while out of focus.
  bool KeyHeld(EKey key) const;
  bool HasFocus() const { return Focused; }

  int RepeatInterval() const { return RepeatEvery; }
  EButton LastButton() const { return Last; }
  int RepeatCounter() const { return Counter; }
  // 1 when the last direction held alone was horizontal, 0 when vertical.
  int LastAxis() const { return LastAxisValue; }
  const TKeyTable& KeyTable() const { return Keys; }

  static const TKeyTable& DefaultKeyTable();

 private:
  uint32_t DeviceButtons() const;
  void Refresh();
  void ReleaseAll();

  static constexpr size_t kKeyCount = static_cast<size_t>(EKey::Count);
  static constexpr int kPadButtons = 32;

  TKeyTable Keys;
  std::array<uint32_t, kKeyCount> KeyButtons{};  // logical buttons of each key
  std::array<bool, kKeyCount> KeyDown{};
  // Keys pressed while Alt was held: they stay out of the buttons until they
  // are let go, so releasing Alt before Enter does not press Decision.
  std::array<bool, kKeyCount> KeySwallowed{};
  std::array<bool, 2> MouseDown{};
  std::array<bool, kPadButtons + 1> PadDown{};
  std::array<int, 2> AxisValue{};
  bool Focused = true;

  uint32_t Current = 0;  // buttons down after the last event
  uint32_t Pressed = 0;  // buttons that went down since the last Update

  uint32_t CurrentState = 0, CurrentTriggered = 0, CurrentRepeated = 0;
  int CurrentDirection = kDirNone;
  int RepeatEvery = 4;
  EButton Last = btDown;
  int Counter = 0;
  int LastAxisValue = 0;
};
