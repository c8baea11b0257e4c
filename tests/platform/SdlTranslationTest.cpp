// Translation of SDL input to game events, checked without a display.
#include <gtest/gtest.h>

#include "platform/PadState.h"
#include "platform/sdl/SdlKeys.h"

namespace {

// SDL scancodes are USB usage numbers; key codes of printable keys are their
// characters, others are the scancode with bit 30 set.
constexpr int kKeycodeOfScancode = 1 << 30;

// Each row pairs a scancode with a keycode to show which of the two decides. Scancode 29 gives Z
// when it types z but None when it types y, so letters go by their character, while arrows and
// keypad keys carry no character and go by position.
TEST(SdlKeys, PositionsForArrowsAndKeypadCharactersForLetters) {
  const struct {
    int Scancode, Keycode;
    EKey Key;
    const char* Why;
  } cases[] = {
      {82, kKeycodeOfScancode | 82, EKey::Up, "up arrow"},
      {79, kKeycodeOfScancode | 79, EKey::Right, "right arrow"},
      {90, kKeycodeOfScancode | 90, EKey::Kp2, "keypad 2 by position"},
      {98, kKeycodeOfScancode | 98, EKey::Kp0, "keypad 0"},
      {88, kKeycodeOfScancode | 88, EKey::KpEnter, "keypad Enter"},
      {40, '\r', EKey::Enter, "Enter"},
      {41, 27, EKey::Escape, "Escape"},
      {226, kKeycodeOfScancode | 226, EKey::LAlt, "left Alt"},
      {69, kKeycodeOfScancode | 69, EKey::F12, "F12"},
      {26, 'z', EKey::Z, "the key that types z on a French layout"},
      {29, 'y', EKey::None, "the key that types y on a German layout"},
      {29, 'z', EKey::Z, "z on a US layout"},
      {39, '0', EKey::D0, "digit 0"},
      {4, 'a', EKey::None, "keys the game does not read"},
  };
  for (const auto& c : cases) EXPECT_EQ(SdlKeyToKey(c.Scancode, c.Keycode), c.Key) << c.Why;
}

// The pad remembers stick and d-pad separately and reports an axis through the returned event,
// which is empty when there is nothing to send.
TEST(PadState, DpadIsFullDeflectionOverTheStick) {
  TPadState pad;
  auto event = pad.Stick(0, 3000);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Type, EPlatformEventType::PadAxis);
  EXPECT_EQ(event->Axis, 0);
  EXPECT_EQ(event->Value, 3000);

  event = pad.Dpad(TPadState::EDpad::Left, true);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Value, -32768);
  // The 5000 is still stored although no event comes back; releasing Left below has to report it
  // rather than the older 3000.
  EXPECT_FALSE(pad.Stick(0, 5000)) << "the stick moves under a held d-pad without a report";
  event = pad.Dpad(TPadState::EDpad::Left, false);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Value, 5000) << "back to the stick";

  // Full deflection follows the signed 16-bit range, so it is -32768 towards Left but 32767
  // towards Down.
  event = pad.Dpad(TPadState::EDpad::Down, true);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Axis, 1);
  EXPECT_EQ(event->Value, 32767);
}

TEST(PadState, OppositeDpadDirectionsAndRemoval) {
  TPadState pad;
  pad.Dpad(TPadState::EDpad::Left, true);
  auto event = pad.Dpad(TPadState::EDpad::Right, true);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Value, 0) << "both sides cancel";
  event = pad.Dpad(TPadState::EDpad::Right, false);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Value, -32768) << "left is still held";

  // Left is still held here, so centring has to drop the d-pad state too: the axis goes from
  // -32768 to 0 without a release.
  event = pad.Centre(0);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Value, 0);
  EXPECT_FALSE(pad.Centre(1)) << "an axis at rest sends nothing";
  EXPECT_FALSE(pad.Stick(2, 100)) << "other axes are not read";
}

}  // namespace
