// The map and scene-call commands run through the interpreter over a real
// hero, three vehicles and a small map with events, with scenes that record
// what the commands ask of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapUnit.h"
#include "script/MapCommands.h"
#include "script/ScriptFixture.h"
#include "script/ScriptScenes.h"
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
  // Here kind counts from 0 and is used as an index unchecked, so only 0 to 2 are valid. The
  // Vehicle of the recording scenes below counts from 1 instead.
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
    // The terrain table is indexed by the tile's index in the chip set, not by the tile number
    // itself, so both numbers are converted first.
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kGrass))] = 1;
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kSand))] = 2;
    BuildMapUnit(Unit, 20, 15, 0, kGrass, 10000);
    Unit.ID = 1;
    // One sand tile in a map otherwise laid with grass gives the tests a spot with another terrain
    // and backdrop. It has to follow BuildMapUnit, which fills the layer.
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
    // All three vehicles share the tile (10, 10), away from the hero at (3, 3).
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

    // One object serves both interfaces, so calls made through either end up in the same log in
    // the order they happened.
    SetScriptScenes(&Scenes);
    SetSceneCalls(&Scenes);
  }

  // The globals point at members of this fixture, so each is reset, in the reverse order of SetUp,
  // before the base class tears down and the members are destroyed.
  void TearDown() override {
    SetSceneCalls(nullptr);
    SetScriptScenes(nullptr);
    SetQelgParty(nullptr);
    SetQelgMap(nullptr);
    SetDataBase(nullptr);
    TScriptTest::TearDown();
  }

  TQelgEventItem& Event(int32_t id) { return Map.Events.ItemById(id); }
  // Runs a list on the main interpreter as map event eventId's script.
  void RunAsEvent(int32_t eventId, const TQelEventScriptList& list, int32_t frames = 1) {
    // With the default of one frame, a script that waits is still running on return, so a test can
    // look at the state between and update further by itself.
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
  // Counts every call to ExecuteTransfer, even one with no transfer pending, so a needless call
  // shows up as well.
  int32_t Executions = 0;
  bool Erased = false;
  std::vector<std::string> Log;
  TQelgBattleSetup BattleSetup;
  TQelgShopSetup ShopSetup;
  TQelgNameEntrySetup NameSetup;
  // The scene numbers whose scene is not there.
  std::vector<uint8_t> AbsentScenes;

  // The scenes, recording into the fixture.
  class TRecordingScenes final : public TQelgScriptScenes, public TQelgSceneCalls {
   public:
    explicit TRecordingScenes(TMapCommandTest& test) : T(test) {}
    void RequestTransfer(int32_t map, int32_t x, int32_t y, int32_t dir) override {
      // A request only records the target and marks it as pending. The hero does not move until
      // ExecuteTransfer, which lets a test tell the two steps apart.
      T.Requests.push_back({map, x, y, dir});
      T.Pending = true;
    }
    void ExecuteTransfer() override {
      ++T.Executions;
      if (!T.Pending) return;
      T.Pending = false;
      // The map itself is not reloaded here; the hero is simply placed.
      T.Hero.MapId = T.Requests.back().Map;
      // With several requests the last one wins. The direction is kept in the record but not
      // applied to the hero.
      T.Hero.X = T.Requests.back().X;
      T.Hero.Y = T.Requests.back().Y;
    }
    bool ScreenErased() override { return T.Erased; }
    void EraseScreen(int32_t t) override {
      T.Log.push_back("erase " + std::to_string(t));
      // Erasing and showing keep this flag up to date, so the answer of ScreenErased follows from
      // the commands already run. A test can also set it beforehand.
      T.Erased = true;
    }
    void ShowScreen(int32_t t) override {
      T.Log.push_back("show " + std::to_string(t));
      T.Erased = false;
    }
    void HideMessage() override {
      T.Log.push_back("hide");
      T.Host.Shown = false;
    }
    void SetUpBattle(const TQelgBattleSetup& setup) override {
      T.Log.push_back("battle set-up");
      T.BattleSetup = setup;
    }
    void StartBattle() override {
      T.Log.push_back("battle start");
      // Switches the scene number as a real battle start would, so commands that run afterwards
      // find themselves in battle.
      T.Host.SystemState.SceneNumber = snBattle;
    }
    void SetBattleCondition(int32_t condition) override {
      T.Log.push_back("condition " + std::to_string(condition));
    }
    void CheckGameOver() override {}
    void Inn() override {}
    void FadeOut(bool battle, double step) override {
      // The step is cut to a whole number for the log, so 2.5 is recorded as 2.
      T.Log.push_back(std::string(battle ? "battle" : "field") + " fade " + std::to_string(static_cast<int>(step)));
    }
    TQelgShip* Vehicle(int32_t kind) override {
      // Vehicle numbers run from 1 to 3, and anything else gives null, so the commands also meet a
      // vehicle that does not exist.
      return kind == 1 ? &T.Boat : kind == 2 ? &T.Ship : kind == 3 ? &T.Airship : nullptr;
    }
    TQelgTeleport* Teleports() override { return &T.Teleports; }
    bool HasScene(uint8_t scene) override {
      // A scene counts as present unless the test has listed it, so only tests about absent scenes
      // have to fill AbsentScenes.
      return std::find(T.AbsentScenes.begin(), T.AbsentScenes.end(), scene) == T.AbsentScenes.end();
    }
    void SetUpShop(const TQelgShopSetup& setup) override { T.ShopSetup = setup; }
    void SetUpNameEntry(const TQelgNameEntrySetup& setup) override { T.NameSetup = setup; }
    void SetUpSaveFile(bool save) override { T.Log.push_back(save ? "save mode" : "load mode"); }

   private:
    TMapCommandTest& T;
  };
  // Keeps a reference to the fixture, so it must not outlive it. Being a member takes care of
  // that.
  TRecordingScenes Scenes{*this};
};
