// The acceptance of the living map through the program: a hero-touch event
// on the way runs its page, and a wall stops the hero.
#include <gtest/gtest.h>

#include <string>

#include "scenes/FieldGame.h"

namespace {

using namespace field_game;

// A hero-touch event under the way (below the hero's level) runs its page
// when the hero's step onto it ends; a wall stops him.
struct TTouchCase {
  int WallX;
  int ExpectedX;
  bool Touched;
};

class FieldTouch : public FieldGame, public ::testing::WithParamInterface<TTouchCase> {};

TEST_P(FieldTouch, HoldingRightForSixtyFrames) {
  TGameSpec spec;
  if (GetParam().WallX > 0) spec.Walls.push_back({GetParam().WallX, spec.StartY});
  TEventSpec touch{5, spec.StartY, 1, 0, 1};
  touch.SwitchOn = 7;
  spec.Events.push_back(touch);
  MakeGame(spec);
  const std::string script = Root.Write("input.txt", "40-99 Right\n");
  ASSERT_EQ(Run("--frames 140 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  const TQelgParty hero = SavedHero(1);
  EXPECT_EQ(hero.X, GetParam().ExpectedX);
  EXPECT_EQ(hero.Y, spec.StartY);
  EXPECT_EQ(SavedSystem(1)->GetSwitch(7), GetParam().Touched);
}

INSTANTIATE_TEST_SUITE_P(Walls, FieldTouch,
                         ::testing::Values(TTouchCase{0, 10, true}, TTouchCase{9, 8, true}, TTouchCase{5, 4, false}));

}  // namespace
