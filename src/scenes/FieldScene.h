// The map: the hero, the events and their scripts. Not built yet: the scene shows a black screen and
// does nothing in its update.
#pragma once

#include "shell/QelScene.h"

class TQelFieldScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();
  // Set when the map must be drawn even while the display is lagging.
  bool PendingDraw = false;
};
