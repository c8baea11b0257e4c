/*
 * Paints the package's battle pictures, panoramas, title and game-over screens and the banner, and
 * saves them as palette PNGs. A writer makes a canvas, lays shapes on it from back to front, since
 * a later stroke replaces an earlier one, and saves it under the folder it is given. Dither,
 * Cloud, Sky and Ridge serve the scenery, while the monsters start on a key background and are
 * outlined as the last step before saving. Scatter and noise come from Hash with fixed seeds, so
 * each run gives the same pictures.
 */
#include "RtpBattle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "RtpCanvas.h"

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A dithered shade between two whole shades of a ramp.
uint8_t Dither(int x, int y, int ramp, double shade) {
  // floor, not a cast, keeps the fraction at 0 or above when a shade is negative. For shade 2.5
  // the fraction gives 8, which beats the thresholds 0 to 7, so half of the pixels get 3 and the
  // rest 2. A whole shade gives 0, beats nothing and stays flat.
  const int base = static_cast<int>(std::floor(shade));
  return Shade(ramp, base + ((shade - base) * 16 > kBayer[y & 3][x & 3] ? 1 : 0));
}

// A puffy cloud of overlapping lit balls; wraps around width w.
void Cloud(TRtpCanvas& c, double cx, double cy, double size, uint32_t seed, int w) {
  for (int k = 0; k < 7; ++k) {
    // The hash is unsigned, so it is made an int before 50 is taken off; otherwise small values
    // would wrap to huge ones. With size 10 the balls lie from 16 left to 15.7 right of the
    // centre, and r runs from 5 to 9.9.
    const double dx = (static_cast<int>(Hash(static_cast<uint32_t>(k), 1, seed) % 100) - 50) / 50.0 * size * 1.6;
    const double dy = (static_cast<int>(Hash(static_cast<uint32_t>(k), 2, seed) % 100) - 50) / 100.0 * size * 0.6;
    const double r = size * (0.5 + (Hash(static_cast<uint32_t>(k), 3, seed) % 50) / 100.0);
    // Drawn at x - w, x and x + w; Set drops what falls outside, so a ball cut off at the right
    // edge comes back in at the left and the picture repeats without a seam.
    for (int wrap = -1; wrap <= 1; ++wrap) c.Ball(cx + dx + wrap * w, cy + dy, r * 1.3, r * 0.8, kCream, 5);
  }
}

// Fills rows top to bottom - 1 with a dithered gradient. The step is taken over h - 1 rows, so the
// shade "to" is reached in the last row only if h equals bottom - top, as in the calls here. max
// keeps a height of 1 from dividing by zero.
void Sky(TRtpCanvas& c, int w, int h, int top, int bottom, int ramp, double from, double to) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, Dither(x, y, ramp, from + (to - from) * (y - top) / std::max(1, h - 1)));
}

// A ridge of hills or mountains: height per column from summed waves,
// periodic over the width.
void Ridge(TRtpCanvas& c, int w, int baseY, double amp, int waves, uint32_t seed, int ramp, int shade, bool peaks) {
  for (int x = 0; x < w; ++x) {
    double height = 0;
    for (int k = 1; k <= 3; ++k) {
      const double phase = (Hash(static_cast<uint32_t>(k), seed) % 628) / 100.0;
      // The waves run whole cycles over the width: waves, 2 * waves and 3 * waves of them at
      // strengths 1, 1/2 and 1/3. Column w would match column 0, which lets the ridge join its own
      // start.
      height += std::sin(2 * std::numbers::pi * x * waves * k / w + phase) / k;
    }
    // Folds the troughs upwards, so the height stays at or above 0.6 of amp. For baseY 86 and amp
    // 34 a height of 0 gives row 66 and a height of 1 gives row 52.
    if (peaks) height = std::abs(height);
    const int top = baseY - static_cast<int>(amp * (0.6 + 0.4 * height));
    // Filled to the foot of the canvas, so ridges have to be drawn from far to near and the ground
    // after them.
    for (int y = top; y < c.Height(); ++y) {
      const int depth = y - top;
      // The two top rows are one shade lighter, then each 14 rows cost one shade: with shade 3 the
      // rows read 4, 4, 3, and from depth 14 on 2. Shade stops the fall at 0.
      int s = shade + (depth < 2 ? 1 : 0) - depth / 14;
      // amp has to be above 20: the cave's ridge also asks for peaks, but with amp 20 it keeps its
      // plain rim.
      if (peaks && depth < 5 && amp > 20) s = 6;  // snowy tops on the far range
      c.Set(x, y, Shade(ramp, s));
    }
  }
}

void Outlined(TRtpCanvas& c) { c.Outline(0, 0, c.Width(), c.Height()); }

void Eye(TRtpCanvas& c, int x, int y, int ramp) {
  c.Fill(x, y, 3, 3, Shade(ramp, 6));
  c.Fill(x + 1, y + 1, 2, 2, kInk);
  c.Set(x, y, kWhite);
}

void WriteSlime(const std::string& folder) {
  TRtpCanvas c(56, 48);
  // a drop: wide round base rising to a soft point
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 56; ++x) {
      const double u = (x + 0.5 - 28) / 24.0, v = (y + 0.5 - 32) / 14.0;
      const double top = (y + 0.5 - 32) / 26.0;
      const bool base = u * u + v * v <= 1.0;
      // The dome narrows twice, by the circle and by 1 + top, which draws it to a point: halfway
      // up, at top = -0.5, it is about 9.4 pixels to either side, against 21.6 at its foot. Rows
      // above the point have 1 - top * top below 0, so max keeps sqrt from returning NaN.
      const bool dome = y < 32 && std::abs(x + 0.5 - 28) <= 24.0 * std::sqrt(std::max(0.0, 1 - top * top)) * (1 + top) * 0.9;
      if (!base && !dome) continue;
      const double light = -0.5 * u - 0.8 * (y - 24) / 24.0;
      c.Set(x, y, Shade(kBlue, std::clamp(3 + static_cast<int>(std::lround(light * 2.2)), 1, 6)));
    }
  c.Ellipse(18, 18, 4, 6, Shade(kBlue, 7));
  c.Ellipse(17, 16, 1.5, 2.5, kWhite);
  for (int ex : {21, 35}) {
    c.Ellipse(ex, 30, 2.5, 4, kInk);
    c.Set(ex - 1, 28, kWhite);
  }
  for (int i = -4; i <= 4; ++i) c.Set(28 + i, 37 + (std::abs(i) < 3 ? 1 : 0), Shade(kDeep, 1));
  c.Ellipse(15, 35, 2.5, 1.5, Shade(kPink, 5)), c.Ellipse(41, 35, 2.5, 1.5, Shade(kPink, 5));
  Outlined(c);
  c.Save(folder + "/Slime.png");
}

void WriteBat(const std::string& folder) {
  TRtpCanvas c(80, 56);
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 30; ++k) {
      const int x = 40 + side * (8 + k);
      const int top = 18 - k / 3 + (k > 20 ? (k - 20) : 0);
      // The last three columns of each ten are cut by 2, 4 and 6 rows, which scallops the lower
      // edge.
      const int bottom = 24 + k / 4 - ((k % 10) > 6 ? ((k % 10) - 6) * 2 : 0);
      for (int y = top; y <= bottom; ++y) c.Set(x, y, Shade(kPurple, y - top < 2 ? 4 : (k % 10 == 0 ? 1 : 2)));
    }
  c.Ball(40, 28, 10, 11, kPurple, 3);
  // Fill grows to the right, so the left ear starts 2 columns further out: in the first row the
  // ears cover 32 to 34 and 46 to 48, mirrored about 40.
  for (int s = -1; s <= 1; s += 2)
    for (int j = 0; j < 6; ++j) c.Fill(40 + s * 6 - (s < 0 ? 2 : 0) + s * (j / 3), 13 + j, 3 - j / 2, 1, Shade(kPurple, 3));
  c.Fill(34, 25, 4, 3, Shade(kRed, 6)), c.Fill(43, 25, 4, 3, Shade(kRed, 6));
  c.Set(35, 26, kWhite), c.Set(44, 26, kWhite);
  c.Set(37, 33, kWhite), c.Set(43, 33, kWhite), c.Set(37, 34, kWhite), c.Set(43, 34, kWhite);
  c.Fill(37, 32, 7, 1, kInk);
  Outlined(c);
  c.Save(folder + "/Bat.png");
}

void WriteGoblin(const std::string& folder) {
  TRtpCanvas c(64, 88);
  c.Fill(22, 64, 8, 20, Shade(kOlive, 2)), c.Fill(35, 64, 8, 20, Shade(kOlive, 2));
  c.Fill(20, 82, 11, 5, Shade(kWood, 1)), c.Fill(34, 82, 11, 5, Shade(kWood, 1));
  c.Ball(32, 54, 16, 16, kWood, 3);   // tunic
  c.Fill(17, 58, 30, 3, Shade(kWood, 1));
  c.Ball(13, 52, 5, 12, kGrass, 3);   // arms
  c.Ball(51, 52, 5, 12, kGrass, 3);
  // club in the right hand
  for (int k = 0; k < 26; ++k) c.Ball(54 + k * 0.15, 60 - k, 2.5 + k * 0.08, 2.5 + k * 0.08, kWood, 4);
  c.Ball(32, 24, 17, 16, kGrass, 4);  // head
  // The upper edge drops a row every three columns while the lower stays in row 23, so the ear
  // thins from 4 rows to 1.
  for (int s = -1; s <= 1; s += 2)      // pointed ears
    for (int k = 0; k < 10; ++k) c.Fill(32 + s * (15 + k) - (s < 0 ? 1 : 0), 20 + k / 3, 2, 4 - k / 3, Shade(kGrass, 4 - k / 5));
  Eye(c, 23, 21, kGold), Eye(c, 37, 21, kGold);
  c.Fill(22, 18, 6, 1, kInk), c.Fill(37, 18, 6, 1, kInk);
  c.Fill(25, 32, 14, 2, kInk);
  c.Set(27, 31, kWhite), c.Set(36, 31, kWhite);
  c.Ball(32, 27, 3, 2.5, kGrass, 3);
  Outlined(c);
  c.Save(folder + "/Goblin.png");
}

void WriteGolem(const std::string& folder) {
  TRtpCanvas c(112, 112);
  c.Ball(38, 96, 13, 14, kStone, 3), c.Ball(74, 96, 13, 14, kStone, 3);   // legs
  c.Ball(56, 62, 34, 30, kStone, 3);                                       // body
  c.Ball(16, 60, 13, 24, kStone, 3), c.Ball(96, 60, 13, 24, kStone, 2);   // arms
  c.Ball(14, 86, 11, 9, kStone, 4), c.Ball(98, 86, 11, 9, kStone, 3);     // fists
  c.Ball(56, 24, 18, 16, kStone, 4);                                       // head
  // cracks and moss
  c.Line(44, 50, 52, 66, Shade(kStone, 0)), c.Line(52, 66, 48, 78, Shade(kStone, 0));
  c.Line(70, 44, 76, 58, Shade(kStone, 0));
  // Moss specks land in columns 30 to 81, wider than the body is that high up. The key test drops
  // those beside it, which would otherwise be outlined as loose dots.
  for (int i = 0; i < 40; ++i) {
    const int x = 30 + static_cast<int>(Hash(static_cast<uint32_t>(i), 7) % 52), y = 36 + static_cast<int>(Hash(static_cast<uint32_t>(i), 8) % 10);
    if (c.Get(x, y) != kKey) c.Set(x, y, Shade(kGrass, 3 + static_cast<int>(i % 2)));
  }
  c.Fill(44, 20, 8, 4, Shade(kIce, 7)), c.Fill(60, 20, 8, 4, Shade(kIce, 7));  // glowing eyes
  c.Fill(46, 21, 4, 2, kWhite), c.Fill(62, 21, 4, 2, kWhite);
  Outlined(c);
  c.Save(folder + "/Golem.png");
}

// A four-pointed sparkle of arm length r.
void Sparkle(TRtpCanvas& e, int cx, int cy, int r, int ramp) {
  for (int k = -r; k <= r; ++k) {
    const int s = 7 - std::abs(k) * 4 / std::max(1, r);
    e.Set(cx + k, cy, Shade(ramp, s));
    e.Set(cx, cy + k, Shade(ramp, s));
  }
  e.Set(cx - 1, cy - 1, Shade(ramp, 5)), e.Set(cx + 1, cy + 1, Shade(ramp, 5));
  e.Set(cx + 1, cy - 1, Shade(ramp, 5)), e.Set(cx - 1, cy + 1, Shade(ramp, 5));
  e.Set(cx, cy, kWhite);
}

// One 96 x 96 effect cell at (x, y) in frame f (0 to 4) of effect kind.
void EffectCell(TRtpCanvas& c, int x0, int y0, int kind, int f) {
  // Drawn on a canvas of its own, so strokes that overrun the cell are cut off instead of reaching
  // the neighbouring frames, and Outline sees this cell alone.
  TRtpCanvas e(96, 96);
  const double t = f / 4.0;
  switch (kind) {
    case 0: {  // slash: a bright crescent sweeping down from the upper right
      // The stroke spans fade to reach: 0 to 0.3, 0.6 and 0.9 in the first three frames, then 0.3
      // to 1 and 0.6 to 1 as its tail goes.
      const double reach = std::min(1.0, 0.3 + t * 1.2), fade = f >= 3 ? (f - 2) * 0.3 : 0.0;
      for (int layer = 0; layer < 3; ++layer)
        for (int k = 0; k <= 240; ++k) {
          const double a = k / 240.0;
          if (a > reach || a < fade) continue;
          const double px = 86 - a * 76, py = 8 + a * 80 - std::sin(a * std::numbers::pi) * 14;
          const double w = (1.0 + 6.0 * std::sin(a * std::numbers::pi)) * (layer == 0 ? 1.0 : (layer == 1 ? 0.6 : 0.25));
          e.Ellipse(px, py, w + 0.5, w + 0.5, layer == 0 ? Shade(kSky, 4) : (layer == 1 ? Shade(kIce, 6) : kWhite));
        }
      break;
    }
    case 1: {  // impact: a star burst that grows and breaks into shards
      const double r = 14 + 30 * t;
      for (int k = 0; k < 8; ++k) {
        // From frame 3 on the rays start at 55% of r, which leaves the middle empty and the tips
        // as loose shards. Every other ray has 70% of the length.
        const double a = k * std::numbers::pi / 4 + 0.3, inner = f >= 3 ? r * 0.55 : 0.0;
        const double len = k % 2 ? r * 0.7 : r;
        for (double d = inner; d < len; d += 0.5) {
          const double w = (1 - d / len) * 6 + 0.5;
          e.Ellipse(48 + std::cos(a) * d, 48 + std::sin(a) * d, w + 1, w + 1, Shade(kOrange, 5));
          e.Ellipse(48 + std::cos(a) * d, 48 + std::sin(a) * d, w * 0.5, w * 0.5, Shade(kGold, 7));
        }
      }
      // Only up to frame 2: at frame 3 the white radius would be 0, and Ellipse divides by it.
      if (f < 3) e.Ball(48, 48, 14 - f * 4, 14 - f * 4, kGold, 5), e.Ellipse(48, 48, 6 - f * 2, 6 - f * 2, kWhite);
      break;
    }
    case 2: {  // fire: tongues of flame, dark red outside, white hot inside
      for (int layer = 0; layer < 3; ++layer)
        for (int k = 0; k < 6; ++k) {
          const double cx = 18 + k * 12 + std::sin(k * 2.1 + f * 1.3) * 3;
          // A new height of 34 to 67 for each tongue and frame makes the fire flicker; the last
          // frame lets it sink to 55%.
          const double hgt = (34 + (Hash(static_cast<uint32_t>(k), static_cast<uint32_t>(f), 3) % 34)) * (f == 4 ? 0.55 : 1.0);
          const double scale = layer == 0 ? 1.0 : (layer == 1 ? 0.65 : 0.3);
          for (int j = 0; j < static_cast<int>(hgt * (layer == 2 ? 0.6 : 1.0)); ++j) {
            const double u = j / hgt;
            const double w = 10 * scale * (1 - u) * (0.75 + 0.25 * std::sin(u * 7 + k + f));
            const double sway = std::sin(u * 5 + f + k) * 3 * u;
            const uint8_t col = layer == 0 ? Shade(kFire, 1) : (layer == 1 ? Shade(kFire, 4) : Shade(kFire, 7));
            e.Fill(static_cast<int>(cx + sway - w), 88 - j, static_cast<int>(2 * w) + 1, 1, col);
          }
        }
      break;
    }
    case 3: {  // ice: crystals bursting outwards from a frosty flash
      if (f < 2) e.Ball(48, 48, 16 - f * 6, 16 - f * 6, kIce, 5);
      for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3 + 0.5, d = 8 + 28 * t;
        const int cx = static_cast<int>(48 + std::cos(a) * d), cy = static_cast<int>(48 + std::sin(a) * d);
        const int size = 12 - f;
        for (int j = -size; j <= size; ++j) {
          const int half = (size - std::abs(j)) / 2;
          for (int i = -half; i <= half; ++i) e.Set(cx + i, cy + j, Shade(kIce, i < 0 ? 7 : (i == 0 ? 6 : 4)));
        }
      }
      e.Outline(0, 0, 96, 96, Shade(kBlue, 2));
      break;
    }
    default: {  // heal: sparkles rising in a soft green column
      for (int k = 0; k < 14; ++k) {
        const int cx = 20 + static_cast<int>(Hash(static_cast<uint32_t>(k), 5) % 56);
        // Each sparkle starts 0 to 59 rows up and climbs 14 per frame; fmod brings it back in at
        // the foot. One that starts at 59 is in row 27, then 13, then 75.
        const int cy = 86 - static_cast<int>(std::fmod((Hash(static_cast<uint32_t>(k), 6) % 60) + f * 14.0, 76.0));
        Sparkle(e, cx, cy, 3 + static_cast<int>(k % 3), k % 2 ? kGrass : kGold);
      }
      break;
    }
  }
  c.Blit(e, 0, 0, 96, 96, x0, y0);
}

}  // namespace

// Both pictures can repeat sideways: the gradient depends on the row alone, the 4-pixel dither
// divides 320, and the clouds are given the width to wrap around.
void TRtpBattleArt::WritePanoramas(const std::string& folder) {
  {
    TRtpCanvas c(320, 240);
    Sky(c, 320, 240, 0, 240, kSky, 0.5, 6.5);
    for (int k = 0; k < 9; ++k)
      Cloud(c, Hash(static_cast<uint32_t>(k), 11) % 320, 30 + (Hash(static_cast<uint32_t>(k), 12) % 170), 9 + (k % 3) * 4, static_cast<uint32_t>(k), 320);
    c.Save(folder + "/Sky.png");
  }
  {
    TRtpCanvas c(320, 240);
    Sky(c, 320, 240, 0, 240, kNight, 0.2, 3.8);
    for (int k = 0; k < 120; ++k) {
      const int x = static_cast<int>(Hash(static_cast<uint32_t>(k), 21) % 320), y = static_cast<int>(Hash(static_cast<uint32_t>(k), 22) % 240);
      c.Set(x, y, k % 7 == 0 ? kWhite : Shade(kIce, 5 + static_cast<int>(k % 3)));
      if (k % 15 == 0) c.Set(x + 1, y, Shade(kIce, 5)), c.Set(x - 1, y, Shade(kIce, 5)), c.Set(x, y - 1, Shade(kIce, 5)), c.Set(x, y + 1, Shade(kIce, 5));
    }
    c.Ball(250, 50, 14, 14, kCream, 5);
    c.Save(folder + "/Night.png");
  }
}

void TRtpBattleArt::WriteMonsters(const std::string& folder) {
  WriteSlime(folder);
  WriteBat(folder);
  WriteGoblin(folder);
  WriteGolem(folder);
}

void TRtpBattleArt::WriteBackdrops(const std::string& folder) {
  {
    TRtpCanvas c(320, 160);
    Sky(c, 320, 110, 0, 110, kSky, 1.0, 6.8);
    for (int k = 0; k < 5; ++k) Cloud(c, 30 + k * 66, 18 + (k % 2) * 16, 7 + (k % 3) * 2, static_cast<uint32_t>(k + 40), 320);
    Ridge(c, 320, 86, 34, 2, 1, kSlate, 4, true);
    Ridge(c, 320, 100, 16, 3, 2, kLeaf, 3, false);
    Ridge(c, 320, 112, 8, 5, 3, kGrass, 3, false);
    for (int y = 112; y < 160; ++y)
      for (int x = 0; x < 320; ++x) {
        const double shade = 2.5 + (y - 112) / 20.0;
        uint8_t v = Dither(x, y, kGrass, shade);
        if (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 9) % 23 == 0) v = Shade(kGrass, 5);
        c.Set(x, y, v);
      }
    c.Save(folder + "/Grassland.png");
  }
  {
    TRtpCanvas c(320, 160);
    // rock walls lit from a glow in the middle, striated
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 320; ++x) {
        const double glow = 1.0 - std::min(1.0, std::hypot((x - 160) / 200.0, (y - 90) / 110.0));
        const double stripe = (Hash(static_cast<uint32_t>(x / 3), 0, 33) % 100) / 400.0;
        c.Set(x, y, Dither(x, y, kWood, 0.2 + glow * 2.6 + stripe));
      }
    // stalactites from the roof
    for (int k = 0; k < 22; ++k) {
      const int x = static_cast<int>(Hash(static_cast<uint32_t>(k), 31) % 320), len = 12 + static_cast<int>(Hash(static_cast<uint32_t>(k), 32) % 36);
      for (int j = 0; j < len; ++j) {
        // Widest at the roof, tapering to one column at the tip: a length of 40 starts 17 columns
        // wide.
        const int half = (len - j) / 5;
        for (int i = -half; i <= half; ++i) c.Set(x + i, j, Shade(kStone, i < 0 ? 3 : (i == 0 ? 2 : 1)));
      }
    }
    // back rocks, then the floor with stalagmites
    Ridge(c, 320, 122, 20, 5, 5, kStone, 2, true);
    for (int y = 118; y < 160; ++y)
      for (int x = 0; x < 320; ++x)
        if (y >= 124 || c.Get(x, y) == kKey) c.Set(x, y, Dither(x, y, kStone, 1.5 + (y - 118) / 16.0));
    for (int k = 0; k < 7; ++k) {
      const double x = 20 + k * 46 + (Hash(static_cast<uint32_t>(k), 34) % 20), h = 16 + (Hash(static_cast<uint32_t>(k), 35) % 18);
      for (int j = 0; j < static_cast<int>(h); ++j) {
        const int half = 1 + j * 6 / static_cast<int>(h);
        for (int i = -half; i <= half; ++i)
          c.Set(static_cast<int>(x) + i, 128 - static_cast<int>(h) + j, Shade(kStone, i < 0 ? 4 : (i == 0 ? 3 : 2)));
      }
    }
    c.Save(folder + "/Cave.png");
  }
}

// One row per effect and one column per frame: five by five cells of 96 fill the 480 x 480 sheet.
void TRtpBattleArt::WriteEffects(const std::string& folder) {
  TRtpCanvas c(480, 480);
  for (int kind = 0; kind < 5; ++kind)
    for (int f = 0; f < 5; ++f) EffectCell(c, f * 96, kind * 96, kind, f);
  c.Save(folder + "/Effects.png");
}

void TRtpBattleArt::WriteTitle(const std::string& folder) {
  TRtpCanvas c(320, 240);
  // a dawn sky over a castle on its hill
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const double glow = std::max(0.0, 1.0 - std::hypot((x - 230) / 120.0, (y - 120) / 80.0));
      // p is 0 where glow is 0.05 or less and 1 from 0.65 on. Compared with the thresholds it
      // picks the orange or the sky ramp per pixel, as no shade lies between two ramps; at p = 0.5
      // half of the pixels turn orange.
      const double p = std::clamp((glow - 0.05) / 0.6, 0.0, 1.0);  // halo blended in by dithering
      c.Set(x, y, p * 16 > kBayer[y & 3][x & 3] ? Dither(x, y, kOrange, 4.5 + glow * 2.5) : Dither(x, y, kSky, 0.8 + y / 40.0));
    }
  c.Ball(230, 118, 16, 16, kGold, 6);
  for (int k = 0; k < 6; ++k) Cloud(c, 20 + k * 55, 30 + (k % 3) * 22, 8 + (k % 2) * 3, static_cast<uint32_t>(k + 70), 320);
  Ridge(c, 320, 150, 40, 2, 7, kSlate, 3, true);
  Ridge(c, 320, 170, 20, 3, 8, kLeaf, 2, false);
  // the castle: walls, towers with pointed roofs, lit windows
  const int cx = 120, base = 160;
  c.Ball(cx, base + 18, 70, 26, kLeaf, 3);
  c.Bevel(cx - 40, base - 34, 80, 36, kStone, 3);
  for (int t = -1; t <= 1; ++t) {
    const int tx = cx + t * 44 - 8, th = t == 0 ? 64 : 48;
    c.Bevel(tx, base - th, 16, th, kStone, 4);
    // The roof widens from 2 columns to 20 and ends 2 columns beyond the 16-wide tower on each
    // side.
    for (int j = 0; j < 14; ++j) c.Fill(tx + 8 - 1 - j * 10 / 14, base - th - 14 + j, 2 + (j * 10 / 14) * 2, 1, Shade(kRed, j < 5 ? 5 : 3));
    c.Fill(tx + 6, base - th + 10, 4, 6, Shade(kGold, 6));
  }
  for (int k = 0; k < 5; ++k) c.Fill(cx - 36 + k * 16, base - 38, 8, 4, Shade(kStone, 3));
  c.Fill(cx - 7, base - 16, 14, 18, Shade(kNight, 0));
  c.Ellipse(cx, base - 16, 7, 5, Shade(kNight, 0));
  for (int y = 196; y < 240; ++y)
    for (int x = 0; x < 320; ++x) c.Set(x, y, Dither(x, y, kGrass, 1.5 + (y - 196) / 16.0));
  c.Save(folder + "/Title.png");
}

void TRtpBattleArt::WriteGameOver(const std::string& folder) {
  TRtpCanvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const double v = std::min(1.0, std::hypot((x - 160) / 190.0, (y - 120) / 150.0));
      c.Set(x, y, Dither(x, y, kMaroon, 3.2 - v * 3.2));
    }
  // a sword left standing in the ground
  c.Fill(158, 70, 5, 90, Shade(kStone, 5));
  c.Fill(161, 70, 2, 90, Shade(kStone, 3));
  c.Fill(144, 66, 33, 5, Shade(kGold, 4));
  c.Fill(157, 46, 7, 20, Shade(kWood, 2));
  c.Ball(160.5, 42, 5, 5, kGold, 5);
  c.Ellipse(160, 162, 40, 6, Shade(kNight, 0));
  c.Save(folder + "/GameOver.png");
}

void TRtpBattleArt::WritePictures(const std::string& folder) {
  // A banner for title cards: a parchment scroll between two wooden rods,
  // a lantern in the middle between ribbons of gold.
  TRtpCanvas c(192, 72);
  for (int y = 6; y < 66; ++y)
    for (int x = 10; x < 182; ++x) c.Set(x, y, Dither(x, y, kCream, 4.5 + 1.5 * std::sin((x + y * 0.3) / 23.0)));
  // Run before the rods are drawn: it outlines the parchment alone, and the rods then cover its
  // left and right rims.
  c.Outline(0, 0, 192, 72);
  for (int side : {0, 1}) {
    const int x = side == 0 ? 2 : 182;
    c.Bevel(x, 2, 8, 68, kWood, 3);
    c.Fill(x + 2, 0, 4, 2, Shade(kGold, 5));
    c.Fill(x + 2, 70, 4, 2, Shade(kGold, 5));
  }
  for (int k = 0; k < 2; ++k) {
    const int y = 18 + k * 36;
    for (int x = 22; x < 170; ++x)
      if (x < 80 || x > 112) c.Set(x, y + static_cast<int>(std::lround(2 * std::sin(x / 9.0))), Shade(kGold, 3 + k));
  }
  // the lantern: a ring to hang it by, the frame, the glowing glass, the foot
  c.Ellipse(96, 15, 4, 4, Shade(kSlate, 2));
  // Punches the ring with a parchment shade; the key colour would leave a hole in the banner.
  c.Ellipse(96, 15, 2, 2, Shade(kCream, 5));
  c.Bevel(86, 20, 20, 6, kSlate, 3);
  c.Ball(96, 37, 9, 12, kGold, 5);
  c.Fill(95, 30, 2, 14, Shade(kFire, 7));
  c.Bevel(84, 49, 24, 6, kSlate, 3);
  c.Save(folder + "/Banner.png");
}
