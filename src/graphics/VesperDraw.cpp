#include "graphics/VesperDraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "graphics/VesperMovie.h"

namespace {
// How long one blocking wait lasts while the program is in the background.
constexpr int kBackgroundWaitMs = 100;
}  // namespace

TVesperDraw::TVesperDraw(TPlatform& platform, TDisplayClient& client)
    : FPlatform(platform), FClient(client), FBoard(kWidth, kHeight) {
  FStartTime = FPlatform.Clock().Milliseconds();
  ResetTiming();
}

void TVesperDraw::SetFrameRate(int rate) {
  if (rate <= 0) return;
  FFrameRate = rate;
  FFrameInterval = 1000.0 / rate;
}

void TVesperDraw::SetMaxLag(int lag) { FMaxLag = lag < 2 ? 1 : lag; }

void TVesperDraw::SetScreenMode(TScreenMode mode) {
  if (mode == FScreenMode) return;
  FScreenMode = mode;
  if (FInitialized) ApplyMode();
}

void TVesperDraw::SetScreenZoom(bool zoom) {
  if (zoom == FScreenZoom) return;
  FScreenZoom = zoom;
  if (FInitialized) ApplyMode();
}

void TVesperDraw::SetZoomScale(int scale) {
  FZoomScale = scale < 2 ? 2 : scale;
  if (FInitialized && FScreenZoom) ApplyMode();
}

void TVesperDraw::Initialize() {
  FInitialized = true;
  ApplyMode();
}

void TVesperDraw::ApplyMode() {
  FPlatform.Display().SetMode(FScreenMode == smFullScreen, FScreenZoom ? FZoomScale : 1);
  FClient.ModeChanged();
  ResetTiming();
}

void TVesperDraw::Present() {
  if (!FBoard.HasImage()) return;
  FBoard.PresentTo(FPlatform.Display());
}

int TVesperDraw::FramesBehind() {
  // Signed difference, so that a schedule slightly ahead of the clock and a
  // wrapped 32-bit clock both come out right.
  const double ahead = static_cast<double>(static_cast<int32_t>(Elapsed() - FFrameBase));
  const double behind = (ahead - FFrameCount * FFrameInterval) / FFrameInterval;
  return static_cast<int>(std::nearbyint(behind));  // the default rounding: halves to even
}

void TVesperDraw::ResetTiming() {
  FFrameBase = Elapsed();
  FFrameCount = 0;
}

void TVesperDraw::RequestReset() {
  if (FRequest == EDisplayRequest::None) FRequest = EDisplayRequest::Reset;
}

void TVesperDraw::RequestQuit() { FRequest = EDisplayRequest::Quit; }

void TVesperDraw::RequestFinish() {
  if (FRequest != EDisplayRequest::Quit) FRequest = EDisplayRequest::Finish;
}

bool TVesperDraw::TakeReset() {
  if (FRequest != EDisplayRequest::Reset) return false;
  FRequest = EDisplayRequest::None;
  return true;
}

void TVesperDraw::ToggleScreenMode() { SetScreenMode(FScreenMode == smWindow ? smFullScreen : smWindow); }

bool TVesperDraw::KeyHeld(EKey key) const {
  const size_t k = static_cast<size_t>(key);
  return k < static_cast<size_t>(EKey::Count) && FKeys[k];
}

void TVesperDraw::ProcessMessages() {
  TPlatformEvent event;
  while (!RequestPending() && FPlatform.PollEvent(event)) {
    switch (event.Type) {
      case EPlatformEventType::Quit:
        RequestQuit();
        return;
      case EPlatformEventType::KeyDown:
      case EPlatformEventType::KeyUp:
        if (static_cast<size_t>(event.Key) < static_cast<size_t>(EKey::Count))
          FKeys[static_cast<size_t>(event.Key)] = event.Type == EPlatformEventType::KeyDown;
        break;
      case EPlatformEventType::FocusLost:
        for (bool& k : FKeys) k = false;
        break;
      default:
        break;
    }
    FClient.HandleEvent(event);
    if (FRunning && event.Type == EPlatformEventType::KeyDown && !event.Repeat) HandleHotKey(event.Key);
  }
}

void TVesperDraw::HandleHotKey(EKey key) {
  const bool alt = KeyHeld(EKey::LAlt) || KeyHeld(EKey::RAlt);
  switch (key) {
    case EKey::F4:
      if (!alt) ToggleScreenMode();
      break;
    case EKey::Enter:
      if (alt) ToggleScreenMode();
      break;
    case EKey::F5:
      SetScreenZoom(!FScreenZoom);
      break;
    case EKey::F12:
      RequestReset();
      break;
    default:
      break;
  }
}

bool TVesperDraw::WaitFrame() {
  if (RequestPending()) return false;
  TPlatformClock& clock = FPlatform.Clock();
  for (;;) {
    clock.SleepUntil(clock.Milliseconds() + 1);
    if (FramesBehind() > FMaxLag) ResetTiming();
    const uint32_t t0 = Elapsed();
    for (;;) {
      ProcessMessages();
      if (RequestPending()) return false;
      // Due when Elapsed > FrameBase + FrameCount x FrameInterval.
      const double due = FFrameCount * FFrameInterval;
      if (static_cast<double>(static_cast<int32_t>(Elapsed() - FFrameBase)) > due) break;
      // Sleep to the first whole millisecond past the deadline instead of
      // spinning; events that arrive meanwhile are handled on waking.
      clock.SleepUntil(FStartTime + FFrameBase + static_cast<uint32_t>(std::floor(due)) + 1);
    }
    ++FFrameCount;
    if (FFrameCount >= FFrameRate) {
      FFrameBase += 1000;  // re-anchor every whole second: no drift from rounding
      FFrameCount = 0;
    }
    if (static_cast<double>(static_cast<int32_t>(Elapsed() - t0)) > 2 * FFrameInterval) ResetTiming();
    if (FPlatform.Display().HasFocus()) break;
    // In the background the game stands still; it does not catch up on
    // return. A playing movie pauses meanwhile.
    if (FMovie) FMovie->SetPaused(true, clock.Milliseconds());
    while (!FPlatform.Display().HasFocus()) {
      FPlatform.WaitEvent(kBackgroundWaitMs);
      ProcessMessages();
      if (RequestPending()) return false;
    }
    if (FMovie) FMovie->SetPaused(false, clock.Milliseconds());
    ResetTiming();
  }
  const uint64_t index = FFrameIndex++;
  FPlatform.FrameCompleted(index);
  FClient.FrameCompleted(index);
  return !RequestPending();
}

void TVesperDraw::PlayMovie(const std::string& fileName, int x, int y, int w, int h) {
  TPlatformMoviePlayer* player = UseMovie ? FPlatform.MoviePlayer() : nullptr;
  if (!player) return;
  // Whatever happens: the movie stops, the rectangle empties, the pacing restarts.
  struct TFinish {
    TVesperDraw& Draw;
    std::unique_ptr<TVesperMovie> Movie;
    ~TFinish() {
      Draw.FMoviePlaying = false;
      Draw.FMovie = nullptr;
      if (Movie) Movie->Stop();
      Draw.FMovieRect = {};
      Draw.ResetTiming();
    }
  } finish{*this, nullptr};
  const auto edge = [](int from, int size) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + size, INT32_MIN, INT32_MAX));
  };
  FMovieRect = {x, y, edge(x, w), edge(y, h)};
  finish.Movie = std::make_unique<TVesperMovie>(*player, fileName, FMovieRect, FPlatform.IsHeadless());
  FMovie = finish.Movie.get();
  FMoviePlaying = true;
  // One picture a display frame: in focus, out of focus (paused in the
  // frame wait), through the hot keys; a request (F12, the close button,
  // the run's end) ends it.
  while (!FMovie->Show(FBoard, FPlatform.Clock().Milliseconds())) {
    Present();
    if (!WaitFrame()) return;
  }
}
