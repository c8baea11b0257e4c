// Headless runs of a two-map game whose common event moves the hero, the
// boat and the teleport list; the save at the end of the run shows where
// everything went.
#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "script/ScriptBuilder.h"
#include "shell/GameFiles.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgSystem.h"
#include "world/QelgTeleport.h"

namespace {

struct TRunCase {
  const char* Name;
  uint8_t Trigger;
};

class MapCommandRun : public ::testing::TestWithParam<TRunCase> {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    Db.Reset();
    Db.System.StartParty = {1};
    Db.System.PartyCount = 1;
    Db.Player.GetOrCreate(1).Name = "Alex";
    WriteSmallMapTree(Root, "Game", 2);
    for (TQelMap& unit : Units) unit = SmallMapUnit();
    Root.Write("Game/Kestrel.ini", "[Kestrel]\nGameTitle=Map Test\nFullPackageFlag=1\n");
    Env = UserFolders(Root);
  }

  void WriteGame() {
    Root.Write("Game/Kestrel.qdb", Bytes(Db.SaveToBytes()));
    for (int32_t id : {1, 2})
      Root.Write("Game/" + MapUnitFileName(id), Bytes(Units[static_cast<size_t>(id - 1)].WriteFile()));
  }

  // Runs the game; the save at its end is read into the records.
  void Run(int frames) {
    WriteGame();
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed 1 --game-folder '" + Game + "' --frames " +
                                std::to_string(frames) + " --save-on-exit 1 --dump-state '" + Root.Path + "state.json' >'" + Root.Path + "out.txt' 2>'" +
                                Root.Path + "err.txt' </dev/null";
    const int status = std::system(TitleShifted(command).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Root.Read("err.txt");
    TQelMapTree tree;
    TQelgSaveData data(tree);
    Hero.LoadsMapOnRead = false;
    data.Register(101, Saved);
    data.Register(104, Hero);
    data.Register(105, Boat);
    data.Register(110, Teleports);
    const std::string bytes = Root.Read("Game/Save01.qsd");
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }

  TTempFolder Root;
  std::string Game, Env;
  TQelDataBase Db;
  std::array<TQelMap, 2> Units;
  TQelgSystem Saved;
  TQelgParty Hero;
  TQelgShip Boat{TQelgShip::kBoat};
  TQelgTeleport Teleports;
};

TEST_P(MapCommandRun, ACommonEventTransfersTheHeroToAnotherMap) {
  // After a short wait (the map's first pass is over), transfer to map 2
  // facing right, note the place, put the boat there too and add a teleport
  // destination; then wait for ever.
  TScriptBuilder b;
  b.Wait(5)
      .Cmd(kCmdTransfer, {2, 5, 6, 2})
      .Cmd(kCmdMemoriseLocation, {1, 2, 3})
      .Cmd(kCmdSetVehicleLocation, {0, 0, 2, 7, 8, 0})
      .Cmd(kCmdTeleportDestination, {0, 2, 5, 6, 0, 0})
      .Loop()
      .Wait(100)
      .End();
  TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
  event.Trigger = GetParam().Trigger;
  event.Script = b.Build();
  Run(200);
  EXPECT_EQ(Hero.MapId, 2) << Root.Read("state.json");
  EXPECT_EQ(Hero.X, 5);
  EXPECT_EQ(Hero.Y, 6);
  EXPECT_EQ(Hero.SpriteDirection, 1);
  // A parallel event's request waits for the end of the field's update, so
  // its next command still sees the old place.
  const bool parallel = GetParam().Trigger == TQelCommonEventItem::kParallel;
  EXPECT_EQ(Saved.GetVariable(1), parallel ? 1 : 2);
  EXPECT_EQ(Saved.GetVariable(2), parallel ? 2 : 5);
  EXPECT_EQ(Saved.GetVariable(3), parallel ? 2 : 6);
  EXPECT_EQ(Boat.MapId, 2);
  EXPECT_EQ(Boat.X, 7);
  EXPECT_EQ(Boat.Y, 8);
  const TQelgTeleportItem* destination = Teleports.Item(2);
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(destination->X, 5);
}

// A map event's script waits while a parallel common event moves the hero
// to another map. The waiting script no longer belongs to any event: its
// next command on "this event" fails with the missing-event message instead
// of moving event 1 of the new map.
TEST_P(MapCommandRun, AScriptOutlivingItsMapNamesNoEvent) {
  if (GetParam().Trigger != TQelCommonEventItem::kParallel) GTEST_SKIP() << "the parallel case shows it";
  for (TQelMap& unit : Units) {
    TQelEventItem& event = unit.Events.GetOrCreate(1);
    event.X = 10;
    event.Y = 10;
    event.Pages.GetOrCreate(1);
  }
  TQelEventPageItem& page = Units[0].Events.GetOrCreate(1).Pages.GetOrCreate(1);
  page.Trigger = 3;  // autorun
  TScriptBuilder script;
  script.Wait(10).Cmd(kCmdSetEventLocation, {kThisEventCode, 0, 3, 3, 0}).Loop().Wait(100).End();
  page.Script = script.Build();
  TScriptBuilder mover;
  mover.Wait(5).Cmd(kCmdTransfer, {2, 5, 6, 0}).Loop().Wait(100).End();
  TQelCommonEventItem& common = Db.CommonEvent.GetOrCreate(1);
  common.Trigger = TQelCommonEventItem::kParallel;
  common.Script = mover.Build();
  WriteGame();
  const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) + "/kestrel' --headless --seed 1 --game-folder '" +
                              Game + "' --frames 200 >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
  const int status = std::system(TitleShifted(command).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(Root.Read("err.txt").find("Event script referenced an event that does not exist."), std::string::npos)
      << Root.Read("err.txt");
}

// A scene call followed by its result cases: the body of case c sets
// variable v to c mod 100; after the closing line variable v + 1 is 1.
void AddCases(TQelEventScriptList& list, int32_t variable, std::vector<int32_t> cases) {
  const auto add = [&list](int32_t code, int32_t indent, std::vector<int32_t> args) {
    TQelEventScriptLine& line = list.Add();
    line.Code = code;
    line.Indent = indent;
    line.Args = TQelScriptArgs(args);
  };
  for (int32_t c : cases) {
    add(c, 0, {});
    add(kCmdChangeVariables, 1, {0, variable, variable, 0, 0, c % 100});
    add(0, 1, {});
  }
  add(cases.back() + 1, 0, {});
  add(kCmdChangeVariables, 0, {0, variable + 1, variable + 1, 0, 0, 1});
}

TEST_P(MapCommandRun, AnEventBattleAndShopComeBackToTheScript) {
  // A battle against group 1 (the battle hands back at once: won) and a
  // shop (none yet: nothing bought), each followed by its cases.
  TQelEventScriptList list;
  TQelEventScriptLine& battle = list.Add();
  battle.Code = kCmdBattle;
  battle.Args = TQelScriptArgs({0, 1, 0, 2, 1, 0});
  AddCases(list, 1, {kCmdBattleWon, kCmdBattleEscaped, kCmdBattleDefeated});
  TQelEventScriptLine& shop = list.Add();
  shop.Code = kCmdShop;
  shop.Args = TQelScriptArgs({0, 0, 0, 0, 1});
  AddCases(list, 3, {kCmdShopTraded, kCmdShopNotTraded});
  TScriptBuilder rest;
  rest.Loop().Wait(100).End();
  const TQelEventScriptList tail = rest.Build();
  for (int32_t i = 0; i < tail.Count(); ++i) list.Add() = *tail.Line(i);
  Db.MonGroup.GetOrCreate(1);
  TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
  event.Trigger = GetParam().Trigger;
  event.Script = list;
  Run(200);
  EXPECT_EQ(Saved.GetVariable(1), 10) << "won";
  EXPECT_EQ(Saved.GetVariable(2), 1);
  EXPECT_EQ(Saved.GetVariable(3), 21) << "nothing bought";
  EXPECT_EQ(Saved.GetVariable(4), 1);
  EXPECT_EQ(Saved.SceneNumber, snField);
}

INSTANTIATE_TEST_SUITE_P(Triggers, MapCommandRun,
                         ::testing::Values(TRunCase{"Automatic", TQelCommonEventItem::kAutomatic},
                                           TRunCase{"Parallel", TQelCommonEventItem::kParallel}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
