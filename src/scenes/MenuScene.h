// The main menu. Not built yet: the scene returns to the map at once.
#pragma once

#include "shell/QelScene.h"

class TQelMenuScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();
};
