// The game-over screen. Not built yet: the scene shows a black screen and
// does nothing in its update.
#pragma once

#include "shell/QelScene.h"

class TQelGameOverScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();
};
