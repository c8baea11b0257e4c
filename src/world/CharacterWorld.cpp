/*
 * Answers what characters ask about their surroundings and passes on what they change, using the
 * map, the system state, the database and the registered world facts. Each call looks its source
 * up again, so these may come and go between calls. When one is missing, queries give a quiet
 * answer such as false, 0 or nullptr, and actions do nothing. CharacterWorld and WorldFacts return
 * the registered object or a default of their own.
 */
#include "world/CharacterWorld.h"

#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/QelGround.h"
#include "shell/Singletons.h"
#include "world/QelgCharacter.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {

TQelgCharacterWorld* Registered = nullptr;

// The world on its own.
class TNoWorldFacts final : public TQelgWorldFacts {
 public:
  bool InterpreterRunning() override { return false; }
  bool PartyHasItem(int32_t) override { return false; }
  bool HeroInParty(int32_t) override { return false; }
  int32_t TimerFrames(int32_t) override { return 0; }
};

TQelgWorldFacts* gFacts = nullptr;

}  // namespace

TQelgWorldFacts& WorldFacts() {
  static TNoWorldFacts alone;
  return gFacts != nullptr ? *gFacts : alone;
}
void SetWorldFacts(TQelgWorldFacts* facts) { gFacts = facts; }
bool HasWorldFacts() { return gFacts != nullptr; }

// Without registered facts no interpreter runs, so this is true.
bool TQelgCharacterWorld::InterpreterIdle() { return !WorldFacts().InterpreterRunning(); }

// Stops at the first common event that can start. The events get the switches through isOn, which
// refers to the system state and is used only during this call.
bool TQelgCharacterWorld::AutorunCommonEventReady() {
  if (!HasDataBase() || !HasQelgSystem()) return false;
  const TQelgSystem& system = QelgSystem();
  const auto isOn = [&system](int32_t id) { return system.GetSwitch(id); };
  for (const TQelCommonEventItem& event : QelCommonEvent())
    if (event.CanStartAutomatically(isOn)) return true;
  return false;
}

void TQelgCharacterWorld::RefreshEventPages() {
  if (TQelgMap* map = Map()) map->Events.RefreshAll();
}

bool TQelgCharacterWorld::PartyHasItem(int32_t itemId) { return WorldFacts().PartyHasItem(itemId); }

bool TQelgCharacterWorld::HeroInParty(int32_t heroId) { return WorldFacts().HeroInParty(heroId); }

// Whole seconds at 60 frames each, rounded down: 150 frames give 2, and 59 give 0.
int32_t TQelgCharacterWorld::TimerSeconds(int32_t timer) { return WorldFacts().TimerFrames(timer) / 60; }

TQelgMap* TQelgCharacterWorld::Map() { return HasQelgMap() ? &QelgMap() : nullptr; }

// Takes the first character with ID 0. Each call walks the enumeration past the events, so the
// cost grows with their number.
TQelgCharacter* TQelgCharacterWorld::Hero() {
  TQelgMap* map = Map();
  if (map == nullptr) return nullptr;
  const int32_t count = map->CharacterCount();
  // The hero follows the events in the map's enumeration.
  for (int32_t i = 0; i < count; ++i) {
    TQelgCharacter* character = TQelgCharacter::FromMapCharacter(map->CharacterAt(i));
    if (character != nullptr && character->ID == 0) return character;
  }
  return nullptr;
}

bool TQelgCharacterWorld::KeepEventsMoving() { return HasQelgSystem() && QelgSystem().MessageKeepEventsMoving; }

void TQelgCharacterWorld::SetSwitch(int32_t id, bool on) {
  if (HasQelgSystem()) QelgSystem().SetSwitch(id, on);
}

void TQelgCharacterWorld::PlaySound(const TQelSound& sound) {
  if (HasQelgSystem()) QelgSystem().PlaySound(sound);
}

int32_t TQelgCharacterWorld::BushDepthOf(int32_t terrainId) {
  if (!HasDataBase()) return 0;
  const TQelGroundItem* terrain = QelGround().Find(terrainId);
  // An unknown terrain has no bush depth, the same as having no database.
  return terrain != nullptr ? terrain->BushDepth : 0;
}

int32_t TQelgCharacterWorld::FrameCounter() {
  return HasQelgSystem() ? static_cast<int32_t>(QelgSystem().FrameCounter) : 0;
}

// The fallback is a complete TQelgCharacterWorld, so it still reaches the map, system state and
// database when those are present.
TQelgCharacterWorld& CharacterWorld() {
  static TQelgCharacterWorld fallback;
  return Registered != nullptr ? *Registered : fallback;
}

void SetCharacterWorld(TQelgCharacterWorld* world) { Registered = world; }
