// The services a floor below needs that no part of the player provides yet.
// Each stand-in does what the floor did before anything was there (nothing,
// or the neutral answer), says so by its name and names what is missing in
// kMissing. The composition root registers them like the real services, and
// UnprovidedServices lists the ones it registers, so what is still missing
// is kept in one place. Whoever builds one of these pieces implements the
// interface for real, registers it instead and removes the stand-in here.
#pragma once

#include <string>
#include <vector>

#include "battlers/BattlersAccess.h"
#include "files/SaveData.h"
#include "script/ScriptScenes.h"
#include "shell/SceneHost.h"

// Battle popups (damage figures, "Miss") drawn in the battle font.
class TUnprovidedPopupRenderer final : public TQelgPopupRenderer {
 public:
  static constexpr const char* kMissing = "battle popup texts";
  void RenderPopup(TVesperSheet&, const std::string&, int) override {}
};

// The hero's map sprite after a load that changed the leader (the saved
// sprite stays).
class TUnprovidedLeaderSprite final : public TQelgLeaderSprite {
 public:
  static constexpr const char* kMissing = "hero sprite refresh after a load";
  void LeaderChanged() override {}
};

// The shop and name-entry scenes are stand-ins: the commands that call them
// go on as after leaving at once. The save/load scene is the application's
// (TGameSceneCalls), which hands the other two to this one.
class TUnprovidedSceneCalls final : public TQelgSceneCalls {
 public:
  static constexpr const char* kMissing = "shop and name-entry scenes";
  bool HasScene(uint8_t) override { return false; }
  void SetUpShop(const TQelgShopSetup&) override {}
  void SetUpNameEntry(const TQelgNameEntrySetup&) override {}
  void SetUpSaveFile(bool) override {}
};

// The world state that a reset or a load must rebuild beside the saved
// objects: the battle monsters and the battle interpreter.
class TUnprovidedSaveListeners final : public TQelgSaveListeners {
 public:
  static constexpr const char* kMissing = "battle state around resets and loads";
  void ResetExtra() override {}
  void ChunkLoaded(uint32_t) override {}
  void LoadFinished() override {}
};

// The zoom transition on the map centres on the screen, not on the hero.
class TUnprovidedHeroScreenPosition final : public THeroScreenPosition {
 public:
  static constexpr const char* kMissing = "hero screen position for the zoom transition";
  TScreenPoint HeroPosition() override { return {160, 120}; }
};

// The stand-ins the player registers, each once.
struct TUnprovidedServices {
  TUnprovidedPopupRenderer Popups;
  TUnprovidedLeaderSprite Leader;
  TUnprovidedSceneCalls SceneCalls;
  TUnprovidedSaveListeners SaveListeners;
  TUnprovidedHeroScreenPosition HeroPosition;

  // What each of them misses, in the order above.
  static std::vector<std::string> Missing();
};
