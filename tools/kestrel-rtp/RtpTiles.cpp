#include "RtpTiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBumps[16] = {0, 1, 1, 2, 1, 1, 0, 0, 0, 1, 2, 2, 1, 0, 0, 0};

int Bump(bool bumpy, int t) { return bumpy ? kBumps[((t % 16) + 16) % 16] : 0; }

// Whether a point of the 48 x 48 blob (extended beyond it) is inside the
// terrain: a rounded square whose edge lies Inset pixels in.
bool BlobInside(int bx, int by, const TTerrainStyle& s) {
  if (bx < 0 || by < 0 || bx > 47 || by > 47) return false;
  const int l = s.Inset + Bump(s.Bumpy, by), r = 47 - s.Inset - Bump(s.Bumpy, by + 5);
  const int t = s.Inset + Bump(s.Bumpy, bx + 3), b = 47 - s.Inset - Bump(s.Bumpy, bx + 9);
  if (bx < l || bx > r || by < t || by > b) return false;
  constexpr double kRound = 3.0;
  const double cx = bx < l + kRound ? l + kRound : (bx > r - kRound ? r - kRound : bx);
  const double cy = by < t + kRound ? t + kRound : (by > b - kRound ? b - kRound : by);
  return std::hypot(bx - cx, by - cy) <= kRound + 0.3;
}

// The inner-corner piece (local 16 x 16, extended): the terrain everywhere
// but a notch at each corner where the diagonal neighbour is missing.
bool NotchInside(int lx, int ly, const TTerrainStyle& s) {
  const bool left = lx < s.Inset + Bump(s.Bumpy, ly), right = lx > 15 - s.Inset - Bump(s.Bumpy, ly + 5);
  const bool top = ly < s.Inset + Bump(s.Bumpy, lx + 3), bottom = ly > 15 - s.Inset - Bump(s.Bumpy, lx + 9);
  return !((left && top) || (right && top) || (left && bottom) || (right && bottom));
}

// The plain middle: inside everywhere.
bool FullInside(int, int, const TTerrainStyle&) { return true; }

using TMask = bool (*)(int, int, const TTerrainStyle&);

// Paints a w x h region at sheet (x, y) whose local coordinates map to the
// mask by (lx, ly) = (i + mx, j + my).
void PaintRegion(TRtpCanvas& c, int x, int y, int w, int h, int mx, int my, TMask mask, const TTerrainStyle& s) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int lx = i + mx, ly = j + my, px = x + i, py = y + j;
      if (mask(lx, ly, s)) {
        // distance to the nearest outside point and which side it lies on
        int best = 99, sx = 0, sy = 0;
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx)
            if (!mask(lx + dx, ly + dy, s)) {
              const int d = std::max(std::abs(dx), std::abs(dy));
              if (d < best) best = d, sx = dx, sy = dy;
            }
        const uint8_t f = s.Fill(px, py);
        const int ramp = RampOf(f), shade = ShadeOf(f);
        uint8_t out = f;
        if (best <= 1 && s.Rim) {
          c.Set(px, py, s.Rim(px, py));
          continue;
        }
        if (best == 2 && s.Rim2) {
          c.Set(px, py, s.Rim2(px, py));
          continue;
        }
        switch (s.Edge) {
          case ERtpEdge::Raised:
            if (best <= 1) out = kInk;
            else if (best <= 2 && (sy < 0 || sx < 0)) out = Shade(ramp, shade + 2);
            else if (best <= 3 && (sy > 0 || sx > 0)) out = Shade(ramp, shade - 1);
            break;
          case ERtpEdge::Sunken:
            if (best <= 1) out = Shade(ramp, shade - 2);
            else if (best <= 2) out = Shade(ramp, shade - 1);
            break;
          case ERtpEdge::Soft:
            if (best <= 1 && (px + py) % 2 == 0) out = s.Base(px, py);
            else if (best <= 1) out = Shade(ramp, shade - 1);
            break;
        }
        c.Set(px, py, out);
      } else {
        if (s.Lip) {
          bool near = false;
          for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx) near = mask(lx + dx, ly + dy, s);
          if (near) {
            c.Set(px, py, s.Lip(px, py));
            continue;
          }
        }
        uint8_t b = s.Base(px, py);
        // raised terrain casts a short shadow down and to the right
        if (s.Edge == ERtpEdge::Raised && (mask(lx - 1, ly - 1, s) || mask(lx, ly - 1, s) || mask(lx - 1, ly, s)))
          b = Shade(RampOf(b), ShadeOf(b) - 2);
        c.Set(px, py, b);
      }
    }
}

double Wave(int x, int y, int frame) {
  constexpr double k = 2 * std::numbers::pi / 16;
  const double f = 2 * std::numbers::pi * frame / 3;
  return std::sin(k * x + f) * std::cos(k * y) + 0.6 * std::sin(k * (x + y) - f) + 0.3 * std::sin(k * 2 * (x - y) + f);
}

}  // namespace

uint8_t TRtpTiles::Speckle(int x, int y, uint32_t seed, int ramp, int base, int lowPercent, int highPercent) {
  const int h = static_cast<int>(Hash(static_cast<uint32_t>(x & 15), static_cast<uint32_t>(y & 15), seed) % 100);
  if (h < lowPercent) return Shade(ramp, base - 1);
  if (h >= 100 - highPercent) return Shade(ramp, base + 1);
  return Shade(ramp, base);
}

TTexture TRtpTiles::Grass() {
  return [](int x, int y) {
    // small tufts: a light tip with darker pixels either side below it
    auto tip = [](int u, int v) { return Hash(static_cast<uint32_t>(u & 15), static_cast<uint32_t>(v & 15), 71) % 23 == 0; };
    if (tip(x, y)) return Shade(kGrass, 5);
    if (tip(x - 1, y - 1) || tip(x + 1, y - 1)) return Shade(kGrass, 2);
    // patches of 2 x 2 pixels a shade lighter or darker, then a fine speckle
    const uint32_t patch = Hash(static_cast<uint32_t>((x & 15) >> 1), static_cast<uint32_t>((y & 15) >> 1), 83) % 100;
    const int base = patch < 22 ? 2 : (patch >= 84 ? 4 : 3);
    return Speckle(x, y, 3, kGrass, base, 8, 8);
  };
}

TTexture TRtpTiles::Dirt() {
  return [](int x, int y) {
    if (Hash(static_cast<uint32_t>(x & 15), static_cast<uint32_t>(y & 15), 9) % 41 == 0) return Shade(kWood, 6);
    return Speckle(x, y, 5, kWood, 4, 15, 12);
  };
}

TTexture TRtpTiles::Sand() {
  return [](int x, int y) { return Speckle(x, y, 11, kSand, 4, 14, 14); };
}

TTexture TRtpTiles::Snow() {
  return [](int x, int y) { return Speckle(x, y, 13, kIce, 6, 16, 8); };
}

TTexture TRtpTiles::StoneFloor(int ramp) {
  return [ramp](int x, int y) {
    const int u = x & 7, v = y & 7;
    // 8 x 8 slabs, the odd rows shifted by half a slab
    const int su = ((y & 15) >= 8) ? ((x + 4) & 7) : u;
    if (v == 7 || su == 7) return Shade(ramp, 1);
    if (v == 0 || su == 0) return Shade(ramp, 5);
    return Speckle(x, y, 17, ramp, 4, 10, 6);
  };
}

TTexture TRtpTiles::WoodFloor() {
  return [](int x, int y) {
    const int v = y & 3;
    const int seam = ((y >> 2) & 1) ? 11 : 3;
    if (v == 3) return Shade(kWood, 1);
    if ((x & 15) == seam) return Shade(kWood, 2);
    if (v == 0) return Shade(kWood, 5);
    return Speckle(x, y, 19, kWood, 4, 18, 4);
  };
}

TTexture TRtpTiles::Carpet(int ramp) {
  return [ramp](int x, int y) {
    const int u = x & 7, v = y & 7;
    const int d = std::abs(u - 3) + std::abs(v - 3);
    if (d == 3) return Shade(kGold, 5);
    if (d < 2) return Shade(ramp, 4);
    return Shade(ramp, 3);
  };
}

TTexture TRtpTiles::Forest() {
  return [](int x, int y) {
    // round canopies on an 8-pixel grid, every other row offset
    const int row = (y & 15) >> 3;
    const double u = ((x + row * 4) & 7) + 0.5 - 4, v = (y & 7) + 0.5 - 4;
    const double d = std::hypot(u, v);
    if (d > 4.2) return Shade(kLeaf, 0);
    const double light = (-u - v) / 5.6;
    return Shade(kLeaf, 3 + static_cast<int>(std::lround(light * 2)) - (d > 3.5 ? 1 : 0));
  };
}

TTexture TRtpTiles::Hills() {
  return [](int x, int y) {
    const double u = (x & 15) + 0.5 - 8, v = (y & 15) + 0.5 - 9;
    const double d = std::hypot(u, v * 1.3);
    if (d > 7.5) return Speckle(x, y, 23, kGrass, 2, 10, 10);
    return Shade(kGrass, 3 + static_cast<int>(std::lround((-u - v) / 4.0)));
  };
}

TTexture TRtpTiles::Mountain() {
  return [](int x, int y) {
    // one peak per cell, a lower peak between them behind, snow on the tops
    const int u = x & 15, v = y & 15;
    auto peak = [](int off, int depth) { return depth >= 0 && std::abs(off) * 2 <= depth + 1; };
    const int off = u - 8;
    if (peak(off, v - 1)) {
      if (v < 6) return off < 0 ? Shade(kCream, 7) : Shade(kCream, 5);
      if (off == 0 || off == 1) return Shade(kStone, 2);  // the ridge line
      return off < 0 ? Speckle(x, y, 29, kStone, 5, 12, 8) : Speckle(x, y, 29, kStone, 3, 12, 8);
    }
    const int backOff = ((u + 8) & 15) - 8;
    if (peak(backOff, v - 7)) return backOff < 0 ? Shade(kSlate, 4) : Shade(kSlate, 3);
    return Speckle(x, y, 31, kSlate, 2, 10, 6);
  };
}

TTexture TRtpTiles::Marsh() {
  return [](int x, int y) {
    const double u = (x & 15) - 5.5, v = (y & 15) - 10.5;
    if (u * u / 9 + v * v / 4 < 1) return Shade(kTeal, 1);
    return Speckle(x, y, 31, kOlive, 3, 18, 10);
  };
}

TTexture TRtpTiles::Flowers() {
  return [](int x, int y) {
    const uint32_t h = Hash(static_cast<uint32_t>((x & 15) >> 2), static_cast<uint32_t>((y & 15) >> 2), 37);
    const int cx = static_cast<int>(h % 3) + 1, cy = static_cast<int>((h >> 4) % 3) + 1;
    const int u = (x & 3), v = (y & 3);
    const int ramp = (h >> 8) % 3 == 0 ? kPink : ((h >> 8) % 3 == 1 ? kGold : kCream);
    if (u == cx && v == cy) return Shade(ramp, 6);
    if (std::abs(u - cx) + std::abs(v - cy) == 1) return Shade(ramp, 4);
    return Grass()(x, y);
  };
}

TTexture TRtpTiles::Lava() {
  return [](int x, int y) {
    const double w = Wave(x, y, 0);
    return Shade(kFire, 3 + static_cast<int>(std::lround(w * 1.6)));
  };
}

TTexture TRtpTiles::Bricks(int ramp) {
  return [ramp](int x, int y) {
    const int v = y & 3, row = (y >> 2) & 3;
    const int u = (x + (row & 1) * 4) & 7;
    if (v == 3 || u == 7) return Shade(ramp, 1);
    if (v == 0) return Shade(ramp, 5);
    return Speckle(x, y, 41, ramp, 3, 12, 8);
  };
}

TTexture TRtpTiles::WallTop() {
  return [](int x, int y) {
    if (((x + y) & 3) == 0) return Shade(kSlate, 3);
    return Shade(kSlate, 2);
  };
}

TTexture TRtpTiles::Hedge() {
  return [](int x, int y) {
    const double u = ((x & 7) + 0.5 - 4), v = ((y & 7) + 0.5 - 4);
    const double d = std::hypot(u, v);
    return Shade(kGrass, 3 + static_cast<int>(std::lround((-u - v) / 4.5)) - (d > 3.6 ? 1 : 0));
  };
}

TTexture TRtpTiles::Pit() {
  return [](int x, int y) { return Speckle(x, y, 43, kNight, 0, 0, 8); };
}

TTexture TRtpTiles::Water(int frame, int ramp, int base) {
  return [frame, ramp, base](int x, int y) {
    // staggered wavelets that drift sideways over the three frames
    constexpr double k = 2 * std::numbers::pi / 16;
    const int band = (y >> 3) & 1;
    const int r = static_cast<int>(std::lround(1.4 * std::sin(k * x + 2 * std::numbers::pi * frame / 3 + band * 2.1)));
    const int phase = (y + r) & 7;
    const bool lit = std::sin(k * (x + band * 8) + 2 * std::numbers::pi * frame / 3) > -0.2;
    if (phase == 0 && lit) return Shade(ramp, base + 2);
    if (phase == 1 && lit) return Shade(ramp, base + 1);
    if (phase == 7) return Shade(ramp, base - 1);
    if (Wave(x, y, frame) > 1.6) return Shade(ramp, base + 3);
    return Shade(ramp, base);
  };
}

void TRtpTiles::AutoTile(TRtpCanvas& c, int x, int y, const TTerrainStyle& s) {
  // icon and the connection picture: the plain middle
  PaintRegion(c, x, y, 16, 16, 0, 0, FullInside, s);
  PaintRegion(c, x + 16, y, 16, 16, 0, 0, FullInside, s);
  PaintRegion(c, x + 32, y, 16, 16, 0, 0, NotchInside, s);
  PaintRegion(c, x, y + 16, 48, 48, 0, 0, BlobInside, s);
}

void TRtpTiles::WaterFrame(TRtpCanvas& c, int frame) {
  const TTexture shallow = Water(frame, kBlue, 3), deep = Water(frame, kDeep, 2);
  const int fx = frame * 16;
  // rows of 16 pixels: the isolated piece, left and right edges, top and
  // bottom edges, inner corners; all cut from one blob so they join
  auto water = [&](const TTerrainStyle& st, int column) {
    TRtpCanvas blob(48, 48);
    PaintRegion(blob, 0, 0, 48, 48, 0, 0, BlobInside, st);
    TRtpCanvas notch(16, 16);
    PaintRegion(notch, 0, 0, 16, 16, 0, 0, NotchInside, st);
    c.Blit(blob, 0, 0, 8, 8, column, 0, false);
    c.Blit(blob, 40, 0, 8, 8, column + 8, 0, false);
    c.Blit(blob, 0, 40, 8, 8, column, 8, false);
    c.Blit(blob, 40, 40, 8, 8, column + 8, 8, false);
    c.Blit(blob, 0, 16, 8, 16, column, 16, false);
    c.Blit(blob, 40, 16, 8, 16, column + 8, 16, false);
    c.Blit(blob, 16, 0, 16, 8, column, 32, false);
    c.Blit(blob, 16, 40, 16, 8, column, 40, false);
    c.Blit(notch, 0, 0, 16, 16, column, 48, false);
  };
  // The blob is painted at (0, 0) of its own canvas, so textures are taken
  // at the sheet column they end up in: the piece columns are 16-aligned
  // and the textures repeat every 16 pixels.
  TTerrainStyle sandy;
  sandy.Inset = 4;
  sandy.Fill = shallow;
  sandy.Base = Grass();
  sandy.Rim = [frame](int px, int py) { return ((px + py + frame) % 4 == 0) ? Shade(kIce, 5) : Shade(kIce, 7); };
  sandy.Rim2 = [](int, int) { return Shade(kBlue, 5); };
  sandy.Lip = [](int px, int py) { return Speckle(px, py, 53, kSand, 4, 20, 10); };
  water(sandy, fx);
  TTerrainStyle rocky = sandy;
  rocky.Bumpy = true;
  rocky.Base = [](int px, int py) { return Speckle(px, py, 47, kStone, 3, 14, 12); };
  rocky.Rim = [](int, int) { return kInk; };
  rocky.Rim2 = [frame](int px, int) { return ((px + frame) % 3 == 0) ? Shade(kIce, 6) : Shade(kBlue, 2); };
  rocky.Lip = [](int px, int py) { return Speckle(px, py, 59, kStone, 5, 20, 10); };
  water(rocky, 48 + fx);
  for (int py = 64; py < 128; ++py)
    for (int px = 0; px < 16; ++px) {
      // shallow middle, deep quarters, shallow quarters of the deep sea,
      // deep-sea middle
      const bool isDeep = (py >= 80 && py < 96) || py >= 112;
      c.Set(fx + px, py, isDeep ? deep(px, py) : shallow(px, py));
    }
}
