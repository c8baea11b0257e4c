#include "battlers/BattlersAccess.h"

#include <cassert>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {
TQelgPartyInfo* gParty = nullptr;
TQelgPlayer* gHeroes = nullptr;
TQelgBattleRoster* gRoster = nullptr;
}  // namespace

TQelgPartyInfo& QelgPartyInfo() {
  assert(gParty != nullptr);
  return *gParty;
}
void SetQelgPartyInfo(TQelgPartyInfo* party) { gParty = party; }
bool HasQelgPartyInfo() { return gParty != nullptr; }

TQelgPlayer& QelgPlayer() {
  assert(gHeroes != nullptr);
  return *gHeroes;
}
void SetQelgPlayer(TQelgPlayer* heroes) { gHeroes = heroes; }
bool HasQelgPlayer() { return gHeroes != nullptr; }

TBattlersHooks& BattlersHooks() {
  static TBattlersHooks hooks;
  return hooks;
}

TQelgBattleRoster* BattleRoster() { return gRoster; }
void SetBattleRoster(TQelgBattleRoster* roster) { gRoster = roster; }

uint8_t CurrentSceneNumber() { return HasQelgSystem() ? QelgSystem().SceneNumber : static_cast<uint8_t>(snField); }

const TQelItemItem* ItemRecord(int32_t id) { return id > 0 && HasDataBase() ? QelItem().Find(id) : nullptr; }
const TQelSkillItem* SkillRecord(int32_t id) { return id > 0 && HasDataBase() ? QelSkill().Find(id) : nullptr; }
