/*
 * Turns the program's arguments into a TCommandLine and supplies the help and version texts.
 * Options are looked up in a table whose rows carry the routine that stores the value; everything
 * else becomes a numbered positional argument. Bad input throws ECommandLineError where it is
 * found, so a caller gets a complete result or none. Rules that join several options are checked
 * after the loop, because options may come in any order.
 */
#include "shell/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>

#include "shell/EncodingDetection.h"
#include "shell/TextEncoding.h"

namespace {

// The whole text must be the number: from_chars skips no spaces and accepts no plus sign, and "8x"
// fails because parsing stops before the end. A value too large for T is reported through ec, and
// for unsigned types a minus sign is refused as well. With limits 1 and 8, "9" parses but fails
// the range test.
template <typename T>
T ParseNumber(const std::string& option, const std::string& text, T lo, T hi) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    throw ECommandLineError("invalid value '" + text + "' for " + option + " (expected an integer from " +
                            std::to_string(lo) + " to " + std::to_string(hi) + ")");
  return value;
}

// Catches forms such as "--rtp=", where a value is given but has no characters.
std::string NotEmpty(const std::string& option, const std::string& text) {
  if (text.empty()) throw ECommandLineError("empty value for " + option);
  return text;
}

TScreenshotRequest ParseScreenshot(const std::string& text) {
  // Splits at the first colon, so the file name may contain more: "120:a:b.png" means frame 120
  // and file "a:b.png".
  size_t colon = text.find(':');
  // "12:" has its colon at 2 and a length of 3, so it is refused for lack of a file name. ":a.png"
  // passes here and fails in ParseNumber, which accepts no empty text.
  if (colon == std::string::npos || colon + 1 >= text.size())
    throw ECommandLineError("invalid value '" + text + "' for --screenshot (expected FRAME:FILE.png)");
  TScreenshotRequest request;
  request.Frame = ParseNumber<uint64_t>("--screenshot", text.substr(0, colon), 0, UINT64_MAX);
  request.File = text.substr(colon + 1);
  return request;
}

// The lookup serves only as a check; the name is returned as typed.
std::string EncodingName(const std::string& text) {
  if (!TTextEncoding::FromName(text)) throw ECommandLineError(UnknownEncodingMessage(text) + " for --encoding");
  return text;
}

EPresenter ParsePresent(const std::string& value) {
  if (value == "auto") return EPresenter::Automatic;
  if (value == "surface") return EPresenter::Surface;
  if (value == "gpu") return EPresenter::Gpu;
  throw ECommandLineError("invalid value '" + value + "' for --present (expected auto, surface or gpu)");
}

// Each option's row carries the routine that stores its value: a callback
// per row of the option table.
using TSetter = std::function<void(TCommandLine&, const std::string&)>;

// TakesValue decides whether the parser may consume the next argument. Where it is false, the
// setter gets an empty string and ignores it.
struct TOption {
  bool TakesValue;
  TSetter Set;
};

// Built on the first call and then shared. A repeated option overwrites the earlier value, and
// --window and --fullscreen write the same field, so the later one wins; --screenshot appends
// instead. The setters name their option again because the error messages need it.
const std::map<std::string, TOption>& Options() {
  static const std::map<std::string, TOption> options = {
      {"--game-folder", {true, [](TCommandLine& c, const std::string& v) { c.GameFolder = NotEmpty("--game-folder", v); }}},
      {"--rtp", {true, [](TCommandLine& c, const std::string& v) { c.RuntimePackage = NotEmpty("--rtp", v); }}},
      {"--window", {false, [](TCommandLine& c, const std::string&) { c.FullScreen = false; }}},
      {"--fullscreen", {false, [](TCommandLine& c, const std::string&) { c.FullScreen = true; }}},
      {"--scale", {true, [](TCommandLine& c, const std::string& v) { c.Scale = ParseNumber<int>("--scale", v, 1, 8); }}},
      {"--headless", {false, [](TCommandLine& c, const std::string&) { c.Headless = true; }}},
      {"--frames", {true, [](TCommandLine& c, const std::string& v) { c.Frames = ParseNumber<uint64_t>("--frames", v, 1, UINT64_MAX); }}},
      {"--input", {true, [](TCommandLine& c, const std::string& v) { c.InputFile = NotEmpty("--input", v); }}},
      {"--seed", {true, [](TCommandLine& c, const std::string& v) { c.Seed = ParseNumber<uint64_t>("--seed", v, 0, UINT64_MAX); }}},
      {"--screenshot", {true, [](TCommandLine& c, const std::string& v) { c.Screenshots.push_back(ParseScreenshot(v)); }}},
      {"--audio-out", {true, [](TCommandLine& c, const std::string& v) { c.AudioOut = NotEmpty("--audio-out", v); }}},
      {"--encoding", {true, [](TCommandLine& c, const std::string& v) { c.Encoding = EncodingName(v); }}},
      {"--soundfont", {true, [](TCommandLine& c, const std::string& v) { c.SoundFont = NotEmpty("--soundfont", v); }}},
      {"--present", {true, [](TCommandLine& c, const std::string& v) { c.Present = ParsePresent(v); }}},
      {"--save-on-exit", {true, [](TCommandLine& c, const std::string& v) { c.SaveOnExit = ParseNumber<int>("--save-on-exit", v, 1, 15); }}},
      {"--dump-state", {true, [](TCommandLine& c, const std::string& v) { c.DumpState = NotEmpty("--dump-state", v); }}},
      {"--scene-frames", {true, [](TCommandLine& c, const std::string& v) { c.SceneFrames = NotEmpty("--scene-frames", v); }}},
      {"--load-slot", {true, [](TCommandLine& c, const std::string& v) { c.LoadSlot = ParseNumber<int>("--load-slot", v, 1, 15); }}},
      {"--title", {false, [](TCommandLine& c, const std::string&) { c.Title = true; }}},
      {"--help", {false, [](TCommandLine& c, const std::string&) { c.Help = true; }}},
      {"--version", {false, [](TCommandLine& c, const std::string&) { c.Version = true; }}},
  };
  return options;
}

}  // namespace

namespace {

bool IsGameFolderArgument(const std::string& arg) {
  // The two mode words are ruled out before the disk is asked, so a folder that happens to have
  // such a name does not change their meaning.
  if (arg == "BattleTest" || arg == "TestPlay") return false;
  // With an error code, is_directory returns false for a path that cannot be examined instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_directory(arg, ec);
}

}  // namespace

// Counts from 1, as the help text does, so argument 3 is element 2. Other numbers give a static
// empty string, so the returned reference stays valid after the call.
const std::string& TCommandLine::Argument(int n) const {
  static const std::string empty;
  return n >= 1 && n <= 7 ? Arguments[n - 1] : empty;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine result;
  int positional = 0;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything that does not begin with two dashes is positional, including "-" and "-x". After
    // the end marker the same holds for every argument, so a second "--" is stored as a positional
    // one.
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (positional < 7) result.Arguments[positional] = arg;
      ++positional;  // arguments past the seventh are read but have no effect
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg, value;
    // Kept apart from value because "--rtp=" has an inline value that is empty. It must reach the
    // setter and be refused there, not swallow the next argument.
    bool inlineValue = false;
    // Only the first equals sign separates, so "--input=a=b" gives the value "a=b".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    auto it = Options().find(name);
    if (it == Options().end()) throw ECommandLineError("unknown option '" + name + "' (see --help)");
    if (it->second.TakesValue) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw ECommandLineError("option " + name + " needs a value");
        // Takes the next argument whatever it looks like: "--rtp --title" sets the package to
        // "--title" and does not turn on the title. The increment keeps the loop from reading it
        // again.
        value = args[++i];
      }
    } else if (inlineValue) {
      throw ECommandLineError("option " + name + " takes no value");
    }
    it->second.Set(result, value);
  }
  // A lone positional argument naming a game folder ("kestrel ~/games/quest",
  // as a desktop launcher or a user types it) plays that folder. The editor
  // never passes a folder, so its numbered arguments keep their meaning.
  if (positional == 1 && result.GameFolder.empty() && IsGameFolderArgument(result.Arguments[0])) {
    result.GameFolder = result.Arguments[0];
    // Cleared so that the folder is not also read as the mode word that the first argument
    // otherwise holds. When --game-folder was given, that option stands and the argument stays
    // where it is.
    result.Arguments[0].clear();
  }
  if (!result.Headless) {
    if (!result.InputFile.empty()) throw ECommandLineError("option --input needs --headless");
    if (!result.AudioOut.empty()) throw ECommandLineError("option --audio-out needs --headless");
  }
  return result;
}

// Starts at 1 because argv[0] holds the program's name.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

// The ranges and option names are typed out here apart from Options(), so a new option or a
// changed limit has to be entered in both places. The second usage line is the form with a lone
// folder argument, which ParseCommandLine recognises after its loop.
std::string CommandLineHelp(const std::string& programName) {
  return "Usage: " + programName +
         " [BattleTest|TestPlay] [ARG2] [Window] [GROUP BACKDROP CONDITION TERRAIN] [OPTIONS]\n"
         "       " + programName + " GAME-FOLDER [OPTIONS]\n"
         "Plays the game in the game folder.\n"
         "\n"
         "Positional arguments (as the editor passes them):\n"
         "  1  \"BattleTest\" runs one test battle, \"TestPlay\" turns on the test-play aids\n"
         "  2  ignored\n"
         "  3  \"Window\" plays in a window, anything else full screen\n"
         "  4-7  battle test: monster group, backdrop mode, battle condition, terrain\n"
         "\n"
         "Options:\n"
         "  --game-folder DIR      play the game in DIR (default: the current folder when it\n"
         "                         holds Kestrel.qdb, else the program's folder)\n"
         "  --rtp DIR              use DIR as the run-time package for this run\n"
         "  --window               play in a window\n"
         "  --fullscreen           play full screen\n"
         "  --scale N              window scale 1 to 8 (default 2; F5 switches to 1 and back)\n"
         "  --headless             run without a display, sound card or keyboard\n"
         "  --frames N             end the run after N display frames\n"
         "  --input FILE           headless: read the scripted input from FILE\n"
         "  --seed N               seed the random generator with N\n"
         "  --screenshot F:FILE    write the screen after display frame F (from 0) to FILE\n"
         "                         as PNG; may be repeated\n"
         "  --audio-out FILE.wav   headless: write the sound output to FILE.wav\n"
         "  --soundfont FILE       play music with the sound font FILE (default: the small\n"
         "                         TimGM6mb font when installed; for the larger FluidR3 font:\n"
         "                         --soundfont /usr/share/sounds/sf2/FluidR3_GM.sf2)\n"
         "  --encoding NAME        read the game's text in code page NAME (1252, CP1251, GBK, ...)\n"
         "                         instead of the one Kestrel.ini names or detection finds\n"
         "  --present MODE         how the window shows the picture: gpu (SDL's accelerated\n"
         "                         renderer), surface (scaled by the program, one thread) or\n"
         "                         auto (default: gpu on a real graphics card, else surface)\n"
         "  --save-on-exit SLOT    save the game to slot 1-15 when the run ends\n"
         "  --dump-state FILE      write the game state to FILE when the run ends\n"
         "  --scene-frames FILE    write the display frames spent in each scene, by scene\n"
         "                         number, to FILE as JSON when the run ends\n"
         "  --load-slot SLOT       start from save slot 1-15 instead of the title\n"
         "  --title                headless: show the title screen's menu instead of\n"
         "                         starting a new game at once\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "Keys: F4 or Alt+Enter full screen, F5 window size, F12 restart.\n";
}

// Ends with a line break, as the help text does, so both can be written out as they are.
std::string VersionText() { return "kestrel 0.1.0\n"; }
