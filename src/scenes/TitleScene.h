// The title screen: the title picture and music with new game, continue and
// quit. Test play and scripted runs start a new game at once.
#pragma once

#include "graphics/VesperSheet.h"
#include "shell/QelScene.h"
#include "windows/CommandWindow.h"

class TQelSaveFileScene;

// Starts a new game: the world's reset and the field at the start position.
class TQelNewGameStarter {
 public:
  virtual ~TQelNewGameStarter() = default;
  virtual void NewGame() = 0;
};

class TQelTitleScene : public TQelScene {
 public:
  static constexpr int kNewGameTerm = 114;
  static constexpr int kContinueTerm = 115;
  static constexpr int kQuitTerm = 117;
  enum ECommand { cmNewGame = 0, cmContinue = 1, cmQuit = 2 };

  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  // What starts a new game (not owned; the composition root attaches the
  // save data's). Without one the title waits.
  void AttachNewGame(TQelNewGameStarter* starter) { Starter = starter; }
  TQelNewGameStarter* NewGameStarter() const { return Starter; }
  // The field fades in when a game starts; the load screen opens for continue.
  void Attach(TQelScene* field, TQelSaveFileScene* saveFile) {
    Field = field;
    SaveFile = saveFile;
  }

  // False: no menu, a new game starts on the first update.
  bool ShowsMenu = true;
  bool Entered = false;
  TQelCommandWindow CommandWindow;
  TVesperSheet Picture;

 private:
  void Enter();
  void StartNewGame();
  void Continue();

  TQelNewGameStarter* Starter = nullptr;
  TQelScene* Field = nullptr;
  TQelSaveFileScene* SaveFile = nullptr;
};
