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
  // A precondition, not a fallback: with NDEBUG defined the assert disappears, so callers unsure
  // of registration ask HasQelgPartyInfo() first.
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

namespace {

// The battlers on their own.
class TNoBattlersWorld final : public TQelgBattlersWorld {
 public:
  // The zeros here and in EscapeMapId make both skill checks below return false when no world is
  // registered.
  int32_t TeleportCount() override { return 0; }
  bool InVehicle() override { return false; }
  int32_t EscapeMapId() override { return 0; }
  void RefreshEvents() override {}
};

class TNoBattlersMedia final : public TQelgBattlersMedia {
 public:
  void QueueMessage(const std::string&) override {}
  // The sheet is left exactly as the caller passed it.
  void LoadPicture(TVesperSheet&, const std::string&, const std::string&) override {}
};

class TNoPopupRenderer final : public TQelgPopupRenderer {
 public:
  void RenderPopup(TVesperSheet&, const std::string&, int) override {}
};

class TNoLeaderSprite final : public TQelgLeaderSprite {
 public:
  void LeaderChanged() override {}
};

TQelgBattlersWorld* gWorld = nullptr;
TQelgBattlersMedia* gMedia = nullptr;
TQelgPopupRenderer* gPopups = nullptr;
TQelgLeaderSprite* gLeader = nullptr;

}  // namespace

TQelgBattlersWorld& BattlersWorld() {
  // Built on the first call and kept from then on; setting the pointer back to nullptr brings this
  // object into use again.
  static TNoBattlersWorld alone;
  return gWorld != nullptr ? *gWorld : alone;
}
void SetBattlersWorld(TQelgBattlersWorld* world) { gWorld = world; }
bool HasBattlersWorld() { return gWorld != nullptr; }

TQelgBattlersMedia& BattlersMedia() {
  static TNoBattlersMedia alone;
  return gMedia != nullptr ? *gMedia : alone;
}
void SetBattlersMedia(TQelgBattlersMedia* media) { gMedia = media; }
bool HasBattlersMedia() { return gMedia != nullptr; }

TQelgPopupRenderer& PopupRenderer() {
  static TNoPopupRenderer alone;
  return gPopups != nullptr ? *gPopups : alone;
}
void SetPopupRenderer(TQelgPopupRenderer* renderer) { gPopups = renderer; }
bool HasPopupRenderer() { return gPopups != nullptr; }

TQelgLeaderSprite& LeaderSprite() {
  static TNoLeaderSprite alone;
  return gLeader != nullptr ? *gLeader : alone;
}
void SetLeaderSprite(TQelgLeaderSprite* sprite) { gLeader = sprite; }
bool HasLeaderSprite() { return gLeader != nullptr; }

bool TeleportSkillUsable() {
  TQelgBattlersWorld& world = BattlersWorld();
  // HasQelgSystem() has to come first: the short circuit keeps QelgSystem() from being called when
  // there is none.
  return HasQelgSystem() && QelgSystem().TeleportAllowed && world.TeleportCount() > 1 && !world.InVehicle();
}

bool EscapeSkillUsable() {
  TQelgBattlersWorld& world = BattlersWorld();
  // Map ID 0 means no destination, so only positive IDs pass.
  return HasQelgSystem() && QelgSystem().EscapeAllowed && world.EscapeMapId() > 0 && !world.InVehicle();
}

TQelgBattleRoster* BattleRoster() { return gRoster; }
void SetBattleRoster(TQelgBattleRoster* roster) { gRoster = roster; }

uint8_t CurrentSceneNumber() { return HasQelgSystem() ? QelgSystem().SceneNumber : static_cast<uint8_t>(snField); }

// Both tests run before QelItem() is touched, so an ID of 0 yields nullptr without any lookup.
const TQelItemItem* ItemRecord(int32_t id) { return id > 0 && HasDataBase() ? QelItem().Find(id) : nullptr; }
const TQelSkillItem* SkillRecord(int32_t id) { return id > 0 && HasDataBase() ? QelSkill().Find(id) : nullptr; }
