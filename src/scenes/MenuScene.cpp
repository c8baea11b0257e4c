#include "scenes/MenuScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelMenuScene::Reset() {
  TQelScene::Reset();
}

void TQelMenuScene::Draw() { VesperDraw().Board().Clear(); }

void TQelMenuScene::Update() {}
