// The default host's answers about the map events, the hero and the
// vehicles, from the live world objects.
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "database/EventCommands.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "files/FilesAccess.h"
#include "files/MapUnit.h"
#include "script/ScriptHost.h"
#include "script/ScriptScenes.h"
#include "platform/Errors.h"
#include "world/CharacterWorld.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/WorldAccess.h"

namespace {

TQelgMap* Map() { return CharacterWorld().Map(); }
TQelgParty* Hero() { return HasQelgParty() ? &QelgParty() : nullptr; }

TQelgShip* Vehicle(int32_t kind) {
  return ScriptScenes().Vehicle(kind);
}

// Gives nullptr both when no map is there and when the map lacks the event.
TQelgEventItem* FindEvent(int32_t eventId) {
  TQelgMap* map = Map();
  return map != nullptr ? map->Events.Find(eventId) : nullptr;
}

TQelgEventItem& EventOrRaise(int32_t eventId) {
  TQelgEventItem* event = FindEvent(eventId);
  if (event == nullptr) throw EReferenceError(TQelgEvent::kMissingMessage);
  return *event;
}

// The hero, a vehicle (nullptr when absent) or a map event (raises when
// absent); 10005 is the frame's own event.
TQelgCharacter* CharacterOf(int32_t code, int32_t frameEventId) {
  if (code == kHeroCode) return Hero();
  // The difference from the hero's code is used as the vehicle kind (1 boat, 2 ship, 3 airship),
  // so the vehicle codes must directly follow the hero's code in that order.
  if (code >= kBoatCode && code <= kAirshipCode) return Vehicle(code - kHeroCode);
  return &EventOrRaise(code == kThisEventCode ? frameEventId : code);
}

}  // namespace

void TQelgScriptHost::RefreshEvents() { CharacterWorld().RefreshEventPages(); }

// Takes one event per call and leaves later started events for the next call. The output arguments
// are written only when the result is true.
bool TQelgScriptHost::TakeStartedEvent(TQelEventScriptList& script, int32_t& eventId, bool& startedByKey) {
  TQelgMap* map = Map();
  if (map == nullptr) return false;
  for (TQelgEventItem& event : map->Events) {
    if (!event.Started) continue;
    // Cleared before the test for an active page, so the request of an inactive event is dropped
    // and can't fire later. With events 3 (inactive) and 5 both started, 3 loses its request and 5
    // is returned.
    event.Started = false;
    if (!event.Active || event.Page == nullptr) continue;
    script.AssignFrom(event.Page->Script);
    eventId = event.ID;
    startedByKey = event.StartedByKey;
    return true;
  }
  return false;
}

bool TQelgScriptHost::EventActive(int32_t eventId) {
  const TQelgEventItem* event = FindEvent(eventId);
  return event != nullptr && event->Active;
}

// The event is only marked inactive and stays in the list, so EventOrRaise still finds it and
// EventScriptEnded works after an event has erased itself.
void TQelgScriptHost::EraseEvent(int32_t eventId) { EventOrRaise(eventId).Active = false; }

void TQelgScriptHost::EventScriptEnded(int32_t eventId) {
  TQelgEventItem& event = EventOrRaise(eventId);
  event.UpdateSpriteDirection();
  event.Paused = false;
}

// Reads the loaded map unit rather than the running events, so a page can be run whether or not it
// is the event's active one.
void TQelgScriptHost::EventPageScript(int32_t eventId, int32_t page, TQelEventScriptList& script) {
  const TQelMap* unit = TQelgEventItem::LoadedUnit();
  if (unit == nullptr) throw EReferenceError(TQelEvent::kMissingMessage);
  script.AssignFrom(unit->Events.Get(eventId).Pages.Get(page).Script);
}

bool TQelgScriptHost::AnyRouteRunning() {
  const TQelgMap* map = Map();
  if (map == nullptr) return false;
  const int32_t count = map->CharacterCount();
  for (int32_t i = 0; i < count; ++i) {
    const auto* character = dynamic_cast<const TQelgCharacter*>(map->CharacterAt(i));
    // A route counts only while it overrides the character's own movement and has not finished.
    // Entries that are not characters fail the cast and are skipped.
    if (character != nullptr && character->RouteOverride && !character->RouteDone) return true;
  }
  return false;
}

void TQelgScriptHost::EndHeroRoute() {
  if (TQelgParty* hero = Hero()) hero->EndRoute();
}

bool TQelgScriptHost::HeroInTransition() {
  if (const TQelgParty* hero = Hero(); hero != nullptr && (hero->Boarding || hero->Leaving)) return true;
  // The airship is asked separately, so its rising or landing counts even when the hero is not
  // boarding or leaving.
  const TQelgShip* airship = Vehicle(TQelgShip::kAirship);
  return airship != nullptr && (airship->AscentCount > 0 || airship->DescentCount > 0);
}

int32_t TQelgScriptHost::CharacterFacing(int32_t code, int32_t frameEventId) {
  const TQelgCharacter* character = CharacterOf(code, frameEventId);
  // -1 can't be mistaken for a direction, whereas 0 would mean up.
  return character != nullptr ? character->SpriteDirection : -1;
}

int32_t TQelgScriptHost::CharacterValue(int32_t code, int32_t which, int32_t frameEventId) {
  const TQelgCharacter* character = CharacterOf(code, frameEventId);
  if (character == nullptr) return 0;
  switch (which) {
    case 0: return character->MapId;
    case 1: return character->X;
    case 2: return character->Y;
    case 3: {
      // Sprite directions 0 up, 1 right, 2 down, 3 left as keypad values.
      static constexpr int32_t kKeypad[4] = {8, 6, 2, 4};
      // Direction 1 (right) gives 6; values of 4 and above lie past the table and give 0.
      return character->SpriteDirection < 4 ? kKeypad[character->SpriteDirection] : 0;
    }
    case 4: return character->ScreenX();
    case 5: return character->ScreenY();
    default: return 0;
  }
}

int32_t TQelgScriptHost::VehicleKind() {
  const TQelgParty* hero = Hero();
  // Without a hero the answer is the same as on foot.
  return hero != nullptr ? hero->VehicleKind : 0;
}

bool TQelgScriptHost::MapSaveCountMatches() {
  const TQelgParty* hero = Hero();
  const TQelMap* unit = TQelgEventItem::LoadedUnit();
  // A missing hero or map unit counts as a mismatch, so two absent sides never pass as equal.
  return hero != nullptr && unit != nullptr && hero->MapSaveCount == unit->SaveCount;
}

bool TQelgScriptHost::DataBaseSaveCountMatches() {
  const TQelgParty* hero = Hero();
  // The database is checked before its system record is read; without it the counters don't match.
  return hero != nullptr && HasDataBase() && hero->DatabaseSaveCount == QelSystem().SaveCount;
}
