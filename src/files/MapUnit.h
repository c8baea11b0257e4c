// A map unit: one map's size, tileset, scrolling, panorama, generator
// settings, both tile layers and its events. File "Map%.4d.qmu" in the game
// folder: the BER string "QelMapUnit", then one TQelMap record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/MapEvent.h"
#include "format/Catalog.h"

// One tile layer: Width x Height tile IDs, row by row from the top.
class TQelMapLayer {
 public:
  static constexpr int32_t kResetWidth = 20;
  static constexpr int32_t kResetHeight = 15;

  explicit TQelMapLayer(uint16_t fillTile) : FillTile(fillTile) { Reset(); }

  int32_t Width() const { return LayerWidth; }
  int32_t Height() const { return LayerHeight; }
  uint16_t Fill() const { return FillTile; }
  bool WrapX = false;
  bool WrapY = false;

  // Index column + row * Width.
  const std::vector<uint16_t>& Tiles() const { return Cells; }
  // The tile of a cell; FillTile outside the layer.
  uint16_t Tile(int32_t column, int32_t row) const {
    return Contains(column, row) ? Cells[Index(column, row)] : FillTile;
  }
  // Ignores cells outside the layer.
  void SetTile(int32_t column, int32_t row, uint16_t tile) {
    if (Contains(column, row)) Cells[Index(column, row)] = tile;
  }
  bool Contains(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < LayerWidth && row < LayerHeight;
  }
  // Keeps the overlapping top-left part; new cells get FillTile.
  void Resize(int32_t width, int32_t height);
  // 20 x 15 cells of FillTile.
  void Reset();
  // Replaces the cells; tiles must hold width * height entries.
  void Assign(int32_t width, int32_t height, std::vector<uint16_t> tiles);

  // Reading a map: HoldChunk keeps the layer chunk's bytes (which must stay
  // alive until TakeChunk); TakeChunk makes the layer width x height and
  // takes the tiles when the chunk held exactly that many, else fills it.
  void HoldChunk(std::span<const uint8_t> bytes) {
    Held = bytes;
    HasHeld = true;
  }
  void TakeChunk(int32_t width, int32_t height);

 private:
  size_t Index(int32_t column, int32_t row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(LayerWidth) + static_cast<size_t>(column);
  }

  uint16_t FillTile;
  int32_t LayerWidth = 0;
  int32_t LayerHeight = 0;
  std::vector<uint16_t> Cells;
  std::span<const uint8_t> Held;
  bool HasHeld = false;
};

class TQelMap : public TCatalogItem {
 public:
  static constexpr int32_t kMaxSide = 5000;
  static constexpr const char* kFileHeader = "QelMapUnit";

  int32_t ChipSetID = 1;
  int32_t Width = 20;
  int32_t Height = 15;
  uint8_t ScrollType = 0;
  bool PanoramaEnabled = false;
  std::string PanoramaName;
  bool PanoramaLoopX = false;
  bool PanoramaLoopY = false;
  bool PanoramaAutoX = false;
  int32_t PanoramaSpeedX = 0;
  bool PanoramaAutoY = false;
  int32_t PanoramaSpeedY = 0;
  bool GeneratorEnabled = false;
  int32_t GeneratorMode = 0;
  uint8_t GeneratorSetting42 = 0;  // 42 to 47 and 60, 61: kept, not used
  int32_t GeneratorSetting43 = 0;
  int32_t GeneratorSetting44 = 0;
  int32_t GeneratorSetting45 = 0;
  int32_t GeneratorSetting46 = 0;
  int32_t GeneratorSetting47 = 0;
  int32_t GeneratorWidePassages = 0;
  int32_t GeneratorRoomWidth = 4;
  int32_t GeneratorRoomHeight = 2;
  uint8_t GeneratorClosedBorder = 1;
  uint8_t GeneratorTallWalls = 1;
  uint8_t GeneratorFloorVariantA = 1;
  uint8_t GeneratorFloorVariantB = 1;
  uint8_t GeneratorDecorationB = 1;
  uint8_t GeneratorDecorationC = 1;
  std::array<uint8_t, 36> GeneratorSetting60{};
  std::array<uint8_t, 36> GeneratorSetting61{};
  std::array<uint16_t, 18> GeneratorTiles{};
  TQelMapLayer LowerLayer{0};
  TQelMapLayer UpperLayer{10000};
  TQelEvent Events;
  int32_t SaveCount = 0;

  const TBinding& Binding() const override;
  // Checks the size (the stream read error saying so when a side is below 1
  // or above kMaxSide), sizes both layers to Width x Height and
  // takes each layer's tiles from its chunk when that held exactly
  // Width x Height tiles (else the layer is all fill tiles), whatever the
  // order of the chunks; sets the wrap flags.
  void AfterRead() override;

  // Entry of GeneratorTiles; 0 outside 0 to 17.
  uint16_t GeneratorTile(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(GeneratorTiles.size()) ? GeneratorTiles[static_cast<size_t>(index)]
                                                                              : 0;
  }

  // Reads the map unit of mapId from the game folder (or from folder, with
  // a trailing '/') into this object and sets ID. Raises EFileError "The
  // file <path> cannot be opened." for a missing file, EReadError for a
  // broken one and, once the database is registered, EReferenceError "Event
  // script referenced a tileset that does not exist." for a missing
  // tileset. The graphics are prepared by the world's map.
  void LoadMap(int32_t mapId);
  void LoadMap(int32_t mapId, const std::string& folder);
  // The file's contents: header string and record.
  void ReadFile(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteFile() const;
};
