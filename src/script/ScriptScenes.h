// What the map, movement and scene-call commands ask of the floors above
// the interpreter: the field scene's transfers, screen erase and show, the
// battle, shop, name-entry and save/load scenes, the fades, and the world
// objects that have no accessor of their own (vehicles, teleport list). The
// composition root registers the implementations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TQelgShip;
class TQelgTeleport;

// Writes a scene's result into the branch entry of the command that called
// it (dropped when that script has ended). A callback: each command call
// carries its own writer bound to its script and entry.
using TQelgResultWriter = std::function<void(uint8_t value)>;

// What the battle command hands to the battle scene.
struct TQelgBattleSetup {
  int32_t Condition = 0;
  int32_t MonsterGroupId = 0;
  std::string BackdropName;
  int32_t TerrainId = 0;
  int32_t PlacementStyle = 1;
  bool EscapeAllowed = false;
  bool DefeatAllowed = false;
  bool FirstStrike = false;
  bool StartedByEvent = true;
  // 0 won, 1 escaped, 2 defeated.
  TQelgResultWriter Result;
};

// What the shop command hands to the shop scene.
struct TQelgShopSetup {
  // 0 buy and sell, 1 buy only, 2 sell only.
  int32_t Kind = 0;
  int32_t MessageStyle = 0;
  std::vector<int32_t> Items;
  // 1 when the shop opens, 0 after every purchase or sale.
  TQelgResultWriter Result;
};

struct TQelgNameEntrySetup {
  int32_t HeroId = 0;
  int32_t CharacterTable = 0;
  bool ShowCurrentName = false;
};

class TQelgScriptScenes {
 public:
  virtual ~TQelgScriptScenes() = default;

  // --- Field scene.
  // Target map, cell and direction (0 keep, 1 up, 2 right, 3 down, 4 left).
  virtual void RequestTransfer(int32_t mapId, int32_t x, int32_t y, int32_t direction) = 0;
  virtual void ExecuteTransfer() = 0;
  // The display's brightness is 0.
  virtual bool ScreenErased() = 0;
  virtual void EraseScreen(int32_t transition) = 0;
  virtual void ShowScreen(int32_t transition) = 0;

  // --- Battle: the set-up goes to the battle scene, the field starts the
  // battle, and the event's condition is given to the battle again after
  // the field's start (which may derive one from the terrain).
  virtual void SetUpBattle(const TQelgBattleSetup& setup) = 0;
  virtual void StartBattle() = 0;
  virtual void SetBattleCondition(int32_t condition) = 0;
  // The game ends when no member of a party is alive; the inn's rest.
  virtual void CheckGameOver() = 0;
  virtual void Inn() = 0;
  // Fades the battle scene (battle true) or the field scene out by step.
  virtual void FadeOut(bool battle, double step) = 0;
  // The message window vanishes at once.
  virtual void HideMessage() = 0;

  // --- World objects without an accessor.
  // Vehicle kind 1 boat, 2 ship, 3 airship; nullptr without one.
  virtual TQelgShip* Vehicle(int32_t kind) = 0;
  virtual TQelgTeleport* Teleports() = 0;
};

// The interpreter on its own (tools, tests): transfers, erases and battles
// do nothing, the registered message window hides, there are no vehicles
// and no teleport list. Tests derive from it to answer what they need.
class TQelgScriptScenesAlone : public TQelgScriptScenes {
 public:
  void RequestTransfer(int32_t, int32_t, int32_t, int32_t) override {}
  void ExecuteTransfer() override {}
  bool ScreenErased() override { return false; }
  void EraseScreen(int32_t) override {}
  void ShowScreen(int32_t) override {}
  void SetUpBattle(const TQelgBattleSetup&) override {}
  void StartBattle() override {}
  void SetBattleCondition(int32_t) override {}
  void CheckGameOver() override {}
  void Inn() override {}
  void FadeOut(bool, double) override {}
  void HideMessage() override;
  TQelgShip* Vehicle(int32_t) override { return nullptr; }
  TQelgTeleport* Teleports() override { return nullptr; }
};

// The shop, name-entry and save/load scenes as the commands call them: each
// receives its set-up, then the command sets the scene number. A scene that
// is not there is not called (a shop then counts as left without buying).
class TQelgSceneCalls {
 public:
  virtual ~TQelgSceneCalls() = default;
  // The scene of the number (snShop, snName, snSaveFile) can be called.
  virtual bool HasScene(uint8_t sceneNumber) = 0;
  virtual void SetUpShop(const TQelgShopSetup& setup) = 0;
  virtual void SetUpNameEntry(const TQelgNameEntrySetup& setup) = 0;
  // Save mode (true) or load mode; never returns to the menu.
  virtual void SetUpSaveFile(bool saveMode) = 0;
};

// The registered services; unregistered, the interpreter is on its own
// (TQelgScriptScenesAlone) and no called scene is there. The setters take a
// non-owning pointer or nullptr.
TQelgScriptScenes& ScriptScenes();
void SetScriptScenes(TQelgScriptScenes* scenes);
bool HasScriptScenes();
TQelgSceneCalls& SceneCalls();
void SetSceneCalls(TQelgSceneCalls* calls);
bool HasSceneCalls();
