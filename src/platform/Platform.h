// The platform layer: the only code that knows which operating-system services
// stand behind the game. Everything above talks to these interfaces; the two
// back ends (sdl/ and headless/) implement them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformMovie.h"

// Physical keys the game reads. Letters and digits are keys (layout-mapped),
// arrows and the keypad are positions (scancodes).
enum class EKey : uint8_t {
  None = 0,
  Up, Down, Left, Right,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
  KpAdd, KpSubtract, KpMultiply, KpDivide, KpDecimal, KpEnter,
  D0, D1, D2, D3, D4, D5, D6, D7, D8, D9,
  Space, Enter, Escape, Insert,
  Z, X, C, V, B, N, H, J, K, L,
  LShift, RShift, LCtrl, RCtrl, LAlt, RAlt,
  F4, F5, F9, F10, F12,
  Count
};

enum class EMouseButton : uint8_t { Left, Right };

enum class EPlatformEventType : uint8_t {
  KeyDown,        // Key, Repeat (true for auto-repeat events of a held key)
  KeyUp,          // Key
  MouseDown,      // Mouse
  MouseUp,        // Mouse
  PadButtonDown,  // PadButton: 1-based joystick button number (1 and 3 decision, 2 cancel, 4..6 shift)
  PadButtonUp,    // PadButton
  PadAxis,        // Axis: 0 = X, 1 = Y; Value -32768..32767 (0 = centre)
  FocusGained,
  FocusLost,
  Quit,           // the user asked to close the window
};

struct TPlatformEvent {
  EPlatformEventType Type = EPlatformEventType::KeyDown;
  EKey Key = EKey::None;
  bool Repeat = false;
  EMouseButton Mouse = EMouseButton::Left;
  int PadButton = 0;
  int Axis = 0;
  int Value = 0;
};

// Monotonic millisecond clock. The headless clock is virtual: it only moves
// when the game sleeps, so runs are deterministic and as fast as the CPU.
class TPlatformClock {
 public:
  virtual ~TPlatformClock() = default;
  virtual uint32_t Milliseconds() = 0;
  // Sleeps until Milliseconds() >= deadline (returns at once when past).
  virtual void SleepUntil(uint32_t deadline) = 0;
};

struct TDisplayRect { int Left = 0, Top = 0, Right = 0, Bottom = 0; };

// Shows the 320 x 240 RGB565 frame in a window or full screen.
class TPlatformDisplay {
 public:
  virtual ~TPlatformDisplay() = default;
  // Applies window or full-screen mode and the integer scale (1 or more) of
  // the board in window mode. Full screen picks the largest integer scale
  // that fits the desktop and centres the board.
  virtual void SetMode(bool fullScreen, int windowScale) = 0;
  virtual void SetTitle(const std::string& utf8Title) = 0;
  // Shows a frame: width x height pixels, pitch in pixels.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Where the board is shown on the output, in output pixels.
  virtual TDisplayRect DisplayRect() const = 0;
  virtual bool HasFocus() const = 0;
};

// Pull-model audio output: the device calls Render from its own thread
// (sdl) or from the frame wait (headless). Render must not allocate, lock
// for long or touch files.
class TPlatformAudioDevice {
 public:
  // The mixer's render routine, called back by the device for each block.
  using TRender = std::function<void(float* interleavedStereo, int frames)>;
  virtual ~TPlatformAudioDevice() = default;
  // Starts output at 48000 Hz stereo float; false when no device is usable.
  virtual bool Open(TRender render) = 0;
  virtual void Close() = 0;
  virtual int SampleRate() const = 0;
  // True when Render is called by the clock of a sound card, which must not
  // be kept waiting; false when the output is rendered on demand and must
  // not depend on how fast anything else is.
  virtual bool RendersInRealTime() const { return false; }
  // False when nobody hears or keeps the output (a headless run without an
  // audio file): sources may then skip work whose only result is sound.
  virtual bool OutputHeard() const { return true; }
};

// Per-user settings in place of the registry: "Section/Key" = value.
class TPlatformSettings {
 public:
  virtual ~TPlatformSettings() = default;
  virtual std::string Read(const std::string& section, const std::string& key,
                           const std::string& fallback) = 0;
  virtual void Write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

struct TPlatformFolders {
  std::string Config;     // $XDG_CONFIG_HOME/kestrel/ (trailing '/')
  std::string Data;       // $XDG_DATA_HOME/kestrel/  (trailing '/')
  std::string Temp;       // system temporary folder   (trailing '/')
  std::string ExeFolder;  // folder of the running executable (trailing '/')
  std::string ExePath;    // the executable itself
};

struct THeadlessOptions {
  std::string InputScript;  // text of the --input file (may be empty)
  std::string AudioOut;     // --audio-out file, empty for none
};

// How the desktop window shows the board: SDL's accelerated renderer, or the
// program's own integer scaling into the window surface (one thread, no
// software OpenGL); automatic takes the renderer only on real graphics
// hardware.
enum class EPresenter : uint8_t { Automatic, Surface, Gpu };

class TPlatform {
 public:
  virtual ~TPlatform() = default;

  static std::unique_ptr<TPlatform> CreateSdl(EPresenter presenter = EPresenter::Automatic);
  // Raises std::runtime_error naming the line when the input script is malformed.
  static std::unique_ptr<TPlatform> CreateHeadless(const THeadlessOptions& options);

  virtual bool IsHeadless() const = 0;
  virtual TPlatformClock& Clock() = 0;
  virtual TPlatformDisplay& Display() = 0;
  virtual TPlatformAudioDevice& AudioDevice() = 0;
  virtual TPlatformSettings& Settings() = 0;
  virtual const TPlatformFolders& Folders() const = 0;
  // The movie player, or null when movies cannot be played.
  virtual TPlatformMoviePlayer* MoviePlayer() = 0;

  // Takes the next pending event; false when there is none.
  virtual bool PollEvent(TPlatformEvent& event) = 0;
  // Blocks until an event may be pending or the timeout passes.
  virtual void WaitEvent(int timeoutMs) = 0;
  // Called once after every completed display frame (frames count from 0).
  // The headless back end turns its input script into events here and
  // renders one frame of audio.
  virtual void FrameCompleted(uint64_t frameIndex) = 0;
  // Joystick capabilities for dead-zone set-up: false when none is attached.
  virtual bool JoystickPresent() const = 0;

  // Error and notice boxes. Headless: the text goes to standard error.
  virtual void MessageBox(const std::string& caption, const std::string& utf8Text) = 0;
};
