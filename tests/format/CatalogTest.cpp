/*
 * Checks a binary record format by comparing exact bytes, reading hand-written input and cutting
 * streams short. A record is a run of chunks, each an ID, a length and a payload, closed by a zero
 * byte; a list is a count followed by an ID and a record for each element. The record types below
 * describe their fields in a binding table, and the same table drives writing, reading, resetting
 * and the walk over its rows. Reading starts from reset values, so a chunk that was left out comes
 * back as its default. The later tests cover the list as a container: ordering, lookup,
 * renumbering and copying.
 */
#include "format/Catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "format/RecordChecks.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Takes ints so that hex literals can be listed without casts; each value is cut to its low 8
// bits.
TBytes Bytes(std::initializer_list<int> values) {
  TBytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The record of the worked example: chunk 1 a string always written, chunk 4
// an integer with default 100.
struct TTownItem : TCatalogItem {
  // Equals the default in the binding, so a new town writes no Size chunk until the value changes.
  int32_t Size = 100;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TTownItem>()
        .String(1, "Name", &TTownItem::Name, false)
        .Int(4, "Size", &TTownItem::Size, 100)
        .Build();
    return binding;
  }
};

struct TProbeSound : TCatalogBaseItem {
  // Bound with false as the last argument, so the chunk is written even when the string is empty.
  // A reset sound therefore takes three bytes: ID 1, length 0 and the end mark.
  std::string FileName;
  int32_t Volume = 100;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TProbeSound>()
        .String(1, "FileName", &TProbeSound::FileName, false)
        .Int(3, "Volume", &TProbeSound::Volume, 100)
        .Build();
    return binding;
  }
};

// One field of every kind.
struct TProbeItem : TCatalogItem {
  // The initialisers here repeat the defaults in the binding and must change with them: the reset
  // test writes a fresh object without calling Reset, so a Count that started at 8 would add a
  // chunk to the expected bytes.
  int32_t Count = 7;
  uint8_t Flag = 0;
  bool Ranged = true;
  double Scale = 1.0;
  // Bound as a fixed buffer of one byte, not as Byte like Flag. That changes what is written: Flag
  // is left out at its default, while Direction appears as 0A 01 02 even when it is 2.
  uint8_t Direction = 2;
  std::array<int16_t, 2> Pair{};
  std::vector<uint16_t> Data;
  std::vector<uint8_t> Script{0, 0, 0, 0};
  TProbeSound Sound;
  TCatalog<TTownItem> Towns;
  // Left out of the bytes in two cases: at its default of 1, and at 0 through the OmitIf
  // predicate. Since an absent chunk keeps the reset value, a stored 0 reads back as 1.
  int32_t HeroID = 1;

  const TBinding& Binding() const override {
    // OmitIf adds no row of its own; it attaches to the row declared just before it, here HeroID,
    // so its place in the chain matters.
    static const TBinding binding = TBindingOf<TProbeItem>()
        .String(1, "Name", &TProbeItem::Name)
        .Int(2, "Count", &TProbeItem::Count, 7)
        .Byte(3, "Flag", &TProbeItem::Flag, 0)
        .Real(4, "Scale", &TProbeItem::Scale, 1.0)
        .Fixed(5, "Pair", &TProbeItem::Pair)
        .Dynamic(6, "Data", &TProbeItem::Data)
        .Sub(7, "Sound", &TProbeItem::Sound)
        .List(8, "Towns", &TProbeItem::Towns)
        .Bool(9, "Ranged", &TProbeItem::Ranged, true)
        .Fixed(10, "Direction", &TProbeItem::Direction, uint8_t{2})
        .Dynamic(11, "Script", &TProbeItem::Script, std::vector<uint8_t>{0, 0, 0, 0})
        .Int(12, "HeroID", &TProbeItem::HeroID, 1)
        .OmitIf([](const TProbeItem& r) { return r.HeroID == 0; })
        .Build();
    return binding;
  }
};

// What a reset probe writes. Buffers, sub-records and lists are present even at their defaults,
// while Name, Count, Flag, Scale, Ranged and HeroID are missing because they hold theirs.
const TBytes kProbeResetTail = Bytes({0x05, 0x04, 0, 0, 0, 0,           // Pair
                                      0x06, 0x00,                       // Data
                                      0x07, 0x03, 0x01, 0x00, 0x00,     // Sound: FileName "" always written
                                      0x08, 0x01, 0x00,                 // Towns: empty list
                                      0x0A, 0x01, 0x02,                 // Direction
                                      0x0B, 0x04, 0, 0, 0, 0,           // Script
                                      0x00});

TEST(CatalogWorkedExample, RecordAndList) {
  TTownItem town;
  town.Name = "Town";
  town.Size = 120;
  // Reads as chunk 1, length 4, "Town"; chunk 4, length 1, 0x78 = 120; end mark. The ID of the
  // town is not part of its record.
  EXPECT_EQ(town.ToBytes(), Bytes({0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x04, 0x01, 0x78, 0x00}));
  town.Size = 100;
  EXPECT_EQ(town.ToBytes(), Bytes({0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x00}));

  TCatalog<TTownItem> list;
  list.GetOrCreate(3).Name = "Town";
  TStreamWriter out;
  list.Write(out);
  // Count 1, element ID 3, then the record. An element carries no length, so a reader finds the
  // next one only by reaching the end mark of this one.
  EXPECT_EQ(out.Bytes(), Bytes({0x01, 0x03, 0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x00}));

  TStreamReader in(out.Bytes());
  TCatalog<TTownItem> back;
  back.Read(in);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Find(3)->Name, "Town");
  // No Size chunk was stored, so this 100 comes from the reset before reading.
  EXPECT_EQ(back.Find(3)->Size, 100);
}

TEST(CatalogWrite, ResetProbeWritesOnlyAlwaysWrittenChunks) {
  TProbeItem probe;
  EXPECT_EQ(probe.ToBytes(), kProbeResetTail);
}

TEST(CatalogWrite, EncodingOfEachKind) {
  TProbeItem probe;
  probe.Count = -1;
  probe.Flag = 9;
  probe.Scale = 2.0;
  // Buffer elements are stored low byte first: 0x0102 becomes 02 01 and -2 becomes FE FF. Integers
  // in Int chunks go the other way, with the highest bits first.
  probe.Pair = {0x0102, -2};
  probe.Data = {0xA1B2};
  probe.Ranged = false;
  probe.HeroID = 0;  // left out by the predicate although not the default
  // An integer is split into groups of 7 bits, and the top bit of a byte says that another
  // follows. For -1 the first byte 8F gives 4 one bits and the next four give 7 each, 32 in all.
  const TBytes expected = Bytes({0x02, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // -1 takes 5 bytes
                                 0x03, 0x01, 0x09,
                                 0x04, 0x08, 0, 0, 0, 0, 0, 0, 0, 0x40,
                                 0x05, 0x04, 0x02, 0x01, 0xFE, 0xFF,
                                 0x06, 0x02, 0xB2, 0xA1,
                                 0x07, 0x03, 0x01, 0x00, 0x00,
                                 0x08, 0x01, 0x00,
                                 0x09, 0x01, 0x00,
                                 0x0A, 0x01, 0x02,
                                 0x0B, 0x04, 0, 0, 0, 0,
                                 0x00});
  EXPECT_EQ(probe.ToBytes(), expected);
}

TEST(CatalogWrite, EmptyRecordAndEmptyListAreOneByte) {
  struct TEmpty : TCatalogItem {
    const TBinding& Binding() const override {
      static const TBinding binding = TBindingOf<TEmpty>().Build();
      return binding;
    }
  };
  // The same single byte means two things: here it is the end mark of a record with no chunks, and
  // for the list below it is a count of zero.
  EXPECT_EQ(TEmpty().ToBytes(), Bytes({0x00}));
  TCatalog<TEmpty> list;
  TStreamWriter out;
  list.Write(out);
  EXPECT_EQ(out.Bytes(), Bytes({0x00}));
}

TEST(CatalogWrite, LongSubRecordGetsMultiByteLength) {
  TProbeItem probe;
  // The sound's payload is 1 byte of ID, 2 of length, 200 of text and 1 end mark, 204 in total.
  // That is above 127, so the outer length needs two bytes as well, 81 4C.
  probe.Sound.FileName = std::string(200, 'x');
  const TBytes bytes = probe.ToBytes();
  TProbeItem back;
  back.FromBytes(bytes);
  EXPECT_EQ(back.Sound.FileName, probe.Sound.FileName);
  EXPECT_EQ(back.ToBytes(), bytes);
}

// Each case: the bytes of a record and what reading them must give.
struct TReadCase {
  // Becomes part of the test name, so it must be unique within the suite and use only letters,
  // digits and underscores.
  const char* Name;
  TBytes Input;
  std::function<void(const TProbeItem&)> Check;
  // Rows that leave this out require the whole input to be consumed.
  uint64_t ConsumedFromEnd = 0;  // bytes left unread after the end mark
};

class ChunkReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ChunkReadTest, Reads) {
  const TReadCase& c = GetParam();
  TProbeItem probe;
  // No row expects 555, so a value surviving from before the read shows up, for example in the row
  // for the empty record, which expects 7.
  probe.Count = 555;  // Read must reset first
  TStreamReader in(c.Input);
  probe.Read(in);
  EXPECT_EQ(in.Remaining(), c.ConsumedFromEnd);
  c.Check(probe);
}

// Each input is a complete record, so the rows show what a reader tolerates rather than rejects.
// In the row for unknown IDs, 87 68 is a two-byte ID, 7 * 128 + 104 = 1000, whose one-byte payload
// is passed over by its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkReadTest,
    testing::Values(
        TReadCase{"EmptyRecordGivesDefaults", Bytes({0x00}),
                  [](const TProbeItem& p) {
                    EXPECT_EQ(p.Count, 7);
                    EXPECT_EQ(p.Script, (TBytes{0, 0, 0, 0}));
                    EXPECT_EQ(p.Direction, 2);
                    EXPECT_EQ(p.Sound.Volume, 100);
                  }},
        TReadCase{"OutOfOrderChunks", Bytes({0x05, 0x04, 0x01, 0x00, 0x02, 0x00, 0x02, 0x01, 0x09, 0x00}),
                  [](const TProbeItem& p) {
                    EXPECT_EQ(p.Count, 9);
                    EXPECT_EQ(p.Pair[0], 1);
                    EXPECT_EQ(p.Pair[1], 2);
                  }},
        TReadCase{"UnknownIdsAreSkipped",
                  Bytes({0x0D, 0x02, 0xAA, 0xBB, 0x87, 0x68, 0x01, 0x00, 0x02, 0x01, 0x03, 0x00}),
                  [](const TProbeItem& p) { EXPECT_EQ(p.Count, 3); }},
        TReadCase{"WrongLengthsKeepResetValues",
                  Bytes({0x03, 0x02, 0x05, 0x05,               // byte with L 2
                         0x04, 0x04, 0, 0, 0x80, 0x3F,          // real with L 4
                         0x05, 0x02, 0x09, 0x00,                // fixed of 4 bytes with L 2
                         0x0A, 0x00,                            // fixed of 1 byte with L 0
                         0x02, 0x01, 0x04, 0x00}),
                  [](const TProbeItem& p) {
                    // A payload whose length does not fit the field is skipped, not partly
                    // applied: the real needs 8 bytes and gets 4, so Scale keeps its reset value.
                    EXPECT_EQ(p.Flag, 0);
                    EXPECT_EQ(p.Scale, 1.0);
                    EXPECT_EQ(p.Pair[0], 0);
                    EXPECT_EQ(p.Direction, 2);
                    EXPECT_EQ(p.Count, 4) << "the chunk after the bad ones must still be read";
                  }},
        TReadCase{"PayloadLongerThanConsumed", Bytes({0x02, 0x03, 0x05, 0xEE, 0xEE, 0x03, 0x01, 0x06, 0x00}),
                  [](const TProbeItem& p) {
                    // The integer uses only the first of the 3 payload bytes; the two EE bytes
                    // must not be taken for the next chunk ID.
                    EXPECT_EQ(p.Count, 5);
                    EXPECT_EQ(p.Flag, 6) << "reading resumes at start + L";
                  }},
        TReadCase{"SubRecordEndsBeforeItsChunk",
                  Bytes({0x07, 0x05, 0x03, 0x01, 0x32, 0x00, 0xEE, 0x02, 0x01, 0x08, 0x00}),
                  [](const TProbeItem& p) {
                    // The sound ends at its own zero byte, the fourth of the 5 bytes in its chunk.
                    // The EE after it is skipped, and the outer record goes on with chunk 2.
                    EXPECT_EQ(p.Sound.Volume, 50);
                    EXPECT_EQ(p.Count, 8);
                  }},
        TReadCase{"DynamicBufferDropsPartialElement", Bytes({0x06, 0x03, 0x01, 0x02, 0x03, 0x00}),
                  [](const TProbeItem& p) { EXPECT_EQ(p.Data, (std::vector<uint16_t>{0x0201})); }},
        TReadCase{"EmptyDynamicBuffer", Bytes({0x0B, 0x00, 0x00}),
                  [](const TProbeItem& p) { EXPECT_TRUE(p.Script.empty()); }},
        TReadCase{"BoolTakesAnyNonZeroByte", Bytes({0x09, 0x01, 0x00, 0x00}),
                  [](const TProbeItem& p) { EXPECT_FALSE(p.Ranged); }},
        TReadCase{"RepeatedChunkLastWins", Bytes({0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x00}),
                  [](const TProbeItem& p) { EXPECT_EQ(p.Count, 2); }},
        TReadCase{"TrailingBytesAreLeftUnread", Bytes({0x02, 0x01, 0x01, 0x00, 0xAB, 0xCD}),
                  [](const TProbeItem& p) { EXPECT_EQ(p.Count, 1); }, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TBadReadCase {
  const char* Name;
  TBytes Input;
};

class ChunkReadErrorTest : public testing::TestWithParam<TBadReadCase> {};

// In contrast to a wrong length for a known field, broken framing ends the read with an exception.
TEST_P(ChunkReadErrorTest, RaisesStreamReadError) {
  TProbeItem probe;
  TStreamReader in(GetParam().Input);
  EXPECT_THROW(probe.Read(in), EReadError);
}

// Several rows have enough bytes in the stream but not in the chunk. In IntegerRunsPastItsChunk
// the payload is the single byte 81, which announces another; the 01 after it lies outside the
// chunk and must not be borrowed. The rows with huge values encode 0xFFFFFFFF as a length and as a
// count, both far beyond the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkReadErrorTest,
    testing::Values(TBadReadCase{"Empty", {}}, TBadReadCase{"NoEndMark", Bytes({0x02, 0x01, 0x05})},
                    TBadReadCase{"LengthPastEnd", Bytes({0x0D, 0x05, 0x01, 0x00})},
                    TBadReadCase{"HugeLength", Bytes({0x0D, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
                    TBadReadCase{"OverlongId", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x00, 0x00})},
                    TBadReadCase{"IntegerRunsPastItsChunk", Bytes({0x02, 0x01, 0x81, 0x01, 0x00})},
                    TBadReadCase{"SubRecordRunsPastItsChunk", Bytes({0x07, 0x02, 0x03, 0x01, 0x32, 0x00, 0x00})},
                    TBadReadCase{"ListCountPastItsChunk", Bytes({0x08, 0x02, 0x05, 0x01, 0x00})},
                    TBadReadCase{"HugeListCount", Bytes({0x08, 0x06, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChunkReadErrorTest, EveryTruncationRaisesAndEmptiesLists) {
  TProbeItem probe;
  // Values are chosen so that cuts fall inside longer encodings as well: 300 takes two bytes and
  // the town size of -5 takes five.
  probe.Count = 300;
  probe.Sound.FileName = "Bell";
  probe.Data = {1, 2, 3};
  probe.Towns.GetOrCreate(1).Name = "A";
  probe.Towns.GetOrCreate(4).Size = -5;
  TCatalog<TProbeItem> list;
  list.GetOrCreate(2).Assign(probe);
  list.GetOrCreate(3).Assign(probe);
  TStreamWriter out;
  list.Write(out);
  const TBytes& bytes = out.Bytes();
  // Stops before the full size because every shorter prefix is incomplete: the last byte is the
  // end mark of the second element. The full input is read separately after the loop.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TStreamReader in(bytes.data(), cut);
    TCatalog<TProbeItem> back;
    // Gives the list an element before the read, so the count of 0 below proves that a failed read
    // drops old content as well as the elements read so far.
    back.GetOrCreate(9);
    EXPECT_THROW(back.Read(in), EReadError) << "cut at " << cut;
    EXPECT_EQ(back.Count(), 0) << "cut at " << cut;
  }
  TStreamReader in(bytes);
  TCatalog<TProbeItem> back;
  back.Read(in);
  ASSERT_EQ(back.Count(), 2);
  // Comparing with the probe works although the element has ID 3, because the ID is written by the
  // list and not by the record.
  EXPECT_EQ(back.Find(3)->ToBytes(), probe.ToBytes());
}

TEST(CatalogRecordChecks, ProbePassesGenericChecks) {
  CheckRecordClass<TProbeItem>();
  CheckRecordClass<TTownItem>();
}

TEST(CatalogAssign, CopiesThroughTheStream) {
  TProbeItem source;
  source.Name = "Src";
  source.Towns.GetOrCreate(7).Name = "Seven";
  TProbeItem target;
  target.Flag = 3;
  target.Towns.GetOrCreate(1);
  target.Assign(source);
  // The source's Flag is at its default and so absent from its bytes; the 3 goes away only because
  // reading resets the target first.
  EXPECT_EQ(target.Flag, 0);
  EXPECT_EQ(target.Name, "Src");
  ASSERT_EQ(target.Towns.Count(), 1);
  EXPECT_EQ(target.Towns.ItemAt(0)->ID, 7);
  EXPECT_EQ(target.Towns.ItemAt(0)->Name, "Seven");

  TProbeItem copied(source);
  // Changes the source after the copy: if both shared their town elements, the copy would now say
  // "Changed".
  source.Towns.Find(7)->Name = "Changed";
  EXPECT_EQ(copied.Towns.Find(7)->Name, "Seven") << "copies own their elements";
}

// ---------------------------------------------------------------------------
// Lists

std::vector<int32_t> Ids(const TCatalog<TTownItem>& list) {
  std::vector<int32_t> ids;
  for (const TTownItem& item : list) ids.push_back(item.ID);
  return ids;
}

TCatalog<TTownItem> ListWithIds(std::initializer_list<int32_t> ids) {
  TCatalog<TTownItem> list;
  // The name keeps the ID an element was created with, so tests can still tell elements apart
  // after the list renumbers them.
  for (int32_t id : ids) list.GetOrCreate(id).Name = std::to_string(id);
  return list;
}

TEST(CatalogList, ReadOrdersElementsById) {
  TCatalog<TTownItem> source = ListWithIds({5, 2, 9});
  EXPECT_EQ(Ids(source), (std::vector<int32_t>{2, 5, 9}));
  // Write in file order 5, 2, 9 by hand.
  const TBytes bytes = Concat({Bytes({0x03}), Bytes({0x05, 0x01, 0x01, 0x35, 0x00}), Bytes({0x02, 0x01, 0x01, 0x32, 0x00}),
                               Bytes({0x09, 0x01, 0x01, 0x39, 0x00})});
  TStreamReader in(bytes);
  TCatalog<TTownItem> list;
  list.Read(in);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 5, 9}));
  EXPECT_EQ(list.Find(5)->Name, "5");
}

TEST(CatalogList, RepeatedIdReadsOverTheEarlierElement) {
  // The stored count is 3 but only two elements result: ID 4 named "a", ID 2 with an empty record,
  // then ID 4 again with Size 7 and no name.
  const TBytes bytes = Bytes({0x03, 0x04, 0x01, 0x01, 0x61, 0x00, 0x02, 0x00, 0x04, 0x04, 0x01, 0x07, 0x00});
  TStreamReader in(bytes);
  TCatalog<TTownItem> list;
  list.Read(in);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(list.Find(4)->Name, "") << "the second read resets the element";
  EXPECT_EQ(list.Find(4)->Size, 7);
}

TEST(CatalogList, RemoveRenumbersTheFollowingElements) {
  TCatalog<TTownItem> list = ListWithIds({1, 2, 3});
  EXPECT_TRUE(list.Remove(2));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));
  // The element created as 3 now answers to ID 2, so an ID held from before a removal may refer to
  // another element afterwards.
  EXPECT_EQ(list.Find(2)->Name, "3");
  EXPECT_FALSE(list.Remove(8));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));
}

TEST(CatalogList, FindScansPastGaps) {
  // An ID is not a position: 7 is the third element here. IDs in the gap, past the end, zero or
  // negative all give null.
  const TCatalog<TTownItem> list = ListWithIds({1, 2, 7});
  ASSERT_NE(list.Find(7), nullptr);
  EXPECT_EQ(list.Find(7)->ID, 7);
  EXPECT_EQ(list.Find(3), nullptr);
  EXPECT_EQ(list.Find(8), nullptr);
  EXPECT_EQ(list.Find(0), nullptr);
  EXPECT_EQ(list.Find(-1), nullptr);
  const TCatalog<TTownItem> shifted = ListWithIds({2, 3, 4});
  EXPECT_EQ(shifted.Find(3)->ID, 3) << "the direct slot holds ID 2 here";
}

TEST(CatalogList, GetOrCreateInsertsInOrderAndReturnsExisting) {
  TCatalog<TTownItem> list = ListWithIds({2, 6});
  TTownItem& created = list.GetOrCreate(4);
  EXPECT_EQ(created.Size, 100) << "new elements are reset";
  // The address is compared before 1 and 9 are added, so the test does not rely on a reference
  // outliving a later insertion.
  EXPECT_EQ(&list.GetOrCreate(4), &created);
  list.GetOrCreate(1);
  list.GetOrCreate(9);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 4, 6, 9}));
}

TEST(CatalogList, AppendResizeClearItemAt) {
  TCatalog<TTownItem> list;
  EXPECT_EQ(list.Append().ID, 1);
  list.GetOrCreate(5);
  // The new ID is one above the last element's, not the count plus one: after 1 and 5 it is 6, not
  // 3.
  EXPECT_EQ(list.Append().ID, 6);
  EXPECT_EQ(list.ItemAt(2)->ID, 6);
  EXPECT_EQ(list.ItemAt(3), nullptr);
  EXPECT_EQ(list.ItemAt(-1), nullptr);
  // The list already holds three elements, with IDs 1, 5 and 6, yet they become 1, 2 and 3.
  // Resizing therefore changes IDs even when the count stays the same.
  list.Resize(3);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.Find(2)->Size, 100);
  list.Resize(0);
  EXPECT_EQ(list.Count(), 0);
  list.GetOrCreate(1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(CatalogList, AssignCopiesIdsAndContent) {
  TCatalog<TTownItem> source = ListWithIds({3, 8});
  source.Find(8)->Size = 1;
  TCatalog<TTownItem> target = ListWithIds({1});
  target.Assign(source);
  EXPECT_EQ(Ids(target), (std::vector<int32_t>{3, 8}));
  EXPECT_EQ(target.Find(8)->Size, 1);
  EXPECT_NE(target.Find(8), source.Find(8));
}

TEST(CatalogList, FindOrRaiseNamesTheMissingThing) {
  const TCatalog<TTownItem> list = ListWithIds({1});
  EXPECT_EQ(list.FindOrRaise(1, "x").ID, 1);
  try {
    list.FindOrRaise(2, "Event script referenced a town that does not exist.");
    // Reached only when nothing was thrown; without it a lookup that silently succeeded would pass
    // the test.
    FAIL();
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a town that does not exist.");
  }
}

TEST(CatalogList, DefaultCountFillsResetList) {
  struct TGroupItem : TCatalogItem {
    TCatalog<TTownItem> Pages;
    const TBinding& Binding() const override {
      // The last argument is the number of elements a reset list starts with.
      static const TBinding binding = TBindingOf<TGroupItem>().List(11, "Pages", &TGroupItem::Pages, 1).Build();
      return binding;
    }
  };
  TGroupItem group;
  group.Reset();
  ASSERT_EQ(group.Pages.Count(), 1);
  EXPECT_EQ(group.Pages.ItemAt(0)->ID, 1);
  group.FromBytes(Bytes({0x00}));
  EXPECT_EQ(group.Pages.Count(), 1) << "an absent list keeps its reset elements";
  // Chunk 11, length 1, count 0, end mark. This is why an empty list has to be written: left out,
  // it would read back with its one default element.
  group.FromBytes(Bytes({0x0B, 0x01, 0x00, 0x00}));
  EXPECT_EQ(group.Pages.Count(), 0) << "a stored empty list stays empty";
}

TEST(CatalogBinding, RejectsBadTables) {
  struct TBad : TCatalogItem {
    int32_t A = 0;
    const TBinding& Binding() const override {
      static const TBinding binding = TBindingOf<TBad>().Build();
      return binding;
    }
  };
  // The whole chain is inside the check, so it does not matter which call throws. The two rows
  // clash by ID, not by name or member. An ID of 0 could not be told from the end mark of a
  // record.
  EXPECT_THROW(TBindingOf<TBad>().Int(1, "A", &TBad::A).Int(1, "B", &TBad::A).Build(), std::logic_error);
  EXPECT_THROW(TBindingOf<TBad>().Int(0, "A", &TBad::A).Build(), std::logic_error);
  EXPECT_THROW(TBindingOf<TBad>().Int(1000, "A", &TBad::A).Build(), std::logic_error);
}

TEST(CatalogBinding, GenericWalkDescribesRows) {
  // The record is a temporary that is gone after this statement; the reference stays valid because
  // the binding is a static object inside Binding().
  const TBinding& binding = TProbeItem().Binding();
  ASSERT_EQ(binding.Rows().size(), 12u);
  const TFieldBinding* pair = binding.FindByName("Pair");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->Kind, TFieldKind::FixedBuffer);
  EXPECT_EQ(pair->ElementSize, 2u);
  EXPECT_TRUE(pair->ElementSigned);
  // Two elements of 2 bytes each; this is the length a stored chunk must have to be accepted.
  EXPECT_EQ(pair->FixedSize(), 4u);
  const TFieldBinding* towns = binding.Find(8);
  ASSERT_NE(towns, nullptr);
  // Leads from the list row into the binding of its element type, where chunk 4 is the town's
  // Size.
  EXPECT_EQ(towns->SubBinding().Find(4)->IntDefault, 100);
  EXPECT_EQ(towns->CreateElement(6)->ID, 6);
  EXPECT_TRUE(binding.Find(12)->HasOmitIf);
  EXPECT_EQ(binding.Find(11)->BufferDefault, (std::vector<int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(binding.Find(13), nullptr);
  EXPECT_EQ(binding.Find(100000), nullptr);
}

}  // namespace
