// Tilesets: the tile picture a map uses and, per tile, its terrain and its
// passage flags.
//
// Map cells hold tile IDs; a tileset entry is chosen by tile index:
//   t < 3000            t div 1000 (0 to 2)
//   3000 <= t < 4000    (t - 3000) div 50 + 3
//   4000 <= t < 5000    (t - 4000) div 50 + 6
//   5000 <= t <= 9999   t - 4982
//   t >= 10000          clamp(t - 10000, 0, 143), an upper-layer index
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "format/Catalog.h"

class TQelChipSetItem : public TCatalogItem {
 public:
  static constexpr int32_t kLowerTiles = 162;
  static constexpr int32_t kUpperTiles = 144;

  std::string ChipSetFile;
  std::array<uint16_t, kLowerTiles> Terrain = DefaultTerrain();
  std::array<uint8_t, kLowerTiles> LowerPassage = DefaultLowerPassage();
  std::array<uint8_t, kUpperTiles> UpperPassage = DefaultUpperPassage();
  int32_t AnimationType = 0;
  int32_t AnimationSpeed = 0;

  const TBinding& Binding() const override;

  // The tileset index of a tile ID (table above).
  static int32_t TileIndex(int32_t tileId);
  // The entry for a tile ID; 0 when its index lies outside the table.
  int32_t TerrainOf(int32_t tileId) const;
  int32_t LowerPassageOf(int32_t tileId) const;
  int32_t UpperPassageOf(int32_t tileId) const;

  static std::array<uint16_t, kLowerTiles> DefaultTerrain();
  static std::array<uint8_t, kLowerTiles> DefaultLowerPassage();
  static std::array<uint8_t, kUpperTiles> DefaultUpperPassage();
};

class TQelChipSet : public TCatalog<TQelChipSetItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a tileset that does not exist.";
  TQelChipSetItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
