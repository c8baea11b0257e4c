/*
 * Drives characters through move routes built from numeric command codes and compares position,
 * facing, route index and recorded world calls after a known number of frames. Single tests turn a
 * code list into a route with MakeRoute, hand it over through Start and then run frames. A
 * parameterised table does the same for short routes on an event that stands three cells to the
 * right of the hero. Tiles and starting state have to be in place before the frame that reads
 * them, because a started route does its commands while the character updates. The hero begins at
 * (2, 2).
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "platform/Errors.h"
#include "world/CharacterFixture.h"

namespace {

// Switch commands 32 and 33 get a distinct id by position. The right side of an assignment is
// evaluated first since C++17, so Count() does not yet include the command being added: {32, 33,
// 32} receives 40, 41 and 42. Other commands get 0.
TQelMoveRoute MakeRoute(std::initializer_list<int32_t> codes, bool repeat = false, bool skippable = false) {
  TQelMoveRoute route;
  route.Repeat = repeat;
  route.Skippable = skippable;
  for (int32_t code : codes) route.Add(code).IntArg = code == 32 || code == 33 ? 40 + route.Count() : 0;
  return route;
}

class CharacterRouteTest : public CharacterTest {
 protected:
  // The frequency belongs to the route and replaces the character's own while the route runs.
  // Tests that depend on the waiting time between commands pass their own value instead of 8.
  void Start(TTestCharacter& c, std::initializer_list<int32_t> codes, bool repeat = false, bool skippable = false,
             int32_t frequency = 8) {
    c.StartRoute(MakeRoute(codes, repeat, skippable), frequency);
  }
};

// A route that is not skippable stays on the blocked command: the index remains 0 through five
// frames, yet the hero has turned right towards the rock. Once the floor is open, the next frame
// takes the step and only then moves the index on.
TEST_F(CharacterRouteTest, ABlockedMoveRetriesEveryFrameFacingTheObstacle) {
  SetLower(3, 2, kRockTile);
  Start(Hero, {1, 2});
  Frames(5);
  EXPECT_EQ(Hero.X, 2);
  EXPECT_EQ(Hero.RouteIndex, 0);
  EXPECT_EQ(Hero.SpriteDirection, 1);
  SetLower(3, 2, kFloorTile);
  Frame();
  EXPECT_EQ(Hero.X, 3);
  EXPECT_EQ(Hero.RouteIndex, 1);
}

// The blocked move right costs no frame. The route passes over it and takes the move left at once,
// so one frame brings X from 2 to 1 and the index to 2.
TEST_F(CharacterRouteTest, ASkippableRouteRestoresTheDirectionsAndGoesOnInTheSameFrame) {
  SetLower(3, 2, kRockTile);
  Start(Hero, {1, 3}, false, true);
  Frame();
  EXPECT_EQ(Hero.X, 1);
  EXPECT_EQ(Hero.RouteIndex, 2);
  EXPECT_EQ(Hero.MoveDirection, 3);
}

// The hero is at X 2 and the event at X 5, so moving away means going right, into the rock at (6,
// 2). Having failed, the command must leave no trace: both directions are back at 2, the value
// before it chose a way.
TEST_F(CharacterRouteTest, ASkippedHeroMoveRestoresTheDirectionsFromBeforeTheCommand) {
  TTestCharacter& event = AddEvent(5, 2);
  SetLower(6, 2, kRockTile);
  Start(event, {10}, false, true);
  Frame();
  EXPECT_EQ(event.X, 5);
  EXPECT_EQ(event.MoveDirection, 2);
  EXPECT_EQ(event.SpriteDirection, 2);
}

// The movement direction and the shown one are separate. A diagonal step goes from (2, 2) to (3,
// 3), read here as 3 * 10 + 3 = 33, while the sprite goes on facing right.
TEST_F(CharacterRouteTest, MoveForwardKeepsTheShownDirection) {
  Hero.MoveDirection = 5;  // down-right
  Hero.SpriteDirection = 1;
  Start(Hero, {11});
  Frame();
  EXPECT_EQ(Hero.X * 10 + Hero.Y, 33);
  EXPECT_EQ(Hero.SpriteDirection, 1);
}

// Even at frequency 1 switch commands do not wait for one another. The world records a switch
// turned on as its id and one turned off as the negative id, hence -41 for code 33. Each change
// brings its own refresh, and the route is already over when the frame ends.
TEST_F(CharacterRouteTest, SwitchCommandsWithoutRepeatAllRunInOneFrame) {
  Start(Hero, {32, 33, 32}, false, false, 1);
  Frame();
  EXPECT_EQ(World.Switches, (std::vector<int32_t>{40, -41, 42}));
  EXPECT_EQ(World.Refreshes, 3);
  EXPECT_FALSE(Hero.RouteOverride);
}

TEST_F(CharacterRouteTest, ARefreshThatReplacesTheRouteStopsIt) {
  // The callback runs in the middle of the switch command and resets the index, as a new route
  // would. The loop has to notice this and stop, otherwise command 40 would still run and raise
  // the transparency.
  World.OnRefresh = [this] { Hero.RouteIndex = 0; };
  Start(Hero, {32, 40}, true);
  Frame();
  EXPECT_EQ(World.Switches.size(), 1u);
  EXPECT_EQ(Hero.Transparency, 0);
}

// Commands that take no time could keep a repeating route looping forever within a frame, so a
// frame ends after one round. Two commands in three frames give 6, which is still below the cap of
// 7. RouteDone is set after a round, but the override goes on.
TEST_F(CharacterRouteTest, ARepeatingRouteRunsAtMostOneRoundAFrame) {
  Start(Hero, {40, 40}, true);
  Frames(3);
  EXPECT_EQ(Hero.Transparency, 6);
  EXPECT_TRUE(Hero.RouteDone);
  EXPECT_TRUE(Hero.RouteOverride);
}

// The single command is used up in the first frame, but the route lasts until the step itself is
// finished in the eighth. Only then do the hero's own frequency 2 and its stop limit of 128 return
// in place of the route's 16, and the index goes back to 0.
TEST_F(CharacterRouteTest, TheRouteEndsWhenItsLastStepEnds) {
  Hero.MoveFrequency = 2;
  Start(Hero, {1}, false, false, 5);
  EXPECT_EQ(Hero.StopLimit, 16);
  Frames(7);
  EXPECT_TRUE(Hero.RouteOverride);
  Frame();
  EXPECT_FALSE(Hero.RouteOverride);
  EXPECT_EQ(Hero.MoveFrequency, 2);
  EXPECT_EQ(Hero.StopLimit, 128);
  EXPECT_EQ(Hero.RouteIndex, 0);
}

TEST_F(CharacterRouteTest, AnEmptyRouteEndsAtOnceAndABrokenOneIsRefused) {
  // No frame is needed here: starting a route without commands also ends it.
  Start(Hero, {});
  EXPECT_FALSE(Hero.RouteOverride);
  // Command 34 announces a name of five bytes and only one follows. Reading fails with an
  // exception before the hero is changed, so neither an override nor a partly read list is left
  // behind.
  const std::vector<uint8_t> cut = {34, 5, 'A'};  // graphic name cut short
  EXPECT_THROW(Hero.StartRoute(cut, 3, false, false), EReadError);
  EXPECT_FALSE(Hero.RouteOverride);
  EXPECT_TRUE(Hero.Route.Items.empty());
}

// The caller keeps the index of a character's own route, and the last argument says whether the
// call is meant for an override. With true nothing happens, since none is active. With false the
// step right is taken and the index becomes 1, so command 40 is still to come.
TEST_F(CharacterRouteTest, AnOwnRouteRunsOnlyWhenAskedAndNotAsAnOverride) {
  const TQelMoveRoute own = MakeRoute({1, 40}, true);
  int32_t index = 0;
  Hero.RunRoute(own, index, true);
  EXPECT_EQ(Hero.X, 2) << "no override route runs";
  Hero.RunRoute(own, index, false);
  EXPECT_EQ(Hero.X, 3);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(Hero.RouteDone);
}

// --- Jumps in routes --------------------------------------------------------------

TEST_F(CharacterRouteTest, AJumpBlockAddsUpItsMovesAndFacings) {
  // Codes 24 and 25 enclose the block. Two moves right and one down add up to an offset of (2, 1),
  // so the jump goes from (2, 2) to (4, 3) in one go. The index already points at command 40, at
  // position 6, but that has to wait until the hero lands.
  Start(Hero, {24, 1, 1, 14, 2, 25, 40});
  Frame();
  EXPECT_TRUE(Hero.Jumping);
  EXPECT_EQ(Hero.X * 10 + Hero.Y, 43);
  EXPECT_EQ(Hero.JumpStartX * 10 + Hero.JumpStartY, 22);
  EXPECT_EQ(Hero.RouteIndex, 6);
  EXPECT_EQ(Hero.Transparency, 0) << "the command after the block waits for the jump";
}

TEST_F(CharacterRouteTest, AJumpBlockNeverClosedDoesNothingAndEndsTheRoute) {
  // Without the closing 25 the moves are not carried out as ordinary steps either: the hero stays
  // at X 2, and the next frame ends the route.
  Start(Hero, {24, 1, 1});
  Frame();
  EXPECT_FALSE(Hero.Jumping);
  EXPECT_EQ(Hero.X, 2);
  Frame();
  EXPECT_FALSE(Hero.RouteOverride);
}

TEST_F(CharacterRouteTest, ABlockedJumpIsRetriedUnlessTheRouteIsSkippable) {
  // The rock lies on the landing cell, two to the right. Retrying means going back to the opening
  // 24, so the index stays 0 and nothing after the block runs.
  SetLower(4, 2, kRockTile);
  Start(Hero, {24, 1, 1, 25, 40});
  Frames(3);
  EXPECT_FALSE(Hero.Jumping);
  EXPECT_EQ(Hero.RouteIndex, 0);
  EXPECT_EQ(Hero.Transparency, 0);
  // Both directions are set to a known value so that the second route can be seen to restore them.
  // Being skippable, it drops the whole block and reaches command 40 in the same frame.
  Hero.SpriteDirection = 2;
  Hero.MoveDirection = 2;
  Start(Hero, {24, 1, 1, 25, 40}, false, true);
  Frame();
  EXPECT_EQ(Hero.SpriteDirection, 2);
  EXPECT_EQ(Hero.Transparency, 1);
}

// --- Every other command -----------------------------------------------------------

struct TCommandCase {
  const char* Name;
  std::vector<int32_t> Codes;
  // May be null, in which case the event keeps the common starting state.
  std::function<void(TTestCharacter&)> Setup;
  std::function<void(const TTestCharacter&, const TTestWorld&)> Check;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }

class CharacterRouteCommand : public CharacterRouteTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(CharacterRouteCommand, HasItsEffect) {
  const TCommandCase& c = GetParam();
  TTestCharacter& event = AddEvent(5, 2);
  event.SpriteDirection = 2;
  event.MoveDirection = 2;
  if (c.Setup) c.Setup(event);
  TQelMoveRoute route;
  route.Repeat = false;
  // All arguments are filled in for every command, and each command reads only those it uses. That
  // is why the expectations below mention 9, "Other", 6 and "Bell".
  for (int32_t code : c.Codes) {
    TQelMoveRouteItem& item = route.Add(code);
    item.IntArg = 9;
    item.CharSetName = "Other";
    item.CharIndex = 6;
    item.SoundName = "Bell";
  }
  event.StartRoute(route, 3);
  Frame();
  c.Check(event, World);
}

#define CHECK_EQ_FIELD(field, value) [](const TTestCharacter& e, const TTestWorld&) { EXPECT_EQ(e.field, value); }

// Expected values follow from the shared start: the event is at X 5 facing 2, with the hero to its
// left. Towards him is X 4 and direction 3, away from him X 6 and direction 1. Only one frame
// runs, so a command behind one that waits has no effect yet.
INSTANTIATE_TEST_SUITE_P(
    Codes, CharacterRouteCommand,
    ::testing::Values(
        TCommandCase{"move toward hero", {9}, nullptr, CHECK_EQ_FIELD(X, 4)},
        TCommandCase{"move away from hero", {10}, nullptr, CHECK_EQ_FIELD(X, 6)},
        TCommandCase{"face left", {15}, nullptr,
                     [](const TTestCharacter& e, const TTestWorld&) {
                       EXPECT_EQ(e.SpriteDirection, 3);
                       EXPECT_EQ(e.MoveDirection, 3);
                       EXPECT_EQ(e.StopLimit, 32);  // half the stop time of frequency 3
                     }},
        TCommandCase{"face up twice waits between", {12, 13}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 0)},
        TCommandCase{"turn right", {16}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 3)},
        TCommandCase{"turn left", {17}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 1)},
        TCommandCase{"turn around", {18}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 0)},
        TCommandCase{"face hero", {21}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 3)},
        TCommandCase{"face away from hero", {22}, nullptr, CHECK_EQ_FIELD(SpriteDirection, 1)},
        TCommandCase{"face commands respect a locked facing", {15}, [](TTestCharacter& e) { e.DirectionFixed = true; },
                     CHECK_EQ_FIELD(SpriteDirection, 2)},
        TCommandCase{"wait", {23, 40}, nullptr,
                     [](const TTestCharacter& e, const TTestWorld&) {
                       EXPECT_EQ(e.StopLimit, 52);
                       // Command 40 follows the wait and must not have run in this frame.
                       EXPECT_EQ(e.Transparency, 0);
                     }},
        TCommandCase{"end jump alone and unknown codes are skipped", {25, 99, 40}, nullptr,
                     CHECK_EQ_FIELD(Transparency, 1)},
        TCommandCase{"lock facing", {26}, nullptr, CHECK_EQ_FIELD(DirectionFixed, true)},
        TCommandCase{"unlock facing", {26, 27}, nullptr, CHECK_EQ_FIELD(DirectionFixed, false)},
        TCommandCase{"unlock facing keeps a locked animation type", {27},
                     [](TTestCharacter& e) {
                       // This animation type fixes the facing by itself, so the unlock command may
                       // not release it.
                       e.AnimationType = TQelgCharacter::kAnimWalkLocked;
                       e.DirectionFixed = true;
                     },
                     CHECK_EQ_FIELD(DirectionFixed, true)},
        TCommandCase{"speed up stops at 6", {28, 28, 28, 28}, nullptr, CHECK_EQ_FIELD(MoveSpeed, 6)},
        TCommandCase{"speed down stops at 1", {29, 29, 29, 29}, nullptr, CHECK_EQ_FIELD(MoveSpeed, 1)},
        TCommandCase{"frequency up (kept while the route waits)", {30, 30, 23}, nullptr, CHECK_EQ_FIELD(MoveFrequency, 5)},
        TCommandCase{"frequency down stops at 1", {31, 31, 31, 23}, nullptr, CHECK_EQ_FIELD(MoveFrequency, 1)},
        TCommandCase{"switch off", {33}, nullptr,
                     [](const TTestCharacter&, const TTestWorld& w) {
                       EXPECT_EQ(w.Switches, std::vector<int32_t>{-9});
                     }},
        TCommandCase{"change graphic", {34}, nullptr,
                     [](const TTestCharacter& e, const TTestWorld&) {
                       EXPECT_EQ(e.SpriteName, "Other");
                       EXPECT_EQ(e.SpriteIndex, 6);
                     }},
        TCommandCase{"play sound", {35}, nullptr,
                     [](const TTestCharacter&, const TTestWorld& w) {
                       EXPECT_EQ(w.Sounds, std::vector<std::string>{"Bell"});
                     }},
        TCommandCase{"through on", {36}, nullptr,
                     [](const TTestCharacter& e, const TTestWorld&) {
                       EXPECT_TRUE(e.Through);
                       EXPECT_TRUE(e.RouteThrough);
                     }},
        TCommandCase{"through off", {36, 37}, nullptr, CHECK_EQ_FIELD(Through, false)},
        TCommandCase{"stop animation", {38}, nullptr, CHECK_EQ_FIELD(AnimationStopped, true)},
        TCommandCase{"resume animation", {38, 39}, nullptr, CHECK_EQ_FIELD(AnimationStopped, false)},
        TCommandCase{"transparency up stops at 7", {40, 40}, [](TTestCharacter& e) { e.Transparency = 6; },
                     CHECK_EQ_FIELD(Transparency, 7)},
        TCommandCase{"transparency down stops at 0", {41, 41}, [](TTestCharacter& e) { e.Transparency = 1; },
                     CHECK_EQ_FIELD(Transparency, 0)}));

#undef CHECK_EQ_FIELD

// Direction 2 is restored before each side turn, so a quarter turn can only end at 1 or 3. The
// second loop does not restore it, because a random facing may be any of the four. Each start
// replaces the route of the round before.
TEST_F(CharacterRouteTest, RandomMovesAndTurnsPickAmongTheirChoices) {
  bool seen[4] = {};
  for (int i = 0; i < 64; ++i) {
    Hero.SpriteDirection = 2;
    Hero.MoveDirection = 2;
    Start(Hero, {19});
    Hero.UpdatedThisFrame = false;
    Hero.Update();
    seen[Hero.SpriteDirection] = true;
  }
  EXPECT_TRUE(seen[1] && seen[3]);
  EXPECT_FALSE(seen[0] || seen[2]) << "a random side turn is a quarter turn";
  for (int i = 0; i < 64; ++i) {
    Start(Hero, {20});
    Hero.UpdatedThisFrame = false;
    Hero.Update();
    seen[Hero.SpriteDirection] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

}  // namespace
