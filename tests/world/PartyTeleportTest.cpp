// The escape point and teleport destinations, and going to one.
#include <gtest/gtest.h>

#include <vector>

#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "world/CharacterWorld.h"
#include "world/QelgParty.h"
#include "world/QelgTeleport.h"

namespace {

// Records what a teleport does to the world: a switch turned on is kept as its id, one turned off
// as the negative id, so one number shows both.
class TSwitchWorld : public TQelgCharacterWorld {
 public:
  void SetSwitch(int32_t id, bool on) override { Switches.push_back(on ? id : -id); }
  void RefreshEventPages() override { ++Refreshes; }
  std::vector<int32_t> Switches;
  int Refreshes = 0;
};

// Item 0 is the escape point: it is there from the start and Remove(0) leaves it, so with item 4,
// set twice but kept once, the count is 2.
TEST(PartyTeleport, TheEscapePointAlwaysExists) {
  TQelgTeleport list;
  EXPECT_EQ(list.Count(), 1);
  list.SetItem(4, 1, 2, false, 0);
  list.SetItem(4, 3, 5, true, 9);  // replaces
  list.Remove(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(4)->X, 3);
  EXPECT_EQ(list.Item(4)->SwitchId, 9);
  list.Remove(4);
  EXPECT_EQ(list.Item(4), nullptr);

  // A saved list without item 0 gets it back.
  TQelgTeleport saved;
  // Clear drops item 0 as well, so the stream lacks it and Read has to add it.
  saved.Clear();
  saved.SetItem(7, 1, 1, false, 0);
  TStreamWriter out;
  saved.Write(out);
  TQelgTeleport loaded;
  TStreamReader in(out.Bytes());
  loaded.Read(in);
  EXPECT_NE(loaded.Find(0), nullptr);
  EXPECT_NE(loaded.Item(7), nullptr);
}

TEST(PartyTeleport, GoingToAnAreaLandsOnItsParentMapFacingDown) {
  TQelMapTree tree;
  tree.GetOrCreate(3).ItemType = 1;
  TQelMapTreeItem& area = tree.GetOrCreate(8);
  area.ItemType = 2;
  area.ParentID = 3;
  SetQelMapTree(&tree);
  TQelgParty hero;
  // He starts facing up, so that the turn to 2, down, can be seen.
  hero.MoveDirection = hero.SpriteDirection = 0;
  SetQelgParty(&hero);
  TSwitchWorld world;
  SetCharacterWorld(&world);

  TQelgTeleport list;
  list.SetItem(8, 11, 12, true, 5);
  struct TRecordingMover final : TQelgHeroMover {
    void MoveHero(int32_t map, int32_t x, int32_t y) override { Moved = {map, x, y}; }
    std::vector<int32_t> Moved;
  } mover;
  const std::vector<int32_t>& moved = mover.Moved;
  list.AttachMover(&mover);
  list.GoTo(*list.Item(8));
  // The item names map 8, an area, so the mover gets its parent 3, with the coordinates unchanged.
  EXPECT_EQ(moved, (std::vector<int32_t>{3, 11, 12}));
  EXPECT_EQ(hero.SpriteDirection, 2);
  EXPECT_EQ(world.Switches, std::vector<int32_t>{5});
  EXPECT_EQ(world.Refreshes, 1);

  // The globals point at locals of this test. EXPECT does not leave the function, so they are
  // cleared even after a failed check.
  SetCharacterWorld(nullptr);
  SetQelgParty(nullptr);
  SetQelMapTree(nullptr);
}

}  // namespace
