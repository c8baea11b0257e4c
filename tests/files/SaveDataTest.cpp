/*
 * Tests TQelgSaveData, which saves the world as a header string and chunks 100 to 114 and loads it
 * again, and TQelgSaveHeader, the record in chunk 100. The fixture registers two small objects for
 * chunks 101 and 108 and attaches a fixed clock and a fake world, so the expected bytes can be
 * worked out by hand. SaveGame and LoadGame go through slot files, SaveBytes and LoadBytes through
 * memory. A load that fails must leave the live objects and the header as they were, and a save
 * that fails must leave the old file.
 */
#include "files/SaveData.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "files/FakeSaveServices.h"
#include "files/FileIO.h"
#include "files/FilesTestUtil.h"
#include "files/MapTree.h"
#include "format/RecordChecks.h"

namespace {

// Stand-ins for the world-state classes of the floors above.
class TTestState : public TCatalogBaseItem {
 public:
  int32_t Value = 0;
  std::string Text;
  const TBinding& Binding() const override {
    // Built on the first call and shared by all objects of the class. It names members, not
    // values, so one copy serves them all.
    static const TBinding binding = TBindingOf<TTestState>()
        .Int(1, "Value", &TTestState::Value, 0)
        .String(2, "Text", &TTestState::Text)
        .Build();
    return binding;
  }
};

class TTestEntry : public TCatalogItem {
 public:
  // The start value and the default given to the binding must agree, or a new entry and one read
  // without this chunk would differ.
  int32_t Level = 1;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TTestEntry>().Int(1, "Level", &TTestEntry::Level, 1).Build();
    return binding;
  }
};

class TTestList : public TCatalog<TTestEntry> {};

// The quarter day is exact in binary, so the tests may compare the stored time with plain
// equality.
constexpr double kNow = 46000.25;

class SaveDataTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so Tree is ready when Save takes it.
  // Clock, World and the two registered objects come after Save but exist before this body
  // attaches them.
  SaveDataTest() : Save(Tree) {
    // With the flag false the slots lie directly in the game folder, and the user folder goes
    // unused.
    Save.SetLocation({Folder.Folder(), "Quest1", false, Folder.Folder() + "user/"});
    Save.AttachClock(&Clock);
    World.Fill = [](TQelgSaveHeader& header) {
      header.LeaderName = "Alex";
      header.LeaderLevel = 12;
      header.SetMemberFace(0, "Actor1", 3);
    };
    Save.AttachWorld(&World);
    // Just 101 and 108 get a live object. The other chunks have no class here, which lets the
    // tests see how their bytes are carried through.
    Save.Register(101, System);
    Save.Register(108, Heroes);
  }

  // A save file: header string, then the given chunks.
  static std::vector<uint8_t> SaveFile(const std::vector<uint8_t>& chunks) {
    return TBytes().Text("QelSaveData").Raw(chunks);
  }
  // Chunks 104, 109 and 111 as empty records: with 101, what every save holds.
  static std::vector<uint8_t> OtherRequired() { return TBytes().Chunk(104, {0x00}).Chunk(109, {0x00}).Chunk(111, {0x00}); }
  std::vector<uint8_t> HeaderRecord(const std::string& leader) {
    TQelgSaveHeader header;
    // Differs from kNow, so a header read from such a file cannot be mistaken for one filled in by
    // a save.
    header.SavedAt = 45000.5;
    header.LeaderName = leader;
    return header.ToBytes();
  }

  TTempFolder Folder;
  TQelMapTree Tree;
  TQelgSaveData Save;
  TFixedSaveClock Clock{kNow};
  TFakeSaveWorld World;
  TTestState System;
  TTestList Heroes;
};

}  // namespace

TEST(QelgSaveHeader, RecordLayout) { CheckRecordClass<TQelgSaveHeader>(); }

TEST(QelgSaveHeader, DatesCountDaysFromTheEndOf1899) {
  // Day 0 is 30 December 1899, and the time of day is the fraction: 18:00 gives .75. 1 January
  // 1900 is day 2, and 2 + 31 + 28 = 61 for 1 March, as 1900 had no leap day. Earlier dates go
  // negative.
  const struct {
    int Y, M, D, H, Min;
    double Days;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0.0},     {1900, 1, 1, 0, 0, 2.0},      {1900, 3, 1, 0, 0, 61.0},
      {1970, 1, 1, 0, 0, 25569.0},   {2000, 1, 1, 12, 0, 36526.5}, {2024, 2, 29, 18, 0, 45351.75},
      {1899, 12, 29, 0, 0, -1.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TQelgSaveHeader::DateTimeToDays(c.Y, c.M, c.D, c.H, c.Min, 0), c.Days) << c.Y << "-" << c.M;
  }
}

TEST(QelgSaveHeader, MemberFaces) {
  TQelgSaveHeader header;
  header.SetMemberFace(3, "Face4", 7);
  // Members are numbered 0 to 3. Setting number 4 changes nothing, and reading outside the range
  // gives an empty name or index 0.
  header.SetMemberFace(4, "Nobody", 1);
  EXPECT_EQ(header.MemberFaceName(3), "Face4");
  EXPECT_EQ(header.MemberFaceIndex(3), 7);
  EXPECT_EQ(header.MemberFaceName(4), "");
  EXPECT_EQ(header.MemberFaceIndex(-1), 0);
}

TEST_F(SaveDataTest, SlotFileNames) {
  const struct {
    int Slot;
    const char* Name;
  } cases[] = {{1, "Save01.qsd"}, {3, "Save03.qsd"}, {15, "Save15.qsd"}};
  for (const auto& c : cases) EXPECT_EQ(Save.SavePath(c.Slot), Folder.Folder() + c.Name);
}

TEST_F(SaveDataTest, ReadOnlyGameFolderSavesInTheUserFolder) {
  Save.SetLocation({Folder / "game/", "Quest1", true, Folder / "user/data/"});
  // With the flag true the path is built from the user folder and the game's name. SavePath itself
  // creates the missing folders, as the check below runs before the first save.
  const std::string path = Save.SavePath(1);
  EXPECT_EQ(path, Folder.Folder() + "user/data/Quest1/Save01.qsd");
  EXPECT_TRUE(std::filesystem::is_directory(Folder / "user/data/Quest1"));
  Save.SaveGame(1);
  EXPECT_TRUE(DataFileExists(path));
}

TEST_F(SaveDataTest, FreshWorldFileLayout) {
  System.Value = 5;
  const std::vector<uint8_t> bytes = Save.SaveBytes();
  TStreamReader stream(bytes);
  EXPECT_EQ(ReadBerString(stream), "QelSaveData");
  // The 15 chunks come in ascending order without gaps, whether a class is registered or not. An
  // empty list is a count of 0 and an empty record is a lone end mark, so both are the single byte
  // 0x00 and one check fits them.
  for (uint32_t id = 100; id <= 114; ++id) {
    ASSERT_EQ(ReadBer(stream), id);
    // The inner ReadBer runs first and takes the length, which then sets how much ReadSpan takes.
    const std::span<const uint8_t> payload = stream.ReadSpan(ReadBer(stream));
    const std::vector<uint8_t> body(payload.begin(), payload.end());
    if (id == 100) {
      TQelgSaveHeader header;
      header.FromBytes(body);
      EXPECT_EQ(header.SavedAt, kNow);
      EXPECT_EQ(header.LeaderName, "Alex");
      EXPECT_EQ(header.MemberFaceName(0), "Actor1");
    } else if (id == 101) {
      // Field 1, length 1, value 5, end mark. The empty Text is left out.
      EXPECT_EQ(body, (std::vector<uint8_t>{0x01, 0x01, 0x05, 0x00}));
    } else {
      // Empty lists and records, registered or not.
      EXPECT_EQ(body, std::vector<uint8_t>{0x00}) << id;
    }
  }
  EXPECT_TRUE(stream.AtEnd());  // no end mark at the top level
}

TEST_F(SaveDataTest, SaveAndLoadRestoreTheWorld) {
  System.Value = 42;
  System.Text = "here";
  Heroes.GetOrCreate(3).Level = 9;
  Save.SaveGame(2);
  // Clears the live objects, so the values checked after the load can come from nowhere but the
  // file.
  Save.ResetWorld();
  EXPECT_EQ(System.Value, 0);
  EXPECT_EQ(Heroes.Count(), 0);

  ASSERT_TRUE(Save.LoadGame(2));
  EXPECT_EQ(System.Value, 42);
  EXPECT_EQ(System.Text, "here");
  EXPECT_EQ(Heroes.Find(3)->Level, 9);
  EXPECT_EQ(Save.Header().LeaderName, "Alex");
  EXPECT_EQ(Save.Header().SavedAt, kNow);
}

TEST_F(SaveDataTest, MissingSlotIsNotAnError) {
  System.Value = 7;
  EXPECT_FALSE(Save.LoadGame(4));
  EXPECT_FALSE(Save.ReadHeader(4));
  // A missing file returns false before anything is reset, so the running world goes on.
  EXPECT_EQ(System.Value, 7);
}

TEST_F(SaveDataTest, LoadThenSaveGivesTheSameBytes) {
  // Chunks without a registered class (102, 110) come back byte for byte.
  TTestState system;
  system.Value = 300;
  TTestList heroes;
  heroes.GetOrCreate(1).Level = 50;
  TBytes file;
  file.Text("QelSaveData");
  // Saving fills the header anew from the clock and the world. These values repeat what the
  // fixture supplies; otherwise chunk 100 would differ in the comparison below.
  TQelgSaveHeader header;
  header.SavedAt = kNow;
  header.LeaderName = "Alex";
  header.LeaderLevel = 12;
  header.SetMemberFace(0, "Actor1", 3);
  file.Chunk(100, header.ToBytes()).Chunk(101, system.ToBytes());
  for (uint32_t id = 102; id <= 114; ++id) {
    // Chunks 102, 110 and 112 are kept as raw payloads because no class is registered for them.
    // Chunk 108 is different: it is read into Heroes and written again from there.
    if (id == 102) {
      file.Chunk(id, {0x01, 0x01, 0x64, 0x0B, 0x08, 0, 0, 0, 0, 0, 0, 0x59, 0x40, 0x00});
    } else if (id == 108) {
      TStreamWriter list;
      heroes.Write(list);
      file.Chunk(id, list.Bytes());
    } else if (id == 110) {
      file.Chunk(id, {0x02, 0x01, 0x01, 0x01, 0x05, 0x00, 0x02, 0x00});
    } else if (id == 112) {
      file.Chunk(id, {});  // even an empty payload is kept as it was
    } else {
      file.Chunk(id, {0x00});
    }
  }
  Save.LoadBytes(file.Bytes());
  EXPECT_EQ(System.Value, 300);
  EXPECT_EQ(Save.SaveBytes(), file.Bytes());
  // A reset world forgets them again.
  Save.ResetWorld();
  // The reset also drops the payloads kept for unregistered chunks, so this save has single zero
  // bytes in their place.
  const std::vector<uint8_t> fresh = Save.SaveBytes();
  EXPECT_NE(fresh, file.Bytes());
  Save.LoadBytes(fresh);
  EXPECT_EQ(Save.SaveBytes(), fresh);
}

TEST_F(SaveDataTest, BrokenFileLeavesTheWorldUnchanged) {
  TTestState other;
  other.Value = 99;
  TStreamWriter goodList;
  TTestList list;
  list.GetOrCreate(1).Level = 3;
  list.Write(goodList);
  std::vector<uint8_t> cutList = goodList.Bytes();
  cutList.pop_back();  // the element's end mark

  // Offsets count from the start of the file: the header string takes 12 bytes, chunk 101 takes 6
  // and OtherRequired 9. For the broken header record, 12 + 6 + 9 = 27, then two bytes for the
  // chunk's ID and length and two for those of its first field give 31, where eight bytes are
  // wanted and one is left. The cases with missing records are well formed as far as they go, so
  // they name the records and no offset.
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  } cases[] = {
      // Chunk 101 reads fine; the list in 108 is cut short.
      {"broken registered list",
       SaveFile(TBytes().Chunk(100, HeaderRecord("X")).Chunk(101, other.ToBytes()).Raw(OtherRequired()).Chunk(108, cutList)),
       "Stream read error\r(Save06.qsd, offset 50)"},
      {"broken header record",
       SaveFile(TBytes().Chunk(101, other.ToBytes()).Raw(OtherRequired()).Chunk(100, {0x01, 0x08, 0x00})),
       "Stream read error\r(Save06.qsd, offset 31)"},
      {"chunk runs past the end", SaveFile(TBytes().Chunk(101, other.ToBytes()).Ber(109).Ber(50).Raw({0x00})),
       "Stream read error\r(Save06.qsd, offset 20)"},
      {"cut inside a chunk header", SaveFile(TBytes().Chunk(101, other.ToBytes()).Raw({0x81})),
       "Stream read error\r(Save06.qsd, offset 19)"},
      {"wrong header string", TBytes().Text("QelSaveDatA").Chunk(101, other.ToBytes()), kBadHeaderMessage},
      {"map tree header", TBytes().Text("QelMapTree").Raw({0}), kBadHeaderMessage},
      // What a save cut after its header string leaves: no world at all.
      {"only the header string", SaveFile({}),
       "Stream read error\r(Save06.qsd: missing records: system state (101), hero (104), party (109), map state "
       "(111))"},
      {"only the header chunk", SaveFile(TBytes().Chunk(100, HeaderRecord("X"))),
       "Stream read error\r(Save06.qsd: missing records: system state (101), hero (104), party (109), map state "
       "(111))"},
      {"no hero", SaveFile(TBytes().Chunk(101, other.ToBytes()).Chunk(109, {0x00}).Chunk(111, {0x00})),
       "Stream read error\r(Save06.qsd: missing records: hero (104))"},
  };
  for (const auto& c : cases) {
    // Live values are set anew for each case and differ from those in the files, so even a partly
    // applied load would show.
    System.Value = 5;
    System.Text = "live";
    Heroes.Clear();
    Heroes.GetOrCreate(2).Level = 8;
    Save.Header().LeaderName = "Live";
    TLoggingSaveListeners listeners;
    Save.AttachListeners(&listeners);
    WriteBytesTo(Save.SavePath(6), c.Bytes);
    try {
      Save.LoadGame(6);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
    EXPECT_EQ(System.Value, 5) << c.Name;
    EXPECT_EQ(System.Text, "live") << c.Name;
    ASSERT_NE(Heroes.Find(2), nullptr) << c.Name;
    EXPECT_EQ(Heroes.Find(2)->Level, 8) << c.Name;
    EXPECT_EQ(Save.Header().LeaderName, "Live") << c.Name;
    // Neither a reset nor a finished load was reported, so the failure came before the live world
    // was touched.
    EXPECT_EQ(listeners.Ends(), 0) << c.Name;
    // The listeners object ends with this pass of the loop, so Save must let go of its address
    // first.
    Save.AttachListeners(nullptr);
  }
}

TEST_F(SaveDataTest, ReadHeaderReadsOnlyTheHeaderChunk) {
  TTestState other;
  other.Value = 77;
  // Chunk 101 comes first and 100 after it; a broken chunk 108 follows.
  WriteBytesTo(Save.SavePath(5), SaveFile(TBytes()
                                              .Chunk(101, other.ToBytes())
                                              .Chunk(100, HeaderRecord("Ruth"))
                                              .Chunk(108, {0x05, 0x01})));
  // The file has 77 for this value. It must stay 1, since reading a header passes over the other
  // chunks, and the damaged 108 must not matter either.
  System.Value = 1;
  ASSERT_TRUE(Save.ReadHeader(5));
  EXPECT_EQ(Save.Header().LeaderName, "Ruth");
  EXPECT_EQ(Save.Header().SavedAt, 45000.5);
  EXPECT_EQ(System.Value, 1);

  TQelgSaveHeader separate;
  // The stored header has no leader level, so this 3 would remain if the read just overwrote the
  // fields it finds.
  separate.LeaderLevel = 3;
  ASSERT_TRUE(Save.ReadHeader(5, separate));
  EXPECT_EQ(separate.LeaderName, "Ruth");
  EXPECT_EQ(separate.LeaderLevel, 0);  // reset before reading
}

TEST_F(SaveDataTest, ReadHeaderFailsQuietlyAndResetsTheHeader) {
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"wrong header", TBytes().Text("QelSaveDatx").Chunk(100, HeaderRecord("A"))},
      {"empty file", {}},
      {"header chunk cut short", SaveFile(TBytes().Ber(100).Ber(40).Raw({0x0B, 0x01}))},
  };
  for (const auto& c : cases) {
    // Set before the read, so that empty fields afterwards prove the reset. Unlike LoadGame,
    // ReadHeader reports a damaged file by returning false, not by an exception.
    Save.Header().LeaderName = "Before";
    Save.Header().SavedAt = 3;
    WriteBytesTo(Save.SavePath(9), c.Bytes);
    EXPECT_FALSE(Save.ReadHeader(9)) << c.Name;
    EXPECT_EQ(Save.Header().LeaderName, "") << c.Name;
    EXPECT_FALSE(Save.Header().HoldsSave()) << c.Name;
  }
}

TEST_F(SaveDataTest, FileWithOnlyTheHeaderChunkShowsItsHeaderButDoesNotLoad) {
  WriteBytesTo(Save.SavePath(3), SaveFile(TBytes().Chunk(100, HeaderRecord("Mia"))));
  ASSERT_TRUE(Save.ReadHeader(3));
  EXPECT_EQ(Save.Header().LeaderName, "Mia");

  System.Value = 12;
  Heroes.GetOrCreate(1);
  // Showing a header takes chunk 100 alone, but loading needs 101, 104, 109 and 111 too. The same
  // file therefore passes one and fails the other.
  EXPECT_THROW(Save.LoadGame(3), EReadError);
  EXPECT_EQ(System.Value, 12);
  EXPECT_EQ(Heroes.Count(), 1);

  // With the records every save holds, the rest of the world is reset.
  WriteBytesTo(Save.SavePath(3), SaveFile(TBytes().Chunk(100, HeaderRecord("Mia")).Chunk(101, {0x00}).Raw(OtherRequired())));
  ASSERT_TRUE(Save.LoadGame(3));
  // System is back at its default because its record is empty, and Heroes is empty because the
  // file has no chunk 108. An absent chunk outside the required ones counts as reset, not as an
  // error.
  EXPECT_EQ(System.Value, 0);
  EXPECT_EQ(Heroes.Count(), 0);
  EXPECT_EQ(Save.Header().LeaderName, "Mia");
}

// A save file of the real size cut to its 12-byte header string, as a
// killed writer without the crash-safe replace would leave it.
TEST_F(SaveDataTest, SaveCutToItsHeaderStringIsRefused) {
  Save.SaveGame(2);
  std::vector<uint8_t> bytes = ReadBytesFrom(Save.SavePath(2));
  // Keeps the length byte and the 11 characters of "QelSaveData".
  bytes.resize(12);
  WriteBytesTo(Save.SavePath(2), bytes);
  System.Value = 41;
  System.Text = "running";
  try {
    Save.LoadGame(2);
    ADD_FAILURE() << "a 12-byte save loaded";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(),
                 "Stream read error\r(Save02.qsd: missing records: system state (101), hero (104), party (109), "
                 "map state (111))");
  }
  EXPECT_EQ(System.Value, 41);
  EXPECT_EQ(System.Text, "running");
}

TEST_F(SaveDataTest, LoadRunsTheHooksInOrder) {
  TLoggingSaveListeners listeners;
  const std::vector<std::string>& calls = listeners.Calls;
  Save.AttachListeners(&listeners);
  // Unknown top-level IDs are skipped without a callback.
  Save.LoadBytes(SaveFile(
      TBytes().Chunk(100, HeaderRecord("A")).Chunk(101, {0x00}).Chunk(103, {0x00}).Raw(OtherRequired()).Chunk(120, {0x07})));
  // The reset comes before the first chunk is reported. Chunks follow in file order, 103 included
  // though it has no registered class, while the absent 108 gets no call.
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "100", "101", "103", "104", "109", "111", "finished"}));
}

TEST_F(SaveDataTest, FailedWriteKeepsTheOldFile) {
  Save.SaveGame(1);
  const std::vector<uint8_t> old = ReadBytesFrom(Save.SavePath(1));
  ASSERT_FALSE(old.empty());

  // The new save is larger than the file size limit, as on a full disk.
  System.Text = std::string(64 * 1024, 'x');
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that SaveGame can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Stays empty if nothing is thrown, so the comparison below also catches a save that went
  // through.
  std::string message;
  try {
    Save.SaveGame(1);
  } catch (const EFileError& e) {
    message = e.what();
  }
  // Limit and signal handler belong to the whole process, so they are put back before the checks
  // and the later save.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "The file " + Save.SavePath(1) + " cannot be created.\r(File too large)");
  // The old bytes survive just if the new content is completed elsewhere before it takes the
  // slot's name.
  EXPECT_EQ(ReadBytesFrom(Save.SavePath(1)), old);
  // No temporary file is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder.Folder())) ++files;
  EXPECT_EQ(files, 1u);

  // Without the limit the same save goes through.
  Save.SaveGame(1);
  EXPECT_GT(ReadBytesFrom(Save.SavePath(1)).size(), old.size());
}

TEST_F(SaveDataTest, UnwritableSlotRaisesTheCreateError) {
  // A folder in the slot's place can never be replaced by a file.
  std::filesystem::create_directories(Folder / "Save07.qsd/inner");
  try {
    Save.SaveGame(7);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.what(), "The file " + Save.SavePath(7) + " cannot be created.\r(Is a directory)");
  }
  // The inner folder is still there, so the save did not clear the slot's place to make room for
  // itself.
  EXPECT_TRUE(std::filesystem::is_directory(Folder / "Save07.qsd/inner"));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder.Folder())) ++entries;
  // The one entry is the folder itself; no temporary file was left beside it.
  EXPECT_EQ(entries, 1u);
}

TEST_F(SaveDataTest, NewGameNeedsAStartPosition) {
  const TQelMapStartPosition* started = nullptr;
  World.Start = [&started](const TQelMapStartPosition& start) { started = &start; };
  System.Value = 3;
  try {
    Save.NewGame();
    ADD_FAILURE() << "no error";
  } catch (const EKestrelError& e) {
    EXPECT_STREQ(e.what(), "You must set a starting party position.");
  }
  // Still null, so the missing start position was noticed before the world was asked to start.
  EXPECT_EQ(started, nullptr);

  Tree.StartPositions().PartyMapID = 4;
  System.Value = 3;
  Save.NewGame();
  EXPECT_EQ(System.Value, 0);
  // The addresses are compared: the world gets the tree's own start record, not a copy. System is
  // already reset by then.
  ASSERT_EQ(started, &Tree.StartPositions());
}

TEST(QelgSaveData, ScratchObjectsComeFromTheFactory) {
  TQelMapTree tree;
  TQelgSaveData save(tree);
  TTestState live;
  int made = 0;
  // The factory makes the object that a load reads into, apart from live, which takes over the
  // result at the end. The counter shows that registering and one load together call it once.
  save.Register<TTestState>(105, live, [&made] {
    ++made;
    return std::make_unique<TTestState>();
  });
  TTestState saved;
  saved.Value = 8;
  save.LoadBytes(TBytes()
                    .Text("QelSaveData")
                    .Chunk(101, {0x00})
                    .Chunk(104, {0x00})
                    .Chunk(105, saved.ToBytes())
                    .Chunk(109, {0x00})
                    .Chunk(111, {0x00}));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(live.Value, 8);
  EXPECT_TRUE(save.IsRegistered(105));
  EXPECT_FALSE(save.IsRegistered(106));
  // Chunk 100 belongs to the header and 115 lies past the last chunk, so neither can be
  // registered. This is a mistake in the program, not in a file, hence logic_error.
  EXPECT_THROW(save.Register(100, live), std::logic_error);
  EXPECT_THROW(save.Register(115, live), std::logic_error);
}
