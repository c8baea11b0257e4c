/*
 * Shows a cleared board each frame and does nothing on update.
 */
#include "scenes/NameScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelNameScene::Reset() {
  TQelScene::Reset();
}

void TQelNameScene::Draw() { VesperDraw().Board().Clear(); }

void TQelNameScene::Update() {}
