#include "scenes/DebugScene.h"

#include "input/MultiInput.h"
#include "shell/SceneNumbers.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

void TQelDebugScene::Reset() {
  TQelScene::Reset();
}

// Until the debug scene exists, the map's last picture stays on the board
// and the scene hands back to the map once F9 is released (the map opens it
// again while the key is held), so the author is never left on an empty screen.
void TQelDebugScene::Draw() {}

void TQelDebugScene::Update() {
  if (!HasMultiInput() || !MultiInput().KeyHeld(EKey::F9)) QelgSystem().SceneNumber = snField;
}
