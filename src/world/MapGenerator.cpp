/*
 * Builds random map terrain and fits autotiles to their neighbours. GenerateLayers checks the map
 * and settings, then runs GenerateLayer for the upper layer and again for the lower. Each run
 * gathers points to connect, and the lower one carves a grid of floor cells, turns it into tiles,
 * shapes them and adds walls. The steps share W, H, the point lists and the Floor grid, which each
 * run overwrites, so the final clearing of decorations needs the upper run's decorations and the
 * lower run's floor. The shaping half stands on its own: SetShapedTile changes one cell and refits
 * the eight around it.
 */
#include "world/MapGenerator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

#include "database/ChipSet.h"
#include "database/MapEvent.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "graphics/GR_ChipSet.h"
#include "shell/Random.h"

namespace {

// The eight neighbours in bit order: offset and bit.
struct TNeighbour {
  int32_t Dx;
  int32_t Dy;
  // A single bit in kNeighbours, a set of bits in kReshaped. There 140 is 128 + 8 + 4, the bottom,
  // bottom-left and bottom-right bits: the cell above a written one has the written cell and its
  // two row mates below it.
  uint8_t Bit;
};
// The order is relied on elsewhere: entry i must carry bit i, the four diagonals come first, and
// the four sides follow at 4 to 7. Shaped tells corners from sides by index, and
// ClearDecorationsInTheWay starts at 4 to walk sideways and up or down only.
constexpr std::array<TNeighbour, 8> kNeighbours = {{
    {-1, -1, TQelMapGenerator::kTopLeft},
    {1, -1, TQelMapGenerator::kTopRight},
    {1, 1, TQelMapGenerator::kBottomRight},
    {-1, 1, TQelMapGenerator::kBottomLeft},
    {-1, 0, TQelMapGenerator::kLeft},
    {0, -1, TQelMapGenerator::kTop},
    {1, 0, TQelMapGenerator::kRight},
    {0, 1, TQelMapGenerator::kBottom},
}};

// SetShapedTile's neighbours in writing order, with the bits of each that
// face the written cell.
constexpr std::array<TNeighbour, 8> kReshaped = {{
    {-1, -1, 4},
    {0, -1, 140},
    {1, -1, 8},
    {-1, 0, 70},
    {1, 0, 25},
    {-1, 1, 2},
    {0, 1, 35},
    {1, 1, 1},
}};

// Tile numbers are 0 or more, so -1 cannot be mistaken for a floor tile.
constexpr int32_t kNoFloor = -1;
// Corridor cells hold the index of a point, counted from 0, which leaves -1 free.
constexpr int32_t kNoCorridor = -1;
// What marks a point on the upper layer's grid.
constexpr int32_t kOccupied = 1;

// SameAs of rows 0 to 17, padded with -1 to 32 entries.
std::array<int32_t, 32> Padded(const std::array<int32_t, 18>& rows) {
  // The size of 32 lets Shaped index with the low five bits of any kind, -1 included, without a
  // range check.
  std::array<int32_t, 32> padded;
  padded.fill(-1);
  std::copy(rows.begin(), rows.end(), padded.begin());
  return padded;
}

// With -1 in each row no kind is taken for another, so only equal kinds and the built-in group of
// kinds 0 to 5 join up.
std::array<int32_t, 18> NoSameAs() {
  std::array<int32_t, 18> none;
  none.fill(-1);
  return none;
}

}  // namespace

// --- Tables.

const std::array<uint8_t, 50> TQelMapGenerator::PatternMask = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  25,
    27,  29,  31,  35,  39,  43,  47,  70,  78,  71,  79,  140, 141, 142, 143, 95,  175,
    59,  63,  103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255, 0,   0,   0,
};

// Goes from the eight "differs" bits to one of 47 patterns, the reverse of PatternMask. A side
// that differs hides the two corners next to it, so masks that differ only in those corners share
// a pattern: 16 (left), 17 and 25 all give 16, and PatternMask[16] is 25, left with both left
// corners set.
const std::array<uint8_t, 256> TQelMapGenerator::MaskPattern = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  //
    16, 16, 17, 17, 18, 18, 19, 19, 16, 16, 17, 17, 18, 18, 19, 19,  //
    20, 20, 20, 20, 21, 21, 21, 21, 22, 22, 22, 22, 23, 23, 23, 23,  //
    34, 34, 34, 34, 35, 35, 35, 35, 34, 34, 34, 34, 35, 35, 35, 35,  //
    24, 26, 24, 26, 24, 26, 24, 26, 25, 27, 25, 27, 25, 27, 25, 27,  //
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,  //
    36, 36, 36, 36, 36, 36, 36, 36, 37, 37, 37, 37, 37, 37, 37, 37,  //
    42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42,  //
    28, 29, 30, 31, 28, 29, 30, 31, 28, 29, 30, 31, 28, 29, 30, 31,  //
    40, 40, 41, 41, 40, 40, 41, 41, 40, 40, 41, 41, 40, 40, 41, 41,  //
    33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33,  //
    43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43,  //
    38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39,  //
    44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44,  //
    45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45,  //
    46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46,  //
};

// --- Settings.

TQelMapGeneratorSettings TQelMapGeneratorSettings::FromMap(const TQelMap& map) {
  // Copies the values as they are; the tile entries are checked or clamped afterwards by
  // GenerateLayers, and the room sizes stay unchecked.
  TQelMapGeneratorSettings s;
  s.Mode = map.GeneratorMode;
  s.WidePassages = map.GeneratorWidePassages;
  s.RoomWidth = map.GeneratorRoomWidth;
  s.RoomHeight = map.GeneratorRoomHeight;
  s.ClosedBorder = map.GeneratorClosedBorder != 0;
  s.TallWalls = map.GeneratorTallWalls != 0;
  s.FloorVariantA = map.GeneratorFloorVariantA != 0;
  s.FloorVariantB = map.GeneratorFloorVariantB != 0;
  s.DecorationB = map.GeneratorDecorationB != 0;
  s.DecorationC = map.GeneratorDecorationC != 0;
  s.Tiles = map.GeneratorTiles;
  return s;
}

// A single entry that is too high makes GenerateLayers refuse the map before it has changed a
// cell. Decoration entries are not looked at here, as those get clamped.
bool TQelMapGeneratorSettings::LowerTilesValid() const {
  for (int32_t i = kBase; i <= kFloorB; ++i)
    if (Tiles[static_cast<size_t>(i)] > TQelMapGenerator::kHighestLowerTile) return false;
  return true;
}

// Runs from the first decoration entry to the end of the array, so the decoration entries have to
// stay last in Tiles.
void TQelMapGeneratorSettings::ClampUpperTiles() {
  for (size_t i = kDecorationA; i < Tiles.size(); ++i)
    Tiles[i] = std::clamp(Tiles[i], TQelMapGenerator::kLowestUpperTile, TQelMapGenerator::kHighestUpperTile);
}

// --- Construction and inputs.

TQelMapGenerator::TQelMapGenerator(TRandom& random) : Rng(random), TerrainSameAs(Padded(NoSameAs())) {}

TQelMapGenerator::TQelMapGenerator(TRandom& random, const std::array<int32_t, 18>& sameAs)
    : Rng(random), TerrainSameAs(Padded(sameAs)) {}

TQelMapGenerator::TQelMapGenerator() : TQelMapGenerator(GameRandom()) {}

// Takes a copy of the 18 rows in the form the constructor wants, so the table can be built once
// and handed over without the graphic.
std::array<int32_t, 18> TQelMapGenerator::SameAsOf(const TQelChipSetGraphic& graphic) {
  std::array<int32_t, 18> rows;
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = graphic.SameAs(static_cast<int>(i));
  return rows;
}

// Vehicle numbers run from 1 to 3 but the result is indexed from 0. A vehicle that starts on
// another map leaves its slot empty, and BuildPoints then keeps a random point in its place.
std::array<std::optional<TQelMapCell>, 3> TQelMapGenerator::VehicleStarts(const TQelMapStartPosition& starts,
                                                                           int32_t mapId) {
  std::array<std::optional<TQelMapCell>, 3> cells;
  for (int vehicle = 1; vehicle <= 3; ++vehicle)
    if (starts.StartMap(vehicle) == mapId)
      cells[static_cast<size_t>(vehicle - 1)] = TQelMapCell{starts.StartX(vehicle), starts.StartY(vehicle)};
  return cells;
}

// --- Kinds and shaping.

int32_t TQelMapGenerator::Kind(int32_t tile) { return tile < 0 ? -1 : TQelChipSetItem::TileIndex(tile); }

// One entry for each 16-bit tile number, so a tile read from a layer can index it without a check.
// It is filled on the first call and shared by all generators.
const std::array<int16_t, 65536>& TQelMapGenerator::KindTable() {
  static const std::array<int16_t, 65536> table = [] {
    std::array<int16_t, 65536> kinds{};
    for (size_t tile = 0; tile < kinds.size(); ++tile)
      kinds[tile] = static_cast<int16_t>(TQelChipSetItem::TileIndex(static_cast<int32_t>(tile)));
    return kinds;
  }();
  return table;
}

// The first tile of a kind. Kinds 0 to 2 take 1000 tiles each, kinds 3 to 5 start at 3000, 3050
// and 3100, kinds 6 to 17 run from 4000 to 4550 in blocks of 50, and from kind 18 on, at 5000,
// each kind is one tile.
int32_t TQelMapGenerator::BaseTile(int32_t kind) {
  if (kind < 3) return kind * 1000;
  if (kind < 6) return kind * 50 + 2850;
  if (kind > 17) return kind + 4982;
  return kind * 50 + 3700;
}

// Changes x and y in place on the axes that wrap and returns false when the cell still lies
// outside. The second modulo handles negatives: with a width of 20, -1 becomes (-1 + 20) % 20 =
// 19.
bool TQelMapGenerator::WrapCell(const TQelMapLayer& layer, int32_t& x, int32_t& y) const {
  const int32_t w = layer.Width();
  const int32_t h = layer.Height();
  if (layer.WrapX && w > 0) x = ((x % w) + w) % w;
  if (layer.WrapY && h > 0) y = ((y % h) + h) % h;
  return layer.Contains(x, y);
}

// A cell outside the layer gives -1, which Shaped does not count as different, so ground runs on
// past the edge without a border.
int32_t TQelMapGenerator::KindAt(const TQelMapLayer& layer, int32_t x, int32_t y) const {
  if (!WrapCell(layer, x, y)) return -1;
  return KindTable()[layer.Tile(x, y)];
}

// Writes tile at the cell, recomputing the shape bits in mask and keeping the others from the
// pattern tile already has. A mask of 255 therefore ignores the old pattern. A negative tile or a
// cell outside the layer changes nothing.
void TQelMapGenerator::ShapeCell(TQelMapLayer& layer, int32_t x, int32_t y, int32_t tile, uint8_t mask) {
  if (tile < 0 || !WrapCell(layer, x, y)) return;
  // Only the neighbours whose bits are recomputed are read, but water
  // needs all eight for its deep corners.
  const uint32_t wanted = IsWater(tile) ? 255u : mask;
  // Entries that are not read stay -1 and count as no difference; Shaped looks only at the bits in
  // mask for these.
  std::array<int32_t, 8> around;
  around.fill(-1);
  const int32_t w = layer.Width();
  if (x > 0 && y > 0 && x < w - 1 && y < layer.Height() - 1) {
    // Inside the ring: the neighbours by offset.
    const std::array<int16_t, 65536>& kinds = KindTable();
    // Tiles are stored row by row, so a neighbour lies Dy * w + Dx entries away. That holds only
    // off the outer ring, which is why edge cells go through KindAt and its wrapping.
    const uint16_t* c = layer.Tiles().data() + static_cast<ptrdiff_t>(y) * w + x;
    for (size_t i = 0; i < kNeighbours.size(); ++i)
      if ((wanted >> i) & 1) around[i] = kinds[c[kNeighbours[i].Dy * w + kNeighbours[i].Dx]];
  } else {
    for (size_t i = 0; i < kNeighbours.size(); ++i)
      if ((wanted >> i) & 1) around[i] = KindAt(layer, x + kNeighbours[i].Dx, y + kNeighbours[i].Dy);
  }
  const int32_t result = Shaped(tile, mask, around);
  if (result != layer.Tile(x, y)) layer.SetTile(x, y, static_cast<uint16_t>(result));
}

// Matches kinds 0 to 2, whose blocks of 1000 tiles fill 0 to 2999.
bool TQelMapGenerator::IsWater(int32_t tile) { return tile >= 0 && tile < 3000; }

// Works out the tile number without touching a layer: the kind of tile fixes the base, the shape
// bits choose the pattern, and water adds its corner variant. The tile must be 0 or more, as it
// indexes the tables. For water, around must hold all eight neighbours whatever the mask is.
int32_t TQelMapGenerator::Shaped(int32_t tile, uint8_t mask, const std::array<int32_t, 8>& around) const {
  // The last slot of a block of 50 is treated as the block's first tile, so 4049 is shaped as
  // 4000.
  if (tile < 5000 && tile % 50 == 49) tile -= 49;
  const int32_t kind = tile < 65536 ? KindTable()[static_cast<size_t>(tile)] : Kind(tile);
  const uint8_t old = tile < 5000 ? PatternMask[static_cast<size_t>(tile % 50)] : 0;
  // Only the bits of mask matter; each is computed without branches, as
  // the neighbours' kinds mix too much for the branch predictor. Bit i is
  // neighbour i.
  uint32_t other = 0;
  const bool lowKind = kind < 6;
  // Each round clears the lowest set bit, so the loop runs once per bit in mask.
  for (uint32_t bits = mask; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const int32_t h = around[static_cast<size_t>(i)];
    // The masked index can land on a wrong row, for instance kind 34 on row 2, so the next line
    // drops the value unless h is 0 to 17. The unsigned comparison there rejects -1 as well.
    const int32_t padded = TerrainSameAs[static_cast<size_t>(h & 31)];
    const int32_t same = static_cast<uint32_t>(h) < 18 ? padded : -1;
    // The three water kinds and the three animated kinds count as one.
    const bool differs = (h != -1) & (h != kind) & (same != kind) & !(lowKind & (h < 6));
    other |= static_cast<uint32_t>(differs) << i;
  }
  // Fresh bits inside the mask, old bits outside it. With an old shape of 3, a mask of 2 and no
  // difference found, bit 1 is cleared and the shape becomes 1.
  const uint8_t shape = static_cast<uint8_t>((other & mask) | (old & ~mask));
  int32_t result = BaseTile(kind);
  // A kind based at 5000 or above has no patterns and keeps its single tile. Kind 6 with shape 17
  // gives 4000 + 16 = 4016.
  if (result < 5000) result += MaskPattern[shape];
  if (kind < 3) {
    // Deep-water corners. Index order of around: top-left, top-right,
    // bottom-right, bottom-left, left, top, right, bottom.
    std::array<bool, 8> near;
    // Kind 2 looks for kinds 0 and 1 around it, and a cell outside the layer, being -1, passes
    // too. Kinds 0 and 1 look for kind 2 on the sides, while their corners only need a clear shape
    // bit.
    for (size_t i = 0; i < near.size(); ++i) {
      if (kind == 2)
        near[i] = around[i] < 2;
      else
        near[i] = i < 4 ? (shape & kNeighbours[i].Bit) == 0 : around[i] == 2;
    }
    const bool left = near[4], top = near[5], right = near[6], bottom = near[7];
    int32_t bits = 0;
    // A corner counts only when the diagonal and both sides next to it qualify. The bits follow
    // top-left, top-right, bottom-left, bottom-right, so entries 3 and 2 of near are used in that
    // order.
    if (near[0] && top && left) bits |= 1;
    if (near[1] && top && right) bits |= 2;
    if (near[3] && bottom && left) bits |= 4;
    if (near[2] && bottom && right) bits |= 8;
    // Sixteen corner variants of 50 tiles each: all four corners add 750, and with the highest
    // pattern, 46, the result stays inside the 1000 tiles of its kind.
    result += 50 * bits;
  }
  return result;
}

// Places a tile and refits the neighbours that face it, leaving their other shape bits alone. The
// layer should already be shaped, since those kept bits are taken from the tiles present.
void TQelMapGenerator::SetShapedTile(TQelMapLayer& layer, int32_t x, int32_t y, int32_t tile) {
  const int32_t w = layer.Width();
  // The slower path handles cells on the ring, whose neighbours may wrap round or not exist. A
  // negative tile also comes this way: it writes nothing, but the neighbours are still refitted.
  if (tile < 0 || x < 1 || y < 1 || x >= w - 1 || y >= layer.Height() - 1) {
    ShapeCell(layer, x, y, tile, 255);
    for (const TNeighbour& n : kReshaped) {
      int32_t nx = x + n.Dx;
      int32_t ny = y + n.Dy;
      if (!WrapCell(layer, nx, ny)) continue;
      ShapeCell(layer, nx, ny, layer.Tile(nx, ny), n.Bit);
    }
    return;
  }
  // Away from the edge: the bits each neighbour recomputes name cells of
  // the 3 x 3 block around (x, y), whose kinds the reshaping keeps, so the
  // block's kinds are read once. Water neighbours read all eight of theirs.
  ShapeCell(layer, x, y, tile, 255);
  // Read after the centre has been written, so that entry 4 of the block holds the new kind.
  const std::array<int16_t, 65536>& kinds = KindTable();
  std::array<int32_t, 9> block;
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      block[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = kinds[layer.Tile(x + dx, y + dy)];
  for (const TNeighbour& n : kReshaped) {
    const int32_t nx = x + n.Dx;
    const int32_t ny = y + n.Dy;
    const int32_t current = layer.Tile(nx, ny);
    // The deep corners of a water neighbour depend on cells beyond the block, so it has to read
    // the layer itself.
    if (IsWater(current)) {
      ShapeCell(layer, nx, ny, current, n.Bit);
      continue;
    }
    std::array<int32_t, 8> around;
    around.fill(-1);
    // For the neighbour above, with bits 140, this picks block entries 3, 4 and 5: the written
    // cell and the cells left and right of it.
    for (size_t i = 0; i < kNeighbours.size(); ++i)
      if ((n.Bit >> i) & 1)
        around[i] = block[static_cast<size_t>((n.Dy + kNeighbours[i].Dy + 1) * 3 + n.Dx + kNeighbours[i].Dx + 1)];
    const int32_t result = Shaped(current, n.Bit, around);
    if (result != current) layer.SetTile(nx, ny, static_cast<uint16_t>(result));
  }
}

// Shaping in place works in any order because a cell's shape depends on the kinds of its
// neighbours, not on their patterns. The kinds must be final before the call.
void TQelMapGenerator::ShapeAll(TQelMapLayer& layer) {
  for (int32_t y = 0; y < layer.Height(); ++y)
    for (int32_t x = 0; x < layer.Width(); ++x) ShapeCell(layer, x, y, layer.Tile(x, y), 255);
}

// --- Generation.

bool TQelMapGenerator::GenerateLayers(TQelMap& map, std::optional<TQelMapCell> hero,
                                      const std::array<std::optional<TQelMapCell>, 3>& vehicles) {
  // All refusals come before the first write, so a false result leaves the map as it was.
  for (const TQelMapLayer* layer : {&map.LowerLayer, &map.UpperLayer})
    if (layer->Width() < kMinWidth || layer->Height() < kMinHeight) return false;
  if (map.LowerLayer.Width() != map.UpperLayer.Width() || map.LowerLayer.Height() != map.UpperLayer.Height())
    return false;
  TQelMapGeneratorSettings settings = TQelMapGeneratorSettings::FromMap(map);
  if (!settings.LowerTilesValid()) return false;
  settings.ClampUpperTiles();
  // The hero's cell is kept free of decorations too: a blocking one there
  // would leave the hero unable to move.
  GenerateLayer(map.UpperLayer, true, settings, hero, map.Events, vehicles);
  GenerateLayer(map.LowerLayer, false, settings, hero, map.Events, vehicles);
  // Has to come after both runs: it needs the numbered decorations from the upper one, and Floor
  // now holds the walkable cells of the lower one.
  ClearDecorationsInTheWay(map.UpperLayer);
  Discard();
  return true;
}

// Gives back the grids that grow with the map's area. ClearDecorationsInTheWay reads two of them,
// so this must stay the last step.
void TQelMapGenerator::Discard() {
  for (auto* grid : {&Floor, &Corridor, &DecorationAt}) {
    grid->clear();
    grid->shrink_to_fit();
  }
  Decorations.clear();
}

void TQelMapGenerator::ClearDecorationsInTheWay(TQelMapLayer& upper) {
  // When no decorations were placed there is nothing to clear. The size check keeps Floor and
  // DecorationAt usable with the same index.
  if (Decorations.empty() || Required.empty() || Floor.size() != DecorationAt.size()) return;
  // Fewest decorations crossed from the first required cell (the hero's
  // when there is one) over the floor: a breadth-first search by levels,
  // level L holding the cells reached across L decorations.
  constexpr int32_t kUnreached = -1;
  // Marks a cell with no predecessor, which is the start or a cell not reached. Real entries are
  // indices of 4 to 7.
  constexpr uint8_t kStart = 255;
  std::vector<int32_t> cost(Floor.size(), kUnreached);
  // The neighbour (index into kNeighbours) each cell was reached from.
  std::vector<uint8_t> from(Floor.size(), kStart);
  std::vector<int32_t> level, next;
  const int32_t start = static_cast<int32_t>(Index(Required[0].X, Required[0].Y));
  cost[static_cast<size_t>(start)] = 0;
  level.push_back(start);
  // True when each required cell can be reached without crossing a decoration.
  const auto allReached = [&] {
    for (const TQelMapCell& cell : Required)
      if (cost[Index(cell.X, cell.Y)] != 0) return false;
    return true;
  };
  for (int32_t steps = 0; !level.empty(); ++steps) {
    // Counted by index because the loop body appends to level: plain floor found at the same cost
    // is handled in this same round, decorated cells wait in next.
    for (size_t k = 0; k < level.size(); ++k) {
      const int32_t at = level[k];
      if (cost[static_cast<size_t>(at)] != steps) continue;  // reached more cheaply since
      const int32_t x = at % W;
      const int32_t y = at / W;
      for (size_t n = 4; n < kNeighbours.size(); ++n) {
        int32_t nx = x + kNeighbours[n].Dx;
        int32_t ny = y + kNeighbours[n].Dy;
        if (nx < 0 || nx >= W) {
          if (!upper.WrapX) continue;
          nx = nx < 0 ? W - 1 : 0;
        }
        if (ny < 0 || ny >= H) {
          if (!upper.WrapY) continue;
          ny = ny < 0 ? H - 1 : 0;
        }
        const size_t cell = Index(nx, ny);
        // Only floor of the lower layer can be walked; walls and base terrain block the search.
        if (Floor[cell] < 0) continue;
        const bool decorated = DecorationAt[cell] >= 0;
        const int32_t reach = steps + (decorated ? 1 : 0);
        // A cell may be entered again only at a lower cost. The copy queued earlier is then stale
        // and is skipped by the cost check at the top of the loop.
        if (cost[cell] != kUnreached && cost[cell] <= reach) continue;
        cost[cell] = reach;
        from[cell] = static_cast<uint8_t>(n);
        (decorated ? next : level).push_back(static_cast<int32_t>(cell));
      }
    }
    // Usually nothing is in the way.
    if (steps == 0 && allReached()) return;
    level.swap(next);
    next.clear();
  }
  // Every decoration on the way to a required cell goes.
  const auto remove = [&](int32_t placed) {
    const TQelMapCell origin = Decorations[static_cast<size_t>(placed)];
    for (const TQelMapCell d : {TQelMapCell{0, 0}, TQelMapCell{1, 0}, TQelMapCell{0, 1}, TQelMapCell{1, 1}}) {
      const size_t at = Index(origin.X + d.X, origin.Y + d.Y);
      // A decoration spans two by two cells, but a corner without a tile is not marked with its
      // number. The test leaves such cells, and cells of other decorations, alone.
      if (DecorationAt[at] != placed) continue;
      upper.SetTile(origin.X + d.X, origin.Y + d.Y, upper.Fill());
      DecorationAt[at] = -1;
    }
  };
  for (const TQelMapCell& cell : Required) {
    int32_t x = cell.X, y = cell.Y;
    // Follows the predecessors back to the start. A required cell the search did not reach has
    // kStart as its predecessor, so only a decoration on the cell itself goes. The guard limits
    // the walk to the number of cells.
    for (size_t guard = 0; guard < Floor.size(); ++guard) {
      const size_t at = Index(x, y);
      if (DecorationAt[at] >= 0) remove(DecorationAt[at]);
      const uint8_t step = from[at];
      if (step == kStart) break;
      // Back to the cell it was reached from (across the edge of a
      // wrapping layer).
      x = (x - kNeighbours[step].Dx + W) % W;
      y = (y - kNeighbours[step].Dy + H) % H;
    }
  }
}

// Fills PointList, the places that get joined up or kept free, and Required, the ones that must
// stay reachable. W and H must be set first.
void TQelMapGenerator::BuildPoints(std::optional<TQelMapCell> hero, const TQelEvent& events,
                                   const std::array<std::optional<TQelMapCell>, 3>& vehicles) {
  const int32_t eventCount = events.Count();
  // Slots after the events: one for the hero, three for the vehicles and at least one left random.
  // A 20 by 15 map gets 35 / 100 + 5 = 5, a 100 by 100 map 7.
  const size_t total = static_cast<size_t>(eventCount) + static_cast<size_t>((W + H) / 100 + 5);
  PointList.assign(total, TQelMapCell{});
  // Event cells stay off the outermost ring.
  for (int32_t i = 0; i < eventCount; ++i) {
    const TQelEventItem* event = events.ItemAt(i);
    PointList[static_cast<size_t>(i)] = {std::clamp(event->X, 1, W - 2), std::clamp(event->Y, 1, H - 2)};
  }
  // Random points are drawn for the hero and vehicle slots too and replaced below, so the number
  // of draws does not depend on who starts here. Rows begin at 2, leaving two rows above a random
  // point.
  for (size_t i = static_cast<size_t>(eventCount); i < total; ++i) {
    const int32_t x = Rng.Below(W - 2) + 1;
    const int32_t y = Rng.Below(H - 3) + 2;
    PointList[i] = {x, y};
  }
  // Unlike events, the hero and the vehicles may stand on the outermost ring, so they are only
  // brought inside the layer.
  const auto inside = [this](TQelMapCell cell) {
    return TQelMapCell{std::clamp(cell.X, 0, W - 1), std::clamp(cell.Y, 0, H - 1)};
  };
  for (size_t j = 1; j <= 3; ++j)
    if (vehicles[j - 1]) PointList[static_cast<size_t>(eventCount) + j] = inside(*vehicles[j - 1]);
  if (hero) PointList[static_cast<size_t>(eventCount)] = inside(*hero);
  // The cells that must stay reachable, the hero's first.
  Required.clear();
  if (hero) Required.push_back(PointList[static_cast<size_t>(eventCount)]);
  Required.insert(Required.end(), PointList.begin(), PointList.begin() + eventCount);
  for (size_t j = 1; j <= 3; ++j)
    if (vehicles[j - 1]) Required.push_back(PointList[static_cast<size_t>(eventCount) + j]);
  const int32_t n = static_cast<int32_t>(std::min<size_t>(total, INT32_MAX));
  // The shuffled order matters, since passages and corridors join each point to the next one in
  // the list.
  for (size_t j = 0; j < total; ++j) std::swap(PointList[j], PointList[static_cast<size_t>(Rng.Below(n))]);
}

void TQelMapGenerator::GenerateLayer(TQelMapLayer& layer, bool upper, const TQelMapGeneratorSettings& settings,
                                     std::optional<TQelMapCell> hero, const TQelEvent& events,
                                     const std::array<std::optional<TQelMapCell>, 3>& vehicles) {
  // The grid helpers and the carving steps work with these members, so they are set before
  // anything else.
  W = layer.Width();
  H = layer.Height();
  if (W < kMinWidth || H < kMinHeight) return;
  const auto entry = [&settings](int32_t i) { return static_cast<int32_t>(settings.Tiles[static_cast<size_t>(i)]); };
  BuildPoints(hero, events, vehicles);
  // Tall walls take two rows above the floor, so the topmost floor row moves down by one.
  const int32_t firstRow = settings.TallWalls ? 2 : 1;
  // Starting afresh keeps the occupied marks of the upper run out of the lower layer's floor.
  Floor.assign(static_cast<size_t>(W) * static_cast<size_t>(H), kNoFloor);

  // Old decorations are dropped in each mode, but new ones are placed only in mode 3. The points
  // are marked occupied first so that no decoration tile covers one.
  if (upper) {
    Decorations.clear();
    DecorationAt.clear();
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) layer.SetTile(x, y, layer.Fill());
    if (settings.Mode == 3) {
      for (const TQelMapCell& p : PointList) SetFloor(p.X, p.Y, kOccupied);
      PlaceDecorations(layer, settings, firstRow);
    }
    return;
  }

  const int32_t base = entry(TQelMapGeneratorSettings::kBase);
  const int32_t floor = entry(TQelMapGeneratorSettings::kFloor);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) layer.SetTile(x, y, static_cast<uint16_t>(base));
  switch (settings.Mode) {
    case 0:
      Passages(floor);
      break;
    case 1:
      Rooms(settings, floor);
      break;
    case 2:
      Maze(settings, floor);
      break;
    case 3:
      for (int32_t y = firstRow; y < H; ++y)
        for (int32_t x = 1; x < W; ++x) SetFloor(x, y, floor);
      break;
    default:
      break;
  }
  // Copies each floor cell one to the left, then one up, so a single cell at (5, 5) grows to the
  // block from (4, 4) to (5, 5). Going upwards in x and y makes each pass widen by one cell only,
  // because a new cell lies behind the loop.
  if (settings.WidePassages >= 1) {
    for (int32_t y = 1; y < H; ++y)
      for (int32_t x = 1; x <= W - 2; ++x)
        if (IsFloor(x + 1, y)) Floor[Index(x, y)] = Floor[Index(x + 1, y)];
    for (int32_t y = 1; y <= H - 2; ++y)
      for (int32_t x = 1; x < W; ++x)
        if (IsFloor(x, y + 1)) Floor[Index(x, y)] = Floor[Index(x, y + 1)];
  }
  for (const TQelMapCell& p : PointList)
    for (const TNeighbour& n : kNeighbours) SetFloor(p.X + n.Dx, p.Y + n.Dy, floor);
  // The ring is closed after the widening and the floor around the points, which could both open
  // it. The points follow last, so a hero on the edge still stands on floor.
  if (settings.ClosedBorder) SetRing(kNoFloor);
  for (const TQelMapCell& p : PointList) SetFloor(p.X, p.Y, floor);
  const int32_t variantA = entry(TQelMapGeneratorSettings::kFloorA);
  const int32_t variantB = entry(TQelMapGeneratorSettings::kFloorB);
  for (int32_t& cell : Floor) {
    if (cell != floor) continue;
    // Of 16 values, 1 to 3 give variant A and 4 gives variant B. The draw is made for each plain
    // floor cell even with both variants off, so the switches do not shift later draws.
    const int32_t r = Rng.Below(16);
    if (r >= 1 && r <= 3) {
      if (settings.FloorVariantA) cell = variantA;
    } else if (r == 4 && settings.FloorVariantB) {
      cell = variantB;
    }
  }
  // Every cell written with SetShapedTile of the base tile, then every
  // floor cell with its floor tile: each writing reshapes the bits that
  // face the written cell, after its kind is set, so the outcome is every
  // cell shaped against the final kinds of its neighbours.
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) layer.SetTile(x, y, static_cast<uint16_t>(IsFloor(x, y) ? Floor[Index(x, y)] : base));
  ShapeAll(layer);
  // Needs the shaped layer, as it sets single cells and refits only what surrounds them.
  Walls(layer, settings);
}

// Scatters two-by-two decorations over the upper layer and records in DecorationAt which one
// covers each cell, for the later clearing. Floor serves here as the grid of taken cells.
void TQelMapGenerator::PlaceDecorations(TQelMapLayer& layer, const TQelMapGeneratorSettings& settings,
                                        int32_t firstRow) {
  const int32_t fill = layer.Fill();
  const auto tryPlace = [&](int32_t x, int32_t y, int32_t first) {
    const std::array<TQelMapCell, 4> cells = {{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}};
    // The top-left cell must be free in any case; the other three only where the decoration has a
    // tile of its own, since an entry equal to the fill tile draws nothing.
    if (IsFloor(x, y)) return;
    for (size_t k = 1; k < cells.size(); ++k) {
      const int32_t tile = settings.Tiles[static_cast<size_t>(first) + k];
      if (tile != fill && IsFloor(cells[k].X, cells[k].Y)) return;
    }
    const int32_t placed = static_cast<int32_t>(Decorations.size());
    Decorations.push_back({x, y});
    for (size_t k = 0; k < cells.size(); ++k) {
      const uint16_t tile = settings.Tiles[static_cast<size_t>(first) + k];
      layer.SetTile(cells[k].X, cells[k].Y, tile);
      // All four cells are marked as taken, so the next decorations keep their own tiles off them.
      SetFloor(cells[k].X, cells[k].Y, tile);
      DecorationAt[Index(cells[k].X, cells[k].Y)] = tile != fill ? placed : -1;
    }
  };
  DecorationAt.assign(Floor.size(), -1);
  Decorations.clear();
  // The limits keep all four cells off the outer ring: an origin at H - 3 reaches down to H - 2.
  for (int32_t y = firstRow; y <= H - 3; ++y) {
    for (int32_t x = 1; x <= W - 3; ++x) {
      // The three rolls are independent, and an earlier decoration blocks a later one on the same
      // cell. With B or C switched off its draw is skipped, which changes the random sequence that
      // follows.
      if (Rng.Below(32) == 0) tryPlace(x, y, TQelMapGeneratorSettings::kDecorationA);
      if (settings.DecorationB && Rng.Below(64) == 0) tryPlace(x, y, TQelMapGeneratorSettings::kDecorationB);
      if (settings.DecorationC && Rng.Below(128) == 0) tryPlace(x, y, TQelMapGeneratorSettings::kDecorationC);
    }
  }
}

void TQelMapGenerator::SetRing(int32_t tile) {
  for (int32_t x = 0; x < W; ++x) {
    SetFloor(x, 0, tile);
    SetFloor(x, H - 1, tile);
  }
  for (int32_t y = 0; y < H; ++y) {
    SetFloor(0, y, tile);
    SetFloor(W - 1, y, tile);
  }
}

// --- Passages through the points.

void TQelMapGenerator::Passages(int32_t floor) {
  if (PointList.empty()) return;
  TQelMapCell start = PointList[0];
  // Joins the points into one chain. Each path starts on the one before it, either at its end or
  // at a cell along it, so the whole chain stays connected.
  for (size_t j = 0; j + 1 < PointList.size(); ++j) {
    const TQelMapCell end = PointList[j + 1];
    if (start.X == end.X || start.Y == end.Y)
      start = PathA(start, end, floor);
    else
      start = Rng.Below(2) > 0 ? PathB(start, end, floor) : PathA(start, end, floor);
  }
}

// Carves an L and returns where the next passage starts. From (2, 5) to (6, 9) it runs along row 5
// to column 6, then down to row 9. Each cell of the horizontal leg has a 1 in 16 chance to become
// the next start, the last hit winning, which makes passages branch; otherwise it is e.
TQelMapCell TQelMapGenerator::PathA(TQelMapCell s, TQelMapCell e, int32_t floor) {
  TQelMapCell waypoint = e;
  // The horizontal leg runs along the row of the point further left.
  const TQelMapCell left = s.X >= e.X ? e : s;
  const TQelMapCell right = s.X >= e.X ? s : e;
  for (int32_t x = left.X; x <= right.X; ++x) {
    SetFloor(x, left.Y, floor);
    if (Rng.Below(16) == 15) waypoint = {x, left.Y};
  }
  for (int32_t y = std::min(s.Y, e.Y); y <= std::max(s.Y, e.Y); ++y) SetFloor(right.X, y, floor);
  return waypoint;
}

// The other L: from (2, 5) to (6, 9) it uses row 9 and column 2. The next passage starts at e
// without a draw.
TQelMapCell TQelMapGenerator::PathB(TQelMapCell s, TQelMapCell e, int32_t floor) {
  // The horizontal leg runs along the row of the point further right.
  const TQelMapCell left = s.X >= e.X ? e : s;
  const TQelMapCell right = s.X >= e.X ? s : e;
  for (int32_t x = right.X; x >= left.X; --x) SetFloor(x, right.Y, floor);
  for (int32_t y = std::min(s.Y, e.Y); y <= std::max(s.Y, e.Y); ++y) SetFloor(left.X, y, floor);
  return e;
}

// --- Rooms.

void TQelMapGenerator::Rooms(const TQelMapGeneratorSettings& settings, int32_t floor) {
  // Corridor and room cells carry the index of their point, which lets a new corridor notice that
  // it meets an older one. Only at the end does everything marked become floor.
  Corridor.assign(Floor.size(), kNoCorridor);
  const int32_t count = static_cast<int32_t>(std::min<size_t>(PointList.size(), INT32_MAX));
  for (int32_t j = 0; j + 1 < count; ++j)
    RoomCorridor(PointList[static_cast<size_t>(j)], PointList[static_cast<size_t>(j) + 1], j, settings);
  for (int32_t j = 0; j < count; ++j) {
    const TQelMapCell p = PointList[static_cast<size_t>(j)];
    Room(p.X, p.Y, j, settings);
  }
  for (size_t i = 0; i < Corridor.size(); ++i)
    if (Corridor[i] != kNoCorridor) Floor[i] = floor;
}

void TQelMapGenerator::Room(int32_t x, int32_t y, int32_t id, const TQelMapGeneratorSettings& settings) {
  // 64-bit sums: the room terms come from the file unchecked.
  const int64_t halfWidth = settings.RoomWidth / 2;
  const int64_t halfHeight = settings.RoomHeight / 2;
  // Each side moves out by 0 or 1 at random, then is cut off at the layer's edge. A width of 5
  // gives a half of 2 and a room 5 to 7 cells wide; a width of 4 gives the same.
  const int64_t left = std::max<int64_t>(0, x - Rng.Below(2) - halfWidth);
  const int64_t top = std::max<int64_t>(0, y - Rng.Below(2) - halfHeight);
  const int64_t right = std::min<int64_t>(x + Rng.Below(2) + halfWidth, W - 1);
  const int64_t bottom = std::min<int64_t>(y + Rng.Below(2) + halfHeight, H - 1);
  for (int64_t cy = top; cy <= bottom; ++cy)
    for (int64_t cx = left; cx <= right; ++cx)
      if (cx < W && cy < H) Corridor[Index(static_cast<int32_t>(cx), static_cast<int32_t>(cy))] = id;
}

void TQelMapGenerator::RoomCorridor(TQelMapCell s, TQelMapCell e, int32_t id,
                                    const TQelMapGeneratorSettings& settings) {
  // Where the corridor runs into cells of another index, a room is set at the crossing. That room
  // takes over the cells around it, so the next steps find their own index and do not add a room
  // for each cell.
  const auto mark = [&](int32_t x, int32_t y) {
    int32_t& cell = Corridor[Index(x, y)];
    if (cell != kNoCorridor && cell != id) Room(x, y, id, settings);
    cell = id;
  };
  const int32_t stepX = e.X > s.X ? 1 : -1;
  // Each leg stops before its end: the corner is marked by the vertical leg, and the target cell
  // is covered by the room Rooms puts there.
  for (int32_t x = s.X; x != e.X; x += stepX) mark(x, s.Y);
  const int32_t stepY = e.Y > s.Y ? 1 : -1;
  for (int32_t y = s.Y; y != e.Y; y += stepY) mark(e.X, y);
}

// --- Maze.

void TQelMapGenerator::Maze(const TQelMapGeneratorSettings& settings, int32_t floor) {
  // The floor ring stops the walkers at the edge.
  SetRing(floor);
  // Walkers move on a grid of sx by sy cells, so parallel corridors keep solid rows between them.
  // Taller walls need a larger vertical step.
  const int32_t sx = 4;
  const bool wide = settings.WidePassages >= 1;
  const int32_t sy = settings.TallWalls ? (wide ? 6 : 8) : (wide ? 5 : 6);
  for (int32_t r = 1; r < H - 1; r += sy) {
    Walker(1, r, 1, sx, sy, floor);
    // The last grid column that fits: with W at 20 it is 18 / 4 * 4 + 1 = 17, in line with the
    // starts at 1, 5, 9 and so on. The bottom row is found the same way.
    Walker((W - 2) / sx * sx + 1, r, 3, sx, sy, floor);
  }
  for (int32_t c = 1; c < W - 1; c += sx) {
    Walker(c, 1, 2, sx, sy, floor);
    Walker(c, (H - 2) / sy * sy + 1, 0, sx, sy, floor);
  }
  // Links the points to each other through the maze, as the walkers take no notice of them. The
  // ring was only a stop for the walkers and is removed afterwards.
  Passages(floor);
  SetRing(kNoFloor);
}

// Carves one corridor in grid steps until it meets floor or the edge. Headings are 0 up, 1 right,
// 2 down and 3 left, and heading stays the preferred direction throughout.
void TQelMapGenerator::Walker(int32_t x, int32_t y, int32_t heading, int32_t sx, int32_t sy, int32_t floor) {
  static constexpr std::array<TQelMapCell, 4> kSteps = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  int32_t back = (heading + 2) % 4;
  // Every pass draws at least one new floor cell or ends the walker, so the
  // cells of the layer bound the passes.
  const int64_t passes = static_cast<int64_t>(W) * H + 1;
  for (int64_t pass = 0; pass < passes; ++pass) {
    // Values 0 to 3 choose a direction, 4 to 7 keep to heading. A choice that would turn straight
    // back is moved one turn clockwise instead.
    int32_t d = Rng.Below(8);
    if (d > 3) d = heading;
    if (d == back) d = (d + 1) % 4;
    back = (d + 2) % 4;
    // The first step must follow heading, which five of the eight values give; otherwise this
    // start carves nothing, so the edges do not fill up with evenly spaced corridors.
    if (pass == 0 && d != heading) return;
    const TQelMapCell step = kSteps[static_cast<size_t>(d)];
    const int32_t length = step.X != 0 ? sx : sy;
    // Covers the current cell but not the one the step ends on, which the next step draws. A start
    // cell that is already floor therefore ends the walker at once.
    for (int32_t i = 0; i < length; ++i) {
      const int32_t cx = x + step.X * i;
      const int32_t cy = y + step.Y * i;
      if (cx < 0 || cy < 0 || cx >= W || cy >= H || IsFloor(cx, cy)) return;
      Floor[Index(cx, cy)] = floor;
    }
    x += step.X * length;
    y += step.Y * length;
  }
}

// --- Walls.

void TQelMapGenerator::Walls(TQelMapLayer& layer, const TQelMapGeneratorSettings& settings) {
  constexpr int32_t kNone = -1;
  const int32_t floor = settings.Tiles[TQelMapGeneratorSettings::kFloor];
  const int32_t face = settings.Tiles[TQelMapGeneratorSettings::kWallFace];
  const int32_t upperPart = settings.Tiles[TQelMapGeneratorSettings::kWallTop];
  // Looks upwards from each floor cell to set the wall behind it. Decisions rest on Floor, which
  // is not changed here, so walls already written do not affect later cells.
  for (int32_t y = 1; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      if (!IsFloor(x, y)) continue;
      const bool a = IsFloor(x, y - 1);
      const bool b = y >= 2 && IsFloor(x, y - 2);
      // A gap of one row between two floors is too low for a wall face and is filled with the
      // floor tile instead.
      int32_t wall = a ? kNone : (b ? floor : face);
      int32_t top = kNone;
      if (settings.TallWalls && y >= 2 && !a && !b) {
        top = upperPart;
        // With tall walls a gap of exactly two rows has no room for face and top either, so both
        // rows become floor. For a floor cell at y = 5 with floor at y = 2, rows 3 and 4 are
        // filled.
        if (y >= 3 && IsFloor(x, y - 3)) wall = top = floor;
      }
      if (wall != kNone) SetShapedTile(layer, x, y - 1, wall);
      if (top != kNone) SetShapedTile(layer, x, y - 2, top);
    }
  }
}
