#include "scenes/TitleScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelTitleScene::Reset() {
  TQelScene::Reset();
}

void TQelTitleScene::Draw() { VesperDraw().Board().Clear(); }

void TQelTitleScene::Update() {}
