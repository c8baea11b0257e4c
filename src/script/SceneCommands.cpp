// The screen erase and show commands and the calls of the other scenes:
// battle, shop, name entry, save, menu, end of event processing, game over
// and the return to the title.
#include <cstdint>
#include <string>

#include "audio/AudioHarmony.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "database/QelGround.h"
#include "script/MapCommands.h"
#include "script/ScriptHost.h"
#include "script/ScriptScenes.h"
#include "platform/Errors.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

// The variable whose value turns the end of event processing into the load
// screen (1) or the end of the program (2).
constexpr int32_t kEndProcessingVariable = 3350;

// The message window vanishes at once (a scene takes the screen).
void HideMessage() {
  ScriptScenes().HideMessage();
}

// Writes a scene's result into the branch entry of the calling command.
TQelgResultWriter ResultWriter(TScripter& s, const TQelgBranchSlot& slot) {
  return [scripter = &s, slot](uint8_t value) { scripter->WriteSlot(slot, value); };
}

// --- Screen.

void EraseScreen(TScripter& s, TFrame&, const TLine& line) {
  HideMessage();
  TQelgScriptScenes& scenes = ScriptScenes();
  if (scenes.ScreenErased()) return;
  const int32_t transition =
      line.Arg(0) < 0 ? s.Host().System().Transition(TTransitionSlot::TeleportErase) : line.Arg(0);
  scenes.EraseScreen(transition);
}

void ShowScreen(TScripter& s, TFrame&, const TLine& line) {
  HideMessage();
  const int32_t transition =
      line.Arg(0) < 0 ? s.Host().System().Transition(TTransitionSlot::TeleportShow) : line.Arg(0);
  ScriptScenes().ShowScreen(transition);
}

// --- Battle.

const std::string& BackdropOfTerrain(int32_t terrainId) {
  static const std::string none;
  return HasDataBase() ? DataBase().Ground.Get(terrainId).BackdropName : none;
}

void Battle(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgSystem& system = s.Host().System();
  TQelgBattleSetup setup;
  const int32_t condition = line.ArgCount() >= 7 ? line.Arg(6) : 0;
  setup.Condition = condition;
  switch (line.Arg(0)) {
    case 0: setup.MonsterGroupId = line.Arg(1); break;
    case 1: setup.MonsterGroupId = system.GetVariable(line.Arg(1)); break;
    default: setup.MonsterGroupId = 0; break;
  }
  const bool hasPlacement = line.ArgCount() >= 8;
  switch (line.Arg(2)) {
    case 0:
      if (!system.BattleBackgroundName.empty()) {
        setup.BackdropName = system.BattleBackgroundName;
        setup.TerrainId = system.BattleBackgroundTerrain;
      } else {
        setup.TerrainId = HasQelgParty() ? QelgParty().TerrainId() : 0;
        setup.BackdropName = BackdropOfTerrain(setup.TerrainId);
      }
      break;
    case 1:
      setup.BackdropName = line.Text;
      setup.PlacementStyle = hasPlacement ? line.Arg(7) : 1;
      setup.TerrainId = 0;
      break;
    case 2: {
      const int32_t terrain = hasPlacement ? line.Arg(8) : 1;
      setup.BackdropName = BackdropOfTerrain(terrain);
      setup.TerrainId = terrain;
      break;
    }
    default: break;
  }
  setup.EscapeAllowed = line.Arg(3) > 0;
  setup.DefeatAllowed = line.Arg(4) > 0;
  setup.FirstStrike = line.Arg(5) != 0;
  setup.StartedByEvent = true;
  const TQelgBranchSlot slot = s.SlotOf(frame, line);
  // A battle that ends without a word (the scene is still a stand-in) counts
  // as won.
  s.WriteSlot(slot, 0);
  setup.Result = ResultWriter(s, slot);
  s.BattleSlot = slot;
  TQelgScriptScenes& scenes = ScriptScenes();
  scenes.SetUpBattle(setup);
  scenes.StartBattle();
  scenes.SetBattleCondition(condition);
  s.EndOnEscape = line.Arg(3) == 1;
}

// --- Other scenes.

void Shop(TScripter& s, TFrame& frame, const TLine& line) {
  const TQelgBranchSlot slot = s.SlotOf(frame, line);
  // The shop opens with "nothing bought"; every purchase or sale writes 0.
  // Without a shop scene the script goes on as after leaving at once.
  s.WriteSlot(slot, 1);
  TQelgSceneCalls& calls = SceneCalls();
  if (!calls.HasScene(snShop)) return;
  TQelgShopSetup setup;
  setup.Kind = line.Arg(0);
  setup.MessageStyle = line.Arg(1);
  if (line.ArgCount() >= 5) {
    setup.Items.reserve(static_cast<size_t>(line.ArgCount() - 4));
    for (int32_t i = 4; i < line.ArgCount(); ++i) setup.Items.push_back(line.Arg(i));
  }
  setup.Result = ResultWriter(s, slot);
  TQelgSystem& system = s.Host().System();
  system.EventMessage = true;
  HideMessage();
  calls.SetUpShop(setup);
  system.SceneNumber = snShop;
}

void NameEntry(TScripter& s, TFrame&, const TLine& line) {
  TQelgSceneCalls& calls = SceneCalls();
  if (!calls.HasScene(snName)) return;
  TQelgNameEntrySetup setup;
  setup.HeroId = line.Arg(0);
  setup.CharacterTable = line.Arg(1);
  setup.ShowCurrentName = line.Arg(2) != 0;
  HideMessage();
  calls.SetUpNameEntry(setup);
  s.Host().System().SceneNumber = snName;
}

// Without a save/load scene nothing opens (the script goes on as after a
// cancel).
void OpenSaveFile(TScripter& s, bool saveMode) {
  TQelgSceneCalls& calls = SceneCalls();
  if (!calls.HasScene(snSaveFile)) return;
  calls.SetUpSaveFile(saveMode);
  s.Host().System().SceneNumber = snSaveFile;
}

void OpenSaveScreen(TScripter& s, TFrame&, const TLine&) { OpenSaveFile(s, true); }

void OpenMenu(TScripter& s, TFrame&, const TLine&) { s.Host().System().SceneNumber = snMenu; }

void EndEventProcessing(TScripter& s, TFrame&, const TLine&) {
  const TQelgSystem& system = s.Host().System();
  if (system.VariableCount >= kEndProcessingVariable) {
    const int32_t value = system.GetVariable(kEndProcessingVariable);
    if (value == 1) {
      // The script goes on after a cancelled load.
      OpenSaveFile(s, false);
      return;
    }
    // The same path as a close of the main window.
    if (value == 2) throw EVesperDrawAbort();
  }
  s.EndScript();
}

void GameOver(TScripter& s, TFrame&, const TLine&) {
  TQelgSystem& system = s.Host().System();
  system.PlayMusic(system.SystemMusic(TSystemMusicSlot::GameOver), false);
  ScriptScenes().FadeOut(system.SceneNumber == snBattle, 3);
  system.SceneNumber = snGameOver;
}

void ReturnToTitle(TScripter& s, TFrame&, const TLine&) {
  s.Host().System().StopMusic();
  StopAllSounds();
  throw EVesperDrawReset();
}

}  // namespace

void AddSceneScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdEraseScreen, EraseScreen);
  add(kCmdShowScreen, ShowScreen);
  add(kCmdBattle, Battle);
  add(kCmdShop, Shop);
  add(kCmdNameEntry, NameEntry);
  add(kCmdOpenSaveScreen, OpenSaveScreen);
  add(kCmdOpenMenu, OpenMenu);
  add(kCmdEndEventProcessing, EndEventProcessing);
  add(kCmdGameOver, GameOver);
  add(kCmdReturnToTitle, ReturnToTitle);
}
