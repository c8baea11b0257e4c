#include "scenes/BattleScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

void TQelBattleScene::Reset() {
  TQelScene::Reset();
  TestBattle = false;
  MonsterGroupID = BackdropMode = BattleCondition = TerrainID = 0;
  ScreenWasErased = false;
}

void TQelBattleScene::Draw() { VesperDraw().Board().Clear(); }

void TQelBattleScene::Update() {
  // Gap: the battle itself. Until it exists a battle started on the map
  // returns to the map at once; the editor's test battle has no map to go
  // back to and waits.
  if (!TestBattle && HasQelgSystem()) QelgSystem().SceneNumber = snField;
}
