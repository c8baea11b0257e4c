// One message line of 26 double-byte characters drawn into a 320 x 80
// window sheet with a warm glyph cache, in a text colour with the shadow.
// Target: under 20 us per line.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/GR_System.h"
#include "graphics/VesperSheet.h"

namespace {

void BM_DrawTextLine(benchmark::State& state) {
  TQelSystemGraphic graphic;
  // A skin with a shadow index and a coloured texture for every colour.
  graphic.Skin.FillRect({0, 48, 160, 80}, 7);
  graphic.Skin.ScanLine(32)[16] = 3;
  TVesperSheet window(320, 80);
  // Hiragana, katakana and kanji, 26 characters.
  std::string line;
  for (int i = 0; i < 10; ++i) line += std::string{'\x82', static_cast<char>(0xA0 + 2 * i)};
  for (int i = 0; i < 10; ++i) line += std::string{'\x83', static_cast<char>(0x41 + 2 * i)};
  for (int i = 0; i < 6; ++i) line += std::string{'\x88', static_cast<char>(0x9F + i)};
  graphic.DrawText(window, 8, 8, 0, line);  // warms the cache
  const int rasterised = graphic.Font().RasterisedCount();
  for (auto _ : state) {
    graphic.DrawText(window, 8, 8, 1, line);
    benchmark::DoNotOptimize(window.Pixels());
    benchmark::ClobberMemory();
  }
  if (graphic.Font().RasterisedCount() != rasterised) state.SkipWithError("glyphs were rasterised again");
  state.SetItemsProcessed(state.iterations() * 26);
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
