// The one display object: owns the 320 x 240 board, shows it in a window or
// full screen, paces the game to a fixed frame rate with lag detection and
// pumps the platform events (with the display hot keys). The frame loop that
// uses it belongs to the application; a reset, the close of the program and
// the end of the run reach that loop as a pending request that the frame
// wait returns on.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/DisplayClient.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperRect.h"
#include "platform/Platform.h"

class TVesperMovie;

enum TScreenMode { smWindow = 0, smFullScreen = 1 };

// What the frame loop is asked to do instead of the next frame.
enum class EDisplayRequest {
  None,
  Reset,   // start the game again from the title (F12)
  Quit,    // the program is asked to close
  Finish,  // the application ends the game after the frame just completed
};

class TVesperDraw {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  TVesperDraw(TPlatform& platform, TDisplayClient& client);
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
  // Returns true when the next frame is due; handles the platform events
  // meanwhile. Returns false at once, without completing a frame, when a
  // request is pending or a reset or quit request arrives during the wait,
  // and false after completing the frame when the client asks to finish.
  bool WaitFrame();
  // Frame intervals by which real time is ahead of the schedule (halves to even).
  int FramesBehind();
  // True when drawing should be skipped: MaxLag div 2 or more frames behind.
  bool Lagging() { return FramesBehind() >= FMaxLag / 2; }
  void ResetTiming();
  // Records a request to start the game again from the title (F12); ignored
  // once the program is closing or finishing.
  void RequestReset();
  // Records that the program is to close; it stays pending for good.
  void RequestQuit();
  // Records that the game ends (the run's last frame); pending for good
  // unless the program is asked to close meanwhile.
  void RequestFinish();
  EDisplayRequest PendingRequest() const { return FRequest; }
  bool RequestPending() const { return FRequest != EDisplayRequest::None; }
  // Clears a pending reset as the loop starts the game again; false when none was pending.
  bool TakeReset();
  void ToggleScreenMode();
  // Handles the pending platform events until a request is recorded: a close
  // of the program is a quit request, F12 a reset request. Events after the
  // one that made a request stay queued.
  void ProcessMessages();
  // Plays a movie file in the rectangle (x, y, w, h) of the game screen and
  // returns when it ends or a request is pending; nothing without a movie
  // player. The pictures are
  // drawn into the board, so they scale with it. Raises EPlatformError
  // ("DirectShow Error\r(...)") when the movie cannot be played; the
  // finishing steps run in any case.
  void PlayMovie(const std::string& fileName, int x, int y, int w, int h);
  bool MoviePlaying() const { return FMoviePlaying; }
  // The movie area in game coordinates; empty when no movie plays.
  const TVesperRect& MovieRect() const { return FMovieRect; }

  // Whether the application's frame loop runs: the hot keys work only then.
  bool Running() const { return FRunning; }
  void SetRunning(bool running) { FRunning = running; }

  // Whether a physical key is held, as the display has seen the events.
  bool KeyHeld(EKey key) const;
  // Display frames completed so far (each finished WaitFrame is one).
  uint64_t FrameIndex() const { return FFrameIndex; }

 private:
  uint32_t Elapsed() { return FPlatform.Clock().Milliseconds() - FStartTime; }
  void ApplyMode();
  void HandleHotKey(EKey key);

  TPlatform& FPlatform;
  TDisplayClient& FClient;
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
  EDisplayRequest FRequest = EDisplayRequest::None;
  uint32_t FStartTime = 0;
  uint32_t FFrameBase = 0;  // ms since FStartTime at which the pacing second began
  int FFrameCount = 0;      // frames completed in the current pacing second
  uint64_t FFrameIndex = 0;
  bool FKeys[static_cast<size_t>(EKey::Count)] = {};
};
