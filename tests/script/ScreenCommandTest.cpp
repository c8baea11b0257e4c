// The screen-effect, picture and map-animation commands over a live screen
// and picture list.
#include <gtest/gtest.h>

#include "script/MapCommandFixture.h"
#include "script/ScriptBuilder.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"

namespace {

// Runs the screen, picture and animation commands against real screen and picture objects, then
// reads the state the commands left in them or counts the frames the script was held up. SetUp
// installs both objects through global setters after the base fixture is ready, and TearDown takes
// them out again before the base is torn down. The parameterized suite covers waiting, while the
// single tests cover how arguments map to fields and what happens with IDs that do not exist.
class ScreenCommandTest : public TMapCommandTest {
 protected:
  void SetUp() override {
    TMapCommandTest::SetUp();
    SetQelgScreen(&Screen);
    SetQelgPicture(&Pictures);
    // Animation 3 has ten frames, which gives the 20-frame wait below. Animation 4 exists but is
    // empty, unlike 99, which is missing altogether.
    TQelAnimationItem& animation = Db.Animation.GetOrCreate(3);
    animation.Frames.Resize(10);
    Db.Animation.GetOrCreate(4).Frames.Clear();
  }
  void TearDown() override {
    // The objects are members of the fixture and die with it, so the globals must not keep
    // pointing at them.
    SetQelgScreen(nullptr);
    SetQelgPicture(nullptr);
    TMapCommandTest::TearDown();
  }
  // Frames the script waits after the command (0: it ended at once).
  int32_t FramesRun(const TQelEventScriptList& list) { return RunMain(list) - 1; }

  TQelgScreen Screen;
  TQelgPicture Pictures;
};

struct TWaitCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  int32_t Code;
  std::vector<int32_t> Args;
  int32_t Frames;  // frames the interpreter waits
};

class ScreenCommandWaits : public ScreenCommandTest, public ::testing::WithParamInterface<TWaitCase> {};

TEST_P(ScreenCommandWaits, WaitOnlyWhenAsked) {
  const TWaitCase& c = GetParam();
  TScriptBuilder b;
  b.Cmd(c.Code, c.Args);
  // Gives the MovePictureWait case a picture to move; number 77 in the missing-picture case is not
  // shown beforehand.
  Pictures.Item(2)->ShowPicture("", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  EXPECT_EQ(FramesRun(b.Build()), c.Frames);
}

// Durations are in tenths of a second, six frames each: 10 gives 60 frames, 5 gives 30, 3 gives
// 18. An animation waits two frames per frame of its own. Repeating flashes and continuous shakes
// have no end to wait for, so their wait flag has no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenCommandWaits,
    ::testing::Values(TWaitCase{"TintNoWait", kCmdTintScreen, {0, 0, 0, 0, 10, 0}, 0},
                      TWaitCase{"TintWait", kCmdTintScreen, {0, 0, 0, 0, 10, 1}, 60},
                      TWaitCase{"FlashWaitOldForm", kCmdFlashScreen, {31, 31, 31, 31, 5, 1}, 30},
                      TWaitCase{"FlashWaitOnce", kCmdFlashScreen, {31, 31, 31, 31, 5, 1, 0}, 30},
                      TWaitCase{"FlashRepeatingNeverWaits", kCmdFlashScreen, {31, 31, 31, 31, 5, 1, 1}, 0},
                      TWaitCase{"ShakeWait", kCmdShakeScreen, {3, 3, 2, 1}, 12},
                      TWaitCase{"ShakeContinuousNeverWaits", kCmdShakeScreen, {3, 3, 2, 1, 1}, 0},
                      TWaitCase{"MovePictureWait", kCmdMovePicture, {2, 0, 5, 5, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 3, 1}, 18},
                      TWaitCase{"MoveMissingPictureStillWaits", kCmdMovePicture, {77, 0, 5, 5, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 3, 1}, 18},
                      TWaitCase{"AnimationWaitsTwoFramesPerFrame", kCmdShowAnimation, {3, kHeroCode, 1, 0}, 20},
                      TWaitCase{"AnimationNoWait", kCmdShowAnimation, {3, kHeroCode, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ScreenCommandTest, EffectsTakeTheirArguments) {
  TScriptBuilder b;
  // A tint time of 0 takes effect at once, so CurrentRed is already 10 after the run.
  b.Cmd(kCmdTintScreen, {10, 20, 30, 40, 0, 0})
      .Cmd(kCmdFlashScreen, {1, 2, 3, 25, 4, 0, 1})
      .Cmd(kCmdShakeScreen, {5, 6, 7, 0})
      .Cmd(kCmdWeather, {2, 9});
  RunMain(b.Build());
  EXPECT_EQ(Screen.CurrentRed, 10.0);
  EXPECT_EQ(Screen.TintSaturation, 40);
  EXPECT_EQ(Screen.FlashMode, TQelgScreen::kFlashRepeating);
  EXPECT_EQ(Screen.FlashBlue, 3);
  // 4 tenths at six frames each; the shake below gets 7 * 6 = 42 in the same way.
  EXPECT_EQ(Screen.FlashFrames, 24);
  EXPECT_EQ(Screen.ShakeFrames, 42);
  EXPECT_EQ(Screen.ShakeSpeed, 6);
  EXPECT_EQ(Screen.WeatherKind, TQelgScreen::kSnow);
  // The command asked for strength 9, which is limited to 2.
  EXPECT_EQ(Screen.WeatherStrength, 2);

  TScriptBuilder stop;
  // The last argument picks the mode: 2 stops the effect, and 1 starts a continuous shake for the
  // final command to stop.
  stop.Cmd(kCmdFlashScreen, {0, 0, 0, 0, 0, 0, 2}).Cmd(kCmdShakeScreen, {5, 5, 0, 0, 1}).Cmd(kCmdShakeScreen, {0, 0, 0, 0, 2});
  RunMain(stop.Build());
  EXPECT_EQ(Screen.FlashMode, TQelgScreen::kFlashStopped);
  EXPECT_EQ(Screen.ShakeFrames, 0);
  // Stopping a shake clears its frames but leaves the mode as the command before it had set it.
  EXPECT_EQ(Screen.ShakeMode, TQelgScreen::kShakeContinuous);
}

TEST_F(ScreenCommandTest, ShowPictureInBothArgumentLayouts) {
  // The second picture takes its position from variables 5 and 6 instead of reading 5 and 6 as
  // coordinates.
  Host.SystemState.SetVariable(5, 140);
  Host.SystemState.SetVariable(6, 70);
  TScriptBuilder b;
  // Short form: the lower half takes the upper transparency (30).
  b.Cmd(kCmdShowPicture, {1, 0, 160, 120, 1, 150, 30, 1, 90, 80, 70, 60, 2, 5}, "")
      // Long form by variables with a lower-half transparency of its own (45).
      .Cmd(kCmdShowPicture, {2, 1, 5, 6, 0, 100, 30, 1, 100, 100, 100, 100, 0, 9, 45, 0})
      .Cmd(kCmdShowPicture, {51, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0})
      .Cmd(kCmdShowPicture, {0, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0});
  RunMain(b.Build());
  const TQelgPictureItem& one = *Pictures.Item(1);
  EXPECT_EQ(one.X, 160.0);
  EXPECT_TRUE(one.MovesWithMap);
  EXPECT_EQ(one.Magnification, 150.0);
  EXPECT_EQ(one.LowerTransparency, 30.0);
  EXPECT_TRUE(one.TransparentColour);
  EXPECT_EQ(one.Saturation, 60.0);
  EXPECT_EQ(one.Effect, 2);
  EXPECT_EQ(one.EffectStrength, 5.0);
  const TQelgPictureItem& two = *Pictures.Item(2);
  EXPECT_EQ(two.X, 140.0);
  EXPECT_EQ(two.Y, 70.0);
  EXPECT_EQ(two.LowerTransparency, 45.0);
  EXPECT_EQ(two.EffectStrength, 0.0);  // no effect, no strength
  // Numbers 51 and 0 lie outside the list of 50; both commands are passed over without adding a
  // picture or throwing.
  EXPECT_EQ(Pictures.Count(), 50);
}

TEST_F(ScreenCommandTest, MoveAndErasePicture) {
  Pictures.Item(3)->ShowPicture("", 0, 0, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
  TScriptBuilder b;
  // The two moves differ only in the 17th argument, a transparency for the lower half. The second
  // move replaces the first, so the target is 75 and not the general 50.
  b.Cmd(kCmdMovePicture, {3, 0, 60, 30, 0, 200, 50, 0, 10, 20, 30, 40, 1, 8, 10, 0})
      .Cmd(kCmdMovePicture, {3, 0, 60, 30, 0, 200, 50, 0, 10, 20, 30, 40, 1, 8, 10, 0, 75});
  RunMain(b.Build());
  const TQelgPictureItem& three = *Pictures.Item(3);
  EXPECT_EQ(three.TargetX, 60.0);
  EXPECT_EQ(three.TargetMagnification, 200);
  EXPECT_EQ(three.TargetLowerTransparency, 75);
  EXPECT_EQ(three.TargetSaturation, 40);
  EXPECT_EQ(three.Effect, 1);
  EXPECT_EQ(three.MoveFrames, 60);
  TScriptBuilder erase;
  // Numbers 0 and 99 are outside the list and must be passed over without an exception.
  erase.Cmd(kCmdErasePicture, {3}).Cmd(kCmdErasePicture, {0}).Cmd(kCmdErasePicture, {99});
  RunMain(erase.Build());
  EXPECT_TRUE(Pictures.Item(3)->Name.empty());
}

TEST_F(ScreenCommandTest, ShowAnimationOnTheRunningEventAndMissingOnes) {
  TScriptBuilder b;
  b.Cmd(kCmdShowAnimation, {3, kThisEventCode, 0, 1});
  RunAsEvent(2, b.Build());
  // The code for "this event" resolves to the ID of the event the script runs for, here 2.
  EXPECT_EQ(Screen.AnimationTarget, 2);
  EXPECT_TRUE(Screen.AnimationPlaying);
  EXPECT_TRUE(Screen.AnimationWholeScreen);
  EXPECT_EQ(Screen.AnimationCharacter(), &Event(2));

  // No frames: nothing plays.
  TScriptBuilder empty;
  empty.Cmd(kCmdShowAnimation, {4, kHeroCode, 0, 0});
  RunMain(empty.Build());
  // The animation started above was still marked as playing, so an empty one also has to end what
  // came before it.
  EXPECT_FALSE(Screen.AnimationPlaying);

  TScriptBuilder missingAnimation;
  missingAnimation.Cmd(kCmdShowAnimation, {99, kHeroCode, 0, 0});
  // A missing animation or event raises an error, unlike a picture number out of range, which is
  // ignored.
  EXPECT_THROW(RunMain(missingAnimation.Build()), EReferenceError);
  TScriptBuilder missingEvent;
  missingEvent.Cmd(kCmdShowAnimation, {3, 40, 0, 0});
  EXPECT_THROW(RunMain(missingEvent.Build()), EReferenceError);
}

}  // namespace
