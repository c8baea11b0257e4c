/*
 * Tests the map generator from its lookup tables up to whole generated maps. The first tests check
 * the pattern tables, and the shaping tests then use those numbers to work out the tile a cell
 * must end with. The generation tests build a map unit with GeneratedMap, run GenerateLayers with
 * a seeded random source, and judge the result with BadCells and by walking the map with
 * ReachFrom. The last group feeds in small maps, bad tile entries and random settings; a refused
 * map must keep its lower layer.
 */
#include "world/MapGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/MapEvent.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "world/MapPaths.h"
#include "world/QelgMap.h"

namespace {

// --- Tables and shaping ---------------------------------------------------

TEST(MapGeneratorTables, PatternMaskHoldsTheListedMasks) {
  // The 31 masks of patterns 16 to 46. Together with the 16 plain corner masks before them they
  // make 47 real patterns; the last three entries are spare and hold 0.
  const std::vector<int> listed = {25,  27,  29,  31,  35,  39,  43,  47,  70,  78,  71,  79,  140, 141, 142, 143,
                                   95,  175, 59,  63,  103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(TQelMapGenerator::PatternMask[p], p) << p;
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(TQelMapGenerator::PatternMask[16 + i], listed[i]) << 16 + i;
  for (int p = 47; p < 50; ++p) EXPECT_EQ(TQelMapGenerator::PatternMask[p], 0) << p;
}

TEST(MapGeneratorTables, MaskPatternIsThePatternOfTheMaskWithItsEdgeCorners) {
  for (int m = 0; m < 256; ++m) {
    // The low four bits are corners and the high four are edges. An edge always brings the two
    // corners it touches: mask 16 becomes 16 + 1 + 8 = 25, which is pattern 16.
    int full = m;
    if (m & 16) full |= 1 | 8;
    if (m & 32) full |= 1 | 2;
    if (m & 64) full |= 2 | 4;
    if (m & 128) full |= 4 | 8;
    const int p = TQelMapGenerator::MaskPattern[static_cast<size_t>(m)];
    ASSERT_LT(p, 47) << m;
    EXPECT_EQ(TQelMapGenerator::PatternMask[static_cast<size_t>(p)], full) << m;
  }
  // Mask 0 is pattern 0, not one of the spare patterns that also stand for 0.
  EXPECT_EQ(TQelMapGenerator::MaskPattern[0], 0);
}

TEST(MapGeneratorTables, KindsAndBaseTiles) {
  struct TCase {
    int32_t Tile, Kind, Base;
  };
  // Kinds 0 to 2 span 1000 tiles each, kinds 3 to 17 span 50 each, and from 5000 on every tile is
  // its own kind. For example 4599 is 599 past 4000, so it is kind 6 + 11 = 17 with base 4550. A
  // tile of -1 has no kind.
  const TCase cases[] = {
      {0, 0, 0},          {1049, 1, 1000},    {2999, 2, 2000},    {3000, 3, 3000}, {3149, 5, 3100},
      {4000, 6, 4000},    {4599, 17, 4550},   {5000, 18, 5000},   {5143, 161, 5143}, {-1, -1, -1000},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TQelMapGenerator::Kind(c.Tile), c.Kind) << c.Tile;
    // The base is not asked for when there is no kind, so the -1000 in the table is never
    // compared.
    if (c.Kind >= 0) {
      EXPECT_EQ(TQelMapGenerator::BaseTile(c.Kind), c.Base) << c.Tile;
    }
  }
}

// A 3 x 3 layer: the centre and its eight neighbours, row by row.
TQelMapLayer Layer3(const std::array<uint16_t, 9>& tiles, bool wrap = false) {
  TQelMapLayer layer(0);
  layer.Assign(3, 3, std::vector<uint16_t>(tiles.begin(), tiles.end()));
  layer.WrapX = layer.WrapY = wrap;
  return layer;
}

TEST(MapGeneratorShapeCell, WritesTheTileWithThePatternOfItsNeighbours) {
  struct TCase {
    const char* Name;
    std::array<uint16_t, 9> Around;  // the centre is written
    int32_t X, Y, Tile;
    uint8_t Mask;
    int32_t Expected;
  };
  const uint16_t r = 4000;  // terrain kind 6
  const uint16_t o = 4050;  // terrain kind 7
  // A terrain tile is its base plus a pattern. Another kind on the left sets edge 16 and corners 1
  // and 8, giving mask 25, pattern 16 and tile 4016. The mask argument limits what is recomputed:
  // 4016 keeps its bits under mask 70, which shares none with 25, and loses them under mask 25.
  // For deep water four bits count in steps of 50, so all of them give 2000 + 50 * 15 = 2750.
  const TCase cases[] = {
      {"plain chip unchanged", {r, r, r, r, r, r, r, r, r}, 1, 1, 5005, 255, 5005},
      {"pattern 49 is pattern 0", {r, r, r, r, r, r, r, r, r}, 1, 1, 4049, 255, 4000},
      {"other kind on the left", {r, r, r, o, r, r, r, r, r}, 1, 1, 4000, 255, 4016},
      {"other kind all round", {o, o, o, o, r, o, o, o, o}, 1, 1, 4000, 255, 4046},
      {"outside cells are no other kind", {r, r, r, r, r, r, r, r, r}, 0, 0, 4000, 255, 4000},
      {"kept bits outside the mask", {r, r, r, r, r, r, r, r, r}, 1, 1, 4016, 70, 4016},
      {"recomputed bits inside the mask", {r, r, r, r, r, r, r, r, r}, 1, 1, 4016, 25, 4000},
      {"water and animated kinds are one", {3000, 0, 0, 1000, 0, 0, 0, 0, 2000}, 1, 1, 0, 255, 0},
      {"kind 2 in kind 0 water: all deep bits", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 2000, 255, 2000 + 50 * 15},
      {"kind 2 beside kind 2: no deep bits", {2000, 2000, 2000, 2000, 0, 2000, 2000, 2000, 2000}, 1, 1, 2000, 255, 2000},
      {"kind 0 under kind 2 at top and right", {0, 2000, 2000, 0, 0, 2000, 0, 0, 0}, 1, 1, 0, 255, 0 + 50 * 2},
      {"kind 2 at the corner of a layer: outside counts", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 2000, 255, 2000 + 50 * 15},
  };
  TRandom rng(1);
  TQelMapGenerator generator(rng);
  for (const TCase& c : cases) {
    // ShapeCell writes into the layer, so each case gets its own.
    TQelMapLayer layer = Layer3(c.Around);
    generator.ShapeCell(layer, c.X, c.Y, c.Tile, c.Mask);
    EXPECT_EQ(layer.Tile(c.X, c.Y), c.Expected) << c.Name;
  }
}

TEST(MapGeneratorShapeCell, SameAsKindsConnect) {
  std::array<int32_t, 18> sameAs;
  sameAs.fill(-1);
  // The table is indexed by kind, and -1 means that a kind joins no other.
  sameAs[7] = 6;  // kind 7 joins kind 6
  TRandom rng(1);
  TQelMapGenerator generator(rng, sameAs);
  // Kind 7 on the left now counts as kind 6 and makes no edge, while kind 8 on the right still
  // does. That leaves edge 64, which grows to 64 + 2 + 4 = 70, pattern 24.
  TQelMapLayer layer = Layer3({4000, 4000, 4000, 4050, 4000, 4100, 4000, 4000, 4000});
  generator.ShapeCell(layer, 1, 1, 4000, 255);
  EXPECT_EQ(layer.Tile(1, 1), 4000 + TQelMapGenerator::MaskPattern[64]);
}

TEST(MapGeneratorShapeCell, WrappingLayersReadAcrossTheEdge) {
  TRandom rng(1);
  TQelMapGenerator generator(rng);
  // Cell (0, 1): its left neighbour is (2, 1) on a wrapping layer.
  TQelMapLayer layer = Layer3({4000, 4000, 4000, 4000, 4000, 4050, 4000, 4000, 4000}, true);
  generator.ShapeCell(layer, 0, 1, 4000, 255);
  EXPECT_EQ(layer.Tile(0, 1), 4016);
  // On a layer 3 cells wide and high, -3 wraps to 0 and 4 wraps to 1.
  generator.ShapeCell(layer, -3, 4, 4000, 255);  // the same cell, wrapped
  EXPECT_EQ(layer.Tile(0, 1), 4016);
}

TEST(MapGeneratorShapeCell, SetShapedTileReshapesTheNeighbours) {
  TRandom rng(1);
  TQelMapGenerator generator(rng);
  TQelMapLayer layer = Layer3({4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
  generator.SetShapedTile(layer, 1, 1, 4150);
  // Hand-worked: the centre differs on all sides (pattern 46); each
  // neighbour sees the centre through the bits that face it.
  const std::vector<uint16_t> expected = {4004, 4028, 4008, 4024, 4196, 4016, 4002, 4020, 4001};
  // For example, the top left cell meets the centre only at its lower right corner, bit 4, and
  // becomes 4004. The cell above the centre has it along its bottom edge: 128 + 4 + 8 = 140,
  // pattern 28, tile 4028.
  EXPECT_EQ(layer.Tiles(), expected);
}

// The generator writes the base layer and its floors in one pass and shapes
// each cell once; that must give the layer that writing every cell with
// SetShapedTile, then every floor cell, gives.
TEST(MapGeneratorShapeCell, ShapingOnceMatchesWritingEachCellInTurn) {
  // Samples of each tile group, some with a pattern already in them, such as 2049 and 4549.
  const uint16_t tiles[] = {0, 1000, 2000, 2049, 3000, 3050, 4000, 4050, 4100, 4549, 5000, 5143};
  TRandom pick(77);
  for (int trial = 0; trial < 2000; ++trial) {
    // Sizes start at 1, so some wrapping layers have cells that are their own neighbours.
    const int32_t w = 1 + pick.Below(8);
    const int32_t h = 1 + pick.Below(8);
    std::array<int32_t, 18> sameAs;
    // About one terrain kind in three is joined to another; the draw may also name the kind
    // itself.
    for (int32_t& row : sameAs) row = pick.Below(3) == 0 ? 6 + pick.Below(12) : -1;
    TRandom unused(1);
    TQelMapGenerator generator(unused, sameAs);
    const uint16_t base = tiles[pick.Below(12)];
    // -1 marks a cell that keeps the base tile.
    std::vector<int32_t> floor(static_cast<size_t>(w * h), -1);
    for (int32_t& cell : floor)
      if (pick.Below(2) == 0) cell = tiles[pick.Below(12)];
    TQelMapLayer literal(0);
    literal.Assign(w, h, std::vector<uint16_t>(static_cast<size_t>(w * h), base));
    literal.WrapX = pick.Below(2) == 0;
    literal.WrapY = pick.Below(2) == 0;
    // The copy is taken before any shaping. It receives raw tiles through SetTile below and is
    // shaped once at the end.
    TQelMapLayer once = literal;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) generator.SetShapedTile(literal, x, y, base);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t f = floor[static_cast<size_t>(y * w + x)];
        if (f >= 0) {
          generator.SetShapedTile(literal, x, y, f);
          once.SetTile(x, y, static_cast<uint16_t>(f));
        }
      }
    generator.ShapeAll(once);
    ASSERT_EQ(once.Tiles(), literal.Tiles()) << "trial " << trial;
  }
}

// --- Generation -----------------------------------------------------------

// Tiles of the generation tileset.
constexpr uint16_t kGenRock = 4000;      // terrain kind 6, closed
constexpr uint16_t kFace = 4050;      // kind 7, closed
constexpr uint16_t kWallTop = 4100;   // kind 8, closed
constexpr uint16_t kGround = 4150;    // kind 9, open
constexpr uint16_t kGroundA = 5010;   // open
constexpr uint16_t kGroundB = 5011;   // open
constexpr uint16_t kStone = 10001;    // decoration A: closed
constexpr uint16_t kFlowers = 10005;  // decoration B: open
constexpr uint16_t kCrate = 10009;    // decoration C: closed

TQelChipSetItem GenerationTileset() {
  TQelChipSetItem tileset;
  tileset.LowerPassage.fill(0);
  // Only the three floor tiles are opened. Rock, wall face and wall top stay closed, so walking
  // really tests the layout.
  for (uint16_t open : {kGround, kGroundA, kGroundB})
    tileset.LowerPassage[static_cast<size_t>(TQelChipSetItem::TileIndex(open))] = 0x0F;
  tileset.UpperPassage.fill(0);
  tileset.UpperPassage[0] = 0x1F;  // the fill tile: star, the lower layer decides
  // The four flower chips let the lower layer decide, as the fill tile does. The stones and crates
  // stay closed and can block a path.
  for (int i = 0; i < 4; ++i) tileset.UpperPassage[static_cast<size_t>(kFlowers - 10000 + i)] = 0x1F;
  return tileset;
}

struct TSetting {
  const char* Name;
  int32_t Wide;
  bool Tall, Closed;
  uint8_t ScrollType;
};
// Other tests pick rows by index, such as kSettings[1] for a closed border, so the order matters.
constexpr TSetting kSettings[] = {
    {"plain", 0, false, false, 0},
    {"tall closed", 0, true, true, 0},
    {"wide tall", 1, true, false, 0},
    {"wide closed wrapping", 2, false, true, 3},
};

struct TSize {
  int32_t W, H;
};
// 3 x 4 is the smallest size used here that generates; a later test expects 3 x 3 to be refused.
constexpr TSize kSizes[] = {{3, 4}, {20, 15}, {33, 21}, {60, 45}};

// A map unit with generator settings, three events and a boat start.
TQelMap GeneratedMap(int32_t mode, const TSetting& setting, TSize size) {
  TQelMap map;
  map.Reset();
  map.Width = size.W;
  map.Height = size.H;
  map.LowerLayer.Assign(size.W, size.H, std::vector<uint16_t>(static_cast<size_t>(size.W * size.H), 0));
  map.UpperLayer.Assign(size.W, size.H, std::vector<uint16_t>(static_cast<size_t>(size.W * size.H), 10000));
  map.ScrollType = setting.ScrollType;
  // Scroll types 2 and 3 loop across and 1 and 3 loop down, so type 3 wraps both ways.
  map.LowerLayer.WrapX = map.UpperLayer.WrapX = setting.ScrollType >= 2;
  map.LowerLayer.WrapY = map.UpperLayer.WrapY = setting.ScrollType == 1 || setting.ScrollType == 3;
  map.GeneratorEnabled = true;
  map.GeneratorMode = mode;
  map.GeneratorWidePassages = setting.Wide;
  map.GeneratorTallWalls = setting.Tall;
  map.GeneratorClosedBorder = setting.Closed;
  // The order of the entries carries their meaning: 0 to 2 are rock, wall face and wall top, 3 is
  // the floor, 4 and 5 its variants, and from 6 on come three decorations of four chips each.
  map.GeneratorTiles = {kGenRock,      kFace,     kWallTop,      kGround,       kGroundA,      kGroundB,
                        kStone,     kStone + 1, kStone + 2,   kStone + 3,    kFlowers,      kFlowers + 1,
                        kFlowers + 2, kFlowers + 3, kCrate,    kCrate + 1,    kCrate + 2,    kCrate + 3};
  const TQelMapCell cells[] = {{2, 2}, {size.W - 3, size.H - 3}, {size.W / 2, 1}};
  for (int32_t id = 1; id <= 3; ++id) {
    TQelEventItem& event = map.Events.GetOrCreate(id);
    // Keeps the events off the outermost ring of cells, which a closed border turns to rock.
    event.X = std::clamp(cells[id - 1].X, 1, size.W - 2);
    event.Y = std::clamp(cells[id - 1].Y, 1, size.H - 2);
  }
  return map;
}

bool LowerTileInTileset(int32_t tile) {
  // The gaps from 3150 to 3999 and from 4600 to 4999 belong to no kind and must not appear on a
  // layer.
  return tile < 3150 || (tile >= 4000 && tile < 4600) || (tile >= 5000 && tile <= 5143);
}

// Empty when every cell holds a tile the tileset draws.
std::string BadCells(const TQelMap& map) {
  for (int32_t y = 0; y < map.LowerLayer.Height(); ++y)
    for (int32_t x = 0; x < map.LowerLayer.Width(); ++x) {
      if (!LowerTileInTileset(map.LowerLayer.Tile(x, y)))
        return "lower " + std::to_string(map.LowerLayer.Tile(x, y)) + " at " + std::to_string(x) + "," +
               std::to_string(y);
      const uint16_t upper = map.UpperLayer.Tile(x, y);
      if (upper < 10000 || upper > 10143) return "upper " + std::to_string(upper);
    }
  return "";
}

class MapGeneratorModes : public ::testing::TestWithParam<int32_t> {};

TEST_P(MapGeneratorModes, EveryPointIsReachableFromTheHeroAndEveryCellIsATile) {
  const int32_t mode = GetParam();
  const TQelChipSetItem tileset = GenerationTileset();
  // Four settings, four sizes and 50 seeds make 800 maps for each mode.
  for (const TSetting& setting : kSettings) {
    for (const TSize size : kSizes) {
      for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(std::string(setting.Name) + " " + std::to_string(size.W) + "x" + std::to_string(size.H) +
                     " seed " + std::to_string(seed));
        TQelMap map = GeneratedMap(mode, setting, size);
        const TQelMapCell hero{size.W / 2, size.H / 2};
        const std::array<std::optional<TQelMapCell>, 3> vehicles = {TQelMapCell{size.W - 2, 1}, std::nullopt,
                                                                     std::nullopt};
        TRandom rng(seed);
        TQelMapGenerator generator(rng);
        ASSERT_TRUE(generator.GenerateLayers(map, hero, vehicles));
        ASSERT_EQ(BadCells(map), "");
        TQelgMap running;
        running.AttachMap(&map, &tileset);
        // Reachability is judged by the running map with the tileset's passages, not by the
        // generator's own idea of floor. A negative entry marks a cell the hero cannot get to.
        const std::vector<int8_t> via = ReachFrom(running, hero.X, hero.Y);
        const auto reached = [&](TQelMapCell c) { return via[static_cast<size_t>(c.Y * size.W + c.X)] >= 0; };
        for (int32_t i = 0; i < map.Events.Count(); ++i) {
          const TQelEventItem& event = *map.Events.ItemAt(i);
          ASSERT_TRUE(reached({event.X, event.Y})) << "event " << event.ID << " at " << event.X << "," << event.Y;
        }
        ASSERT_TRUE(reached(*vehicles[0])) << "boat";
        // The open area's random points may lie under a decoration.
        if (mode != 3) {
          for (const TQelMapCell& p : generator.Points()) ASSERT_TRUE(reached(p)) << p.X << "," << p.Y;
        }
      }
    }
  }
}

TEST_P(MapGeneratorModes, TheSameSeedGivesTheSameLayers) {
  const TSize size{40, 30};
  // Each call builds its own map and random source, so the seed is all that differs between calls.
  const auto generate = [&](uint64_t seed) {
    TQelMap map = GeneratedMap(GetParam(), kSettings[1], size);
    TRandom rng(seed);
    TQelMapGenerator generator(rng);
    generator.GenerateLayers(map, TQelMapCell{5, 5}, {});
    std::vector<uint16_t> tiles = map.LowerLayer.Tiles();
    tiles.insert(tiles.end(), map.UpperLayer.Tiles().begin(), map.UpperLayer.Tiles().end());
    return tiles;
  };
  EXPECT_EQ(generate(7), generate(7));
  // Without this, a generator that ignored its seed would pass the check above.
  EXPECT_NE(generate(7), generate(8));
}

INSTANTIATE_TEST_SUITE_P(AllModes, MapGeneratorModes, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

// --- Inputs and broken settings ------------------------------------------

TEST(MapGeneratorPoints, EventsVehiclesAndHeroMakeThePointList) {
  TQelMap map = GeneratedMap(0, kSettings[1], {20, 15});
  // Event 1 goes from (0, 2) to (1, 2), event 2 from (19, 12) to (18, 12) and event 3 from (10,
  // -40) to (10, 1).
  map.Events.GetOrCreate(1).X = 0;   // the ring is left for the next cell in
  map.Events.GetOrCreate(2).X = 19;
  map.Events.GetOrCreate(3).Y = -40;  // outside the map altogether
  TRandom rng(3);
  TQelMapGenerator generator(rng);
  const TQelMapCell hero{0, 7};
  ASSERT_TRUE(generator.GenerateLayers(map, hero, {std::nullopt, TQelMapCell{30, 30}, std::nullopt}));
  // Three events and (20 + 15) div 100 + 5 more.
  ASSERT_EQ(generator.Points().size(), 8u);
  std::vector<TQelMapCell> points = generator.Points();
  const auto has = [&](TQelMapCell c) { return std::find(points.begin(), points.end(), c) != points.end(); };
  EXPECT_TRUE(has({1, 2}));
  EXPECT_TRUE(has({18, 12}));
  EXPECT_TRUE(has({10, 1}));
  EXPECT_TRUE(has(hero));               // the hero may stand on the edge
  // The ship may stand on the edge as the hero does, so (30, 30) is brought only to the last cell,
  // not one further in.
  EXPECT_TRUE(has({19, 14}));           // the ship, brought into the map
  for (const TQelMapCell& p : points) {
    EXPECT_TRUE(map.LowerLayer.Contains(p.X, p.Y)) << p.X << "," << p.Y;
  }
  // The border is closed, but the hero's cell on it is floor.
  EXPECT_EQ(TQelMapGenerator::Kind(map.LowerLayer.Tile(0, 7)), TQelMapGenerator::Kind(kGround));
  EXPECT_EQ(TQelMapGenerator::Kind(map.LowerLayer.Tile(0, 3)), TQelMapGenerator::Kind(kGenRock));
}

// Floor only around the points (a mode without a layout): two points one
// above the other, and what the walls do with the rock between them.
TEST(MapGeneratorWalls, RockBetweenTwoFloorsBecomesFloorOrWall) {
  struct TCase {
    const char* Name;
    bool Tall;
    int32_t LowerY;                   // the second point; the first is at (5, 2)
    std::vector<uint16_t> Column;     // the tiles' kinds at x = 5 from row 4 down
  };
  const int32_t rock = TQelMapGenerator::Kind(kGenRock), face = TQelMapGenerator::Kind(kFace),
                top = TQelMapGenerator::Kind(kWallTop), ground = TQelMapGenerator::Kind(kGround);
  const auto k = [](int32_t kind) { return static_cast<uint16_t>(kind); };
  // The floor reaches one cell around each point, so the first one ends at row 3. With the second
  // point at row 7 its floor begins at row 6, leaving rows 4 and 5 as rock: a face fits above the
  // floor. Tall walls need a wall top as well, so they take three rows of rock and two are filled.
  const TCase cases[] = {
      {"one cell of rock fills", false, 6, {k(ground), k(ground)}},
      {"two cells of rock: a wall face", false, 7, {k(rock), k(face), k(ground)}},
      {"tall: two cells of rock fill", true, 7, {k(ground), k(ground), k(ground)}},
      {"tall: three cells of rock: top and face", true, 8, {k(rock), k(top), k(face), k(ground)}},
  };
  for (const TCase& c : cases) {
    TSetting setting{"walls", 0, c.Tall, false, 0};
    TQelMap map = GeneratedMap(99, setting, {11, 14});
    // With the variants off, all floor is the plain ground kind that the table expects.
    map.GeneratorFloorVariantA = map.GeneratorFloorVariantB = 0;
    map.Events.GetOrCreate(1).X = 5;
    map.Events.GetOrCreate(1).Y = 2;
    map.Events.GetOrCreate(2).X = 5;
    map.Events.GetOrCreate(2).Y = c.LowerY;
    map.Events.GetOrCreate(3).X = 5;
    map.Events.GetOrCreate(3).Y = 2;
    const TQelMapCell first{5, 2};
    // The hero and the vehicles take four of the five random points.
    TRandom rng(4);
    TQelMapGenerator generator(rng);
    // An unknown mode still clears the floor around the points. (11 + 14) div 100 is 0, so there
    // are five extra points, and passing the first point four times leaves one to chance.
    ASSERT_TRUE(generator.GenerateLayers(map, first, {first, first, first}));
    for (const TQelMapCell& p : generator.Points()) {
      if (p == first || p == TQelMapCell{5, c.LowerY}) continue;
      // The remaining random point depends on the seed. It has to lie well away from column 5, or
      // its own floor would disturb the rows compared below.
      ASSERT_GT(std::abs(p.X - 5), 2) << c.Name << ": a random point at " << p.X << "," << p.Y;
    }
    for (size_t i = 0; i < c.Column.size(); ++i)
      EXPECT_EQ(TQelMapGenerator::Kind(map.LowerLayer.Tile(5, 4 + static_cast<int32_t>(i))), c.Column[i])
          << c.Name << ", row " << 4 + i;
  }
}

TEST(MapGeneratorPoints, VehicleStartsOnTheMapCount) {
  TQelMapStartPosition starts;
  starts.BoatMapID = 4;
  starts.BoatX = 3;
  starts.BoatY = 5;
  starts.ShipMapID = 2;
  // The airship's Y is left unset and comes out as 0. The ship starts on map 2 and so has no cell
  // on map 4.
  starts.AirshipMapID = 4;
  starts.AirshipX = 7;
  const auto cells = TQelMapGenerator::VehicleStarts(starts, 4);
  EXPECT_EQ(cells[0], (TQelMapCell{3, 5}));
  EXPECT_FALSE(cells[1].has_value());
  EXPECT_EQ(cells[2], (TQelMapCell{7, 0}));
}

TEST(MapGeneratorBroken, SmallMapsAndUnknownLowerTilesKeepTheStoredLayers) {
  struct TCase {
    const char* Name;
    int32_t W, H;
    uint16_t Floor;
  };
  const TCase cases[] = {
      {"1 x 1", 1, 1, kGround}, {"2 x 10", 2, 10, kGround}, {"3 x 3", 3, 3, kGround}, {"floor 5144", 20, 15, 5144},
  };
  for (const TCase& c : cases) {
    TQelMap map = GeneratedMap(0, kSettings[0], {c.W, c.H});
    // Entry 3 is the floor, and 5144 is one past the last lower chip.
    map.GeneratorTiles[3] = c.Floor;
    // A mark that generation would overwrite; finding it again shows that the refused map was not
    // written to.
    map.LowerLayer.SetTile(0, 0, 5007);
    const TQelMap before = GeneratedMap(0, kSettings[0], {c.W, c.H});
    TRandom rng(1);
    TQelMapGenerator generator(rng);
    EXPECT_FALSE(generator.GenerateLayers(map, TQelMapCell{0, 0}, {})) << c.Name;
    EXPECT_EQ(map.LowerLayer.Tile(0, 0), 5007) << c.Name;
    EXPECT_EQ(map.UpperLayer.Tiles(), before.UpperLayer.Tiles()) << c.Name;
  }
}

TEST(MapGeneratorBroken, UpperEntriesOutsideTheChipsAreBroughtIn) {
  TQelMap map = GeneratedMap(3, kSettings[0], {40, 30});
  // Entries 6 to 17 are the decorations, here alternately far below and far above the valid chips.
  for (size_t i = 6; i < 18; ++i) map.GeneratorTiles[i] = i % 2 == 0 ? 0 : 65535;
  TRandom rng(5);
  TQelMapGenerator generator(rng);
  ASSERT_TRUE(generator.GenerateLayers(map, TQelMapCell{5, 5}, {}));
  EXPECT_EQ(BadCells(map), "");
  // 65535 must have been brought down to the last chip, 10143, and used; otherwise the valid layer
  // could just mean that no decoration was placed.
  EXPECT_NE(std::count(map.UpperLayer.Tiles().begin(), map.UpperLayer.Tiles().end(), 10143), 0);
}

TEST(MapGeneratorBroken, AMazeWithoutTileEntriesEndsWithFloorAroundThePoints) {
  // No tile entries at all: the floor is tile 0 like the rock around it.
  TQelMap map = GeneratedMap(2, kSettings[0], {30, 20});
  map.GeneratorTiles.fill(0);
  TRandom rng(2);
  TQelMapGenerator generator(rng);
  ASSERT_TRUE(generator.GenerateLayers(map, TQelMapCell{4, 4}, {}));
  EXPECT_EQ(BadCells(map), "");
}

TEST(MapGeneratorBroken, ThousandsOfPointsKeepTheirOwnCorridors) {
  // More points than a 16-bit corridor ID could tell apart from empty.
  TQelMap map = GeneratedMap(1, kSettings[0], {150, 100});
  map.GeneratorRoomWidth = 0;
  map.GeneratorRoomHeight = 0;
  for (int32_t id = 4; id <= 3000; ++id) {
    TQelEventItem& event = map.Events.GetOrCreate(id);
    // The remainders keep the events in columns 1 to 148 and rows 1 to 98, inside the outer ring
    // of the 150 x 100 map.
    event.X = 1 + (id * 7) % 148;
    event.Y = 1 + (id * 13) % 98;
  }
  TRandom rng(9);
  TQelMapGenerator generator(rng);
  ASSERT_TRUE(generator.GenerateLayers(map, TQelMapCell{75, 50}, {}));
  const TQelChipSetItem tileset = GenerationTileset();
  TQelgMap running;
  running.AttachMap(&map, &tileset);
  const std::vector<int8_t> via = ReachFrom(running, 75, 50);
  for (const TQelMapCell& p : generator.Points()) ASSERT_GE(via[static_cast<size_t>(p.Y * 150 + p.X)], 0);
}

// Random settings, sizes and tiles: generation ends and leaves tiles the
// renderer draws, or keeps the stored layers.
TEST(MapGeneratorProperty, AnySettingsEndWithValidLayers) {
  TRandom pick(2024);
  // Both ends are included: range(0, 7) can reach all eight extremes.
  const auto range = [&](int32_t lo, int32_t hi) { return lo + pick.Below(hi - lo + 1); };
  const int32_t extremes[] = {INT32_MIN, -1000, -1, 0, 1, 3, 1000, INT32_MAX};
  for (int trial = 0; trial < 3000; ++trial) {
    TSize size{range(1, 40), range(1, 40)};
    // The fixed sizes make sure that the refused 1 x 1 map and the smallest accepted one both come
    // up several times.
    if (trial % 500 == 0) size = {1, 1};
    if (trial % 500 == 1) size = {3, 4};
    if (trial >= 2996) size = {500, 500};  // one per mode, below
    // Built with sides of at least 3, so that the helper's clamp range from 1 to side - 2 is not
    // empty. The drawn size is put in below.
    TQelMap map = GeneratedMap(0, kSettings[static_cast<size_t>(range(0, 3))], {std::max(size.W, 3), std::max(size.H, 3)});
    map.Width = size.W;
    map.Height = size.H;
    map.LowerLayer.Assign(size.W, size.H, std::vector<uint16_t>(static_cast<size_t>(size.W * size.H), 0));
    map.UpperLayer.Assign(size.W, size.H, std::vector<uint16_t>(static_cast<size_t>(size.W * size.H), 10000));
    // The last four trials run modes 0 to 3 on the largest map. The others also draw modes outside
    // that range.
    map.GeneratorMode = trial >= 2996 ? trial - 2996 : range(-2, 5);
    map.GeneratorWidePassages = extremes[range(0, 7)];
    map.GeneratorRoomWidth = extremes[range(0, 7)];
    map.GeneratorRoomHeight = range(-5, 60);
    map.GeneratorFloorVariantA = static_cast<uint8_t>(range(0, 1));
    map.GeneratorFloorVariantB = static_cast<uint8_t>(range(0, 1));
    map.GeneratorDecorationB = static_cast<uint8_t>(range(0, 255));
    map.GeneratorDecorationC = static_cast<uint8_t>(range(0, 1));
    for (uint16_t& tile : map.GeneratorTiles) {
      const int32_t kind = range(0, 3);
      // A quarter of the entries can be any 16-bit number, so unusable lower tiles and refused
      // maps come up too.
      tile = static_cast<uint16_t>(kind == 0 ? range(0, 65535) : kind == 1 ? range(0, 3149) : kind == 2 ? range(4000, 4599) : range(5000, 5143));
    }
    // The limit is drawn anew for each pass, and the loop ends at 7 at the latest. The new events
    // get numbers from 4 on, after the helper's three.
    for (int32_t id = 1; id <= range(0, 6); ++id) {
      TQelEventItem& event = map.Events.GetOrCreate(id + 3);
      event.X = range(-5, size.W + 5);
      event.Y = range(-5, size.H + 5);
    }
    std::optional<TQelMapCell> hero;
    // One trial in four has no hero, and the others may place him outside the map.
    if (range(0, 3) > 0) hero = TQelMapCell{range(-3, size.W + 3), range(-3, size.H + 3)};
    // Copied before generating, since a refusal must leave exactly these tiles.
    const std::vector<uint16_t> lowerBefore = map.LowerLayer.Tiles();
    TRandom rng(static_cast<uint64_t>(trial));
    TQelMapGenerator generator(rng);
    // Only the boat is given; the other two vehicles stay empty.
    const bool generated = generator.GenerateLayers(map, hero, {TQelMapCell{range(-9, 99), range(-9, 99)}});
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (generated) {
      ASSERT_EQ(BadCells(map), "");
    } else {
      ASSERT_EQ(map.LowerLayer.Tiles(), lowerBefore);
    }
  }
}

}  // namespace
