/*
 * Tests how a tile ID leads to its terrain and passage entries, and how the three tables behind
 * those lookups are read and written. A lookup turns the ID into an index with TileIndex and then
 * checks that index against its own table. An empty record stands for the reset tables, so reading
 * must restore them and writing must leave them out.
 */
#include "database/ChipSet.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

TEST(ChipSet, TileIndexMapping) {
  struct TCase {
    int32_t TileId;
    int32_t Index;
  };
  // Below 3000 the index is ID / 1000. From 3000 it is 3 + (ID - 3000) / 50, so 3999 gives 3 + 19
  // = 22; from 4000 it is 6 + (ID - 4000) / 50. From 5000 it is 18 + ID - 5000 with no upper
  // limit, so callers must check it. From 10000 it is ID - 10000, held to 143.
  const TCase cases[] = {
      {0, 0},       {999, 0},     {1000, 1},    {2999, 2},    {3000, 3},   {3049, 3},
      {3050, 4},    {3999, 22},   {4000, 6},    {4999, 25},   {5000, 18},  {5143, 161},
      {5144, 162},  {9999, 5017}, {10000, 0},   {10005, 5},   {10143, 143}, {10200, 143},
  };
  for (const TCase& c : cases) EXPECT_EQ(TQelChipSetItem::TileIndex(c.TileId), c.Index) << c.TileId;
}

TEST(ChipSet, EntriesByTileId) {
  TQelChipSetItem tileset;
  // Each table gets its own number pattern, so a lookup in the wrong table gives a wrong value:
  // index 18 would read 118, 18 or 182.
  for (size_t i = 0; i < tileset.Terrain.size(); ++i) tileset.Terrain[i] = static_cast<uint16_t>(100 + i);
  for (size_t i = 0; i < tileset.LowerPassage.size(); ++i) tileset.LowerPassage[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < tileset.UpperPassage.size(); ++i) tileset.UpperPassage[i] = static_cast<uint8_t>(200 - i);
  EXPECT_EQ(tileset.TerrainOf(4999), 125);
  EXPECT_EQ(tileset.TerrainOf(5143), 261);
  EXPECT_EQ(tileset.TerrainOf(5144), 0);  // index above 161
  EXPECT_EQ(tileset.TerrainOf(9999), 0);
  EXPECT_EQ(tileset.TerrainOf(-5000), 0);
  EXPECT_EQ(tileset.LowerPassageOf(5000), 18);
  EXPECT_EQ(tileset.LowerPassageOf(6000), 0);
  EXPECT_EQ(tileset.UpperPassageOf(10000), 200);
  EXPECT_EQ(tileset.UpperPassageOf(10200), 57);
  EXPECT_EQ(tileset.UpperPassageOf(5143), 0);  // index 161 is past the upper table
}

TEST(ChipSet, ResetEntries) {
  TQelChipSetItem tileset;
  tileset.FromBytes(Record({}));
  EXPECT_EQ(tileset.TerrainOf(0), 1);
  EXPECT_EQ(tileset.LowerPassageOf(5100), 15);
  EXPECT_EQ(tileset.UpperPassageOf(10000), 31);
  EXPECT_EQ(tileset.UpperPassageOf(10001), 15);
}

TEST(ChipSet, TablesOfTheWrongSizeAreIgnored) {
  TQelChipSetItem tileset;
  // The terrain payload is one 16-bit entry short of the 324 bytes used further down. The fill
  // value 9 would show up if a table were taken over in part.
  tileset.FromBytes(Record({Raw(3, TBytes(322, 9)), Raw(4, TBytes(161, 9)), Raw(5, TBytes(145, 9))}));
  for (uint16_t terrain : tileset.Terrain) EXPECT_EQ(terrain, 1);
  EXPECT_EQ(tileset.LowerPassage, TQelChipSetItem::DefaultLowerPassage());
  EXPECT_EQ(tileset.UpperPassage, TQelChipSetItem::DefaultUpperPassage());

  TBytes terrain(324, 0);
  // Entries are stored low byte first, so bytes 2 and 3 form entry 1 as 0x1234.
  terrain[2] = 0x34;
  terrain[3] = 0x12;
  tileset.FromBytes(Record({Raw(3, terrain)}));
  EXPECT_EQ(tileset.Terrain[1], 0x1234);
  EXPECT_EQ(tileset.Terrain[0], 0);
}

TEST(ChipSet, TablesHoldingOnlyResetEntriesAreLeftOut) {
  TQelChipSetItem tileset;
  tileset.ChipSetFile = "World";
  EXPECT_EQ(tileset.ToBytes(), Record({Str(2, "World")}));

  // Each table is written as soon as one entry differs, entry 0 of the upper
  // table included, so that no entry is lost.
  const std::function<void(TQelChipSetItem&)> changes[] = {
      [](TQelChipSetItem& t) { t.Terrain[161] = 2; },
      [](TQelChipSetItem& t) { t.LowerPassage[0] = 0; },
      [](TQelChipSetItem& t) { t.UpperPassage[143] = 0; },
      [](TQelChipSetItem& t) { t.UpperPassage[0] = 15; },
  };
  for (const auto& change : changes) {
    TQelChipSetItem changed;
    change(changed);
    TQelChipSetItem back;
    back.FromBytes(changed.ToBytes());
    EXPECT_EQ(back.Terrain, changed.Terrain);
    EXPECT_EQ(back.LowerPassage, changed.LowerPassage);
    EXPECT_EQ(back.UpperPassage, changed.UpperPassage);
    // A record without any chunk is a single end mark, so more than one byte means that a table
    // was written.
    EXPECT_GT(changed.ToBytes().size(), 1u);
  }
}

TEST(ChipSet, LookupMessage) {
  TQelChipSet tilesets;
  tilesets.Resize(2);
  // Get takes an ID counted from 1 and ItemAt a position counted from 0.
  EXPECT_EQ(&tilesets.Get(2), tilesets.ItemAt(1));
  try {
    tilesets.Get(3);
    ADD_FAILURE();
  } catch (const EReferenceError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a tileset that does not exist.");
  }
}

TEST(ChipSet, RecordLayout) { CheckRecordClass<TQelChipSetItem>(); }

}  // namespace
