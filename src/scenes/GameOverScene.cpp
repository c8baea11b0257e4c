/*
 * Loads the picture on the first update after a reset, then waits for the decision or cancel key;
 * Reset drops the picture and the entered mark, so the next visit loads it afresh.
 */
#include "scenes/GameOverScene.h"

#include "database/DataBaseAccess.h"
#include "database/QelSystem.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "shell/ResourceFinder.h"
#include "shell/Singletons.h"

void TQelGameOverScene::Reset() {
  TQelScene::Reset();
  Entered = false;
  Picture.SetSize(0, 0);
}

void TQelGameOverScene::Update() {
  if (!Entered) {
    Picture.SetSize(kScreenWidth, kScreenHeight);
    // The canvas is sized and cleared first, so without a database or a picture name a blank
    // screen fades in.
    Picture.Clear();
    const std::string& name = HasDataBase() ? QelSystem().GameOverPicture : std::string();
    if (!name.empty()) Picture.LoadFromFile(FindResourceFile(name, "GameOver", PictureExtensions), false);
    Entered = true;
    FadeIn(1);
    return;
  }
  const TMultiInput& input = MultiInput();
  if (!input.IsTriggered(btDecision) && !input.IsTriggered(btCancel)) return;
  FadeOut(1);
  Reset();
  // Back through the reset to the title, as F12 does.
  VesperDraw().RequestReset();
}

void TQelGameOverScene::Draw() {
  TVesperBoard& board = VesperDraw().Board();
  board.Clear();
  if (Entered && Picture.Width() > 0) board.Draw(0, 0, Picture, Picture.GetBounds());
}
