// The command line: the seven positional arguments the editor passes
// ("BattleTest"/"TestPlay", anything, "Window", four integers) and the
// "--" options, which never shift the positional numbering.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"

// A bad option or value; the program prints the message and exits with 2.
class ECommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TScreenshotRequest {
  uint64_t Frame = 0;
  std::string File;
};

struct TCommandLine {
  // Positional arguments 1 to 7; missing ones are empty.
  std::string Arguments[7];

  std::string GameFolder;
  std::string RuntimePackage;
  std::optional<bool> FullScreen;  // --window / --fullscreen, the last one given
  int Scale = 2;                   // window scale
  bool Headless = false;
  std::optional<uint64_t> Frames;
  std::string InputFile;
  std::optional<uint64_t> Seed;
  std::vector<TScreenshotRequest> Screenshots;
  std::string AudioOut;
  std::string SoundFont;
  std::string Encoding;  // --encoding: the game's code page (a known name), empty for the ini or detection
  EPresenter Present = EPresenter::Automatic;
  int SaveOnExit = 0;  // 0 = none, else 1..15
  std::string DumpState;
  std::string SceneFrames;  // --scene-frames: where the display frames per scene go at the end of the run
  bool Title = false;  // headless: the title screen's menu instead of a new game at once
  int LoadSlot = 0;  // 0 = start at the title, else the slot to continue from
  bool Help = false;
  bool Version = false;

  // Positional argument n (1-based).
  const std::string& Argument(int n) const;
  bool BattleTestMode() const { return Argument(1) == "BattleTest"; }
  bool TestPlayMode() const { return BattleTestMode() || Argument(1) == "TestPlay"; }
  // Window unless the options say otherwise: argument 3 "Window" or --window.
  bool WindowMode() const { return FullScreen ? !*FullScreen : Argument(3) == "Window"; }
};

// Raises ECommandLineError with a one-line message.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text, one option a line.
std::string CommandLineHelp(const std::string& programName);
std::string VersionText();
