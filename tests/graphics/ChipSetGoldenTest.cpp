// A full screen of map tiles, every kind of value, at a few animation frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ChipSetFixture.h"

namespace {

using namespace tile_pictures;

// A lake (or a terrain patch) five cells wide and four high, with its shore.
constexpr int kLake[4][5] = {{34, 20, 20, 20, 36}, {16, 0, 750, 0, 24}, {16, 0, 750, 1, 24}, {40, 28, 28, 28, 38}};

// The lower and upper layers of the 20 x 15 screen; -1 leaves the cell empty.
struct TScreen {
  int Lower[15][20];
  int Upper[15][20];
};

TScreen MakeScreen() {
  TScreen s;
  for (auto& row : s.Lower) std::fill(std::begin(row), std::end(row), -1);
  for (auto& row : s.Upper) std::fill(std::begin(row), std::end(row), -1);
  // Rows 0-3: lakes of the three water kinds and a terrain patch.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const int p = kLake[y][x];
      s.Lower[y][x] = p;
      s.Lower[y][5 + x] = 1000 + p;
      s.Lower[y][10 + x] = 2000 + p;
      s.Lower[y][15 + x] = 4000 + (p % 50);
    }
  // Rows 4-6: every pattern of terrain 1, then the icons of terrains 2 to 11.
  for (int p = 0; p < 50; ++p) s.Lower[4 + p / 20][p % 20] = 4050 + p;
  for (int k = 2; k < 12; ++k) s.Lower[6][8 + k] = 4000 + 50 * k + 49;
  // Rows 7-9: every pattern of the first water kind, then kinds and deep bits.
  for (int p = 0; p < 50; ++p) s.Lower[7 + p / 20][p % 20] = p;
  const int extra[10] = {1049, 2049, 50, 100, 200, 400, 750, 1750, 2750, 834};
  for (int i = 0; i < 10; ++i) s.Lower[9][10 + i] = extra[i];
  // Rows 10-11: animated tiles and lower chips.
  s.Lower[10][0] = 3000;
  s.Lower[10][1] = 3050;
  s.Lower[10][2] = 3100;
  for (int i = 0; i < 37; ++i) s.Lower[10 + (i + 3) / 20][(i + 3) % 20] = 5000 + i;
  // Rows 12-14: upper chips over water, terrain and chips; the last cells
  // hold values that draw nothing.
  for (int x = 0; x < 20; ++x) {
    s.Lower[12][x] = 0;
    s.Lower[13][x] = 4000;
    s.Lower[14][x] = 5100 + x;
    s.Upper[12][x] = 10000 + x;
    s.Upper[13][x] = 10040 + x;
    s.Upper[14][x] = 10120 + x;
  }
  s.Lower[14][17] = 3150;
  s.Lower[14][18] = 4600;
  s.Lower[14][19] = 20000;
  s.Upper[14][17] = s.Upper[14][18] = s.Upper[14][19] = -1;
  return s;
}

class ChipSetGolden : public TChipSetTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChipSetGolden, MatchesTheCheckedPicture) {
  const int counter = GetParam();
  const TScreen screen = MakeScreen();
  Board.SetSize(320, 240);
  FillCheck(Board);
  Graphic.SetTransparent(true);
  for (const auto* layer : {&screen.Lower, &screen.Upper})
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x)
        if ((*layer)[y][x] >= 0) Graphic.DrawTile(Board, x * 16, y * 16, 16, (*layer)[y][x], counter);
  ExpectGolden(Board, "map_counter" + std::to_string(counter) + ".png");
}

// Frames: water 0 and animated 0; water 2 and animated 1; water 4 and animated 2.
INSTANTIATE_TEST_SUITE_P(Frames, ChipSetGolden, ::testing::Values(0, 30, 60));

}  // namespace
