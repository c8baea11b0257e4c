// Drawing one full screen of map tiles: 20 x 15 cells of animated water, a
// lower layer of terrain and chips over it and an upper layer of chips, all
// transparent as on the map. Target: under 0.3 ms per screen.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"

namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A 480 x 256 8-bit bitmap: every pixel of the water, terrain and lower chip
// areas set, upper chips a disc on index 0 with every tenth chip empty.
std::string ChipSetBitmap() {
  const int w = 480, h = 256;
  std::vector<uint8_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t c = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 255);
      const bool upper = (x >= 288 && x < 384 && y >= 128) || x >= 384;
      if (upper) {
        const int n = x >= 384 ? 48 + (y / 16) * 6 + (x - 384) / 16 : (y - 128) / 16 * 6 + (x - 288) / 16;
        const int dx = 2 * (x % 16) - 15, dy = 2 * (y % 16) - 15;
        if (n % 10 == 0 || dx * dx + dy * dy > 196) c = 0;
      }
      pixels[size_t(y) * w + x] = c;
    }
  std::string bmp = "BM";
  const uint32_t offBits = 14 + 40 + 1024;
  Put32(bmp, offBits + w * h);
  Put32(bmp, 0);
  Put32(bmp, offBits);
  Put32(bmp, 40);
  Put32(bmp, w);
  Put32(bmp, static_cast<uint32_t>(-h));  // top-down rows
  Put16(bmp, 1);
  Put16(bmp, 8);
  for (uint32_t v : {0u, 0u, 2835u, 2835u, 256u, 0u}) Put32(bmp, v);
  for (int i = 0; i < 256; ++i) {
    bmp += static_cast<char>(i);
    bmp += static_cast<char>(255 - i);
    bmp += static_cast<char>((i * 5) & 255);
    bmp += '\0';
  }
  bmp.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return bmp;
}

void BM_FullScreenOfTiles(benchmark::State& state) {
  char pattern[] = "/tmp/kestrel-bench-tiles-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string folder = std::string(pattern) + "/";
  std::filesystem::create_directories(folder + "ChipSet");
  std::ofstream(folder + "ChipSet/Bench.bmp", std::ios::binary) << ChipSetBitmap();
  SetGameFolder(folder);
  ClearResourceIndex();

  TQelChipSetItem tileset;
  tileset.ChipSetFile = "Bench";
  TQelChipSetGraphic graphic;
  graphic.SetTileset(&tileset);
  graphic.SetTransparent(true);
  TVesperBoard board(320, 240);

  // Water of every pattern and kind (most are drawn as four quarters), a
  // lower layer of terrain and chips, an upper layer of chips. With
  // argument 1 every cell of both layers holds a tile; with 0 every other
  // lower cell and every third upper cell, as on a typical map.
  const bool full = state.range(0) == 1;
  int water[15][20], lower[15][20], upper[15][20];
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) {
      const int i = y * 20 + x;
      water[y][x] = (i % 3) * 1000 + (i * 7) % 50;
      lower[y][x] = (!full && i % 2) ? -1 : (i % 4 < 2 ? 4000 + (i % 12) * 50 + (i * 11) % 47 : 5000 + i % 144);
      upper[y][x] = (!full && i % 3) ? -1 : 10000 + i % 144;
    }

  int counter = 0;
  for (auto _ : state) {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) {
        graphic.DrawTile(board, x * 16, y * 16, 16, water[y][x], counter);
        if (lower[y][x] >= 0) graphic.DrawTile(board, x * 16, y * 16, 16, lower[y][x], counter);
        if (upper[y][x] >= 0) graphic.DrawTile(board, x * 16, y * 16, 16, upper[y][x], counter);
      }
    ++counter;
    benchmark::ClobberMemory();
  }
  SetGameFolder("");
  ClearResourceIndex();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullScreenOfTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
