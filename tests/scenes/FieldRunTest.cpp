// The field scene through the program itself: a small game folder with its
// own pictures, run headless from the title's new game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/FieldGame.h"

namespace {

using namespace field_game;

constexpr int kStartX = 2, kStartY = 7;

class FieldRun : public FieldGame {
 protected:
  // A 25 x 15 map looping left and right with a panorama; wallX puts a wall
  // on the hero's row (0 for none).
  void MakeGame(int wallX) {
    TGameSpec spec;
    spec.StartX = kStartX;
    spec.StartY = kStartY;
    if (wallX > 0) spec.Walls.push_back({wallX, kStartY});
    FieldGame::MakeGame(spec);
  }
};

TEST_F(FieldRun, NewGameShowsThePanoramaTheWallAndTheHero) {
  MakeGame(4);
  ASSERT_TRUE(RunForShot(70, 60));
  auto at = [this](int x, int y) { return At(x, y); };
  const uint16_t red = simple_png::Rgb565(248, 0, 0), blue = simple_png::Rgb565(0, 0, 248);
  const uint16_t yellow = simple_png::Rgb565(248, 248, 0), cyan = simple_png::Rgb565(0, 248, 248);
  // The hero at cell (2, 7) stands in screen column 9, row 7 (the map loops
  // left and right, so the camera centres him): cell (2, 7) is at pixel
  // (144, 112); the wall two cells right of him at (176, 112).
  EXPECT_EQ(at(176, 112), red);
  EXPECT_EQ(at(191, 127), red);
  // His 24 x 32 sprite stands on the cell, centred: x 140 .. 163, y 96 .. 127,
  // with the black top row of the cell left transparent.
  EXPECT_EQ(at(152, 120), blue);
  EXPECT_EQ(at(140, 100), blue);
  EXPECT_EQ(at(163, 127), blue);
  EXPECT_EQ(at(139, 110), yellow);
  EXPECT_EQ(at(164, 120), cyan);
  EXPECT_EQ(at(152, 96), yellow);
  // Panorama everywhere else, yellow over cyan.
  EXPECT_EQ(at(0, 0), yellow);
  EXPECT_EQ(at(319, 239), cyan);
}

struct TWalkCase {
  int WallX;
  int ExpectedX;
};

class FieldWalk : public FieldRun, public ::testing::WithParamInterface<TWalkCase> {};

// Speed 4 walks 32 units a frame: a cell takes 8 frames, so 60 frames of
// Right start 8 steps; a wall stops the hero on the cell before it.
TEST_P(FieldWalk, HoldingRightForSixtyFrames) {
  MakeGame(GetParam().WallX);
  const std::string script = Root.Write("input.txt", "40-99 Right\n");
  ASSERT_EQ(Run("--frames 140 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  const TQelgParty hero = SavedHero(1);
  EXPECT_EQ(hero.MapId, 1);
  EXPECT_EQ(hero.X, GetParam().ExpectedX);
  EXPECT_EQ(hero.Y, kStartY);
  EXPECT_EQ(hero.MoveDirection, 1);
  EXPECT_EQ(hero.RemainingStep, 0);
}

INSTANTIATE_TEST_SUITE_P(Walls, FieldWalk,
                         ::testing::Values(TWalkCase{0, kStartX + 8}, TWalkCase{7, 6}, TWalkCase{3, kStartX}));

TEST_F(FieldRun, SavedMovedHeroRoundTrips) {
  MakeGame(0);
  const std::string script = Root.Write("input.txt", "40-59 Down\n");
  ASSERT_EQ(Run("--frames 100 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  ASSERT_EQ(Run("--load-slot 1 --frames 5 --save-on-exit 2"), 0) << Errors();
  const TQelgParty first = SavedHero(1), second = SavedHero(2);
  EXPECT_EQ(first.Y, kStartY + 3);
  EXPECT_EQ(first.SpriteDirection, 2);
  EXPECT_EQ(first.SpriteName, "People");
  EXPECT_EQ(second.X, first.X);
  EXPECT_EQ(second.Y, first.Y);
  EXPECT_EQ(second.MoveDirection, first.MoveDirection);
  EXPECT_EQ(second.SpriteName, first.SpriteName);
  EXPECT_EQ(second.PanX, first.PanX);
}

}  // namespace
