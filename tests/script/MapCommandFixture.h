// The map and scene-call commands run through the interpreter over a real
// hero, three vehicles and a small map with events, with scene hooks that
// record what the commands ask of the scenes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapUnit.h"
#include "script/MapCommands.h"
#include "script/ScriptFixture.h"
#include "script/ScriptSceneHooks.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgTeleport.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

class TMapCommandCast : public TQelgMapCast {
 public:
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t kind) const override { return Vehicles[static_cast<size_t>(kind)]; }
  std::array<TQelgShip*, 3> Vehicles{};
  TQelgParty* HeroCharacter = nullptr;
};

struct TTransferCall {
  int32_t Map, X, Y, Direction;
};

class TMapCommandTest : public TScriptTest {
 protected:
  static constexpr uint16_t kGrass = 5000;  // terrain 1
  static constexpr uint16_t kSand = 5001;   // terrain 2

  void SetUp() override {
    TScriptTest::SetUp();
    Db.Ground.GetOrCreate(1).BackdropName = "Meadow";
    Db.Ground.GetOrCreate(2).BackdropName = "Desert";
    SetDataBase(&Db);
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kGrass))] = 1;
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kSand))] = 2;
    BuildMapUnit(Unit, 20, 15, 0, kGrass, 10000);
    Unit.ID = 1;
    Unit.LowerLayer.SetTile(4, 5, kSand);
    Map.AttachMap(&Unit, &Tileset);
    Map.AttachCast(&Cast);
    SetQelgMap(&Map);
    for (int32_t id : {1, 2}) {
      TQelgEventItem& event = Map.Events.GetOrCreate(id);
      event.MapId = 1;
      event.X = id;
      event.Y = 1;
    }
    for (auto* v : {&Boat, &Ship, &Airship}) {
      v->MapId = 1;
      v->X = 10;
      v->Y = 10;
    }
    Cast.Vehicles = {&Boat, &Ship, &Airship};
    Cast.HeroCharacter = &Hero;
    Hero.MapId = 1;
    Hero.X = 3;
    Hero.Y = 3;
    SetQelgParty(&Hero);

    TQelgScriptSceneHooks& h = ScriptSceneHooks();
    h = TQelgScriptSceneHooks();
    h.RequestTransfer = [this](int32_t map, int32_t x, int32_t y, int32_t dir) {
      Requests.push_back({map, x, y, dir});
      Pending = true;
    };
    h.ExecuteTransfer = [this] {
      ++Executions;
      if (!Pending) return;
      Pending = false;
      // The map itself is not reloaded here; the hero is simply placed.
      Hero.MapId = Requests.back().Map;
      Hero.X = Requests.back().X;
      Hero.Y = Requests.back().Y;
    };
    h.ScreenErased = [this] { return Erased; };
    h.EraseScreen = [this](int32_t t) {
      Log.push_back("erase " + std::to_string(t));
      Erased = true;
    };
    h.ShowScreen = [this](int32_t t) {
      Log.push_back("show " + std::to_string(t));
      Erased = false;
    };
    h.HideMessage = [this] {
      Log.push_back("hide");
      Host.Shown = false;
    };
    h.SetUpBattle = [this](const TQelgBattleSetup& setup) {
      Log.push_back("battle set-up");
      BattleSetup = setup;
    };
    h.StartBattle = [this] {
      Log.push_back("battle start");
      Host.SystemState.SceneNumber = snBattle;
    };
    h.SetBattleCondition = [this](int32_t condition) { Log.push_back("condition " + std::to_string(condition)); };
    h.SetUpShop = [this](const TQelgShopSetup& setup) { ShopSetup = setup; };
    h.SetUpNameEntry = [this](const TQelgNameEntrySetup& setup) { NameSetup = setup; };
    h.SetUpSaveFile = [this](bool save) { Log.push_back(save ? "save mode" : "load mode"); };
    h.FadeOut = [this](bool battle, double step) {
      Log.push_back(std::string(battle ? "battle" : "field") + " fade " + std::to_string(static_cast<int>(step)));
    };
    h.Vehicle = [this](int32_t kind) -> TQelgShip* {
      return kind == 1 ? &Boat : kind == 2 ? &Ship : kind == 3 ? &Airship : nullptr;
    };
    h.Teleports = [this] { return &Teleports; };
  }

  void TearDown() override {
    ScriptSceneHooks() = TQelgScriptSceneHooks();
    SetQelgParty(nullptr);
    SetQelgMap(nullptr);
    SetDataBase(nullptr);
    TScriptTest::TearDown();
  }

  TQelgEventItem& Event(int32_t id) { return Map.Events.ItemById(id); }
  // Runs a list on the main interpreter as map event eventId's script.
  void RunAsEvent(int32_t eventId, const TQelEventScriptList& list, int32_t frames = 1) {
    Main.Start(eventId, list);
    for (int32_t i = 0; i < frames && Main.IsRunning(); ++i) Main.Update();
  }

  TQelDataBase Db;
  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TMapCommandCast Cast;
  TQelgParty Hero;
  TQelgShip Boat{TQelgShip::kBoat}, Ship{TQelgShip::kShip}, Airship{TQelgShip::kAirship};
  TQelgTeleport Teleports;

  std::vector<TTransferCall> Requests;
  bool Pending = false;
  int32_t Executions = 0;
  bool Erased = false;
  std::vector<std::string> Log;
  TQelgBattleSetup BattleSetup;
  TQelgShopSetup ShopSetup;
  TQelgNameEntrySetup NameSetup;
};
