// The nine scenes, created once in scene-number order and reached by number.
#pragma once

#include <cstdint>

#include "scenes/BattleScene.h"
#include "scenes/DebugScene.h"
#include "scenes/FieldScene.h"
#include "scenes/GameOverScene.h"
#include "scenes/MenuScene.h"
#include "scenes/NameScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/ShopScene.h"
#include "scenes/TitleScene.h"

class TGameScenes {
 public:
  TQelFieldScene Field;
  TQelMenuScene Menu;
  TQelBattleScene Battle;
  TQelShopScene Shop;
  TQelNameScene Name;
  TQelSaveFileScene SaveFile;
  TQelTitleScene Title;
  TQelGameOverScene GameOver;
  TQelDebugScene Debug;

  // The scene of a number, nullptr outside 0 to 8.
  TQelScene* Scene(int number);
  // Update of the scene of a number (nothing outside 0 to 8).
  void Update(int number);
  // Reset of every scene but the debug scene, in scene-number order.
  void ResetAll();
};

TGameScenes& GameScenes();
void SetGameScenes(TGameScenes* scenes);
