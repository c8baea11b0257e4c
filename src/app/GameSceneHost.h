// The scene base's view of the display object, the application's frame
// loop, the input object and the system state.
#pragma once

#include "shell/SceneHost.h"

class TVesperDraw;
class TFrameLoop;
class TMultiInput;
class TQelgSystem;

class TGameSceneHost : public TSceneHost {
 public:
  TGameSceneHost(TVesperDraw& display, TFrameLoop& loop, TMultiInput& input, TQelgSystem& system)
      : Display(display), Loop(loop), Input(input), System(system) {}

  TBoardView DisplayBoard() override;
  int Brightness() const override;
  void SetBrightness(int brightness) override;
  void Present() override;
  bool WaitFrame() override;
  bool Leaving() const override;
  int FramesBehind() override;
  int MaxLag() const override;
  void PollInput() override;
  int SceneNumber() const override;

 private:
  TVesperDraw& Display;
  TFrameLoop& Loop;
  TMultiInput& Input;
  TQelgSystem& System;
};
