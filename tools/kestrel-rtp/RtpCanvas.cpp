/*
 * Holds the shared palette and the drawing steps that work on a canvas of palette indices. The
 * drawing goes through Set, which ignores pixels outside the canvas, so shapes may hang over an
 * edge. Shades come from Shade, which keeps them inside their ramp. Save joins the pixels with the
 * palette, which is built once on first use.
 */
#include "RtpCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/PngWriter.h"

namespace {

struct TRgb {
  int R, G, B;
};

// Dark, middle and light anchors of each ramp; shade 3 is the middle one.
constexpr TRgb kAnchors[kRampCount][3] = {
    {{28, 28, 36}, {120, 118, 128}, {236, 236, 240}},    // gray
    {{110, 58, 40}, {226, 164, 120}, {255, 230, 204}},   // skin
    {{72, 12, 20}, {200, 40, 44}, {255, 170, 150}},      // red
    {{96, 36, 8}, {228, 120, 32}, {255, 216, 150}},      // orange
    {{92, 60, 8}, {220, 176, 40}, {255, 248, 190}},      // gold
    {{20, 56, 24}, {88, 164, 56}, {200, 240, 140}},      // grass
    {{8, 36, 28}, {40, 108, 56}, {140, 200, 110}},       // leaf
    {{8, 52, 60}, {40, 150, 150}, {170, 240, 224}},      // teal
    {{12, 36, 96}, {48, 110, 200}, {190, 226, 255}},     // blue
    {{6, 14, 48}, {24, 54, 130}, {100, 150, 220}},       // deep
    {{36, 16, 64}, {124, 70, 176}, {224, 190, 255}},     // purple
    {{44, 24, 12}, {130, 80, 40}, {226, 180, 120}},      // wood
    {{98, 76, 40}, {210, 184, 120}, {255, 246, 210}},    // sand
    {{36, 38, 48}, {118, 122, 134}, {214, 218, 226}},    // stone
    {{96, 28, 64}, {228, 110, 160}, {255, 210, 230}},    // pink
    {{120, 104, 84}, {220, 208, 184}, {255, 252, 244}},  // cream
    {{64, 110, 190}, {120, 176, 240}, {230, 244, 255}},  // sky
    {{40, 8, 16}, {110, 24, 40}, {200, 90, 96}},         // maroon
    {{44, 48, 12}, {130, 134, 44}, {222, 224, 150}},     // olive
    {{120, 16, 0}, {250, 130, 10}, {255, 250, 200}},     // fire
    {{60, 24, 20}, {160, 76, 56}, {236, 170, 140}},      // brick
    {{24, 30, 44}, {70, 84, 110}, {160, 178, 204}},      // slate
    {{40, 80, 130}, {130, 196, 240}, {245, 252, 255}},   // ice
    {{8, 8, 24}, {30, 34, 78}, {90, 100, 170}},          // night
};

// Ramps fill entries 8 to 199; entries no put call reaches stay black. kAnchors is read by ramp
// number, so its rows must keep the order of ERtpRamp.
std::vector<uint8_t> BuildPalette() {
  std::vector<uint8_t> p(768, 0);
  auto put = [&](int i, TRgb c) {
    p[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(c.R);
    p[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(c.G);
    p[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>(c.B);
  };
  put(kKey, {255, 0, 255});
  put(kInk, {22, 18, 30});
  put(kBlack, {0, 0, 0});
  put(kWhite, {255, 255, 255});
  put(4, {8, 8, 8});  // near black: a shadow colour that is not the key
  for (int r = 0; r < kRampCount; ++r) {
    for (int s = 0; s < 8; ++s) {
      // Shades 0 to 3 go from the dark to the middle anchor in thirds, 3 to 7 on to the light one
      // in quarters. For gray the red parts 28, 120 and 236 give 59 at shade 1 and 178 at shade 5.
      const TRgb a = s <= 3 ? kAnchors[r][0] : kAnchors[r][1];
      const TRgb b = s <= 3 ? kAnchors[r][1] : kAnchors[r][2];
      const double t = s <= 3 ? s / 3.0 : (s - 3) / 4.0;
      auto mix = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
      put(Shade(r, s), {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B)});
    }
  }
  return p;
}

}  // namespace

const std::vector<uint8_t>& RtpPalette() {
  static const std::vector<uint8_t> palette = BuildPalette();
  return palette;
}

TRtpCanvas::TRtpCanvas(int width, int height, uint8_t fill)
    : W(width), H(height), Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void TRtpCanvas::Fill(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// Later strips win the corners, so the left column takes the upper left one and the right column
// both on its side. Shade clamps, so shade 6 or 7 loses some of the light rim.
void TRtpCanvas::Bevel(int x, int y, int w, int h, int ramp, int shade) {
  Fill(x, y, w, h, Shade(ramp, shade));
  Fill(x, y, w, 1, Shade(ramp, shade + 2));
  Fill(x, y, 1, h, Shade(ramp, shade + 1));
  Fill(x, y + h - 1, w, 1, Shade(ramp, shade - 2));
  Fill(x + w - 1, y, 1, h, Shade(ramp, shade - 1));
}

void TRtpCanvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once, because the first step changes err before the second test. From (0, 0) to (3, 1)
    // the pixels are (0, 0), (1, 0), (2, 1) and (3, 1); both ends are drawn.
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void TRtpCanvas::Ball(double cx, double cy, double rx, double ry, int ramp, int base) {
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      // Distances in radii from the pixel's middle; rx and ry must not be 0.
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      const double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      const double nz = std::sqrt(1.0 - d);
      const double light = -0.45 * nx - 0.55 * ny + 0.7 * nz;  // lit from the upper left
      // In the middle light is 0.7 and gives base + 1; the side facing the light reaches base + 2.
      // At the lower right rim the offset is about -4, which the clamp holds at base - 2.
      const int s = base + static_cast<int>(std::lround(light * 3.2 - 1.6));
      Set(x, y, Shade(ramp, std::clamp(s, base - 2, base + 2)));
    }
}

void TRtpCanvas::Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) Set(x, y, c);
    }
}

void TRtpCanvas::Blit(const TRtpCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool transparent) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Get returns the key colour outside src, so overhanging parts are skipped, or painted as
      // key when transparent is false.
      const uint8_t c = src.Get(sx + i, sy + j);
      if (!transparent || c != kKey) Set(dx + i, dy + j, c);
    }
}

// Swaps the columns in pairs from the outside in; an odd middle column stays where it is.
void TRtpCanvas::Mirror(int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = 0; i < w / 2; ++i) {
      const uint8_t a = Get(x + i, j);
      Set(x + i, j, Get(x + w - 1 - i, j));
      Set(x + w - 1 - i, j, a);
    }
}

void TRtpCanvas::Outline(int x, int y, int w, int h, uint8_t c) {
  std::vector<uint8_t> mark(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto drawn = [&](int i, int j) {
    // Pixels of colour c do not count as drawn, so ink details get no rim of their own and a
    // second run adds nothing. Neighbours outside the rectangle are ignored, so art in the next
    // chip causes no outline here.
    return i >= x && j >= y && i < x + w && j < y + h && Get(i, j) != kKey && Get(i, j) != c;
  };
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (Get(i, j) == kKey && (drawn(i - 1, j) || drawn(i + 1, j) || drawn(i, j - 1) || drawn(i, j + 1)))
        mark[static_cast<size_t>(j - y) * static_cast<size_t>(w) + static_cast<size_t>(i - x)] = 1;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (mark[static_cast<size_t>(j - y) * static_cast<size_t>(w) + static_cast<size_t>(i - x)]) Set(i, j, c);
}

void TRtpCanvas::Tint(int x, int y, int w, int h, int steps) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint8_t c = Get(i, j);
      // Fixed entries have no ramp and stay as they are. Clamping loses detail: shade 6 raised by
      // 2 is 7, and lowered by 2 again it is 5.
      if (RampOf(c) >= 0) Set(i, j, Shade(RampOf(c), ShadeOf(c) + steps));
    }
}

void TRtpCanvas::Save(const std::string& path) const { WritePalettePng(path, W, H, Pixels, RtpPalette()); }
