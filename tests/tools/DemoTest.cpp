// The demo game: its JSON sources build with the data tool into a game
// folder that the check accepts, that the player's own readers load, whose
// doors, start position and vehicles lead onto cells a hero can stand on, and
// whose people, chests, doors and boat the hero can walk up to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "world/MapGenerator.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

fs::path DemoSources() { return fs::path(KESTREL_FIXTURES).parent_path().parent_path() / "demo"; }

// Builds the demo once for the whole suite; the run-time package is the
// build's own or one written by the package tool into the temp folder.
class DemoTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(DataToolPath()) || !fs::exists(DemoSources() / "json")) return;
    Game = fs::path(testing::TempDir()) / "kestrel_demo_game";
    fs::remove_all(Game);
    fs::create_directories(Game);
    Built = RunQuietly((DemoSources() / "build_demo.sh").string() + " " + DataToolPath() + " " + Game.string()) == 0;
    Package = fs::path(KESTREL_BINARY_DIR) / "rtp";
    if (!fs::exists(Package / "ChipSet")) {
      const std::string rtpTool = std::string(KESTREL_BINARY_DIR) + "/kestrel-rtp";
      Package = fs::path(testing::TempDir()) / "kestrel_demo_rtp";
      if (!fs::exists(rtpTool) || RunQuietly(rtpTool + " " + Package.string()) != 0) Package.clear();
    }
  }

  void SetUp() override {
    if (Game.empty()) GTEST_SKIP() << "kestrel-data is not built at " << DataToolPath();
    ASSERT_TRUE(Built) << "building the demo with " << DataToolPath() << " failed";
  }

  static std::string Folder() { return Game.string() + "/"; }

  // The built demo's database, map tree and maps, read with the player's readers.
  struct TGame {
    TQelDataBase Database;
    TQelMapTree Tree;
    std::map<int32_t, std::unique_ptr<TQelMap>> Maps;
  };
  static std::unique_ptr<TGame> LoadGame(uint64_t seed = 1) {
    auto game = std::make_unique<TGame>();
    game->Database.LoadFromFolder(Folder());
    game->Tree.Load(Folder());
    for (const TQelMapTreeItem& item : game->Tree) {
      if (item.ItemType != 1) continue;
      auto map = std::make_unique<TQelMap>();
      map->LoadMap(item.ID, Folder());
      game->Maps[item.ID] = std::move(map);
    }
    GenerateLayers(*game, seed);
    return game;
  }

  // A generated map is seen as the player builds it, around the first
  // transfer destination on it.
  static void GenerateLayers(TGame& game, uint64_t seed) {
    for (auto& [id, map] : game.Maps) {
      if (!map->GeneratorEnabled) continue;
      std::optional<TQelMapCell> arrival;
      for (const auto& [fromId, from] : game.Maps)
        for (const TQelEventItem& event : from->Events)
          for (const TQelEventPageItem& page : event.Pages)
            for (const TQelEventScriptLine& line : page.Script)
              if (!arrival && line.Code == 10810 && line.Arg(0) == id) arrival = TQelMapCell{line.Arg(1), line.Arg(2)};
      TRandom random(seed);
      TQelMapGenerator generator(random);
      EXPECT_TRUE(generator.GenerateLayers(*map, arrival, TQelMapGenerator::VehicleStarts(game.Tree.StartPositions(), id)))
          << "map " << id;
    }
  }

  static void ExpectEveryoneReachable(const TGame& game);

  static inline fs::path Game;
  static inline fs::path Package;
  static inline bool Built = false;
};

TEST_F(DemoTest, CheckFindsNoProblems) {
  if (Package.empty()) GTEST_SKIP() << "no run-time package to check the resources against";
  EXPECT_EQ(RunQuietly(DataToolPath() + " check " + Game.string() + " " + Package.string()), 0);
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
  const std::unique_ptr<TGame> game = LoadGame();
  const TQelDataBase& database = game->Database;
  const TQelMapTree& tree = game->Tree;
  const auto& maps = game->Maps;
  for (const auto& [id, map] : maps) ASSERT_NE(database.ChipSet.Find(map->ChipSetID), nullptr) << "map " << id;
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
          if (line.Code != kCmdTransfer) continue;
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
          if ((line.Code == kCmdChangeMoney || line.Code == kCmdChangeItems) && line.Arg(0) == 0) gives = true;
          if (line.Code == kCmdChangeSwitches && line.Arg(0) == 0 && line.Arg(3) == 0) switchesOn.push_back(line.Arg(1));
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

// Walking on the demo's maps: which cells the hero reaches on foot from the
// places he arrives at (the start and every transfer's destination).
class TDemoWalk {
 public:
  TDemoWalk(const TQelMap& map, const TQelChipSetItem& tiles) : Map(map), Tiles(tiles) {
    for (const TQelEventItem& event : map.Events) {
      if (event.Pages.Count() == 0) continue;
      const TQelEventPageItem& page = *event.Pages.ItemAt(0);
      // Someone standing still on the hero's level blocks his cell.
      if (page.Layer == 1 && page.MoveType == 0) Blocked.insert({event.X, event.Y});
      // A touched transfer takes the hero away: he walks no further from there.
      if (page.Trigger == 1 || page.Trigger == 2)
        for (const TQelEventScriptLine& line : page.Script)
          if (line.Code == kCmdTransfer) Leaves.insert({event.X, event.Y});
    }
  }

  // Whether the cell lets the hero pass in the direction bit (1 down, 2 left, 4 right, 8 up).
  bool Allows(int32_t x, int32_t y, int32_t bit) const {
    if (!Map.LowerLayer.Contains(x, y)) return false;
    const int32_t upper = Tiles.UpperPassageOf(Map.UpperLayer.Tile(x, y));
    if ((upper & bit) == 0) return false;
    if ((upper & 0x10) == 0) return true;
    return (Tiles.LowerPassageOf(Map.LowerLayer.Tile(x, y)) & bit) != 0;
  }
  bool IsCounter(int32_t x, int32_t y) const {
    return Map.LowerLayer.Contains(x, y) && (Tiles.UpperPassageOf(Map.UpperLayer.Tile(x, y)) & 0x40) != 0;
  }

  void Arrive(int32_t x, int32_t y) {
    if (!Map.LowerLayer.Contains(x, y) || !Reached.insert({x, y}).second) return;
    Open.push({x, y});
  }

  void Walk() {
    // dx, dy, the bit for leaving that way, the bit for entering from the other side.
    static constexpr int32_t kSteps[4][4] = {{0, 1, 1, 8}, {-1, 0, 2, 4}, {1, 0, 4, 2}, {0, -1, 8, 1}};
    while (!Open.empty()) {
      const auto [x, y] = Open.front();
      Open.pop();
      if (Leaves.count({x, y})) continue;
      for (const auto& step : kSteps) {
        const int32_t nx = x + step[0], ny = y + step[1];
        if (Blocked.count({nx, ny}) || !Allows(x, y, step[2]) || !Allows(nx, ny, step[3])) continue;
        Arrive(nx, ny);
      }
    }
  }

  bool CanStandOn(int32_t x, int32_t y) const { return Reached.count({x, y}) != 0; }
  // Whether the hero can stand next to the cell facing it, or reach it across a counter.
  bool CanFace(int32_t x, int32_t y) const {
    for (const auto& [dx, dy] : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
      if (CanStandOn(x + dx, y + dy)) return true;
      if (IsCounter(x + dx, y + dy) && CanStandOn(x + 2 * dx, y + 2 * dy)) return true;
    }
    return false;
  }

 private:
  const TQelMap& Map;
  const TQelChipSetItem& Tiles;
  std::set<std::pair<int32_t, int32_t>> Blocked, Leaves, Reached;
  std::queue<std::pair<int32_t, int32_t>> Open;
};

// Generated maps are walked as several seeds build them.
TEST_F(DemoTest, TheHeroCanReachEveryoneAndEverything) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("layers of generated maps from seed " + std::to_string(seed));
    ExpectEveryoneReachable(*LoadGame(seed));
  }
}

void DemoTest::ExpectEveryoneReachable(const TGame& loaded) {
  const TGame* game = &loaded;
  const TQelDataBase& database = game->Database;
  const TQelMapTree& tree = game->Tree;
  const auto& maps = game->Maps;
  std::map<int32_t, std::unique_ptr<TDemoWalk>> walks;
  for (const auto& [id, map] : maps) walks[id] = std::make_unique<TDemoWalk>(*map, database.ChipSet.Get(map->ChipSetID));
  const TQelMapStartPosition& start = tree.StartPositions();
  walks.at(start.PartyMapID)->Arrive(start.PartyX, start.PartyY);
  for (const auto& [id, map] : maps)
    for (const TQelEventItem& event : map->Events)
      for (const TQelEventPageItem& page : event.Pages)
        for (const TQelEventScriptLine& line : page.Script)
          if (line.Code == kCmdTransfer && walks.count(line.Arg(0))) walks.at(line.Arg(0))->Arrive(line.Arg(1), line.Arg(2));
  for (auto& [id, walk] : walks) walk->Walk();

  int checked = 0;
  for (const auto& [id, map] : maps) {
    const TDemoWalk& walk = *walks.at(id);
    for (const TQelEventItem& event : map->Events) {
      if (event.Pages.Count() == 0) continue;
      const TQelEventPageItem& page = *event.Pages.ItemAt(0);
      if (page.Trigger >= 3) continue;  // starts by itself
      const bool onTop = page.Layer != 1 && (page.Trigger == 1 || page.Trigger == 2);
      ++checked;
      EXPECT_TRUE(onTop ? walk.CanStandOn(event.X, event.Y) : walk.CanFace(event.X, event.Y))
          << "event " << event.ID << " (" << event.Name << ") of map " << id << " at " << event.X << ","
          << event.Y << " cannot be " << (onTop ? "stepped on" : "walked up to");
    }
  }
  EXPECT_GE(checked, 25);
  EXPECT_TRUE(walks.at(start.BoatMapID)->CanFace(start.BoatX, start.BoatY)) << "no shore beside the boat";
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
