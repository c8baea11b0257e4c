/*
 * Runs the game without a window, a sound card or real time. The game drives everything:
 * FrameCompleted renders one block of sound and lets the script queue its events, PollEvent hands
 * them out in order, and waiting moves a virtual clock instead of blocking. The display keeps a
 * copy of the last frame presented.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/MessageText.h"
#include "platform/PlatformFolders.h"

namespace {
constexpr int kBoardWidth = 320, kBoardHeight = 240;
// The nominal desktop a headless full screen fills.
constexpr int kDesktopWidth = 640, kDesktopHeight = 480;
}  // namespace

void THeadlessClock::SleepUntil(uint32_t deadline) {
  // Wrap-safe: a deadline at most half the range ahead counts as future.
  if (static_cast<int32_t>(deadline - Now) > 0) Now = deadline;
}

void THeadlessDisplay::SetMode(bool fullScreen, int windowScale) {
  IsFullScreen = fullScreen;
  if (fullScreen) {
    // The smaller ratio lets both sides fit: min(640 / 320, 480 / 240) is 2, so the board fills
    // the desktop with left and top at 0.
    const int scale = std::max(1, std::min(kDesktopWidth / kBoardWidth, kDesktopHeight / kBoardHeight));
    const int left = (kDesktopWidth - kBoardWidth * scale) / 2, top = (kDesktopHeight - kBoardHeight * scale) / 2;
    Rect = {left, top, left + kBoardWidth * scale, top + kBoardHeight * scale};
  } else {
    const int scale = std::max(1, windowScale);
    Rect = {0, 0, kBoardWidth * scale, kBoardHeight * scale};
  }
}

void THeadlessDisplay::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  Width = width;
  Height = height;
  Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Copies row by row because the source may be padded: with width 320 and pitch 384, row 1 is
  // read from pixel 384 and stored at pixel 320.
  for (int y = 0; y < height; ++y)
    std::memcpy(Pixels.data() + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y) * pitch,
                static_cast<size_t>(width) * sizeof(uint16_t));
  ++Presents;
}

THeadlessAudioDevice::THeadlessAudioDevice(const std::string& audioOut)
    : Block(static_cast<size_t>(kFramesPerVideoFrame) * 2, 0.0f) {
  if (!audioOut.empty()) Wav = std::make_unique<TWavWriter>(audioOut, kSampleRate);
}

bool THeadlessAudioDevice::Open(TRender render) {
  Render = std::move(render);
  return true;
}

void THeadlessAudioDevice::RenderFrame() {
  // The block is reused, so it is cleared first; without a renderer the frame is silence, which
  // still goes to the sound file and keeps its length in step with the frame count.
  std::fill(Block.begin(), Block.end(), 0.0f);
  if (Render) Render(Block.data(), kFramesPerVideoFrame);
  if (Wav) Wav->Append(Block.data(), kFramesPerVideoFrame);
}

// Members are initialised in the order the class declares them, so PlatformFolders must be
// declared before IniSettings, which takes its Config folder.
THeadlessPlatform::THeadlessPlatform(const THeadlessOptions& options)
    : PlatformFolders(LocatePlatformFolders()),
      Script(options.InputScript),
      Audio(options.AudioOut),
      IniSettings(PlatformFolders.Config) {
  Queue.reserve(64);
  Script.StartEvents(Queue);
}

bool THeadlessPlatform::PollEvent(TPlatformEvent& event) {
  // QueueHead walks the vector instead of erasing from its front; both are reset once every event
  // has been read.
  if (QueueHead >= Queue.size()) {
    Queue.clear();
    QueueHead = 0;
    return false;
  }
  event = Queue[QueueHead++];
  return true;
}

void THeadlessPlatform::WaitEvent(int timeoutMs) {
  // The sign is tested before the cast below, which would turn -1 into 4294967295 milliseconds.
  if (QueueHead < Queue.size() || timeoutMs <= 0) return;
  HeadlessClock.Advance(static_cast<uint32_t>(timeoutMs));
}

void THeadlessPlatform::FrameCompleted(uint64_t frameIndex) {
  // The sound comes first, so this block cannot yet reflect the game's answer to the events queued
  // next.
  Audio.RenderFrame();
  Script.EventsAfterFrame(frameIndex, Queue);
}

void THeadlessPlatform::MessageBox(const std::string& caption, const std::string& utf8Text) {
  const std::string out = MessageLines(utf8Text);
  std::fprintf(stderr, "%s\n%s\n", caption.c_str(), out.c_str());
  std::fflush(stderr);
}

std::unique_ptr<TPlatform> TPlatform::CreateHeadless(const THeadlessOptions& options) {
  return std::make_unique<THeadlessPlatform>(options);
}
