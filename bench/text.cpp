// One message line of 26 double-byte characters drawn into a 320 x 80
// window sheet with a warm glyph cache, in a text colour with the shadow.
// Target: under 20 us per line, in Shift-JIS and in the Korean code page.
// The detection of a game's code page over 100000 characters of text.
#include <benchmark/benchmark.h>

#include <string>

#include <string_view>
#include <vector>

#include "graphics/GR_System.h"
#include "graphics/VesperSheet.h"
#include "shell/EncodingDetection.h"
#include "shell/TextEncoding.h"

namespace {

// Draws the line of 26 characters once to warm the cache, then again and again.
void DrawLine(benchmark::State& state, const std::string& line) {
  TQelSystemGraphic graphic;
  // A skin with a shadow index and a coloured texture for every colour.
  graphic.Skin.FillRect({0, 48, 160, 80}, 7);
  graphic.Skin.ScanLine(32)[16] = 3;
  TVesperSheet window(320, 80);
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

void BM_DrawTextLine(benchmark::State& state) {
  // Hiragana, katakana and kanji, 26 characters.
  std::string line;
  for (int i = 0; i < 10; ++i) line += std::string{'\x82', static_cast<char>(0xA0 + 2 * i)};
  for (int i = 0; i < 10; ++i) line += std::string{'\x83', static_cast<char>(0x41 + 2 * i)};
  for (int i = 0; i < 6; ++i) line += std::string{'\x88', static_cast<char>(0x9F + i)};
  DrawLine(state, line);
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

void BM_DrawTextLineKorean(benchmark::State& state) {
  const TScopedGameEncoding scoped(*TTextEncoding::FromCodePage(949));
  // 26 Hangul syllables of KS X 1001.
  std::string line;
  for (int i = 0; i < 26; ++i) line += std::string{static_cast<char>(0xB0 + i % 8), static_cast<char>(0xA1 + 3 * i)};
  DrawLine(state, line);
}
BENCHMARK(BM_DrawTextLineKorean)->Unit(benchmark::kMicrosecond);

void BM_DetectEncoding(benchmark::State& state) {
  // 5000 names and messages of 20 Cyrillic letters and spaces each.
  const TTextEncoding cyrillic = *TTextEncoding::FromCodePage(1251);
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back(cyrillic.FromUtf8("Привет, герой номер " + std::to_string(i)));
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  for (auto _ : state) benchmark::DoNotOptimize(DetectEncoding(views));
  state.SetItemsProcessed(state.iterations() * 5000 * 20);
}
BENCHMARK(BM_DetectEncoding)->Unit(benchmark::kMillisecond);

}  // namespace
