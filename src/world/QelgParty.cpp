/*
 * Runs the hero on the map: turns held keys into steps, handles boarding and leaving vehicles,
 * starts events, rolls for random battles and drags the camera along. UpdateSelfMovement makes the
 * decisions, Move and AdvanceStep carry the step and its side effects, and Update finishes
 * boarding, moves the vehicle with the hero and pans the camera. Several actions are only flagged
 * and carried out later, such as the menu, an encounter and the end of a boarding step.
 * VehicleKind, InVehicle, Boarding and Leaving together hold the ride's state, while WalkSpeed
 * keeps the speed to return to. The map, system, database and input are singletons tested for
 * presence, so much of the code degrades quietly without them.
 */
#include "world/QelgParty.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/QelGround.h"
#include "database/QelMonGroup.h"
#include "database/QelPlayer.h"
#include "database/QelSound.h"
#include "database/QelSystem.h"
#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "input/MultiInput.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "world/CharacterRows.h"
#include "world/CharacterWorld.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgPanorama.h"
#include "world/QelgShip.h"
#include "world/QelgSystem.h"
#include "world/ScreenEffects.h"
#include "world/WorldAccess.h"

namespace {

constexpr std::array<int32_t, 6> kPanSpeeds = {4, 8, 16, 32, 64, 128};

// Brings a difference on a looping axis into -size/2 .. size/2.
int64_t NearestCopy(int64_t d, bool loops, int32_t cells) {
  // On a looping axis the shorter way round wins. With a size of 5120, a difference of 5000
  // becomes -120 and -5000 becomes 120; exactly half the size stays positive. The remainder of a
  // negative number is negative in C++, hence the added size.
  if (!loops || cells <= 0) return d;
  const int64_t size = int64_t{cells} * TQelgMap::kCellUnits;
  d %= size;
  if (d < 0) d += size;
  if (d * 2 > size) d -= size;
  return d;
}

// Not owned here: SetQelgParty stores the pointer, and whoever registers a hero must clear it
// before that hero goes away.
TQelgParty* Registered = nullptr;

}  // namespace

TQelgParty::TQelgParty() : TQelgCharacter(0) { Reset(); }

const TBinding& TQelgParty::Binding() const {
  using P = TQelgParty;
  static const TBinding binding = CharacterBinding(TBindingOf<P>()
                                                       .Bool(101, "Boarding", &P::Boarding, false)
                                                       .Bool(102, "InVehicle", &P::InVehicle, false)
                                                       .Int(103, "VehicleKind", &P::VehicleKind, 0)
                                                       .Bool(104, "Leaving", &P::Leaving, false)
                                                       .Int(105, "WalkSpeed", &P::WalkSpeed, kHeroSpeed)
                                                       .Bool(108, "MenuRequested", &P::MenuRequested, false)
                                                       .Bool(111, "CameraFollows", &P::CameraFollows, true)
                                                       .Int(112, "PanX", &P::PanX, TQelgMap::kCentreX)
                                                       .Int(113, "PanY", &P::PanY, TQelgMap::kCentreY)
                                                       .Int(114, "PanTargetX", &P::PanTargetX, TQelgMap::kCentreX)
                                                       .Int(115, "PanTargetY", &P::PanTargetY, TQelgMap::kCentreY)
                                                       .Int(121, "PanSpeed", &P::PanSpeed, kDefaultPanSpeed)
                                                       .Int(124, "EncounterCounter", &P::EncounterCounter, 0)
                                                       .Bool(125, "EncounterPending", &P::EncounterPending, false)
                                                       .Int(131, "MapSaveCount", &P::MapSaveCount, 0)
                                                       .Int(132, "DatabaseSaveCount", &P::DatabaseSaveCount, 0),
                                                   kHeroSpeed);
  return binding;
}

// The hero's speed is set after the base reset, so it stands whatever speed the base leaves
// behind.
void TQelgParty::Reset() {
  TQelgCharacter::Reset();
  MoveSpeed = kHeroSpeed;
}

void TQelgParty::Write(TStreamWriter& stream) const {
  // The counters describe the files the game was saved against.
  auto& self = const_cast<TQelgParty&>(*this);
  // Both counters must be refreshed before the base call writes the record. Without a map or
  // database the value already held is written.
  if (HasQelMap()) self.MapSaveCount = QelMap().SaveCount;
  if (HasDataBase()) self.DatabaseSaveCount = QelSystem().SaveCount;
  TQelgCharacter::Write(stream);
}

void TQelgParty::Read(TStreamReader& stream) {
  TQelgCharacter::Read(stream);
  // A speed of 0 or less read from a save becomes 1. StepPan and PanFramesLeft apply the same
  // floor, the latter because it divides by the speed.
  PanSpeed = std::max(PanSpeed, 1);
  // The saved sprite stands until the party changes: the party itself is
  // read after the hero.
  if (LoadsMapOnRead && MapId != 0 && HasQelgMap()) QelgMap().LoadMap(true);
}

// --- Sprite and animation.

bool TQelgParty::DatabaseLeaderSprite(std::string& name, int32_t& index, int32_t& transparency) {
  // The fallback when no Services are attached: the first player in the database stands in as
  // leader. A translucent sprite is drawn at transparency 3.
  if (!HasDataBase() || QelPlayer().Count() == 0) return false;
  const TQelPlayerItem& first = *QelPlayer().ItemAt(0);
  name = first.SpriteFile;
  index = first.SpriteIndex;
  transparency = first.SpriteTranslucent ? 3 : 0;
  return true;
}

void TQelgParty::RefreshSprite() {
  std::string name;
  int32_t index = 0;
  int32_t transparency = 0;
  bool any = false;
  if (Services != nullptr) {
    any = Services->LeaderSprite(name, index, transparency);
  } else {
    any = DatabaseLeaderSprite(name, index, transparency);
  }
  // With no leader the sprite name is emptied, so a former leader's picture does not stay on the
  // hero.
  if (!any) {
    name.clear();
    index = 0;
    transparency = 0;
  }
  SetSprite(name, index);
  SetTransparency(transparency);
}

void TQelgParty::ResetAnimation() {
  AnimFrame = 1;
  AnimCount = 0;
}

// The ride is remembered only as a kind, and the vehicle is searched for on the map each time. The
// first vehicle of that kind wins, and null is returned on foot or without a map, so callers must
// test the result.
TQelgShip* TQelgParty::RiddenVehicle() const {
  if (VehicleKind < TQelgShip::kBoat || VehicleKind > TQelgShip::kAirship || !HasQelgMap()) return nullptr;
  const TQelgMap& map = QelgMap();
  for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
    auto* ship = dynamic_cast<TQelgShip*>(FromMapCharacter(map.CharacterAt(i)));
    if (ship != nullptr && ship->Kind == VehicleKind) return ship;
  }
  return nullptr;
}

void TQelgParty::LeaveVehicleNow() {
  // A step onto or off a vehicle ends too: nothing of the ride survives.
  Boarding = false;
  Leaving = false;
  // VehicleKind is already set while the hero is still stepping aboard and InVehicle is not, so
  // both are tested to catch a ride that has only half begun.
  if (!InVehicle && VehicleKind == 0) return;
  // The vehicle must be found before VehicleKind is cleared below, since the search goes by that
  // kind.
  if (TQelgShip* ridden = RiddenVehicle()) {
    ridden->DescentCount = 0;
    ridden->AscentCount = 0;
    ridden->Flying = false;
    ridden->FaceLeft();
  }
  InVehicle = false;
  Boarding = false;
  Leaving = false;
  VehicleKind = 0;
  MoveSpeed = WalkSpeed;
  Flying = false;
  PlayReturnMusic();
}

void TQelgParty::PlayReturnMusic() {
  if (!HasQelgSystem()) return;
  TQelgSystem& system = QelgSystem();
  // A copy is changed, so the remembered music keeps its own fade-in while this playback starts
  // without one.
  TQelMusic music = system.VehicleReturnMusic;
  music.FadeIn = 0;
  system.PlayMusic(music, false);
}

void TQelgParty::PlayVehicleMusic(int32_t kind) {
  if (!HasQelgSystem()) return;
  TQelgSystem& system = QelgSystem();
  // The current music must be saved before the vehicle's replaces it; PlayReturnMusic plays it
  // when the ride ends.
  system.VehicleReturnMusic = system.CurrentMusic;
  const TSystemMusicSlot slot = kind == TQelgShip::kBoat   ? TSystemMusicSlot::Boat
                                : kind == TQelgShip::kShip ? TSystemMusicSlot::Ship
                                                           : TSystemMusicSlot::Airship;
  system.PlayMusic(system.SystemMusic(slot), false);
}

bool TQelgParty::CollidesWith(const TQelgCharacter& other, bool solidTile) const {
  const auto* ship = dynamic_cast<const TQelgShip*>(&other);
  // An airship never blocks the hero, which lets him walk onto its cell; VehicleAction boards it
  // only from there.
  if (ship != nullptr && ship->Kind == TQelgShip::kAirship) return false;
  return TQelgCharacter::CollidesWith(other, solidTile);
}

bool TQelgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  if (InVehicle) {
    // While riding, the vehicle's own rules decide where the pair may go. If it cannot be found,
    // the walking rules apply.
    if (TQelgShip* ridden = RiddenVehicle()) return ridden->CanMove(fromX, fromY, toX, toY);
  }
  return TQelgCharacter::CanMove(fromX, fromY, toX, toY);
}

namespace {

// Steps by direction: 0 up, 1 right, 2 down, 3 left, then the diagonals 4 up-right, 5 down-right,
// 6 down-left and 7 up-left. Y grows downwards.
constexpr std::array<int32_t, 8> kFrontDx = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr std::array<int32_t, 8> kFrontDy = {-1, 0, 1, 0, -1, 1, 1, -1};
// The passability side of each walking direction: up 3, right 2, down 0, left 1.
constexpr std::array<int32_t, 4> kSideOf = {kDirUp, kDirRight, kDirDown, kDirLeft};
// A cell is entered by the side facing the mover: walking up (0) enters the next cell through its
// lower side.
constexpr std::array<int32_t, 4> kOppositeSide = {kDirDown, kDirLeft, kDirUp, kDirRight};

// An active map event with a page at a cell, on the hero's level only when
// sameLevel is set.
bool EventAt(const TQelgMap& map, int32_t x, int32_t y, bool sameLevel) {
  const int32_t n = map.CharacterCount();
  // The search starts after index -1 and resumes after each hit. The cell is checked again on each
  // character, and those with event id 0, such as ones that are no event, are passed over.
  for (int32_t i = map.NextCharacterAt(x, y, -1, n); i >= 0; i = map.NextCharacterAt(x, y, i, n)) {
    const TQelgMapCharacter* c = map.CharacterAt(i);
    if (c == nullptr || c->EventId() == 0 || c->CellX() != x || c->CellY() != y) continue;
    // A running event counts only while it shows a page.
    if (const auto* event = dynamic_cast<const TQelgEventItem*>(c);
        event != nullptr && (!event->Active || event->Page == nullptr))
      continue;
    if (!sameLevel || c->DrawLayer() == TCharacterLayer::Same) return true;
  }
  return false;
}

}  // namespace

// The decision key's vehicle part: lands, steps ashore or boards, and returns true if it did so.
// On false the caller goes on to trigger events with the same key press.
bool TQelgParty::VehicleAction() {
  if (!HasQelgMap()) return false;
  TQelgMap& map = QelgMap();
  // The side tables below hold only the four straight directions, so after a diagonal move (4 to
  // 7) the way the sprite faces is used instead.
  const int32_t dir = MoveDirection > 3 ? SpriteDirection : MoveDirection;
  const int32_t fx = map.WrapX(X + kFrontDx[static_cast<size_t>(dir)]);
  const int32_t fy = map.WrapY(Y + kFrontDy[static_cast<size_t>(dir)]);
  if (InVehicle) {
    TQelgShip* ridden = RiddenVehicle();
    if (ridden == nullptr) return false;
    if (VehicleKind == TQelgShip::kAirship) {
      if (ridden->AscentCount > 0 || ridden->DescentCount > 0) return false;
      ridden->FaceLeft();
      // Only starts the landing. UpdateAirship takes 8 off per frame, so 256 lasts 32 frames, and
      // the hero stays InVehicle until it has checked the ground.
      ridden->DescentCount = 256;
      return true;
    }
    // Going ashore needs a cell ahead that can be entered from this side and holds no event on the
    // hero's level.
    if (!map.TileAllows(fx, fy, kOppositeSide[static_cast<size_t>(dir)], 0) || EventAt(map, fx, fy, true))
      return false;
    ridden->FaceLeft();
    InVehicle = false;
    Leaving = true;
    // The walking speed comes back before the step starts, so the step ashore is made at that
    // speed.
    MoveSpeed = WalkSpeed;
    // The step's own checks are bypassed because the landing cell was tested above. Through goes
    // back to the route's setting right after Move, so later steps are checked again. Update
    // clears Leaving once the step ends.
    Through = true;
    Move(dir);
    Through = RouteThrough;
    VehicleKind = 0;
    PlayReturnMusic();
    return true;
  }
  // On foot: the airship under the hero, or a boat or ship in front.
  TQelgShip* boat = nullptr;
  TQelgShip* ship = nullptr;
  for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
    auto* v = dynamic_cast<TQelgShip*>(FromMapCharacter(map.CharacterAt(i)));
    if (v == nullptr || v->MapId != MapId) continue;
    // The airship is boarded on the spot, without a step, so Boarding is not used. Both must be
    // standing still, or the two could be apart in mid-step.
    if (v->Kind == TQelgShip::kAirship && v->X == X && v->Y == Y && v->Idle() && Idle()) {
      VehicleKind = TQelgShip::kAirship;
      InVehicle = true;
      v->FaceLeft();
      v->AscentCount = 256;
      v->Flying = Flying = true;
      // The walking speed must be kept before the vehicle's speed overwrites it, as landing
      // restores it from WalkSpeed.
      WalkSpeed = MoveSpeed;
      MoveSpeed = v->MoveSpeed;
      PlayVehicleMusic(TQelgShip::kAirship);
      return true;
    }
    if (v->X != fx || v->Y != fy) continue;
    if (v->Kind == TQelgShip::kBoat) boat = v;
    if (v->Kind == TQelgShip::kShip) ship = v;
  }
  // The hero's own tile must let him out on the side he faces. The vehicle's cell is not tested,
  // since a walker could not normally enter it.
  if (!map.TileAllows(X, Y, kSideOf[static_cast<size_t>(dir)], 0)) return false;
  // If a boat and a ship share the cell ahead, the ship is taken.
  TQelgShip* target = ship != nullptr ? ship : boat;
  if (target == nullptr) return false;
  VehicleKind = target->Kind;
  // Through lets the hero step onto a cell closed to walkers. InVehicle is not set yet: Update
  // sets it, and takes over the vehicle's speed, when this step has ended, so the step itself is
  // made at walking speed.
  Through = true;
  Move(dir);
  Through = Hidden || RouteThrough;
  Boarding = true;
  WalkSpeed = MoveSpeed;
  PlayVehicleMusic(target->Kind);
  return true;
}

// Take-off and landing, one step a frame.
void TQelgParty::UpdateAirship(TQelgShip& airship) {
  // A take-off counts down from 256 to 0 in 32 frames and has priority over a landing.
  if (airship.AscentCount > 0) {
    airship.AscentCount = std::max(airship.AscentCount - 8, 0);
    return;
  }
  if (airship.DescentCount <= 0) return;
  airship.DescentCount = std::max(airship.DescentCount - 8, 0);
  if (airship.DescentCount > 0 || !HasQelgMap()) return;
  const TQelgMap& map = QelgMap();
  const int32_t terrainId = TerrainId();
  const TQelGroundItem* terrain = HasDataBase() ? QelGround().Find(terrainId) : nullptr;
  // The ground is judged only on the landing's last frame. The terrain must allow airships, and no
  // active event may be on the cell at any level, hence false for sameLevel.
  bool free = terrain != nullptr && terrain->AirshipLands && !EventAt(map, X, Y, false);
  for (int32_t i = 0, n = map.CharacterCount(); free && i < n; ++i) {
    const auto* v = dynamic_cast<const TQelgShip*>(FromMapCharacter(map.CharacterAt(i)));
    // A boat or ship on the cell prevents landing. Airships are left out because the one being
    // landed is itself on this cell.
    if (v != nullptr && v->Kind != TQelgShip::kAirship && v->MapId == MapId && v->X == X && v->Y == Y) free = false;
  }
  const int32_t dirBits = kPassDown | kPassLeft | kPassRight | kPassUp;
  // Both tile layers must be open on at least one side; a cell closed all round on either layer is
  // refused.
  free = free && (map.UpperFlags(map.UpperTile(X, Y)) & dirBits) != 0 &&
         (map.LowerFlags(map.LowerTile(X, Y)) & dirBits) != 0;
  // A refused landing turns into a new take-off: the hero is still InVehicle and climbs for
  // another 32 frames.
  if (!free) {
    airship.AscentCount = 256;
    return;
  }
  InVehicle = false;
  MoveDirection = SpriteDirection = 2;
  VehicleKind = 0;
  MoveSpeed = WalkSpeed;
  Flying = airship.Flying = false;
  airship.FaceLeft();
  PlayReturnMusic();
}

// --- Player control.

void TQelgParty::UpdateSelfMovement() {
  // While the airship rises or sinks, neither routes nor keys are handled, so the hero cannot move
  // away from the spot being landed on.
  if (VehicleKind == TQelgShip::kAirship) {
    if (TQelgShip* airship = RiddenVehicle(); airship != nullptr && (airship->AscentCount > 0 || airship->DescentCount > 0)) {
      UpdateAirship(*airship);
      return;
    }
  }
  RunRoute(Route, RouteIndex, true);
  // A running event script drops a menu request, so the menu does not pop up when the script ends.
  if (!CharacterWorld().InterpreterIdle()) {
    MenuRequested = false;
    return;
  }
  if (Paused || RouteOverride) return;
  if (Services != nullptr && Services->MessageShown()) return;
  // A pending battle goes before the menu and cancels its request. If no battle scene results, for
  // example with no matching group, the frame carries on as usual.
  if (EncounterPending) {
    MenuRequested = false;
    StartEncounter();
    if (HasQelgSystem() && QelgSystem().SceneNumber == snBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = false;
    if (HasQelgSystem()) QelgSystem().SceneNumber = snMenu;
    ResetAnimation();
    if (Services != nullptr) Services->MenuSound();
    return;
  }
  TriggerHere(kTriggerEventTouch, false);
  // An event started by the touch check above, or a waiting common event, takes this frame before
  // the keys are read.
  if (CharacterWorld().AutorunCommonEventReady() || AnyEventStarted()) return;
  if (!HasMultiInput()) return;
  const TMultiInput& input = MultiInput();
  // In test play, holding Ctrl walks through obstacles. The setting lasts only for the Move below
  // and is then put back to the route's own.
  Through = RouteThrough || (TestPlayMode() && input.IsHeld(btCtrl));
  const int32_t held = input.Direction();
  switch (held) {
    case TMultiInput::kDirDown: Move(2); break;
    case TMultiInput::kDirLeft: Move(3); break;
    case TMultiInput::kDirRight: Move(1); break;
    case TMultiInput::kDirUp: Move(0); break;
    default: break;
  }
  Through = RouteThrough;
  // A step has begun, so it is counted and rolled for an encounter. The checks below are thus
  // reached only when standing still or blocked.
  if (RemainingStep > 0) {
    if (Services != nullptr) Services->StepTaken();
    RollEncounter();
    return;
  }
  // Pushing against something counts as touching it, so the events in front are tried even though
  // the hero did not move.
  if (held == TMultiInput::kDirDown || held == TMultiInput::kDirLeft || held == TMultiInput::kDirRight ||
      held == TMultiInput::kDirUp) {
    TriggerInFront(kTriggerHeroTouch, false);
    TriggerInFront(kTriggerEventTouch, false);
  }
  // A vehicle action uses up the key press; events are tried only if there was none.
  if (input.IsTriggered(btDecision) && !VehicleAction()) {
    TriggerInFront(kTriggerHeroTouch, true);
    TriggerInFront(kTriggerEventTouch, true);
    TriggerHere(kTriggerDecision, true);
    TriggerInFront(kTriggerDecision, true);
  }
}

// --- Triggers.

bool TQelgParty::StartEvent(TQelgCharacter& character, int32_t trigger, bool byKey) {
  auto* event = dynamic_cast<TQelgEventItem*>(&character);
  if (event == nullptr || !event->Active || event->Page == nullptr || event->Trigger() != trigger) return false;
  // Only a change from not started to started counts, so an event already waiting does not get
  // StartedByKey overwritten. A fresh start also drops a pending encounter, letting the event go
  // before the battle.
  const bool before = event->Started;
  event->Start();
  if (!event->Started || before) return false;
  event->StartedByKey = byKey;
  EncounterPending = false;
  return true;
}

void TQelgParty::TriggerHere(int32_t trigger, bool byKey) {
  if (InAirship() || !HasQelgMap()) return;
  const TQelgMap& map = QelgMap();
  const int32_t n = map.CharacterCount();
  for (int32_t i = map.NextCharacterAt(X, Y, -1, n); i >= 0; i = map.NextCharacterAt(X, Y, i, n)) {
    TQelgCharacter* c = FromMapCharacter(map.CharacterAt(i));
    // Takes only events above or below the hero. Those on his own level are reached from the
    // neighbouring cell by TriggerInFront.
    if (c == nullptr || c == this || c->X != X || c->Y != Y || c->Layer == kHeroLevel) continue;
    StartEvent(*c, trigger, byKey);
  }
}

void TQelgParty::TriggerInFront(int32_t trigger, bool byKey) {
  if (InAirship() || !HasQelgMap()) return;
  const TQelgMap& map = QelgMap();
  const size_t d = MoveDirection < 8 ? MoveDirection : 2;
  int32_t x = X;
  int32_t y = Y;
  // The decision key reaches across counters: with counters in cells 1 and 2, an event in cell 3
  // starts. The search ends at the first cell that starts an event or is no counter, and after
  // four cells. Touch triggers stop at the first cell.
  for (int32_t cells = 1; cells <= 4; ++cells) {
    x = map.WrapX(x + kFrontDx[d]);
    y = map.WrapY(y + kFrontDy[d]);
    bool started = false;
    const int32_t n = map.CharacterCount();
    for (int32_t i = map.NextCharacterAt(x, y, -1, n); i >= 0; i = map.NextCharacterAt(x, y, i, n)) {
      TQelgCharacter* c = FromMapCharacter(map.CharacterAt(i));
      if (c == nullptr || c == this || c->X != x || c->Y != y || c->Layer != kHeroLevel) continue;
      started = StartEvent(*c, trigger, byKey) || started;
    }
    if (started || trigger != kTriggerDecision || !map.IsCounter(x, y)) return;
  }
}

bool TQelgParty::AnyEventStarted() const {
  if (!HasQelgMap()) return false;
  for (const TQelgEventItem& event : QelgMap().Events)
    if (event.Started) return true;
  return false;
}

// --- Encounters.

bool TQelgParty::EncounterHits(int64_t counter, int64_t terrainRate, int64_t steps, int32_t draw) {
  // The chance grows with the counter. With steps 25 and rate 100, a counter of 100 is below 500,
  // giving 1/16: draws 0 to 163 hit, about 0.25%. At 2500 the factor is 2 and draws 0 to 5242 hit,
  // about 8%. From 4500 on it is 16. A rate or step count of 0 or less never hits.
  if (steps <= 0 || terrainRate <= 0) return false;
  // The factor num / den by how far the counter has come.
  int64_t num = 16;
  int64_t den = 1;
  if (counter < 20 * steps) {
    num = 1, den = 16;
  } else if (counter < 40 * steps) {
    num = 1, den = 8;
  } else if (counter < 60 * steps) {
    num = 1, den = 4;
  } else if (counter < 100 * steps) {
    num = 1, den = 2;
  } else if (counter < 140 * steps) {
    num = 2;
  } else if (counter < 160 * steps) {
    num = 4;
  } else if (counter < 180 * steps) {
    num = 8;
  }
  // rate / 100 x factor / steps x 65536 > draw, in integers.
  return terrainRate * num * 65536 > int64_t{draw} * 100 * den * steps;
}

void TQelgParty::RollEncounter() {
  if (Flying || !HasQelgMap()) return;
  const int32_t steps = QelgMap().EncounterRate();
  if (steps <= 0) return;
  if (TestPlayMode() && HasMultiInput() && MultiInput().IsHeld(btCtrl)) return;
  const TQelGroundItem* terrain = HasDataBase() ? QelGround().Find(TerrainId()) : nullptr;
  // Terrain rates are clamped so that the counter cannot overflow.
  const int32_t rate = std::clamp(terrain != nullptr ? terrain->EncounterRate : 100, -100000, 100000);
  EncounterCounter = static_cast<int32_t>(std::clamp<int64_t>(int64_t{EncounterCounter} + rate, -(1 << 30), 1 << 30));
  // A hit only sets the flag. The battle starts from a later UpdateSelfMovement, and an event that
  // starts in between cancels it.
  if (EncounterHits(EncounterCounter, rate, steps, Random(65536))) {
    EncounterCounter = 0;
    EncounterPending = true;
  }
}

void TQelgParty::StartEncounter() {
  EncounterPending = false;
  if (!HasQelMapTree() || !HasDataBase()) return;
  const int32_t terrainId = TerrainId();
  std::vector<int32_t> candidates;
  // Groups come from the map's own entry and from those of its areas (type 2 children) that
  // contain the hero. A group listed more than once enters the draw each time and is that much
  // likelier.
  for (const TQelMapTreeItem& entry : QelMapTree()) {
    bool here = entry.ID == MapId;
    if (!here && entry.ItemType == 2 && entry.ParentID == MapId) {
      const auto& r = entry.AreaRect;  // left, top, right, bottom; right and bottom outside
      here = X >= r[0] && Y >= r[1] && X < r[2] && Y < r[3];
    }
    if (!here) continue;
    for (const TQelEncountItem& encounter : entry.Encounters) {
      const TQelMonGroupItem* group = QelMonGroup().Find(encounter.MonGroupID);
      if (group != nullptr && group->MetOnTerrain(terrainId)) candidates.push_back(encounter.MonGroupID);
    }
  }
  if (candidates.empty()) return;
  TQelgEncounter setup;
  setup.MonsterGroupId = candidates[static_cast<size_t>(Random(static_cast<int32_t>(candidates.size())))];
  const TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
  // A background set in the system, by name or terrain, overrides that of the terrain underfoot.
  if (system != nullptr && (!system->BattleBackgroundName.empty() || system->BattleBackgroundTerrain != 0)) {
    setup.BackgroundName = system->BattleBackgroundName;
    setup.TerrainId = system->BattleBackgroundTerrain;
  } else {
    const TQelGroundItem* terrain = QelGround().Find(terrainId);
    setup.BackgroundName = terrain != nullptr ? terrain->BackdropName : std::string();
    setup.TerrainId = terrainId;
  }
  // One battle in 32 on average gives a first strike.
  setup.FirstStrike = Random(32) == 0;
  if (Services != nullptr) Services->StartBattle(setup);
}

// --- Terrain.

void TQelgParty::Move(int32_t direction) {
  if (!Idle()) return;
  TQelgCharacter::Move(direction);
  // Still idle after the base call means no step began, so a blocked move brings no damage or
  // footstep. Terrain does not act on a hero in an airship.
  if (Idle() || InAirship() || !HasDataBase()) return;
  const TQelGroundItem* terrain = QelGround().Find(TerrainId());
  if (terrain == nullptr) return;
  // The screen flashes only if Services reports real damage. Negative damage is passed on too, but
  // without a flash, and it does not count for terrains that sound on damage only.
  bool damaged = false;
  if (terrain->Damage > 0 && Services != nullptr) {
    damaged = Services->TerrainDamage(terrain->Damage);
    if (damaged) ScreenEffects().Flash(31, 10, 10, 20, 6);
  } else if (terrain->Damage < 0 && Services != nullptr) {
    Services->TerrainDamage(terrain->Damage);
  }
  const std::string& sound = terrain->FootstepSound.FileName;
  if (!sound.empty() && sound != "(OFF)" && (!terrain->SoundOnDamageOnly || damaged)) {
    CharacterWorld().PlaySound(terrain->FootstepSound);
  }
}

// --- Camera.

void TQelgParty::AdvanceStep(int32_t units) {
  // Jumping is read before the base call, which may end the jump. The camera needs to know both
  // that this frame belonged to a jump and whether it was the last.
  const bool jumped = Jumping;
  TQelgCharacter::AdvanceStep(units);
  FollowCamera(units, jumped, jumped && !Jumping);
  if (!RouteOverride && Idle()) {
    TriggerHere(kTriggerHeroTouch, false);
    TriggerHere(kTriggerEventTouch, false);
  }
}

void TQelgParty::FollowCamera(int32_t units, bool jumped, bool jumpEnded) {
  if (!CameraFollows || !HasQelgMap()) return;
  TQelgMap& map = QelgMap();
  // The gap between where the hero is and where the pan offset wants him on screen. The camera
  // moves only towards closing it, so after being held at a map edge it waits until the hero has
  // walked back to his usual place.
  const int64_t dx = NearestCopy(int64_t{X} * TQelgMap::kCellUnits - map.ScrollX - PanX, map.LoopsHorizontally(),
                                 map.Width());
  const int64_t dy = NearestCopy(int64_t{Y} * TQelgMap::kCellUnits - map.ScrollY - PanY, map.LoopsVertically(),
                                 map.Height());
  if (jumped) {
    // A jump covers its whole distance in one step, so the scroll is scaled by the cells jumped:
    // over 3 cells to the right, 16 units become 48.
    const int64_t byY = int64_t{units} * (int64_t{Y} - JumpStartY);
    const int64_t byX = int64_t{units} * (int64_t{X} - JumpStartX);
    auto clampUnits = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 1 << 20)); };
    if (dy > 0 && byY > 0) map.ScrollDown(clampUnits(byY));
    if (dy < 0 && byY < 0) map.ScrollUp(clampUnits(-byY));
    if (dx > 0 && byX > 0) map.ScrollRight(clampUnits(byX));
    if (dx < 0 && byX < 0) map.ScrollLeft(clampUnits(-byX));
    if (jumpEnded) {
      // Rounds to a multiple of 256 after the scaled scrolling of a jump, halves going to the even
      // multiple: 384 and 640 both give 512. Negative remainders are first shifted into 0 to 255,
      // so -100 gives 0.
      auto snap = [](int64_t v) {
        const int64_t q = v >= 0 ? v / 256 : -((-v) / 256);
        int64_t r = v - q * 256;
        int64_t base = q * 256;
        if (r < 0) {
          base -= 256;
          r += 256;
        }
        if (r > 128 || (r == 128 && ((base / 256) & 1) != 0)) base += 256;
        return base;
      };
      map.SetScrollX(snap(map.ScrollX));
      map.SetScrollY(snap(map.ScrollY));
    }
  } else {
    const int32_t d = MoveDirection;
    // Diagonal directions belong to two of these groups, so they scroll on both axes.
    const bool right = d == 1 || d == 4 || d == 5;
    const bool left = d == 3 || d == 6 || d == 7;
    const bool up = d == 0 || d == 4 || d == 7;
    const bool down = d == 2 || d == 5 || d == 6;
    if (right && dx > 0) map.ScrollRight(units);
    if (left && dx < 0) map.ScrollLeft(units);
    if (up && dy < 0) map.ScrollUp(units);
    if (down && dy > 0) map.ScrollDown(units);
  }
}

int32_t TQelgParty::PanSpeedOf(int32_t speed) {
  // Speeds 1 to 6 give 4 to 128 units per frame, doubling each time; other values are brought to
  // the nearer end.
  return kPanSpeeds[static_cast<size_t>(std::clamp(speed, 1, 6) - 1)];
}

void TQelgParty::Pan(int32_t direction, int32_t tiles, int32_t speed) {
  // The pan is the hero's offset from the screen's corner, so it runs against the camera: looking
  // up or left raises the target, looking down or right lowers it. The limits on tiles and target
  // keep the sums within 32 bits.
  const int64_t d = int64_t{std::clamp(tiles, -1024, 1024)} * TQelgMap::kCellUnits;
  auto moved = [](int32_t v, int64_t by) { return static_cast<int32_t>(std::clamp<int64_t>(v + by, -(1 << 28), 1 << 28)); };
  switch (direction) {
    case 0: PanTargetY = moved(PanTargetY, d); break;
    case 1: PanTargetX = moved(PanTargetX, -d); break;
    case 2: PanTargetY = moved(PanTargetY, -d); break;
    case 3: PanTargetX = moved(PanTargetX, d); break;
    default: break;
  }
  PanSpeed = PanSpeedOf(speed);
}

void TQelgParty::ResetPan(int32_t speed) {
  PanTargetX = TQelgMap::kCentreX;
  PanTargetY = TQelgMap::kCentreY;
  PanSpeed = PanSpeedOf(speed);
}

int32_t TQelgParty::PanFramesLeft() const {
  const int64_t speed = std::max(PanSpeed, 1);
  // Rounds up, since a last partial step still takes a frame: 1000 units at speed 32 take 32
  // frames. The slower axis decides.
  auto frames = [speed](int64_t a, int64_t b) { return (std::llabs(a - b) + speed - 1) / speed; };
  return static_cast<int32_t>(std::max(frames(PanTargetX, PanX), frames(PanTargetY, PanY)));
}

void TQelgParty::SetPan(int32_t x, int32_t y) {
  // Offset and target are set together, so StepPan has nothing left to do. The map itself is not
  // scrolled here.
  PanX = PanTargetX = x;
  PanY = PanTargetY = y;
}

// One pan step per axis; a camera held by the map edge keeps the old offset.
void TQelgParty::StepPan() {
  if (!HasQelgMap()) return;
  TQelgMap& map = QelgMap();
  const int32_t speed = std::max(PanSpeed, 1);
  if (PanTargetX < PanX) {
    // The last step is cut to the distance left, so the offset lands on its target instead of
    // swinging around it.
    const int32_t step = std::min(PanX - PanTargetX, speed);
    if (map.ScrollRight(step)) PanX -= step;
  } else if (PanX < PanTargetX) {
    const int32_t step = std::min(PanTargetX - PanX, speed);
    if (map.ScrollLeft(step)) PanX += step;
  }
  if (PanTargetY < PanY) {
    const int32_t step = std::min(PanY - PanTargetY, speed);
    if (map.ScrollDown(step)) PanY -= step;
  } else if (PanY < PanTargetY) {
    const int32_t step = std::min(PanTargetY - PanY, speed);
    if (map.ScrollUp(step)) PanY += step;
  }
}

// --- Frame.

void TQelgParty::Update() {
  TQelgCharacter::Update();
  // The step aboard has ended: only now does the ride count as begun and the vehicle's speed
  // apply.
  if (Boarding && Idle()) {
    Boarding = false;
    InVehicle = true;
    FaceLeftNow();
    if (TQelgShip* ridden = RiddenVehicle()) MoveSpeed = ridden->MoveSpeed;
  }
  if (Leaving && Idle()) Leaving = false;
  if (InVehicle) {
    // Runs after the hero's own update, so the vehicle takes this frame's position and not the
    // last one's.
    if (TQelgShip* ridden = RiddenVehicle()) ridden->FollowHero(*this);
  }
  StepPan();
  if (HasMultiInput() && MultiInput().IsTriggered(btCancel) && HasQelgSystem() && QelgSystem().MenuAllowed &&
      !(Services != nullptr && Services->MessageShown()) && CharacterWorld().InterpreterIdle()) {
    // Only a request: UpdateSelfMovement opens the menu when nothing with priority stands in the
    // way.
    MenuRequested = true;
  }
}

void TQelgParty::Draw() {
  // During a ride only the vehicle is shown. In the step aboard InVehicle is still false, so the
  // hero stays visible.
  if (InVehicle || Hidden) return;
  TQelgCharacter::Draw();
}

// --- Transfer.

void TQelgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // Must be compared before the base call, which takes over the new map id.
  const bool sameMap = mapId == MapId;
  TQelgCharacter::SetPosition(mapId, x, y);
  EncounterCounter = 0;
  MenuRequested = false;
  if (!HasQelgMap()) return;
  TQelgMap& map = QelgMap();
  if (sameMap) {
    map.SetScrollX(int64_t{x} * TQelgMap::kCellUnits - PanX);
    map.SetScrollY(int64_t{y} * TQelgMap::kCellUnits - PanY);
  } else {
    ResetAnimation();
    map.LoadMap(true);
    // The scroll is set again after loading only when the view is panned off centre.
    if (PanX != TQelgMap::kCentreX || PanY != TQelgMap::kCentreY) {
      map.SetScrollX(int64_t{x} * TQelgMap::kCellUnits - PanX);
      map.SetScrollY(int64_t{y} * TQelgMap::kCellUnits - PanY);
    }
    ApplyMapTreeSettings();
  }
  if (HasQelgPanorama()) {
    // The panorama gets the new camera first, because Reposition works from it. Reposition then
    // replaces the plain offsets on the axes that neither scroll nor loop.
    QelgPanorama().SetCamera(map.ScrollX, map.ScrollY);
    QelgPanorama().SetOffsetX(map.ScrollX);
    QelgPanorama().SetOffsetY(map.ScrollY);
    QelgPanorama().Reposition();
  }
  RefreshSprite();
}

// Walks up the map tree from the hero's new map for music, access flags and
// the battle background; a missing parent or a cycle in a broken tree ends
// the walk.
void TQelgParty::ApplyMapTreeSettings() {
  if (!HasQelMapTree() || !HasQelgSystem()) return;
  const TQelMapTree& tree = QelMapTree();
  TQelgSystem& system = QelgSystem();
  // Climbs from the hero's map towards the root until visit returns true, meaning that the entry
  // has settled the matter. An entry of type 0 or one that is its own parent ends the climb after
  // its visit.
  auto walk = [&](auto&& visit) {
    int32_t id = MapId;
    // A broken tree may loop: no walk is longer than the tree.
    for (int32_t guard = 0, steps = tree.Count(); guard < steps; ++guard) {
      const TQelMapTreeItem* item = tree.Find(id);
      if (item == nullptr || visit(*item)) return;
      if (item->ItemType == 0 || item->ParentID == id) return;
      id = item->ParentID;
    }
  };
  walk([&](const TQelMapTreeItem& item) {
    // Mode 0 leaves the choice to the parent, and mode 2 names a music. Other modes end the walk
    // and leave the playing music alone.
    if (item.MusicMode == 0) return false;
    if (item.MusicMode == 2) {
      if (InVehicle) {
        // During a ride the vehicle's music plays on; the new map's music is kept for when the
        // hero gets off.
        system.VehicleReturnMusic = item.Music;
      } else {
        system.PlayMusic(item.Music, false);
      }
    }
    return true;
  });
  auto access = [&](uint8_t TQelMapTreeItem::*field, bool& flag) {
    walk([&](const TQelMapTreeItem& item) {
      // 0 asks the parent, 1 allows and other values forbid. If no entry decides, the flag keeps
      // its former value.
      if (item.*field == 0) return false;
      flag = item.*field == 1;
      return true;
    });
  };
  access(&TQelMapTreeItem::TeleportAccess, system.TeleportAllowed);
  access(&TQelMapTreeItem::EscapeAccess, system.EscapeAllowed);
  access(&TQelMapTreeItem::SaveAccess, system.SaveAllowed);
  walk([&](const TQelMapTreeItem& item) {
    if (item.BackdropMode == 0) return false;
    // Without a named backdrop both settings are cleared, which makes StartEncounter use the
    // terrain underfoot.
    system.BattleBackgroundName = item.BackdropMode == 2 ? item.Backdrop : std::string();
    system.BattleBackgroundTerrain = 0;
    return true;
  });
}

TQelgParty& QelgParty() {
  // Throws if no hero is registered; callers that may run without one must ask HasQelgParty first.
  if (Registered == nullptr) throw EKestrelError("Internal error: no hero.");
  return *Registered;
}
void SetQelgParty(TQelgParty* party) { Registered = party; }
bool HasQelgParty() { return Registered != nullptr; }
