// Battles against monster groups. Not built yet: the scene shows a black
// screen; a battle from the map hands back to the map on its first update.
#pragma once

#include "shell/QelScene.h"

class TQelBattleScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();
  // The one-battle test started by the editor, and its set-up.
  bool TestBattle = false;
  int MonsterGroupID = 0;
  int BackdropMode = 0;
  int BattleCondition = 0;
  int TerrainID = 0;
  // The screen was already erased when the field started the battle, so
  // the battle's end leaves it erased.
  bool ScreenWasErased = false;
};
