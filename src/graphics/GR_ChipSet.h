// The tile renderer of the map: owns the chip-set picture of the current
// tileset and draws any map tile value (water and terrain tiles composed from
// 8 x 8 quarters, animated tiles, lower and upper chips) onto a board.
//
// Chip-set layout, in 8-pixel units (x, y):
//   water            x 0..5 for y 0..15 and x 6..11 for y 0..7; three animation
//                    frames side by side, 2 units apart
//   animated tiles   strips at (6, 8), (8, 8), (10, 8), four 16 x 16 frames down
//   terrain 0..11    48 x 64 blocks at (0,16) (6,16) (0,24) (6,24) (12,0) (18,0)
//                    (12,8) (18,8) (12,16) (18,16) (12,24) (18,24)
//   lower chips      0..95 in the block at (24, 0), 96..143 at (36, 0)
//   upper chips      0..47 in the block at (36, 16), 48..143 at (48, 0)
//   chip n of a block lies at (x + (n mod 6) x 2, y + (n div 6) x 2).
//
// Tile values:
//   0..2999      water of kind value div 1000; pattern value mod 50, deep-water
//                bits (value mod 1000) div 50
//   3000..3149   animated tile (value - 3000) div 50
//   4000..4599   terrain tile (value - 4000) div 50; pattern value mod 50
//   5000..5143   lower chip value - 5000
//   10000..19999 upper chip value - 10000, clamped to 0..143
// Values 3150..3999, 4600..4999 and 20000 up draw nothing; negative values
// and 5144..9999 are programming errors ("Assertion failed (GR_ChipSet)").
//
// Tiles are drawn through the board's StretchDraw. At size 16 and full
// opacity, pictures that hold no index 0 (or any picture when the sheet is
// not transparent) are copied instead from a 16-bit copy of the sheet, made
// chip by chip on first use with the sheet's current colour table; the
// result is the same pixels at a fraction of the cost. The sheet's pixels
// change only through LoadChipSet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VesperBoard.h"
#include "graphics/VesperRect.h"
#include "graphics/VesperSheet.h"

class TQelChipSetItem;

// One lower-layer cell row (0..161, the rows of the tileset's passage tables).
struct TQelChipCell {
  TVesperPoint Origin;  // top-left 16 x 16 picture, 8-pixel units (rows 3..161)
  int SameAs = -1;      // rows 6..17: the first terrain row whose icon equals this
                        // tile's connecting picture, else -1
  bool IsEmpty = false; // rows 18..161: the picture holds only index 0
  bool IsSolid = false; // no pixel of index 0 in the tile's pictures
};

struct TQelUpperChipCell {
  TVesperPoint Origin;
  bool IsEmpty = false;
};

// The four quarters of a composite tile in 8-pixel units: top-left,
// top-right, bottom-left, bottom-right.
using TQelQuarters = std::array<TVesperPoint, 4>;

class TQelChipSetGraphic {
 public:
  static constexpr int kSheetWidth = 480;
  static constexpr int kSheetHeight = 256;
  static constexpr int kCellRows = 162;
  static constexpr int kUpperChips = 144;

  TQelChipSetGraphic();
  TQelChipSetGraphic(const TQelChipSetGraphic&) = delete;
  TQelChipSetGraphic& operator=(const TQelChipSetGraphic&) = delete;

  // Keeps the record (not owned; it must outlive its use here, as database
  // records do) and loads its chip set; nullptr means no tileset.
  void SetTileset(const TQelChipSetItem* tileset);
  // Loads the picture from folder "ChipSet" unless name is the one loaded;
  // a missing or broken picture raises the picture error.
  void LoadChipSet(const std::string& name);

  // Draws the tile with its top-left corner at (x, y), scaled to size x size;
  // counter is the system frame counter that drives the animations.
  void DrawTile(TVesperBoard& board, int x, int y, int size, int tileValue, int counter);

  // Whether a lower-layer value covers its whole cell (no panorama behind).
  bool TileIsSolid(int tileValue) const;
  // SameAs of rows 0..17, -1 for any other row.
  int SameAs(int row) const;
  void SetTransparent(bool flag) { FSheet.Transparent = flag; }
  // Opacity 255 - 30 x level for everything drawn afterwards.
  void SetOpacityLevel(int level) { FSheet.Opacity = 255 - 30 * level; }

  // The quarters a water or terrain value is composed of before the water
  // animation offset (water relative to the sheet, terrain relative to the
  // tile's origin); false for any other value.
  static bool QuartersOf(int tileValue, TQelQuarters& quarters);
  // The x offset (8-pixel units) of the water animation frame.
  int WaterFrameOffset(int counter) const;

  const TQelChipSetItem* Tileset() const { return FTileset; }
  const std::string& FileName() const { return FFileName; }
  TVesperSheet& Sheet() { return FSheet; }
  const TQelChipCell& Cell(int row) const { return FCells.at(static_cast<size_t>(row)); }
  const TQelUpperChipCell& UpperCell(int n) const { return FUpperCells.at(static_cast<size_t>(n)); }

 private:
  // Recomputes solidity, emptiness and SameAs from the sheet's pixels.
  void AnalyseSheet();
  void DrawQuarters(TVesperBoard& board, int x, int y, int size, TVesperPoint base,
                    const TQelQuarters& q, int dx);
  void DrawChip(TVesperBoard& board, int x, int y, int size, TVesperPoint origin, bool empty);
  // Draws an unscaled source rectangle (8-pixel aligned) of the sheet.
  void Blit(TVesperBoard& board, int x, int y, const TVesperRect& src);
  // Brings the colour table up to the board's brightness and forgets the
  // 16-bit copy when the table changed.
  void SyncColors(const TVesperBoard& board);
  bool QuartersSolid(const TVesperRect& src) const;

  static constexpr int kQuartersX = kSheetWidth / 8;
  static constexpr int kQuartersY = kSheetHeight / 8;
  static constexpr int kBlocksX = kSheetWidth / 16;

  const TQelChipSetItem* FTileset = nullptr;
  std::string FFileName;
  TVesperSheet FSheet;
  std::array<TQelChipCell, kCellRows> FCells{};
  std::array<TQelUpperChipCell, kUpperChips> FUpperCells{};
  // Per 8 x 8 quarter of the sheet: no pixel of index 0.
  std::array<bool, kQuartersX * kQuartersY> FQuarterSolid{};
  // The 16-bit copy, the colour table it was made with, and which 16 x 16
  // blocks of it are up to date.
  TVesperBoard FCopy;
  std::array<uint16_t, 256> FCopyTable{};
  uint64_t FCopyStamp = 0;  // the sheet's ColorStamp FCopyTable was checked against
  std::array<bool, kBlocksX * (kSheetHeight / 16)> FBlockReady{};
  // Per sheet pixel: 0xFFFF where the index is not 0.
  std::vector<uint16_t> FMask;
};
