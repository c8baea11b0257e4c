// End-to-end tests of the data tool: dump then build gives back every file
// byte for byte, and JSON written by hand builds files the player reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
#include "ToolRun.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Runs the data tool as a child process on files in the test temp folder. RoundTrip is the core:
// it writes bytes, dumps them to JSON, builds that JSON and compares the result with the start.
// Both a table of hand-made byte sequences and files saved by the player's classes go through it.
// The hand-written JSON tests build a file and read it with those classes instead, and the last
// table holds JSON that build must refuse. The runs share stdout.txt, which RunTool reads before
// it returns.
std::string TempPath(const std::string& name) { return testing::TempDir() + "kestrel_data_" + name; }

struct TRun {
  int ExitCode;
  std::string Output;
};

// Returns standard output and standard error merged, so the message of a refused run can be
// compared too. If the executable cannot be opened, the test is marked as failed but the run still
// goes on, and the exit code is then the shell's.
TRun RunTool(const std::string& arguments) {
  if (std::FILE* tool = std::fopen(DataToolPath().c_str(), "rb")) {
    std::fclose(tool);
  } else {
    ADD_FAILURE() << "the kestrel-data executable is not built at " << DataToolPath();
  }
  const std::string outPath = TempPath("stdout.txt");
  const std::string command = DataToolPath() + " " + arguments + " >" + outPath + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(outPath);
  std::stringstream text;
  // When the tool prints nothing this sets the fail bit of text, but str() still returns an empty
  // string, so silent runs need no special case.
  text << in.rdbuf();
  return {WEXITSTATUS(status), text.str()};
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Gives the string that a data file starts with: its length, then its bytes. For "QelMapUnit" that
// is 0x0A and ten letters, 11 bytes in all.
TBytes Header(const std::string& text) {
  TStreamWriter out;
  WriteBerString(out, text);
  return out.Take();
}

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Dumps bytes, builds the dump again and returns the dump's text. A file
// the player cannot read is dumped with --raw; without it the dump is
// refused with refused, the player's message.
std::string RoundTrip(const std::string& name, const TBytes& bytes, const char* refused = nullptr) {
  const std::string file = TempPath(name + ".bin");
  WriteDataFileAtomically(file, bytes);
  if (refused != nullptr) {
    const TRun plain = RunTool("dump " + file);
    EXPECT_EQ(plain.ExitCode, 1) << name << ": " << plain.Output;
    // The whole output is compared, including the line break inside the player's message, so the
    // refusal may print nothing besides it.
    EXPECT_EQ(plain.Output, "kestrel-data: " + file + ": " + refused + "\n") << name;
  }
  // The cases marked as refused need --raw here, because the plain dump has just been shown to
  // fail on them.
  const std::string dumpArguments = std::string(refused != nullptr ? "dump --raw " : "dump ") + file;
  const TRun dump = RunTool(dumpArguments);
  EXPECT_EQ(dump.ExitCode, 0) << dump.Output;
  const std::string json = TempPath(name + ".json");
  const std::string back = TempPath(name + ".back");
  {
    // The dump goes to stdout; warnings go to stderr, which Run merges, so dump again cleanly.
    const std::string command = DataToolPath() + " " + dumpArguments + " >" + json + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  const TRun build = RunTool("build " + json + " " + back);
  EXPECT_EQ(build.ExitCode, 0) << build.Output;
  // The comparison is with the bytes passed in, so anything that dump leaves out or build tidies
  // up fails here, even if both files would load alike.
  EXPECT_EQ(ReadDataFile(back), bytes) << name << " did not come back byte for byte";
  // This is the merged output of the first run, so a caller can find warnings in it as well as
  // JSON.
  return dump.Output;
}

struct TCorpusCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits. It also
  // names the temp file, which is why refusal messages contain names such as
  // kestrel_data_Truncated.bin.
  const char* Name;
  TBytes Bytes;
  const char* Expect;  // a text the dump must contain
  // Null means that the player can read the file, and the dump is then made without --raw.
  const char* Refused = nullptr;  // the player's message for a file it cannot read
};

// Eleven bytes, the length byte included. In the Truncated case chunk 2 follows and announces 5
// bytes where one is left, so reading stops at 11 + 2 = 13, the offset in its message.
const TBytes kMapHead = Header("QelMapUnit");
const TBytes kDbHead = Header("QelDataBase");
// Chunks 101, 104, 109 and 111, which every save holds, as empty records.
const TBytes kSaveRecords = {0x65, 0x01, 0x00, 0x68, 0x01, 0x00, 0x6D, 0x01, 0x00, 0x6F, 0x01, 0x00};

class DumpBuildTest : public testing::TestWithParam<TCorpusCase> {};

TEST_P(DumpBuildTest, ComesBackByteForByte) {
  const TCorpusCase& c = GetParam();
  // The round trip covers what the dump's fields alone would not show. RepeatedChunk stores a
  // width of 5 and then 6: the dump gives 6 as Width, yet the earlier 5 has to come back as well.
  const std::string dump = RoundTrip(c.Name, c.Bytes, c.Refused);
  // The expected text pins the notation that each case is about. OverlongInteger stores 5 in two
  // bytes, 80 05, where one would do; a plain number in JSON would lose the extra byte, so the
  // dump must show it as hex. SaveNaN needs hex because JSON has no number for it.
  EXPECT_NE(dump.find(c.Expect), std::string::npos) << dump;
}

// Map unit chunks: 1 ChipSetID, 2 Width, 3 Height (integers), 11 ScrollType
// (one-byte buffer), 32 PanoramaName (string).
INSTANTIATE_TEST_SUITE_P(
    Corpus, DumpBuildTest,
    testing::Values(
        TCorpusCase{"Plain", Cat({kMapHead, {0x01, 0x01, 0x02, 0x02, 0x01, 0x1E, 0x00}}), "\"Width\": 30"},
        TCorpusCase{"UnknownChunk", Cat({kMapHead, {0x01, 0x01, 0x02, 0x63, 0x02, 0xAA, 0xBB, 0x00}}),
                    "\"hex\": \"aabb\""},
        TCorpusCase{"ExplicitDefault", Cat({kMapHead, {0x02, 0x01, 0x14, 0x00}}), "\"$explicit\""},
        TCorpusCase{"OutOfOrder", Cat({kMapHead, {0x03, 0x01, 0x05, 0x02, 0x01, 0x07, 0x00}}), "\"$order\""},
        TCorpusCase{"TrailingBytes", Cat({kMapHead, {0x02, 0x01, 0x07, 0x00, 'x', 'y'}}), "\"$trailing\": \"7879\""},
        TCorpusCase{"WrongLength", Cat({kMapHead, {0x0B, 0x02, 0x01, 0x01, 0x00}}), "\"$raw\""},
        TCorpusCase{"OverlongInteger", Cat({kMapHead, {0x02, 0x02, 0x80, 0x05, 0x00}}), "\"hex\": \"8005\""},
        TCorpusCase{"RepeatedChunk", Cat({kMapHead, {0x02, 0x01, 0x05, 0x02, 0x01, 0x06, 0x00}}), "\"Width\": 6"},
        TCorpusCase{"BadShiftJis", Cat({kMapHead, {0x20, 0x02, 0x82, 0xFF, 0x00}}), "\"PanoramaName\": {"},
        TCorpusCase{"ShiftJisText", Cat({kMapHead, {0x20, 0x04, 0x83, 0x7D, 0x83, 0x62, 0x00}}), "マッ"},
        TCorpusCase{"NonShortestChunkId", Cat({kMapHead, {0x80, 0x02, 0x01, 0x05, 0x00}}), "\"$hex\""},
        TCorpusCase{"Truncated", Cat({kMapHead, {0x02, 0x05, 0x01}}), "\"$hex\"",
                    "Stream read error\n(kestrel_data_Truncated.bin, offset 13)"},
        TCorpusCase{"UnknownHeader", Cat({Header("Something"), {0x00}}), "\"$hex\"", kBadHeaderMessage},
        TCorpusCase{"HeaderNotText", Cat({Header("\xff\xfe"), {0x00}}), "\"$file\": {", kBadHeaderMessage},
        TCorpusCase{"EmptyFile", {}, "\"$hex\": \"\"", "Stream read error\n(kestrel_data_EmptyFile.bin, offset 0)"},
        TCorpusCase{"DataBaseChunkZero", Cat({kDbHead, {0x00, 0x01, 0x07}}), "\"id\": 0"},
        TCorpusCase{"DataBaseUnknownTable", Cat({kDbHead, {0x63, 0x01, 0x00, 0x17, 0x01, 0x00}}), "\"Switches\": []"},
        TCorpusCase{"SaveNaN",
                    Cat({Header("QelSaveData"), {0x64, 0x0B, 0x01, 0x08, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F, 0x00},
                         kSaveRecords}),
                    "\"hex\": \"000000000000f87f\""},
        TCorpusCase{"SaveCutToItsHeader", Header("QelSaveData"), "\"$hex\"",
                    "Stream read error\n(kestrel_data_SaveCutToItsHeader.bin: missing records: system state (101), "
                    "hero (104), party (109), map state (111))"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DumpBuildTest, FilesWrittenByThePlayerClassesComeBack) {
  TQelDataBase database;
  // These files come from the player's own writers, so the tool has to cope with the order and the
  // defaults that those use, not just with bytes put together by hand.
  database.Switch.GetOrCreate(3).Name = "Door";
  TQelEventScriptLine& line = database.CommonEvent.GetOrCreate(2).Script.Add();
  line.Code = kCmdShowMessage;
  // Texts are held in the code page of the file. These two bytes are one Shift-JIS character,
  // which dump turns into UTF-8 and build has to turn back.
  line.Text = "\x82\xa0";
  line.Args = {-1, 7};
  RoundTrip("database", database.SaveToBytes());

  TQelMapTree tree;
  tree.Reset();
  tree.GetOrCreate(0).Name = "root";
  tree.GetOrCreate(1).Name = "Town";
  // Entries and their order are kept apart, so each id is added once to both.
  tree.AppendToOrder(0);
  tree.AppendToOrder(1);
  tree.StartPositions().PartyMapID = 1;
  RoundTrip("maptree", tree.WriteFile());

  TQelMap map;
  map.Reset();
  map.Events.GetOrCreate(4).Name = "Chest";
  RoundTrip("mapunit", map.WriteFile());
}

// The result is read by the player's class and not by another dump, so a mistake that dump and
// build share cannot cancel itself out.
TEST(HandWrittenJsonTest, MapUnitFieldsAreReadByThePlayer) {
  const std::string json = TempPath("hand_map.json");
  WriteText(json, R"({"$file": "QelMapUnit",
    "Map": {"ChipSetID": 2, "Width": 30, "Height": 4, "PanoramaName": "Sky",
            "Events": [{"$id": 3, "Name": "Door", "X": 5, "Y": 2}]}})");
  const std::string out = TempPath("hand_map.qmu");
  const TRun build = RunTool("build " + json + " " + out);
  // Stops on failure, because a file left under the same name by an earlier run could otherwise be
  // read below.
  ASSERT_EQ(build.ExitCode, 0) << build.Output;
  TQelMap map;
  map.ReadFile(ReadDataFile(out));
  EXPECT_EQ(map.ChipSetID, 2);
  EXPECT_EQ(map.Width, 30);
  EXPECT_EQ(map.Height, 4);
  EXPECT_EQ(map.PanoramaName, "Sky");
  // The JSON gives no layers, so this shows that reading sizes the lower layer from Width.
  EXPECT_EQ(map.LowerLayer.Width(), 30);
  ASSERT_NE(map.Events.Find(3), nullptr);
  EXPECT_EQ(map.Events.Find(3)->Name, "Door");
  EXPECT_EQ(map.Events.Find(3)->X, 5);
}

TEST(HandWrittenJsonTest, DataBaseTablesAndScriptsAreReadByThePlayer) {
  const std::string json = TempPath("hand_db.json");
  WriteText(json, R"({"$file": "QelDataBase",
    "Switches": [{"$id": 1, "Name": "扉"}, {"$id": 2, "Name": "Chest"}],
    "CommonEvents": [{"$id": 1, "Name": "Intro",
      "ScriptData": [{"code": 10110, "indent": 0, "text": "Hello", "args": [-5]},
                     {"code": 0, "indent": 0, "text": "", "args": []}]}]})");
  const std::string out = TempPath("hand_db.qdb");
  const TRun build = RunTool("build " + json + " " + out);
  ASSERT_EQ(build.ExitCode, 0) << build.Output;
  TQelDataBase database;
  database.LoadFromBytes(ReadDataFile(out));
  ASSERT_EQ(database.Switch.Count(), 2);
  // The JSON names no encoding, so build stores the name in Shift-JIS.
  EXPECT_EQ(database.Switch.Find(1)->Name, "\x94\xe0");  // 扉 in Shift-JIS
  const TQelCommonEventItem* intro = database.CommonEvent.Find(1);
  ASSERT_NE(intro, nullptr);
  // The closing line with code 0 counts as a line of the script.
  ASSERT_EQ(intro->Script.Count(), 2);
  // The JSON gives the command as the number 10110, so this also ties that number to the constant.
  EXPECT_EQ(intro->Script.Line(0)->Code, kCmdShowMessage);
  EXPECT_EQ(intro->Script.Line(0)->Text, "Hello");
  EXPECT_EQ(intro->Script.Line(0)->Arg(0), -5);
  EXPECT_EQ(database.Variable.Count(), 1) << "absent tables keep their defaults";
}

TEST(HandWrittenJsonTest, AbsentStringsTakeTheDefaultTheirClassResetsThemTo) {
  // A map-tree entry without its music: the music record's file name resets
  // to "(OFF)", not to an empty name that would look up a file called "".
  const std::string json = TempPath("hand_tree.json");
  WriteText(json, R"({"$file": "QelMapTree", "Items": [{"$id": 1, "Name": "Town"}]})");
  const std::string out = TempPath("hand_tree.qmt");
  const TRun build = RunTool("build " + json + " " + out);
  ASSERT_EQ(build.ExitCode, 0) << build.Output;
  TQelMapTree tree;
  tree.ReadFile(ReadDataFile(out));
  ASSERT_NE(tree.Find(1), nullptr);
  EXPECT_EQ(tree.Find(1)->Name, "Town");
  EXPECT_EQ(tree.Find(1)->Music.FileName, "(OFF)");
}

struct TBadJsonCase {
  const char* Name;
  const char* Json;
  const char* Message;
};

class BadJsonTest : public testing::TestWithParam<TBadJsonCase> {};

TEST_P(BadJsonTest, IsRefusedWithAReason) {
  const std::string json = TempPath(std::string("bad_") + GetParam().Name + ".json");
  WriteText(json, GetParam().Json);
  const TRun build = RunTool("build " + json + " " + TempPath("bad.out"));
  // A refused document ends build with 2, whereas a refused dump in RoundTrip ends with 1.
  EXPECT_EQ(build.ExitCode, 2);
  // Only a fragment is looked for, so the wording may change as long as the message still names
  // the cause, such as the field with the wrong type.
  EXPECT_NE(build.Output.find(GetParam().Message), std::string::npos) << build.Output;
}

// A misspelt field must be an error, or its value would be lost without notice. ScrollType is
// stored in one byte, so 300 does not fit, and the emoji has no Shift-JIS form to be stored in.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadJsonTest,
    testing::Values(TBadJsonCase{"UnknownField", R"({"$file": "QelMapUnit", "Map": {"Wdth": 3}})", "unknown field \"Wdth\""},
                    TBadJsonCase{"WrongType", R"({"$file": "QelMapUnit", "Map": {"Width": "wide"}})", "Width"},
                    TBadJsonCase{"OutOfRange", R"({"$file": "QelMapUnit", "Map": {"ScrollType": 300}})", "out of range"},
                    TBadJsonCase{"UnknownKind", R"({"$file": "QelNothing"})", "unknown file kind"},
                    TBadJsonCase{"NotJson", "{", "not valid JSON"},
                    TBadJsonCase{"NoShiftJisForm", R"({"$file": "QelMapUnit", "Map": {"PanoramaName": "😀"}})",
                                 "Shift-JIS"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
