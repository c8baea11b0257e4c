/*
 * Tests TQelMapTree, which holds the map items, the order they have in the tree, the selected item
 * and the start positions. Data goes in through the object or through hand-made bytes from
 * TreeFile and TwoItems, and comes out through WriteFile, ReadFile and the lookups. The later
 * tests cover maps that do not exist, damaged files and loading from a game folder, where a second
 * load must leave nothing of the first.
 */
#include "files/MapTree.h"

#include <gtest/gtest.h>

#include "files/FilesTestUtil.h"
#include "format/RecordChecks.h"

namespace {

// A tree file: header, item list, tree order, selected item, start record.
std::vector<uint8_t> TreeFile(const std::vector<uint8_t>& items, std::initializer_list<uint32_t> order,
                              const std::vector<uint8_t>& start = {0x00}) {
  TBytes bytes;
  // The order is stored as a count followed by that many IDs, so the count must come from the same
  // list as the loop.
  bytes.Text("QelMapTree").Raw(items).Ber(static_cast<uint32_t>(order.size()));
  for (uint32_t id : order) bytes.Ber(id);
  // The 0 is the selected item. The default start record is a lone end mark, which leaves the
  // start positions at their defaults.
  return bytes.Ber(0).Raw(start);
}

// Root (ID 0) and map 1 under it; map 1 named "Town".
std::vector<uint8_t> TwoItems() {
  // The list starts with its count. An item is its ID, its chunks and the end mark 0x00; the root
  // has no chunks and keeps its defaults.
  return TBytes().Ber(2)
      .Ber(0).Raw({0x00})
      .Ber(1).Chunk(1, {'T', 'o', 'w', 'n'}).Int(2, 0).Chunk(4, {1}).Raw({0x00});
}

}  // namespace

TEST(QelMapTree, RecordLayouts) {
  CheckRecordClass<TQelEncountItem>();
  CheckRecordClass<TQelMapTreeItem>();
  CheckRecordClass<TQelMapStartPosition>();
}

TEST(QelMapTree, RoundTripKeepsItemsOrderAndStart) {
  TQelMapTree tree;
  TQelMapTreeItem& root = tree.GetOrCreate(0);
  root.Name = "Root";
  // Items are created as 0, 3, 1 but ordered as 0, 1, 3 below, so a reader that mixed up creation
  // and tree order would fail the check of TreeOrder()[2].
  TQelMapTreeItem& area = tree.GetOrCreate(3);
  area.ItemType = 2;
  area.ParentID = 1;
  // The values include a negative one and one above 32767: held in a signed 16-bit number, 40000
  // would come back as -25536.
  area.AreaRect = {1, 2, -3, 40000};
  TQelMapTreeItem& town = tree.GetOrCreate(1);
  town.Name = "\x92\xac";  // Shift-JIS bytes are kept as they are
  town.ItemType = 1;
  town.MusicMode = 2;
  town.Music.FileName = "Town1";
  town.Music.Volume = 80;
  town.Encounters.GetOrCreate(1).MonGroupID = 7;
  town.EncounterSteps = 40;
  tree.AppendToOrder(0);
  tree.AppendToOrder(1);
  tree.AppendToOrder(3);
  tree.SelectedItem = 3;
  tree.StartPositions().PartyMapID = 1;
  tree.StartPositions().PartyX = 5;
  tree.StartPositions().AirshipY = 9;

  const std::vector<uint8_t> bytes = tree.WriteFile();
  TQelMapTree back;
  back.ReadFile(bytes);
  // Comparing the rewritten file also covers the fields that have no check of their own below.
  EXPECT_EQ(back.WriteFile(), bytes);
  ASSERT_EQ(back.Count(), 3);
  ASSERT_EQ(back.TreeOrder().size(), 3u);
  EXPECT_EQ(back.TreeOrder()[2]->ID, 3);
  EXPECT_EQ(back.Get(1).Name, "\x92\xac");
  EXPECT_EQ(back.Get(1).Music.FileName, "Town1");
  EXPECT_EQ(back.Get(1).Encounters.Find(1)->MonGroupID, 7);
  EXPECT_EQ(back.Get(3).AreaRect[3], 40000);
  EXPECT_EQ(back.SelectedItem, 3);
  EXPECT_EQ(back.StartPositions().StartMap(0), 1);
  EXPECT_EQ(back.StartPositions().StartX(0), 5);
  EXPECT_EQ(back.StartPositions().StartY(3), 9);
}

TEST(QelMapTree, HandMadeFileLoadsWithDefaults) {
  TQelMapTree tree;
  tree.ReadFile(TreeFile(TwoItems(), {0, 1}));
  const TQelMapTreeItem& town = tree.Get(1);
  EXPECT_EQ(town.Name, "Town");
  EXPECT_EQ(town.ItemType, 1);
  EXPECT_EQ(town.EncounterSteps, 25);
  EXPECT_EQ(town.Music.FileName, "(OFF)");
  // The order holds pointers to the tree's own items, not copies, so the address must match.
  EXPECT_EQ(tree.TreeOrder()[1], &town);
  // Without start positions the tree still loads; party map 0 means unset.
  EXPECT_EQ(tree.StartPositions().PartyMapID, 0);
}

TEST(QelMapTree, StartPositionByVehicle) {
  TQelMapStartPosition start;
  start.PartyMapID = 1, start.PartyX = 2, start.PartyY = 3;
  start.BoatMapID = 4, start.BoatX = 5, start.BoatY = 6;
  start.ShipMapID = 7, start.ShipX = 8, start.ShipY = 9;
  start.AirshipMapID = 10, start.AirshipX = 11, start.AirshipY = 12;
  // Vehicle 0 is the party, 1 the boat, 2 the ship and 3 the airship. Other numbers give 0 for the
  // map and both coordinates. The twelve values differ, so a swapped field shows.
  const struct {
    int Vehicle;
    int32_t Map, X, Y;
  } cases[] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 7, 8, 9}, {3, 10, 11, 12}, {4, 0, 0, 0}, {-1, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(start.StartMap(c.Vehicle), c.Map) << c.Vehicle;
    EXPECT_EQ(start.StartX(c.Vehicle), c.X) << c.Vehicle;
    EXPECT_EQ(start.StartY(c.Vehicle), c.Y) << c.Vehicle;
  }
}

TEST(QelMapTree, EncounterGroupZeroIsLeftOutAndReadsBackAsOne) {
  TQelEncountItem item;
  item.MonGroupID = 0;
  // The lone end mark shows that no chunk was written for group 0, so the reader has nothing to
  // tell it from a record that never had a group, and uses 1.
  EXPECT_EQ(item.ToBytes(), std::vector<uint8_t>{0x00});
  TQelEncountItem back;
  back.FromBytes(item.ToBytes());
  EXPECT_EQ(back.MonGroupID, 1);
}

TEST(QelMapTree, LookupsOfMissingMapsRaise) {
  TQelMapTree tree;
  tree.ReadFile(TreeFile(TwoItems(), {0, 1}));
  EXPECT_EQ(&tree.GetByIndex(1), &tree.Get(1));
  // The plus turns the lambdas into plain function pointers; without it they have different types
  // and the list cannot be deduced. With two items, index 2 is just past the end, and there is no
  // map with ID 2.
  for (auto lookup : {+[](TQelMapTree& t) { t.Get(2); }, +[](TQelMapTree& t) { t.GetByIndex(2); },
                      +[](TQelMapTree& t) { t.GetByIndex(-1); }}) {
    try {
      lookup(tree);
      ADD_FAILURE() << "no error";
    } catch (const EReferenceError& e) {
      EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
    }
  }
}

TEST(QelMapTree, BrokenFilesRaiseTheirErrors) {
  // In the Raw cases the first 0x00 is an empty item list. The five bytes after it in the huge
  // case are the order count, 1 * 128^4 = 2^28. In the last case the three zeros are no items, no
  // order and selected item 0, so the file ends where the start record should begin.
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  } cases[] = {
      {"tree order names no item", TreeFile(TwoItems(), {0, 1, 9}),
       "Event script referenced a map that does not exist."},
      {"wrong header", TBytes().Text("QelMapTrex").Raw({0, 0, 0, 0}), kBadHeaderMessage},
      {"other file's header", TBytes().Text("QelMapUnit").Raw({0}), kBadHeaderMessage},
      {"empty file", {}, kBadHeaderMessage},
      {"ends after the items", TBytes().Text("QelMapTree").Raw(TwoItems()), "Stream read error"},
      // A tree order of 2^28 IDs in a file of a few bytes must fail, not allocate.
      {"huge tree order", TBytes().Text("QelMapTree").Raw({0x00, 0x81, 0x80, 0x80, 0x80, 0x00}),
       "Stream read error"},
      {"no start record", TBytes().Text("QelMapTree").Raw({0x00, 0x00, 0x00}), "Stream read error"},
  };
  for (const auto& c : cases) {
    TQelMapTree tree;
    try {
      tree.ReadFile(c.Bytes);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EKestrelError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST(QelMapTree, LoadReadsTheGameFolderFile) {
  TTempFolder folder;
  TQelMapTree tree;
  try {
    // The folder's path ends in a slash, as the expected message puts the file name straight
    // behind it.
    tree.Load(folder.Folder());
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.what(), "The file " + folder.Folder() + "Kestrel.qmt cannot be opened.");
  }
  WriteBytesTo(folder / "Kestrel.qmt", TreeFile(TwoItems(), {0, 1}));
  tree.Load(folder.Folder());
  EXPECT_EQ(tree.Get(1).Name, "Town");
  // Loading again replaces everything.
  WriteBytesTo(folder / "Kestrel.qmt", TreeFile(TBytes().Ber(1).Ber(0).Raw({0}), {0}));
  tree.Load(folder.Folder());
  // The second file holds the root alone, so map 1 of the first load must be gone from the items
  // and from the order.
  EXPECT_EQ(tree.Count(), 1);
  EXPECT_EQ(tree.TreeOrder().size(), 1u);
}
