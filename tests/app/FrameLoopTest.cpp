// The frame loop on the headless platform: the reset pause, F12, the lag rule.
#include "app/FrameLoop.h"

#include <gtest/gtest.h>

#include "app/GameSceneHost.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "files/MapTree.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "graphics/GR_System.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/Singletons.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

// The objects the loop reaches through its accessors, over the headless
// platform with an input script; the run ends after a number of frames.
class FrameLoop : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    THeadlessOptions options;
    options.InputScript = script;
    Platform = std::make_unique<THeadlessPlatform>(options);
    Display = std::make_unique<TVesperDraw>(*Platform);
    Display->SetFrameRate(60);
    Display->SetMaxLag(20);
    Host = std::make_unique<TGameSceneHost>(*Display, Input, System);
    SetVesperDraw(Display.get());
    SetMultiInput(&Input);
    SetQelgSystem(&System);
    SetQelgSaveData(&SaveData);
    // As in the game, the reset of the world resets the system state.
    SaveData.Register(101, System);
    SetGameScenes(&Scenes);
    SetSceneHost(Host.get());
    Display->OnEvent = [this](const TPlatformEvent& e) { Input.HandleEvent(e); };
    Display->OnMain = VesperDrawMain;
  }
  void TearDown() override {
    SetSceneHost(nullptr);
    SetGameScenes(nullptr);
    SetQelgSystem(nullptr);
    SetQelgSaveData(nullptr);
    SetMultiInput(nullptr);
    SetVesperDraw(nullptr);
    ShellSettings() = TShellSettings{};
  }
  // Runs until `frames` display frames are complete; counts the loop's
  // starts (one more after every reset).
  void RunFrames(uint64_t frames) {
    Display->OnFrameCompleted = [frames](uint64_t index) {
      if (index + 1 >= frames) throw EKestrelRunEnd();
    };
    EXPECT_THROW(Display->Run(), EKestrelRunEnd);
  }

  std::unique_ptr<THeadlessPlatform> Platform;
  std::unique_ptr<TVesperDraw> Display;
  TMultiInput Input;
  TQelgSystem System;
  TQelMapTree MapTree;
  TQelgSaveData SaveData{MapTree};
  TGameScenes Scenes;
  std::unique_ptr<TGameSceneHost> Host;
};

TEST_F(FrameLoop, ResetPauseThenTheTitleOncePerFrame) {
  Start("");
  RunFrames(100);
  // Frames 0 to 19 are the reset pause; each later frame is one pass.
  EXPECT_EQ(System.SceneNumber, snTitle);
  EXPECT_EQ(System.FrameCounter, 80u);
  EXPECT_EQ(Display->Board().Brightness, 0);  // nothing has faded in yet
}

TEST_F(FrameLoop, F12RestartsAndWaitsForItsRelease) {
  Start("30-69 F12\n");
  System.FrameCounter = 0;
  RunFrames(100);
  // The press arrives in the wait for frame 30 and restarts the game; the
  // pause lasts while F12 is held (through frame 69), then 20 frames more.
  // Frame 70 is the one whose wait sees the release.
  EXPECT_EQ(System.FrameCounter, 100u - 71u - 20u);
  EXPECT_EQ(System.SceneNumber, snTitle);
}

TEST_F(FrameLoop, HoldingF12FromTheStartKeepsTheResetPause) {
  Start("0-299 F12\n");
  RunFrames(200);
  EXPECT_EQ(System.FrameCounter, 0u);  // never left the pause
}

TEST_F(FrameLoop, LaggingSkipsDrawingButNotUpdating) {
  Start("");
  std::vector<uint64_t> presents;
  Display->OnFrameCompleted = [&](uint64_t index) {
    presents.push_back(Platform->HeadlessDisplayObject().PresentCount());
    if (index == 50) static_cast<THeadlessClock&>(Platform->Clock()).Advance(250);  // 15 frames late
    if (index + 1 >= 80) throw EKestrelRunEnd();
  };
  EXPECT_THROW(Display->Run(), EKestrelRunEnd);
  // Before the stall every pass presents; right after it, while ten or more
  // frames behind, passes update (the counter runs on) without presenting.
  EXPECT_EQ(presents[50] - presents[49], 1u);
  EXPECT_EQ(presents[52], presents[50]);
  EXPECT_EQ(presents[79] - presents[78], 1u);
  EXPECT_EQ(System.FrameCounter, 60u);
}

TEST_F(FrameLoop, ResetClearsThePoolAndHidesTheMessage) {
  Start("");
  TQelSystemGraphic skin;
  TQelMessagePool pool;
  TQelMessageWindow window;
  window.UseSystemGraphic(&skin);
  window.GoldWindow.UseSystemGraphic(&skin);
  SetQelMessagePool(&pool);
  SetQelMessageWindow(&window);
  // A message of the game being left: a shown window with an inn's price,
  // a gold box and a queued battle line.
  System.SceneNumber = snField;
  window.OpenMessage();
  window.AddLine("\\$Two nights?");
  window.AddChoice("Yes");
  window.PriceCheck = true;
  window.Price = 80;
  pool.Add("Alex gained a level.");
  ASSERT_TRUE(window.HasImage());
  ASSERT_TRUE(window.GoldWindow.HasImage());
  RunFrames(5);
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_FALSE(window.HasImage());
  EXPECT_FALSE(window.GoldWindow.HasImage());
  EXPECT_EQ(window.LineCount(), 0);
  EXPECT_EQ(window.ItemCount, 0);
  EXPECT_FALSE(window.PriceCheck);
  EXPECT_EQ(window.Price, 0);
  // The next message opens with its animation again.
  EXPECT_FALSE(window.WasOpen);
  window.OpenMessage();
  EXPECT_EQ(window.OpenFrame, 1);
  SetQelMessageWindow(nullptr);
  SetQelMessagePool(nullptr);
}

TEST_F(FrameLoop, BattleTestEndsTheLoopWhenTheBattleIsLeft) {
  TShellSettings& settings = ShellSettings();
  settings.BattleTestMode = settings.TestPlayMode = true;
  for (int n = 0; n < 4; ++n) settings.BattleTestArguments[n] = std::to_string(n + 3);
  Start("");
  Display->OnFrameCompleted = [this](uint64_t index) {
    if (index == 20) {  // the first frame after the reset pause
      EXPECT_EQ(System.SceneNumber, snBattle);
      EXPECT_TRUE(Scenes.Battle.TestBattle);
      EXPECT_EQ(Scenes.Battle.MonsterGroupID, 3);
      EXPECT_EQ(Scenes.Battle.TerrainID, 6);
    }
    if (index == 30) System.SceneNumber = snGameOver;
    if (index > 40) throw EKestrelRunEnd();  // the loop should have ended long before
  };
  Display->Run();  // returns: the program ends without the title
  EXPECT_EQ(System.SceneNumber, snGameOver);
  EXPECT_LE(Display->FrameIndex(), 33u);
}

TEST_F(FrameLoop, BattleTestArgumentsMustBeIntegers) {
  TShellSettings& settings = ShellSettings();
  settings.BattleTestMode = settings.TestPlayMode = true;
  settings.BattleTestArguments[0] = "1";
  settings.BattleTestArguments[1] = "0";
  settings.BattleTestArguments[2] = "0x1";
  settings.BattleTestArguments[3] = "1";
  Start("");
  try {
    Display->Run();
    FAIL() << "no error";
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a monster group that does not exist.");
  }
}

}  // namespace
