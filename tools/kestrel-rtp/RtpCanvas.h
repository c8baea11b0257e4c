// An 8-bit palette picture being drawn by the package generators, with the
// shared palette and the drawing steps the art is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The palette every picture of the package shares. Index 0 is the key
// colour (transparent where a picture's use makes it so), index 1 the
// outline colour; from index 8 on come ramps of eight shades, darkest first.
enum ERtpRamp : int {
  kGray, kSkin, kRed, kOrange, kGold, kGrass, kLeaf, kTeal, kBlue, kDeep, kPurple, kWood, kSand, kStone,
  kPink, kCream, kSky, kMaroon, kOlive, kFire, kBrick, kSlate, kIce, kNight, kRampCount
};

inline constexpr uint8_t kKey = 0;
inline constexpr uint8_t kInk = 1;  // the dark outline
inline constexpr uint8_t kBlack = 2;
inline constexpr uint8_t kWhite = 3;

// Palette index of shade 0 (darkest) to 7 (lightest) of a ramp.
constexpr uint8_t Shade(int ramp, int shade) {
  const int s = shade < 0 ? 0 : (shade > 7 ? 7 : shade);
  return static_cast<uint8_t>(8 + ramp * 8 + s);
}
// The shade number of a ramp index, -1 for the fixed entries.
constexpr int ShadeOf(uint8_t index) { return index < 8 ? -1 : (index - 8) % 8; }
constexpr int RampOf(uint8_t index) { return index < 8 ? -1 : (index - 8) / 8; }

// 768 bytes: red, green, blue of each of the 256 entries.
const std::vector<uint8_t>& RtpPalette();

// A small deterministic hash for texture noise.
constexpr uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed = 0) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

class TRtpCanvas {
 public:
  TRtpCanvas(int width, int height, uint8_t fill = kKey);

  int Width() const { return W; }
  int Height() const { return H; }
  uint8_t Get(int x, int y) const { return Inside(x, y) ? Pixels[Index(x, y)] : kKey; }
  void Set(int x, int y, uint8_t c) {
    if (Inside(x, y)) Pixels[Index(x, y)] = c;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }

  void Fill(int x, int y, int w, int h, uint8_t c);
  // A box shaded from a ramp: light top and left rim, dark bottom and right.
  void Bevel(int x, int y, int w, int h, int ramp, int shade);
  void Line(int x0, int y0, int x1, int y1, uint8_t c);
  // An ellipse lit from the upper left: shades base - 2 .. base + 2.
  void Ball(double cx, double cy, double rx, double ry, int ramp, int base);
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t c);
  // Copies a rectangle; with transparent set, key pixels leave the target.
  void Blit(const TRtpCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool transparent = true);
  // Mirrors a rectangle left to right in place.
  void Mirror(int x, int y, int w, int h);
  // Gives every key pixel of the rectangle that touches a drawn pixel (four
  // neighbours, inside the rectangle) the outline colour.
  void Outline(int x, int y, int w, int h, uint8_t c = kInk);
  // Darkens or lightens the drawn pixels of a rectangle by steps of shade.
  void Tint(int x, int y, int w, int h, int steps);
  // Writes a palette PNG.
  void Save(const std::string& path) const;

  const std::vector<uint8_t>& Data() const { return Pixels; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x); }
  int W, H;
  std::vector<uint8_t> Pixels;
};
