/*
 * Turns a map tile value into pictures of the chip-set sheet and puts them on a board. Loading a
 * sheet runs AnalyseSheet, which stores per-cell and per-quarter facts that drawing and the
 * solidity queries later rely on. DrawTile first brings the colours in line with the board, then
 * picks the source by value range and passes it to DrawQuarters or DrawChip. Both end in Blit for
 * unscaled pictures and in the board's StretchDraw for other sizes. Blit fills a 16-bit copy of
 * the sheet block by block, and that copy is valid only for the pixels and colour table it was
 * made from.
 */
#include "graphics/GR_ChipSet.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "database/ChipSet.h"
#include "graphics/VesperBoard.h"
#include "platform/Errors.h"
#include "shell/ResourceFinder.h"

namespace {

// Quarters of the 50 patterns as x, y pairs: top-left, top-right,
// bottom-left, bottom-right.
using TQuarterRow = std::array<int8_t, 8>;

// Water of the first kind, relative to the sheet.
constexpr std::array<TQuarterRow, 50> kWaterQuarters = {{
    {0, 8, 1, 8, 0, 9, 1, 9}, {0, 6, 1, 8, 0, 9, 1, 9}, {0, 8, 1, 6, 0, 9, 1, 9},
    {0, 6, 1, 6, 0, 9, 1, 9}, {0, 8, 1, 8, 0, 9, 1, 7}, {0, 6, 1, 8, 0, 9, 1, 7},
    {0, 8, 1, 6, 0, 9, 1, 7}, {0, 6, 1, 6, 0, 9, 1, 7}, {0, 8, 1, 8, 0, 7, 1, 9},
    {0, 6, 1, 8, 0, 7, 1, 9}, {0, 8, 1, 6, 0, 7, 1, 9}, {0, 6, 1, 6, 0, 7, 1, 9},
    {0, 8, 1, 8, 0, 7, 1, 7}, {0, 6, 1, 8, 0, 7, 1, 7}, {0, 8, 1, 6, 0, 7, 1, 7},
    {0, 6, 1, 6, 0, 7, 1, 7}, {0, 2, 1, 8, 0, 3, 1, 9}, {0, 2, 1, 6, 0, 3, 1, 9},
    {0, 2, 1, 8, 0, 3, 1, 7}, {0, 2, 1, 6, 0, 3, 1, 7}, {0, 4, 1, 4, 0, 9, 1, 9},
    {0, 4, 1, 4, 0, 9, 1, 7}, {0, 4, 1, 4, 0, 7, 1, 9}, {0, 4, 1, 4, 0, 7, 1, 7},
    {0, 8, 1, 2, 0, 9, 1, 3}, {0, 8, 1, 2, 0, 7, 1, 3}, {0, 6, 1, 2, 0, 9, 1, 3},
    {0, 6, 1, 2, 0, 7, 1, 3}, {0, 8, 1, 8, 0, 5, 1, 5}, {0, 6, 1, 8, 0, 5, 1, 5},
    {0, 8, 1, 6, 0, 5, 1, 5}, {0, 6, 1, 6, 0, 5, 1, 5}, {0, 2, 1, 2, 0, 3, 1, 3},
    {0, 4, 1, 4, 0, 5, 1, 5}, {0, 0, 1, 4, 0, 3, 1, 9}, {0, 0, 1, 4, 0, 3, 1, 7},
    {0, 4, 1, 0, 0, 9, 1, 3}, {0, 4, 1, 0, 0, 7, 1, 3}, {0, 8, 1, 2, 0, 5, 1, 1},
    {0, 6, 1, 2, 0, 5, 1, 1}, {0, 2, 1, 8, 0, 1, 1, 5}, {0, 2, 1, 6, 0, 1, 1, 5},
    {0, 0, 1, 0, 0, 3, 1, 3}, {0, 0, 1, 4, 0, 1, 1, 5}, {0, 2, 1, 2, 0, 1, 1, 1},
    {0, 4, 1, 0, 0, 5, 1, 1}, {0, 0, 1, 0, 0, 1, 1, 1}, {0, 8, 1, 8, 0, 9, 1, 9},
    {0, 8, 1, 8, 0, 9, 1, 9}, {0, 0, 1, 0, 0, 1, 1, 1},
}};

// Automatic terrain, relative to the tile's origin.
constexpr std::array<TQuarterRow, 50> kTerrainQuarters = {{
    {2, 4, 3, 4, 2, 5, 3, 5}, {4, 0, 3, 4, 2, 5, 3, 5}, {2, 4, 5, 0, 2, 5, 3, 5},
    {4, 0, 5, 0, 2, 5, 3, 5}, {2, 4, 3, 4, 2, 5, 5, 1}, {4, 0, 3, 4, 2, 5, 5, 1},
    {2, 4, 5, 0, 2, 5, 5, 1}, {4, 0, 5, 0, 2, 5, 5, 1}, {2, 4, 3, 4, 4, 1, 3, 5},
    {4, 0, 3, 4, 4, 1, 3, 5}, {2, 4, 5, 0, 4, 1, 3, 5}, {4, 0, 5, 0, 4, 1, 3, 5},
    {2, 4, 3, 4, 4, 1, 5, 1}, {4, 0, 3, 4, 4, 1, 5, 1}, {2, 4, 5, 0, 4, 1, 5, 1},
    {4, 0, 5, 0, 4, 1, 5, 1}, {0, 4, 1, 4, 0, 5, 1, 5}, {0, 4, 5, 0, 0, 5, 1, 5},
    {0, 4, 1, 4, 0, 5, 5, 1}, {0, 4, 5, 0, 0, 5, 5, 1}, {2, 2, 3, 2, 2, 3, 3, 3},
    {2, 2, 3, 2, 2, 3, 5, 1}, {2, 2, 3, 2, 4, 1, 3, 3}, {2, 2, 3, 2, 4, 1, 5, 1},
    {4, 4, 5, 4, 4, 5, 5, 5}, {4, 4, 5, 4, 4, 1, 5, 5}, {4, 0, 5, 4, 4, 5, 5, 5},
    {4, 0, 5, 4, 4, 1, 5, 5}, {2, 6, 3, 6, 2, 7, 3, 7}, {4, 0, 3, 6, 2, 7, 3, 7},
    {2, 6, 5, 0, 2, 7, 3, 7}, {4, 0, 5, 0, 2, 7, 3, 7}, {0, 4, 5, 4, 0, 5, 5, 5},
    {2, 2, 3, 2, 2, 7, 3, 7}, {0, 2, 1, 2, 0, 3, 1, 3}, {0, 2, 1, 2, 0, 3, 5, 1},
    {4, 2, 5, 2, 4, 3, 5, 3}, {4, 2, 5, 2, 4, 1, 5, 3}, {4, 6, 5, 6, 4, 7, 5, 7},
    {4, 0, 5, 6, 4, 7, 5, 7}, {0, 6, 1, 6, 0, 7, 1, 7}, {0, 6, 5, 0, 0, 7, 1, 7},
    {0, 2, 5, 2, 0, 3, 5, 3}, {0, 2, 1, 2, 0, 7, 1, 7}, {0, 6, 5, 6, 0, 7, 5, 7},
    {4, 2, 5, 2, 4, 7, 5, 7}, {0, 2, 5, 2, 0, 7, 5, 7}, {2, 4, 3, 4, 2, 5, 3, 5},
    {2, 4, 3, 4, 2, 5, 3, 5}, {0, 0, 1, 0, 0, 1, 1, 1},
}};

// Full deep-water quarters for kinds 0 and 1; kind 2 has its own two rows lower, at y 12 and 13.
constexpr TQelQuarters kDeepWater = {{{0, 10}, {1, 10}, {0, 11}, {1, 11}}};
constexpr TQelQuarters kDeepWaterKind2 = {{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};

constexpr TQelQuarters Unpack(const TQuarterRow& r) {
  return {{{r[0], r[1]}, {r[2], r[3]}, {r[4], r[5]}, {r[6], r[7]}}};
}

// The water tables of the three kinds, derived from the first.
constexpr std::array<std::array<TQelQuarters, 50>, 3> MakeWaterTables() {
  // Built at compile time, so only the first kind's table has to be kept by hand; a change there
  // carries over to the other two kinds.
  std::array<std::array<TQelQuarters, 50>, 3> t{};
  for (int p = 0; p < 50; ++p) {
    const TQelQuarters q = Unpack(kWaterQuarters[p]);
    t[0][p] = q;
    t[1][p] = q;
    t[2][p] = q;
    for (int i = 0; i < 4; ++i) {
      // Kind 1 takes its quarters above y 8 from the block 6 units to the right and shares the
      // rest with kind 0. In pattern 1 the top-left quarter (0, 6) becomes (6, 6), while the other
      // three stay.
      if (q[i].Y < 8) t[1][p][i].X += 6;
      // Kind 2 swaps only the open-water rows, so (0, 8) becomes (0, 14); its quarters above y 8
      // are those of kind 0.
      if (q[i].Y == 8 || q[i].Y == 9) t[2][p][i].Y += 6;
    }
  }
  // The loop left pattern 49 of kind 2 as a copy of kind 0's, which holds no row 8 or 9 to move,
  // so it is replaced whole.
  t[2][49] = kDeepWaterKind2;
  return t;
}

constexpr auto kWaterTables = MakeWaterTables();

// Origins of the twelve terrain blocks and the three animated strips.
constexpr std::array<TVesperPoint, 12> kTerrainOrigins = {{{0, 16}, {6, 16}, {0, 24}, {6, 24},
                                                           {12, 0}, {18, 0}, {12, 8}, {18, 8},
                                                           {12, 16}, {18, 16}, {12, 24}, {18, 24}}};
constexpr std::array<TVesperPoint, 3> kAnimatedOrigins = {{{6, 8}, {8, 8}, {10, 8}}};

constexpr TVesperPoint ChipOrigin(TVesperPoint block, int n) {
  // Six chips to a row, each 2 units wide and high: chip 8 of the block at (24, 0) lies at (28,
  // 2), which is pixel (224, 16).
  return {block.X + (n % 6) * 2, block.Y + (n / 6) * 2};
}

constexpr TVesperPoint LowerChipOrigin(int n) {
  // Chip 95 ends the first block at (34, 30), and chip 96 starts the second at (36, 0).
  return n < 96 ? ChipOrigin({24, 0}, n) : ChipOrigin({36, 0}, n - 96);
}

constexpr TVesperPoint UpperChipOrigin(int n) {
  return n < 48 ? ChipOrigin({36, 16}, n) : ChipOrigin({48, 0}, n - 48);
}

// The 16 x 16 picture at an origin in 8-pixel units.
constexpr TVesperRect ChipRect(TVesperPoint origin) {
  return TVesperRect::Sized(origin.X * 8, origin.Y * 8, 16, 16);
}

// a mod m in 0..m-1, also for a negative counter.
constexpr int Wrap(int a, int m) {
  // The remainder takes the sign of a in C++, so -1 % 4 is -1 and needs m added to become 3.
  const int r = a % m;
  return r < 0 ? r + m : r;
}

[[noreturn]] void Fail() { throw EKestrelError("Assertion failed (GR_ChipSet)"); }

}  // namespace

TQelChipSetGraphic::TQelChipSetGraphic() : FCopy(kSheetWidth, kSheetHeight) {
  FSheet.SetSize(kSheetWidth, kSheetHeight);
  // Cell rows are 0..2 water, 3..5 animated, 6..17 terrain and 18..161 lower chips. The water rows
  // keep the default origin, since their quarters are given relative to the sheet.
  for (int i = 0; i < 3; ++i) FCells[3 + i].Origin = kAnimatedOrigins[i];
  for (int k = 0; k < 12; ++k) FCells[6 + k].Origin = kTerrainOrigins[k];
  for (int n = 0; n < 144; ++n) FCells[18 + n].Origin = LowerChipOrigin(n);
  for (int n = 0; n < kUpperChips; ++n) FUpperCells[n].Origin = UpperChipOrigin(n);
  // Must come last: it reads the sheet at its full size and the origins set above.
  AnalyseSheet();
}

void TQelChipSetGraphic::SetTileset(const TQelChipSetItem* tileset) {
  // The record is kept even when the picture is already loaded, because two tilesets may share a
  // file yet differ in animation speed and type.
  FTileset = tileset;
  LoadChipSet(tileset ? tileset->ChipSetFile : std::string());
}

void TQelChipSetGraphic::LoadChipSet(const std::string& name) {
  if (name == FFileName) return;
  FFileName = name;
  FSheet.Clear();
  try {
    FSheet.LoadFromFile(FindResourceFile(name, "ChipSet", PictureExtensions), true);
  } catch (...) {
    // The sheet stays blank; its flags must say so.
    FSheet.Clear();
    AnalyseSheet();
    throw;
  }
  AnalyseSheet();
}

void TQelChipSetGraphic::AnalyseSheet() {
  // New pixels make every block of the 16-bit copy stale, even if the colour table is unchanged.
  FBlockReady.fill(false);
  FMask.resize(size_t(kSheetWidth) * kSheetHeight);
  for (size_t i = 0; i < FMask.size(); ++i) FMask[i] = FSheet.Pixels()[i] ? 0xFFFF : 0;
  for (int qy = 0; qy < kQuartersY; ++qy)
    for (int qx = 0; qx < kQuartersX; ++qx)
      FQuarterSolid[qy * kQuartersX + qx] = FSheet.IsRectSolid(TVesperRect::Sized(qx * 8, qy * 8, 8, 8));
  // The water area is L-shaped, hence two rectangles. The three kinds share parts of it and get
  // one common answer, so a single pixel of index 0 anywhere in it makes all of them not solid.
  const bool waterSolid = FSheet.IsRectSolid(TVesperRect::Sized(0, 0, 96, 64)) &&
                          FSheet.IsRectSolid(TVesperRect::Sized(0, 64, 48, 64));
  for (int row = 0; row < 3; ++row) FCells[row].IsSolid = waterSolid;
  for (int row = 3; row < 6; ++row) {
    const TVesperPoint o = FCells[row].Origin;
    // All four animation frames have to be solid, as any of them may be showing.
    FCells[row].IsSolid = FSheet.IsRectSolid(TVesperRect::Sized(o.X * 8, o.Y * 8, 16, 64));
  }
  for (int row = 6; row < 18; ++row) {
    TQelChipCell& cell = FCells[row];
    const TVesperPoint o = cell.Origin;
    // The connecting picture is the 16 x 16 one directly right of the terrain's icon.
    const TVesperRect connecting = ChipRect({o.X + 2, o.Y});
    cell.SameAs = -1;
    // Rows are tried in ascending order and the first match wins; the search includes the tile's
    // own row. SameAs is reset beforehand so that no match from an earlier sheet survives.
    for (int j = 6; j < 18; ++j) {
      if (FSheet.SameRects(ChipRect(FCells[j].Origin), connecting)) {
        cell.SameAs = j;
        break;
      }
    }
    // The whole 48 x 64 block is tested, whatever the pattern, so the answer holds for all
    // patterns of the tile.
    cell.IsSolid = FSheet.IsRectSolid(TVesperRect::Sized(o.X * 8, o.Y * 8, 48, 64));
  }
  for (int row = 18; row < kCellRows; ++row) {
    TQelChipCell& cell = FCells[row];
    cell.IsEmpty = FSheet.IsRectEmpty(ChipRect(cell.Origin));
    cell.IsSolid = FSheet.IsRectSolid(ChipRect(cell.Origin));
  }
  for (TQelUpperChipCell& cell : FUpperCells) cell.IsEmpty = FSheet.IsRectEmpty(ChipRect(cell.Origin));
}

bool TQelChipSetGraphic::QuartersOf(int tileValue, TQelQuarters& quarters) {
  if (tileValue < 0) return false;
  if (tileValue < 3000) {
    // Value 1203 is kind 1 with pattern 3 and deep = 203 / 50 = 4, so only bit 2 is set and the
    // bottom-left quarter becomes deep water.
    const int kind = tileValue / 1000;
    const int deep = (tileValue % 1000) / 50;
    quarters = kWaterTables[kind][tileValue % 50];
    const TQelQuarters& deepQuarters = kind == 2 ? kDeepWaterKind2 : kDeepWater;
    // Runs after the pattern is copied, because deep quarters replace those of the pattern. Bits
    // 0..3 follow the quarter order; a higher bit has no effect.
    for (int k = 0; k < 4; ++k)
      if (deep & (1 << k)) quarters[k] = deepQuarters[k];
    return true;
  }
  if (tileValue >= 4000 && tileValue < 4600) {
    // 4000 is a multiple of 50, so the remainder of the full value is already the pattern.
    quarters = Unpack(kTerrainQuarters[tileValue % 50]);
    return true;
  }
  return false;
}

int TQelChipSetGraphic::WaterFrameOffset(int counter) const {
  if (!FTileset) Fail();
  // One step lasts 24 counts at speed 0 and 12 at any other speed.
  const int step = FTileset->AnimationSpeed == 0 ? counter / 24 : counter / 12;
  if (FTileset->AnimationType == 0) {
    const int frame = Wrap(step, 4);
    // Type 0 swings back and forth: steps 0, 1, 2, 3 give offsets 0, 2, 4, 2. Counter 80 at speed
    // 0 is step 3 and so offset 2. Other types run 0, 2, 4 and start over.
    return frame == 3 ? 2 : frame * 2;
  }
  return Wrap(step, 3) * 2;
}

bool TQelChipSetGraphic::TileIsSolid(int tileValue) const {
  if (tileValue < 0 || tileValue >= 5144) return false;
  // This gap and the next draw nothing, so they are answered before TileIndex is asked for a row.
  if (tileValue >= 3150 && tileValue < 4000) return false;
  if (tileValue >= 4600 && tileValue < 5000) return false;
  return FCells[TQelChipSetItem::TileIndex(tileValue)].IsSolid;
}

int TQelChipSetGraphic::SameAs(int row) const {
  return row >= 0 && row < 18 ? FCells[row].SameAs : -1;
}

void TQelChipSetGraphic::DrawTile(TVesperBoard& board, int x, int y, int size, int tileValue,
                                  int counter) {
  // Without a tileset there is no animation speed or type to work with, so every tile is refused,
  // not just water.
  if (tileValue < 0 || !FTileset) Fail();
  // Has to precede any drawing, since Blit reads the colour table and the ready flags that this
  // call refreshes.
  SyncColors(board);
  TQelQuarters q;
  if (tileValue < 3000) {
    QuartersOf(tileValue, q);
    DrawQuarters(board, x, y, size, {0, 0}, q, WaterFrameOffset(counter));
  } else if (tileValue < 4000) {
    // 3000..3149 give rows 3..5; from 3150 on the row would run into the terrain cells, hence the
    // return.
    const int row = (tileValue - 3000) / 50 + 3;
    if (row > 5) return;
    const TVesperPoint o = FCells[row].Origin;
    // Each frame shows for 6 counts and lies 2 units below the one before. The empty flag is
    // passed as false because AnalyseSheet does not work it out for these rows.
    DrawChip(board, x, y, size, {o.X, o.Y + 2 * Wrap(counter / 6, 4)}, false);
  } else if (tileValue < 5000) {
    if (!QuartersOf(tileValue, q)) return;
    // Value 4050 gives row 7, the second terrain block.
    DrawQuarters(board, x, y, size, FCells[(tileValue - 4000) / 50 + 6].Origin, q, 0);
  } else if (tileValue < 10000) {
    // Value 5000 gives row 18 and 5143 gives row 161, the last one; anything above fails.
    const int row = tileValue - 4982;
    if (row >= kCellRows) Fail();
    DrawChip(board, x, y, size, FCells[row].Origin, FCells[row].IsEmpty);
  } else if (tileValue < 20000) {
    // Values past the last chip draw chip 143, so 10200 looks the same as 10143.
    const TQelUpperChipCell& cell = FUpperCells[std::min(tileValue - 10000, kUpperChips - 1)];
    DrawChip(board, x, y, size, cell.Origin, cell.IsEmpty);
  }
}

void TQelChipSetGraphic::DrawQuarters(TVesperBoard& board, int x, int y, int size, TVesperPoint base,
                                      const TQelQuarters& q, int dx) {
  const int left = (base.X + q[0].X + dx) * 8, top = (base.Y + q[0].Y) * 8;
  // When the four quarters already sit side by side in the sheet, one 16 x 16 draw replaces four.
  // Checking them relative to the first is enough, as base and dx shift all four alike.
  const bool joined = q[1].X == q[0].X + 1 && q[1].Y == q[0].Y && q[2].X == q[0].X &&
                      q[2].Y == q[0].Y + 1 && q[3].X == q[0].X + 1 && q[3].Y == q[0].Y + 1;
  if (joined) {
    const TVesperRect src = TVesperRect::Sized(left, top, 16, 16);
    if (size == 16) Blit(board, x, y, src);
    else board.StretchDraw(TVesperRect::Sized(x, y, size, size), FSheet, src);
    return;
  }
  const int w = size / 2;
  for (int i = 0; i < 4; ++i) {
    const TVesperRect src =
        TVesperRect::Sized((base.X + q[i].X + dx) * 8, (base.Y + q[i].Y) * 8, 8, 8);
    // Bit 0 of i picks the column and bit 1 the row, so i = 2 is the bottom-left quarter.
    const int qx = x + (i & 1) * w, qy = y + (i >> 1) * w;
    if (w == 8) Blit(board, qx, qy, src);
    else board.StretchDraw(TVesperRect::Sized(qx, qy, w, w), FSheet, src);
  }
}

void TQelChipSetGraphic::SyncColors(const TVesperBoard& board) {
  // A new brightness must reach the colour table before the stamp is compared, or the copy would
  // keep colours of the old one.
  if (FSheet.Brightness != board.Brightness) {
    FSheet.Brightness = board.Brightness;
    FSheet.UpdateColors();
  }
  // The stamp tells when the table was rebuilt; only then are the tables
  // compared (a rebuild often gives the same colours again).
  if (FSheet.ColorStamp == FCopyStamp) return;
  FCopyStamp = FSheet.ColorStamp;
  if (FSheet.ColorTable != FCopyTable) {
    // Blocks are not converted here: clearing the flags lets Blit redo just those that are drawn
    // again.
    FCopyTable = FSheet.ColorTable;
    FBlockReady.fill(false);
  }
}

bool TQelChipSetGraphic::QuartersSolid(const TVesperRect& src) const {
  // Right and Bottom are exclusive and the edges must be multiples of 8. One quarter with an index
  // 0 pixel is enough to require masking.
  for (int qy = src.Top / 8; qy < src.Bottom / 8; ++qy)
    for (int qx = src.Left / 8; qx < src.Right / 8; ++qx)
      if (!FQuarterSolid[qy * kQuartersX + qx]) return false;
  return true;
}

void TQelChipSetGraphic::Blit(TVesperBoard& board, int x, int y, const TVesperRect& src) {
  const int w = src.Width(), h = src.Height();
  // The 16-bit copy serves opaque draws of 8 or 16 pixel wide, aligned
  // sources wholly on the board; everything else takes the board's path.
  const bool fast = FSheet.Opacity >= 255 && (w == 8 || w == 16) && src.Left >= 0 && src.Top >= 0 &&
                    src.Right <= kSheetWidth && src.Bottom <= kSheetHeight && src.Left % 8 == 0 &&
                    src.Top % 8 == 0 && x >= 0 && y >= 0 && x <= board.Width() - w &&
                    y <= board.Height() - h;
  // The fast path writes straight into the board's scan lines without clipping, so a tile that
  // crosses an edge has to go through Draw.
  if (!fast) {
    board.Draw(x, y, FSheet, src);
    return;
  }
  // Converts the 16 x 16 blocks the source touches, unless they are ready. A source at x 24 that
  // is 16 wide spans blocks 1 and 2, because (40 - 1) / 16 is 2.
  for (int by = src.Top / 16; by <= (src.Bottom - 1) / 16; ++by)
    for (int bx = src.Left / 16; bx <= (src.Right - 1) / 16; ++bx) {
      bool& ready = FBlockReady[by * kBlocksX + bx];
      if (ready) continue;
      for (int j = 0; j < 16; ++j) {
        const uint8_t* s = FSheet.ScanLine(by * 16 + j) + bx * 16;
        uint16_t* d = FCopy.ScanLine(by * 16 + j) + bx * 16;
        // Uses the table saved by SyncColors, the same one the ready flags vouch for.
        for (int i = 0; i < 16; ++i) d[i] = FCopyTable[s[i]];
      }
      ready = true;
    }
  // A source whose quarters are all solid has nothing to leave out, so its rows can be copied
  // whole even when the sheet is transparent.
  const bool masked = FSheet.Transparent && !QuartersSolid(src);
  // Rows of a fixed width, so that the compiler copies them inline; index 0
  // keeps the board pixel when the sheet is transparent (four pixels at a
  // time through the mask).
  const auto rows = [&](auto width) {
    for (int j = 0; j < h; ++j) {
      uint16_t* d = board.ScanLine(y + j) + x;
      const uint16_t* s = FCopy.ScanLine(src.Top + j) + src.Left;
      if (!masked) {
        // Two bytes per pixel.
        std::memcpy(d, s, width * 2);
        continue;
      }
      const uint16_t* m = FMask.data() + size_t(src.Top + j) * kSheetWidth + src.Left;
      // Eight bytes hold four 16-bit pixels, and both widths, 8 and 16, divide evenly by four.
      // Going through memcpy avoids any alignment demand on the row pointers.
      for (size_t i = 0; i < width; i += 4) {
        uint64_t sw, mw, dw;
        std::memcpy(&sw, s + i, 8);
        std::memcpy(&mw, m + i, 8);
        std::memcpy(&dw, d + i, 8);
        // Where the mask is 0xFFFF the sheet's pixel is taken; where it is 0 the board's pixel
        // stays.
        dw = (sw & mw) | (dw & ~mw);
        std::memcpy(d + i, &dw, 8);
      }
    }
  };
  if (w == 16) rows(std::integral_constant<size_t, 16>{});
  else rows(std::integral_constant<size_t, 8>{});
}

void TQelChipSetGraphic::DrawChip(TVesperBoard& board, int x, int y, int size, TVesperPoint origin,
                                  bool empty) {
  // An empty chip is skipped only on a transparent sheet; otherwise index 0 is a colour like the
  // others and must be painted.
  if (empty && FSheet.Transparent) return;
  if (size == 16) Blit(board, x, y, ChipRect(origin));
  else board.StretchDraw(TVesperRect::Sized(x, y, size, size), FSheet, ChipRect(origin));
}
