// Battles against monster groups. Not built yet: the scene shows a black screen and
// does nothing in its update.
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
};
