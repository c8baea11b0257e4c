// A scene host over plain memory: counts frames and presents, records the
// brightness of every frame, can take a picture of the board at a chosen
// frame and can have the frame loop left from a chosen frame on.
#pragma once

#include <functional>
#include <vector>

#include "shell/QelScene.h"
#include "shell/SceneNumbers.h"

class TFakeSceneHost : public TSceneHost {
 public:
  TFakeSceneHost() : Board(kScreenWidth * kScreenHeight, 0) { SetSceneHost(this); }
  ~TFakeSceneHost() override { SetSceneHost(nullptr); }

  TBoardView DisplayBoard() override { return {Board.data(), kScreenWidth}; }
  int Brightness() const override { return CurrentBrightness; }
  void SetBrightness(int b) override { CurrentBrightness = b; }
  void Present() override { ++Presents; }
  bool WaitFrame() override {
    if (Leaving()) return false;
    BrightnessPerFrame.push_back(CurrentBrightness);
    if (OnFrame) OnFrame(Frames);
    ++Frames;
    return !Leaving();
  }
  bool Leaving() const override { return LeaveAfter >= 0 && Frames >= LeaveAfter; }
  int FramesBehind() override { return Lag; }
  int MaxLag() const override { return 20; }
  void PollInput() override { ++Polls; }
  int SceneNumber() const override { return Scene; }

  uint16_t Pixel(int x, int y) const { return Board[static_cast<size_t>(y) * kScreenWidth + x]; }

  std::vector<uint16_t> Board;
  int CurrentBrightness = 100;
  int Frames = 0, Presents = 0, Polls = 0, Lag = 0, Scene = snTitle;
  // The loop is left once this many frames are waited (-1: never).
  int LeaveAfter = -1;
  std::vector<int> BrightnessPerFrame;
  std::function<void(int frame)> OnFrame;  // called at each frame wait, before counting it
};
