#include "scenes/BattleScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelBattleScene::Reset() {
  TQelScene::Reset();
  TestBattle = false;
  MonsterGroupID = BackdropMode = BattleCondition = TerrainID = 0;
}

void TQelBattleScene::Draw() { VesperDraw().Board().Clear(); }

void TQelBattleScene::Update() {}
