// The game-over screen: the game-over picture fades in, and a key fades it
// out and resets the game back to the title.
#pragma once

#include "graphics/VesperSheet.h"
#include "shell/QelScene.h"

class TQelGameOverScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  bool Entered = false;
  TVesperSheet Picture;
};
