#include "scenes/TitleScene.h"

#include "graphics/VesperDraw.h"
#include "shell/Singletons.h"

void TQelTitleScene::Reset() {
  TQelScene::Reset();
  Entered = false;
}

void TQelTitleScene::Draw() { VesperDraw().Board().Clear(); }

void TQelTitleScene::Update() {
  if (Entered) return;
  Entered = true;
  // Gap: the title picture and its command window; a new game starts at once.
  if (Starter != nullptr) Starter->NewGame();
  // The next visit to the title (after a reset) starts again.
  Entered = false;
}
