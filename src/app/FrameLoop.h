// The application's frame loop: ResetGame, then one pass per frame over the
// current scene, started again after every reset, until the program is asked
// to close, the run reaches its last frame or, in battle-test mode, the
// battle is left. It is the display's client (every platform event goes to
// the input object, every completed frame to the observer) and its WaitFrame
// is the one frame wait of the game, nested loops included.
//
// Reset, close and the run's end are a state, never an exception of the
// display: the display records F12 and the close of the program, and this
// loop the observer's end of the run, as a pending request of the display;
// its frame wait returns false, and every loop that waits returns at once.
// Scene code returns too (TQelScene::Leaving); where such code was entered
// from an event command, ELeaveFrameLoop unwinds the interpreter.
#pragma once

#include <cstdint>

#include "graphics/DisplayClient.h"
#include "platform/Errors.h"

class TFrameObserver;

enum class EGameEnd {
  Finished,  // the run's last frame, or the end of the battle test
  Closed,    // the program was asked to close
};

class TFrameLoop : public TDisplayClient {
 public:
  explicit TFrameLoop(TFrameObserver& observer) : Observer(observer) {}
  TFrameLoop(const TFrameLoop&) = delete;
  TFrameLoop& operator=(const TFrameLoop&) = delete;

  // Runs the game until it ends. The display, the input, the system state,
  // the scenes and the save data are reached through their accessors.
  EGameEnd Run();
  // Waits for the next frame; false when the waiting loop is to be left at
  // once (a reset, the close of the program or the run's end is pending).
  [[nodiscard]] bool WaitFrame();
  // True while a request of the display is pending.
  bool Leaving() const;
  // Raises ELeaveFrameLoop while Leaving: for application code that gets
  // control back from a scene routine run inside an event command.
  void LeaveIfPending() const;
  // The slot the first reset continues from instead of a new game (0 = none).
  void SetStartSlot(int slot) { StartSlot = slot; }

  void HandleEvent(const TPlatformEvent& event) override;
  void FrameCompleted(uint64_t index) override;
  void ModeChanged() override;

 private:
  // ResetGame, then one pass per frame until the loop ends or is left.
  void VesperDrawMain();
  // Stops the sound, blanks the screen, resets the world and the scenes,
  // waits for F12 to be released and selects the title (or the test battle).
  void ResetGame();

  TFrameObserver& Observer;
  int StartSlot = 0;
};

// Raises the "monster group" reference error when arguments 4 to 7 are not integers.
void SetUpBattleTest();
