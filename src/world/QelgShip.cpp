/*
 * Carries out what sets a vehicle apart from other map characters: its start position, its
 * picture, the cells it may enter and how it goes along with the hero. Every choice between boat,
 * ship and airship hangs on Kind, which is always copied from ID, so that a reset or a read cannot
 * turn one vehicle into another. The picture comes from the override name if there is one,
 * otherwise from the database's system record. The map, map tree and database are tested before
 * use, so a vehicle can exist without them.
 */
#include "world/QelgShip.h"

#include <algorithm>

#include "database/DataBaseAccess.h"
#include "database/ChipSet.h"
#include "database/QelGround.h"
#include "database/QelSystem.h"
#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "world/CharacterRows.h"
#include "world/CharacterWorld.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"

namespace {

constexpr int32_t kMovingAnimFrames = 12;
constexpr int32_t kStandingAnimFrames = 16;

}  // namespace

// The qualified Reset call runs the base version, so neither the start position nor the sprite is
// looked up during construction. Kind is set again afterwards because that reset may change it.
TQelgShip::TQelgShip(int32_t kind) : TQelgCharacter(std::clamp(kind, kBoat, kAirship)) {
  Kind = ID;
  TCatalogItem::Reset();
  Kind = ID;
}

const TBinding& TQelgShip::Binding() const {
  using S = TQelgShip;
  static const TBinding binding = CharacterBinding(TBindingOf<S>()
                                                       .Int(101, "Kind", &S::Kind, 0)
                                                       .Int(106, "AscentCount", &S::AscentCount, 0)
                                                       .Int(107, "DescentCount", &S::DescentCount, 0)
                                                       .String(111, "SpriteOverrideName", &S::SpriteOverrideName)
                                                       .Int(112, "SpriteOverrideIndex", &S::SpriteOverrideIndex, 0));
  return binding;
}

// Kind must be right before the speed and the start position are chosen from it. Without a map
// tree the position stays as the base reset left it. The override is cleared before RefreshSprite,
// which would otherwise set the old picture again.
void TQelgShip::Reset() {
  TQelgCharacter::Reset();
  Kind = ID;
  MoveSpeed = Kind == kAirship ? 5 : 4;
  if (HasQelMapTree()) {
    const TQelMapStartPosition& start = QelMapTree().StartPositions();
    switch (Kind) {
      case kBoat: MapId = start.BoatMapID, X = start.BoatX, Y = start.BoatY; break;
      case kShip: MapId = start.ShipMapID, X = start.ShipX, Y = start.ShipY; break;
      default: MapId = start.AirshipMapID, X = start.AirshipX, Y = start.AirshipY; break;
    }
    CellChanged();
  }
  FaceLeft();
  AscentCount = DescentCount = 0;
  SpriteOverrideName.clear();
  SpriteOverrideIndex = 0;
  RefreshSprite();
}

void TQelgShip::AfterRead() {
  TQelgCharacter::AfterRead();
  // The kind is fixed by the slot the vehicle was created for.
  Kind = ID;
  AscentCount = std::clamp(AscentCount, 0, 256);
  DescentCount = std::clamp(DescentCount, 0, 256);
}

// An empty name and index 0 come back when no database is loaded.
void TQelgShip::DatabaseSprite(std::string& name, int32_t& index) const {
  name.clear();
  index = 0;
  if (!HasDataBase()) return;
  const TQelSystem& system = QelSystem();
  switch (Kind) {
    case kBoat: name = system.BoatCharSet, index = system.BoatCharIndex; break;
    case kShip: name = system.ShipCharSet, index = system.ShipCharIndex; break;
    default: name = system.AirshipCharSet, index = system.AirshipCharIndex; break;
  }
}

void TQelgShip::RefreshSprite() {
  if (!SpriteOverrideName.empty()) {
    SetSprite(SpriteOverrideName, SpriteOverrideIndex);
    return;
  }
  std::string name;
  int32_t index = 0;
  DatabaseSprite(name, index);
  SetSprite(name, index);
}

// An override is kept only when name or index differs from the database's. Choosing the database's
// own sprite leaves the override empty, so a later RefreshSprite follows the database again.
void TQelgShip::ChangeSprite(const std::string& name, int32_t index) {
  std::string own;
  int32_t ownIndex = 0;
  DatabaseSprite(own, ownIndex);
  if (name == own && index == ownIndex) {
    SpriteOverrideName.clear();
    SpriteOverrideIndex = 0;
  } else {
    SpriteOverrideName = name;
    SpriteOverrideIndex = index;
  }
  SetSprite(name, index);
}

void TQelgShip::FaceLeft() {
  MoveDirection = 3;
  SpriteDirection = 3;
}

void TQelgShip::FollowHero(const TQelgCharacter& hero) {
  UpdatedThisFrame = true;
  MapId = hero.MapId;
  X = hero.X;
  Y = hero.Y;
  CellChanged();
  MoveDirection = hero.MoveDirection;
  SpriteDirection = hero.SpriteDirection;
  // The step must be copied before UpdateAnimation, which picks the moving or the standing pace
  // from it.
  RemainingStep = hero.RemainingStep;
  UpdateAnimation();
  if (RouteOverride) EndRoute();
}

// --- Character overrides.

bool TQelgShip::IsOnScreen() const {
  const TQelgMap* map = Map();
  return map != nullptr && MapId == map->HeroMapId() && TQelgCharacter::IsOnScreen();
}

bool TQelgShip::CollidesWith(const TQelgCharacter& other, bool solidTile) const {
  // The hero is recognised by address, so he can walk onto a vehicle's cell; other characters go
  // through the base check.
  if (&other == CharacterWorld().Hero()) return false;
  return TQelgCharacter::CollidesWith(other, solidTile);
}

// The starting cell plays no part. The target is tested against the map before it is wrapped, and
// a through vehicle skips every later check, terrain included.
bool TQelgShip::CanMove(int32_t, int32_t, int32_t toX, int32_t toY) {
  TQelgMap* map = Map();
  if (map == nullptr || !map->InsideMap(toX, toY)) return false;
  if (IsThrough()) return true;
  toX = map->WrapX(toX);
  toY = map->WrapY(toY);
  if (Kind != kAirship) {
    for (int32_t i = 0, n = map->CharacterCount(); i < n; ++i) {
      TQelgMapCharacter* entry = map->CharacterAt(i);
      if (entry == nullptr || entry->CellX() != toX || entry->CellY() != toY) continue;
      TQelgCharacter* other = FromMapCharacter(entry);
      if (other == nullptr || other == this) continue;
      // The other character gets its update first, as it may leave the cell in it; its position is
      // therefore compared again before it can block.
      other->Update();
      if (other->X == toX && other->Y == toY && CollidesWith(*other, false)) return false;
    }
  }
  // The terrain under the target decides which vehicle passes.
  const int32_t lower = map->LowerTile(toX, toY);
  // A negative tile or a missing tileset gives terrain 0; if the database has no such terrain, the
  // cell is closed.
  const int32_t terrainId = lower >= 0 && map->Tileset != nullptr ? map->Tileset->TerrainOf(lower) : 0;
  const TQelGroundItem* terrain = HasDataBase() ? QelGround().Find(terrainId) : nullptr;
  if (terrain == nullptr) return false;
  const bool passes =
      Kind == kBoat ? terrain->BoatPasses : Kind == kShip ? terrain->ShipPasses : terrain->AirshipPasses;
  if (!passes) return false;
  if (Kind == kAirship) return true;
  // Boat and ship need open water above: an upper tile (or a tile event
  // standing in for it) with the star bit.
  int32_t upper = map->UpperTile(toX, toY);
  const int32_t event = map->TileEventAt(toX, toY, 0);
  // A tile event replaces the upper tile only when it lacks the star bit, so an event can close a
  // cell but never open one.
  if (event != 0 && (map->UpperFlags(event) & kPassStar) == 0) upper = event;
  return (map->UpperFlags(upper) & kPassStar) != 0;
}

void TQelgShip::UpdateAnimation() {
  if (Jumping || (Kind == kAirship && !Flying)) {
    AnimFrame = 1;
    AnimCount = 0;
    return;
  }
  ++AnimCount;
  // A standing vehicle at count 13 that starts to move reaches 14, which is past 12, so its frame
  // changes at once; an equality test would miss this. A full cycle of four frames takes 48
  // updates moving and 64 standing.
  if (AnimCount >= (RemainingStep > 0 ? kMovingAnimFrames : kStandingAnimFrames)) {
    AnimCount = 0;
    AnimFrame = (AnimFrame + 1) % 4;
  }
}

void TQelgShip::UpdateSelfMovement() {
  if (RouteOverride) RunRoute(Route, RouteIndex, true);
}
