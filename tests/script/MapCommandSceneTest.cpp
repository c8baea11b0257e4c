// Movement, the camera pan, the screen erase and show, and the calls of
// the other scenes, run through the interpreter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/EventCodes.h"
#include "script/MapCommandFixture.h"
#include "script/ScriptBuilder.h"

namespace {

using ::testing::ElementsAre;

// --- Movement.

TEST_F(TMapCommandTest, HeroVisibility) {
  // Argument 0 hides and 1 shows. The hide run comes first so that the show run has a state to
  // undo.
  TScriptBuilder hide;
  hide.Cmd(kCmdHeroVisibility, {0});
  RunMain(hide.Build());
  EXPECT_TRUE(Hero.Hidden);
  TScriptBuilder show;
  show.Cmd(kCmdHeroVisibility, {1});
  RunMain(show.Build());
  EXPECT_FALSE(Hero.Hidden);
}

TEST_F(TMapCommandTest, FlashCharacterWithWait) {
  TScriptBuilder b;
  // The length 5 becomes 30 frames, six to the unit, and the closing 1 asks for the wait. SetVar
  // behind it is the witness: variable 1 stays 0 as long as the script has not got past the wait.
  b.Cmd(kCmdFlashCharacter, {kThisEventCode, 31, 0, 10, 20, 5, 1}).SetVar(1, 0, 1);
  RunAsEvent(2, b.Build());
  EXPECT_EQ(Event(2).FlashRed, 31);
  EXPECT_EQ(Event(2).FlashBlue, 10);
  EXPECT_EQ(Event(2).FlashFrames, 30);
  EXPECT_EQ(Main.WaitCount, 29) << "the command's own frame is the first of the wait";
  EXPECT_EQ(Var(1), 0) << "the script waits";
}

// A route command addressed to Code while the hero rides RiddenKind: 0 on foot, 1 the boat, 2 the
// ship. Takes names the one character that must receive the route.
struct TRouteCase {
  const char* Name;
  int32_t Code;
  int32_t RiddenKind;
  const char* Takes;  // "hero", "ship" or "event"
};

class MapMoveRoute : public TMapCommandTest, public ::testing::WithParamInterface<TRouteCase> {};

// A route addressed to the vehicle the hero is riding has to land on the hero instead, while a
// vehicle he is not riding takes its own route. The test finds the expected taker and then checks
// that the other two candidates were left alone.
TEST_P(MapMoveRoute, GoesToTheCharacterOrTheRider) {
  const TRouteCase& c = GetParam();
  // Both fields are set together, so that kind 0 means on foot and any other kind means aboard.
  Hero.VehicleKind = c.RiddenKind;
  Hero.InVehicle = c.RiddenKind != 0;
  // Frequency 3, repeating, skippable: move right, face up.
  TScriptBuilder b;
  // The first four arguments are the character, frequency, repeat and skippable; the route codes
  // follow. The direction codes run on from rcMoveUp, so rcMoveUp + 1 is the move to the right.
  // Two codes follow the header, hence the Count() of 2 below.
  b.Cmd(kCmdMoveRoute, {c.Code, 3, 1, 1, TQelgCharacter::rcMoveUp + 1, TQelgCharacter::rcFaceUp});
  RunAsEvent(1, b.Build());
  const std::string takes = c.Takes;
  // The casts give the three arms one common reference type, so taker is bound to the real object
  // and not to a temporary copy. The address comparison in the loop below depends on that.
  const TQelgCharacter& taker = takes == "hero" ? static_cast<const TQelgCharacter&>(Hero)
                                : takes == "ship" ? static_cast<const TQelgCharacter&>(Ship)
                                                  : static_cast<const TQelgCharacter&>(Event(1));
  EXPECT_TRUE(taker.RouteOverride);
  EXPECT_EQ(taker.Route.Count(), 2);
  EXPECT_TRUE(taker.Route.Repeat);
  EXPECT_TRUE(taker.Route.Skippable);
  for (const TQelgCharacter* other : {static_cast<const TQelgCharacter*>(&Hero),
                                      static_cast<const TQelgCharacter*>(&Ship),
                                      static_cast<const TQelgCharacter*>(&Event(1))}) {
    if (other != &taker) {
      EXPECT_FALSE(other->RouteOverride);
    }
  }
}

// RiddenShip and ShipWhileInTheBoat differ only in the ridden kind: with 2 the ship's route goes
// to the hero, with 1 the ship keeps it.
INSTANTIATE_TEST_SUITE_P(Cases, MapMoveRoute,
                         ::testing::Values(TRouteCase{"Hero", kHeroCode, 0, "hero"},
                                           TRouteCase{"ShipStanding", kShipCode, 0, "ship"},
                                           TRouteCase{"RiddenShip", kShipCode, 2, "hero"},
                                           TRouteCase{"ShipWhileInTheBoat", kShipCode, 1, "ship"},
                                           TRouteCase{"ThisEvent", kThisEventCode, 0, "event"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Two runs are needed: the first gives the hero and event 2 a repeating route, the second waits
// for movement and then stops it. The two ASSERT lines make sure there is something to stop, as
// the final checks would otherwise pass on characters that never had a route.
TEST_F(TMapCommandTest, WaitForAndStopAllMovement) {
  TScriptBuilder route;
  route.Cmd(kCmdMoveRoute, {kHeroCode, 3, 1, 0, TQelgCharacter::rcMoveUp})
      .Cmd(kCmdMoveRoute, {2, 3, 1, 0, TQelgCharacter::rcMoveUp});
  RunAsEvent(1, route.Build());
  ASSERT_TRUE(Hero.RouteOverride);
  ASSERT_TRUE(Event(2).RouteOverride);

  TScriptBuilder wait;
  wait.Cmd(kCmdWaitAllMovement).Cmd(kCmdStopAllMovement);
  // The script is started and stepped by hand because the test has to look at the interpreter
  // between its two commands.
  Main.Start(0, wait.Build());
  Main.Step();
  EXPECT_TRUE(Main.WaitAllMovement);
  // Nothing in this test moves the characters, so the flag is cleared by hand to let the second
  // Step reach the stop command.
  Main.WaitAllMovement = false;
  Main.Step();
  EXPECT_FALSE(Hero.RouteOverride);
  EXPECT_FALSE(Event(2).RouteOverride);
}

TEST_F(TMapCommandTest, PanWaitsForThePan) {
  // Five tiles right at speed 3 (16 units a frame) from the centre.
  TScriptBuilder b;
  // Argument 0 alone fixes the camera. The second command is a pan (2) to the right (1) by 5 tiles
  // at speed 3 with the wait asked for (1). The way is 5 * 256 = 1280 units, and at 16 units a
  // frame it takes 80 frames.
  b.Cmd(kCmdPanScreen, {0}).Cmd(kCmdPanScreen, {2, 1, 5, 3, 1});
  RunAsEvent(0, b.Build());
  EXPECT_FALSE(Hero.CameraFollows);
  // A pan to the right lowers the target: from 2304 in the centre to 2304 - 1280 = 1024.
  EXPECT_EQ(Hero.PanTargetX, 2304 - 5 * 256);
  EXPECT_EQ(Main.WaitCount, 79) << "80 frames, the command's own the first";

  TScriptBuilder back;
  // Action 3 pans back to the centre and takes its speed from the same place as action 2; action 1
  // lets the camera follow the hero again. The speed doubles with each step, so 6 gives 16 * 2 * 2
  // * 2 = 128 units a frame.
  back.Cmd(kCmdPanScreen, {3, 0, 0, 6, 0}).Cmd(kCmdPanScreen, {1});
  RunMain(back.Build());
  EXPECT_EQ(Hero.PanTargetX, 2304);
  EXPECT_EQ(Hero.PanSpeed, 128);
  EXPECT_EQ(Main.WaitCount, 0) << "no wait asked";
  EXPECT_TRUE(Hero.CameraFollows);
}

// --- Screen.

struct TScreenCase {
  const char* Name;
  bool Erased;
  int32_t Code;
  int32_t Transition;
  std::vector<std::string> Log;
};

class MapScreen : public TMapCommandTest, public ::testing::WithParamInterface<TScreenCase> {};

TEST_P(MapScreen, ErasesAndShows) {
  const TScreenCase& c = GetParam();
  Erased = c.Erased;
  // The two slots get different numbers, so the log tells which of them a default transition was
  // read from: 7 for an erase, 9 for a show.
  Host.SystemState.SetTransition(TTransitionSlot::TeleportErase, 7);
  Host.SystemState.SetTransition(TTransitionSlot::TeleportShow, 9);
  TScriptBuilder b;
  b.Cmd(c.Code, {c.Transition});
  RunMain(b.Build());
  EXPECT_EQ(Log, c.Log);
}

// The message window is hidden in every case, before the transition. An erase on a screen that is
// already erased does that much and starts no second transition.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapScreen,
    ::testing::Values(TScreenCase{"Erase", false, kCmdEraseScreen, 3, {"hide", "erase 3"}},
                      TScreenCase{"EraseDefault", false, kCmdEraseScreen, -1, {"hide", "erase 7"}},
                      TScreenCase{"EraseErasedOnlyHides", true, kCmdEraseScreen, 3, {"hide"}},
                      TScreenCase{"Show", true, kCmdShowScreen, 2, {"hide", "show 2"}},
                      TScreenCase{"ShowDefault", true, kCmdShowScreen, -1, {"hide", "show 9"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TMapCommandTest, UnknownCommandsAreSkipped) {
  TScriptBuilder b;
  // The skipped commands carry arguments, text or nothing at all. The variable command behind them
  // shows that the interpreter goes on to the next line instead of stopping or throwing.
  b.Cmd(11080, {0, 0, 0, 0, 10, 1}).Cmd(11140, {1, 0, 0, 160, 120}, "Sun").Cmd(19999).SetVar(1, 0, 4);
  EXPECT_EQ(RunMain(b.Build()), 1);
  EXPECT_EQ(Var(1), 4);
}

// --- Battle.

struct TBattleCase {
  const char* Name;
  std::vector<int32_t> Args;
  std::string Text;
  std::string ForcedBackdrop;
  int32_t MonsterGroup;
  std::string Backdrop;
  int32_t Terrain;
  int32_t Placement;
  int32_t Condition;
};

class MapBattle : public TMapCommandTest, public ::testing::WithParamInterface<TBattleCase> {};

TEST_P(MapBattle, SetsUpTheBattle) {
  const TBattleCase& c = GetParam();
  // Read by the GroupByVariable case, whose arguments name variable 8: the monster group becomes
  // 6.
  Host.SystemState.SetVariable(8, 6);
  Host.SystemState.BattleBackgroundName = c.ForcedBackdrop;
  // A forced backdrop brings its own terrain number, 4, which differs from the 2 under the hero,
  // so the test can tell the two sources apart.
  Host.SystemState.BattleBackgroundTerrain = c.ForcedBackdrop.empty() ? 0 : 4;
  Hero.X = 4;
  Hero.Y = 5;  // on sand: terrain 2
  TScriptBuilder b;
  b.Cmd(kCmdBattle, c.Args, c.Text);
  // One update is enough to reach the battle. The test stops there and reads the set-up before
  // anything resumes the script.
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Host.SystemState.SceneNumber, snBattle);
  EXPECT_EQ(BattleSetup.MonsterGroupId, c.MonsterGroup);
  EXPECT_EQ(BattleSetup.BackdropName, c.Backdrop);
  EXPECT_EQ(BattleSetup.TerrainId, c.Terrain);
  EXPECT_EQ(BattleSetup.PlacementStyle, c.Placement);
  EXPECT_EQ(BattleSetup.Condition, c.Condition);
  EXPECT_TRUE(BattleSetup.StartedByEvent);
  EXPECT_THAT(Log, ElementsAre("battle set-up", "battle start", "condition " + std::to_string(c.Condition)));
}

// Argument 0 is the source of the group (0 the number itself, 1 a variable, another value gives
// group 0) and argument 2 that of the backdrop: 0 the place, 1 the file in the text, 2 the terrain
// in argument 8. Arguments 6 and 7 are condition and placement. Left out, the condition counts as
// 0 and the placement and terrain as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapBattle,
    ::testing::Values(
        TBattleCase{"TerrainUnderTheHero", {0, 3, 0, 0, 0, 0}, "", "", 3, "Desert", 2, 1, 0},
        TBattleCase{"MapForcedBackdrop", {0, 3, 0, 0, 0, 0, 2}, "", "Castle", 3, "Castle", 4, 1, 2},
        TBattleCase{"GroupByVariable", {1, 8, 0, 0, 0, 0}, "", "", 6, "Desert", 2, 1, 0},
        TBattleCase{"OtherGroupSource", {2, 8, 0, 0, 0, 0}, "", "", 0, "Desert", 2, 1, 0},
        TBattleCase{"BackdropFile", {0, 3, 1, 0, 0, 0, 1, 2, 0}, "Cave", "", 3, "Cave", 0, 2, 1},
        TBattleCase{"BackdropOfTerrain", {0, 3, 2, 0, 0, 0, 0, 1, 1}, "", "", 3, "Meadow", 1, 1, 0},
        TBattleCase{"ShortCommandTakesTerrainOne", {0, 3, 2, 0, 0, 0}, "", "", 3, "Meadow", 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TMapCommandTest, BattleWithAMissingTerrainFails) {
  TScriptBuilder b;
  // Backdrop source 2 looks up the terrain in the last argument, and there is no terrain 9 to
  // find.
  b.Cmd(kCmdBattle, {0, 3, 2, 0, 0, 0, 0, 1, 9});
  EXPECT_THROW(RunMain(b.Build()), EReferenceError);
}

// A scene call followed by its result cases at its own depth: the body of
// case code c sets variable 1 to c mod 100; after the closing line
// variable 2 becomes 1. The commands of before, without arguments, come
// first.
TQelEventScriptList CaseScript(int32_t code, std::vector<int32_t> args, std::vector<int32_t> cases,
                               std::vector<int32_t> before = {}) {
  TQelEventScriptList list;
  const auto add = [&list](int32_t c, int32_t indent, std::vector<int32_t> a) {
    TQelEventScriptLine& line = list.Add();
    line.Code = c;
    line.Indent = indent;
    line.Args = TQelScriptArgs(a);
  };
  // These lines stand at depth 0 ahead of the call, so they run first and must not end the script
  // if the call is to be reached.
  for (int32_t c : before) add(c, 0, {});
  add(code, 0, std::move(args));
  for (int32_t c : cases) {
    add(c, 0, {});
    // The body lies one level deeper than its case line. Its value tells the cases apart: 10, 11
    // and 12 for a battle won, escaped and lost, 20 and 21 for a shop with and without a purchase.
    add(kCmdChangeVariables, 1, {0, 1, 1, 0, 0, c % 100});
    add(0, 1, {});
  }
  // The closing line's code is one above that of the last case, so cases must be in rising order
  // and must not be empty, since back() on an empty vector is undefined.
  add(cases.back() + 1, 0, {});
  add(kCmdChangeVariables, 0, {0, 2, 2, 0, 0, 1});
  add(0, 0, {});
  return list;
}

// Escape and defeat are the modes in arguments 3 and 4. They decide whether such a result runs its
// case or has another effect.
TQelEventScriptList BattleScript(int32_t escape, int32_t defeat) {
  return CaseScript(kCmdBattle, {0, 1, 0, escape, defeat, 0}, {kCmdBattleWon, kCmdBattleEscaped, kCmdBattleDefeated});
}

TEST_F(TMapCommandTest, BattleResultReachesItsCase) {
  struct TCase {
    int32_t Escape;
    int8_t Result;  // -1: the battle writes nothing
    int32_t Var1;
    int32_t Var2;
  };
  // A battle that reports nothing counts as won and runs case 10. Escape mode 2 with result 1 runs
  // case 11, and result 2 runs case 12. With escape mode 1 the same result 1 ends the script, so
  // neither variable is written.
  for (const TCase c : {TCase{0, -1, 10, 1}, TCase{2, 1, 11, 1}, TCase{0, 2, 12, 1}, TCase{1, 1, 0, 0}}) {
    // The variables are cleared because the round before leaves a 1 in variable 2, which would
    // spoil the last case.
    Host.SystemState.SetVariable(1, 0);
    Host.SystemState.SetVariable(2, 0);
    Main.Start(0, BattleScript(c.Escape, 1));
    Main.Update();
    ASSERT_EQ(Host.SystemState.SceneNumber, snBattle);
    // The result has to be reported before the field scene returns, because the script picks its
    // case on the next update.
    if (c.Result >= 0) BattleSetup.Result(static_cast<uint8_t>(c.Result));
    Host.SystemState.SceneNumber = snField;
    // The limit of five updates turns a script that hangs into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 5 && Main.IsRunning(); ++i) Main.Update();
    EXPECT_FALSE(Main.IsRunning());
    // An int8_t would be streamed as a character; int{} prints it as a number.
    EXPECT_EQ(Var(1), c.Var1) << "escape " << c.Escape << " result " << int{c.Result};
    EXPECT_EQ(Var(2), c.Var2) << "escape " << c.Escape << " result " << int{c.Result};
  }
}

// --- Other scenes.

TEST_F(TMapCommandTest, ShopWhereNothingIsBoughtRunsTheSecondCase) {
  // A message window on its way out is hidden at once.
  Host.Shown = true;
  Host.CloseFrame = 2;
  // The first two arguments are the shop's kind and message style, and the goods start at the
  // fifth: 5, 7 and 9.
  Main.Start(0, CaseScript(kCmdShop, {0, 1, 0, 0, 5, 7, 9}, {kCmdShopTraded, kCmdShopNotTraded}));
  Main.Update();
  EXPECT_EQ(Host.SystemState.SceneNumber, snShop);
  EXPECT_TRUE(Host.SystemState.EventMessage);
  EXPECT_FALSE(Host.Shown);
  EXPECT_EQ(ShopSetup.Kind, 0);
  EXPECT_EQ(ShopSetup.MessageStyle, 1);
  EXPECT_EQ(ShopSetup.Items, (std::vector<int32_t>{5, 7, 9}));
  // The shop is left without a call of Result. Unlike a battle, where silence means the first
  // case, this leads to the second one, 21.
  Host.SystemState.SceneNumber = snField;
  Main.Update();
  EXPECT_EQ(Var(1), 21);
}

TEST_F(TMapCommandTest, ShopWithAPurchaseRunsTheFirstCase) {
  Main.Start(0, CaseScript(kCmdShop, {1, 0, 0, 0}, {kCmdShopTraded, kCmdShopNotTraded}));
  Main.Update();
  EXPECT_TRUE(ShopSetup.Items.empty()) << "fewer than five arguments: no list";
  // Result 0 reports a purchase and selects the first case.
  ShopSetup.Result(0);
  Host.SystemState.SceneNumber = snField;
  Main.Update();
  EXPECT_EQ(Var(1), 20);
}

// A command that leaves the field, the scene it must switch to and the calls logged on the way.
struct TSceneCase {
  const char* Name;
  int32_t Code;
  std::vector<int32_t> Args;
  uint8_t Scene;
  std::vector<std::string> Log;
};

class MapSceneCall : public TMapCommandTest, public ::testing::WithParamInterface<TSceneCase> {};

// The variable command after the call is the witness: it must not run in the update that switches
// the scene, and must run in the next one, once the field scene is back.
TEST_P(MapSceneCall, SwitchesSceneAndEndsTheFrame) {
  const TSceneCase& c = GetParam();
  TScriptBuilder b;
  b.Cmd(c.Code, c.Args).SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Host.SystemState.SceneNumber, c.Scene);
  EXPECT_EQ(Log, c.Log);
  EXPECT_EQ(Var(1), 0) << "the frame ended";
  Host.SystemState.SceneNumber = snField;
  Main.Update();
  EXPECT_EQ(Var(1), 1) << "the script goes on when the field runs again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapSceneCall,
    ::testing::Values(TSceneCase{"NameEntry", kCmdNameEntry, {3, 1, 1}, snName, {"hide"}},
                      TSceneCase{"SaveScreen", kCmdOpenSaveScreen, {}, snSaveFile, {"save mode"}},
                      TSceneCase{"Menu", kCmdOpenMenu, {}, snMenu, {}},
                      TSceneCase{"GameOver", kCmdGameOver, {}, snGameOver, {"field fade 3"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TMapCommandTest, AbsentScenesAreNotCalled) {
  // Without these scenes the three commands before the shop must fall through within a single
  // update, and the shop must behave as if nothing had been bought.
  AbsentScenes = {snShop, snName, snSaveFile};
  // Value 1 makes the end of processing ask for the load screen. As that scene is absent, the
  // command neither opens it nor ends the script, which is why the shop is still reached.
  Host.SystemState.SetVariable(3350, 1);
  // Name entry, save screen and the load screen of the end of processing
  // go first; then the shop's cases.
  Main.Start(0, CaseScript(kCmdShop, {0, 0, 0, 0, 5}, {kCmdShopTraded, kCmdShopNotTraded},
                           {kCmdNameEntry, kCmdOpenSaveScreen, kCmdEndEventProcessing}));
  Main.Update();
  EXPECT_EQ(Host.SystemState.SceneNumber, snField);
  EXPECT_EQ(Var(1), 21) << "the shop counts as left without buying";
  EXPECT_EQ(Var(2), 1);
}

TEST_F(TMapCommandTest, NameEntryGetsItsArguments) {
  TScriptBuilder b;
  // The arguments are the hero, the character table and whether the current name is shown.
  b.Cmd(kCmdNameEntry, {3, 1, 1});
  RunMain(b.Build(), 1);
  EXPECT_EQ(NameSetup.HeroId, 3);
  EXPECT_EQ(NameSetup.CharacterTable, 1);
  EXPECT_TRUE(NameSetup.ShowCurrentName);
}

TEST_F(TMapCommandTest, GameOverInBattleFadesTheBattle) {
  TQelgScripter battle;
  TScriptBuilder b;
  b.Cmd(kCmdGameOver);
  battle.Start(0, b.Build());
  // The scene number is set before the command runs. The same command run from the field logs
  // "field fade 3" in MapSceneCall.
  Host.SystemState.SceneNumber = snBattle;
  battle.Step();
  EXPECT_EQ(Host.SystemState.SceneNumber, snGameOver);
  EXPECT_THAT(Log, ElementsAre("battle fade 3"));
}

// VariableCount is the highest variable the test writes, and Value is meant for variable 3350.
// Ends tells whether the script stops or waits behind the load screen.
struct TEndCase {
  const char* Name;
  int32_t VariableCount;
  int32_t Value;
  bool Ends;
  uint8_t Scene;
  std::vector<std::string> Log;
};

class MapEndProcessing : public TMapCommandTest, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(MapEndProcessing, EndsOrOpensTheLoadScreen) {
  const TEndCase& c = GetParam();
  // With a count of 3350 this one write stores Value. With 4000 it stores 0 there and the next
  // line puts Value into 3350. With 10 or 3349 variable 3350 is never written and Value goes
  // unused.
  Host.SystemState.SetVariable(c.VariableCount, c.VariableCount == 3350 ? c.Value : 0);
  if (c.VariableCount > 3350) Host.SystemState.SetVariable(3350, c.Value);
  TScriptBuilder b;
  b.Cmd(kCmdEndEventProcessing).SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Main.IsRunning(), !c.Ends);
  EXPECT_EQ(Host.SystemState.SceneNumber, c.Scene);
  EXPECT_EQ(Log, c.Log);
  Host.SystemState.SceneNumber = snField;
  // The second update tells an ended script from a waiting one: after the load screen the script
  // goes on and sets variable 1, while an ended script leaves it at 0.
  Main.Update();
  EXPECT_EQ(Var(1), c.Ends ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapEndProcessing,
                         ::testing::Values(TEndCase{"Plain", 10, 0, true, snField, {}},
                                           TEndCase{"LoadScreen", 3350, 1, false, snSaveFile, {"load mode"}},
                                           TEndCase{"LoadScreenMoreVariables", 4000, 1, false, snSaveFile,
                                                    {"load mode"}},
                                           TEndCase{"OtherValue", 3350, 3, true, snField, {}},
                                           TEndCase{"TooFewVariables", 3349, 1, true, snField, {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TMapCommandTest, EndProcessingWithTwoClosesTheProgram) {
  // Value 2 is the request to close, which leaves the interpreter as an exception and so passes
  // through RunMain.
  Host.SystemState.SetVariable(3350, 2);
  TScriptBuilder b;
  b.Cmd(kCmdEndEventProcessing);
  EXPECT_THROW(RunMain(b.Build()), EVesperDrawAbort);
}

TEST_F(TMapCommandTest, EndProcessingInACalledEventReturnsToTheCaller) {
  TScriptBuilder called;
  // The end command drops the rest of the called event, so variable 2 stays 0, but the caller's
  // next line still runs and sets variable 1.
  called.Cmd(kCmdEndEventProcessing).SetVar(2, 0, 5);
  Host.AddCommon(1, called.Build());
  TScriptBuilder b;
  b.Cmd(kCmdCallEvent, {0, 1, 0}).SetVar(1, 0, 1);
  RunMain(b.Build());
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(TMapCommandTest, EndProcessingInAParallelScriptStartsItAgain) {
  TScriptBuilder b;
  // The middle argument 1 makes SetVar add instead of set, so variable 1 counts the starts: two
  // runs give 2. The line after the end command is never reached.
  b.SetVar(1, 1, 1).Cmd(kCmdEndEventProcessing).SetVar(2, 0, 5);
  TQelgRegularScripter parallel;
  parallel.Start(0, b.Build());
  parallel.RunParallel();
  parallel.RunParallel();
  EXPECT_EQ(Var(1), 2);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(TMapCommandTest, ReturnToTitleRaisesTheReset) {
  TScriptBuilder b;
  b.Cmd(kCmdReturnToTitle).SetVar(1, 0, 1);
  // The exception leaves before the next line can set variable 1, but the music has already been
  // marked as stopped by then.
  EXPECT_THROW(RunMain(b.Build()), EVesperDrawReset);
  EXPECT_EQ(Var(1), 0);
  EXPECT_TRUE(Host.SystemState.MusicStopped);
}

}  // namespace
