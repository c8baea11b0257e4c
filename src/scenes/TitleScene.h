// The title screen. Every reset selects it; until its menu exists it starts
// a new game at once on its first update.
#pragma once

#include <functional>

#include "shell/QelScene.h"

class TQelTitleScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  // Starts a new game (the composition root wires the save data's NewGame).
  std::function<void()> NewGame;
  bool Entered = false;
};
