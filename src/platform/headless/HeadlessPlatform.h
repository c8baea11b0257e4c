// The platform without window or devices: a virtual clock that moves only
// when the game sleeps, a display that keeps the last frame, scripted input
// and audio rendered once per frame into an optional wave file.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/IniSettings.h"
#include "platform/Platform.h"
#include "platform/headless/InputScript.h"
#include "platform/headless/WavWriter.h"

class THeadlessClock : public TPlatformClock {
 public:
  uint32_t Milliseconds() override { return Now; }
  void SleepUntil(uint32_t deadline) override;
  void Advance(uint32_t milliseconds) { Now += milliseconds; }

 private:
  uint32_t Now = 0;
};

class THeadlessDisplay : public TPlatformDisplay {
 public:
  void SetMode(bool fullScreen, int windowScale) override;
  void SetTitle(const std::string& utf8Title) override { Title = utf8Title; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  TDisplayRect DisplayRect() const override { return Rect; }
  bool HasFocus() const override { return true; }

  // The last presented frame, width x height pixels without padding.
  const std::vector<uint16_t>& LastFrame() const { return Pixels; }
  int FrameWidth() const { return Width; }
  int FrameHeight() const { return Height; }
  uint64_t PresentCount() const { return Presents; }
  const std::string& WindowTitle() const { return Title; }
  bool FullScreen() const { return IsFullScreen; }

 private:
  std::vector<uint16_t> Pixels;
  int Width = 0, Height = 0;
  uint64_t Presents = 0;
  std::string Title;
  bool IsFullScreen = false;
  TDisplayRect Rect{0, 0, 640, 480};
};

class THeadlessAudioDevice : public TPlatformAudioDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kFramesPerVideoFrame = kSampleRate / 60;

  explicit THeadlessAudioDevice(const std::string& audioOut);
  bool Open(TRender render) override;
  void Close() override { Render = nullptr; }
  int SampleRate() const override { return kSampleRate; }
  bool OutputHeard() const override { return Wav != nullptr; }

  // Renders one video frame of audio (silence when not open) and appends it
  // to the wave file when there is one.
  void RenderFrame();
  const float* LastBlock() const { return Block.data(); }

 private:
  TRender Render;
  std::vector<float> Block;
  std::unique_ptr<TWavWriter> Wav;
};

class THeadlessPlatform : public TPlatform {
 public:
  // Raises EKestrelError for a malformed input script and EFileError when
  // the audio file cannot be created.
  explicit THeadlessPlatform(const THeadlessOptions& options);

  bool IsHeadless() const override { return true; }
  TPlatformClock& Clock() override { return HeadlessClock; }
  TPlatformDisplay& Display() override { return HeadlessDisplay; }
  TPlatformAudioDevice& AudioDevice() override { return Audio; }
  TPlatformSettings& Settings() override { return IniSettings; }
  const TPlatformFolders& Folders() const override { return PlatformFolders; }
  TPlatformMoviePlayer* MoviePlayer() override { return Movies.get(); }

  bool PollEvent(TPlatformEvent& event) override;
  // With nothing queued the virtual clock moves on by the timeout.
  void WaitEvent(int timeoutMs) override;
  void FrameCompleted(uint64_t frameIndex) override;
  bool JoystickPresent() const override { return false; }
  void MessageBox(const std::string& caption, const std::string& utf8Text) override;

  THeadlessDisplay& HeadlessDisplayObject() { return HeadlessDisplay; }
  THeadlessAudioDevice& HeadlessAudio() { return Audio; }
  // Queues an event as if a device had sent it (tests and tools).
  void InjectEvent(const TPlatformEvent& event) { Queue.push_back(event); }

 private:
  TPlatformFolders PlatformFolders;
  TInputScript Script;  // parsed before the audio file is created
  THeadlessClock HeadlessClock;
  THeadlessDisplay HeadlessDisplay;
  THeadlessAudioDevice Audio;
  TIniSettings IniSettings;
  std::unique_ptr<TPlatformMoviePlayer> Movies = CreateMediaMoviePlayer();
  std::vector<TPlatformEvent> Queue;
  size_t QueueHead = 0;
};
