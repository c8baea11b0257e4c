// What the map, movement and scene-call commands ask of the floors above
// the interpreter: the field scene's transfers, screen erase and show, the
// battle, shop, name-entry and save/load scenes, the fades, and the world
// objects that have no accessor of their own (vehicles, teleport list). The
// composition root fills the hooks; an unset hook does nothing (or answers
// "none there").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TQelgShip;
class TQelgTeleport;

// Writes a scene's result into the branch entry of the command that called
// it (dropped when that script has ended).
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

struct TQelgScriptSceneHooks {
  // --- Field scene.
  // Target map, cell and direction (0 keep, 1 up, 2 right, 3 down, 4 left).
  std::function<void(int32_t mapId, int32_t x, int32_t y, int32_t direction)> RequestTransfer;
  std::function<void()> ExecuteTransfer;
  // The display's brightness is 0.
  std::function<bool()> ScreenErased;
  std::function<void(int32_t transition)> EraseScreen;
  std::function<void(int32_t transition)> ShowScreen;

  // --- Battle: the set-up goes to the battle scene, the field starts the
  // battle, and the event's condition is given to the battle again after
  // the field's start (which may derive one from the terrain).
  std::function<void(const TQelgBattleSetup&)> SetUpBattle;
  std::function<void()> StartBattle;
  std::function<void(int32_t condition)> SetBattleCondition;
  // The game ends when no member of a party is alive; the inn's rest.
  std::function<void()> CheckGameOver;
  std::function<void()> Inn;

  // --- Other scenes: each receives its set-up; the command sets Scene.
  // A scene whose hook is unset is not there: the command does not call it
  // (a shop then counts as left without buying).
  std::function<void(const TQelgShopSetup&)> SetUpShop;
  std::function<void(const TQelgNameEntrySetup&)> SetUpNameEntry;
  // Save mode (true) or load mode; never returns to the menu.
  std::function<void(bool saveMode)> SetUpSaveFile;
  // Fades the battle scene (battle true) or the field scene out by step.
  std::function<void(bool battle, double step)> FadeOut;

  // The message window vanishes at once; unset: the registered window hides.
  std::function<void()> HideMessage;

  // --- World objects without an accessor.
  // Vehicle kind 1 boat, 2 ship, 3 airship; nullptr without one.
  std::function<TQelgShip*(int32_t kind)> Vehicle;
  std::function<TQelgTeleport*()> Teleports;
};

TQelgScriptSceneHooks& ScriptSceneHooks();
