/*
 * Carries out the script commands that place the hero, vehicles and events, query and alter the
 * map, and change system settings. AddMapScriptCommands registers each handler under its command
 * code; a handler then receives the interpreter, its frame and the command line with its numbered
 * arguments. The hero and the map are looked up afresh at each call, since either may not exist.
 * Transfers keep a fixed order: the request, then, outside parallel interpreters, its execution,
 * and last the detaching of running scripts if the map changed.
 */
#include "script/MapCommands.h"

#include <string>

#include "database/EventCodes.h"
#include "script/ScriptAccess.h"
#include "script/ScriptHost.h"
#include "script/ScriptScenes.h"
#include "platform/Errors.h"
#include "database/ChipSet.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgSystem.h"
#include "world/QelgTeleport.h"
#include "world/WorldAccess.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

// Null while no party exists, so the result needs a test before use.
TQelgParty* Hero() { return HasQelgParty() ? &QelgParty() : nullptr; }
TQelgMap* Map() { return HasQelgMap() ? &QelgMap() : nullptr; }

// Kinds count from 1 for the boat, the numbering hero->VehicleKind is compared with; the result
// can be null.
TQelgShip* Vehicle(int32_t kind) {
  return ScriptScenes().Vehicle(kind);
}

// The hero left the map: no running script belongs to its events any more
// (the running interpreter may be one no accessor reaches, the battle's).
void DetachFromEvents(TScripter& s) {
  ClearEventIdsAfterMapChange();
  s.ClearEventIds();
}

// A parallel interpreter only asks for a transfer; the main and battle
// interpreters carry it out at once.
bool RunsInParallel(const TScripter& s) { return dynamic_cast<const TQelgRegularScripter*>(&s) != nullptr; }

int32_t Var(TScripter& s, int32_t id) { return s.Host().System().GetVariable(id); }

// Direction argument 1 .. 4 (up, right, down, left) turns a character.
void Turn(TQelgCharacter& character, int32_t direction) {
  // Callers pass 0 for "keep the present direction", so out-of-range values must leave the
  // character alone.
  if (direction < 1 || direction > 4) return;
  // The script counts directions from 1, MoveDirection from 0: argument 2 (right) is stored as 1.
  character.MoveDirection = static_cast<uint8_t>(direction - 1);
  character.UpdateSpriteDirection();
}

// --- Transfer and positions.

void TransferHero(TScripter& s, int32_t mapId, int32_t x, int32_t y, int32_t direction) {
  TQelgScriptScenes& scenes = ScriptScenes();
  const TQelgParty* hero = Hero();
  // Read before the transfer, which can change the hero's map. Without a hero it is 0, so a
  // nonzero target counts as a change of map.
  const int32_t before = hero ? hero->MapId : 0;
  scenes.RequestTransfer(mapId, x, y, direction);
  // The request stays pending here; carrying it out could reload the map and free the event whose
  // interpreter is running.
  if (RunsInParallel(s)) return;
  scenes.ExecuteTransfer();
  // A transfer within the same map leaves running scripts attached to their events.
  if (mapId != before) DetachFromEvents(s);
}

// Arguments 0 to 2 are map, x and y. The direction is optional: a line with three arguments passes
// 0.
void Transfer(TScripter& s, TFrame&, const TLine& line) {
  TransferHero(s, line.Arg(0), line.Arg(1), line.Arg(2), line.ArgCount() > 3 ? line.Arg(3) : 0);
}

// Stores map, x and y in the variables that arguments 0 to 2 number, the order in which
// RecallLocation reads them. Without a hero the variables keep their old values.
void MemoriseLocation(TScripter& s, TFrame&, const TLine& line) {
  const TQelgParty* hero = Hero();
  if (hero == nullptr) return;
  TQelgSystem& system = s.Host().System();
  system.SetVariable(line.Arg(0), hero->MapId);
  system.SetVariable(line.Arg(1), hero->X);
  system.SetVariable(line.Arg(2), hero->Y);
}

// Map, x and y come from variables, but the optional direction in argument 3 is a plain number.
void RecallLocation(TScripter& s, TFrame&, const TLine& line) {
  TransferHero(s, Var(s, line.Arg(0)), Var(s, line.Arg(1)), Var(s, line.Arg(2)),
               line.ArgCount() > 3 ? line.Arg(3) : 0);
}

void RideOrLeave(TScripter&, TFrame&, const TLine&) {
  if (TQelgParty* hero = Hero()) hero->VehicleAction();
}

void SetVehicleLocation(TScripter& s, TFrame&, const TLine& line) {
  // The command counts vehicles from 0, the kinds from 1: argument 0 gives kind 1, the boat.
  const int32_t kind = line.Arg(0) + 1;
  if (kind < TQelgShip::kBoat || kind > TQelgShip::kAirship) return;
  const bool byVariables = line.Arg(1) != 0;
  const auto value = [&](int32_t i) { return byVariables ? Var(s, line.Arg(i)) : line.Arg(i); };
  const int32_t mapId = value(2), x = value(3), y = value(4);
  // A direction counts only with literal coordinates and a sixth argument; otherwise it is 0,
  // which Turn ignores.
  const int32_t direction = !byVariables && line.ArgCount() > 5 ? line.Arg(5) : 0;
  TQelgShip* vehicle = Vehicle(kind);
  TQelgParty* hero = Hero();
  if (hero != nullptr && hero->VehicleKind == kind) {
    // The rider goes where his vehicle is put.
    if (mapId != hero->MapId) {
      if (RunsInParallel(s)) {
        // Reloading the map here would free the event whose interpreter
        // runs this command: the field carries the move out after its update.
        ScriptScenes().RequestTransfer(mapId, x, y, direction);
        // Neither hero nor vehicle has been moved yet; the pending request is all that this path
        // leaves behind.
        return;
      }
      // Here the move happens at once, so the scripts must let go of the events of the map that
      // the hero leaves.
      DetachFromEvents(s);
    }
    hero->SetPosition(mapId, x, y);
    // The vehicle gets the same map and cell as its rider, so that the two stay together.
    if (vehicle != nullptr) vehicle->SetPosition(mapId, x, y);
    Turn(*hero, direction);
    return;
  }
  // A vehicle nobody rides can go to another map directly: the hero stays, so no transfer or
  // detaching is needed.
  if (vehicle == nullptr) return;
  vehicle->SetPosition(mapId, x, y);
  Turn(*vehicle, direction);
}

// Moves a character within its map. A missing event raises an error in CharacterByCode, while a
// missing hero or vehicle ends the command quietly.
void SetEventLocation(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgCharacter* character = CharacterByCode(line.Arg(0), frame);
  if (character == nullptr) return;
  const bool byVariables = line.Arg(1) != 0;
  const int32_t x = byVariables ? Var(s, line.Arg(2)) : line.Arg(2);
  const int32_t y = byVariables ? Var(s, line.Arg(3)) : line.Arg(3);
  character->SetPosition(character->MapId, x, y);
  // With coordinates from variables, argument 4 is ignored and the facing stays.
  if (!byVariables && line.ArgCount() > 4) Turn(*character, line.Arg(4));
}

void SwapEventLocations(TScripter&, TFrame& frame, const TLine& line) {
  TQelgCharacter* first = CharacterByCode(line.Arg(0), frame);
  TQelgCharacter* second = CharacterByCode(line.Arg(1), frame);
  if (first == nullptr || second == nullptr) return;
  // Saved because the next call overwrites it. With the characters at (3, 4) and (8, 9), the first
  // goes to (8, 9), the second to the saved (3, 4). Each keeps its own map id.
  const int32_t x = first->X, y = first->Y;
  first->SetPosition(first->MapId, second->X, second->Y);
  second->SetPosition(second->MapId, x, y);
}

// The cell of the get-terrain and get-event commands: arguments 1 and 2,
// or the variables they name.
void CellOf(TScripter& s, const TLine& line, int32_t& x, int32_t& y) {
  const bool byVariables = line.Arg(0) != 0;
  x = byVariables ? Var(s, line.Arg(1)) : line.Arg(1);
  y = byVariables ? Var(s, line.Arg(2)) : line.Arg(2);
}

void GetTerrain(TScripter& s, TFrame&, const TLine& line) {
  int32_t x = 0, y = 0;
  CellOf(s, line, x, y);
  // Stays 0 without a map or tileset, or when the tile number is negative. The variable is written
  // in each case, so no older result lingers.
  int32_t terrain = 0;
  if (const TQelgMap* map = Map(); map != nullptr && map->Tileset != nullptr) {
    const int32_t tile = map->LowerTile(x, y);
    if (tile >= 0) terrain = map->Tileset->TerrainOf(tile);
  }
  s.Host().System().SetVariable(line.Arg(3), terrain);
}

void GetEvent(TScripter& s, TFrame&, const TLine& line) {
  int32_t x = 0, y = 0;
  CellOf(s, line, x, y);
  const TQelgMap* map = Map();
  // Without a map the result is 0, so that the script does not read an older event number.
  s.Host().System().SetVariable(line.Arg(3), map ? map->EventIdAt(x, y) : 0);
}

TQelgTeleport* Teleports() {
  return ScriptScenes().Teleports();
}

void TeleportDestination(TScripter&, TFrame&, const TLine& line) {
  TQelgTeleport* teleports = Teleports();
  if (teleports == nullptr) return;
  // Argument 0 picks the action: 0 sets a destination, 1 removes the one that argument 1 names,
  // and any other value does nothing.
  if (line.Arg(0) == 0) {
    teleports->SetItem(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4) != 0, line.Arg(5));
  } else if (line.Arg(0) == 1) {
    teleports->Remove(line.Arg(1));
  }
}

void EscapePoint(TScripter&, TFrame&, const TLine& line) {
  TQelgTeleport* teleports = Teleports();
  if (teleports == nullptr) return;
  // The reference leads to the one stored point, so the assignments change it in place and replace
  // map, cell and switch together.
  TQelgTeleportItem& point = teleports->EscapePoint();
  point.MapId = line.Arg(0);
  point.X = line.Arg(1);
  point.Y = line.Arg(2);
  point.SwitchOn = line.Arg(3) != 0;
  point.SwitchId = line.Arg(4);
}

// --- Map.

void ChangeTileset(TScripter&, TFrame&, const TLine& line) {
  if (TQelgMap* map = Map()) map->ChangeTileset(line.Arg(0));
}

void ChangePanorama(TScripter&, TFrame&, const TLine& line) {
  if (TQelgMap* map = Map()) {
    // Arguments 0, 1, 2 and 4 are flags, true for any nonzero value; 3 and 5 go on as numbers.
    map->ChangePanorama(line.Text, line.Arg(0) != 0, line.Arg(1) != 0, line.Arg(2) != 0, line.Arg(3),
                        line.Arg(4) != 0, line.Arg(5));
  }
}

void EncounterRate(TScripter&, TFrame&, const TLine& line) {
  if (TQelgMap* map = Map()) map->SetEncounterRate(line.Arg(0));
}

void SubstituteTiles(TScripter&, TFrame&, const TLine& line) {
  if (TQelgMap* map = Map()) map->SubstituteTiles(line.Arg(0), line.Arg(1), line.Arg(2));
}

// --- System settings.

void SystemGraphic(TScripter& s, TFrame&, const TLine& line) {
  s.Host().System().ChangeSystemGraphic(line.Text, line.Arg(0), line.Arg(1));
}

void ScreenTransition(TScripter& s, TFrame&, const TLine& line) {
  const int32_t slot = line.Arg(0);
  const int32_t transition = line.Arg(1);
  // Both ranges are checked before the casts: as a byte, a transition of 256 would turn into 0.
  if (slot < 0 || slot >= TQelgSystem::kTransitionSlots || transition < 0 || transition > 255) return;
  s.Host().System().SetTransition(static_cast<TTransitionSlot>(slot), static_cast<uint8_t>(transition));
}

// One handler body serves all access commands. The flag is a template argument, so each instance
// is a plain function that can be registered; a nonzero argument 0 allows the access.
template <bool TQelgSystem::*Flag>
void AccessFlag(TScripter& s, TFrame&, const TLine& line) {
  s.Host().System().*Flag = line.Arg(0) != 0;
}

}  // namespace

TQelgCharacter* CharacterByCode(int32_t code, const TQelgScriptData& frame) {
  if (code == kHeroCode) return Hero();
  // Vehicle codes follow the hero's, so the difference is the kind: 10002 - 10001 = 1, the boat.
  if (code >= kBoatCode && code <= kAirshipCode) return Vehicle(code - kHeroCode);
  const int32_t id = code == kThisEventCode ? frame.EventId : code;
  TQelgMap* map = Map();
  // An exception rather than null: a caller's null test covers only the hero and the vehicles.
  if (map == nullptr) throw EReferenceError(TQelgEvent::kMissingMessage);
  // The event belongs to the map, so the pointer must not be kept across a map reload.
  return &map->Events.ItemById(id);
}

void AddMapScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdTransfer, Transfer);
  add(kCmdMemoriseLocation, MemoriseLocation);
  add(kCmdRecallLocation, RecallLocation);
  add(kCmdRideOrLeave, RideOrLeave);
  add(kCmdSetVehicleLocation, SetVehicleLocation);
  add(kCmdSetEventLocation, SetEventLocation);
  add(kCmdSwapEventLocations, SwapEventLocations);
  add(kCmdGetTerrain, GetTerrain);
  add(kCmdGetEvent, GetEvent);
  add(kCmdTeleportDestination, TeleportDestination);
  add(kCmdEscapePoint, EscapePoint);
  add(kCmdChangeTileset, ChangeTileset);
  add(kCmdChangePanorama, ChangePanorama);
  add(kCmdEncounterRate, EncounterRate);
  add(kCmdSubstituteTiles, SubstituteTiles);
  add(kCmdSystemGraphic, SystemGraphic);
  add(kCmdScreenTransition, ScreenTransition);
  add(kCmdTeleportAccess, AccessFlag<&TQelgSystem::TeleportAllowed>);
  add(kCmdEscapeAccess, AccessFlag<&TQelgSystem::EscapeAllowed>);
  add(kCmdSaveAccess, AccessFlag<&TQelgSystem::SaveAllowed>);
  add(kCmdMenuAccess, AccessFlag<&TQelgSystem::MenuAllowed>);
  AddMoveScriptCommands(add);
  AddSceneScriptCommands(add);
  AddScreenScriptCommands(add);
}
