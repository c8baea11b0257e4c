// The demo game: its JSON sources build with the data tool into a game
// folder that the check accepts, that the player's own readers load, and
// whose doors, start position and vehicles lead onto cells a hero can stand on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"

namespace {

namespace fs = std::filesystem;

std::string DataTool() {
  if (const char* path = std::getenv("KESTREL_DATA_TOOL")) return path;
  return std::string(KESTREL_BINARY_DIR) + "/kestrel-data";
}

fs::path DemoSources() { return fs::path(KESTREL_FIXTURES).parent_path().parent_path() / "demo"; }

int RunQuietly(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the demo once for the whole suite; the run-time package is the
// build's own or one written by the package tool into the temp folder.
class DemoTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(DataTool()) || !fs::exists(DemoSources() / "json")) return;
    Game = fs::path(testing::TempDir()) / "kestrel_demo_game";
    fs::remove_all(Game);
    fs::create_directories(Game);
    Built = RunQuietly((DemoSources() / "build_demo.sh").string() + " " + DataTool() + " " + Game.string()) == 0;
    Package = fs::path(KESTREL_BINARY_DIR) / "rtp";
    if (!fs::exists(Package / "ChipSet")) {
      const std::string rtpTool = std::string(KESTREL_BINARY_DIR) + "/kestrel-rtp";
      Package = fs::path(testing::TempDir()) / "kestrel_demo_rtp";
      if (!fs::exists(rtpTool) || RunQuietly(rtpTool + " " + Package.string()) != 0) Package.clear();
    }
  }

  void SetUp() override {
    if (Game.empty()) GTEST_SKIP() << "kestrel-data is not built at " << DataTool();
    ASSERT_TRUE(Built) << "building the demo with " << DataTool() << " failed";
  }

  static std::string Folder() { return Game.string() + "/"; }

  static inline fs::path Game;
  static inline fs::path Package;
  static inline bool Built = false;
};

TEST_F(DemoTest, CheckFindsNoProblems) {
  if (Package.empty()) GTEST_SKIP() << "no run-time package to check the resources against";
  EXPECT_EQ(RunQuietly(DataTool() + " check " + Game.string() + " " + Package.string()), 0);
}

// Whether a hero may stand on the cell: the upper chip decides unless it is
// empty or drawn over characters, then the lower tile.
bool Standable(const TQelMap& map, const TQelChipSetItem& tiles, int32_t x, int32_t y) {
  if (!map.LowerLayer.Contains(x, y)) return false;
  const int32_t upper = map.UpperLayer.Tile(x, y);
  const int32_t upperFlags = tiles.UpperPassageOf(upper);
  if (upper != 10000 && (upperFlags & 0x10) == 0) return (upperFlags & 0x0F) != 0;
  return (tiles.LowerPassageOf(map.LowerLayer.Tile(x, y)) & 0x0F) != 0;
}

TEST_F(DemoTest, EveryTransferAndStartLandsOnAStandableCell) {
  TQelDataBase database;
  database.LoadFromFolder(Folder());
  TQelMapTree tree;
  tree.Load(Folder());

  std::map<int32_t, std::unique_ptr<TQelMap>> maps;
  for (const TQelMapTreeItem& item : tree) {
    if (item.ItemType != 1) continue;
    auto map = std::make_unique<TQelMap>();
    ASSERT_NO_THROW(map->LoadMap(item.ID, Folder())) << "map " << item.ID;
    ASSERT_NE(database.ChipSet.Find(map->ChipSetID), nullptr) << "map " << item.ID;
    maps[item.ID] = std::move(map);
  }
  ASSERT_GE(maps.size(), 3u);

  auto expectStandable = [&](int32_t mapId, int32_t x, int32_t y, const std::string& what) {
    auto found = maps.find(mapId);
    ASSERT_NE(found, maps.end()) << what << " leads to map " << mapId << ", which the tree lacks";
    const TQelMap& map = *found->second;
    EXPECT_TRUE(Standable(map, database.ChipSet.Get(map.ChipSetID), x, y))
        << what << " leads to the blocked cell " << x << "," << y << " of map " << mapId;
  };

  const TQelMapStartPosition& start = tree.StartPositions();
  expectStandable(start.PartyMapID, start.PartyX, start.PartyY, "the start position");

  int transfers = 0;
  for (const auto& [id, map] : maps) {
    for (const TQelEventItem& event : map->Events) {
      EXPECT_TRUE(map->LowerLayer.Contains(event.X, event.Y)) << "event " << event.ID << " of map " << id;
      for (const TQelEventPageItem& page : event.Pages) {
        for (const TQelEventScriptLine& line : page.Script) {
          if (line.Code != 10810) continue;
          ++transfers;
          expectStandable(line.Arg(0), line.Arg(1), line.Arg(2),
                          "event " + std::to_string(event.ID) + " of map " + std::to_string(id));
        }
      }
    }
  }
  EXPECT_GE(transfers, 6);
}

// A page that hands out items or money must turn on a switch that a later
// page of the same event waits for; otherwise the gift can be taken again.
TEST_F(DemoTest, GiftsAreGivenOnlyOnce) {
  TQelMapTree tree;
  tree.Load(Folder());
  int gifts = 0;
  for (const TQelMapTreeItem& item : tree) {
    if (item.ItemType != 1) continue;
    TQelMap map;
    map.LoadMap(item.ID, Folder());
    for (const TQelEventItem& event : map.Events) {
      for (const TQelEventPageItem& page : event.Pages) {
        bool gives = false;
        std::vector<int32_t> switchesOn;
        for (const TQelEventScriptLine& line : page.Script) {
          if ((line.Code == 10310 || line.Code == 10320) && line.Arg(0) == 0) gives = true;
          if (line.Code == 10210 && line.Arg(0) == 0 && line.Arg(3) == 0) switchesOn.push_back(line.Arg(1));
        }
        if (!gives) continue;
        ++gifts;
        bool guarded = false;
        for (const TQelEventPageItem& later : event.Pages) {
          if (later.ID <= page.ID || (later.Condition.Flags & TQelEventCondition::kSwitchA) == 0) continue;
          guarded |= std::find(switchesOn.begin(), switchesOn.end(), later.Condition.SwitchAID) != switchesOn.end();
        }
        EXPECT_TRUE(guarded) << "event " << event.ID << " (" << event.Name << ") of map " << item.ID
                             << " gives again every time";
      }
    }
  }
  EXPECT_GE(gifts, 4);
}

TEST_F(DemoTest, BoatStartsOnWaterItCanSail) {
  TQelDataBase database;
  database.LoadFromFolder(Folder());
  TQelMapTree tree;
  tree.Load(Folder());
  const TQelMapStartPosition& start = tree.StartPositions();
  ASSERT_NE(start.BoatMapID, 0);
  TQelMap map;
  map.LoadMap(start.BoatMapID, Folder());
  const int32_t tile = map.LowerLayer.Tile(start.BoatX, start.BoatY);
  ASSERT_TRUE(map.LowerLayer.Contains(start.BoatX, start.BoatY));
  const int32_t terrain = database.ChipSet.Get(map.ChipSetID).TerrainOf(tile);
  const TQelGroundItem* ground = database.Ground.Find(terrain);
  ASSERT_NE(ground, nullptr) << "terrain " << terrain << " is not defined";
  EXPECT_TRUE(ground->BoatPasses) << "the boat starts on terrain " << ground->Name;
}

}  // namespace
