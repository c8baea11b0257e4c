// The map layer generator: rebuilds both tile layers of a map unit marked as
// generated, at random, from its generator settings and eighteen tile IDs,
// so that the place looks different on every visit while its events, the
// hero's arrival cell and the vehicles' start cells stay reachable.
//
// The lower layer becomes passages (mode 0), rooms (1), a maze (2) or an
// open area (3) with walls; the upper layer receives scattered 2 x 2
// decorations in the open-area mode. Lower tiles are written with automatic
// shaping: an automatic tile takes the pattern that matches which of its
// eight neighbours are of another kind, and writing a cell reshapes its
// neighbours.
//
// Every draw comes from one generator in a fixed order, so a seeded run
// gives the same layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class TQelMap;
class TQelMapLayer;
class TQelEvent;
class TQelMapStartPosition;
class TQelChipSetGraphic;
class TRandom;

// A map cell.
struct TQelMapCell {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TQelMapCell&) const = default;
};

// The generator settings of a map unit.
struct TQelMapGeneratorSettings {
  static constexpr int32_t kEntries = 18;
  // Tile entries.
  enum : int32_t {
    kBase = 0,
    kWallFace = 1,
    kWallTop = 2,
    kFloor = 3,
    kFloorA = 4,
    kFloorB = 5,
    kDecorationA = 6,
    kDecorationB = 10,
    kDecorationC = 14,
  };

  int32_t Mode = 0;
  int32_t WidePassages = 0;
  int32_t RoomWidth = 4;
  int32_t RoomHeight = 2;
  bool ClosedBorder = true;
  bool TallWalls = true;
  bool FloorVariantA = true;
  bool FloorVariantB = true;
  bool DecorationB = true;
  bool DecorationC = true;
  std::array<uint16_t, kEntries> Tiles{};

  static TQelMapGeneratorSettings FromMap(const TQelMap& map);
  // Whether every lower-layer entry (0 to 5) names a tile the renderer
  // draws (below 5144).
  bool LowerTilesValid() const;
  // Upper-layer entries (6 to 17) brought into the upper chips
  // 10000 .. 10143.
  void ClampUpperTiles();
};

class TQelMapGenerator {
 public:
  // Smallest map that is generated; smaller maps keep their stored layers.
  static constexpr int32_t kMinWidth = 3;
  static constexpr int32_t kMinHeight = 4;
  static constexpr int32_t kHighestLowerTile = 5143;
  static constexpr uint16_t kLowestUpperTile = 10000;
  static constexpr uint16_t kHighestUpperTile = 10143;

  // Neighbour bits: set when that neighbour is of another kind.
  enum : uint8_t {
    kTopLeft = 1,
    kTopRight = 2,
    kBottomRight = 4,
    kBottomLeft = 8,
    kLeft = 16,
    kTop = 32,
    kRight = 64,
    kBottom = 128,
  };

  // The neighbour bits each pattern stands for; 47 to 49 stand for 0.
  static const std::array<uint8_t, 50> PatternMask;
  // The pattern of each set of neighbour bits.
  static const std::array<uint8_t, 256> MaskPattern;

  // Draws from random (the process-wide generator by default). sameAs is
  // the SameAs of tileset rows 0 to 17 (-1: none).
  explicit TQelMapGenerator(TRandom& random);
  TQelMapGenerator(TRandom& random, const std::array<int32_t, 18>& sameAs);
  TQelMapGenerator();

  // SameAs of rows 0 to 17 of a tileset graphic.
  static std::array<int32_t, 18> SameAsOf(const TQelChipSetGraphic& graphic);
  // The boat, ship and airship start cells that lie on map mapId.
  static std::array<std::optional<TQelMapCell>, 3> VehicleStarts(const TQelMapStartPosition& starts,
                                                                  int32_t mapId);

  // Rebuilds the upper and then the lower layer of map around the hero's
  // cell. Returns false, keeping the stored layers, on a map smaller than
  // 3 x 4 or when a lower-layer entry names no tile.
  bool GenerateLayers(TQelMap& map, std::optional<TQelMapCell> hero,
                      const std::array<std::optional<TQelMapCell>, 3>& vehicles);

  // Rebuilds one layer (the layer must be at least 3 x 4 and the settings
  // valid: lower entries below 5144, upper entries upper chips). The
  // working grids stay until the next generation.
  void GenerateLayer(TQelMapLayer& layer, bool upper, const TQelMapGeneratorSettings& settings,
                     std::optional<TQelMapCell> hero, const TQelEvent& events,
                     const std::array<std::optional<TQelMapCell>, 3>& vehicles);

  // Writes tile at a cell with its pattern, then reshapes its neighbours.
  void SetShapedTile(TQelMapLayer& layer, int32_t x, int32_t y, int32_t tile);
  // Shapes every cell against its neighbours' kinds, in row order: the
  // layer that SetShapedTile of every cell's own tile, in row order, makes.
  void ShapeAll(TQelMapLayer& layer);
  // Writes tile at a cell with its pattern: the neighbour bits named by
  // mask are recomputed, the others keep the cell's current pattern.
  void ShapeCell(TQelMapLayer& layer, int32_t x, int32_t y, int32_t tile, uint8_t mask);

  // The tileset row of a tile (-1 for a negative value).
  static int32_t Kind(int32_t tile);
  // Kind of every 16-bit tile value.
  static const std::array<int16_t, 65536>& KindTable();
  // The first tile of a kind.
  static int32_t BaseTile(int32_t kind);

  // The points of the last generation (events, vehicles, hero, random),
  // after the shuffle.
  const std::vector<TQelMapCell>& Points() const { return PointList; }

 private:
  // A cell's place in the working grids.
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
  }
  bool IsFloor(int32_t x, int32_t y) const { return Floor[Index(x, y)] >= 0; }
  void SetFloor(int32_t x, int32_t y, int32_t tile) {
    if (x >= 0 && y >= 0 && x < W && y < H) Floor[Index(x, y)] = tile;
  }
  // Kind of the tile at a cell after wrapping; -1 outside the layer.
  int32_t KindAt(const TQelMapLayer& layer, int32_t x, int32_t y) const;
  static bool IsWater(int32_t tile);
  // The tile ShapeCell writes, from the kinds of the neighbours (bit
  // order; -1 outside the layer). Water reads all eight, other kinds only
  // those named by mask.
  int32_t Shaped(int32_t tile, uint8_t mask, const std::array<int32_t, 8>& around) const;
  bool WrapCell(const TQelMapLayer& layer, int32_t& x, int32_t& y) const;

  void BuildPoints(std::optional<TQelMapCell> hero, const TQelEvent& events,
                   const std::array<std::optional<TQelMapCell>, 3>& vehicles);
  void PlaceDecorations(TQelMapLayer& layer, const TQelMapGeneratorSettings& settings, int32_t firstRow);
  void Passages(int32_t floor);
  TQelMapCell PathA(TQelMapCell s, TQelMapCell e, int32_t floor);
  TQelMapCell PathB(TQelMapCell s, TQelMapCell e, int32_t floor);
  void Rooms(const TQelMapGeneratorSettings& settings, int32_t floor);
  void Room(int32_t x, int32_t y, int32_t id, const TQelMapGeneratorSettings& settings);
  void RoomCorridor(TQelMapCell s, TQelMapCell e, int32_t id, const TQelMapGeneratorSettings& settings);
  void Maze(const TQelMapGeneratorSettings& settings, int32_t floor);
  void Walker(int32_t x, int32_t y, int32_t heading, int32_t sx, int32_t sy, int32_t floor);
  void SetRing(int32_t tile);
  void Walls(TQelMapLayer& layer, const TQelMapGeneratorSettings& settings);
  // Takes away the fewest decorations that stand between the hero and an
  // event or vehicle cell on the floor: a decoration may block, and the
  // points alone do not keep it from closing a passage.
  void ClearDecorationsInTheWay(TQelMapLayer& upper);
  // Frees the working grids.
  void Discard();

  TRandom& Rng;
  // SameAs of rows 0 to 17, then -1 up to 31.
  std::array<int32_t, 32> TerrainSameAs;
  int32_t W = 0;
  int32_t H = 0;
  std::vector<TQelMapCell> PointList;
  // The working grids of one generation: the floor (-1 none, else the tile
  // to place; on the upper layer what occupies the cell) and the corridor
  // IDs of the rooms layout (-1 empty).
  std::vector<int32_t> Floor;
  std::vector<int32_t> Corridor;
  // Events, vehicles and the hero (first, when given), inside the map.
  std::vector<TQelMapCell> Required;
  // The placed decorations (top-left cells) and, per cell, the one that
  // covers it (-1: none).
  std::vector<TQelMapCell> Decorations;
  std::vector<int32_t> DecorationAt;
};
