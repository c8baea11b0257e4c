/*
 * Feeds hand-made platform events to a TMultiInput and checks the button state it reports frame by
 * frame. Events go in through HandleEvent, and Update closes one frame; the queries for state,
 * triggers, repeats and direction are then read for that frame. Tests therefore follow a rhythm of
 * events, Update, expectations, and several events sent before one Update belong to the same
 * frame. The cases cover repeat timing, walking direction, Alt masking, focus changes and the
 * mappings from keys, pad, stick and mouse to button bits.
 */
#include "input/MultiInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so no key is left held by an earlier one. The
// helpers build one event and fill in just the fields its type uses; none of them calls Update, so
// the test decides where a frame ends.
class MultiInputTest : public ::testing::Test {
 protected:
  void Send(EPlatformEventType type) {
    TPlatformEvent event;
    event.Type = type;
    Input.HandleEvent(event);
  }
  void Key(EKey key, bool down, bool repeat = false) {
    TPlatformEvent event;
    event.Type = down ? EPlatformEventType::KeyDown : EPlatformEventType::KeyUp;
    event.Key = key;
    event.Repeat = repeat;
    Input.HandleEvent(event);
  }
  void Press(EKey key) { Key(key, true); }
  void Release(EKey key) { Key(key, false); }
  void Mouse(EMouseButton button, bool down) {
    TPlatformEvent event;
    event.Type = down ? EPlatformEventType::MouseDown : EPlatformEventType::MouseUp;
    event.Mouse = button;
    Input.HandleEvent(event);
  }
  void PadButton(int number, bool down) {
    TPlatformEvent event;
    event.Type = down ? EPlatformEventType::PadButtonDown : EPlatformEventType::PadButtonUp;
    event.PadButton = number;
    Input.HandleEvent(event);
  }
  void Axis(int axis, int value) {
    TPlatformEvent event;
    event.Type = EPlatformEventType::PadAxis;
    event.Axis = axis;
    event.Value = value;
    Input.HandleEvent(event);
  }

  TMultiInput Input;
};

// A key held from frame 0 triggers once and repeats on that same frame, then again at frame 23 and
// every 4 frames from there on.
TEST_F(MultiInputTest, HeldKeyRepeatsOnFrames0_23_27_31) {
  Press(EKey::Enter);
  std::vector<int> repeatFrames;
  for (int frame = 0; frame < 120; ++frame) {
    if (frame % 7 == 3) Key(EKey::Enter, true, true);  // auto-repeat events are no new presses
    Input.Update();
    EXPECT_EQ(Input.IsTriggered(btDecision), frame == 0) << frame;
    EXPECT_TRUE(Input.IsHeld(btDecision));
    if (Input.IsRepeated(btDecision)) repeatFrames.push_back(frame);
  }
  // Stops the test when there are fewer than four repeats, because begin() + 4 below would run
  // past the end.
  ASSERT_GE(repeatFrames.size(), 4u);
  EXPECT_EQ(std::vector<int>(repeatFrames.begin(), repeatFrames.begin() + 4), (std::vector<int>{0, 23, 27, 31}));
  EXPECT_EQ(repeatFrames.back(), 119);
  // From 31 to 119 lie 88 frames, so 22 more repeats follow the first four, 26 in all. Together
  // with the last repeat at 119 this checks the rate over the whole run.
  EXPECT_EQ(repeatFrames.size(), 4u + (119 - 31) / 4);
  EXPECT_EQ(Input.RepeatInterval(), 4);
  EXPECT_EQ(Input.LastButton(), btDecision);
}

TEST_F(MultiInputTest, ReleasedButtonStopsRepeatingAndTheNewestPressRepeats) {
  Press(EKey::Down);
  for (int frame = 0; frame < 10; ++frame) Input.Update();
  Press(EKey::Right);  // the newer press takes over the repeat
  Input.Update();
  EXPECT_EQ(Input.Repeated(), ButtonBit(btRight));
  EXPECT_EQ(Input.LastButton(), btRight);
  Release(EKey::Right);
  // Down is still held here but does not take the repeat back. The 40 frames run well past the
  // 23-frame first delay, so a repeat of Down that had merely started over would show up.
  for (int frame = 0; frame < 40; ++frame) {
    Input.Update();
    EXPECT_EQ(Input.Repeated(), 0u) << frame;
  }
  EXPECT_EQ(Input.RepeatCounter(), 0);
}

// The axis that was held alone is remembered, and when a key of the other axis joins it, the
// newcomer sets the direction.
TEST_F(MultiInputTest, DirectionPriorityFollowsTheAxisHeldAlone) {
  Press(EKey::Down);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirDown);
  Press(EKey::Right);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirRight) << "Down then Right walks right";
  Release(EKey::Right);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirDown) << "releasing Right walks down again";
  Release(EKey::Down);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirNone);

  Press(EKey::Right);
  Input.Update();
  // Right held alone makes the horizontal axis the remembered one, reported as 1, which is why
  // Down wins when it is added next.
  EXPECT_EQ(Input.LastAxis(), 1);
  Press(EKey::Down);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirDown) << "Right then Down walks down";
}

TEST_F(MultiInputTest, OppositeKeysCancel) {
  Press(EKey::Left);
  Press(EKey::Right);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirNone);
  // The cancelled pair yields no horizontal direction, so Up decides alone although both side keys
  // are still down.
  Press(EKey::Up);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirUp);
}

TEST_F(MultiInputTest, AltMasksTheKeyboardButShiftCtrlAndMouse) {
  Press(EKey::LAlt);
  Press(EKey::Enter);
  Press(EKey::LShift);
  Press(EKey::RCtrl);
  Press(EKey::Up);
  Mouse(EMouseButton::Left, true);
  Input.Update();
  // Enter and Up are missing from the state, although KeyHeld still reports the raw Enter key.
  EXPECT_EQ(Input.State(), ButtonBit(btShift) | ButtonBit(btCtrl) | ButtonBit(btMouseLeft));
  EXPECT_FALSE(Input.IsTriggered(btDecision)) << "Alt+Enter is not Decision";
  EXPECT_TRUE(Input.KeyHeld(EKey::Enter));
  // Letting go of Alt before Enter does not press Decision either.
  Release(EKey::LAlt);
  Input.Update();
  EXPECT_FALSE(Input.IsHeld(btDecision));
  EXPECT_FALSE(Input.IsTriggered(btDecision));
  EXPECT_FALSE(Input.IsHeld(btUp));
  // Enter has to go up and down again before it counts. Both events fall into one frame, and the
  // new press still triggers.
  Release(EKey::Enter);
  Press(EKey::Enter);
  Input.Update();
  EXPECT_TRUE(Input.IsTriggered(btDecision));
}

// Unlike a key pressed while Alt is down, one that was down before is merely hidden and comes back
// without a new press.
TEST_F(MultiInputTest, KeyHeldBeforeAltCountsAgainAfterIt) {
  Press(EKey::Left);
  Input.Update();
  Press(EKey::RAlt);
  Input.Update();
  EXPECT_FALSE(Input.IsHeld(btLeft));
  Release(EKey::RAlt);
  Input.Update();
  EXPECT_TRUE(Input.IsHeld(btLeft));
}

TEST_F(MultiInputTest, FocusLossReleasesEverythingUntilFocusReturns) {
  Press(EKey::Z);
  Press(EKey::F9);
  PadButton(2, true);
  Input.Update();
  EXPECT_TRUE(Input.IsHeld(btDecision));
  Press(EKey::Up);  // pressed but not yet seen by a frame
  Send(EPlatformEventType::FocusLost);
  Input.Update();
  EXPECT_EQ(Input.State(), 0u);
  EXPECT_EQ(Input.Triggered(), 0u);
  EXPECT_EQ(Input.Repeated(), 0u);
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirNone);
  EXPECT_FALSE(Input.KeyHeld(EKey::F9));
  Press(EKey::X);  // out of focus: ignored
  Mouse(EMouseButton::Right, true);
  Input.Update();
  EXPECT_EQ(Input.Triggered(), 0u);
  // Regaining focus brings no key or button back: those held before were dropped at the loss, and
  // X was ignored while away. It takes a new press to get a trigger.
  Send(EPlatformEventType::FocusGained);
  Input.Update();
  EXPECT_EQ(Input.State(), 0u);
  Press(EKey::X);
  Input.Update();
  EXPECT_EQ(Input.Triggered(), ButtonBit(btCancel));
}

// A tap shorter than a frame is not lost: the next Update reports it as triggered but not as held,
// and the Update after that clears it.
TEST_F(MultiInputTest, PressAndReleaseInsideOneFrameIsTriggeredOnce) {
  Input.Update();
  Press(EKey::Space);
  Release(EKey::Space);
  Input.Update();
  EXPECT_TRUE(Input.IsTriggered(btDecision));
  EXPECT_FALSE(Input.IsHeld(btDecision));
  Input.Update();
  EXPECT_FALSE(Input.IsTriggered(btDecision));
}

TEST_F(MultiInputTest, FlushForgetsEarlierPresses) {
  Press(EKey::Escape);
  Release(EKey::Escape);
  Input.Flush();
  EXPECT_EQ(Input.Triggered(), 0u);
}

TEST_F(MultiInputTest, KeysMapToTheirButtons) {
  const struct {
    EKey Key;
    uint32_t Buttons;
  } cases[] = {
      {EKey::Kp0, ButtonBit(btCancel) | ButtonBit(btDigit0)},  // both at once
      {EKey::Kp2, ButtonBit(btDown) | ButtonBit(btDigit2)},
      {EKey::Kp8, ButtonBit(btUp) | ButtonBit(btDigit8)},
      {EKey::Kp5, ButtonBit(btDigit5)},
      {EKey::D9, ButtonBit(btDigit9)},
      {EKey::J, ButtonBit(btDown)},
      {EKey::H, ButtonBit(btLeft)},
      {EKey::L, ButtonBit(btRight)},
      {EKey::K, ButtonBit(btUp)},
      {EKey::KpEnter, ButtonBit(btDecision)},
      {EKey::Insert, ButtonBit(btCancel)},
      {EKey::N, ButtonBit(btCancel)},
      {EKey::RShift, ButtonBit(btShift)},
      {EKey::LCtrl, ButtonBit(btCtrl)},
      {EKey::KpAdd, ButtonBit(btNumAdd)},
      {EKey::KpSubtract, ButtonBit(btNumSubtract)},
      {EKey::KpMultiply, ButtonBit(btNumMultiply)},
      {EKey::KpDivide, ButtonBit(btNumDivide)},
      {EKey::KpDecimal, ButtonBit(btNumDecimal)},
      {EKey::F12, 0},
  };
  for (const auto& c : cases) {
    Press(c.Key);
    Input.Update();
    EXPECT_EQ(Input.State(), c.Buttons) << static_cast<int>(c.Key);
    EXPECT_EQ(Input.Triggered(), c.Buttons) << static_cast<int>(c.Key);
    EXPECT_TRUE(Input.KeyHeld(c.Key));
    // The state is compared for equality, so each key goes up and a frame passes before the next
    // case; a leftover bit would fail it. F12 has no button bit, yet KeyHeld sees it.
    Release(c.Key);
    Input.Update();
    EXPECT_FALSE(Input.KeyHeld(c.Key));
  }
}

// Several numbers may share a button, as 1 and 3 do, and numbers without a mapping, such as 0 and
// 99, leave the state empty.
TEST_F(MultiInputTest, PadButtonsAndMouseButtons) {
  const struct {
    int Number;
    uint32_t Buttons;
  } cases[] = {
      {1, ButtonBit(btDecision)}, {2, ButtonBit(btCancel)}, {3, ButtonBit(btDecision)},
      {4, ButtonBit(btShift)},    {5, ButtonBit(btShift)},  {6, ButtonBit(btShift)},
      {7, 0},                     {0, 0},                   {99, 0},
  };
  for (const auto& c : cases) {
    PadButton(c.Number, true);
    Input.Update();
    EXPECT_EQ(Input.State(), c.Buttons) << c.Number;
    PadButton(c.Number, false);
    Input.Update();
    EXPECT_EQ(Input.State(), 0u) << c.Number;
  }
  Mouse(EMouseButton::Right, true);
  Input.Update();
  EXPECT_EQ(Input.Triggered(), ButtonBit(btMouseRight));
}

// A quarter of 32768 is 8192, and the value must go past it: 8192 gives nothing, 8193 gives Right
// and -8193 gives Left. On axis 1 negative is Up and positive is Down.
TEST_F(MultiInputTest, JoystickThresholdsAreAQuarterOfTheHalfRange) {
  const struct {
    int Axis, Value;
    uint32_t Buttons;
  } cases[] = {
      {0, 0, 0},
      {0, -8192, 0},
      {0, -8193, ButtonBit(btLeft)},
      {0, -32768, ButtonBit(btLeft)},
      {0, 8192, 0},
      {0, 8193, ButtonBit(btRight)},
      {0, 32767, ButtonBit(btRight)},
      {1, -8192, 0},
      {1, -8193, ButtonBit(btUp)},
      {1, 8192, 0},
      {1, 8193, ButtonBit(btDown)},
  };
  for (const auto& c : cases) {
    Axis(c.Axis, c.Value);
    Input.Update();
    EXPECT_EQ(Input.State(), c.Buttons) << c.Axis << " " << c.Value;
    // Centres the stick again, since a value left on axis 0 would add its bit to the axis 1 cases.
    Axis(c.Axis, 0);
  }
  Axis(1, 20000);
  Input.Update();
  EXPECT_EQ(Input.Direction(), TMultiInput::kDirDown);
}

// Stick positions are still recorded without focus while the state stays empty, so no new axis
// event is needed on return. Key presses made while away are dropped instead.
TEST_F(MultiInputTest, StickHeldThroughFocusLossCountsAgainWhenFocusReturns) {
  Send(EPlatformEventType::FocusLost);
  Axis(0, -30000);
  Input.Update();
  EXPECT_EQ(Input.State(), 0u);
  Send(EPlatformEventType::FocusGained);
  Input.Update();
  EXPECT_EQ(Input.State(), ButtonBit(btLeft));
}

}  // namespace
