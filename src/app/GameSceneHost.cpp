/*
 * Forwards the scene base's drawing, timing, input and scene-number requests to four objects it
 * holds by reference, so those objects must outlive it.
 */
#include "app/GameSceneHost.h"

#include "app/FrameLoop.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "world/QelgSystem.h"

// The row step handed on is half the board's pitch: a pitch of 640 gives 320.
TBoardView TGameSceneHost::DisplayBoard() {
  TVesperBoard& board = Display.Board();
  return {board.Pixels(), board.Pitch() / 2};
}

int TGameSceneHost::Brightness() const { return Display.Board().Brightness; }
void TGameSceneHost::SetBrightness(int brightness) { Display.Board().Brightness = brightness; }
void TGameSceneHost::Present() { Display.Present(); }
bool TGameSceneHost::WaitFrame() { return Loop.WaitFrame(); }
bool TGameSceneHost::Leaving() const { return Loop.Leaving(); }
int TGameSceneHost::FramesBehind() { return Display.FramesBehind(); }
int TGameSceneHost::MaxLag() const { return Display.MaxLag(); }
void TGameSceneHost::PollInput() { Input.Update(); }
int TGameSceneHost::SceneNumber() const { return System.SceneNumber; }
