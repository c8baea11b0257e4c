/*
 * Tests loading and saving the whole database: a header string, then one chunk per table, each
 * table being either a list or a single record. Test files are built in memory from the chunk
 * helpers, loaded into a new database and checked through its tables or its saved bytes. Further
 * tests cover lookup errors, the global accessors and the state of newly created list elements.
 * The registered database is a global pointer, so the test that sets it also clears it.
 */
#include "database/DataBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "database/CombatChunks.h"
#include "database/DataBaseAccess.h"
#include "format/DataFile.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

// The header is a string with its length in front; 11 is the number of letters that follow.
const TBytes kHeader = Cat({Ber(11), TBytes{'Q', 'e', 'l', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'}});

// A database file: the header and the given top-level chunks.
TBytes DatabaseFile(std::initializer_list<TBytes> chunks) { return Cat({kHeader, Cat(chunks)}); }

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  // An action that does not throw gives a text that matches no expected message, so the comparison
  // fails and shows why.
  return "(no error)";
}

TEST(QelDataBase, HeaderOnlyFileGivesTheResetTables) {
  TQelDataBase db;
  // Values are changed before loading, because a table whose chunk is absent must be reset too and
  // not keep what it held.
  db.ChipSet.Resize(5);
  db.System.PartyCount = 3;
  db.Vocabulary.SetTerm(95, "G");
  db.LoadFromBytes(kHeader);
  for (const TQelDataBase::TTableSlot& slot : db.Tables()) {
    // Slots without a list hold a single record and have no elements to count.
    if (slot.List == nullptr) continue;
    // Has to stop the test on failure, since the next line uses the first element.
    ASSERT_EQ(slot.List->Count(), 1) << "table " << slot.ID;
    EXPECT_EQ(slot.List->ItemAtBase(0)->ID, 1);
  }
  EXPECT_EQ(db.System.StartPartySize(), 1);
  EXPECT_EQ(db.System.StartPartyMember(0), 1);
  EXPECT_EQ(db.System.TitleMusic.FileName, "(OFF)");
  EXPECT_EQ(db.System.BattleMusic.FileName, "(OFF)");
  EXPECT_EQ(db.Vocabulary.Term(95), "");
  EXPECT_EQ(db.CommonEvent.Get(1).Script.Count(), 1);
}

TEST(QelDataBase, EveryTableHasItsTopLevelChunk) {
  TQelDataBase db;
  std::vector<uint32_t> ids;
  for (const TQelDataBase::TTableSlot& slot : db.Tables()) {
    ids.push_back(slot.ID);
    // True when exactly one of the two pointers is set, so code walking the slots can choose by
    // testing List.
    EXPECT_NE(slot.List == nullptr, slot.Record == nullptr) << slot.ID;
  }
  const std::vector<uint32_t> expected{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 29, 30, 32};
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(db.Tables()[9].List, &db.ChipSet);
  EXPECT_EQ(db.Tables()[10].Record, &db.Vocabulary);
}

TEST(QelDataBase, TablesAreReadFromTheirChunks) {
  // Chunk numbers inside a record are separate from the top-level ones. In the system record,
  // chunk 21 gives a party of 2 and chunk 22 holds their IDs as 16-bit values, low byte first: 3
  // and 4. The lists keep gaps in their IDs, so the variable list holds ID 7 and nothing for 1.
  const TBytes file = DatabaseFile({
      Raw(20, List({{1, Record({Str(2, "World")})}, {4, Record({})}})),
      Raw(21, Record({Str(95, "G")})),
      Raw(22, Record({Int(21, 2), Raw(22, {3, 0, 4, 0})})),
      Raw(23, List({{1, Record({Str(1, "Door open")})}, {2, Record({})}, {3, Record({})}})),
      Raw(24, List({{7, Record({Str(1, "Gold")})}})),
      Raw(25, List({{1, Record({Raw(11, {4})})}})),
  });
  TQelDataBase db;
  db.LoadFromBytes(file);
  EXPECT_EQ(db.ChipSet.Count(), 2);
  EXPECT_EQ(db.ChipSet.Get(1).ChipSetFile, "World");
  EXPECT_EQ(db.ChipSet.Get(4).ID, 4);
  EXPECT_EQ(db.Vocabulary.Term(95), "G");
  EXPECT_EQ(db.System.StartPartyMember(1), 4);
  EXPECT_EQ(db.Switch.Count(), 3);
  EXPECT_EQ(db.Switch.Get(1).Name, "Door open");
  EXPECT_EQ(db.Variable.Get(7).Name, "Gold");
  EXPECT_EQ(db.Variable.Find(1), nullptr);
  EXPECT_EQ(db.CommonEvent.Get(1).Trigger, 4);

  TQelDataBase copy;
  copy.LoadFromBytes(db.SaveToBytes());
  // Compared with the first save and not with the input, which holds chunks for just six of the
  // tables.
  EXPECT_EQ(copy.SaveToBytes(), db.SaveToBytes());
  EXPECT_EQ(copy.Variable.Get(7).Name, "Gold");
}

TEST(QelDataBase, UnknownTopLevelChunksAreSkipped) {
  const TBytes switches = Raw(23, List({{1, Record({Str(1, "A")})}, {2, Record({})}}));
  TQelDataBase plain;
  plain.LoadFromBytes(DatabaseFile({switches}));
  // 26, 27, 28 and 31 are the gaps in the table numbers; the others lie outside their range. The
  // chunk stands before and after the switches, so a wrongly measured skip would disturb the table
  // between them.
  for (uint32_t id : {1u, 26u, 27u, 28u, 31u, 999u, 5000u}) {
    TQelDataBase db;
    // Payloads that would not parse as any table.
    db.LoadFromBytes(DatabaseFile({Raw(id, {0xFF, 0xFF, 0x01}), switches, Raw(id, {})}));
    EXPECT_EQ(db.SaveToBytes(), plain.SaveToBytes()) << "chunk " << id;
  }
}

TEST(QelDataBase, BrokenFilesRaiseReadErrors) {
  struct TCase {
    const char* What;
    TBytes File;
    const char* Message;
  };
  // The header text is compared after it has been read whole. Three letters with length 3 are
  // therefore a bad header, while a length of 200 fails earlier as a read error. The list case
  // announces two elements and ends after the first.
  const TCase cases[] = {
      {"empty file", {}, "Stream read error"},
      {"wrong header", Cat({Ber(11), TBytes{'Q', 'e', 'l', 'M', 'a', 'p', 'T', 'r', 'e', 'e', 'X'}}), kBadHeaderMessage},
      {"short header", Cat({Ber(3), TBytes{'Q', 'e', 'l'}}), kBadHeaderMessage},
      {"header length past the end", Cat({Ber(200), TBytes{'Q', 'e'}}), "Stream read error"},
      {"chunk past the end", DatabaseFile({Ber(23), Ber(50), Ber(1)}), "Stream read error"},
      {"chunk without length", DatabaseFile({Ber(23)}), "Stream read error"},
      {"list cut inside its chunk", DatabaseFile({Raw(23, {0x02, 0x01, 0x00})}), "Stream read error"},
      {"script cut inside a line", DatabaseFile({Raw(25, List({{1, Record({Raw(22, {0x0A, 0x00})})}}))}),
       "Stream read error"},
  };
  for (const TCase& c : cases) {
    TQelDataBase db;
    EXPECT_EQ(MessageOf([&] { db.LoadFromBytes(c.File); }), c.Message) << c.What;
  }
}

TEST(QelDataBase, LoadReadsTheFileOfTheGameFolder) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "kestrel_database_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Kestrel.qdb").string();
  const TBytes file = DatabaseFile({Raw(24, List({{1, Record({Str(1, "Steps")})}}))});
  WriteDataFileAtomically(path, file);

  TQelDataBase db;
  db.LoadFromFolder(folder.string() + "/");
  EXPECT_EQ(db.Variable.Get(1).Name, "Steps");
  std::filesystem::remove(path);

  // The file has just been removed, so this is the message for a missing file. The folder itself
  // is tried below and gives the same one.
  EXPECT_EQ(MessageOf([&] { db.Load(path); }), "The file " + path + " cannot be opened.");
  // MessageOf accepts any standard exception, so the type needs a check of its own.
  EXPECT_THROW(db.Load(path), EFileError);
  EXPECT_EQ(MessageOf([&] { db.Load(folder.string()); }), "The file " + folder.string() + " cannot be opened.");
  std::filesystem::remove_all(folder);
}

TEST(QelDataBase, LookupsRaiseTheirMessages) {
  TQelDataBase db;
  struct TCase {
    // Stored as functions because each lookup runs twice, once for its message and once for its
    // type.
    std::function<void()> Lookup;
    const char* Message;
  };
  const TCase cases[] = {
      {[&] { db.ChipSet.Get(2); }, "Event script referenced a tileset that does not exist."},
      {[&] { db.Switch.Get(0); }, "Event script referenced a switch that does not exist."},
      {[&] { db.Variable.Get(-1); }, "Event script referenced a variable that does not exist."},
      {[&] { db.CommonEvent.Get(9); }, "Event script referenced a common event that does not exist."},
      {[&] { db.CommonEvent.GetByIndex(1); }, "Event script referenced a common event that does not exist."},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MessageOf(c.Lookup), c.Message);
    EXPECT_THROW(c.Lookup(), EReferenceError);
  }
}

TEST(QelDataBase, AccessorsReachTheRegisteredDatabase) {
  // Starts from no registered database, whatever ran before.
  SetDataBase(nullptr);
  EXPECT_FALSE(HasDataBase());
  EXPECT_THROW(DataBase(), EKestrelError);
  TQelDataBase db;
  SetDataBase(&db);
  EXPECT_EQ(&DataBase(), &db);
  // Untyped pointers allow tables of different classes in one array; what counts is that each
  // accessor returns the very object inside db.
  const std::pair<const void*, const void*> tables[] = {
      {&QelPlayer(), &db.Player},         {&QelJob(), &db.Job},
      {&QelSkill(), &db.Skill},           {&QelItem(), &db.Item},
      {&QelMonster(), &db.Monster},       {&QelMonGroup(), &db.MonGroup},
      {&QelGround(), &db.Ground},         {&QelAttrib(), &db.Attrib},
      {&QelStatus(), &db.Status},         {&QelAnimation(), &db.Animation},
      {&QelChipSet(), &db.ChipSet},       {&QelVocabulary(), &db.Vocabulary},
      {&QelSystem(), &db.System},         {&QelSwitch(), &db.Switch},
      {&QelVariable(), &db.Variable},     {&QelCommonEvent(), &db.CommonEvent},
      {&QelAnimation2(), &db.Animation2}, {&QelBattle(), &db.Battle},
  };
  for (const auto& [reached, table] : tables) EXPECT_EQ(reached, table);
  // Must come before db goes out of scope, or the global pointer would be left pointing at a
  // destroyed object.
  SetDataBase(nullptr);
}

TEST(QelDataBase, RecordLayoutsOfNamedLists) {
  CheckRecordClass<TQelSwitchItem>();
  CheckRecordClass<TQelVariableItem>();
}


// Element classes whose constructors reset them: the lists take their new
// elements as built, so a new element must already be what Reset gives.
template <class TElement>
class ResetByConstructor : public ::testing::Test {};
using TResetByConstructorClasses = ::testing::Types<TQelAnimationItem, TQelAnimation2Item, TQelMonGroupItem>;
TYPED_TEST_SUITE(ResetByConstructor, TResetByConstructorClasses);

TYPED_TEST(ResetByConstructor, NewListElementsEqualTheirResetState) {
  static_assert(TypeParam::kResetByConstructor);
  TypeParam reset;
  reset.Reset();
  TCatalog<TypeParam> list;
  // The three calls cover three ways of creating elements: Resize gives IDs 1 and 2, GetOrCreate
  // adds 5, and Append takes the next ID after the highest, 6.
  list.Resize(2);
  list.GetOrCreate(5);
  list.Append();
  ASSERT_EQ(list.Count(), 4);
  const int32_t ids[] = {1, 2, 5, 6};
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.ItemAt(i)->ID, ids[i]);
    // The bytes match although the IDs differ, because a record does not write its own ID.
    EXPECT_EQ(list.ItemAt(i)->ToBytes(), reset.ToBytes()) << "element " << ids[i];
  }
}

}  // namespace
