#include "scenes/FieldScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelFieldScene::Reset() {
  TQelScene::Reset();
  PendingDraw = false;
}

void TQelFieldScene::Draw() { VesperDraw().Board().Clear(); }

void TQelFieldScene::Update() {}
