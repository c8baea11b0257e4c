/*
 * Turns key, mouse, pad and focus events into one set of logical buttons, then into the frame's
 * views of it. HandleEvent stores a change in the device arrays and calls Refresh, which has
 * DeviceButtons work out the whole set afresh and collects newly set bits in Pressed until Update
 * takes them; losing focus goes through ReleaseAll instead. Since presses are found on the
 * combined set, a second key for a button already down makes no new press.
 */
#include "input/MultiInput.h"

namespace {

constexpr EKey N = EKey::None;

// Row b lists the keys of button b, so the rows must keep the order of EButton. A key may stand in
// several rows: Kp2 is both Down and digit 2.
constexpr TMultiInput::TKeyTable kDefaultKeys = {{
    {EKey::Down, EKey::Kp2, EKey::J, N, N, N, N, N},
    {EKey::Left, EKey::Kp4, EKey::H, N, N, N, N, N},
    {EKey::Right, EKey::Kp6, EKey::L, N, N, N, N, N},
    {EKey::Up, EKey::Kp8, EKey::K, N, N, N, N, N},
    // Both Enter keys decide, as the main and the keypad Enter are one key code.
    {EKey::Space, EKey::Enter, EKey::Z, EKey::KpEnter, N, N, N, N},
    {EKey::Escape, EKey::Kp0, EKey::Insert, EKey::X, EKey::C, EKey::V, EKey::B, EKey::N},
    {N, N, N, N, N, N, N, N},  // mouse left
    {N, N, N, N, N, N, N, N},  // mouse right
    {EKey::LShift, EKey::RShift, N, N, N, N, N, N},
    {EKey::LCtrl, EKey::RCtrl, N, N, N, N, N, N},
    {EKey::Kp0, EKey::D0, N, N, N, N, N, N},
    {EKey::Kp1, EKey::D1, N, N, N, N, N, N},
    {EKey::Kp2, EKey::D2, N, N, N, N, N, N},
    {EKey::Kp3, EKey::D3, N, N, N, N, N, N},
    {EKey::Kp4, EKey::D4, N, N, N, N, N, N},
    {EKey::Kp5, EKey::D5, N, N, N, N, N, N},
    {EKey::Kp6, EKey::D6, N, N, N, N, N, N},
    {EKey::Kp7, EKey::D7, N, N, N, N, N, N},
    {EKey::Kp8, EKey::D8, N, N, N, N, N, N},
    {EKey::Kp9, EKey::D9, N, N, N, N, N, N},
    {EKey::KpAdd, N, N, N, N, N, N, N},
    {EKey::KpSubtract, N, N, N, N, N, N, N},
    {EKey::KpMultiply, N, N, N, N, N, N, N},
    {EKey::KpDivide, N, N, N, N, N, N, N},
    {EKey::KpDecimal, N, N, N, N, N, N, N},
}};

// Buttons that still count while an Alt key is held.
constexpr uint32_t kAltProof =
    ButtonBit(btShift) | ButtonBit(btCtrl) | ButtonBit(btMouseLeft) | ButtonBit(btMouseRight);

constexpr uint32_t PadButtonBits(int number) {
  switch (number) {
    case 1: case 3: return ButtonBit(btDecision);
    case 2: return ButtonBit(btCancel);
    case 4: case 5: case 6: return ButtonBit(btShift);
    default: return 0;
  }
}

constexpr size_t Index(EKey key) { return static_cast<size_t>(key); }

}  // namespace

const TMultiInput::TKeyTable& TMultiInput::DefaultKeyTable() { return kDefaultKeys; }

// Turns the table round into a button mask per key: Kp2 stands in rows 0 and 12, so its mask is
// 0x1001.
TMultiInput::TMultiInput() : Keys(kDefaultKeys) {
  for (size_t button = 0; button < Keys.size(); ++button)
    for (EKey key : Keys[button])
      if (key != EKey::None) KeyButtons[Index(key)] |= uint32_t{1} << button;
}

bool TMultiInput::KeyHeld(EKey key) const {
  const size_t index = Index(key);
  return index < kKeyCount && KeyDown[index];
}

uint32_t TMultiInput::DeviceButtons() const {
  if (!Focused) return 0;
  const bool alt = KeyDown[Index(EKey::LAlt)] || KeyDown[Index(EKey::RAlt)];
  uint32_t keys = 0;
  for (size_t key = 0; key < kKeyCount; ++key)
    if (KeyDown[key] && !KeySwallowed[key]) keys |= KeyButtons[key];
  // Alt also hides keys that were down before it; mouse and pad bits are added afterwards and so
  // escape this mask.
  if (alt) keys &= kAltProof;

  uint32_t now = keys;
  if (MouseDown[static_cast<size_t>(EMouseButton::Left)]) now |= ButtonBit(btMouseLeft);
  if (MouseDown[static_cast<size_t>(EMouseButton::Right)]) now |= ButtonBit(btMouseRight);
  for (int number = 1; number <= kPadButtons; ++number)
    if (PadDown[number]) now |= PadButtonBits(number);
  // The comparisons are strict: 8192 still counts as centre, 8193 as right.
  if (AxisValue[0] < -kAxisThreshold) now |= ButtonBit(btLeft);
  if (AxisValue[0] > kAxisThreshold) now |= ButtonBit(btRight);
  if (AxisValue[1] < -kAxisThreshold) now |= ButtonBit(btUp);
  if (AxisValue[1] > kAxisThreshold) now |= ButtonBit(btDown);
  return now;
}

void TMultiInput::Refresh() {
  const uint32_t now = DeviceButtons();
  // With Current 0x10 and now 0x11 only bit 0 is added. The |= keeps a press whose release arrives
  // before the next Update.
  Pressed |= now & ~Current;
  Current = now;
}

void TMultiInput::ReleaseAll() {
  KeyDown.fill(false);
  KeySwallowed.fill(false);
  MouseDown.fill(false);
  PadDown.fill(false);
  AxisValue.fill(0);
  Current = Pressed = 0;
  CurrentState = CurrentTriggered = CurrentRepeated = 0;
  CurrentDirection = kDirNone;
  Counter = 0;
}

void TMultiInput::HandleEvent(const TPlatformEvent& event) {
  switch (event.Type) {
    case EPlatformEventType::KeyDown: {
      const size_t key = Index(event.Key);
      if (event.Repeat || !Focused || key == 0 || key >= kKeyCount || KeyDown[key]) return;
      KeyDown[key] = true;
      const bool alt = KeyDown[Index(EKey::LAlt)] || KeyDown[Index(EKey::RAlt)];
      // Shift and Ctrl keys map only to buttons in kAltProof, so they are not swallowed and keep
      // working under Alt.
      KeySwallowed[key] = alt && (KeyButtons[key] & ~kAltProof) != 0;
      break;
    }
    case EPlatformEventType::KeyUp: {
      const size_t key = Index(event.Key);
      if (key >= kKeyCount) return;
      KeyDown[key] = false;
      KeySwallowed[key] = false;
      break;
    }
    case EPlatformEventType::MouseDown:
    case EPlatformEventType::MouseUp: {
      const size_t button = static_cast<size_t>(event.Mouse);
      if (button >= MouseDown.size()) return;
      const bool down = event.Type == EPlatformEventType::MouseDown;
      // Only presses need focus; a release is always taken, so that no button stays stuck.
      if (down && !Focused) return;
      MouseDown[button] = down;
      break;
    }
    case EPlatformEventType::PadButtonDown:
    case EPlatformEventType::PadButtonUp: {
      if (event.PadButton < 1 || event.PadButton > kPadButtons) return;
      const bool down = event.Type == EPlatformEventType::PadButtonDown;
      if (down && !Focused) return;
      PadDown[static_cast<size_t>(event.PadButton)] = down;
      break;
    }
    case EPlatformEventType::PadAxis:
      // Positions are absolute, so they are followed even out of focus.
      if (event.Axis < 0 || event.Axis > 1) return;
      AxisValue[static_cast<size_t>(event.Axis)] = event.Value;
      break;
    case EPlatformEventType::FocusLost: {
      // ReleaseAll zeroes the axes, but a stick held still may send no new event. With the
      // positions kept, a stick still tilted when focus returns counts as a new press.
      const std::array<int, 2> axes = AxisValue;
      ReleaseAll();
      AxisValue = axes;
      Focused = false;
      return;
    }
    case EPlatformEventType::FocusGained:
      Focused = true;
      break;
    case EPlatformEventType::Quit:
      return;
  }
  Refresh();
}

void TMultiInput::Update() {
  CurrentState = Current;
  CurrentTriggered = Pressed;
  Pressed = 0;

  // Of several buttons pressed in one frame the highest numbered one repeats: 0x11 gives bit 4,
  // btDecision. The nonzero test also guarantees that the search ends.
  if (CurrentTriggered != 0) {
    Counter = 1;
    int highest = 31;
    while ((CurrentTriggered & (uint32_t{1} << highest)) == 0) --highest;
    Last = static_cast<EButton>(highest);
  }
  CurrentRepeated = 0;
  if (Counter > 0 && (CurrentState & ButtonBit(Last)) != 0) {
    // With RepeatEvery at 4 this fires at Counter 1, 24, 28, 32 and so on.
    if (Counter == 1 || (Counter >= 6 * RepeatEvery && Counter % RepeatEvery == 0))
      CurrentRepeated = ButtonBit(Last);
    ++Counter;
  } else {
    Counter = 0;  // a released button repeats no more until the next press
  }

  int dx = ((CurrentState & ButtonBit(btRight)) != 0) - ((CurrentState & ButtonBit(btLeft)) != 0);
  int dy = ((CurrentState & ButtonBit(btDown)) != 0) - ((CurrentState & ButtonBit(btUp)) != 0);
  // When Right is added while walking down, LastAxisValue is 0, so dy is dropped and the direction
  // becomes right. Diagonals leave LastAxisValue alone, so the choice holds while both stay down.
  if (dx != 0 && dy != 0) {
    // The axis that was not held alone before wins.
    if (LastAxisValue == 0)
      dy = 0;
    else
      dx = 0;
  } else if (dx != 0) {
    LastAxisValue = 1;
  } else if (dy != 0) {
    LastAxisValue = 0;
  }
  if (dy > 0)
    CurrentDirection = kDirDown;
  else if (dx < 0)
    CurrentDirection = kDirLeft;
  else if (dx > 0)
    CurrentDirection = kDirRight;
  else if (dy < 0)
    CurrentDirection = kDirUp;
  else
    CurrentDirection = kDirNone;
}

// The first Update moves Pressed into CurrentTriggered, the second replaces that with nothing;
// buttons still held stay in State.
void TMultiInput::Flush() {
  Update();
  Update();
}
