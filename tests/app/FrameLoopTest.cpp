// The frame loop on the headless platform: the reset pause, F12, the lag rule.
#include "app/FrameLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/FrameObserver.h"
#include "app/GameSceneHost.h"
#include "app/GameScenes.h"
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

// Ends the run after a number of frames; a test may look at every frame.
class TTestRun : public TFrameObserver {
 public:
  bool FrameCompleted(uint64_t index, const TVesperBoard&) override {
    if (OnFrame) OnFrame(index);
    return index + 1 < Frames;
  }
  uint64_t Frames = std::numeric_limits<uint64_t>::max();
  std::function<void(uint64_t)> OnFrame;
};

// The title's new game as each test wants it.
struct TTestNewGame final : TQelNewGameStarter {
  void NewGame() override {
    if (Start) Start();
  }
  std::function<void()> Start;
};

// The objects the loop reaches through its accessors, over the headless
// platform with an input script; the run ends after a number of frames.
class FrameLoop : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    THeadlessOptions options;
    options.InputScript = script;
    Platform = std::make_unique<THeadlessPlatform>(options);
    Display = std::make_unique<TVesperDraw>(*Platform, Loop);
    Display->SetFrameRate(60);
    Display->SetMaxLag(20);
    Host = std::make_unique<TGameSceneHost>(*Display, Loop, Input, System);
    SetVesperDraw(Display.get());
    SetMultiInput(&Input);
    SetQelgSystem(&System);
    SetQelgSaveData(&SaveData);
    // As in the game, the reset of the world resets the system state.
    SaveData.Register(101, System);
    SetGameScenes(&Scenes);
    SetSceneHost(Host.get());
    Scenes.Title.AttachNewGame(&NewGame);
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
  // Runs until `frames` display frames are complete.
  void RunFrames(uint64_t frames) {
    Run.Frames = frames;
    EXPECT_EQ(Loop.Run(), EGameEnd::Finished);
    EXPECT_EQ(Display->FrameIndex(), frames);
  }

  TTestRun Run;
  TFrameLoop Loop{Run};
  std::unique_ptr<THeadlessPlatform> Platform;
  std::unique_ptr<TVesperDraw> Display;
  TMultiInput Input;
  TQelgSystem System;
  TQelMapTree MapTree;
  TQelgSaveData SaveData{MapTree};
  TGameScenes Scenes;
  TTestNewGame NewGame;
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

// The title's new game opens the field, whose first pass fades in by 10 a
// frame: frames 20 to 29 are waited inside that fade.
class FrameLoopInFade : public FrameLoop {
 protected:
  void Start(const std::string& script) {
    FrameLoop::Start(script);
    NewGame.Start = [this] { System.SceneNumber = snField; };
    Run.OnFrame = [this](uint64_t index) {
      Brightness.push_back(Display->Board().Brightness);
      if (index == LeaveAfter) Leave();
    };
  }
  uint64_t LeaveAfter = std::numeric_limits<uint64_t>::max();
  std::function<void()> Leave;
  std::vector<int> Brightness;  // of every completed frame
};

TEST_F(FrameLoopInFade, F12InTheFadeStartsTheGameAgainAtOnce) {
  Start("25-26 F12\n");
  RunFrames(70);
  // The fade stops in the wait for frame 25: the reset blanks the screen at
  // once; the pause lasts while F12 is held (through frame 26) and the wait
  // that sees the release (27), then 20 frames. The next fade runs from
  // frame 48 to 57; the passes after it wait frames 58 to 69.
  EXPECT_EQ(Brightness[24], 50);
  EXPECT_EQ(Brightness[25], 0);
  EXPECT_EQ(Brightness[47], 0);
  EXPECT_EQ(Brightness[48], 10);
  EXPECT_EQ(Brightness[57], 100);
  EXPECT_EQ(System.SceneNumber, snField);
  EXPECT_EQ(System.FrameCounter, 13u);  // title, field with its fade, 11 one-frame passes
}

struct TLeaveCase {
  const char* Name;
  bool Close;  // the window is closed; else the run ends
  EGameEnd End;
  uint64_t Frames;
  int Brightness;
};

class FrameLoopLeavesTheFade : public FrameLoopInFade, public ::testing::WithParamInterface<TLeaveCase> {};

TEST_P(FrameLoopLeavesTheFade, WithNothingRunAfterTheWait) {
  const TLeaveCase& c = GetParam();
  Start("");
  // After frame 24: a close arrives in the next wait, or 25 frames are the run.
  if (c.Close) {
    LeaveAfter = 24;
    Leave = [this] {
      TPlatformEvent close;
      close.Type = EPlatformEventType::Quit;
      Platform->InjectEvent(close);
    };
  } else {
    Run.Frames = 25;
  }
  EXPECT_EQ(Loop.Run(), c.End);
  EXPECT_EQ(Display->FrameIndex(), c.Frames);
  // The fade, the field's pass and the loop stopped where the wait returned.
  EXPECT_EQ(Display->Board().Brightness, c.Brightness);
  EXPECT_FALSE(Scenes.Field.FadedIn);
  EXPECT_EQ(System.FrameCounter, 2u);
  EXPECT_FALSE(Display->Running());
}

INSTANTIATE_TEST_SUITE_P(Table, FrameLoopLeavesTheFade,
                         ::testing::Values(TLeaveCase{"Close", true, EGameEnd::Closed, 25, 60},
                                           TLeaveCase{"RunEnd", false, EGameEnd::Finished, 25, 50}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrameLoopInFade, ResetFromAnEventCommandIsTheSameAsF12) {
  Start("");
  // The event command that returns to the title raises its signal from
  // inside a scene's update.
  bool raised = false;
  NewGame.Start = [&] {
    if (raised) return;
    raised = true;
    throw EVesperDrawReset();
  };
  RunFrames(45);
  // The first title pass (frame 20) starts the game again: 20 more frames of pause.
  EXPECT_EQ(System.FrameCounter, 5u);  // passes at frames 40 to 44
  EXPECT_EQ(Brightness[39], 0);
}

TEST_F(FrameLoop, LaggingSkipsDrawingButNotUpdating) {
  Start("");
  std::vector<uint64_t> presents;
  Run.OnFrame = [&](uint64_t index) {
    presents.push_back(Platform->HeadlessDisplayObject().PresentCount());
    if (index == 50) static_cast<THeadlessClock&>(Platform->Clock()).Advance(250);  // 15 frames late
  };
  RunFrames(80);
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
  Run.Frames = 42;  // the loop should have ended long before
  Run.OnFrame = [this](uint64_t index) {
    if (index == 20) {  // the first frame after the reset pause
      EXPECT_EQ(System.SceneNumber, snBattle);
      EXPECT_TRUE(Scenes.Battle.TestBattle);
      EXPECT_EQ(Scenes.Battle.MonsterGroupID, 3);
      EXPECT_EQ(Scenes.Battle.TerrainID, 6);
    }
    if (index == 30) System.SceneNumber = snGameOver;
  };
  EXPECT_EQ(Loop.Run(), EGameEnd::Finished);  // the program ends without the title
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
    Loop.Run();
    FAIL() << "no error";
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a monster group that does not exist.");
  }
}

}  // namespace
