// The scene base's view of the display object, the input object and the
// system state.
#pragma once

#include "shell/SceneHost.h"

class TVesperDraw;
class TMultiInput;
class TQelgSystem;

class TGameSceneHost : public TSceneHost {
 public:
  TGameSceneHost(TVesperDraw& display, TMultiInput& input, TQelgSystem& system)
      : Display(display), Input(input), System(system) {}

  TBoardView DisplayBoard() override;
  int Brightness() const override;
  void SetBrightness(int brightness) override;
  void Present() override;
  void WaitFrame() override;
  int FramesBehind() override;
  int MaxLag() const override;
  void PollInput() override;
  int SceneNumber() const override;

 private:
  TVesperDraw& Display;
  TMultiInput& Input;
  TQelgSystem& System;
};
