#include "world/CharacterWorld.h"

#include "database/DataBaseAccess.h"
#include "database/QelGround.h"
#include "shell/Singletons.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {

TQelgCharacterWorld* Registered = nullptr;

}  // namespace

TQelgMap* TQelgCharacterWorld::Map() { return HasQelgMap() ? &QelgMap() : nullptr; }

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
  return terrain != nullptr ? terrain->BushDepth : 0;
}

int32_t TQelgCharacterWorld::FrameCounter() {
  return HasQelgSystem() ? static_cast<int32_t>(QelgSystem().FrameCounter) : 0;
}

TQelgCharacterWorld& CharacterWorld() {
  static TQelgCharacterWorld fallback;
  return Registered != nullptr ? *Registered : fallback;
}

void SetCharacterWorld(TQelgCharacterWorld* world) { Registered = world; }
