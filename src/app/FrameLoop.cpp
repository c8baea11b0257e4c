#include "app/FrameLoop.h"

#include <charconv>
#include <string>

#include "app/FrameObserver.h"
#include "app/GameScenes.h"
#include "audio/AudioHarmony.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/Singletons.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

int BattleTestArgument(int n) {
  const std::string& text = ShellSettings().BattleTestArguments[n - 4];
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw EReferenceError("Event script referenced a monster group that does not exist.");
  return value;
}

}  // namespace

void SetUpBattleTest() {
  TQelBattleScene& battle = GameScenes().Battle;
  QelgSystem().SceneNumber = snBattle;
  battle.TestBattle = true;
  battle.MonsterGroupID = BattleTestArgument(4);
  battle.BackdropMode = BattleTestArgument(5);
  battle.BattleCondition = BattleTestArgument(6);
  battle.TerrainID = BattleTestArgument(7);
  // Still to come with the party and the battle scene: the backdrop choice,
  // the test party with its levels and equipment, the 99 of every battle
  // item, and the battle music with the start sound.
}

void TFrameLoop::ResetGame() {
  TVesperDraw& display = VesperDraw();
  StopMusic();
  StopAllSounds();
  display.Board().Clear();
  display.Board().Brightness = 0;
  display.Present();
  QelgSaveData().ResetWorld();
  // The first reset of a run started with --load-slot continues that save;
  // the scene number then comes from the save itself.
  const int slot = StartSlot;
  StartSlot = 0;
  const bool loaded = slot > 0 && !BattleTestMode() && QelgSaveData().LoadGame(slot);
  if (slot > 0 && !loaded) throw EFileError("The save slot " + std::to_string(slot) + " holds no game.");
  // Lines queued by the battle or a level-up and the shown message belong
  // to the game that is left.
  if (HasQelMessagePool()) QelMessagePool().Clear();
  if (HasQelMessageWindow()) QelMessageWindow().Reset();
  GameScenes().ResetAll();
  // Holding F12 keeps the game here until the key is released.
  while (display.KeyHeld(EKey::F12))
    if (!WaitFrame()) return;
  for (int i = 0; i < 20; ++i)
    if (!WaitFrame()) return;
  if (BattleTestMode()) SetUpBattleTest();
  else if (!loaded) QelgSystem().SceneNumber = snTitle;
}

void TFrameLoop::VesperDrawMain() {
  TVesperDraw& display = VesperDraw();
  TMultiInput& input = MultiInput();
  TQelgSystem& system = QelgSystem();
  TGameScenes& scenes = GameScenes();
  ResetGame();
  if (Leaving()) return;
  while (!BattleTestMode() || system.SceneNumber == snBattle) {
    const uint8_t number = system.SceneNumber;
    ++system.FrameCounter;
    input.Update();
    scenes.Update(number);
    if (Leaving()) return;
    // A scene change starts the next pass at once: no drawing, no waiting.
    if (system.SceneNumber != number) continue;
    const bool fieldPending = number == snField && scenes.Field.PendingDraw;
    if (!display.Lagging() || fieldPending) {
      if (TQelScene* scene = scenes.Scene(number)) scene->Draw();
      display.Present();
    }
    if (!WaitFrame()) return;
  }
}

EGameEnd TFrameLoop::Run() {
  TVesperDraw& display = VesperDraw();
  // The hot keys act while the loop runs, whichever way it is left.
  struct TRunning {
    TVesperDraw& Display;
    explicit TRunning(TVesperDraw& d) : Display(d) { Display.SetRunning(true); }
    ~TRunning() { Display.SetRunning(false); }
  } running(display);
  for (;;) {
    try {
      VesperDrawMain();
      // A main routine that ends is followed by one more frame wait, in
      // which F12 still starts the game again.
      if (!Leaving()) (void)WaitFrame();
    } catch (const ELeaveFrameLoop&) {
      // The state below says why.
    } catch (const EVesperDrawReset&) {
      // The event command that returns to the title: the same as F12.
      display.RequestReset();
    } catch (const EVesperDrawAbort&) {
      // The event command that ends the game: the same as closing the window.
      display.RequestQuit();
    }
    if (display.PendingRequest() == EDisplayRequest::Quit) return EGameEnd::Closed;
    if (!display.TakeReset()) return EGameEnd::Finished;
  }
}

bool TFrameLoop::WaitFrame() { return VesperDraw().WaitFrame(); }

bool TFrameLoop::Leaving() const { return VesperDraw().RequestPending(); }

void TFrameLoop::LeaveIfPending() const {
  if (Leaving()) throw ELeaveFrameLoop();
}

void TFrameLoop::HandleEvent(const TPlatformEvent& event) { MultiInput().HandleEvent(event); }

void TFrameLoop::FrameCompleted(uint64_t index) {
  TVesperDraw& display = VesperDraw();
  if (!Observer.FrameCompleted(index, display.Board())) display.RequestFinish();
}

// Nothing in the game follows the display mode: the platform scales the
// board to the window or the screen itself.
void TFrameLoop::ModeChanged() {}
