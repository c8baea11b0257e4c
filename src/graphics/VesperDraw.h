// The one display object: owns the 320 x 240 board, shows it in a window or
// full screen, paces the game to a fixed frame rate with lag detection,
// pumps the platform events (with the display hot keys) and runs the frame
// loop from its driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "graphics/VesperBoard.h"
#include "graphics/VesperRect.h"
#include "platform/Platform.h"

class TVesperMovie;

enum TScreenMode { smWindow = 0, smFullScreen = 1 };

class TVesperDraw {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  explicit TVesperDraw(TPlatform& platform);
  TVesperDraw(const TVesperDraw&) = delete;
  TVesperDraw& operator=(const TVesperDraw&) = delete;

  TVesperBoard& Board() { return FBoard; }
  TPlatform& Platform() { return FPlatform; }

  int FrameRate() const { return FFrameRate; }
  // Values <= 0 are ignored.
  void SetFrameRate(int rate);
  int MaxLag() const { return FMaxLag; }
  // Values below 2 are stored as 1.
  void SetMaxLag(int lag);
  double FrameInterval() const { return FFrameInterval; }

  TScreenMode ScreenMode() const { return FScreenMode; }
  void SetScreenMode(TScreenMode mode);
  bool ScreenZoom() const { return FScreenZoom; }
  void SetScreenZoom(bool zoom);
  // The window scale used while zoomed (2 unless the command line says otherwise).
  int ZoomScale() const { return FZoomScale; }
  void SetZoomScale(int scale);
  bool UseMovie = true;

  // Applies the screen mode; called once after the properties are set.
  void Initialize();

  // Shows the board (its brightness was applied when it was drawn).
  void Present();
  // Returns when the next frame is due; handles the platform events meanwhile.
  void WaitFrame();
  // Frame intervals by which real time is ahead of the schedule (halves to even).
  int FramesBehind();
  // True when drawing should be skipped: MaxLag div 2 or more frames behind.
  bool Lagging() { return FramesBehind() >= FMaxLag / 2; }
  void ResetTiming();
  [[noreturn]] void RequestReset();
  void ToggleScreenMode();
  // Handles every pending platform event. Raises EVesperDrawAbort when the
  // program is asked to close and EVesperDrawReset for F12.
  void ProcessMessages();
  // Plays a movie file in the rectangle (x, y, w, h) of the game screen and
  // returns when it ends; nothing without a movie player. The pictures are
  // drawn into the board, so they scale with it. Raises EPlatformError
  // ("DirectShow Error\r(...)") when the movie cannot be played; the
  // finishing steps run in any case.
  void PlayMovie(const std::string& fileName, int x, int y, int w, int h);
  bool MoviePlaying() const { return FMoviePlaying; }
  // The movie area in game coordinates; empty when no movie plays.
  const TVesperRect& MovieRect() const { return FMovieRect; }

  // Runs OnMain until it returns; a reset signal leaving it starts it again.
  // Other exceptions pass to the caller.
  void Run();
  bool Running() const { return FRunning; }

  // Whether a physical key is held, as the display has seen the events.
  bool KeyHeld(EKey key) const;
  // Display frames completed so far (each finished WaitFrame is one).
  uint64_t FrameIndex() const { return FFrameIndex; }

  // Every platform event is handed here (the input object) before the hot keys.
  std::function<void(const TPlatformEvent&)> OnEvent;
  // Called after each completed frame wait with the frame's index (from 0).
  std::function<void(uint64_t)> OnFrameCompleted;
  // The routine that runs the game.
  std::function<void()> OnMain;
  // Fired after every change of display mode.
  std::function<void()> OnModeChange;

 private:
  uint32_t Elapsed() { return FPlatform.Clock().Milliseconds() - FStartTime; }
  void ApplyMode();
  void HandleHotKey(EKey key);

  TPlatform& FPlatform;
  bool FMoviePlaying = false;
  TVesperRect FMovieRect;
  TVesperMovie* FMovie = nullptr;  // the movie PlayMovie plays (not owned)
  TVesperBoard FBoard;
  // The component's own defaults; the game sets 60, 20 and zoom at start.
  int FFrameRate = 20;
  int FMaxLag = 4;
  double FFrameInterval = 1000.0 / 20;
  TScreenMode FScreenMode = smFullScreen;
  bool FScreenZoom = false;
  int FZoomScale = 2;
  bool FInitialized = false;
  bool FRunning = false;
  bool FTerminating = false;
  uint32_t FStartTime = 0;
  uint32_t FFrameBase = 0;  // ms since FStartTime at which the pacing second began
  int FFrameCount = 0;      // frames completed in the current pacing second
  uint64_t FFrameIndex = 0;
  bool FKeys[static_cast<size_t>(EKey::Count)] = {};
};
