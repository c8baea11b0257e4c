#include "app/FrameLoop.h"

#include <charconv>
#include <string>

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

int StartSlot = 0;

}  // namespace

void SetStartSlot(int slot) { StartSlot = slot; }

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

void ResetGame() {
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
  while (display.KeyHeld(EKey::F12)) display.WaitFrame();
  for (int i = 0; i < 20; ++i) display.WaitFrame();
  if (BattleTestMode()) SetUpBattleTest();
  else if (!loaded) QelgSystem().SceneNumber = snTitle;
}

void VesperDrawMain() {
  TVesperDraw& display = VesperDraw();
  TMultiInput& input = MultiInput();
  TQelgSystem& system = QelgSystem();
  TGameScenes& scenes = GameScenes();
  ResetGame();
  while (!BattleTestMode() || system.SceneNumber == snBattle) {
    const uint8_t number = system.SceneNumber;
    ++system.FrameCounter;
    input.Update();
    scenes.Update(number);
    // A scene change starts the next pass at once: no drawing, no waiting.
    if (system.SceneNumber != number) continue;
    const bool fieldPending = number == snField && scenes.Field.PendingDraw;
    if (!display.Lagging() || fieldPending) {
      if (TQelScene* scene = scenes.Scene(number)) scene->Draw();
      display.Present();
    }
    display.WaitFrame();
  }
}
