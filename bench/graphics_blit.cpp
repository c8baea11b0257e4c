// Sheet-to-board blits of a full 320 x 240 frame and a colour-table rebuild.
#include <benchmark/benchmark.h>

#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"

namespace {

// Measures drawing from a palette sheet to a board, opaque, with transparency and opacity, and as
// small tiles, and measures rebuilding the sheet's colour table. TFrame gives each benchmark a
// fresh pair with the same pattern and palette; the benchmark then changes the sheet's settings
// before its timed loop.
struct TFrame {
  TFrame() : Sheet(320, 240), Board(320, 240) {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) Sheet.ScanLine(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) % 97 == 0 ? 0 : x ^ y);
    for (int i = 0; i < 256; ++i) Sheet.SetPaletteEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    // Runs after the palette entries are set, so that the colour table is built from them.
    Sheet.UpdateColors();
  }
  TVesperSheet Sheet;
  TVesperBoard Board;
};

void BM_DrawOpaqueFullBoard(benchmark::State& state) {
  TFrame f;
  for (auto _ : state) {
    f.Board.Draw(0, 0, f.Sheet, f.Sheet.GetBounds());
    benchmark::DoNotOptimize(f.Board.Pixels());
    benchmark::ClobberMemory();
  }
  // Items are pixels, so the rate reads as pixels per second.
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_DrawOpaqueFullBoard)->Unit(benchmark::kMicrosecond);

void BM_DrawTransparentWithOpacity(benchmark::State& state) {
  TFrame f;
  f.Sheet.Transparent = true;
  f.Sheet.Opacity = 160;
  for (auto _ : state) {
    f.Board.Draw(0, 0, f.Sheet, f.Sheet.GetBounds());
    benchmark::DoNotOptimize(f.Board.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_DrawTransparentWithOpacity)->Unit(benchmark::kMicrosecond);

void BM_StretchDrawTiles(benchmark::State& state) {
  // A map frame: 20 x 15 cells of 16 x 16, each drawn as four 8 x 8 quarters.
  TFrame f;
  f.Sheet.Transparent = true;
  for (auto _ : state) {
    for (int cy = 0; cy < 15; ++cy)
      for (int cx = 0; cx < 20; ++cx)
        for (int q = 0; q < 4; ++q) {
          // Bit 0 of q picks the column and bit 1 the row: q = 3 in cell (1, 2) lands at (24, 40).
          const int x = cx * 16 + (q & 1) * 8, y = cy * 16 + (q >> 1) * 8;
          // Source and target are both 8 x 8, so nothing is scaled.
          f.Board.StretchDraw({x, y, x + 8, y + 8}, f.Sheet, {(cx * 8) % 312, (cy * 8) % 232, (cx * 8) % 312 + 8, (cy * 8) % 232 + 8});
        }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchDrawTiles)->Unit(benchmark::kMicrosecond);

void BM_ColorTableRebuild(benchmark::State& state) {
  TFrame f;
  f.Sheet.ScreenColor.SetAll(150, 80, 120, 60, 31, 0, 0, 12, false);
  f.Sheet.Brightness = 70;
  for (auto _ : state) {
    f.Sheet.UpdateColors();
    benchmark::DoNotOptimize(f.Sheet.ColorTable.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColorTableRebuild);

}  // namespace
