// The test-play aids on the map, through the program: F9 opens the debug
// scene and Ctrl lets the hero walk through walls, only in a test play.
#include <gtest/gtest.h>

#include <string>

#include "scenes/FieldGame.h"

namespace {

using namespace field_game;

struct TAidCase {
  const char* Name;
  bool TestPlay;
  const char* Input;
  int ExpectedScene;
  int ExpectedX;  // from the start at 2, a wall at 4
};

class FieldTestPlay : public FieldGame, public ::testing::WithParamInterface<TAidCase> {};

TEST_P(FieldTestPlay, Aid) {
  TGameSpec spec;
  spec.Walls.push_back({4, spec.StartY});
  MakeGame(spec);
  const std::string script = Root.Write("input.txt", GetParam().Input);
  const std::string mode = GetParam().TestPlay ? "TestPlay x Window " : "";
  ASSERT_EQ(Run(mode + "--frames 140 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  EXPECT_EQ(SavedSystem(1)->SceneNumber, GetParam().ExpectedScene);
  EXPECT_EQ(SavedHero(1).X, GetParam().ExpectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldTestPlay,
    // The debug and menu scenes are not there yet: they hand the frame back
    // to the map at once, and the hero walks on.
    ::testing::Values(TAidCase{"F9InTestPlay", true, "40-45 F9\n60-91 Right\n", snField, 3},
                      TAidCase{"CancelOpensNoEmptyMenu", false, "40 Cancel\n60-91 Right\n", snField, 3},
                      TAidCase{"F9OutsideTestPlay", false, "40-45 F9\n", snField, 2},
                      TAidCase{"CtrlInTestPlay", true, "40-71 Right, Ctrl\n", snField, 6},
                      TAidCase{"CtrlOutsideTestPlay", false, "40-71 Right, Ctrl\n", snField, 3},
                      TAidCase{"NoCtrlInTestPlay", true, "40-71 Right\n", snField, 3}),
    [](const ::testing::TestParamInfo<TAidCase>& info) { return std::string(info.param.Name); });

}  // namespace
