// The field scene's frame steps and scene changes, in memory: a fake
// display host, a real system state, a party of heroes from a small
// database and the message window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapUnit.h"
#include "graphics/GR_System.h"
#include "scenes/BattleScene.h"
#include "scenes/FakeFieldServices.h"
#include "scenes/FieldScene.h"
#include "shell/FakeSceneHost.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

namespace {

// Holds a whole field scene in plain members and lends them to the global accessors: SetUp
// installs the pointers and TearDown clears them, so no pointer outlives the test. Tests then
// drive Scene directly and read the results from System, Message, Host and Battle.
class FieldScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Db = std::make_unique<TQelDataBase>();
    Db->Reset();
    for (int32_t id = 1; id <= 2; ++id) {
      TQelPlayerItem& hero = Db->Player.GetOrCreate(id);
      hero.Name = "Hero" + std::to_string(id);
      // Curve 0 is the maximum HP curve. A flat 100 at all 99 levels keeps the heroes' HP
      // independent of the level they start at.
      for (int32_t level = 1; level <= 99; ++level) hero.SetCurve(0, level, 100);
    }
    Db->System.PartyCount = 2;
    Db->System.StartParty = {1, 2};
    SetDataBase(Db.get());
    SetQelgSystem(&System);
    SetQelgPlayer(&Heroes);
    SetQelgPartyInfo(&Party);
    Heroes.Reset();
    // After this the party holds heroes 1 and 2, which the tests reach as Member(0) and Member(1).
    Party.Reset();
    // An unloaded skin: the windows open and animate, drawing nothing.
    SetQelSystemGraphic(&Graphic);
    SetQelMessageWindow(&Message);

    BuildMapUnit(Unit, 30, 20, 0);
    Map.AttachMap(&Unit, &Tileset);
    SetQelgMap(&Map);
    Hero.MapId = 1;
    Hero.X = 10;
    Hero.Y = 10;
    Scene.AttachHero(&Hero);
    Scene.AttachBattle(&Battle);
    // Left false, the first Update would spend its time fading the screen in before the rest of
    // the frame ran, as the FieldFadeIn case below shows.
    Scene.FadedIn = true;
    // Counts how often a frame got as far as the common events. A count of 0 shows that a routine
    // ran its own frames without running the field.
    Services.OnCommonEvents = [this] { ++FieldPasses; };
    Scene.AttachServices(&Services);
  }
  void TearDown() override {
    // Services is declared after Scene and so is destroyed before it; detaching here keeps Scene
    // from holding a dead pointer.
    Scene.AttachServices(nullptr);
    Scene.Detach();
    SetQelgMap(nullptr);
    SetQelMessageWindow(nullptr);
    SetQelSystemGraphic(nullptr);
    SetQelgPartyInfo(nullptr);
    SetQelgPlayer(nullptr);
    SetQelgSystem(nullptr);
    SetDataBase(nullptr);
  }

  void KillEveryone() {
    for (int32_t i = 0; i < Party.MemberCount; ++i) Party.Member(i)->Hp = 0;
  }

  TFakeSceneHost Host;
  std::unique_ptr<TQelDataBase> Db;
  TQelgSystem System;
  TQelgPlayer Heroes;
  TQelgPartyInfo Party{false};
  TQelSystemGraphic Graphic;
  TQelMessageWindow Message;
  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TQelgParty Hero;
  TQelBattleScene Battle;
  TQelFieldScene Scene;
  int FieldPasses = 0;
  TFakeFieldServices Services;
};

TEST_F(FieldScene, AClosingMessageWindowForgetsItWasOpenAndItsLastFrameIsDrawn) {
  Message.Open(0, 160, 320, 80);
  Message.WasOpen = true;
  Message.Close();
  bool forced = false;
  int frames = 0;
  // CloseFrame goes up by one per update. Starting from 1 it reaches kOpenFrames - 1 after
  // kOpenFrames - 2 updates, where the draw is forced, and one more update hides the window. The
  // limit of 20 stops the loop should the window stay visible.
  while (Message.HasImage() && frames < 20) {
    Scene.Update();
    EXPECT_FALSE(Message.WasOpen);
    if (Scene.ForceDraw) {
      forced = true;
      // Drawn once: the next update would hide the window.
      EXPECT_EQ(Message.CloseFrame, TQelWindow::kOpenFrames - 1);
      // Drawing uses up the request: the flag has to be down again afterwards, or later frames
      // would be forced as well.
      Scene.Draw();
      EXPECT_FALSE(Scene.ForceDraw);
    }
    ++frames;
  }
  EXPECT_TRUE(forced);
  EXPECT_EQ(frames, TQelWindow::kOpenFrames - 1);
}

TEST_F(FieldScene, AnOpenWindowKeepsItsFlagAndForcesNoDraw) {
  Message.Open(0, 160, 320, 80);
  Message.WasOpen = true;
  for (int i = 0; i < 10; ++i) Scene.Update();
  EXPECT_TRUE(Message.WasOpen);
  EXPECT_FALSE(Scene.ForceDraw);
}

TEST_F(FieldScene, TheFieldFrameTicksTheTimers) {
  Party.SetTimer(0, 2);
  Party.StartTimer(0, true, false);
  // The start value is read back instead of computed, so the check does not depend on how SetTimer
  // turns its argument into frames.
  const int32_t before = Party.Timer1Frames;
  for (int i = 0; i < 5; ++i) Scene.Update();
  EXPECT_EQ(Party.Timer1Frames, before - 5);
}

TEST_F(FieldScene, ATransferClosesTheMessageWindowAndReportsAChangedMap) {
  // A reference, so the check after the transfer sees the live counter and not a copy taken before
  // it.
  const int& changes = Services.MapChanges;
  Message.Open(0, 160, 320, 80);
  Scene.RequestTransfer(1, 4, 5, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(Message.CloseFrame, 1);
  EXPECT_EQ(changes, 0);  // same map
}

TEST_F(FieldScene, BattleStartFlashesErasesAndHandsOverToTheBattle) {
  System.CurrentMusic.FileName = "Town";
  System.FaceName = "Face";
  Message.Open(0, 160, 320, 80);
  Scene.StartBattle();
  EXPECT_EQ(System.SceneNumber, snBattle);
  EXPECT_EQ(System.BattleReturnMusic.FileName, "Town");
  EXPECT_TRUE(System.FaceName.empty());
  EXPECT_EQ(Message.CloseFrame, 1);
  EXPECT_FALSE(Battle.ScreenWasErased);
  EXPECT_EQ(Host.CurrentBrightness, 0);
  // One frame drawn, two white flashes of ten steps, then the erase.
  EXPECT_GE(Host.Frames, 21);
}

TEST_F(FieldScene, BattleStartOnAnErasedScreenDoesNotFlash) {
  Host.CurrentBrightness = 0;
  Scene.StartBattle();
  EXPECT_TRUE(Battle.ScreenWasErased);
  EXPECT_EQ(System.SceneNumber, snBattle);
  EXPECT_LT(Host.Frames, 5);
}

// Bit values 1, 2, 4 and 8 stand for conditions 1, 2, 3 and 4, tried from the lowest bit up; 0
// means no special condition.
struct TTerrainCase {
  int32_t Specials;     // the terrain's special-condition bits
  int32_t SetUp;        // the condition the set-up gave
  int32_t Terrain;      // the battle's terrain
  int32_t Expected;
};

class FieldSceneTerrain : public FieldScene, public ::testing::WithParamInterface<TTerrainCase> {};

// Every chance is 100 percent, so the first allowed bit wins.
TEST_P(FieldSceneTerrain, BattleConditionFromTheTerrain) {
  // Creates terrain 1 alone, so the cases with terrain 0 and 99 find no entry and keep condition 0
  // although all four bits are set.
  TQelGroundItem& ground = Db->Ground.GetOrCreate(1);
  ground.SpecialConditions = GetParam().Specials;
  ground.InitiativeChance = ground.BackAttackChance = ground.SurroundChance = ground.PincerChance = 100;
  Battle.BattleCondition = GetParam().SetUp;
  Battle.TerrainID = GetParam().Terrain;
  Scene.StartBattle();
  EXPECT_EQ(Battle.BattleCondition, GetParam().Expected);
}

// With bits 2 | 8 both chances would succeed, but bit 2 is tried first and gives condition 2; with
// 4 | 8 bit 4 wins and gives 3.
INSTANTIATE_TEST_SUITE_P(Cases, FieldSceneTerrain,
                         ::testing::Values(TTerrainCase{0, 0, 1, 0}, TTerrainCase{1, 0, 1, 1},
                                           TTerrainCase{2 | 8, 0, 1, 2}, TTerrainCase{4 | 8, 0, 1, 3},
                                           TTerrainCase{8, 0, 1, 4},
                                           TTerrainCase{15, 2, 1, 2},   // the set-up's own condition stays
                                           TTerrainCase{15, 0, 0, 0},   // no terrain
                                           TTerrainCase{15, 0, 99, 0}));  // a terrain that does not exist

TEST_F(FieldScene, TerrainChancesAreRolled) {
  TQelGroundItem& ground = Db->Ground.GetOrCreate(1);
  ground.SpecialConditions = 1;
  ground.InitiativeChance = 50;
  // A fixed seed makes the rolls repeatable. At 50 percent, 1000 rolls give about 500 hits with a
  // standard deviation near 16, so the bounds of 400 and 600 leave ample room.
  Randomize(3);
  int hits = 0;
  for (int i = 0; i < 1000; ++i) hits += TQelFieldScene::TerrainCondition(1) == 1;
  EXPECT_GT(hits, 400);
  EXPECT_LT(hits, 600);
}

TEST_F(FieldScene, TheInnHealsThePartyAndBringsTheScreenBack) {
  Party.Member(0)->Hp = 1;
  // A fallen member is included on purpose: the inn must bring back a hero at 0 HP, not just top
  // up the living.
  Party.Member(1)->Hp = 0;
  System.CurrentMusic.FileName = "Town";
  Scene.Inn();
  EXPECT_EQ(Party.Member(0)->Hp, Party.Member(0)->MaxHp());
  EXPECT_EQ(Party.Member(1)->Hp, Party.Member(1)->MaxHp());
  EXPECT_EQ(Host.CurrentBrightness, 100);
  EXPECT_EQ(System.CurrentMusic.FileName, "Town");
  EXPECT_EQ(System.SceneNumber, snField);
}

TEST_F(FieldScene, GameOverOnlyWhenEveryMemberIsDown) {
  Party.Member(0)->Hp = 0;
  Scene.CheckGameOver();
  EXPECT_EQ(System.SceneNumber, snField);
  Party.Member(1)->Hp = 0;
  Scene.CheckGameOver();
  EXPECT_EQ(System.SceneNumber, snGameOver);
  EXPECT_EQ(Host.CurrentBrightness, 0);
}

// With no members, "everyone is down" would hold trivially, so the empty party needs its own
// answer: the scene stays on the field.
TEST_F(FieldScene, AnEmptyPartyIsNoGameOver) {
  Party.RemoveMember(1);
  Party.RemoveMember(2);
  ASSERT_EQ(Party.MemberCount, 0);
  Scene.CheckGameOver();
  EXPECT_EQ(System.SceneNumber, snField);
}

// The check runs inside an event command: while the message window closes
// only the window may run, never the characters, the common events or the
// main interpreter, which would re-enter the command that asked.
TEST_F(FieldScene, GameOverWaitsForTheMessageWindowWithoutRunningTheField) {
  KillEveryone();
  Message.Open(0, 160, 320, 80);
  Hero.MoveDirection = 1;
  // A full cell still to walk. A single character update would lower it, so the unchanged 256
  // below shows the hero was not moved during the wait.
  Hero.RemainingStep = 256;
  Scene.CheckGameOver();
  EXPECT_FALSE(Message.HasImage());
  EXPECT_EQ(FieldPasses, 0);
  EXPECT_EQ(Hero.RemainingStep, 256);
  EXPECT_EQ(System.SceneNumber, snGameOver);
  EXPECT_GE(Host.Frames, TQelWindow::kOpenFrames - 1);
}

// The wait for the window belongs to the field scene. Called from the menu, the check goes
// straight to game over and leaves the window open.
TEST_F(FieldScene, GameOverFromAnotherSceneSkipsTheWindow) {
  KillEveryone();
  System.SceneNumber = snMenu;
  Message.Open(0, 160, 320, 80);
  Scene.CheckGameOver();
  EXPECT_TRUE(Message.HasImage());
  EXPECT_EQ(System.SceneNumber, snGameOver);
}

// A reset or the end of the program pending inside one of the field's own
// frame loops: the routine returns at once, and nothing after the wait runs.
TEST_F(FieldScene, LeavingTheFrameLoopStopsTheFieldsRoutinesAtOnce) {
  // LeaveAfter is the number of frames the host grants before it asks to leave. Each case must
  // stop after exactly that many, and its Check looks for effects that would show the routine had
  // carried on.
  const struct {
    const char* Name;
    int LeaveAfter;
    std::function<void()> Run;
    std::function<void()> Check;
  } cases[] = {
      {"InnFadeOut", 2, [this] { Party.Member(0)->Hp = 1; Scene.Inn(); },
       [this] {
         EXPECT_EQ(Party.Member(0)->Hp, 1);  // no rest
         // The fade takes 3 off per frame: 100 - 2 * 3 = 94.
         EXPECT_EQ(Host.CurrentBrightness, 94);
       }},
      {"GameOverWindow", 1,
       [this] {
         KillEveryone();
         Message.Open(0, 160, 320, 80);
         Scene.CheckGameOver();
       },
       [this] { EXPECT_EQ(System.SceneNumber, snField); }},
      {"BattleStart", 1, [this] { Scene.StartBattle(); },
       [this] { EXPECT_EQ(System.SceneNumber, snField); }},
      {"FieldFadeIn", 3,
       [this] {
         Scene.FadedIn = false;
         Host.CurrentBrightness = 0;
         Scene.Update();
       },
       [this] {
         EXPECT_FALSE(Scene.FadedIn);
         EXPECT_EQ(FieldPasses, 0);  // the rest of the frame never ran
         // The fade adds 10 per frame, so three frames from 0 give 30.
         EXPECT_EQ(Host.CurrentBrightness, 30);
       }},
      {"TransferErase", 4,
       [this] {
         System.SetTransition(TTransitionSlot::TeleportErase, 4);
         Scene.RequestTransfer(1, 5, 6, 0);
         Scene.Update();
       },
       [this] {
         EXPECT_EQ(Hero.X, 10);  // not placed: the erase was cut short
         // The request stays pending because it is cleared only when the transfer completes.
         EXPECT_TRUE(Scene.TransferPending);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives each case a new database and party, and clears the global pointers before the old
    // database is freed. The other members are the same objects throughout, so Host is put back by
    // hand below, and System keeps its scene number from case to case.
    TearDown();
    SetUp();
    Host.Frames = Host.Polls = 0;
    Host.CurrentBrightness = 100;
    Host.LeaveAfter = c.LeaveAfter;
    c.Run();
    EXPECT_EQ(Host.Frames, c.LeaveAfter);
    EXPECT_EQ(Host.Polls, 0);
    c.Check();
    // Lifts the limit again so that it cannot cut short anything that runs before the next case
    // sets its own.
    Host.LeaveAfter = -1;
  }
}

TEST_F(FieldScene, AMapBattleReturnsToTheMapButATestBattleWaits) {
  System.SceneNumber = snBattle;
  Battle.Update();
  EXPECT_EQ(System.SceneNumber, snField);
  System.SceneNumber = snBattle;
  // The same Update that just returned to the field now has to leave the scene number alone; the
  // flag is the only difference between the two halves.
  Battle.TestBattle = true;
  Battle.Update();
  EXPECT_EQ(System.SceneNumber, snBattle);
}

}  // namespace
