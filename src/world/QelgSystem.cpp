#include "world/QelgSystem.h"

void TQelgSystem::Reset() {
  SceneNumber = snTitle;
  FrameCounter = 0;
}
