#include "scenes/MenuScene.h"

#include "graphics/VesperDraw.h"
#include "shell/SceneNumbers.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

void TQelMenuScene::Reset() {
  TQelScene::Reset();
}

void TQelMenuScene::Draw() { VesperDraw().Board().Clear(); }

// Until the main menu exists, opening it hands the frame straight back to
// the map, so the player is never left on an empty screen.
void TQelMenuScene::Update() { QelgSystem().SceneNumber = snField; }
