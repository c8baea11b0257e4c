#include "scenes/SaveFileScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelSaveFileScene::Reset() {
  TQelScene::Reset();
}

void TQelSaveFileScene::Draw() { VesperDraw().Board().Clear(); }

void TQelSaveFileScene::Update() {}
