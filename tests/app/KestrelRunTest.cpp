// Runs of the kestrel program itself, headless, on small game folders.
#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "database/CommonEvent.h"
#include "world/QelgSystem.h"
#include "files/SaveData.h"
#include "files/MapUnit.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out, Err;
};

// Runs the program with the arguments (already shell-quoted where needed).
TRun RunKestrel(const std::string& environment, const std::string& arguments, const std::string& folder) {
  const std::string out = folder + "stdout.txt", err = folder + "stderr.txt";
  const std::string command = environment + "'" + std::string(KESTREL_BINARY_DIR) + "/kestrel' " + arguments + " >'" + out +
                              "' 2>'" + err + "' </dev/null";
  TRun run;
  int status = std::system(TitleShifted(command).c_str());
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  run.Out = slurp(out);
  run.Err = slurp(err);
  return run;
}

// A game folder with a default database and every resource of its own.
class KestrelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    TQelDataBase database;
    database.Reset();
    std::vector<uint8_t> bytes = database.SaveToBytes();
    Root.Write("Game/Kestrel.qdb", std::string(bytes.begin(), bytes.end()));
    // A start position on a small empty map, so the title's new game can begin.
    WriteSmallGame(Root, "Game", "Test Quest");
    // Keep the per-user folders of the run inside the test folder.
    Env = UserFolders(Root);
  }
  TRun Run(const std::string& arguments) {
    return RunKestrel(Env, arguments, Root.Path);
  }
  std::string Headless(const std::string& more) {
    return "--headless --game-folder '" + Game + "' " + more;
  }

  TTempFolder Root;
  std::string Game, Env;
};

TEST_F(KestrelRun, HelpAndVersion) {
  TRun help = Run("--help");
  EXPECT_EQ(help.ExitCode, 0);
  for (const char* option : {"--headless", "--frames", "--screenshot", "--game-folder", "--seed"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  TRun version = Run("--version");
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out.rfind("kestrel ", 0), 0u);
}

TEST_F(KestrelRun, BadOptionExitsTwoWithOneLine) {
  for (const char* args : {"--no-such-option", "--frames abc", "--headless --screenshot nocolon"}) {
    TRun run = Run(args);
    EXPECT_EQ(run.ExitCode, 2) << args;
    EXPECT_EQ(run.Err.rfind("kestrel: ", 0), 0u) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  }
}

TEST_F(KestrelRun, MissingDatabaseNamesTheFullPath) {
  std::string empty = Root.MakeFolder("Empty");
  TRun run = Run("--headless --game-folder '" + empty + "' --frames 10");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("The file " + empty + "Kestrel.qdb cannot be opened."), std::string::npos) << run.Err;
}

TEST_F(KestrelRun, MissingMapTreeIsReported) {
  std::filesystem::remove(Game + "Kestrel.qmt");
  TRun run = Run(Headless("--frames 5"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("The file " + Game + "Kestrel.qmt cannot be opened."), std::string::npos) << run.Err;
}

TEST_F(KestrelRun, BrokenDatabaseIsReportedNotCrashed) {
  Root.Write("Game/Kestrel.qdb", "\x0aNotADatabase");
  TRun run = Run(Headless("--frames 5"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Test Quest"), std::string::npos) << run.Err;  // the caption
}

TEST_F(KestrelRun, TruncatedDatabaseNamesTheFileAndTheOffsetOnTwoLines) {
  // The header string, then a table chunk whose 80 bytes are missing.
  Root.Write("Game/Kestrel.qdb", std::string("\x0bQelDataBase\x16\x50", 14));
  TRun run = Run(Headless("--frames 5"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Stream read error\n(Kestrel.qdb, offset 14)"), std::string::npos) << run.Err;
}

TEST_F(KestrelRun, FramesEndTheRunAndScreenshotsAreWritten) {
  const std::string first = Root.Path + "f0.png", later = Root.Path + "f30.png", never = Root.Path + "f99.png";
  TRun run = Run(Headless("--frames 31 --seed 1 --screenshot '30:" + later + "' --screenshot '0:" + first +
                          "' --screenshot '99:" + never + "'"));
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  for (const std::string& path : {first, later}) {
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(simple_png::Read(path, pixels, w, h)) << path;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
  }
  {
    // Frame 0 is inside the reset pause, at brightness 0.
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(simple_png::Read(first, pixels, w, h));
    EXPECT_EQ(pixels[0], 0);
  }
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_NE(run.Err.find("f99.png not written"), std::string::npos) << run.Err;
}

TEST_F(KestrelRun, ClosingTheWindowInANestedLoopEndsTheRunSilently) {
  // Frame 5 is in the reset pause, frame 25 in the field's fade-in after the
  // title's new game: the close arrives in that frame's wait.
  for (int frame : {5, 25}) {
    SCOPED_TRACE(frame);
    const std::string script = Root.Write("close.txt", std::to_string(frame) + " Close\n");
    const std::string before = Root.Path + "before.png", after = Root.Path + "after.png";
    std::filesystem::remove(before);
    TRun run = Run(Headless("--frames 100 --input '" + script + "' --screenshot " + std::to_string(frame - 1) + ":'" +
                            before + "' --screenshot " + std::to_string(frame) + ":'" + after + "'"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(run.Err.empty()) << run.Err;  // no error and no end-of-run report
    EXPECT_TRUE(std::filesystem::exists(before));
    EXPECT_FALSE(std::filesystem::exists(after));
  }
}

TEST_F(KestrelRun, MalformedInputScriptNamesTheLine) {
  std::string script = Root.Write("input.txt", "0-5 Decision\nthis is not a line\n");
  TRun run = Run(Headless("--frames 5 --input '" + script + "'"));
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Err.find("line 2"), std::string::npos) << run.Err;
  TRun missing = Run(Headless("--frames 5 --input '" + Root.Path + "nothing.txt'"));
  EXPECT_EQ(missing.ExitCode, 2);
}

TEST_F(KestrelRun, BattleTestWithBadArgumentsIsAReferenceError) {
  TRun run = Run(Headless("BattleTest x Window 1 zero 0 1 --frames 100"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Event script referenced a monster group that does not exist."), std::string::npos)
      << run.Err;
}

TEST_F(KestrelRun, BattleTestEndsWhenTheBattleIsLeft) {
  // The battle scene is not built yet and never leaves; the run ends by --frames.
  TRun run = Run(Headless("BattleTest x Window 1 0 0 1 --frames 40"));
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
}

TEST_F(KestrelRun, NoRuntimePackageStopsAGameThatNeedsOne) {
  const std::filesystem::path bin = KESTREL_BINARY_DIR;
  for (const char* package : {"RTP", "rtp", "../share/kestrel/rtp"})
    if (std::filesystem::is_directory(bin / package)) GTEST_SKIP() << "a package is installed beside the program";
  Root.Write("Game/Kestrel.ini", "[Kestrel]\nGameTitle=Test Quest\n");
  TRun run = Run(Headless("--frames 5"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("The Brightmoor Runtime Package is not present or not registered."), std::string::npos)
      << run.Err;
  TRun withPackage = Run(Headless("--frames 5 --rtp '" + Root.MakeFolder("rtp") + "'"));
  EXPECT_EQ(withPackage.ExitCode, 0) << withPackage.Err;
}

// The save file without its header chunk (100), which holds the time of saving.
std::string WithoutHeaderChunk(const std::string& file) {
  const std::string magic = std::string("\x0b", 1) + "QelSaveData";
  if (file.compare(0, magic.size(), magic) != 0 || file.size() < magic.size() + 2) return "bad: " + file;
  size_t pos = magic.size();
  if (static_cast<uint8_t>(file[pos]) != 100) return "bad first chunk";
  ++pos;
  uint32_t length = 0;
  while (pos < file.size()) {
    const uint8_t byte = static_cast<uint8_t>(file[pos++]);
    length = (length << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) break;
  }
  return file.substr(0, magic.size()) + file.substr(pos + length);
}

TEST_F(KestrelRun, SaveOnExitLoadsAgainAndSavesTheSameBytes) {
  // The reset pause takes the first 20 frames, so a 20-frame run plays nothing.
  TRun first = Run(Headless("--frames 20 --save-on-exit 1"));
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  const std::string saved = Root.Read("Game/Save01.qsd");
  ASSERT_FALSE(saved.empty());
  TRun second = Run(Headless("--load-slot 1 --frames 20 --save-on-exit 2"));
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  const std::string again = Root.Read("Game/Save02.qsd");
  EXPECT_EQ(WithoutHeaderChunk(again), WithoutHeaderChunk(saved));
  EXPECT_NE(WithoutHeaderChunk(saved).rfind("bad", 0), 0u);
}

TEST_F(KestrelRun, DumpStateWritesTheWorldAsJson) {
  const std::string dump = Root.Path + "state.json";
  TRun run = Run(Headless("--frames 20 --dump-state '" + dump + "'"));
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string text = Root.Read("state.json");
  EXPECT_NE(text.find("\"$file\": \"QelSaveData\""), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("\"Header\""), std::string::npos);
}

// Frames per scene: every display frame counts once, under the scene that
// was current. The reset pause (20 frames) runs under the field's number;
// a new game then spends the title's waits in the title, and a run of the
// title's menu stays in the title.
TEST_F(KestrelRun, SceneFramesAddUpToTheRun) {
  constexpr uint64_t kResetPauseFrames = 20;
  struct TCase {
    const char* Options;
    uint64_t Frames;  // the run's frames after the title shift
    uint64_t Title;
  };
  const TCase cases[] = {
      {"--frames 40", 40 + kTitleFrames, kTitleWaitFrames},
      {"--title --frames 90", 90, 90 - kResetPauseFrames},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Options);
    const std::string file = Root.Path + "scenes.json";
    std::filesystem::remove(file);
    TRun run = Run(Headless(std::string(c.Options) + " --scene-frames '" + file + "'"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const nlohmann::json scenes = nlohmann::json::parse(Root.Read("scenes.json"));
    uint64_t total = 0;
    for (const auto& [scene, count] : scenes.items()) total += count.get<uint64_t>();
    EXPECT_EQ(total, c.Frames) << scenes.dump();
    EXPECT_EQ(scenes.value(std::to_string(snTitle), uint64_t{0}), c.Title) << scenes.dump();
    EXPECT_EQ(scenes.value(std::to_string(snField), uint64_t{0}), c.Frames - c.Title) << scenes.dump();
  }
}

TEST_F(KestrelRun, LoadingAnEmptySlotIsAnError) {
  TRun run = Run(Headless("--load-slot 7 --frames 30"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("The save slot 7 holds no game."), std::string::npos) << run.Err;
}

TEST_F(KestrelRun, SaveCutToItsHeaderStringIsNotAGame) {
  // What a save killed without the crash-safe replace could leave: the
  // player's own save cut after its 12-byte header string.
  TRun first = Run(Headless("--frames 20 --save-on-exit 1"));
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  Root.Write("Game/Save01.qsd", Root.Read("Game/Save01.qsd").substr(0, 12));
  TRun run = Run(Headless("--load-slot 1 --frames 30"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Stream read error\n(Save01.qsd: missing records: system state (101), hero (104), party "
                         "(109), map state (111))"),
            std::string::npos)
      << run.Err;
}

// A game whose automatic common event 1 runs the given lines on the map.
class KestrelRunCommonEvent : public KestrelRun {
 protected:
  struct TLine {
    int32_t Code;
    std::vector<int32_t> Args;
  };
  void WriteCommonEvent(const std::vector<TLine>& lines) {
    TQelDataBase database;
    database.Reset();
    TQelCommonEventItem& event = database.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    event.Script.Clear();
    for (const TLine& line : lines) {
      TQelEventScriptLine& l = event.Script.Add();
      l.Code = line.Code;
      for (int32_t a : line.Args) l.Args.push_back(a);
    }
    event.Script.Add();  // the closing line
    std::vector<uint8_t> bytes = database.SaveToBytes();
    Root.Write("Game/Kestrel.qdb", std::string(bytes.begin(), bytes.end()));
  }
  // The variables of save slot 1, from variable 1.
  std::vector<int32_t> SavedVariables(int count) {
    TQelgSystem system;
    std::vector<int32_t> values;
    if (!ReadSmallGameSave(Game, "Game", 1, system)) {
      ADD_FAILURE() << "no save in slot 1";
      return values;
    }
    for (int32_t i = 1; i <= count; ++i) values.push_back(system.GetVariable(i));
    return values;
  }
};

TEST_F(KestrelRunCommonEvent, AutostartCommonEventVariablesReachTheSave) {
  // An automatic common event runs a table of variable operations on the map;
  // the save at the end of the run holds their results.
  WriteCommonEvent({
      {kCmdChangeVariables, {0, 1, 1, 0, 0, 100}},      // V1 = 100
      {kCmdChangeVariables, {0, 1, 1, 1, 0, 9999999}},  // V1 += 9999999: clamped to 9999999
      {kCmdChangeVariables, {0, 2, 2, 0, 0, -7}},       // V2 = -7
      {kCmdChangeVariables, {0, 2, 2, 4, 0, 2}},        // V2 /= 2: -3, toward zero
      {kCmdChangeVariables, {1, 3, 5, 0, 0, 7}},        // V3..V5 = 7
      {kCmdChangeVariables, {0, 4, 4, 5, 0, -3}},       // V4 %= -3: 1
      {kCmdChangeVariables, {0, 5, 5, 3, 1, 1}},        // V5 *= V1: clamped to 9999999
  });
  TRun run = Run(Headless("--frames 60 --save-on-exit 1"));
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(SavedVariables(5), (std::vector<int32_t>{9999999, -3, 7, 1, 9999999}));
}

TEST_F(KestrelRunCommonEvent, TheRunEndingInAnEventCommandsTransitionStopsTheEvent) {
  // The map is faded in by frame 29; the event's blinds erase takes frames
  // 30 to 70, and only then is the variable set.
  WriteCommonEvent({
      {kCmdEraseScreen, {4}},               // the blinds
      {kCmdChangeVariables, {0, 1, 1, 0, 0, 5}},  // V1 = 5
  });
  for (auto [frames, value] : std::vector<std::pair<int, int32_t>>{{50, 0}, {120, 5}}) {
    SCOPED_TRACE(frames);
    TRun run = Run(Headless("--frames " + std::to_string(frames) + " --save-on-exit 1"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(SavedVariables(1), std::vector<int32_t>{value});
  }
}

}  // namespace
