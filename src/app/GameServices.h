// The services the floors below ask of the floors above, as the player
// provides them: one object per service interface, created with the session
// and registered by the composition root at the point of start-up where the
// objects it reaches exist. Services that no part of the player provides yet
// are the explicit stand-ins of app/UnprovidedServices.h.
#pragma once

#include <string>
#include <vector>

#include "app/UnprovidedServices.h"
#include "battlers/BattlersAccess.h"
#include "battlers/HeroWindowServices.h"
#include "files/SaveData.h"
#include "scenes/FieldScene.h"
#include "scenes/TitleScene.h"
#include "script/ScriptScenes.h"
#include "world/CharacterWorld.h"
#include "world/MapLayerGenerator.h"
#include "world/QelgParty.h"
#include "world/ScreenEffects.h"

struct TGameSession;

// The main interpreter, the party and the timers, for the map events and
// the hero.
class TGameWorldFacts final : public TQelgWorldFacts {
 public:
  bool InterpreterRunning() override;
  bool PartyHasItem(int32_t itemId) override;
  bool HeroInParty(int32_t heroId) override;
  int32_t TimerFrames(int32_t timer) override;
};

// The teleport list and the hero's vehicle state, and the map events'
// refresh, for the battler rules.
class TGameBattlersWorld final : public TQelgBattlersWorld {
 public:
  explicit TGameBattlersWorld(TGameSession& session) : Session(session) {}
  int32_t TeleportCount() override;
  bool InVehicle() override;
  int32_t EscapeMapId() override;
  void RefreshEvents() override;

 private:
  TGameSession& Session;
};

// The message pool and the system's picture loader, for the battlers.
class TGameBattlersMedia final : public TQelgBattlersMedia {
 public:
  explicit TGameBattlersMedia(TGameSession& session) : Session(session) {}
  void QueueMessage(const std::string& line) override;
  void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) override;

 private:
  TGameSession& Session;
};

// The field, battle and message window for the event commands, and the
// vehicles and teleport list they move.
class TGameScriptScenes final : public TQelgScriptScenes {
 public:
  explicit TGameScriptScenes(TGameSession& session) : Session(session) {}
  void RequestTransfer(int32_t mapId, int32_t x, int32_t y, int32_t direction) override;
  void ExecuteTransfer() override;
  bool ScreenErased() override;
  void EraseScreen(int32_t transition) override;
  void ShowScreen(int32_t transition) override;
  void SetUpBattle(const TQelgBattleSetup& setup) override;
  void StartBattle() override;
  void SetBattleCondition(int32_t condition) override;
  void CheckGameOver() override;
  void Inn() override;
  void FadeOut(bool battle, double step) override;
  void HideMessage() override;
  TQelgShip* Vehicle(int32_t kind) override;
  TQelgTeleport* Teleports() override;

 private:
  TGameSession& Session;
};

// The party, the message window, the system sounds and the battle, for the
// hero.
class TGamePartyServices final : public TQelgPartyServices {
 public:
  TGamePartyServices(TGameSession& session, TGameScriptScenes& scenes) : Session(session), Scenes(scenes) {}
  bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) override;
  bool MessageShown() override;
  void StepTaken() override;
  void MenuSound() override;
  bool TerrainDamage(int32_t d) override;
  void StartBattle(const TQelgEncounter& encounter) override;

 private:
  TGameSession& Session;
  TGameScriptScenes& Scenes;
};

// The common events and the scripts' map change, for the field.
class TGameFieldServices final : public TFieldSceneServices {
 public:
  void ParallelCommonEvents() override;
  void MapChanged() override;
};

// The party for the save header and the field for a new game's start.
class TGameSaveWorld final : public TQelgSaveWorld {
 public:
  explicit TGameSaveWorld(TGameSession& session) : Session(session) {}
  void FillHeader(TQelgSaveHeader& header) override;
  void StartNewGame(const TQelMapStartPosition& start) override;

 private:
  TGameSession& Session;
};

// The save data's new game, for the title.
class TGameNewGame final : public TQelNewGameStarter {
 public:
  explicit TGameNewGame(TGameSession& session) : Session(session) {}
  void NewGame() override;

 private:
  TGameSession& Session;
};

// The scenes the event commands call: the save/load scene; the shop and the
// name entry go to their stand-ins.
class TGameSceneCalls final : public TQelgSceneCalls {
 public:
  TGameSceneCalls(TGameSession& session, TQelgSceneCalls& standIns) : Session(session), StandIns(standIns) {}
  bool HasScene(uint8_t sceneNumber) override;
  void SetUpShop(const TQelgShopSetup& setup) override { StandIns.SetUpShop(setup); }
  void SetUpNameEntry(const TQelgNameEntrySetup& setup) override { StandIns.SetUpNameEntry(setup); }
  void SetUpSaveFile(bool saveMode) override;

 private:
  TGameSession& Session;
  TQelgSceneCalls& StandIns;
};

// The generated maps' layers, built around the hero with the program's
// random generator and the joins of the map's tileset picture.
class TGameLayerGenerator final : public TQelgMapLayerGenerator {
 public:
  explicit TGameLayerGenerator(TGameSession& session) : Session(session) {}
  void GenerateLayers(TQelMap& unit) override;

 private:
  TGameSession& Session;
};

// The session's screen effects and pictures, for the hero's terrain flash,
// the map's scrolling and a transfer to another map.
class TGameScreenEffects final : public TQelgScreenEffects {
 public:
  explicit TGameScreenEffects(TGameSession& session) : Session(session) {}
  void Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override;
  void Scrolled(int32_t dx, int32_t dy) override;
  void MapChanged() override;

 private:
  TGameSession& Session;
};

// After a load the pictures load their images and a playing map animation
// its picture; the battle state around resets and loads is still the
// stand-in's, which hears every call first.
class TGameSaveListeners final : public TQelgSaveListeners {
 public:
  TGameSaveListeners(TGameSession& session, TQelgSaveListeners& battle) : Session(session), Battle(battle) {}
  void ResetExtra() override;
  void ChunkLoaded(uint32_t chunkId) override;
  void LoadFinished() override;

 private:
  TGameSession& Session;
  TQelgSaveListeners& Battle;
};

class TGameServices {
 public:
  explicit TGameServices(TGameSession& session);
  TGameServices(const TGameServices&) = delete;
  TGameServices& operator=(const TGameServices&) = delete;

  // Raises an internal error naming the first service the floors below
  // would ask for and that nobody registered or attached.
  void CheckRegistered() const;

  TQelgPartyWindows PartyWindows;
  TQelgHeroSkills HeroSkills;
  TGameWorldFacts WorldFacts;
  TGameBattlersWorld BattlersWorld;
  TGameBattlersMedia BattlersMedia;
  TGameScriptScenes ScriptScenes;
  TGamePartyServices PartyServices;
  TGameFieldServices FieldServices;
  TGameSaveWorld SaveWorld;
  TQelgLocalClock SaveClock;
  TGameNewGame NewGame;
  TGameLayerGenerator LayerGenerator;
  TGameScreenEffects ScreenEffects;
  TUnprovidedServices Unprovided;
  TGameSceneCalls SceneCalls;
  TGameSaveListeners SaveListeners;

 private:
  TGameSession& Session;
};
