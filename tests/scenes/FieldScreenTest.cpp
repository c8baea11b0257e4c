// Screen effects and pictures in headless runs of a small game: an
// automatic event tints and shakes the screen, shows three pictures and
// moves one over 60 frames; the save taken half way and the screenshot of
// that frame agree with the update rules.
#include <gtest/gtest.h>

#include <cmath>

#include "database/EventCodes.h"
#include "graphics/VesperMath.h"
#include "scenes/FieldGame.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"

namespace {

using namespace field_game;

void AddLine(TQelEventPageItem& page, int32_t code, std::vector<int32_t> args, const std::string& text = "") {
  TQelEventScriptLine& line = page.Script.Add();
  line.Code = code;
  line.Args = TQelScriptArgs(args);
  line.Text = text;
}

class FieldScreen : public FieldGame {
 protected:
  void SetUp() override {
    TGameSpec spec;
    spec.Events.push_back({.X = 0, .Y = 0, .Trigger = 3});
    spec.EditMap = [](TQelMap& unit) {
      TQelEventPageItem& page = *unit.Events.Find(1)->Pages.ItemAt(0);
      page.Script.Clear();
      AddLine(page, kCmdTintScreen, {50, 100, 150, 100, 10, 0});  // tint over 60 frames
      AddLine(page, kCmdShakeScreen, {2, 3, 20, 0});                // shake for 120 frames
      // Red block 1 at (60, 60) moving to (60, 180) over 60 frames; yellow
      // block 2 doubled at (160, 60); cyan block 3 at (260, 60).
      AddLine(page, kCmdShowPicture, {1, 0, 60, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Red");
      AddLine(page, kCmdShowPicture, {2, 0, 160, 60, 0, 200, 0, 0, 100, 100, 100, 100, 0, 0}, "Yellow");
      AddLine(page, kCmdShowPicture, {3, 0, 260, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Cyan");
      AddLine(page, kCmdMovePicture, {1, 0, 60, 180, 0, 150, 40, 0, 100, 100, 100, 100, 0, 0, 10, 1});
      AddLine(page, kCmdEndEventProcessing, {});  // the page ends once the move is over
      AddLine(page, kCmdEnd, {});
    };
    MakeGame(spec);
    for (auto [name, index] : {std::pair{"Red", 1}, std::pair{"Yellow", 3}, std::pair{"Cyan", 4}})
      Root.Write(std::string("Game/Picture/") + name + ".bmp",
                 Bmp(8, 8, [index = index](int, int) { return static_cast<uint8_t>(index); }));
  }

  // The screen and pictures as saved in slot 1.
  void LoadSaved() {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    data.Register(102, Screen);
    data.Register(103, Pictures);
    data.LoadBytes(Span(SlotBytes(1)));
  }

  TQelgScreen Screen;
  TQelgPicture Pictures;
};

TEST_F(FieldScreen, ASaveHalfWayHoldsWhatTheRulesGiveAndTheScreenShowsIt) {
  // The move starts in frame 31 of the run; 30 frames later it is half way.
  const int frames = 61;
  ASSERT_TRUE(RunForShot(frames, frames - 1, "--save-on-exit 1")) << Errors();
  LoadSaved();
  const TQelgPictureItem& moving = *Pictures.Item(1);
  ASSERT_EQ(moving.Name, "Red");
  ASSERT_EQ(moving.MoveFrames, 30);
  const int k = 60 - moving.MoveFrames;  // frames the effects have run
  // Straight lines from start to target, exactly as the update rules step.
  EXPECT_NEAR(moving.Y, 60 + 120.0 * k / 60, 1e-9);
  EXPECT_NEAR(moving.Magnification, 100 + 50.0 * k / 60, 1e-9);
  EXPECT_NEAR(moving.Transparency, 40.0 * k / 60, 1e-9);
  EXPECT_NEAR(Screen.CurrentRed, 100 - 50.0 * k / 60, 1e-9);
  EXPECT_NEAR(Screen.CurrentBlue, 100 + 50.0 * k / 60, 1e-9);
  EXPECT_EQ(Screen.TintFrames, 60 - k);
  EXPECT_EQ(Screen.ShakeFrames, 120 - k);
  EXPECT_EQ(Pictures.Item(2)->Magnification, 200.0);
  EXPECT_EQ(Pictures.Item(3)->X, 260.0);
  EXPECT_TRUE(Pictures.Item(4)->Name.empty());

  // The frame shows the blocks where those values put them, shaken alike.
  const int sx = Screen.ShakeX;
  const int y1 = VesperRound(moving.Y);
  const double half1 = 4 * moving.Magnification / 100;  // zoomed about the centre
  const uint16_t red = Colour(1);
  const int left1 = VesperRound(60 + sx - half1);
  EXPECT_NE(At(left1, y1), Colour(0)) << "shake " << sx;
  EXPECT_NE(At(left1 + 2, y1), red);  // blended: 40 % transparent
  EXPECT_NE(At(left1 - 2, y1), At(left1 + 2, y1));
  EXPECT_EQ(At(160 + sx - 8, 60), Colour(3));
  EXPECT_EQ(At(160 + sx + 7, 60 + 7), Colour(3));
  EXPECT_NE(At(160 + sx - 9, 60), Colour(3));
  EXPECT_EQ(At(260 + sx - 4, 56), Colour(4));
  EXPECT_EQ(At(260 + sx + 3, 63), Colour(4));
  EXPECT_NE(At(260 + sx + 4, 63), Colour(4));
}

TEST_F(FieldScreen, ASaveTakenMidMoveGoesOnAsTheUnbrokenRun) {
  // The unbroken run, 20 frames after the half-way point.
  ASSERT_TRUE(RunForShot(81, 80)) << Errors();
  const std::vector<uint16_t> unbroken = Shot;
  // Saved half way, loaded again: the loaded run waits 20 frames and fades
  // in over 9 before its first field update continues the saved state, so
  // its frame 29 shows the saved frame and its frame 49 the unbroken 80.
  ASSERT_TRUE(RunForShot(61, 60, "--save-on-exit 1")) << Errors();
  ASSERT_TRUE(RunForShot(50, 49, "--load-slot 1")) << Errors();
  EXPECT_EQ(Shot, unbroken);
  // The shake has not ended and the picture is still under way: the frames
  // differ from the half-way one.
  ASSERT_TRUE(RunForShot(61, 60)) << Errors();
  EXPECT_NE(Shot, unbroken);
}

TEST_F(FieldScreen, AMissingPictureEndsTheGameWithTheLoadersMessage) {
  std::filesystem::remove(Root.Path + "Game/Picture/Yellow.bmp");
  EXPECT_EQ(Run("--frames 40"), 1);
  EXPECT_NE(Errors().find("Yellow"), std::string::npos) << Errors();
  Root.Write("Game/Picture/Yellow.bmp", "BM broken");
  EXPECT_EQ(Run("--frames 40"), 1);
  EXPECT_NE(Errors().find("Invalid Bitmap Image."), std::string::npos) << Errors();
}

// An animation whose picture is missing ends the game with the loader's message.
class FieldScreenAnimation : public FieldGame {};

TEST_F(FieldScreenAnimation, AMissingAnimationPictureEndsTheGame) {
  TGameSpec spec;
  spec.Events.push_back({.X = 0, .Y = 0, .Trigger = 3});
  spec.EditDatabase = [](TQelDataBase& database) { database.Animation.GetOrCreate(1).FileName = "Gone"; };
  spec.EditMap = [](TQelMap& unit) {
    TQelEventPageItem& page = *unit.Events.Find(1)->Pages.ItemAt(0);
    page.Script.Clear();
    AddLine(page, kCmdShowAnimation, {1, kHeroCode, 0, 0});
    AddLine(page, kCmdEnd, {});
  };
  MakeGame(spec);
  EXPECT_EQ(Run("--frames 40"), 1);
  EXPECT_NE(Errors().find("Gone"), std::string::npos) << Errors();
}

// A picture shown with the map follows its scrolling; one shown on the
// screen stays; the weather's wrap counters follow the scrolling too.
class FieldScreenScroll : public FieldGame {
 protected:
  void SetUp() override {
    TGameSpec spec;
    spec.Width = 40;
    spec.LoopsX = false;
    spec.StartX = 12;
    spec.Events.push_back({.X = 0, .Y = 0, .Trigger = 3, .SwitchOn = 1});
    spec.EditMap = [](TQelMap& unit) {
      TQelEventItem& event = *unit.Events.Find(1);
      TQelEventPageItem& page = *event.Pages.ItemAt(0);
      // Shown once: the switch then chooses the quiet second page.
      TQelEventScriptLine end = *page.Script.Line(page.Script.Count() - 1);
      TQelEventScriptLine on = *page.Script.Line(0);
      page.Script.Clear();
      AddLine(page, kCmdWeather, {1, 2});
      AddLine(page, kCmdShowPicture, {1, 0, 100, 100, 1, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Red");
      AddLine(page, kCmdShowPicture, {2, 0, 100, 100, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Red");
      page.Script.Add(std::move(on));
      page.Script.Add(std::move(end));
      TQelEventPageItem& quiet = event.Pages.Append();
      quiet.Condition.Flags = 1;
      quiet.Condition.SwitchAID = 1;
    };
    MakeGame(spec);
    Root.Write("Game/Picture/Red.bmp", Bmp(8, 8, [](int, int) -> uint8_t { return 1; }));
  }
};

TEST_F(FieldScreenScroll, PicturesOnTheMapAndTheWeatherFollowTheCamera) {
  // 60 frames of Right: 8 steps of 16 pixels, and the camera follows.
  const std::string script = Root.Write("input.txt", "40-99 Right\n");
  ASSERT_EQ(Run("--frames 140 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  EXPECT_EQ(SavedHero(1).X, 20);
  TQelMapTree tree;
  TQelgSaveData data(tree);
  TQelgScreen screen;
  TQelgPicture pictures;
  data.Register(102, screen);
  data.Register(103, pictures);
  data.LoadBytes(Span(SlotBytes(1)));
  EXPECT_EQ(pictures.Item(1)->X, 100.0 - 8 * 16);
  EXPECT_EQ(pictures.Item(1)->TargetX, 100.0 - 8 * 16);
  EXPECT_EQ(pictures.Item(2)->X, 100.0);
  EXPECT_EQ(screen.WeatherKind, TQelgScreen::kRain);
  EXPECT_EQ(screen.WrapX, 5120 - 8 * 256);
  EXPECT_EQ(screen.WrapY, 0);
}

}  // namespace
