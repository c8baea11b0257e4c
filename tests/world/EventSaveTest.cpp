// The running events inside a whole save file: the hero's record reloads
// his map, and the saved events are taken only when that map unit is the
// one the game was saved against.
#include <gtest/gtest.h>

#include "database/EventCodes.h"
#include "files/FilesAccess.h"
#include "files/FilesTestUtil.h"
#include "files/MapTree.h"
#include "files/FakeSaveServices.h"
#include "files/SaveData.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "world/EventFixture.h"

namespace {

// Holds a whole small game with one map on disk. Source is the map as its author sees it and
// reaches the game only through WriteMap and a map load; Unit is the copy the game works on.
class EventSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed keeps the runs alike.
    Randomize(3);
    System.SetSwitchCount(10);
    SetQelgSystem(&System);
    BuildMapUnit(Source, 10, 10, 0);
    TQelEventItem& event = Source.Events.GetOrCreate(1);
    event.X = 2;
    event.Y = 2;
    TQelEventPageItem& page = event.Pages.Append();
    page.CharSet = "People";
    page.Script.Clear();
    // A command besides the empty closing one is needed, since an event with an empty list cannot
    // be started.
    page.Script.Add().Code = kCmdShowMessage;
    page.Script.Add();
    Source.SaveCount = 4;
    WriteMap();
    SetGameFolder(Folder.Folder());
    SetQelMap(&Unit);
    SetQelgMap(&Map);
    SetQelgParty(&Hero);
    Cast.HeroCharacter = &Hero;
    Map.AttachCast(&Cast);
    World.MapState = &Map;
    World.HeroCharacter = &Hero;
    SetCharacterWorld(&World);
    Save.Register(101, System);
    // The scratch hero has map loading switched off, so that reading into him does not replace the
    // map of the running game.
    Save.Register(104, Hero, [] {
      auto scratch = std::make_unique<TQelgParty>();
      scratch->LoadsMapOnRead = false;
      return scratch;
    });
    // The map comes after the hero, whose record reloads the map unit that the saved events are
    // matched against.
    Save.Register(111, Map);
    Save.AttachClock(&Clock);
    // This comes last because it loads the map file just written and creates its events, for which
    // the folder, the unit and the map must be set.
    Hero.SetPosition(1, 5, 5);
  }
  void TearDown() override {
    // The globals point at members of this fixture and must be cleared before those are destroyed.
    SetCharacterWorld(nullptr);
    SetQelgParty(nullptr);
    SetQelgMap(nullptr);
    SetQelMap(nullptr);
    SetGameFolder("");
    SetQelgSystem(nullptr);
  }
  void WriteMap() { WriteBytesTo(Folder / "Map0001.qmu", Source.WriteFile()); }
  TQelgEventItem& Running() { return Map.Events.ItemById(1); }

  TTempFolder Folder;
  TQelMap Source;
  TQelMap Unit;
  TQelgSystem System;
  TQelgMap Map;
  TEventCast Cast;
  TEventWorld World;
  TQelgParty Hero;
  TQelMapTree Tree;
  TQelgSaveData Save{Tree};
  TFixedSaveClock Clock{46000.5};
};

TEST_F(EventSave, LoadingASaveOfTheSameMapRestoresTheEvents) {
  ASSERT_EQ(Map.Events.Count(), 1);
  Running().X = 7;
  Running().Start();
  const std::vector<uint8_t> bytes = Save.SaveBytes();
  EXPECT_EQ(Hero.MapSaveCount, 4);
  // The world is emptied first, so that what is found after loading comes from the bytes.
  Save.ResetWorld();
  Save.LoadBytes(bytes);
  ASSERT_EQ(Map.Events.Count(), 1);
  EXPECT_EQ(Running().X, 7);
  EXPECT_TRUE(Running().Started);
  EXPECT_EQ(Running().PageNumber(), 1);
  // Saving again gives equal bytes only because the clock is fixed.
  EXPECT_EQ(Save.SaveBytes(), bytes);
}

TEST_F(EventSave, ASaveMadeBeforeTheMapWasEditedLoadsFreshEvents) {
  Running().X = 7;
  Running().Start();
  const std::vector<uint8_t> bytes = Save.SaveBytes();
  // The save holds count 4 and the file now says 5, so the saved X of 7 is dropped for the file's
  // 3.
  Source.SaveCount = 5;
  Source.Events.Find(1)->X = 3;
  WriteMap();
  Save.ResetWorld();
  Save.LoadBytes(bytes);
  ASSERT_EQ(Map.Events.Count(), 1);
  EXPECT_EQ(Running().X, 3);
  EXPECT_FALSE(Running().Started);
}

TEST_F(EventSave, ABrokenEventListLeavesTheRunningGameAsItWas) {
  Running().X = 7;
  std::vector<uint8_t> bytes = Save.SaveBytes();
  // Cut the file inside chunk 111.
  bytes.resize(bytes.size() - 20);
  // There is no reset before this load. X is still 7 afterwards, so a failed read must not have
  // touched the running events.
  EXPECT_THROW(Save.LoadBytes(bytes), EReadError);
  ASSERT_EQ(Map.Events.Count(), 1);
  EXPECT_EQ(Running().X, 7);
}

// Transfers walk up the map tree for music, access and backgrounds; a
// broken tree (a loop, a missing parent) ends the walk.
struct TTreeCase {
  const char* Name;
  int32_t Parent;        // of map 2
  int32_t ParentParent;  // of map 3, when map 2's parent is 3
};

class EventMapTree : public EventSave, public ::testing::WithParamInterface<TTreeCase> {};

TEST_P(EventMapTree, BrokenChainLeavesTheSettingsAlone) {
  WriteBytesTo(Folder / "Map0002.qmu", Source.WriteFile());
  TQelMapTreeItem& two = Tree.GetOrCreate(2);
  two.ItemType = 1;
  two.ParentID = GetParam().Parent;
  TQelMapTreeItem& three = Tree.GetOrCreate(3);
  three.ItemType = 1;
  three.ParentID = GetParam().ParentParent;
  SetQelMapTree(&Tree);
  // Both settings get values that a broken walk must leave alone.
  System.TeleportAllowed = false;
  System.BattleBackgroundName = "Kept";
  // This transfer walks the tree. A walk that failed to notice the loop would never return from
  // here.
  Hero.SetPosition(2, 1, 1);
  SetQelMapTree(nullptr);
  EXPECT_EQ(Hero.MapId, 2) << GetParam().Name;
  EXPECT_FALSE(System.TeleportAllowed) << GetParam().Name;
  EXPECT_EQ(System.BattleBackgroundName, "Kept") << GetParam().Name;
}

// The walks are 2 to itself, 2 to 3 and back to 2, and 2 to map 9, which has no entry in the tree.
INSTANTIATE_TEST_SUITE_P(Cases, EventMapTree,
                         ::testing::Values(TTreeCase{"own parent", 2, 0}, TTreeCase{"two-map loop", 3, 2},
                                           TTreeCase{"missing parent", 9, 0}));

}  // namespace
