// The living map through the program: map events drawn below, at and above
// the hero's level with star tiles over them, and the hero's walk timing by
// speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "scenes/FieldGame.h"

namespace {

using namespace field_game;

class FieldLivingMap : public FieldGame {};

// A 20 x 15 map that does not loop: the hero at (9, 7) puts the camera at
// the origin. Below-hero red at (8, 7), his-level yellow at (9, 6),
// above-hero cyan at (10, 7), star tiles (green top half) over row 7 from
// x 7 to 11, on solid grey ground.
TGameSpec LayeredMap() {
  TGameSpec spec;
  spec.Width = 20;
  spec.Height = 15;
  spec.LoopsX = false;
  spec.StartX = 9;
  spec.StartY = 7;
  spec.Floor = kGround;
  spec.Panorama = false;
  for (int x = 7; x <= 11; ++x) spec.Stars.push_back({x, 7});
  spec.Events = {TEventSpec{8, 7, 1, 0}, TEventSpec{9, 6, 2, 1}, TEventSpec{10, 7, 3, 2}};
  return spec;
}

TEST_F(FieldLivingMap, CharactersOfThreeLayersUnderAndOverTheStarTiles) {
  MakeGame(LayeredMap());
  ASSERT_TRUE(RunForShot(40, 30));
  ASSERT_EQ(ShotWidth, 320);
  const uint16_t red = Colour(1), blue = Colour(2), yellow = Colour(3), cyan = Colour(4);
  const uint16_t green = Colour(5), grey = Colour(6);
  // Cell (x, y) is at pixel (16 x, 16 y); a 24 x 32 sprite stands on its
  // cell centred: the hero at (9, 7) covers x 140 .. 163, y 96 .. 127.
  struct TPixel {
    int X, Y;
    uint16_t Expected;
    const char* What;
  };
  const TPixel cases[] = {
      {142, 105, blue, "the hero over the below-hero event"},
      {130, 105, red, "the below-hero event beside him"},
      {130, 115, green, "a star tile over the below-hero event"},
      {142, 115, green, "a star tile over the hero"},
      {150, 122, blue, "the hero under the star tile's clear half"},
      {150, 100, blue, "the hero over the level event above him (drawn later, lower on screen)"},
      {150, 90, yellow, "the level event's upper body"},
      {160, 105, cyan, "the above-hero event over the hero"},
      {160, 115, cyan, "the above-hero event over the star tile"},
      {120, 115, green, "a star tile over bare ground"},
      {120, 125, grey, "ground below the star tile's green half"},
      {0, 0, grey, "ground"},
  };
  for (const TPixel& p : cases) EXPECT_EQ(At(p.X, p.Y), p.Expected) << p.What << " at " << p.X << ", " << p.Y;
  // The picture as a whole, checked by eye once.
  const std::string golden = std::string(KESTREL_FIXTURES) + "/scenes/field_layers.png";
  if (std::getenv("KESTREL_WRITE_GOLDENS") != nullptr) simple_png::Write(golden, Shot, ShotWidth, ShotHeight);
  std::vector<uint16_t> expected;
  int gw = 0, gh = 0;
  ASSERT_TRUE(simple_png::Read(golden, expected, gw, gh)) << golden;
  EXPECT_TRUE(expected == Shot) << "differs from " << golden;
}

// Timers drawn from the skin's digits: an automatic common event sets timer
// 1 to 65 seconds and timer 2 to 0 and starts both shown, every frame, so
// the frame drawn holds 3959 and 59 frames: "01:05" at (4, 4) and "00:00"
// at (276, 4), each colon shown (59 of every 60 frames is past the half).
class FieldTimers : public FieldLivingMap {
 protected:
  // withMessage: the event then shows a message at the top and waits.
  void MakeTimerGame(bool withMessage) {
    TGameSpec spec;
    spec.EditDatabase = [withMessage](TQelDataBase& database) {
      database.System.SystemGraphic = "Skin";
      TQelCommonEventItem& common = database.CommonEvent.GetOrCreate(1);
      common.Trigger = TQelCommonEventItem::kAutomatic;
      common.Script.Clear();
      for (int32_t timer = 0; timer < 2; ++timer) {
        TQelEventScriptLine& set = common.Script.Add();
        set.Code = kCmdChangeTimer;
        set.Args = {0, 0, timer == 0 ? 65 : 0, 0, 0, timer};
        TQelEventScriptLine& start = common.Script.Add();
        start.Code = kCmdChangeTimer;
        start.Args = {1, 0, 0, 1, 0, timer};
      }
      if (withMessage) {
        TQelEventScriptLine& options = common.Script.Add();
        options.Code = kCmdMessageOptions;
        options.Args = {0, 0, 0, 0};  // the top of the screen
        TQelEventScriptLine& message = common.Script.Add();
        message.Code = kCmdShowMessage;
        message.Text = "Hi";
      }
      common.Script.Add();
    };
    MakeGame(spec);
    // Skin digits at (32 + 8 d, 32), 8 x 16: 0 magenta, 1 white, 5 orange,
    // the others red; the colon at (112, 32) green.
    Root.Write("Game/System/Skin.bmp", Bmp(160, 80, [](int x, int y) -> uint8_t {
                 if (y < 32 || y >= 48 || x < 32 || x >= 120) return 0;
                 const int d = (x - 32) / 8;
                 return d == 10 ? 5 : d == 0 ? 7 : d == 1 ? 8 : d == 5 ? 9 : 1;
               }));
  }
};

TEST_F(FieldTimers, ShowTheirMinutesAndSecondsFromTheSkin) {
  MakeTimerGame(false);
  ASSERT_TRUE(RunForShot(40, 30));
  const uint16_t magenta = Colour(7), white = Colour(8), orange = Colour(9), green = Colour(5);
  // Character i of "mm:ss" at x + 8 i, rows 4 to 19.
  EXPECT_EQ(At(4, 4), magenta);
  EXPECT_EQ(At(19, 19), white);
  EXPECT_EQ(At(22, 10), green);
  EXPECT_EQ(At(30, 10), magenta);
  EXPECT_EQ(At(43, 19), orange);
  EXPECT_NE(At(44, 10), orange);
  EXPECT_NE(At(10, 20), magenta);
  for (int x : {276, 284, 300, 308}) EXPECT_EQ(At(x + 2, 10), magenta) << x;
  EXPECT_EQ(At(292 + 3, 10), green);
}

// A message box at the top of the screen sends the timers to y 220. The
// script waits on the message, so the timers run down: timer 2 has
// stopped, timer 1 still shows 01:05 a few frames later.
TEST_F(FieldTimers, MoveBelowAMessageAtTheTop) {
  MakeTimerGame(true);
  ASSERT_TRUE(RunForShot(50, 40));
  const uint16_t magenta = Colour(7), white = Colour(8), orange = Colour(9);
  EXPECT_EQ(At(6, 226), magenta);
  EXPECT_EQ(At(14, 226), white);
  EXPECT_EQ(At(38, 235), orange);
  EXPECT_NE(At(6, 10), magenta);
  EXPECT_NE(At(278, 226), magenta);
}

// The frame overlay goes over everything, its colour 0 see-through, only
// while the database's show-frame setting is on.
TEST_F(FieldLivingMap, FrameOverlayWhenTheDatabaseShowsIt) {
  for (const bool shown : {true, false}) {
    TGameSpec spec = LayeredMap();
    spec.EditDatabase = [shown](TQelDataBase& database) {
      database.System.ShowFrame = shown ? 1 : 0;
      database.System.FramePicture = "Border";
    };
    MakeGame(spec);
    // A white border 8 pixels wide.
    Root.Write("Game/Frame/Border.bmp", Bmp(320, 240, [](int x, int y) -> uint8_t {
                 return x < 8 || y < 8 || x >= 312 || y >= 232 ? 8 : 0;
               }));
    ASSERT_TRUE(RunForShot(40, 30));
    EXPECT_EQ(At(0, 0), shown ? Colour(8) : Colour(6)) << shown;
    EXPECT_EQ(At(319, 120), shown ? Colour(8) : Colour(6)) << shown;
    EXPECT_EQ(At(142, 105), Colour(2)) << shown;  // the hero shows through
    EXPECT_EQ(At(20, 20), Colour(6)) << shown;
  }
}

// Speed 4 walks 32 of a cell's 256 units a frame and speed 6 128: a step
// takes 8 or 2 frames, and a new one starts in the frame after the last
// one ends. Holding Right for n frames so starts ceil(n / frames per step)
// steps, the position jumping to each new cell as its step starts.
struct TTimingCase {
  int Speed;
  int HeldFrames;
  int Cells;
};

class FieldWalkTiming : public FieldLivingMap, public ::testing::WithParamInterface<TTimingCase> {};

TEST_P(FieldWalkTiming, HoldingRight) {
  TGameSpec spec;
  MakeGame(spec);
  ASSERT_EQ(Run("--frames 30 --save-on-exit 1"), 0) << Errors();
  EditSavedHero(1, [](TQelgParty& hero) { hero.MoveSpeed = hero.WalkSpeed = GetParam().Speed; });
  const int first = 30, last = first + GetParam().HeldFrames - 1;
  const std::string script =
      Root.Write("input.txt", std::to_string(first) + "-" + std::to_string(last) + " Right\n");
  ASSERT_EQ(Run("--load-slot 1 --frames 100 --input '" + script + "' --save-on-exit 2"), 0) << Errors();
  const TQelgParty hero = SavedHero(2);
  EXPECT_EQ(hero.MoveSpeed, GetParam().Speed);
  EXPECT_EQ(hero.X, spec.StartX + GetParam().Cells);
  EXPECT_EQ(hero.RemainingStep, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FieldWalkTiming,
                         ::testing::Values(TTimingCase{4, 16, 2}, TTimingCase{4, 17, 3}, TTimingCase{6, 4, 2},
                                           TTimingCase{6, 5, 3}, TTimingCase{4, 60, 8}));

}  // namespace
