// The desktop platform on SDL: real clock, window, audio device, keyboard,
// mouse and the first game controller.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>

#include "platform/IniSettings.h"
#include "platform/PadState.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"

class TSdlClock : public TPlatformClock {
 public:
  uint32_t Milliseconds() override { return SDL_GetTicks(); }
  void SleepUntil(uint32_t deadline) override;
};

// Keeps SDL initialised for as long as the platform lives.
class TSdlLibrary {
 public:
  TSdlLibrary();  // raises EPlatformError when video cannot be initialised
  ~TSdlLibrary() { SDL_Quit(); }
  TSdlLibrary(const TSdlLibrary&) = delete;
  TSdlLibrary& operator=(const TSdlLibrary&) = delete;
  bool AudioReady() const { return Audio; }
  bool ControllersReady() const { return Controllers; }

 private:
  bool Audio = false, Controllers = false;
};

class TSdlPlatform : public TPlatform {
 public:
  explicit TSdlPlatform(EPresenter presenter);
  ~TSdlPlatform() override;

  bool IsHeadless() const override { return false; }
  TPlatformClock& Clock() override { return SdlClock; }
  TPlatformDisplay& Display() override { return SdlDisplay; }
  TPlatformAudioDevice& AudioDevice() override { return Audio; }
  TPlatformSettings& Settings() override { return IniSettings; }
  const TPlatformFolders& Folders() const override { return PlatformFolders; }
  TPlatformMoviePlayer* MoviePlayer() override { return Movies.get(); }

  bool PollEvent(TPlatformEvent& event) override;
  void WaitEvent(int timeoutMs) override;
  void FrameCompleted(uint64_t) override {}
  bool JoystickPresent() const override { return Controller != nullptr; }
  void MessageBox(const std::string& caption, const std::string& utf8Text) override;

 private:
  // Turns one SDL event into at most one game event.
  bool Translate(const SDL_Event& sdl, TPlatformEvent& event);
  bool TranslateControllerButton(const SDL_ControllerButtonEvent& button, TPlatformEvent& event);
  void OpenFirstController();
  void ReleaseController();

  TSdlLibrary Library;
  TPlatformFolders PlatformFolders;
  TSdlClock SdlClock;
  TSdlAudioDevice Audio;
  TSdlDisplay SdlDisplay;
  TIniSettings IniSettings;
  std::unique_ptr<TPlatformMoviePlayer> Movies = CreateMediaMoviePlayer();

  struct TControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };
  std::unique_ptr<SDL_GameController, TControllerCloser> Controller;
  SDL_JoystickID ControllerId = -1;
  TPadState Pad;
  // Events released by a pad removal, handed out before SDL's queue.
  std::array<TPlatformEvent, 8> Backlog{};
  int BacklogCount = 0;
  std::optional<SDL_Event> Waited;  // taken off SDL's queue by WaitEvent
};
