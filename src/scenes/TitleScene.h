// The title screen. Every reset selects it; until its menu exists it starts
// a new game at once on its first update.
#pragma once


#include "shell/QelScene.h"

// Starts a new game: the world's reset and the field at the start position.
class TQelNewGameStarter {
 public:
  virtual ~TQelNewGameStarter() = default;
  virtual void NewGame() = 0;
};

class TQelTitleScene : public TQelScene {
 public:
  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  // What starts a new game (not owned; the composition root attaches the
  // save data's). Without one the title waits.
  void AttachNewGame(TQelNewGameStarter* starter) { Starter = starter; }
  TQelNewGameStarter* NewGameStarter() const { return Starter; }
  bool Entered = false;

 private:
  TQelNewGameStarter* Starter = nullptr;
};
