// Generated pictures for the tile and character renderer tests: a chip set
// and a character set whose palette gives every index its own display
// colour, so the index behind any board pixel can be read back, and whose
// quarters (chip sets) or cells (character sets) carry marker pixels naming
// where they were taken from. The art is simple but readable by eye: water
// with shores and waves, terrain blocks with borders, numbered strips.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/ImageBuilders.h"
#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"

namespace tile_pictures {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
};

// The low bits of each channel carry the index (2 bits of red, 3 of green,
// 3 of blue), the high bits the art colour: every index shows as its own
// RGB565 word, and the word gives the index back.
inline TRgb Encode(int index, int r, int g, int b) {
  const int r5 = ((r >> 3) & ~3) | (index & 3);
  const int g6 = ((g >> 2) & ~7) | ((index >> 2) & 7);
  const int b5 = ((b >> 3) & ~7) | ((index >> 5) & 7);
  return {static_cast<uint8_t>(r5 << 3), static_cast<uint8_t>(g6 << 2), static_cast<uint8_t>(b5 << 3)};
}

// The RGB565 word a palette entry shows as with no colour effects.
inline uint16_t WordOf(const TRgb& c) {
  return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3));
}

// A blend as the board does it, channel by channel: weights opacity + 1 and
// 256 - opacity.
inline uint16_t Blend(uint16_t src, uint16_t dst, int opacity) {
  if (opacity >= 255) return src;
  const unsigned a = static_cast<unsigned>(opacity) + 1, b = 256u - static_cast<unsigned>(opacity);
  const unsigned r = ((src >> 11) * a + (dst >> 11) * b) >> 8;
  const unsigned g = (((src >> 5) & 63u) * a + ((dst >> 5) & 63u) * b) >> 8;
  const unsigned bl = ((src & 31u) * a + (dst & 31u) * b) >> 8;
  return static_cast<uint16_t>((r << 11) | (g << 5) | bl);
}

inline int IndexOfWord(uint16_t word) {
  const int r5 = word >> 11, g6 = (word >> 5) & 63, b5 = word & 31;
  return (r5 & 3) | ((g6 & 7) << 2) | ((b5 & 7) << 5);
}

class TPicture {
 public:
  TPicture(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * height, 0) {}

  uint8_t& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }
  uint8_t At(int x, int y) const { return Pixels[size_t(y) * Width + x]; }
  void Fill(int x, int y, int w, int h, uint8_t index) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) At(i, j) = index;
  }
  void Copy(int dx, int dy, int sx, int sy, int w, int h) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) At(dx + i, dy + j) = At(sx + i, sy + j);
  }
  void SetColor(int index, int r, int g, int b) { Palette[size_t(index)] = Encode(index, r, g, b); }

  // An 8-bit bitmap of the picture.
  std::string Bmp() const {
    image_builders::TBmpSpec spec;
    spec.Width = Width;
    spec.Height = Height;
    spec.TopDown = true;
    for (const TRgb& c : Palette) spec.Palette.push_back({c.R, c.G, c.B});
    for (int y = 0; y < Height; ++y)
      spec.Rows.emplace_back(Pixels.begin() + size_t(y) * Width, Pixels.begin() + size_t(y + 1) * Width);
    const image_builders::TBytes bytes = image_builders::MakeBmp(spec);
    return std::string(bytes.begin(), bytes.end());
  }
  void Save(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << Bmp();
  }

  int Width, Height;
  std::vector<uint8_t> Pixels;
  std::array<TRgb, 256> Palette{};
};

// Marker indices: the top-left pixel of a chip-set quarter holds 1 + its x
// (in 8-pixel units), the next pixel 64 + its y.
constexpr int kMarkX = 1;
constexpr int kMarkY = 64;

// Art indices.
enum : uint8_t {
  kWater = 100, kWave, kDeep, kSand, kRock, kRockEdge, kTeal, kDeepTeal, kSandEdge,
  kTerrain = 110,     // 12 blocks x 3: fill, border, mark
  kStrip = 150,       // 3 animated strips
  kStripBar = 156,
  kLower = 160,       // 24 chip colours
  kLowerLine = 190,
  kUpper = 200,       // 24 chip colours
  kUpperEdge = 230,
};

inline void SetChipSetPalette(TPicture& p) {
  for (int i = 0; i < 256; ++i) p.SetColor(i, 128, 128, 128);
  for (int i = 0; i < 60; ++i) p.SetColor(kMarkX + i, 255, 255, 255);
  for (int i = 0; i < 32; ++i) p.SetColor(kMarkY + i, 0, 0, 0);
  p.SetColor(0, 0, 0, 0);
  p.SetColor(kWater, 64, 128, 224);
  p.SetColor(kWave, 200, 232, 255);
  p.SetColor(kDeep, 16, 40, 128);
  p.SetColor(kSand, 232, 208, 128);
  p.SetColor(kSandEdge, 160, 120, 48);
  p.SetColor(kRock, 144, 144, 144);
  p.SetColor(kRockEdge, 72, 72, 72);
  p.SetColor(kTeal, 32, 176, 160);
  p.SetColor(kDeepTeal, 16, 88, 80);
  static constexpr int kHues[12][3] = {{64, 192, 64},  {160, 96, 32},  {224, 224, 96}, {192, 64, 64},
                                       {96, 96, 224},  {224, 128, 224}, {64, 224, 224}, {240, 160, 64},
                                       {128, 64, 192}, {32, 128, 32},  {200, 200, 200}, {128, 128, 64}};
  for (int k = 0; k < 12; ++k) {
    const int* h = kHues[k];
    p.SetColor(kTerrain + 3 * k, h[0], h[1], h[2]);
    p.SetColor(kTerrain + 3 * k + 1, h[0] / 3, h[1] / 3, h[2] / 3);
    p.SetColor(kTerrain + 3 * k + 2, 255, 255, 255);
  }
  p.SetColor(kStrip, 192, 32, 32);
  p.SetColor(kStrip + 1, 32, 160, 32);
  p.SetColor(kStrip + 2, 32, 32, 192);
  p.SetColor(kStripBar, 255, 255, 0);
  for (int i = 0; i < 24; ++i) {
    p.SetColor(kLower + i, 64 + (i % 4) * 48, 64 + (i / 4 % 3) * 64, 64 + (i / 12) * 128);
    p.SetColor(kUpper + i, 255 - (i % 4) * 48, 96 + (i / 4 % 3) * 64, 255 - (i / 12) * 160);
  }
  p.SetColor(kLowerLine, 32, 32, 32);
  p.SetColor(kUpperEdge, 255, 255, 255);
}

// One 16 x 16 water picture: group g of the water rows (0 shore all round,
// 1 left and right, 2 top and bottom, 3 inner corners, 4 plain, 5 deep,
// 6 deep of the third kind, 7 plain of the third kind) in frame f.
inline void PaintWater(TPicture& p, int x0, int y0, int g, int f, bool rockShore) {
  const uint8_t base = g == 5 ? kDeep : g == 6 ? kDeepTeal : g == 7 ? kTeal : kWater;
  const uint8_t shore = rockShore ? kRock : kSand, edge = rockShore ? kRockEdge : kSandEdge;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t c = (x + 2 * y + 5 * f) % 12 == 0 ? uint8_t{kWave} : base;
      const bool left = x < 3, right = x >= 13, top = y < 3, bottom = y >= 13;
      bool land = false;
      if (g == 0) land = left || right || top || bottom;
      if (g == 1) land = left || right;
      if (g == 2) land = top || bottom;
      if (g == 3) land = (left || right) && (top || bottom);
      if (land) c = (x == 2 || x == 13 || y == 2 || y == 13) ? edge : shore;
      p.At(x0 + x, y0 + y) = c;
    }
}

// Marks every quarter that holds any pixel other than index 0.
inline void MarkQuarters(TPicture& p) {
  for (int qy = 0; qy < p.Height / 8; ++qy)
    for (int qx = 0; qx < p.Width / 8; ++qx) {
      bool blank = true;
      for (int y = 0; y < 8 && blank; ++y)
        for (int x = 0; x < 8; ++x)
          if (p.At(qx * 8 + x, qy * 8 + y) != 0) blank = false;
      if (blank) continue;
      p.At(qx * 8, qy * 8) = static_cast<uint8_t>(kMarkX + qx);
      p.At(qx * 8 + 1, qy * 8) = static_cast<uint8_t>(kMarkY + qy);
    }
}

// Lower chips n with n mod 12 = 7 and upper chips 0 and n mod 12 = 7 are
// empty; lower chip 1 has a transparent hole.
inline bool EmptyLowerChip(int n) { return n % 12 == 7; }
inline bool EmptyUpperChip(int n) { return n == 0 || n % 12 == 7; }

inline TPicture MakeChipSetPicture() {
  TPicture p(480, 256);
  SetChipSetPalette(p);
  // Water: kinds 0 and 2 share the columns x 0..5, kind 1's shores lie at x 6..11.
  for (int f = 0; f < 3; ++f) {
    for (int g = 0; g < 8; ++g) PaintWater(p, f * 16, g * 16, g, f, false);
    for (int g = 0; g < 4; ++g) PaintWater(p, 48 + f * 16, g * 16, g, f, true);
  }
  // Animated strips: a bar moves down through the four frames.
  for (int i = 0; i < 3; ++i)
    for (int fr = 0; fr < 4; ++fr) {
      const int x0 = 48 + i * 16, y0 = 64 + fr * 16;
      p.Fill(x0, y0, 16, 16, static_cast<uint8_t>(kStrip + i));
      p.Fill(x0 + 2, y0 + 2 + fr * 3, 12, 3, kStripBar);
    }
  // Terrain blocks: icon, connecting picture, inner corners, 3 x 3 area with a border.
  static constexpr int kOrigins[12][2] = {{0, 16},  {6, 16},  {0, 24},  {6, 24},  {12, 0},  {18, 0},
                                          {12, 8},  {18, 8},  {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  for (int k = 0; k < 12; ++k) {
    const int x0 = kOrigins[k][0] * 8, y0 = kOrigins[k][1] * 8;
    const uint8_t fill = static_cast<uint8_t>(kTerrain + 3 * k), border = fill + 1, mark = fill + 2;
    p.Fill(x0, y0, 48, 64, fill);
    // Icon: a cross.
    p.Fill(x0 + 7, y0 + 3, 2, 10, mark);
    p.Fill(x0 + 3, y0 + 7, 10, 2, mark);
    // Connecting picture: stripes.
    for (int y = 0; y < 16; y += 4) p.Fill(x0 + 16, y0 + y, 16, 2, border);
    // Inner corners: a 3 x 3 border patch in each corner.
    p.Fill(x0 + 32, y0, 3, 3, border);
    p.Fill(x0 + 45, y0, 3, 3, border);
    p.Fill(x0 + 32, y0 + 13, 3, 3, border);
    p.Fill(x0 + 45, y0 + 13, 3, 3, border);
    // The 3 x 3 area: a border round the outside.
    p.Fill(x0, y0 + 16, 48, 3, border);
    p.Fill(x0, y0 + 61, 48, 3, border);
    p.Fill(x0, y0 + 16, 3, 48, border);
    p.Fill(x0 + 45, y0 + 16, 3, 48, border);
  }
  // Lower chips: a coloured square with a diagonal.
  for (int n = 0; n < 144; ++n) {
    if (EmptyLowerChip(n)) continue;
    const int m = n < 96 ? n : n - 96;
    const int x0 = (n < 96 ? 192 : 288) + (m % 6) * 16, y0 = (m / 6) * 16;
    p.Fill(x0, y0, 16, 16, static_cast<uint8_t>(kLower + n % 24));
    for (int i = 2; i < 14; ++i) p.At(x0 + i, y0 + i) = kLowerLine;
    if (n == 1) p.Fill(x0 + 6, y0 + 6, 4, 4, 0);
  }
  // Upper chips: a disc on a transparent background.
  for (int n = 0; n < 144; ++n) {
    if (EmptyUpperChip(n)) continue;
    const int m = n < 48 ? n : n - 48;
    const int x0 = (n < 48 ? 288 : 384) + (m % 6) * 16, y0 = (n < 48 ? 128 : 0) + (m / 6) * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
        if (d <= 121) p.At(x0 + x, y0 + y) = d > 81 ? uint8_t{kUpperEdge} : static_cast<uint8_t>(kUpper + n % 24);
      }
  }
  MarkQuarters(p);
  return p;
}

// Character sets: cell (character c, direction d, pattern q) has its id
// c x 12 + d x 3 + q + 1 in its top-left pixel.
enum : uint8_t {
  kCellMark = 1,     // 1..96
  kSkin = 120,
  kEye,
  kShoe,
  kBody = 130,       // 8 character colours
  kLeg = 140,
  kHair = 150,
};

inline TPicture MakeCharSetPicture() {
  TPicture p(288, 256);
  for (int i = 0; i < 256; ++i) p.SetColor(i, 128, 128, 128);
  p.SetColor(0, 0, 255, 0);
  for (int i = 0; i < 96; ++i) p.SetColor(kCellMark + i, 255, 255, 255);
  p.SetColor(kSkin, 248, 200, 160);
  p.SetColor(kEye, 16, 16, 16);
  p.SetColor(kShoe, 96, 48, 16);
  static constexpr int kBodies[8][3] = {{224, 32, 32}, {32, 96, 224}, {32, 192, 64}, {224, 192, 32},
                                        {160, 32, 192}, {32, 192, 192}, {240, 128, 32}, {240, 240, 240}};
  for (int c = 0; c < 8; ++c) {
    p.SetColor(kBody + c, kBodies[c][0], kBodies[c][1], kBodies[c][2]);
    p.SetColor(kLeg + c, kBodies[c][0] / 2, kBodies[c][1] / 2, kBodies[c][2] / 2);
  }
  p.SetColor(kHair, 64, 32, 16);
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int q = 0; q < 3; ++q) {
        const int x0 = (c % 4) * 72 + q * 24, y0 = (c / 4) * 128 + d * 32;
        const uint8_t body = static_cast<uint8_t>(kBody + c), leg = static_cast<uint8_t>(kLeg + c);
        // Head with hair; the eyes show the direction (none from behind).
        p.Fill(x0 + 7, y0 + 3, 10, 10, kSkin);
        p.Fill(x0 + 7, y0 + 2, 10, 3, kHair);
        if (d == 0) p.Fill(x0 + 7, y0 + 5, 10, 6, kHair);
        if (d == 1) p.Fill(x0 + 14, y0 + 7, 2, 2, kEye);
        if (d == 2) {
          p.Fill(x0 + 9, y0 + 7, 2, 2, kEye);
          p.Fill(x0 + 13, y0 + 7, 2, 2, kEye);
        }
        if (d == 3) p.Fill(x0 + 8, y0 + 7, 2, 2, kEye);
        // Body, then the legs: apart in patterns 0 and 2, together in 1.
        p.Fill(x0 + 6, y0 + 13, 12, 9, body);
        const int spread = q == 1 ? 0 : q == 0 ? -2 : 2;
        p.Fill(x0 + 8 - (q == 1 ? 0 : 1), y0 + 22, 3, 8 + (spread < 0 ? 0 : 0), leg);
        p.Fill(x0 + 13 + (q == 1 ? 0 : 1), y0 + 22, 3, 8, leg);
        p.Fill(x0 + 8 + spread, y0 + 29, 3, 2, kShoe);
        p.Fill(x0 + 13 - spread, y0 + 29, 3, 2, kShoe);
        p.At(x0, y0) = static_cast<uint8_t>(kCellMark + c * 12 + d * 3 + q);
      }
  return p;
}

// A board filled with a two-colour check of 4-pixel squares, so that
// transparency and translucency show.
inline void FillCheck(TVesperBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = ((x / 4 + y / 4) & 1) ? uint16_t{0x4208} : uint16_t{0x8410};
}

// Compares the board with a golden picture of tests/fixtures/tiles, kept
// as a PNG file that was checked by eye; KESTREL_WRITE_GOLDENS=1 writes it
// anew instead.
inline void ExpectGolden(const TVesperBoard& board, const std::string& file) {
  const std::string path = std::string(KESTREL_FIXTURES) + "/tiles/" + file;
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    std::filesystem::create_directories(std::string(KESTREL_FIXTURES) + "/tiles");
    WritePng(path, board);
    return;
  }
  TDecodedImage golden;
  ASSERT_NO_THROW(LoadImageFile(golden, path)) << path;
  ASSERT_EQ(golden.Format, EImagePixelFormat::Bgr24);
  ASSERT_EQ(golden.Width, board.Width());
  ASSERT_EQ(golden.Height, board.Height());
  int differing = 0;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t w = board.ScanLine(y)[x];
      const int r = w >> 11, g = (w >> 5) & 63, b = w & 31;
      const uint8_t* p = golden.ScanLine(y) + 3 * x;
      if (p[2] != ((r << 3) | (r >> 2)) || p[1] != ((g << 2) | (g >> 4)) || p[0] != ((b << 3) | (b >> 2)))
        ++differing;
    }
  EXPECT_EQ(differing, 0) << file;
}

}  // namespace tile_pictures
