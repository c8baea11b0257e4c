/*
 * Tests TQelMap, a map unit with two tile layers, events and settings, and the layer class
 * TQelMapLayer. UnitFile wraps hand-made chunks into a file, while other tests write a map and
 * read it back. The rule behind many of them is that both layers hold Width times Height tiles
 * after a read, whatever the chunk order and even when a layer chunk does not fit. ReadFile works
 * on bytes; LoadMap finds the file by map ID, puts its name into read errors and looks up the
 * tileset in the registered database.
 */
#include "files/MapUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "files/FilesTestUtil.h"
#include "format/RecordChecks.h"
#include "shell/GameFiles.h"

namespace {

// The 0x00 ends the record. Without chunks the result is still a valid unit in which each field
// has its default.
std::vector<uint8_t> UnitFile(const std::vector<uint8_t>& recordChunks) {
  return TBytes().Text("QelMapUnit").Raw(recordChunks).Raw({0x00});
}

bool AllTiles(const TQelMapLayer& layer, uint16_t tile) {
  // This is also true for a layer without tiles, so a test that relies on it should check the size
  // as well.
  return std::all_of(layer.Tiles().begin(), layer.Tiles().end(), [tile](uint16_t t) { return t == tile; });
}

}  // namespace

TEST(QelMap, RecordLayout) {
  TRecordCheckOptions options;
  // The layers follow Width and Height; the fixup sizes them to the values
  // the check chose and puts a tile in each.
  options.Skip = {"LowerLayer", "UpperLayer"};
  options.Fixup = [](TCatalogBaseItem& record) {
    auto& map = static_cast<TQelMap&>(record);
    map.LowerLayer.Resize(map.Width, map.Height);
    map.UpperLayer.Resize(map.Width, map.Height);
    // The two bytes of 0x0203 differ, so a swapped byte order would show. The upper layer's tile
    // sits in the last corner, where a wrong size would lose it.
    map.LowerLayer.SetTile(1, 2, 0x0203);
    map.UpperLayer.SetTile(map.Width - 1, map.Height - 1, 5000);
  };
  CheckRecordClass<TQelMap>(options);
}

TEST(QelMap, FileNames) {
  // The number is padded to four digits but not cut to them: 7 gives 0007, while 12345 keeps its
  // five digits.
  const struct {
    int32_t Id;
    const char* Name;
  } cases[] = {{1, "Map0001.qmu"}, {7, "Map0007.qmu"}, {10000, "Map10000.qmu"}, {12345, "Map12345.qmu"}};
  for (const auto& c : cases) EXPECT_EQ(MapUnitFileName(c.Id), c.Name);
}

TEST(QelMap, EmptyRecordIsTheResetMap) {
  TQelMap map;
  // Without size chunks the map is 20 x 15 = 300 tiles. The layers fill with different tiles, 0
  // below and 10000 above.
  map.ReadFile(UnitFile({}));
  EXPECT_EQ(map.ChipSetID, 1);
  EXPECT_EQ(map.LowerLayer.Width(), 20);
  EXPECT_EQ(map.LowerLayer.Height(), 15);
  EXPECT_EQ(map.UpperLayer.Tiles().size(), 300u);
  EXPECT_TRUE(AllTiles(map.LowerLayer, 0));
  EXPECT_TRUE(AllTiles(map.UpperLayer, 10000));
  EXPECT_EQ(map.Events.Count(), 0);
}

TEST(QelMap, RoundTripWithLayersAndEvents) {
  TQelMap map;
  map.Width = 3;
  map.Height = 2;
  // The layers are brought to the new Width and Height by hand, so the 6 tiles of each match the
  // size that goes into the file.
  map.LowerLayer.Resize(3, 2);
  map.UpperLayer.Resize(3, 2);
  map.LowerLayer.SetTile(2, 1, 0x1234);
  map.UpperLayer.SetTile(0, 0, 10001);
  map.ScrollType = 3;
  map.PanoramaName = "Sky";
  // With its 16 bits all set, this tile would come back as -1 if it were handled as a signed
  // number.
  map.GeneratorTiles[17] = 0xFFFF;
  TQelEventItem& event = map.Events.GetOrCreate(4);
  event.Name = "Door";
  event.X = 2;
  TQelEventPageItem& page = event.Pages.GetOrCreate(1);
  page.CharSet = "Hero";
  page.Script.Clear();
  page.Script.Add().Code = kCmdShowMessage;
  page.Script.Add();

  const std::vector<uint8_t> bytes = map.WriteFile();
  TQelMap back;
  back.ReadFile(bytes);
  EXPECT_EQ(back.WriteFile(), bytes);
  EXPECT_EQ(back.LowerLayer.Tile(2, 1), 0x1234);
  EXPECT_EQ(back.LowerLayer.Tile(0, 0), 0);
  EXPECT_EQ(back.UpperLayer.Tile(0, 0), 10001);
  // The test set no wrap flag itself; both follow from ScrollType 3 when the file is read.
  EXPECT_TRUE(back.LowerLayer.WrapX && back.LowerLayer.WrapY);
  EXPECT_EQ(back.GeneratorTile(17), 0xFFFF);
  ASSERT_NE(back.Events.Find(4), nullptr);
  EXPECT_EQ(back.Events.Get(4).Pages.Get(1).CharSet, "Hero");
  EXPECT_EQ(back.Events.Get(4).Pages.Get(1).Script.Line(0)->Code, kCmdShowMessage);
}

// Width and Height come from the file; the layers are sized from them.
TEST(QelMap, SizeFromTheFileIsChecked) {
  // The limits 1 and 5000 are tried on both sides of each bound. 65536 x 65536 is 2^32, which
  // wraps to 0 in 32 bits, so a check of the product alone could let it pass. The smallest int32_t
  // is written as a subtraction because 2147483648 does not fit an int.
  const struct {
    int32_t Width, Height;
    bool Accepted;
  } cases[] = {
      {1, 1, true},    {5000, 1, true},  {1, 5000, true},  {0, 15, false},     {20, 0, false},
      {-1, 15, false}, {20, -7, false},  {5001, 1, false}, {1, 5001, false},   {-2147483647 - 1, 1, false},
      {65536, 65536, false},
  };
  for (const auto& c : cases) {
    TQelMap map;
    // Chunk 2 is the width and chunk 3 the height. Negative sizes go through Int as five-byte BER
    // values and must come back negative in the message.
    const std::vector<uint8_t> file = UnitFile(TBytes().Int(2, c.Width).Int(3, c.Height));
    if (c.Accepted) {
      map.ReadFile(file);
      EXPECT_EQ(map.LowerLayer.Width(), c.Width);
      EXPECT_EQ(map.UpperLayer.Height(), c.Height);
      EXPECT_EQ(map.UpperLayer.Tiles().size(), static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height));
      EXPECT_TRUE(AllTiles(map.UpperLayer, 10000));
    } else {
      try {
        map.ReadFile(file);
        ADD_FAILURE() << c.Width << " x " << c.Height << " accepted";
      } catch (const EReadError& e) {
        // ReadFile gets bytes without a name, so the detail after the carriage return holds just
        // the size. LoadMap puts the file name in front of it, as a later test shows.
        EXPECT_EQ(e.what(), "Stream read error\r(map size " + std::to_string(c.Width) + " x " +
                                std::to_string(c.Height) + " tiles; width and height must be 1 to 5000)")
            << c.Width << " x " << c.Height;
      }
    }
  }
}

TEST(QelMap, LayersDoNotDependOnChunkOrder) {
  // 4 x 2 tiles of 7 and 8; once with the layers after the size, once before.
  const std::vector<uint8_t> size = TBytes().Int(2, 4).Int(3, 2);
  // A layer needs 4 x 2 = 8 tiles. If a reader checked it on arrival, the reversed file would be
  // measured against the reset size of 300 tiles and lose its layers.
  const std::vector<uint8_t> layers = TBytes().Tiles(71, 8, 7).Tiles(72, 8, 8);
  TQelMap ascending;
  ascending.ReadFile(UnitFile(TBytes().Raw(size).Raw(layers)));
  TQelMap reversed;
  reversed.ReadFile(UnitFile(TBytes().Raw(layers).Raw(size)));
  for (const TQelMap* map : {&ascending, &reversed}) {
    EXPECT_EQ(map->LowerLayer.Width(), 4);
    EXPECT_EQ(map->LowerLayer.Height(), 2);
    EXPECT_TRUE(AllTiles(map->LowerLayer, 7));
    EXPECT_TRUE(AllTiles(map->UpperLayer, 8));
  }
  // The order of the chunks in the file read is not remembered: both maps write the same bytes.
  EXPECT_EQ(ascending.WriteFile(), reversed.WriteFile());
}

TEST(QelMap, LayerChunkOfTheWrongSizeLeavesFillTiles) {
  // At the reset size a layer needs 300 tiles, or 600 bytes, so 299 tiles, 601 bytes and 599 bytes
  // all miss it. At width 30 it needs 30 * 15 = 450 tiles, and 300 are too few.
  const struct {
    const char* Name;
    std::vector<uint8_t> Chunks;
  } cases[] = {
      // Width 30 but the chunk holds the 20 x 15 of the reset size.
      {"sized for another width", TBytes().Int(2, 30).Tiles(71, 300, 5).Tiles(72, 300, 5)},
      {"one tile short", TBytes().Tiles(71, 299, 5).Tiles(72, 299, 5)},
      {"odd byte count", TBytes().Chunk(71, std::vector<uint8_t>(601, 5)).Chunk(72, std::vector<uint8_t>(599, 5))},
      {"empty chunk", TBytes().Chunk(71, {}).Chunk(72, {})},
  };
  for (const auto& c : cases) {
    TQelMap map;
    map.ReadFile(UnitFile(c.Chunks));
    // A chunk that does not fit is dropped whole and is no error: the layer still gets the map's
    // size, and none of the 5s in the chunk may show up.
    EXPECT_EQ(map.LowerLayer.Tiles().size(), static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height))
        << c.Name;
    EXPECT_EQ(map.LowerLayer.Width(), map.Width) << c.Name;
    EXPECT_TRUE(AllTiles(map.LowerLayer, 0)) << c.Name;
    EXPECT_TRUE(AllTiles(map.UpperLayer, 10000)) << c.Name;
  }
}

TEST(QelMap, ScrollTypeSetsWrapFlags) {
  // Type 1 wraps along Y, 2 along X and 3 along both. A type beyond 3, here 4, wraps neither way.
  const struct {
    uint8_t Type;
    bool X, Y;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {4, false, false}};
  for (const auto& c : cases) {
    TQelMap map;
    map.ReadFile(UnitFile(TBytes().Chunk(11, {c.Type})));
    for (const TQelMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
      EXPECT_EQ(layer->WrapX, c.X) << int(c.Type);
      EXPECT_EQ(layer->WrapY, c.Y) << int(c.Type);
    }
  }
}

TEST(QelMap, RoomHeightOfOneIsLeftOutAndReadsBackAsTwo) {
  TQelMap map;
  map.GeneratorRoomHeight = 1;
  TQelMap back;
  back.ReadFile(map.WriteFile());
  // Height 1 is not written, and a file without the chunk reads as 2, so 1 does not survive
  // saving.
  EXPECT_EQ(back.GeneratorRoomHeight, 2);
  EXPECT_EQ(back.GeneratorTile(18), 0);
  EXPECT_EQ(back.GeneratorTile(-1), 0);
}

TEST(QelMap, LayerResizeKeepsTheTopLeft) {
  TQelMapLayer layer(10000);
  layer.Resize(3, 3);
  layer.SetTile(0, 0, 1);
  layer.SetTile(2, 2, 9);
  layer.SetTile(3, 0, 5);   // outside: ignored
  layer.SetTile(-1, 0, 5);  // outside: ignored
  // Going from 3 x 3 to 2 x 4 drops column 2, and the 9 with it, and adds row 3 filled with 10000.
  // Of the 8 tiles just the 1 in the corner is left from before.
  layer.Resize(2, 4);
  EXPECT_EQ(layer.Tile(0, 0), 1);
  EXPECT_EQ(layer.Tile(1, 3), 10000);
  // A read outside the layer gives the fill tile, so it cannot be told from an empty place inside.
  EXPECT_EQ(layer.Tile(2, 2), 10000);  // outside the layer now
  EXPECT_EQ(layer.Tiles(), (std::vector<uint16_t>{1, 10000, 10000, 10000, 10000, 10000, 10000, 10000}));
  // Reset returns to 20 x 15 but keeps the fill tile given to the constructor.
  layer.Reset();
  EXPECT_EQ(layer.Width(), 20);
  EXPECT_TRUE(AllTiles(layer, 10000));
}

TEST(QelMap, LoadMapReadsTheUnitAndReplacesThePreviousMap) {
  TTempFolder folder;
  TQelMap map;
  try {
    map.LoadMap(7, folder.Folder());
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.what(), "The file " + folder.Folder() + "Map0007.qmu cannot be opened.");
  }

  TQelMap first;
  first.ChipSetID = 3;
  first.Events.GetOrCreate(1).Name = "A";
  WriteBytesTo(folder / "Map0007.qmu", first.WriteFile());
  WriteBytesTo(folder / "Map0008.qmu", UnitFile({}));
  // The map object that failed to load above is used again here, so a missing file must not leave
  // it unusable.
  map.LoadMap(7, folder.Folder());
  EXPECT_EQ(map.ID, 7);
  EXPECT_EQ(map.ChipSetID, 3);
  EXPECT_EQ(map.Events.Count(), 1);
  map.LoadMap(8, folder.Folder());
  EXPECT_EQ(map.ID, 8);
  // Map 8 is an empty record. ChipSetID 3 and the event of map 7 would still be here if loading
  // did not reset the map first.
  EXPECT_EQ(map.ChipSetID, 1);
  EXPECT_EQ(map.Events.Count(), 0);

  // The name is that of a map unit but the content starts like a map tree, so the header decides,
  // not the name.
  WriteBytesTo(folder / "Map0009.qmu", TBytes().Text("QelMapTree").Raw({0}));
  try {
    map.LoadMap(9, folder.Folder());
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), kBadHeaderMessage);
  }
}

TEST(QelMap, TruncatedUnitRaisesTheStreamError) {
  TQelMap map;
  std::vector<uint8_t> file = map.WriteFile();
  file.pop_back();  // the record's end mark
  EXPECT_THROW(map.ReadFile(file), EReadError);
  // A chunk longer than the file.
  EXPECT_THROW(map.ReadFile(TBytes().Text("QelMapUnit").Ber(71).Ber(1000).Raw({1, 2})), EReadError);
}

// Read errors of a map unit file name the file, and where reading stopped
// or why it failed.
TEST(QelMap, LoadMapNamesTheFileInItsReadErrors) {
  std::vector<uint8_t> cut = TQelMap().WriteFile();
  cut.pop_back();  // the record's end mark
  // The header string takes 11 bytes, a length and 10 characters. The long chunk adds one byte for
  // its ID and two for its length, so reading stops at 14; a lone ID ends at 12. The overlong
  // integer is given up after its fifth byte, 11 + 5 = 16. A bad size is reported with the reason
  // in place of an offset, and a bad header keeps its plain message.
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Message;
  } cases[] = {
      {"chunk longer than the file", TBytes().Text("QelMapUnit").Ber(71).Ber(1000).Raw({1, 2}),
       "Stream read error\r(Map0003.qmu, offset 14)"},
      {"end mark missing", cut, "Stream read error\r(Map0003.qmu, offset " + std::to_string(cut.size()) + ")"},
      {"chunk without its length", TBytes().Text("QelMapUnit").Ber(2), "Stream read error\r(Map0003.qmu, offset 12)"},
      {"overlong integer", TBytes().Text("QelMapUnit").Raw({0x81, 0x81, 0x81, 0x81, 0x81, 0x01}),
       "Stream read error\r(Map0003.qmu, offset 16)"},
      {"width zero", UnitFile(TBytes().Int(2, 0)),
       "Stream read error\r(Map0003.qmu: map size 0 x 15 tiles; width and height must be 1 to 5000)"},
      {"height too large", UnitFile(TBytes().Int(3, 5001)),
       "Stream read error\r(Map0003.qmu: map size 20 x 5001 tiles; width and height must be 1 to 5000)"},
      {"other file's header", TBytes().Text("QelMapTree").Raw({0}), kBadHeaderMessage},
      {"empty file", {}, kBadHeaderMessage},
  };
  TTempFolder folder;
  for (const auto& c : cases) {
    WriteBytesTo(folder / "Map0003.qmu", c.Bytes);
    TQelMap map;
    try {
      map.LoadMap(3, folder.Folder());
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST(QelMap, LoadMapNeedsItsTileset) {
  TTempFolder folder;
  TQelMap unit;
  unit.ChipSetID = 2;
  WriteBytesTo(folder / "Map0001.qmu", unit.WriteFile());
  TQelDataBase database;
  // Emptied first so that tileset 2 is missing for certain, whatever a new database holds.
  database.ChipSet.Clear();
  database.ChipSet.GetOrCreate(1);
  SetDataBase(&database);
  // The registered pointer is global, so it must be cleared on each way out, a failed assertion
  // included. Declared after database, the guard is destroyed before it; the other order would
  // leave the pointer on a dead object for a moment.
  struct TUnregister {
    ~TUnregister() { SetDataBase(nullptr); }
  } unregister;
  TQelMap map;
  try {
    map.LoadMap(1, folder.Folder());
    ADD_FAILURE() << "no error";
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a tileset that does not exist.");
  }
  // The file stays the same and just the database changes, so the earlier error came from the
  // tileset lookup.
  database.ChipSet.GetOrCreate(2);
  map.LoadMap(1, folder.Folder());
  EXPECT_EQ(map.ChipSetID, 2);
}

TEST(QelMap, ToolsSetLayerTilesThroughTheBinding) {
  TQelMap map;
  const TFieldBinding* lower = map.Binding().FindByName("LowerLayer");
  ASSERT_NE(lower, nullptr);
  // The size must be set before the tiles: SetElements expects Width times Height values, here 2,
  // and refuses the 3 below. It also sizes the layer, which nobody has resized in this test.
  map.Width = 2;
  map.Height = 1;
  lower->Access->SetElements(map, {7, 8});
  EXPECT_EQ(map.LowerLayer.Width(), 2);
  EXPECT_EQ(lower->Access->GetElements(map), (std::vector<int64_t>{7, 8}));
  EXPECT_THROW(lower->Access->SetElements(map, {1, 2, 3}), std::invalid_argument);
  TQelMap back;
  back.ReadFile(map.WriteFile());
  EXPECT_EQ(back.LowerLayer.Tile(1, 0), 8);
}
