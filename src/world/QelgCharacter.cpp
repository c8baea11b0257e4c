/*
 * Runs a map character frame by frame: picks its next step, glides it between cells, animates,
 * flashes and draws it. X and Y jump to the target cell as soon as a step or jump starts, and
 * RemainingStep then counts down while the screen position catches up. StopCount is zero while
 * gliding and grows at rest; a route command runs only once it reaches StopLimit. Moves and jumps
 * go through CanMove, which asks the map and the other characters. The map, hero, switches and
 * graphics come from the shared CharacterWorld, and cell changes are reported to the map through
 * CellChanged.
 */
#include "world/QelgCharacter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "database/ChipSet.h"
#include "database/QelSound.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/VesperSheet.h"
#include "shell/Random.h"
#include "world/CharacterWorld.h"
#include "world/QelgMap.h"
#include "world/WorldMath.h"

namespace {

// Units taken off RemainingStep per update. Sixteen units make one pixel, so speed 4 (32 units)
// walks 2 pixels an update.
constexpr std::array<int32_t, 6> kWalkUnits = {4, 8, 16, 32, 64, 128};
constexpr std::array<int32_t, 6> kJumpUnits = {8, 12, 16, 24, 32, 64};
constexpr std::array<int32_t, 6> kMovingAnim = {12, 10, 8, 6, 5, 4};
constexpr std::array<int32_t, 6> kStandingAnim = {16, 12, 10, 8, 7, 6};
constexpr std::array<int32_t, 6> kSpin = {24, 16, 12, 8, 6, 4};
// Updates at rest before the next route command, by frequency: 1 waits for 256, 8 does not wait.
constexpr std::array<int32_t, 8> kStopLimit = {256, 128, 64, 32, 16, 8, 4, 0};

constexpr int32_t kMaxSpeed = 6;
constexpr int32_t kMaxFrequency = 8;
constexpr int32_t kMaxTransparency = 7;
constexpr int32_t kCharSetCells = 8;
constexpr int32_t kUpperChips = 144;

template <size_t N>
int32_t Lookup(const std::array<int32_t, N>& table, int32_t oneBased) {
  // Speeds and frequencies count from 1. One outside the table takes the nearest end: speed 9 in
  // kWalkUnits reads the sixth entry, 128.
  return table[static_cast<size_t>(std::clamp<int32_t>(oneBased, 1, static_cast<int32_t>(N)) - 1)];
}

// Cell offsets of the eight moving directions.
constexpr std::array<int32_t, 8> kDx = {0, 1, 0, -1, 1, 1, -1, -1};
// Both tables run up, right, down, left, then up-right, down-right, down-left, up-left. Rows grow
// downward, so direction 6 is (-1, 1).
constexpr std::array<int32_t, 8> kDy = {-1, 0, 1, 0, -1, 1, 1, -1};

// A diagonal counts on both axes: direction 5 answers true here and in MovesDown, so the sprite
// slides on both at once.
bool MovesRight(int32_t d) { return d == 1 || d == 4 || d == 5; }
bool MovesLeft(int32_t d) { return d == 3 || d == 6 || d == 7; }
bool MovesDown(int32_t d) { return d == 2 || d == 5 || d == 6; }
bool MovesUp(int32_t d) { return d == 0 || d == 4 || d == 7; }

int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Brings a one-cell difference across a looping edge back to -1 .. 1.
int32_t UnwrapStep(int64_t d, int32_t size, bool loops) {
  // From column 19 to column 0 on a looping map 20 wide the difference is -19; adding 20 gives 1,
  // a step to the right. The clamp below cuts longer distances to their sign.
  if (loops && size > 0) {
    if (d < -1) d += size;
    if (d > 1) d -= size;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(d, -1, 1));
}

}  // namespace

// --- Map-state view -------------------------------------------------------

const TQelgCharacter& TQelgCharacterPlace::Self() const { return static_cast<const TQelgCharacter&>(*this); }
int32_t TQelgCharacterPlace::MapId() const { return Self().MapId; }
int32_t TQelgCharacterPlace::CellX() const { return Self().X; }
int32_t TQelgCharacterPlace::CellY() const { return Self().Y; }
bool TQelgCharacterPlace::ThroughMode() const { return Self().IsThrough(); }
TCharacterLayer TQelgCharacterPlace::DrawLayer() const { return static_cast<TCharacterLayer>(Self().Layer); }
// A character that is not on the map shows no tile there.
int32_t TQelgCharacterPlace::TileGraphic() const {
  return Self().Active && Self().SpriteName.empty() ? Self().SpriteIndex : -1;
}
int32_t TQelgCharacterPlace::EventId() const { return Self().EventNumber(); }

// The downcast holds only while every TQelgCharacterPlace is the base part of a TQelgCharacter,
// which Self relies on too.
TQelgCharacter* TQelgCharacterPlace::WalkingCharacter() { return static_cast<TQelgCharacter*>(this); }

// A virtual call instead of a dynamic_cast: the field asks this for every
// character several times a frame.
TQelgCharacter* TQelgCharacter::FromMapCharacter(TQelgMapCharacter* entry) {
  return entry != nullptr ? entry->WalkingCharacter() : nullptr;
}

// --- Tables ---------------------------------------------------------------

int32_t TQelgCharacter::WalkUnits(int32_t speed) { return Lookup(kWalkUnits, speed); }
int32_t TQelgCharacter::JumpUnits(int32_t speed) { return Lookup(kJumpUnits, speed); }
int32_t TQelgCharacter::MovingAnimFrames(int32_t speed) { return Lookup(kMovingAnim, speed); }
int32_t TQelgCharacter::StandingAnimFrames(int32_t speed) { return Lookup(kStandingAnim, speed); }
int32_t TQelgCharacter::SpinFrames(int32_t speed) { return Lookup(kSpin, speed); }
int32_t TQelgCharacter::FrequencyStopLimit(int32_t frequency) { return Lookup(kStopLimit, frequency); }

// --- Record ---------------------------------------------------------------

TQelgCharacter::TQelgCharacter(int32_t number) { ID = number; }

// The base reset comes first, so that SavedFrequency copies the fresh MoveFrequency and the map
// hears of the final cell.
void TQelgCharacter::Reset() {
  TCatalogItem::Reset();
  SavedFrequency = MoveFrequency;
  CellChanged();
}

// Clamping comes first, so that SavedFrequency takes over a frequency already in range.
void TQelgCharacter::AfterRead() {
  ClampFields();
  // The frequency before an override route is not saved: restore the
  // current one when the route ends.
  SavedFrequency = MoveFrequency;
  CellChanged();
}

void TQelgCharacter::ClampFields() {
  SetMoveSpeed(MoveSpeed);
  SetMoveFrequency(MoveFrequency);
  SetTransparency(Transparency);
  SetAnimationType(AnimationType);
  SetLayer(Layer);
  // Directions index the eight-entry offset tables, so anything above 7 must not stay; it becomes
  // down.
  if (MoveDirection > 7) MoveDirection = 2;
  if (SpriteDirection > 3) SpriteDirection = 2;
  AnimFrame = std::clamp(AnimFrame, 0, 3);
  RemainingStep = std::clamp(RemainingStep, 0, kStepUnits);
  // Counters only grow from 0; a wild value must not overflow.
  StopCount = std::clamp(StopCount, 0, 65535);
  AnimCount = std::clamp(AnimCount, 0, 65535);
  // An empty sprite name means the character is drawn as one of 144 upper chips; otherwise the
  // index picks one of 8 characters in a set. The range therefore depends on SpriteName.
  SpriteIndex = std::clamp(SpriteIndex, 0, (SpriteName.empty() ? kUpperChips : kCharSetCells) - 1);
  FlashFrames = std::max(FlashFrames, 0);
  // A NaN would pass through the clamp in DrawAt unchanged, and its cast to an integer would be
  // undefined.
  if (!std::isfinite(FlashLevel)) FlashLevel = 0;
}

void TQelgCharacter::SetMoveSpeed(int32_t speed) { MoveSpeed = std::clamp(speed, 1, kMaxSpeed); }
void TQelgCharacter::SetMoveFrequency(int32_t frequency) {
  MoveFrequency = std::clamp(frequency, 1, kMaxFrequency);
}
void TQelgCharacter::SetTransparency(int32_t level) { Transparency = std::clamp(level, 0, kMaxTransparency); }
void TQelgCharacter::SetAnimationType(int32_t type) {
  AnimationType = static_cast<uint8_t>(std::clamp<int32_t>(type, kAnimWalk, kAnimSpin));
}
void TQelgCharacter::SetLayer(int32_t layer) {
  Layer = static_cast<uint8_t>(std::clamp<int32_t>(layer, kBelowHero, kAboveHero));
}

TQelgMap* TQelgCharacter::Map() const { return CharacterWorld().Map(); }

// To be called after the new X and Y are stored, as the map receives the character itself and not
// the old cell. Without a map it does nothing.
void TQelgCharacter::CellChanged() {
  if (TQelgMap* map = Map()) map->CharacterMoved(*this);
}

// --- Passability and collision ---------------------------------------------

bool TQelgCharacter::IsOnScreen() const {
  const int32_t x = ScreenX();
  const int32_t y = ScreenY();
  // The 320 x 240 picture with a margin of 32 pixels on each side.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

// Whether other keeps this character off its cell. Inactive, flying or passing-through characters
// never collide, and this is tested before the overlap rule, which therefore cannot override it.
bool TQelgCharacter::CollidesWith(const TQelgCharacter& other, bool solidTile) const {
  if (!Active || !other.Active || Flying || other.Flying || IsThrough() || other.IsThrough()) return false;
  if (ID > 0 && other.ID > 0 && (ForbidOverlap || other.ForbidOverlap)) return true;
  // Otherwise only equal layers collide, except that a solid tile below the hero also stops at
  // characters on the hero's level.
  return Layer == other.Layer || (solidTile && other.Layer == kHeroLevel);
}

// Returns a bit number, not a mask; CanMove shifts 1 by it. Diagonals and equal cells give
// kDirAny, which must not be used as a shift count.
int32_t TQelgCharacter::DirectionBit(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const {
  const TQelgMap* map = Map();
  const bool loopX = map != nullptr && map->LoopsHorizontally();
  const bool loopY = map != nullptr && map->LoopsVertically();
  const int32_t dx = UnwrapStep(int64_t{toX} - fromX, map != nullptr ? map->Width() : 0, loopX);
  const int32_t dy = UnwrapStep(int64_t{toY} - fromY, map != nullptr ? map->Height() : 0, loopY);
  if (dx != 0 && dy != 0) return kDirAny;
  if (dy > 0) return kDirDown;
  if (dy < 0) return kDirUp;
  if (dx > 0) return kDirRight;
  if (dx < 0) return kDirLeft;
  return kDirAny;
}

// Tests leaving the origin, then everyone on the target cell, then entering the target. With
// kNoOrigin, as for jumps, the leaving test is skipped. It is not a pure query: characters on the
// target cell get their update for this frame here.
bool TQelgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TQelgMap* map = Map();
  if (map == nullptr || !map->InsideMap(toX, toY)) return false;
  // Passing through ignores tiles and characters but not the map's edge, which was tested just
  // before.
  if (IsThrough()) return true;
  const int32_t own = EventNumber();
  bool solidTile = false;
  const bool hasOrigin = fromX != kNoOrigin;
  if (hasOrigin) {
    fromX = map->WrapX(fromX);
    fromY = map->WrapY(fromY);
    const int32_t bit = DirectionBit(fromX, fromY, toX, toY);
    if (Layer == kBelowHero && SpriteName.empty()) {
      const int32_t mask = bit == kDirAny ? (kPassDown | kPassLeft | kPassRight | kPassUp) : (1 << bit);
      // A chip lying below the hero counts as solid when its flags have no pass bit for this
      // direction, or none of the four when the direction is kDirAny.
      solidTile = (map->UpperFlags(TQelgMap::kUpperChipBase + SpriteIndex) & mask) == 0;
    }
    if (!map->TileAllows(fromX, fromY, bit, own)) return false;
  }
  toX = map->WrapX(toX);
  toY = map->WrapY(toY);
  // Everyone on the target cell in enumeration order; an update below may
  // move the later ones, so each is looked up afresh.
  const int32_t count = map->CharacterCount();
  for (int32_t i = map->NextCharacterAt(toX, toY, -1, count); i >= 0; i = map->NextCharacterAt(toX, toY, i, count)) {
    TQelgMapCharacter* entry = map->CharacterAt(i);
    if (entry == nullptr || entry->CellX() != toX || entry->CellY() != toY) continue;
    TQelgCharacter* other = FromMapCharacter(entry);
    if (other == nullptr || other == this) continue;
    // Let it move away first when it can.
    other->Update();
    // Its cell is read again because the update may have moved it. Update sets UpdatedThisFrame
    // before it moves, so two characters wanting each other's cells do not call each other without
    // end.
    if (other->X == toX && other->Y == toY && CollidesWith(*other, solidTile)) return false;
  }
  // The target is asked about the side facing the origin: a step to the right leaves through the
  // right side and enters through the left.
  const int32_t entry = hasOrigin ? DirectionBit(toX, toY, fromX, fromY) : kDirAny;
  return map->TileAllows(toX, toY, entry, own);
}

// --- Steps ----------------------------------------------------------------

void TQelgCharacter::Move(int32_t direction) {
  // A step in progress is never replaced; callers see whether a new one began by RemainingStep
  // being above 0.
  if (RemainingStep > 0) return;
  if (direction < 0 || direction > 7) {
    // A step on the spot.
    RemainingStep = kStepUnits;
    return;
  }
  MoveDirection = static_cast<uint8_t>(direction);
  UpdateSpriteDirection();
  const int32_t dx = kDx[static_cast<size_t>(direction)];
  const int32_t dy = kDy[static_cast<size_t>(direction)];
  // Saturated, so that a cell at the end of the integer range is just off the map.
  const int32_t nx = ToInt32(int64_t{X} + dx);
  const int32_t ny = ToInt32(int64_t{Y} + dy);
  bool open;
  if (dx == 0 || dy == 0) {
    open = CanMove(X, Y, nx, ny);
  } else {
    // Around either corner: vertical first, or horizontal first.
    open = (CanMove(X, Y, X, ny) && CanMove(X, ny, nx, ny)) || (CanMove(X, Y, nx, Y) && CanMove(nx, Y, nx, ny));
  }
  // A refused step leaves the cell alone, but MoveDirection and the sprite have already turned.
  // RouteStep puts them back when the route is skippable.
  if (!open) return;
  // The map is not null here, since CanMove refuses every move without one.
  TQelgMap* map = Map();
  X = map->WrapX(nx);
  Y = map->WrapY(ny);
  CellChanged();
  RemainingStep = kStepUnits;
}

void TQelgCharacter::AdvanceStep(int32_t units) {
  RemainingStep -= units;
  if (RemainingStep <= 0) {
    RemainingStep = 0;
    Jumping = false;
    // An override route ends together with its last step, without waiting for StopLimit again. A
    // repeating one only marks RouteDone and starts over at command 0.
    if (RouteOverride && RouteIndex >= Route.Count()) {
      RouteDone = true;
      RouteIndex = 0;
      if (!Route.Repeat) EndRoute();
    }
  }
  // Zero tells UpdateAnimation that the character is moving in this update, and starts the wait
  // for the next command afresh.
  StopCount = 0;
}

void TQelgCharacter::UpdateAnimation() {
  const int32_t moving = MovingAnimFrames(MoveSpeed);
  const int32_t standing = StandingAnimFrames(MoveSpeed);
  switch (AnimationType) {
    case kAnimWalk:
    case kAnimWalkLocked:
      // An idle walker comes to rest on an odd frame. At speed 4 the count halts at 5, short of
      // the 8 a standing character needs for the next frame; on an even frame it runs on to 8 and
      // turns one more frame.
      if (!Jumping && !(StopCount > 0 && (AnimFrame & 1) != 0 && AnimCount >= moving - 1)) ++AnimCount;
      break;
    case kAnimStep:
    case kAnimStepLocked:
      if (!Jumping) ++AnimCount;
      break;
    case kAnimSpin:
      ++AnimCount;
      break;
    default:
      // Other types keep their frame, even during a jump.
      return;
  }
  if (AnimationType == kAnimSpin) {
    if (AnimCount >= SpinFrames(MoveSpeed)) {
      // Spinning turns the sprite direction and leaves AnimFrame alone.
      SpriteDirection = static_cast<uint8_t>((SpriteDirection + 1) % 4);
      AnimCount = 0;
    }
    return;
  }
  if ((StopCount == 0 && AnimCount >= moving) || (StopCount > 0 && AnimCount >= standing)) {
    AnimFrame = (AnimFrame + 1) % 4;
    AnimCount = 0;
  }
  if (Jumping || AnimationStopped) {
    AnimFrame = 1;
    AnimCount = 0;
  }
}

// Sprites have four directions, so a diagonal turns them only when they face away from both its
// parts. For up-right, a sprite facing left turns right and one facing down turns up, while up and
// right stay.
void TQelgCharacter::UpdateSpriteDirection() {
  if (DirectionFixed) return;
  const uint8_t s = SpriteDirection;
  switch (MoveDirection) {
    case 4:  // up-right
      if (s == 2) SpriteDirection = 0;
      if (s == 3) SpriteDirection = 1;
      break;
    case 5:  // down-right
      if (s == 0) SpriteDirection = 2;
      if (s == 3) SpriteDirection = 1;
      break;
    case 6:  // down-left
      if (s == 0) SpriteDirection = 2;
      if (s == 1) SpriteDirection = 3;
      break;
    case 7:  // up-left
      if (s == 1) SpriteDirection = 3;
      if (s == 2) SpriteDirection = 0;
      break;
    default:
      if (MoveDirection < 4) SpriteDirection = MoveDirection;
      break;
  }
}

void TQelgCharacter::SetSprite(const std::string& name, int32_t index) {
  if (!name.empty()) {
    if (TQelCharSetGraphic* sets = CharacterWorld().CharSets()) sets->Load(name);
  }
  SpriteName = name;
  // The limit follows the new name, not the previous one, so an index valid for a chip may be cut
  // to 7 for a character set.
  SpriteIndex = std::clamp(index, 0, (name.empty() ? kUpperChips : kCharSetCells) - 1);
}

// Places the character without testing passability or wrapping the cell, and drops the rest of a
// step, so that it appears there at once.
void TQelgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  CellChanged();
  RemainingStep = 0;
}

void TQelgCharacter::Update() {
  // CanMove of another character may have run this update already. The flag must be cleared before
  // the next frame, or the character stands still.
  if (!Active || UpdatedThisFrame) return;
  UpdatedThisFrame = true;
  // A step started here already advances below in the same update.
  if (RemainingStep == 0) UpdateSelfMovement();
  if (FlashFrames > 0) --FlashFrames;
  // Fades evenly to zero over the remaining frames. Level 30 with 3 frames: the count drops to 2
  // and 30 - 30/3 leaves 20, then 10, then 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  if (RemainingStep > 0) {
    AdvanceStep(Jumping ? JumpUnits(MoveSpeed) : WalkUnits(MoveSpeed));
  } else if (StopCount < std::numeric_limits<int32_t>::max()) {
    TQelgCharacterWorld& world = CharacterWorld();
    // An override route keeps counting even while the interpreter is busy. The first count after a
    // step is also always made, so that the animation switches from moving to standing.
    if (RouteOverride || StopCount == 0 ||
        (!Paused && (world.InterpreterIdle() || world.KeepEventsMoving()))) {
      ++StopCount;
    }
  }
  UpdateAnimation();
}

// --- Facing ---------------------------------------------------------------

void TQelgCharacter::FaceToward(int32_t x, int32_t y) {
  // Sets MoveDirection only; the shown direction is left to the callers.
  const TQelgMap* map = Map();
  int64_t dx = int64_t{x} - X;
  int64_t dy = int64_t{y} - Y;
  if (map != nullptr) {
    // The nearest copy of the target on looping axes.
    if (map->LoopsHorizontally() && map->Width() > 0) {
      const int64_t w = map->Width();
      dx = FloorMod(dx, w);
      // On a map 20 wide, from column 18 to column 1: -17 becomes 3, so the character faces right
      // across the edge.
      if (dx * 2 > w) dx -= w;
    }
    if (map->LoopsVertically() && map->Height() > 0) {
      const int64_t h = map->Height();
      dy = FloorMod(dy, h);
      if (dy * 2 > h) dy -= h;
    }
  }
  // Equal distances go to the vertical axis, and a target on the same cell gives down.
  if (std::llabs(dy) < std::llabs(dx)) {
    MoveDirection = dx < 0 ? 3 : 1;
  } else {
    MoveDirection = dy < 0 ? 0 : 2;
  }
}

void TQelgCharacter::FaceHero() {
  const TQelgCharacter* hero = CharacterWorld().Hero();
  if (hero != nullptr) {
    FaceToward(hero->X, hero->Y);
  } else {
    // Without a hero the distance to its own cell is zero, which gives down.
    FaceToward(X, Y);
  }
}

void TQelgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

void TQelgCharacter::TurnLeft() {
  static constexpr uint8_t kLeftOf[4] = {3, 0, 1, 2};
  // Diagonal directions stay as they are, here and in TurnRight.
  if (MoveDirection < 4) MoveDirection = kLeftOf[MoveDirection];
}

void TQelgCharacter::TurnRight() {
  static constexpr uint8_t kRightOf[4] = {1, 2, 3, 0};
  if (MoveDirection < 4) MoveDirection = kRightOf[MoveDirection];
}

void TQelgCharacter::TurnAround() {
  switch (MoveDirection) {
    case 1: MoveDirection = 3; break;
    case 3: MoveDirection = 1; break;
    case 2: MoveDirection = 0; break;
    // Up lands here, and so do all diagonals, which therefore turn to down.
    default: MoveDirection = 2; break;
  }
}

void TQelgCharacter::TurnRandomSide() {
  if (Random(2) == 0) {
    TurnLeft();
  } else {
    TurnRight();
  }
}

void TQelgCharacter::FaceRandom() { MoveDirection = static_cast<uint8_t>(Random(4)); }

// --- Position and appearance -----------------------------------------------

int64_t TQelgCharacter::StepPixels(int32_t cell, int32_t jumpStart, bool forward, bool backward) const {
  const int64_t r = RemainingStep;
  // The jump slides in a straight line from the start cell to the target, weighted by the units
  // left; the arc comes from JumpHeight.
  if (r > 0 && Jumping) return ((kStepUnits - r) * cell + r * jumpStart) / 16;
  int64_t at = int64_t{cell} * 16;
  // Moving toward higher cells the sprite lags behind the target cell.
  if (r > 0 && forward) at -= (r + 15) / 16;
  // Both cases round toward lower pixels. Target cell 5 with 40 units left: forward gives 80 - 3 =
  // 77, backward 80 + 2 = 82.
  if (r > 0 && backward) at += r / 16;
  return at;
}

int32_t TQelgCharacter::ScreenX() const {
  const TQelgMap* map = Map();
  // Scrolling is kept in sixteenths of a pixel.
  const int64_t scroll = map != nullptr ? map->ScrollX / 16 : 0;
  // The 8 moves the point to the middle of the cell; ScreenY adds 16 for its lower edge. DrawAt
  // takes both off again for tiles.
  int64_t x = StepPixels(X, JumpStartX, MovesRight(MoveDirection), MovesLeft(MoveDirection)) + 8 - scroll;
  if (map != nullptr && map->LoopsHorizontally() && map->Width() > 0) {
    // One period, starting where a 24-pixel sprite leaves the screen.
    x = FloorMod(x + 12, int64_t{map->Width()} * 16) - 12;
  }
  return ToInt32(x);
}

int32_t TQelgCharacter::ScreenY() const {
  const TQelgMap* map = Map();
  const int64_t scroll = map != nullptr ? map->ScrollY / 16 : 0;
  int64_t y = StepPixels(Y, JumpStartY, MovesDown(MoveDirection), MovesUp(MoveDirection)) + 16 - scroll;
  if (map != nullptr && map->LoopsVertically() && map->Height() > 0) {
    y = FloorMod(y, int64_t{map->Height()} * 16);
  }
  return ToInt32(y);
}

int32_t TQelgCharacter::TerrainId() const {
  const TQelgMap* map = Map();
  if (map == nullptr || map->Tileset == nullptr) return 0;
  const int32_t tile = map->LowerTile(X, Y);
  return tile < 0 ? 0 : map->Tileset->TerrainOf(tile);
}

int32_t TQelgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  const int32_t r = std::clamp(RemainingStep, 0, kStepUnits);
  // A parabola over the units left: 16 pixels high at 128, 12 at 64 or 192, and 0 at 0 and 256.
  const int32_t a = r >= 128 ? r - 128 : 128 - r;
  return 16 - a * a / 1024;
}

int32_t TQelgCharacter::BushDepth() const {
  if (Jumping || Flying || Layer != kHeroLevel) return 0;
  return CharacterWorld().BushDepthOf(TerrainId());
}

bool TQelgCharacter::IdleOnSameCell(const TQelgCharacter& other) const {
  return X == other.X && Y == other.Y && RemainingStep == 0 && other.RemainingStep == 0;
}

// Turns toward the target before testing it, so a refused jump still changes the facing. Refusal
// shows only in RemainingStep staying 0, which RouteJump reads. A jump on the spot needs no test.
void TQelgCharacter::Jump(int32_t x, int32_t y) {
  FaceToward(x, y);
  if (x != X || y != Y) {
    if (!DirectionFixed) SpriteDirection = MoveDirection;
    if (!CanMove(kNoOrigin, 0, x, y)) return;
  }
  const TQelgMap* map = Map();
  const int32_t wx = map != nullptr ? map->WrapX(x) : x;
  const int32_t wy = map != nullptr ? map->WrapY(y) : y;
  // The start moves by as much as wrapping moved the target. On a looping map 20 wide, a jump from
  // 18 to 21 lands on 1 and starts at -2, so it still covers three cells to the right.
  JumpStartX = ToInt32(int64_t{wx} + X - x);
  JumpStartY = ToInt32(int64_t{wy} + Y - y);
  Jumping = true;
  RemainingStep = kStepUnits;
  X = wx;
  Y = wy;
  CellChanged();
}

void TQelgCharacter::SetHidden(bool hidden) {
  Hidden = hidden;
  // Showing or hiding drops a temporary Through value in favour of the one last set by a route.
  Through = RouteThrough;
}

void TQelgCharacter::Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = std::isfinite(level) ? level : 0;
  // Update divides by FlashFrames + 1, so a count of -1 must not get in.
  FlashFrames = std::max(frames, 0);
}

// --- Routes ----------------------------------------------------------------

void TQelgCharacter::StartRoute(std::span<const uint8_t> commands, int32_t frequency, bool repeat, bool skippable) {
  TQelMoveRoute route;
  TQelMoveRoute::DecodeCommands(commands, route.Items);
  route.Repeat = repeat;
  route.Skippable = skippable;
  StartRoute(route, frequency);
}

void TQelgCharacter::StartRoute(const TQelMoveRoute& route, int32_t frequency) {
  // When one override route replaces another, the saved frequency stays the one from before the
  // first.
  if (!RouteOverride) SavedFrequency = MoveFrequency;
  Paused = false;
  RouteIndex = 0;
  RouteOverride = true;
  RouteDone = false;
  // Above every entry of kStopLimit, so the first command runs without a wait.
  StopCount = 65535;
  SetMoveFrequency(frequency);
  if (MoveFrequency != SavedFrequency) StopLimit = FrequencyStopLimit(MoveFrequency);
  Route.Items = route.Items;
  Route.Repeat = route.Repeat;
  Route.Skippable = route.Skippable;
  // RunRoute returns early on an empty route and would never end it, so it is ended here and the
  // frequency restored.
  if (Route.Items.empty()) EndRoute();
}

void TQelgCharacter::EndRoute() {
  if (!RouteOverride) return;
  SetMoveFrequency(SavedFrequency);
  StopLimit = FrequencyStopLimit(MoveFrequency);
  RouteOverride = false;
  RouteDone = false;
}

void TQelgCharacter::ChooseRouteDirection(int32_t code) {
  if (code >= rcMoveUp && code <= rcMoveUpLeft) {
    // These move codes are themselves direction numbers.
    MoveDirection = static_cast<uint8_t>(code);
    return;
  }
  if (code >= rcFaceUp) MoveDirection = SpriteDirection;  // turns start from the shown direction
  switch (code) {
    case rcMoveRandom:
    case rcFaceRandom: FaceRandom(); break;
    case rcMoveTowardHero:
    case rcFaceHero: FaceHero(); break;
    case rcMoveAwayFromHero:
    case rcFaceAwayFromHero: FaceAwayFromHero(); break;
    case rcTurnRight: TurnRight(); break;
    case rcTurnLeft: TurnLeft(); break;
    case rcTurnAround: TurnAround(); break;
    case rcTurnRandomSide: TurnRandomSide(); break;
    default:
      if (code >= rcFaceUp && code <= rcFaceLeft) MoveDirection = static_cast<uint8_t>(code - rcFaceUp);
      break;  // move forward keeps the direction
  }
}

// Takes one step for a route. A blocked step is skipped with both directions restored when the
// route is skippable; otherwise index stays, and the same command is tried again on a later
// update.
void TQelgCharacter::RouteStep(const TQelMoveRoute& route, int32_t& index, int32_t direction, uint8_t moveBefore,
                               uint8_t spriteBefore) {
  MoveDirection = static_cast<uint8_t>(direction);
  Move(direction);
  const bool started = RemainingStep > 0;
  if (started || route.Skippable) ++index;
  if (!started && route.Skippable) {
    MoveDirection = moveBefore;
    SpriteDirection = spriteBefore;
  }
  StopLimit = FrequencyStopLimit(MoveFrequency);
}

void TQelgCharacter::RouteFace(int32_t& index) {
  UpdateSpriteDirection();
  ++index;
  // A turn waits half as long as a step: 32 updates at frequency 3 instead of 64.
  StopLimit = FrequencyStopLimit(MoveFrequency) / 2;
  StopCount = 0;
}

// Adds up the moves between begin-jump and end-jump into one target: right, right, up gives (+2,
// -1). Returns false only when the block has no end.
bool TQelgCharacter::RouteJump(const TQelMoveRoute& route, int32_t& index) {
  const int32_t begin = index;
  const uint8_t moveBefore = MoveDirection;
  const uint8_t spriteBefore = SpriteDirection;
  ++index;
  int64_t e = X;
  int64_t f = Y;
  for (;;) {
    const TQelMoveRouteItem* item = route.Item(index);
    if (item == nullptr) return false;  // never closed: no jump
    const int32_t code = item->Code;
    ++index;
    if (code == rcEndJump) break;
    // Facing commands count too, because a following move forward uses the direction they set.
    // Codes outside this range are passed over.
    if (code >= rcMoveUp && code <= rcFaceAwayFromHero) {
      ChooseRouteDirection(code);
      if (code <= rcMoveForward) {
        e += kDx[MoveDirection];
        f += kDy[MoveDirection];
      }
    }
  }
  StopLimit = FrequencyStopLimit(MoveFrequency);
  Jump(ToInt32(e), ToInt32(f));
  if (RemainingStep == 0) {
    if (route.Skippable) {
      MoveDirection = moveBefore;
      SpriteDirection = spriteBefore;
    } else {
      // Back to the begin-jump command, so that the whole block is tried again later.
      index = begin;
    }
  }
  return true;
}

bool TQelgCharacter::RouteSwitch(const TQelMoveRouteItem& item, int32_t& index, bool on) {
  TQelgCharacterWorld& world = CharacterWorld();
  world.SetSwitch(item.IntArg, on);
  // Must come before the refresh: index is then at least 1, so finding 0 afterwards means that a
  // route was started anew and the caller must stop using its item.
  ++index;
  world.RefreshEventPages();
  // The refresh may have replaced this route.
  return index != 0;
}

// Runs commands until one starts a step or needs a wait, the route ends, or no progress is
// possible. Commands without a wait, such as a speed change, run one after another in the same
// call.
void TQelgCharacter::RunRoute(const TQelMoveRoute& route, int32_t& index, bool isOverride) {
  if (isOverride && !RouteOverride) return;
  if (route.Count() == 0) return;
  const int32_t entry = index;
  for (;;) {
    if (RemainingStep > 0 || StopCount < StopLimit) return;
    if (index >= route.Count()) {
      if (isOverride) RouteDone = true;
      if (!route.Repeat) {
        if (isOverride) EndRoute();
        return;
      }
      index = 0;
      // Having begun at command 0, this call has run the whole route; going on could loop forever
      // over commands that take no time.
      if (entry == 0) return;
    }
    if (index < 0) index = 0;
    const int32_t at = index;
    const uint8_t moveBefore = MoveDirection;
    const uint8_t spriteBefore = SpriteDirection;
    const TQelMoveRouteItem& item = route.Items[static_cast<size_t>(at)];
    const int32_t code = item.Code;
    if (code >= rcMoveUp && code < rcMoveForward) {
      ChooseRouteDirection(code);
      RouteStep(route, index, MoveDirection, moveBefore, spriteBefore);
    } else if (code == rcMoveForward) {
      Move(MoveDirection);
      const bool started = RemainingStep > 0;
      if (started || route.Skippable) ++index;
      if (!started && route.Skippable) MoveDirection = moveBefore;
      // Unlike RouteStep, moving forward keeps the shown direction even when the step succeeds,
      // undoing the turn made in Move.
      SpriteDirection = spriteBefore;
      StopLimit = FrequencyStopLimit(MoveFrequency);
    } else if (code >= rcFaceUp && code <= rcFaceAwayFromHero) {
      ChooseRouteDirection(code);
      RouteFace(index);
    } else {
      switch (code) {
        case rcWait:
          ++index;
          // At frequency 3 this is 64 / 2 + 20 = 52 updates; even frequency 8 waits 20.
          StopLimit = FrequencyStopLimit(MoveFrequency) / 2 + 20;
          StopCount = 0;
          break;
        case rcBeginJump:
          if (!RouteJump(route, index)) return;
          break;
        case rcLockFacing:
          DirectionFixed = true;
          ++index;
          break;
        case rcUnlockFacing:
          // These animation types keep their facing locked, whatever the route says.
          if (AnimationType != kAnimWalkLocked && AnimationType != kAnimStepLocked && AnimationType != kAnimFixed) {
            DirectionFixed = false;
          }
          ++index;
          break;
        case rcSpeedUp: SetMoveSpeed(MoveSpeed + 1); ++index; break;
        case rcSpeedDown: SetMoveSpeed(MoveSpeed - 1); ++index; break;
        case rcFrequencyUp: SetMoveFrequency(MoveFrequency + 1); ++index; break;
        case rcFrequencyDown: SetMoveFrequency(MoveFrequency - 1); ++index; break;
        case rcSwitchOn:
        case rcSwitchOff:
          if (!RouteSwitch(item, index, code == rcSwitchOn)) return;
          break;
        case rcChangeGraphic:
          SetSprite(item.CharSetName, item.CharIndex);
          ++index;
          break;
        case rcPlaySound: {
          TQelSound sound;
          sound.FileName = item.SoundName;
          sound.Volume = item.Volume;
          sound.Tempo = item.Tempo;
          sound.Balance = item.Balance;
          CharacterWorld().PlaySound(sound);
          ++index;
          break;
        }
        // RouteThrough remembers the choice, so that SetHidden can return to it.
        case rcThroughOn: RouteThrough = Through = true; ++index; break;
        case rcThroughOff: RouteThrough = Through = false; ++index; break;
        case rcStopAnimation: AnimationStopped = true; ++index; break;
        case rcResumeAnimation: AnimationStopped = false; ++index; break;
        case rcTransparencyUp: SetTransparency(Transparency + 1); ++index; break;
        case rcTransparencyDown: SetTransparency(Transparency - 1); ++index; break;
        default: ++index; break;  // end-jump outside a block and unknown codes
      }
    }
    // An unchanged index is a blocked command to retry later. Being back at entry means a
    // repeating route has gone full circle without taking time.
    if (index == at || index == entry) return;
  }
}

// --- Drawing ----------------------------------------------------------------

void TQelgCharacter::Draw() {
  if (!Active) return;
  const int32_t x = ScreenX();
  const int32_t y = ScreenY();
  DrawAt(x, y);
  const TQelgMap* map = Map();
  if (map == nullptr) return;
  const int32_t w = map->Width() * 16;
  const int32_t h = map->Height() * 16;
  // ScreenX starts at -12, so on a map 21 cells wide the copy can stand at 324, where half of a
  // 24-pixel sprite still reaches into the 320-pixel screen. With 22 cells it would begin at 340,
  // outside.
  const bool copyRight = map->LoopsHorizontally() && map->Width() <= 21;
  const bool copyDown = map->LoopsVertically() && map->Height() <= 16;
  if (copyRight) DrawAt(x + w, y);
  if (copyDown) DrawAt(x, y + h);
  if (copyRight && copyDown) DrawAt(x + w, y + h);
}

void TQelgCharacter::DrawAt(int32_t x, int32_t y) {
  TQelgCharacterWorld& world = CharacterWorld();
  TVesperBoard* board = world.Board();
  if (board == nullptr) return;
  x += world.ShakeX();
  // Height is taken off y only when drawing, so ScreenY stays on the ground during a jump.
  y += world.ShakeY() - JumpHeight();
  if (SpriteName.empty()) {
    TQelChipSetGraphic* chips = world.ChipSet();
    if (chips == nullptr) return;
    chips->SetOpacityLevel(Transparency);
    chips->DrawTile(*board, x - 8, y - 16, 16, TQelgMap::kUpperChipBase + SpriteIndex, world.FrameCounter());
    // The graphic is shared, so its opacity is put back for whatever is drawn next; the character
    // sets below are treated the same way.
    chips->SetOpacityLevel(0);
    return;
  }
  TQelCharSetGraphic* sets = world.CharSets();
  if (sets == nullptr) return;
  const int index = sets->Load(SpriteName);  // a look-up once loaded; marks the set in use
  TVesperSheet& sheet = sets->SheetAt(index);
  const int level = static_cast<int>(std::clamp(std::nearbyint(FlashLevel), 0.0, 32.0));
  sheet.OwnColor.SetFlash(std::clamp(FlashRed, 0, 31), std::clamp(FlashGreen, 0, 31), std::clamp(FlashBlue, 0, 31),
                          level, true);
  world.ApplyScreenTint(sheet);
  sets->OpacityLevel = Transparency;
  sets->DrawCharacter(*board, x, y, index, SpriteIndex, SpriteDirection, AnimFrame, BushDepth());
  sets->OpacityLevel = 0;
}
