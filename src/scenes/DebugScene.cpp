#include "scenes/DebugScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelDebugScene::Reset() {
  TQelScene::Reset();
}

void TQelDebugScene::Draw() { VesperDraw().Board().Clear(); }

void TQelDebugScene::Update() {}
