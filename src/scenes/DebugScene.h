// The test-play debug screen. Not built yet: the scene returns to the map
// when F9 is released.
#pragma once

#include "shell/QelScene.h"

class TQelDebugScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();
};
