#include "scenes/GameOverScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelGameOverScene::Reset() {
  TQelScene::Reset();
}

void TQelGameOverScene::Draw() { VesperDraw().Board().Clear(); }

void TQelGameOverScene::Update() {}
