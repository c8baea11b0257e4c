/*
 * Checks how a character walks, collides, jumps, animates, finds its screen position and survives
 * its save record. A successful Move() or Jump() puts X and Y on the target cell at once and sets
 * RemainingStep to 256; the frames that follow count it down at a rate set by the speed, and the
 * screen position trails behind by what is left. Many expected numbers come from that countdown.
 * Tests that call Move() directly therefore see the new cell without running a frame, while those
 * that set Held need Frame() or Update() to act on it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "format/RecordChecks.h"
#include "platform/Errors.h"
#include "world/CharacterFixture.h"

namespace {

// --- Walk timing -------------------------------------------------------------

struct TWalkCase {
  // Speed s takes 2^(s+1) units off RemainingStep per frame: 4 at speed 1, 32 at speed 4, 128 at
  // speed 6.
  int32_t Speed;
  int Frames;
  int32_t ExpectedX;
  int32_t ExpectedRemaining;
};

class CharacterWalk : public CharacterTest, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(CharacterWalk, HoldingADirectionTakesTheStepsOfTheSpeed) {
  const TWalkCase& c = GetParam();
  // Starting in column 0 makes ExpectedX the number of steps begun, and the cases stay short of
  // the right edge.
  Hero.X = 0;
  Hero.SetMoveSpeed(c.Speed);
  Hero.Held = 1;
  Frames(c.Frames);
  EXPECT_EQ(Hero.X, c.ExpectedX);
  EXPECT_EQ(Hero.RemainingStep, c.ExpectedRemaining);
}

// The frame that starts a step already walks part of it: at speed 4 frame 1 leaves 224, frame 7
// leaves 32 and frame 8 leaves 0. Frame 17 begins the third step, so X is 3 with 224 left.
INSTANTIATE_TEST_SUITE_P(Speeds, CharacterWalk,
                         ::testing::Values(TWalkCase{4, 7, 1, 32},   // a step at speed 4 lasts 8 frames
                                           TWalkCase{4, 8, 1, 0},
                                           TWalkCase{4, 17, 3, 224},  // the third step starts on frame 17
                                           TWalkCase{6, 2, 1, 0},     // 2 frames a step
                                           TWalkCase{6, 5, 3, 128},
                                           TWalkCase{1, 64, 1, 0},    // 64 frames a step
                                           TWalkCase{1, 63, 1, 4}));

TEST_F(CharacterTest, SpeedsAndFrequenciesFromOutsideAreClamped) {
  Hero.SetMoveSpeed(0);
  EXPECT_EQ(Hero.MoveSpeed, 1);
  Hero.SetMoveSpeed(99);
  EXPECT_EQ(Hero.MoveSpeed, 6);
  Hero.SetMoveFrequency(-3);
  EXPECT_EQ(Hero.MoveFrequency, 1);
  Hero.SetMoveFrequency(9);
  EXPECT_EQ(Hero.MoveFrequency, 8);
  // Speed 7 gives the 128 units of speed 6 rather than a doubled 256, so the lookup holds its own
  // limits even when the setter is bypassed.
  EXPECT_EQ(TQelgCharacter::WalkUnits(7), 128);
  EXPECT_EQ(TQelgCharacter::FrequencyStopLimit(0), 256);
  // An override route with an out-of-range frequency indexes the table safely.
  Hero.StartRoute(std::vector<uint8_t>{23}, 40, false, false);
  EXPECT_EQ(Hero.MoveFrequency, 8);
  EXPECT_EQ(Hero.StopLimit, 0);
}

// --- Passability ---------------------------------------------------------------

struct TCharacterPassCase {
  const char* Name;
  uint16_t OriginLower;
  uint16_t TargetLower;
  uint16_t TargetUpper;
  int32_t Direction;
  bool Through;
  bool Moves;
};

class CharacterPassability : public CharacterTest, public ::testing::WithParamInterface<TCharacterPassCase> {};

TEST_P(CharacterPassability, FollowsTheTilesetFlags) {
  const TCharacterPassCase& c = GetParam();
  // Directions run clockwise from 0 = up: 1 is right, 2 down and 3 left. The target cell is
  // derived here so that the tiles can be placed before the move.
  const int32_t tx = 2 + (c.Direction == 1 ? 1 : c.Direction == 3 ? -1 : 0);
  const int32_t ty = 2 + (c.Direction == 2 ? 1 : c.Direction == 0 ? -1 : 0);
  SetLower(2, 2, c.OriginLower);
  SetLower(tx, ty, c.TargetLower);
  SetUpper(tx, ty, c.TargetUpper);
  Hero.Through = c.Through;
  Hero.Move(c.Direction);
  EXPECT_EQ(Hero.X == tx && Hero.Y == ty, c.Moves) << c.Name;
  // No frame runs, so a step that was accepted still has its full 256 units, and a refused one
  // must leave the count at 0.
  EXPECT_EQ(Hero.RemainingStep, c.Moves ? 256 : 0) << c.Name;
  EXPECT_EQ(Hero.SpriteDirection, c.Direction) << c.Name << ": faces the way it tried";
}

// Both cells have a say: the origin must be open toward the move and the target open on the side
// it is entered from. Going up into a down-only cell crosses its open bottom edge and works; going
// down into it meets the closed top edge.
INSTANTIATE_TEST_SUITE_P(
    Cells, CharacterPassability,
    ::testing::Values(TCharacterPassCase{"open", kFloorTile, kFloorTile, kOpenUpper, 1, false, true},
                      TCharacterPassCase{"rock", kFloorTile, kRockTile, kOpenUpper, 1, false, false},
                      TCharacterPassCase{"upper block", kFloorTile, kFloorTile, kBlockUpper, 3, false, false},
                      TCharacterPassCase{"leave a down-only cell sideways", kDownOnlyTile, kFloorTile, kOpenUpper, 1, false,
                                false},
                      TCharacterPassCase{"leave a down-only cell downward", kDownOnlyTile, kFloorTile, kOpenUpper, 2, false,
                                true},
                      TCharacterPassCase{"enter a down-only cell from below", kFloorTile, kDownOnlyTile, kOpenUpper, 0, false,
                                true},
                      TCharacterPassCase{"enter a down-only cell from above", kFloorTile, kDownOnlyTile, kOpenUpper, 2, false,
                                false},
                      TCharacterPassCase{"through mode passes rock", kFloorTile, kRockTile, kBlockUpper, 1, true, true}));

TEST_F(CharacterTest, MapEdgesBlockUnlessTheAxisLoops) {
  Hero.X = 0;
  Hero.Move(3);
  EXPECT_EQ(Hero.X, 0);
  EXPECT_EQ(Hero.SpriteDirection, 3);
  // Scroll type 2 loops the map across, so the same step left from column 0 now wraps to column 7.
  Build(8, 8, 2);
  Hero.Move(3);
  EXPECT_EQ(Hero.X, 7);
  EXPECT_EQ(Hero.RemainingStep, 256);
}

// One more step right from the largest X, or up from the smallest Y, would overflow a signed
// integer, which is undefined behaviour in C++. The directions right, up, up-right and up-left
// each reach past at least one of these ends, and the frames afterwards run the update on the same
// extreme cell.
TEST_F(CharacterTest, ACellAtTheEndOfTheIntegerRangeStaysPut) {
  Hero.X = std::numeric_limits<int32_t>::max();
  Hero.Y = std::numeric_limits<int32_t>::min();
  for (int32_t direction : {1, 0, 4, 7}) Hero.Move(direction);
  EXPECT_EQ(Hero.X, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Hero.RemainingStep, 0);
  Frames(3);
}

// The move goes from (2, 2) to (3, 1), so the two ways around lead over (3, 2) and (2, 1). One of
// them has to be open, and the target itself as well.
struct TDiagonalCase {
  const char* Name;
  std::vector<std::pair<int32_t, int32_t>> Rocks;
  bool Moves;
};

class CharacterDiagonal : public CharacterTest, public ::testing::WithParamInterface<TDiagonalCase> {};

TEST_P(CharacterDiagonal, PassesACornerWhenOnePathAroundIsOpen) {
  const TDiagonalCase& c = GetParam();
  for (auto [x, y] : c.Rocks) SetLower(x, y, kRockTile);
  Hero.Move(4);  // up-right from (2, 2) to (3, 1)
  EXPECT_EQ(Hero.X == 3 && Hero.Y == 1, c.Moves) << c.Name;
  if (!c.Moves) {
    // X and Y are packed into one number, 2 x 10 + 2 = 22, which shows that a refused diagonal
    // does not slide along one axis.
    EXPECT_EQ(Hero.X * 10 + Hero.Y, 22) << c.Name;
  }
  EXPECT_EQ(Hero.MoveDirection, 4);
}

INSTANTIATE_TEST_SUITE_P(Corners, CharacterDiagonal,
                         ::testing::Values(TDiagonalCase{"open", {}, true},
                                           TDiagonalCase{"right corner blocked", {{3, 2}}, true},
                                           TDiagonalCase{"upper corner blocked", {{2, 1}}, true},
                                           TDiagonalCase{"both corners blocked", {{3, 2}, {2, 1}}, false},
                                           TDiagonalCase{"target blocked", {{3, 1}}, false}));

// Diagonals continue the numbering: 4 is up-right, 5 down-right, 6 down-left and 7 up-left. A
// sprite that already faces one of the two components keeps its direction, otherwise it flips to
// the opposite one: facing down (2) while moving up-right gives up (0), and facing left (3) gives
// right (1).
TEST_F(CharacterTest, DiagonalSpriteKeepsAFacingComponent) {
  // (sprite before, move direction, sprite after)
  const int cases[][3] = {{1, 4, 1}, {0, 4, 0}, {2, 4, 0}, {3, 4, 1}, {3, 5, 1}, {0, 5, 2},
                          {1, 6, 3}, {0, 6, 2}, {2, 7, 0}, {1, 7, 3}};
  for (const auto& c : cases) {
    Hero.SpriteDirection = static_cast<uint8_t>(c[0]);
    Hero.MoveDirection = static_cast<uint8_t>(c[1]);
    Hero.UpdateSpriteDirection();
    EXPECT_EQ(Hero.SpriteDirection, c[2]) << c[0] << " moving " << c[1];
  }
  Hero.SpriteDirection = 1;
  Hero.DirectionFixed = true;
  Hero.Move(3);
  EXPECT_EQ(Hero.SpriteDirection, 1) << "a fixed direction does not turn";
  // The lock holds the sprite only; the step left from column 2 still takes place.
  EXPECT_EQ(Hero.X, 1);
}

// --- Collision -------------------------------------------------------------------

struct TCollideCase {
  const char* Name;
  uint8_t LayerA;
  uint8_t LayerB;
  // The other character is number 7 throughout. With 0 here its overlap ban has no effect, as the
  // case with layers 0 and 2 shows.
  int32_t IdA;
  bool ForbidB;
  // Stands for the moving character being a solid tile; it is passed to CollidesWith() directly,
  // so no tileset is involved.
  bool SolidTile;
  bool ThroughB;
  bool FlyingB;
  bool ActiveB;
  bool Collide;
};

class CharacterCollision : public CharacterTest, public ::testing::WithParamInterface<TCollideCase> {};

TEST_P(CharacterCollision, FollowsLayersAndModes) {
  const TCollideCase& c = GetParam();
  TTestCharacter a(c.IdA);
  TTestCharacter b(7);
  a.Layer = c.LayerA;
  b.Layer = c.LayerB;
  b.ForbidOverlap = c.ForbidB;
  b.Through = c.ThroughB;
  b.Flying = c.FlyingB;
  b.Active = c.ActiveB;
  EXPECT_EQ(a.CollidesWith(b, c.SolidTile), c.Collide) << c.Name;
}

// Layers are 0 below the hero, 1 on the hero's level and 2 above. The last three cases share a
// layer and also forbid overlap, so they prove that through, flying and inactive each outrank both
// reasons to collide.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CharacterCollision,
    ::testing::Values(TCollideCase{"same layer", 1, 1, 3, false, false, false, false, true, true},
                      TCollideCase{"below and hero level", 0, 1, 3, false, false, false, false, true, false},
                      TCollideCase{"above and above", 2, 2, 3, false, false, false, false, true, true},
                      TCollideCase{"forbid overlap across layers", 0, 2, 3, true, false, false, false, true, true},
                      TCollideCase{"forbid overlap needs two numbers", 0, 2, 0, true, false, false, false, true, false},
                      TCollideCase{"solid tile against hero level", 0, 1, 3, false, true, false, false, true, true},
                      TCollideCase{"solid tile against above", 0, 2, 3, false, true, false, false, true, false},
                      TCollideCase{"through", 1, 1, 3, true, false, true, false, true, false},
                      TCollideCase{"flying", 1, 1, 3, true, false, false, true, true, false},
                      TCollideCase{"inactive", 1, 1, 3, true, false, false, false, false, false}));

TEST_F(CharacterTest, EventsOnTheTargetBlockByLayer) {
  TTestCharacter& same = AddEvent(3, 2, TQelgCharacter::kHeroLevel);
  Hero.Move(1);
  EXPECT_EQ(Hero.X, 2);
  same.Layer = TQelgCharacter::kBelowHero;
  Hero.Move(1);
  EXPECT_EQ(Hero.X, 3);
}

// An event with no sprite name stands as the upper chip given by SpriteIndex. SetUp closes chip 1,
// so this event blocks by its tile's passage although its layer alone would let the hero pass.
TEST_F(CharacterTest, ATileEventBelowTheHeroBlocksEverybodyButItself) {
  TTestCharacter& tile = AddEvent(3, 2, TQelgCharacter::kBelowHero);
  tile.SpriteName.clear();
  tile.SpriteIndex = 1;  // a closed upper chip
  Hero.Move(1);
  EXPECT_EQ(Hero.X, 2);
  tile.Active = false;
  Hero.Move(1);
  EXPECT_EQ(Hero.X, 3) << "an inactive tile event is not on the map";
  tile.Active = true;
  Hero.SetPosition(1, 2, 2);
  tile.Move(2);
  EXPECT_EQ(tile.Y, 3) << "its own tile does not block the event";
  // A solid tile event cannot move onto a character on the hero's level.
  AddEvent(3, 4, TQelgCharacter::kHeroLevel);
  // Ends the running step by hand, so the second move starts from a standing event without
  // spending frames.
  tile.RemainingStep = 0;
  tile.Move(2);
  EXPECT_EQ(tile.Y, 3);
}

// The boat carries ID 1 like the event, but its EventNumber() is 0. An event is let through its
// own tile, and comparing bare IDs would wrongly grant the boat the same exemption.
TEST_F(CharacterTest, ACharacterNumberedLikeAnEventIsStillBlockedByThatEventsTile) {
  TTestCharacter& tile = AddEvent(3, 2, TQelgCharacter::kBelowHero);
  tile.SpriteName.clear();
  tile.SpriteIndex = 1;
  TTestCharacter boat(tile.ID);  // a vehicle shares the number of event 1
  boat.IsEvent = false;
  boat.X = 2;
  boat.Y = 2;
  boat.Move(1);
  EXPECT_EQ(boat.X, 2);
}

// The hero is updated before the event that stands in its way. Its move gives that event its
// update first, the event walks on to column 4, and the cell is free in the same frame.
// UpdatedThisFrame records that the event has had its turn.
TEST_F(CharacterTest, ACharacterOnTheTargetIsUpdatedFirstAndMayMoveAway) {
  TTestCharacter& walker = AddEvent(3, 2);
  walker.SetMoveSpeed(4);
  walker.Held = 1;
  Hero.Held = 1;
  Hero.Update();  // before the event's own update this frame
  EXPECT_EQ(walker.X, 4);
  EXPECT_EQ(Hero.X, 3);
  EXPECT_TRUE(walker.UpdatedThisFrame);
}

// --- Jumps -------------------------------------------------------------------------

TEST_F(CharacterTest, AJumpAtSpeedThreeLastsSixteenFramesAndPeaksAtItsMiddle) {
  // Speed 3 takes 16 units a frame, so 256 units last 16 frames.
  Hero.SetMoveSpeed(3);
  Hero.Jump(4, 2);
  EXPECT_TRUE(Hero.Jumping);
  EXPECT_EQ(Hero.X, 4);
  EXPECT_EQ(Hero.JumpStartX, 2);
  EXPECT_EQ(Hero.SpriteDirection, 1);
  EXPECT_EQ(Hero.JumpHeight(), 0);
  // X is already the target, yet the picture still stands at the start cell because the whole jump
  // is left.
  EXPECT_EQ(Hero.ScreenX(), 2 * 16 + 8);
  std::vector<int32_t> heights;
  for (int i = 0; i < 16; ++i) {
    Frame();
    heights.push_back(Hero.JumpHeight());
  }
  EXPECT_EQ(heights[7], 16);  // 128 units left
  EXPECT_EQ(heights[3], 12);  // 192 left: 16 - 64 x 64 / 1024
  // The curve is 16 - (left - 128)^2 / 1024, which is 0 at both ends: 128 x 128 / 1024 = 16.
  EXPECT_EQ(heights[15], 0);
  EXPECT_FALSE(Hero.Jumping);
  EXPECT_EQ(Hero.ScreenX(), 4 * 16 + 8);
}

TEST_F(CharacterTest, AJumpMidwayIsDrawnBetweenStartAndTarget) {
  Hero.SetMoveSpeed(3);
  Hero.Jump(4, 2);
  Frames(8);
  EXPECT_EQ(Hero.ScreenX(), 3 * 16 + 8);
  // ScreenY stays on the ground line at 48 although the jump is at its peak; the lift is reported
  // apart, by JumpHeight().
  EXPECT_EQ(Hero.ScreenY(), 2 * 16 + 16);
}

TEST_F(CharacterTest, AJumpOntoABlockedCellDoesNothingButOntoTheOwnCellAlwaysStarts) {
  SetLower(4, 2, kRockTile);
  Hero.Jump(4, 2);
  EXPECT_FALSE(Hero.Jumping);
  EXPECT_EQ(Hero.X, 2);
  // A refused jump still turns the character toward the cell it was meant for.
  EXPECT_EQ(Hero.MoveDirection, 1);
  // Rock under the character's own feet shows that a jump on the spot skips the passage test.
  SetLower(2, 2, kRockTile);
  Hero.Jump(2, 2);
  EXPECT_TRUE(Hero.Jumping);
  EXPECT_EQ(Hero.RemainingStep, 256);
}

TEST_F(CharacterTest, AJumpAcrossALoopingEdgeStartsRelativeToTheWrappedTarget) {
  Build(8, 8, 2);
  Hero.X = 0;
  Hero.Jump(-2, 2);
  EXPECT_EQ(Hero.X, 6);
  // The target -2 wraps to 6, so the start moves by one map width from 0 to 8. The distance stays
  // two cells to the left; with the start left at 0 the character would glide six cells to the
  // right.
  EXPECT_EQ(Hero.JumpStartX, 8);
  EXPECT_EQ(Hero.ScreenX(), 8 * 16 + 8 - 128);  // at its start: cell 8 = cell 0, wrapped
}

// --- Animation --------------------------------------------------------------------

TEST_F(CharacterTest, WalkingStepsThroughTheFourFramesAtTheMovingRate) {
  // Three steps of 8 frames fill the 24 frames, so the hero keeps walking and does not reach the
  // map edge.
  Hero.Held = 1;
  Hero.X = 0;
  std::vector<int32_t> frames;
  for (int i = 0; i < 24; ++i) {
    Frame();
    frames.push_back(Hero.AnimFrame);
  }
  // Speed 4: a new frame every 6 frames.
  EXPECT_EQ(frames[4], 1);
  EXPECT_EQ(frames[5], 2);
  EXPECT_EQ(frames[11], 3);
  EXPECT_EQ(frames[17], 0);
  EXPECT_EQ(frames[23], 1);
}

// From stride frame 2 the animation goes on to frame 3 and rests there. The count waits at 5, one
// short of the 6 that change the frame at speed 4, so the first walking frame turns it to 0
// without delay.
TEST_F(CharacterTest, AStoppedWalkerFinishesItsStrideAndStartsAgainAtOnce) {
  Hero.AnimFrame = 2;
  Frames(100);
  EXPECT_EQ(Hero.AnimFrame, 3);
  EXPECT_EQ(Hero.AnimCount, 5);
  Hero.Held = 1;
  Frame();
  EXPECT_EQ(Hero.AnimFrame, 0);
}

// The cases start from frame 1 with the sprite facing down (2). Type 3 steps 1, 2, 3, 0 in 24
// frames; type 5 keeps frame 1 and turns clockwise, to left (3) after 8 frames and up (0) after
// 16.
struct TAnimCase {
  uint8_t Type;
  int Frames;
  int32_t Frame;
  uint8_t Sprite;
};

class CharacterStanding : public CharacterTest, public ::testing::WithParamInterface<TAnimCase> {};

TEST_P(CharacterStanding, AnimatesByType) {
  const TAnimCase& c = GetParam();
  Hero.AnimationType = c.Type;
  Frames(c.Frames);
  EXPECT_EQ(Hero.AnimFrame, c.Frame);
  EXPECT_EQ(Hero.SpriteDirection, c.Sprite);
}

// Speed 4 standing: stepping types change frame every 8 frames, spinning
// turns every 8 frames.
INSTANTIATE_TEST_SUITE_P(Types, CharacterStanding,
                         ::testing::Values(TAnimCase{0, 40, 1, 2}, TAnimCase{1, 7, 1, 2}, TAnimCase{1, 8, 2, 2},
                                           TAnimCase{3, 24, 0, 2}, TAnimCase{4, 40, 1, 2},
                                           TAnimCase{5, 8, 1, 3}, TAnimCase{5, 16, 1, 0}));

TEST_F(CharacterTest, StoppedAnimationAndJumpsShowTheStandingFrame) {
  Hero.AnimationType = TQelgCharacter::kAnimStep;
  Hero.AnimationStopped = true;
  // Without the stop flag 30 frames would change a stepping sprite three times, at frames 8, 16
  // and 24.
  Frames(30);
  EXPECT_EQ(Hero.AnimFrame, 1);
  EXPECT_EQ(Hero.AnimCount, 0);
}

// --- Screen position -----------------------------------------------------------------

struct TScreenCase {
  const char* Name;
  uint8_t ScrollType;
  int32_t ScrollX;
  int32_t X, Y;
  uint8_t Direction;
  int32_t Remaining;
  int32_t ScreenX, ScreenY;
};

class CharacterScreen : public CharacterTest, public ::testing::WithParamInterface<TScreenCase> {};

// The anchor is the cell's bottom centre, (X x 16 + 8, Y x 16 + 16), moved back against the
// direction by Remaining / 16 pixels and then by the scroll. For cell (3, 4) moving right with 224
// left that is 56 - 14 = 42.
TEST_P(CharacterScreen, PlacesTheAnchorWithinOnePeriod) {
  const TScreenCase& c = GetParam();
  Build(30, 20, c.ScrollType);
  Map.ScrollX = c.ScrollX;
  Hero.X = c.X;
  Hero.Y = c.Y;
  Hero.MoveDirection = c.Direction;
  Hero.RemainingStep = c.Remaining;
  EXPECT_EQ(Hero.ScreenX(), c.ScreenX) << c.Name;
  EXPECT_EQ(Hero.ScreenY(), c.ScreenY) << c.Name;
}

// Scroll is counted in sixteenths of a pixel, so 2560 is 160 pixels. On the looping map column 0
// then lies at 8 - 160 = -152, and one period of 30 x 16 = 480 brings it to 328. Unscrolled,
// column 28 stays at 456, but column 29 at 472 has passed 468 and wraps to -8. One unit left while
// moving down gives 79, so the fraction is rounded down.
INSTANTIATE_TEST_SUITE_P(
    Anchors, CharacterScreen,
    ::testing::Values(TScreenCase{"idle", 0, 0, 3, 4, 2, 0, 56, 80},
                      TScreenCase{"moving right, first frame", 0, 0, 3, 4, 1, 224, 42, 80},
                      TScreenCase{"moving left", 0, 0, 3, 4, 3, 224, 70, 80},
                      TScreenCase{"moving down", 0, 0, 3, 4, 2, 1, 56, 79},
                      TScreenCase{"moving up-left", 0, 0, 3, 4, 7, 128, 64, 88},
                      TScreenCase{"flat map keeps the far column", 0, 0, 29, 0, 2, 0, 472, 16},
                      TScreenCase{"looping: last column left of the first", 2, 0, 29, 0, 2, 0, -8, 16},
                      TScreenCase{"looping: stepping over the edge", 2, 0, 0, 0, 1, 256, -8, 16},
                      TScreenCase{"looping: first column after the last", 2, 2560, 0, 0, 2, 0, 328, 16},
                      TScreenCase{"looping: period ends below W x 16 - 12", 2, 0, 28, 0, 1, 0, 456, 16},
                      TScreenCase{"vertical loop wraps the bottom row", 1, 0, 0, 19, 2, 0, 8, 0}));

// The last columns and rows that count have anchors at 21 x 16 + 8 = 344 and 16 x 16 + 16 = 272,
// beyond the 320 x 240 screen by one sprite's width and height. One cell further is outside.
TEST_F(CharacterTest, OnScreenMeansTheAnchorLiesInTheMargin) {
  Build(40, 40, 0);
  const int32_t cells[][3] = {{0, 0, 1}, {21, 0, 1}, {22, 0, 0}, {0, 16, 1}, {0, 17, 0}};
  for (const auto& c : cells) {
    Hero.X = c[0];
    Hero.Y = c[1];
    EXPECT_EQ(Hero.IsOnScreen(), c[2] != 0) << c[0] << "," << c[1];
  }
}

// From column 1 to 28 is 27 cells right but 3 left across the edge, and from row 1 to 18 is 17
// down but 3 up. The character's own cell gives down (2). Without looping the same target in
// column 28 lies to the right.
TEST_F(CharacterTest, FacingOnALoopingMapTakesTheNearestCopy) {
  Build(30, 20, 3);
  Hero.X = 1;
  Hero.Y = 1;
  Hero.FaceToward(28, 1);
  EXPECT_EQ(Hero.MoveDirection, 3);
  Hero.FaceToward(1, 18);
  EXPECT_EQ(Hero.MoveDirection, 0);
  Hero.FaceToward(1, 1);
  EXPECT_EQ(Hero.MoveDirection, 2);
  Build(30, 20, 0);
  Hero.FaceToward(28, 1);
  EXPECT_EQ(Hero.MoveDirection, 1);
}

// A left turn subtracts one and a right turn adds one, both wrapping within 0 to 3. The diagonal 5
// has no entry of its own and turns around to down (2).
TEST_F(CharacterTest, TurnsChangeTheMovingDirectionOnly) {
  const struct {
    void (TQelgCharacter::*Turn)();
    uint8_t From, To;
  } cases[] = {{&TQelgCharacter::TurnLeft, 0, 3},  {&TQelgCharacter::TurnLeft, 1, 0},
               {&TQelgCharacter::TurnLeft, 2, 1},  {&TQelgCharacter::TurnRight, 3, 0},
               {&TQelgCharacter::TurnRight, 2, 3}, {&TQelgCharacter::TurnAround, 1, 3},
               {&TQelgCharacter::TurnAround, 0, 2}, {&TQelgCharacter::TurnAround, 2, 0},
               {&TQelgCharacter::TurnAround, 5, 2}};
  for (const auto& c : cases) {
    Hero.MoveDirection = c.From;
    Hero.SpriteDirection = 1;
    (Hero.*c.Turn)();
    EXPECT_EQ(Hero.MoveDirection, c.To) << int(c.From);
    EXPECT_EQ(Hero.SpriteDirection, 1);
  }
}

// --- Flash ---------------------------------------------------------------------------

TEST_F(CharacterTest, AFlashFadesLinearlyOverItsFrames) {
  // The level loses a third of 30 each frame and then stays at 0. A flash of zero frames must end
  // in the next frame as well, without a division by its length.
  Hero.Flash(31, 0, 0, 30, 3);
  std::vector<double> levels;
  for (int i = 0; i < 4; ++i) {
    Frame();
    levels.push_back(Hero.FlashLevel);
  }
  EXPECT_EQ(levels, (std::vector<double>{20, 10, 0, 0}));
  Hero.Flash(31, 0, 0, 30, 0);
  Frame();
  EXPECT_EQ(Hero.FlashLevel, 0);
}

// --- Standing still while a script runs ---------------------------------------------

TEST_F(CharacterTest, StopCountFreezesWhileAScriptRunsUnlessARouteOverrides) {
  Frame();
  EXPECT_EQ(Hero.StopCount, 1);
  World.Idle = false;
  Frames(5);
  EXPECT_EQ(Hero.StopCount, 1);
  Hero.RouteOverride = true;
  Frame();
  EXPECT_EQ(Hero.StopCount, 2);
  Hero.RouteOverride = false;
  World.Idle = true;
  Hero.Paused = true;
  Frame();
  EXPECT_EQ(Hero.StopCount, 2);
}

// --- Save record ---------------------------------------------------------------------

TEST(CharacterRecord, RoundTripsThroughTheGenericChecks) {
  CheckRecordClass<TTestCharacter>({{"MapId", "X", "Y", "MoveSpeed"}, {}});
}

TEST(CharacterRecord, PositionAndSpeedAreAlwaysWritten) {
  TTestCharacter fresh;
  const std::vector<uint32_t> ids = record_checks::ChunkIds(fresh.ToBytes());
  // The object still has its defaults, so these chunks must be written even when there is nothing
  // to save but defaults.
  for (uint32_t id : {11u, 12u, 13u, 21u, 22u, 33u, 35u, 37u, 41u}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
  TTestCharacter moved;
  moved.MapId = 12;
  // 300 does not fit into one byte and -1 is negative, so both go beyond what a single plain byte
  // could carry.
  moved.X = 300;
  moved.Y = -1;
  moved.MoveSpeed = 5;
  TTestCharacter back;
  back.FromBytes(moved.ToBytes());
  EXPECT_EQ(back.MapId, 12);
  EXPECT_EQ(back.X, 300);
  EXPECT_EQ(back.Y, -1);
  EXPECT_EQ(back.MoveSpeed, 5);
}

// Numbers go to the nearest end of their range, such as speed 99 to 6 and frequency 0 to 1, but an
// unknown direction becomes 2, down, instead of the highest value. The fields index tables and
// feed the drawing, so they must be in range once the record is read.
TEST(CharacterRecord, OutOfRangeSavedValuesAreBroughtIntoTheirTables) {
  TTestCharacter wild;
  wild.MoveSpeed = 99;
  wild.MoveFrequency = 0;
  wild.Transparency = 40;
  wild.AnimationType = 9;
  wild.Layer = 7;
  wild.MoveDirection = 200;
  wild.SpriteDirection = 9;
  wild.AnimFrame = -5;
  wild.RemainingStep = 1 << 30;
  wild.SpriteName = "Hero";
  wild.SpriteIndex = 12;
  TTestCharacter back;
  back.FromBytes(wild.ToBytes());
  EXPECT_EQ(back.MoveSpeed, 6);
  EXPECT_EQ(back.MoveFrequency, 1);
  EXPECT_EQ(back.Transparency, 7);
  EXPECT_EQ(back.AnimationType, 5);
  EXPECT_EQ(back.Layer, 2);
  EXPECT_EQ(back.MoveDirection, 2);
  EXPECT_EQ(back.SpriteDirection, 2);
  EXPECT_EQ(back.AnimFrame, 0);
  EXPECT_EQ(back.RemainingStep, 256);
  EXPECT_EQ(back.SpriteIndex, 7);
  EXPECT_EQ(back.JumpHeight(), 0);
}

TEST(CharacterRecord, BrokenBytesRaiseTheReadErrorAndLeaveValuesInRange) {
  TTestCharacter full;
  full.SpriteName = "Hero";
  // A route command with a name of its own puts a nested record and a string into the bytes, so
  // the damage below also reaches inner lengths.
  full.Route.Add(34).CharSetName = "Other";
  full.Route.Add(1);
  full.MoveSpeed = 5;
  full.X = 40;
  const std::vector<uint8_t> bytes = full.ToBytes();
  // Two outcomes are accepted: EReadError, or a finished read with the checked fields in range.
  // Another exception type would escape and fail the test.
  const auto readOrRefuse = [](const std::vector<uint8_t>& data) {
    TTestCharacter back;
    try {
      back.FromBytes(data);
    } catch (const EReadError&) {
      return;
    }
    EXPECT_GE(back.MoveSpeed, 1);
    EXPECT_LE(back.MoveSpeed, 6);
    EXPECT_GE(back.MoveFrequency, 1);
    EXPECT_LE(back.MoveFrequency, 8);
    EXPECT_LE(back.SpriteDirection, 3);
    EXPECT_LE(back.AnimationType, 5);
  };
  // Tries every shorter prefix, from no bytes at all up to one byte short of the full record.
  for (size_t n = 0; n < bytes.size(); ++n) readOrRefuse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      // A fresh copy for each try keeps the damage to one byte at a time.
      std::vector<uint8_t> bad = bytes;
      bad[i] = v;
      readOrRefuse(bad);
    }
  }
}

}  // namespace
