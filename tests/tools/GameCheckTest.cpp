// The data tool's game check on a small game folder with known problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "format/DataFile.h"
#include "format/StreamUtils.h"
#include "tools/OneMapTree.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool's check command on a game folder that each test fills, and compares the whole list
// of problems it prints. SetUp leaves a game with two resource files and a package with one; a
// test then prepares a database, a map tree and a map, saves them with WriteGame and calls Check.
// Check sets the encoding line apart and sorts the other lines, so the expected lists do not
// depend on the order of the report. Both folders are removed before each test, so nothing carries
// over from an earlier one.
std::string Tool() {
  if (const char* path = std::getenv("KESTREL_DATA_TOOL")) return path;
  return std::string(KESTREL_BINARY_DIR) + "/kestrel-data";
}

struct TCheckRun {
  int ExitCode;
  std::vector<std::string> Lines;  // the problems (or "no problems found"), sorted
  std::string Encoding;            // the line that names the encoding
};

// The arguments are the game folder and, if wanted, the package folder after it. They go on the
// shell line as they stand, so the paths must hold no spaces or shell characters. Both output
// streams are merged, so error messages count as lines too.
TCheckRun Check(const std::string& arguments) {
  // Without this a tool that was never built would show up only as the shell's own error line and
  // exit code.
  EXPECT_TRUE(fs::exists(Tool())) << "the kestrel-data executable is not built at " << Tool();
  const std::string outPath = testing::TempDir() + "kestrel_check_out.txt";
  const int status = std::system((Tool() + " check " + arguments + " >" + outPath + " 2>&1").c_str());
  std::ifstream in(outPath);
  std::vector<std::string> lines;
  std::string encoding;
  for (std::string line; std::getline(in, line);) {
    // This line appears in clean runs as well, so it is kept out of the problems, which the tests
    // compare as a whole list.
    if (line.rfind("encoding: ", 0) == 0)
      encoding = line;
    else
      lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return {WEXITSTATUS(status), lines, encoding};
}

// The file holds a single letter and is no real picture or music. That is enough here, because the
// tests expect check to accept a resource once a file of that name is found.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TQelEventScriptLine Line(int32_t code, std::vector<int32_t> args, std::string text = "") {
  TQelEventScriptLine line;
  line.Code = code;
  for (int32_t arg : args) line.Args.push_back(arg);
  line.Text = std::move(text);
  return line;
}

class GameCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    Game = fs::path(testing::TempDir()) / "kestrel_check_game";
    Package = fs::path(testing::TempDir()) / "kestrel_check_rtp";
    fs::remove_all(Game);
    fs::remove_all(Package);
    fs::create_directories(Game);
    // Only the package holds this music, so a test that plays it without a problem shows that
    // check looks there as well as in the game.
    Touch(Package / "Music" / "Theme2.mid");
    Touch(Game / "Picture" / "Logo.png");
    // The case differs on purpose from the name Hero that a page asks for, so finding it depends
    // on a lookup that ignores case in both name and extension.
    Touch(Game / "CharSet" / "hero.PNG");
  }

  // The map is saved as number 1 whatever the tree says, so any other map the tree lists has no
  // unit. A second call overwrites the files, which puts back any that a test has damaged.
  void WriteGame(const TQelDataBase& database, const TQelMapTree& tree, const TQelMap& map) {
    WriteDataFileAtomically((Game / "Kestrel.qdb").string(), database.SaveToBytes());
    WriteDataFileAtomically((Game / "Kestrel.qmt").string(), tree.WriteFile());
    WriteDataFileAtomically((Game / "Map0001.qmu").string(), map.WriteFile());
  }

  static void SimpleTree(TQelMapTree& tree) { OneMapTree(tree); }

  fs::path Game;
  fs::path Package;
};

TEST_F(GameCheckTest, CleanGameHasNoProblems) {
  TQelDataBase database;
  // A new database already has common event 1, so the result of Find can be used at once. The name
  // is given without its extension, and Theme2.mid answers for it.
  database.CommonEvent.Find(1)->Script.Add(Line(kCmdPlayMusic, {0, 100, 100, 50}, "Theme2"));
  TQelMapTree tree;
  SimpleTree(tree);
  TQelMap map;
  map.Reset();
  map.Events.GetOrCreate(1).Pages.GetOrCreate(1).CharSet = "Hero";
  WriteGame(database, tree, map);
  const TCheckRun run = Check(Game.string() + " " + Package.string());
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Lines, std::vector<std::string>{"no problems found"});
  EXPECT_EQ(run.Encoding, "encoding: CP932 (Japanese) from detected: the text is plain ASCII, so Shift-JIS is kept");
}

TEST_F(GameCheckTest, ListsEveryProblemWithItsPlace) {
  TQelDataBase database;
  TQelEventScriptList& script = database.CommonEvent.Find(1)->Script;
  script.Add(Line(kCmdBattleCallCommonEvent, {9}));
  script.Add(Line(kCmdChangeSwitches, {1, 1, 40, 0}));
  // This name is only the beginning of the package's Theme2, which must not count as a match.
  script.Add(Line(kCmdPlayMusic, {0, 100, 100, 50}, "Theme"));
  script.Add(Line(kCmdShowPicture, {1, 0, 0, 160, 120}, "Logo"));
  script.Add(Line(kCmdBattle, {0, 4, 0, 0, 0, 0, 0}));
  TQelMapTree tree;
  SimpleTree(tree);
  // Map 2 is listed in the tree but WriteGame saves only map 1, which gives the missing
  // Map0002.qmu.
  tree.GetOrCreate(2).ItemType = 1;
  tree.AppendToOrder(2);
  tree.Find(1)->Encounters.GetOrCreate(1).MonGroupID = 7;
  TQelMap map;
  map.Reset();
  map.ChipSetID = 3;
  // The report calls this table Heroes, so the line to expect reads "Heroes 1 FaceFile".
  database.Player.Find(1)->FaceFile = "Alex";
  TQelEventPageItem& page = map.Events.GetOrCreate(5).Pages.GetOrCreate(2);
  page.Condition.Flags = TQelEventCondition::kSwitchA;
  page.Condition.SwitchAID = 99;
  page.CharSet = "Nobody";
  WriteGame(database, tree, map);
  {
    // The enclosing block closes the stream before Check runs, so the bytes are on disk by then.
    std::ofstream broken(Game / "Save03.qsd", std::ios::binary);
    // A length byte of 11, the eleven letters of the header, then chunk 100 announcing 9 bytes
    // that never come. Reading stops after 1 + 11 + 2 = 14 bytes, the offset in the expected
    // message.
    broken << "\x0bQelSaveData\x64\x09";
  }

  const TCheckRun run = Check(Game.string() + " " + Package.string());
  EXPECT_EQ(run.ExitCode, 1);
  std::vector<std::string> expected = {
      "Kestrel.qdb: common event 1 line 2: common event 9 does not exist",
      "Kestrel.qdb: common event 1 line 3: switch 40 does not exist",
      "Kestrel.qdb: common event 1 line 4: Music file \"Theme\" not found",
      "Kestrel.qdb: common event 1 line 6: monster group 4 does not exist",
      "Kestrel.qdb: Heroes 1 FaceFile: FaceSet file \"Alex\" not found",
      "Kestrel.qmt: map 1 encounter 1: monster group 7 does not exist",
      "Kestrel.qmt: map 2: map unit Map0002.qmu is missing",
      "Map0001.qmu: event 5 page 2 condition: switch 99 does not exist",
      "Map0001.qmu: map Events 5 Pages 2 CharSet: CharSet file \"Nobody\" not found",
      "Map0001.qmu: map: tileset 3 does not exist",
      "Save03.qsd: cannot be loaded: Stream read error (Save03.qsd, offset 14)",
  };
  // Sorted by the same byte order as in Check, where "Heroes" comes before "common", so the list
  // above can stay grouped by file.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(run.Lines, expected);
}

// Every data file the player could not load is a problem, with the
// player's message on one line.
TEST_F(GameCheckTest, FilesThatDoNotParseAreProblems) {
  TQelDataBase database;
  TQelMapTree tree;
  SimpleTree(tree);
  TQelMap map;
  map.Reset();
  WriteGame(database, tree, map);
  const auto write = [this](const std::string& name, const std::string& bytes) {
    std::ofstream(Game / name, std::ios::binary) << bytes;
  };
  // The explicit length keeps the zero bytes, at which a plain C string would end: 1 + 10 + 4 =
  // 15. Chunk 2, the width, holds 0; the height is left out, so the message shows its default of
  // 15.
  write("Map0001.qmu", std::string("\x0aQelMapUnit\x02\x01\x00\x00", 15));  // width 0
  write("Save01.qsd", "\x0bQelSaveData");  // cut to its header string
  // The header, system state, party and map state records; no hero.
  write("Save02.qsd", std::string("\x0bQelSaveData\x64\x01\x00\x65\x01\x00\x6d\x01\x00\x6f\x01\x00", 24));
  const TCheckRun run = Check(Game.string() + " " + Package.string());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Lines,
            (std::vector<std::string>{
                "Map0001.qmu: cannot be loaded: Stream read error (Map0001.qmu: map size 0 x 15 tiles; width and "
                "height must be 1 to 5000)",
                "Save01.qsd: cannot be loaded: Stream read error (Save01.qsd: missing records: system state (101), "
                "hero (104), party (109), map state (111))",
                "Save02.qsd: cannot be loaded: Stream read error (Save02.qsd: missing records: hero (104))",
            }));

  fs::remove(Game / "Save01.qsd");
  fs::remove(Game / "Save02.qsd");
  // Writes a good map unit over the damaged one, and with the two saves gone the database is the
  // only file left that fails.
  WriteGame(database, tree, map);
  // The chunk announces 80 bytes and the file ends there, at 1 + 11 + 2 = 14. The report must hold
  // this one line, with no follow-on lines about ids that the tree or map refer to.
  write("Kestrel.qdb", std::string("\x0bQelDataBase\x16\x50", 14));
  const TCheckRun truncated = Check(Game.string() + " " + Package.string());
  EXPECT_EQ(truncated.ExitCode, 1);
  EXPECT_EQ(truncated.Lines,
            std::vector<std::string>{"Kestrel.qdb: cannot be loaded: Stream read error (Kestrel.qdb, offset 14)"});
}

TEST_F(GameCheckTest, GeneratedMapsThePlayerCannotBuildAreReported) {
  TQelDataBase database;
  TQelMapTree tree;
  SimpleTree(tree);
  TQelMap map;
  map.Reset();
  // Two columns are one short of the 3 needed, while 10 rows meet the 4, so one short side is
  // enough for the report.
  map.Width = 2;
  map.Height = 10;
  map.GeneratorEnabled = true;
  // The size problem does not end the check of the generator: this entry gets a line of its own.
  map.GeneratorTiles[3] = 6000;
  map.GeneratorTiles[9] = 7;  // an upper entry below the upper chips is brought in: no problem
  WriteGame(database, tree, map);
  const TCheckRun run = Check(Game.string() + " " + Package.string());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Lines, (std::vector<std::string>{
                           "Map0001.qmu: map: generated map of 2 x 10 cells is too small to generate (3 x 4 at "
                           "least); its stored layers are shown",
                           "Map0001.qmu: map: generator tile 3 is 6000, which no lower-layer tile has; the stored "
                           "layers are shown",
                       }));
}

TEST_F(GameCheckTest, MissingDataFilesAreReported) {
  const TCheckRun run = Check(Game.string());
  EXPECT_EQ(run.ExitCode, 1);
  // Stops here on a wrong count, since the next lines index the list. Sorting puts Kestrel.qdb
  // before Kestrel.qmt.
  ASSERT_EQ(run.Lines.size(), 2u);
  EXPECT_NE(run.Lines[0].find("Kestrel.qdb: cannot be loaded"), std::string::npos);
  EXPECT_NE(run.Lines[1].find("Kestrel.qmt: cannot be loaded"), std::string::npos);
}

}  // namespace
