// The base of everything that stands and walks on the map: the hero, the
// three vehicles and the map events. A character holds a cell and a
// sub-cell step counter, its moving and shown directions, speed and
// frequency, its sprite and animation, a move route with its position, the
// jump state, through and hidden modes and a colour flash, and draws itself.
//
// Movement is cell by cell: a step tests passability and collision, moves
// the logical position to the target cell at once and counts a 256-unit
// remaining step down frame by frame; the drawn position is interpolated
// from it. What differs by kind (player input, autonomous event movement,
// vehicle rules) is the one abstract operation UpdateSelfMovement.
//
// Directions: 0 up, 1 right, 2 down, 3 left, 4 up-right, 5 down-right,
// 6 down-left, 7 up-left; a sprite shows 0 to 3 only.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "database/MoveRoute.h"
#include "format/Catalog.h"
#include "world/QelgMapCharacter.h"

class TQelgMap;
class TQelgCharacter;

// How the map state sees a character (its map, cell, layer and tile). A
// separate base, so that the character's own fields keep their names.
class TQelgCharacterPlace : public TQelgMapCharacter {
 public:
  int32_t MapId() const final;
  int32_t CellX() const final;
  int32_t CellY() const final;
  bool ThroughMode() const final;
  TCharacterLayer DrawLayer() const final;
  int32_t TileGraphic() const final;
  int32_t EventId() const final;
  TQelgCharacter* WalkingCharacter() final;

 private:
  const TQelgCharacter& Self() const;
};

class TQelgCharacter : public TCatalogItem, public TQelgCharacterPlace {
 public:
  static constexpr int32_t kStepUnits = 256;
  static constexpr int32_t kNoOrigin = std::numeric_limits<int32_t>::max();
  static constexpr int32_t kDefaultSpeed = 3;

  // Layers.
  static constexpr uint8_t kBelowHero = 0;
  static constexpr uint8_t kHeroLevel = 1;
  static constexpr uint8_t kAboveHero = 2;

  // Animation types.
  static constexpr uint8_t kAnimWalk = 0;
  static constexpr uint8_t kAnimStep = 1;
  static constexpr uint8_t kAnimWalkLocked = 2;
  static constexpr uint8_t kAnimStepLocked = 3;
  static constexpr uint8_t kAnimFixed = 4;
  static constexpr uint8_t kAnimSpin = 5;

  // Route command codes.
  enum : int32_t {
    rcMoveUp = 0,
    rcMoveUpLeft = 7,
    rcMoveRandom = 8,
    rcMoveTowardHero = 9,
    rcMoveAwayFromHero = 10,
    rcMoveForward = 11,
    rcFaceUp = 12,
    rcFaceLeft = 15,
    rcTurnRight = 16,
    rcTurnLeft = 17,
    rcTurnAround = 18,
    rcTurnRandomSide = 19,
    rcFaceRandom = 20,
    rcFaceHero = 21,
    rcFaceAwayFromHero = 22,
    rcWait = 23,
    rcBeginJump = 24,
    rcEndJump = 25,
    rcLockFacing = 26,
    rcUnlockFacing = 27,
    rcSpeedUp = 28,
    rcSpeedDown = 29,
    rcFrequencyUp = 30,
    rcFrequencyDown = 31,
    rcSwitchOn = 32,
    rcSwitchOff = 33,
    rcChangeGraphic = 34,
    rcPlaySound = 35,
    rcThroughOn = 36,
    rcThroughOff = 37,
    rcStopAnimation = 38,
    rcResumeAnimation = 39,
    rcTransparencyUp = 40,
    rcTransparencyDown = 41,
  };

  // Timing tables; out-of-range speeds and frequencies take the nearest end.
  static int32_t WalkUnits(int32_t speed);
  static int32_t JumpUnits(int32_t speed);
  static int32_t MovingAnimFrames(int32_t speed);
  static int32_t StandingAnimFrames(int32_t speed);
  static int32_t SpinFrames(int32_t speed);
  static int32_t FrequencyStopLimit(int32_t frequency);

  // number: 0 hero, 1 to 3 boat, ship, airship, else the event number.
  explicit TQelgCharacter(int32_t number = 0);

  // --- Fields, in declaration order (saved unless noted).
  bool Active = true;
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t MoveDirection = 2;
  uint8_t SpriteDirection = 2;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
  int32_t RemainingStep = 0;
  int32_t MoveFrequency = 2;
  int32_t SavedFrequency = 2;  // not saved
  uint8_t Layer = kHeroLevel;
  bool ForbidOverlap = false;
  uint8_t AnimationType = kAnimWalk;
  bool DirectionFixed = false;
  int32_t MoveSpeed = kDefaultSpeed;
  TQelMoveRoute Route;
  bool RouteOverride = false;
  int32_t RouteIndex = 0;
  bool RouteDone = false;
  bool Hidden = false;
  bool RouteThrough = false;
  bool AnimationStopped = false;
  bool Through = false;
  int32_t StopCount = 0;
  int32_t AnimCount = 0;
  int32_t StopLimit = 0;
  bool Jumping = false;
  int32_t JumpStartX = 0;
  int32_t JumpStartY = 0;
  bool Paused = false;
  bool Flying = false;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  bool UpdatedThisFrame = false;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;

  // --- Record. Values that index fixed tables are brought into their
  // ranges after reading.
  void Reset() override;
  void AfterRead() override;

  // --- Virtual operations, in slot order.
  // The drawing anchor lies within x -32 .. 352 and y -32 .. 272.
  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TQelgCharacter& other, bool solidTile) const;
  // Passability and collision of one step; fromX kNoOrigin tests the target
  // cell alone (any direction).
  virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  virtual void Move(int32_t direction);
  virtual void AdvanceStep(int32_t units);
  virtual void UpdateAnimation();
  // What the character does on its own when idle.
  virtual void UpdateSelfMovement() = 0;
  virtual void UpdateSpriteDirection();
  // Preloads the character set and stores name and cell.
  virtual void SetSprite(const std::string& name, int32_t index);
  // Stores the three values and ends any step.
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  // Once per frame.
  virtual void Update();
  virtual void Draw();

  // The map event number of the character; 0 for the hero and vehicles.
  // Map events override it (the passability test leaves their own tile out).
  virtual int32_t EventNumber() const { return 0; }

  // --- Assignments that keep table indexes in range.
  void SetMoveSpeed(int32_t speed);
  void SetMoveFrequency(int32_t frequency);
  void SetTransparency(int32_t level);
  void SetAnimationType(int32_t type);
  void SetLayer(int32_t layer);

  // --- Routes.
  // Makes an encoded command list the override route (a broken list raises
  // the stream read error and leaves the character as it was).
  void StartRoute(std::span<const uint8_t> commands, int32_t frequency, bool repeat, bool skippable);
  void StartRoute(const TQelMoveRoute& route, int32_t frequency);
  void EndRoute();
  // Runs route commands from index while the character is idle and its
  // stop time is over. isOverride: route is the override route.
  void RunRoute(const TQelMoveRoute& route, int32_t& index, bool isOverride);

  // --- Facing (MoveDirection only).
  void FaceToward(int32_t x, int32_t y);
  void FaceHero();
  void FaceAwayFromHero();
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandomSide();
  void FaceRandom();

  // --- Position and appearance.
  bool Idle() const { return RemainingStep == 0; }
  bool IsThrough() const { return Through || Hidden; }
  int32_t ScreenX() const;
  int32_t ScreenY() const;
  int32_t TerrainId() const;
  int32_t JumpHeight() const;
  int32_t BushDepth() const;
  bool IdleOnSameCell(const TQelgCharacter& other) const;
  int32_t DirectionBit(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const;
  void Jump(int32_t x, int32_t y);
  void SetHidden(bool hidden);
  void Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);

  // The character behind a map-state entry; nullptr for anything else.
  static TQelgCharacter* FromMapCharacter(TQelgMapCharacter* entry);

 protected:
  // The map the character stands on (nullptr for none).
  TQelgMap* Map() const;
  // Tells the map after X, Y or MapId changed.
  void CellChanged();

 private:
  void DrawAt(int32_t x, int32_t y);
  // Pixel position along one axis, interpolated over the step or jump.
  int64_t StepPixels(int32_t cell, int32_t jumpStart, bool forward, bool backward) const;
  // Route command helpers.
  // Sets MoveDirection as a movement (0 to 11) or facing (12 to 22)
  // command chooses it.
  void ChooseRouteDirection(int32_t code);
  void RouteStep(const TQelMoveRoute& route, int32_t& index, int32_t direction, uint8_t moveBefore,
                 uint8_t spriteBefore);
  void RouteFace(int32_t& index);
  // False when the route ends inside the jump block (no jump).
  bool RouteJump(const TQelMoveRoute& route, int32_t& index);
  // False when the page refresh replaced the route.
  bool RouteSwitch(const TQelMoveRouteItem& item, int32_t& index, bool on);
  void ClampFields();
};
