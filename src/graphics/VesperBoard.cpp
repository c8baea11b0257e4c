/*
 * Draws palette-indexed sheets and other boards onto an RGB565 pixel buffer, with clipping,
 * scaling, rotation, a wave effect and blending. A sheet draw reduces its rectangles to what can
 * be shown, brings the sheet's colour table to this board's brightness, derives the blend weights
 * and lets Dispatch pick one of four compiled inner loops. The row blitters do no bounds checks
 * and rely on the clipping done before them. The stretch calls share the board's column and row
 * maps as scratch space.
 */
#include "graphics/VesperBoard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "graphics/VesperCanvas.h"
#include "graphics/VesperMath.h"
#include "graphics/VesperSheet.h"
#include "platform/Platform.h"
#include "platform/Errors.h"

namespace {

// Writes one sheet pixel (already mapped to RGB565) onto a board pixel:
// every channel becomes (source x a + destination x b) shr 8, a + b = 257.
template <bool kBlend>
inline void Put(uint16_t& d, uint16_t c, unsigned a, unsigned b) {
  if constexpr (!kBlend) {
    d = c;
  } else {
    // The weights sum to 257, not 256, so equal colours survive the shift: 31 x 257 = 7967, and
    // 7967 >> 8 = 31. With a = 129 and b = 128, red 31 over 0 gives 31 x 129 >> 8 = 15.
    const unsigned s = c, t = d;
    const unsigned r = (((s >> 11) & 31u) * a + ((t >> 11) & 31u) * b) >> 8;
    const unsigned g = (((s >> 5) & 63u) * a + ((t >> 5) & 63u) * b) >> 8;
    const unsigned bl = ((s & 31u) * a + (t & 31u) * b) >> 8;
    d = static_cast<uint16_t>((r << 11) + (g << 5) + bl);
  }
}

// Eight board pixels at a time. Every channel product stays below 63 x 257,
// so 16-bit lanes hold the blend exactly.
using TPixels8 = uint16_t __attribute__((vector_size(16)));

// Blends a row whose source index of column i is index(i): the colours are
// looked up in blocks, then blended eight lanes at a time; lanes under a
// skipped index 0 keep the board pixel.
template <bool kTransparent, class TIndex>
void BlendRow(uint16_t* __restrict d, int w, TIndex index, const uint16_t* __restrict table, unsigned a,
              unsigned b) {
  constexpr int kBlock = 64;
  alignas(16) uint16_t colours[kBlock];
  alignas(16) uint16_t keep[kBlock];
  const TPixels8 va = TPixels8{} + static_cast<uint16_t>(a);
  const TPixels8 vb = TPixels8{} + static_cast<uint16_t>(b);
  for (int start = 0; start < w; start += kBlock) {
    const int n = std::min(kBlock, w - start);
    for (int i = 0; i < n; ++i) {
      const uint8_t c = index(start + i);
      colours[i] = table[c];
      keep[i] = kTransparent && c == 0 ? 0xFFFF : 0;
    }
    uint16_t* out = d + start;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      TPixels8 c, k, t;
      // memcpy rather than a pointer cast, because a clipped row may start at an address that is
      // not 16-byte aligned.
      std::memcpy(&c, colours + i, sizeof c);
      std::memcpy(&k, keep + i, sizeof k);
      std::memcpy(&t, out + i, sizeof t);
      const TPixels8 r = (((c >> 11) * va + (t >> 11) * vb) >> 8) << 11;
      const TPixels8 g = ((((c >> 5) & 63) * va + ((t >> 5) & 63) * vb) >> 8) << 5;
      const TPixels8 bl = ((c & 31) * va + (t & 31) * vb) >> 8;
      // Where k is all ones the old pixel t passes through, elsewhere the blend does.
      const TPixels8 mixed = ((r | g | bl) & ~k) | (t & k);
      std::memcpy(out + i, &mixed, sizeof mixed);
    }
    // Finishes what eight does not divide: a block of 20 takes two vector steps and leaves 4
    // pixels here.
    for (; i < n; ++i)
      if (!keep[i]) Put<true>(out[i], colours[i], a, b);
  }
}

template <bool kTransparent, bool kBlend>
void BlitRow(uint16_t* __restrict d, const uint8_t* __restrict s, int w,
             const uint16_t* __restrict table, unsigned a, unsigned b) {
  if constexpr (kBlend) {
    BlendRow<kTransparent>(d, w, [s](int i) { return s[i]; }, table, a, b);
  } else {
    for (int i = 0; i < w; ++i) {
      const uint8_t c = s[i];
      if constexpr (kTransparent)
        if (c == 0) continue;
      d[i] = table[c];
    }
  }
}

// Like BlitRow, but column i reads s[columns[i]]. The entries count from the start of the sheet
// row, so s must not be offset to the clipped column.
template <bool kTransparent, bool kBlend>
void BlitRowMapped(uint16_t* __restrict d, const uint8_t* __restrict s, const int* __restrict columns,
                   int w, const uint16_t* __restrict table, unsigned a, unsigned b) {
  if constexpr (kBlend) {
    BlendRow<kTransparent>(d, w, [s, columns](int i) { return s[columns[i]]; }, table, a, b);
  } else {
    for (int i = 0; i < w; ++i) {
      const uint8_t c = s[columns[i]];
      if constexpr (kTransparent)
        if (c == 0) continue;
      d[i] = table[c];
    }
  }
}

// The blend weights of a sheet; false when the sheet is drawn opaque.
bool BlendWeights(const TVesperSheet& sheet, unsigned& a, unsigned& b) {
  // Negative opacity counts as 0, which gives a = 1, b = 256 and leaves the board pixel as it was;
  // 128 gives 129 and 128. From 255 up the weights are not set and the opaque path must be taken.
  const int opacity = std::max(sheet.Opacity, 0);
  if (opacity >= 255) return false;
  a = static_cast<unsigned>(opacity) + 1;
  b = 256u - static_cast<unsigned>(opacity);
  return true;
}

// Calls fn with the four compile-time combinations of transparency and blending.
template <class Fn>
void Dispatch(bool transparent, bool blend, Fn&& fn) {
  // The flags travel as types, so fn can use them as template arguments and the choice is made
  // once per draw instead of per pixel.
  if (transparent) {
    if (blend)
      fn(std::true_type{}, std::true_type{});
    else
      fn(std::true_type{}, std::false_type{});
  } else {
    if (blend)
      fn(std::false_type{}, std::true_type{});
    else
      fn(std::false_type{}, std::false_type{});
  }
}

// Clips one span of a scaled copy: position p and length len against the
// limit n, adjusting the partner span q, k in proportion. False when the
// span is empty afterwards.
bool ScaledClip(int64_t& p, int64_t& len, int64_t& q, int64_t& k, int64_t n) {
  // Products of two 33-bit spans need more than 64 bits.
  using TWide = __int128;
  // Example: p = -10, len = 40, q = 0, k = 80, n = 20. The front cut leaves len = 30, k = 80 x 30
  // / 40 = 60 and q = 10 x 60 / 30 = 20; the end cut below then leaves len = 20, k = 40.
  if (p < 0) {
    const int64_t newLen = len + p;
    if (newLen > 0) {
      k = static_cast<int64_t>(TWide{k} * newLen / len);
      q = static_cast<int64_t>(q - TWide{p} * k / newLen);
      p = 0;
    }
    len = newLen;
  }
  if (len <= 0) return false;
  if (p + len > n) {
    const int64_t newLen = n - p;
    if (newLen <= 0) return false;
    k = static_cast<int64_t>(TWide{k} * newLen / len);
    if (k == 0) k = 1;
    len = newLen;
  }
  return true;
}

int ScaleChannel8(int c, int brightness) {
  // Below 100 the channel scales towards 0, above it towards 255: 200 becomes 100 at brightness 50
  // and 200 + 55 x 50 / 100 = 227 at 150. The final clamp covers settings outside 0 to 200.
  if (brightness < 100) c = c * brightness / 100;
  else if (brightness > 100) c = c + (255 - c) * (brightness - 100) / 100;
  return std::clamp(c, 0, 255);
}

}  // namespace

TVesperBoard::TVesperBoard() = default;

TVesperBoard::TVesperBoard(int width, int height) { SetSize(width, height); }

TVesperBoard::~TVesperBoard() = default;

// FCanvas is left empty because a canvas is tied to the board it was built with; the copy makes
// its own when Canvas is first called.
TVesperBoard::TVesperBoard(const TVesperBoard& other)
    : Brightness(other.Brightness),
      FImage(other.FImage),
      FColumnMap(other.FColumnMap),
      FRowMap(other.FRowMap),
      FWidth(other.FWidth),
      FHeight(other.FHeight) {}

TVesperBoard& TVesperBoard::operator=(const TVesperBoard& other) {
  if (this != &other) {
    Brightness = other.Brightness;
    FImage = other.FImage;
    FColumnMap = other.FColumnMap;
    FRowMap = other.FRowMap;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
  }
  return *this;
}

TVesperCanvas& TVesperBoard::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TVesperCanvas>(*this);
  return *FCanvas;
}

void TVesperBoard::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) {
    Clear();
    return;
  }
  // Swapping with an empty vector frees the old pixels before the new ones are allocated, so the
  // two images are not in memory together.
  std::vector<uint16_t>().swap(FImage);
  FImage.assign(static_cast<size_t>(width) * height, 0);
  // One entry per board column and row: the stretch calls write as many entries as their clipped
  // target has and rely on this size.
  FColumnMap.assign(static_cast<size_t>(width), 0);
  FRowMap.assign(static_cast<size_t>(height), 0);
  FWidth = width;
  FHeight = height;
}

void TVesperBoard::Clear() { std::fill(FImage.begin(), FImage.end(), uint16_t{0}); }

void TVesperBoard::FillRect(const TVesperRect& r, uint8_t red, uint8_t green, uint8_t blue) {
  const TVesperRect c = ClipRect(r, FWidth, FHeight);
  if (c.WideWidth() <= 0 || c.WideHeight() <= 0) return;
  // Brightness is applied to the full 8 bits before the low ones are dropped, which keeps rounding
  // loss small.
  const unsigned rr = static_cast<unsigned>(ScaleChannel8(red, Brightness)) >> 3;
  const unsigned gg = static_cast<unsigned>(ScaleChannel8(green, Brightness)) >> 2;
  const unsigned bb = static_cast<unsigned>(ScaleChannel8(blue, Brightness)) >> 3;
  const uint16_t word = static_cast<uint16_t>((rr << 11) | (gg << 5) | bb);
  for (int y = c.Top; y < c.Bottom; ++y) std::fill_n(ScanLine(y) + c.Left, c.Width(), word);
}

void TVesperBoard::CopyFrom(int x, int y, const TVesperBoard& source, const TVesperRect& srcRect) {
  const TVesperCopySpan c = ClipCopy(x, y, srcRect, source.FWidth, source.FHeight, FWidth, FHeight);
  if (c.Empty()) return;
  // Rows moving down within one board are copied last row first. Going forwards by one row would
  // overwrite row 1 with row 0 before row 1 was read. Overlap within a row is left to memmove.
  const bool backwards = &source == this && c.DY > c.SY;
  for (long long j = 0; j < c.H; ++j) {
    const long long row = backwards ? c.H - 1 - j : j;
    std::memmove(ScanLine(static_cast<int>(c.DY + row)) + c.DX,
                 source.ScanLine(static_cast<int>(c.SY + row)) + c.SX, static_cast<size_t>(c.W) * 2);
  }
}

void TVesperBoard::StretchCopyFrom(const TVesperRect& dstRect, const TVesperBoard& source,
                                   const TVesperRect& srcRect) {
  if (&source == this) return;
  const TVesperRect sc = ClipRect(srcRect, source.FWidth, source.FHeight);
  const TVesperRect dc = ClipRect(dstRect, FWidth, FHeight);
  if (sc.WideWidth() <= 0 || sc.WideHeight() <= 0 || dc.WideWidth() <= 0 || dc.WideHeight() <= 0) return;
  const int64_t sw = srcRect.WideWidth(), sh = srcRect.WideHeight();
  const int64_t dw = dstRect.WideWidth(), dh = dstRect.WideHeight();
  for (int x = dc.Left; x < dc.Right; ++x) {
    // The full rectangles set the scale, so clipping does not shift the picture: 160 source
    // columns over a 320-wide target starting at -20 put column 20 x 160 / 320 = 10 at x = 0. The
    // clamp repeats edge pixels where srcRect leaves the source.
    const int64_t sx = srcRect.Left + (x - int64_t{dstRect.Left}) * sw / dw;
    FColumnMap[x - dc.Left] = static_cast<int>(std::clamp<int64_t>(sx, sc.Left, sc.Right - 1));
  }
  for (int y = dc.Top; y < dc.Bottom; ++y) {
    const int64_t sy = srcRect.Top + (y - int64_t{dstRect.Top}) * sh / dh;
    const uint16_t* s = source.ScanLine(static_cast<int>(std::clamp<int64_t>(sy, sc.Top, sc.Bottom - 1)));
    uint16_t* d = ScanLine(y) + dc.Left;
    const int w = dc.Width();
    for (int i = 0; i < w; ++i) d[i] = s[FColumnMap[i]];
  }
}

// Must run before ColorTable is read. It changes the sheet, so drawing one sheet in turn on boards
// of different brightness calls UpdateColors at each switch.
void TVesperBoard::SyncBrightness(TVesperSheet& sheet) const {
  if (sheet.Brightness == Brightness) return;
  sheet.Brightness = Brightness;
  sheet.UpdateColors();
}

void TVesperBoard::Draw(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect) {
  const TVesperCopySpan c = ClipCopy(x, y, srcRect, sheet.Width(), sheet.Height(), FWidth, FHeight);
  if (c.Empty()) return;
  SyncBrightness(sheet);
  unsigned a = 0, b = 0;
  const bool blend = BlendWeights(sheet, a, b);
  const uint16_t* table = sheet.ColorTable.data();
  Dispatch(sheet.Transparent, blend, [&](auto transparent, auto blended) {
    for (long long j = 0; j < c.H; ++j)
      BlitRow<transparent(), blended()>(ScanLine(static_cast<int>(c.DY + j)) + c.DX,
                                        sheet.ScanLine(static_cast<int>(c.SY + j)) + c.SX,
                                        static_cast<int>(c.W), table, a, b);
  });
}

void TVesperBoard::StretchDraw(const TVesperRect& dstRect, TVesperSheet& sheet,
                               const TVesperRect& srcRect) {
  if (dstRect.WideWidth() == srcRect.WideWidth() && dstRect.WideHeight() == srcRect.WideHeight()) {
    Draw(dstRect.Left, dstRect.Top, sheet, srcRect);
    return;
  }
  // Empty or inverted rectangles would divide by zero or walk backwards.
  if (dstRect.WideWidth() <= 0 || dstRect.WideHeight() <= 0 || srcRect.WideWidth() <= 0 ||
      srcRect.WideHeight() <= 0)
    return;
  const int64_t srcW = srcRect.WideWidth(), srcH = srcRect.WideHeight();
  const int64_t dstW = dstRect.WideWidth(), dstH = dstRect.WideHeight();
  int64_t sx = srcRect.Left, sw = srcW, dx = dstRect.Left, dw = dstW;
  int64_t sy = srcRect.Top, sh = srcH, dy = dstRect.Top, dh = dstH;
  // The sheet limits come first, each cut shrinking the target in proportion; then the target
  // leads and is cut to the board. Ending with the target keeps it inside the board, so dw fits
  // FColumnMap and dh fits FRowMap.
  if (!ScaledClip(sx, sw, dx, dw, sheet.Width()) || !ScaledClip(sy, sh, dy, dh, sheet.Height()) ||
      !ScaledClip(dx, dw, sx, sw, FWidth) || !ScaledClip(dy, dh, sy, sh, FHeight))
    return;
  // Column and row maps over the unclipped rectangles; entries that would
  // fall outside the sheet are trimmed from the ends (the maps are monotonic).
  auto mapSpan = [](std::vector<int>& map, int64_t start, int64_t count, int64_t dstOrigin,
                    int64_t srcOrigin, int64_t srcLen, int64_t dstLen, int64_t limit,
                    int64_t& first, int64_t& last) {
    first = 0;
    last = count;
    for (int64_t i = 0; i < count; ++i) {
      // Scaled from the uncut origins: for a source starting at -10, 20 wide, on a 40-wide target
      // at 0, clipping starts at column 20, which maps to -10 + 20 x 20 / 40 = 0.
      const int64_t s =
          static_cast<int64_t>(srcOrigin + static_cast<__int128>(start + i - dstOrigin) * srcLen / dstLen);
      // Here -1 and limit stand for positions before and past the sheet, and both fit an int
      // however far out s was.
      map[static_cast<size_t>(i)] = static_cast<int>(std::clamp<int64_t>(s, -1, limit));
    }
    while (first < last && map[static_cast<size_t>(first)] < 0) ++first;
    while (last > first && map[static_cast<size_t>(last - 1)] >= limit) --last;
  };
  int64_t c0, c1, r0, r1;
  mapSpan(FColumnMap, dx, dw, dstRect.Left, srcRect.Left, srcW, dstW, sheet.Width(), c0, c1);
  mapSpan(FRowMap, dy, dh, dstRect.Top, srcRect.Top, srcH, dstH, sheet.Height(), r0, r1);
  if (c0 >= c1 || r0 >= r1) return;
  SyncBrightness(sheet);
  unsigned a = 0, b = 0;
  const bool blend = BlendWeights(sheet, a, b);
  const uint16_t* table = sheet.ColorTable.data();
  // The c0 trimmed columns are skipped in the map and in the target pointer below alike, or the
  // picture would slide sideways.
  const int* columns = FColumnMap.data() + c0;
  const int w = static_cast<int>(c1 - c0);
  Dispatch(sheet.Transparent, blend, [&](auto transparent, auto blended) {
    for (int64_t j = r0; j < r1; ++j)
      BlitRowMapped<transparent(), blended()>(ScanLine(static_cast<int>(dy + j)) + dx + c0,
                                              sheet.ScanLine(FRowMap[static_cast<size_t>(j)]),
                                              columns, w, table, a, b);
  });
}

void TVesperBoard::DrawZoom(double x, double y, TVesperSheet& sheet, const TVesperRect& srcRect,
                            double halfW, double halfH, double zoom) {
  if (zoom == 1.0) {
    Draw(VesperRound(x - halfW), VesperRound(y - halfH), sheet, srcRect);
    return;
  }
  StretchDraw({VesperRound(x - halfW * zoom), VesperRound(y - halfH * zoom),
               VesperRound(x + halfW * zoom), VesperRound(y + halfH * zoom)},
              sheet, srcRect);
}

void TVesperBoard::DrawRotate(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect,
                              int pivotX, int pivotY, uint8_t angle, double zoom) {
  // Written as a negation so that a NaN zoom is refused along with zero and negative ones.
  if (!(zoom > 0)) return;
  SyncBrightness(sheet);
  const double s = VesperSin(angle), c = VesperCos(angle);
  const double w = srcRect.WideWidth(), h = srcRect.WideHeight();
  // The corners of the turned picture: 0 is the source's top-left, 1 lies along its width, 2 along
  // its height and 3 opposite. Their extremes, cut to the board, bound the pixels visited below.
  const int64_t x0 = VesperTrunc64(x - (pivotX * c - pivotY * s) * zoom);
  const int64_t y0 = VesperTrunc64(y - (pivotX * s + pivotY * c) * zoom);
  const int64_t x1 = VesperTrunc64(x0 + w * c * zoom), y1 = VesperTrunc64(y0 + w * s * zoom);
  const int64_t x2 = VesperTrunc64(x0 - h * s * zoom), y2 = VesperTrunc64(y0 + h * c * zoom);
  const int64_t x3 = VesperTrunc64(x2 + w * c * zoom), y3 = VesperTrunc64(y2 + w * s * zoom);
  const int64_t left = std::max<int64_t>(0, std::min({x0, x1, x2, x3}));
  const int64_t right = std::min<int64_t>(FWidth, std::max({x0, x1, x2, x3}));
  const int64_t top = std::max<int64_t>(0, std::min({y0, y1, y2, y3}));
  const int64_t bottom = std::min<int64_t>(FHeight, std::max({y0, y1, y2, y3}));
  if (left >= right || top >= bottom) return;
  // Source pixels are taken only from the part of srcRect inside the sheet.
  const TVesperRect inside = ClipRect(srcRect, sheet.Width(), sheet.Height());
  if (inside.WideWidth() <= 0 || inside.WideHeight() <= 0) return;
  // The source position walks with wrap-around, as fixed-point steps do;
  // a wrapped position is simply outside the source.
  const uint64_t du = static_cast<uint64_t>(VesperTrunc64(65536.0 * c / zoom));
  // One board column to the right moves the source by (c, -s) / zoom in 16.16 fixed point: at
  // angle 0 and zoom 2, du is 32768, half a source pixel.
  const uint64_t dv = static_cast<uint64_t>(VesperTrunc64(-65536.0 * s / zoom));
  unsigned a = 0, b = 0;
  const bool blend = BlendWeights(sheet, a, b);
  const uint16_t* table = sheet.ColorTable.data();
  const uint8_t* pixels = sheet.Pixels();
  const int64_t sheetW = sheet.Width();
  Dispatch(sheet.Transparent, blend, [&](auto transparent, auto blended) {
    for (int64_t row = top; row < bottom; ++row) {
      const double ox = static_cast<double>(left - x), oy = static_cast<double>(row - y);
      // Turns the board offset back into a source position. Doing this afresh for each row keeps
      // the rounding of du and dv from building up beyond one row.
      uint64_t u = static_cast<uint64_t>(VesperTrunc64(((ox * c + oy * s) / zoom + srcRect.Left + pivotX) * 65536.0));
      uint64_t v = static_cast<uint64_t>(VesperTrunc64(((oy * c - ox * s) / zoom + srcRect.Top + pivotY) * 65536.0));
      uint16_t* d = ScanLine(static_cast<int>(row));
      for (int64_t col = left; col < right; ++col, u += du, v += dv) {
        // The signed shift rounds down, so a position just left of 0 becomes -1 and fails the
        // range test; rounding towards zero would show it as column 0.
        const int64_t su = static_cast<int64_t>(u) >> 16, sv = static_cast<int64_t>(v) >> 16;
        if (su < inside.Left || su >= inside.Right || sv < inside.Top || sv >= inside.Bottom) continue;
        const uint8_t ci = pixels[sv * sheetW + su];
        if constexpr (transparent())
          if (ci == 0) continue;
        Put<blended()>(d[col], table[ci], a, b);
      }
    }
  });
}

void TVesperBoard::DrawWave(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect, int halfW,
                            int halfH, int amplitude, int period, uint8_t phase, double zoom) {
  if (period <= 0) return;
  // Boxes and swings beyond a billion pixels cannot be shown; refusing them
  // keeps every product below inside 64 bits.
  constexpr double kLimit = 1 << 30;
  for (double extent : {halfW * zoom, halfH * zoom, srcRect.WideWidth() * zoom, srcRect.WideHeight() * zoom,
                        amplitude * zoom})
    if (!(std::abs(extent) < kLimit)) return;
  const int64_t bw = VesperTrunc64(halfW * zoom), bh = VesperTrunc64(halfH * zoom);
  // The box, twice the half sizes, sets position and scale, while dstW and dstH, taken from
  // srcRect, set how far drawing runs; the two can differ when a size is odd.
  const int64_t boxL = x - bw, boxT = y - bh, boxW = 2 * bw, boxH = 2 * bh;
  const int64_t srcW = srcRect.WideWidth(), srcH = srcRect.WideHeight();
  const int64_t dstW = VesperTrunc64(srcW * zoom), dstH = VesperTrunc64(srcH * zoom);
  if (boxW <= 0 || boxH <= 0 || dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0) return;
  // Rows are clipped here, but the sideways shift differs from row to row, so columns are clipped
  // inside the loop.
  int64_t sy = srcRect.Top, sh = srcH, dy = boxT, dh = dstH;
  if (!ScaledClip(sy, sh, dy, dh, sheet.Height()) || !ScaledClip(dy, dh, sy, sh, FHeight)) return;
  SyncBrightness(sheet);
  unsigned a = 0, b = 0;
  const bool blend = BlendWeights(sheet, a, b);
  const uint16_t* table = sheet.ColorTable.data();
  const int64_t sheetW = sheet.Width(), sheetH = sheet.Height();
  const double swing = amplitude * zoom;
  Dispatch(sheet.Transparent, blend, [&](auto transparent, auto blended) {
    for (int64_t j = 0; j < dh; ++j) {
      // Source row at full scale, less the rows cut off the top. With srcH 100, boxH 200, dy 20
      // below boxT and sy 10 below srcRect.Top, j = 4 gives 12 - 10 = 2. Rounding can overshoot,
      // hence the min and the test on r.
      const int64_t r = std::min(sh - 1, srcH * (j + dy - boxT) / boxH - (sy - srcRect.Top));
      const int64_t srcRow = sy + r;
      if (r < 0 || srcRow < 0 || srcRow >= sheetH) continue;
      // One wave takes period source rows: unscaled with period 64, j = 16 gives 16 x 256 / 64 =
      // 64, a quarter turn. The mask wraps the index, and j counts from the first visible row.
      const int index = static_cast<int>(((j * 256 * sh / dh) / period + phase) & 255);
      const int64_t shift = VesperTrunc64(VesperSin(static_cast<uint8_t>(index)) * swing);
      // Target columns that land on the board after the shift: boxL = -10 and shift = 4 start at
      // 6.
      const int64_t first = std::max<int64_t>(0, -boxL - shift);
      const int64_t last = std::min<int64_t>(dstW, FWidth - boxL - shift);
      if (first >= last) continue;
      const uint8_t* s = sheet.ScanLine(static_cast<int>(srcRow));
      uint16_t* d = ScanLine(static_cast<int>(dy + j));
      const int64_t offset = boxL + shift;
      // Source column srcW x i div boxW, stepped without a division per pixel.
      int64_t q = srcW * first / boxW, rem = srcW * first % boxW;
      // Quotient and remainder advance together. At srcW 320 and boxW 640 the steps are 0 and 320,
      // so q moves every second pixel; one carry is enough, as rem and stepR both start below
      // boxW.
      const int64_t stepQ = srcW / boxW, stepR = srcW % boxW;
      for (int64_t i = first; i < last; ++i) {
        // The min matters when the box is narrower than dstW: srcW 5 over boxW 4 gives 5 x 4 / 4 =
        // 5 at i = 4, held at column 4.
        const int64_t col = std::min(q, srcW - 1) + srcRect.Left;
        // Stepped before the tests, whose continue would otherwise leave q behind.
        q += stepQ;
        rem += stepR;
        if (rem >= boxW) {
          rem -= boxW;
          ++q;
        }
        if (col < 0 || col >= sheetW) continue;
        const uint8_t ci = s[col];
        if constexpr (transparent())
          if (ci == 0) continue;
        Put<blended()>(d[offset + i], table[ci], a, b);
      }
    }
  });
}

void TVesperBoard::PresentTo(TPlatformDisplay& display) const {
  // A default-constructed board, or one with a zero side, has no pixels to hand over.
  if (!HasImage()) throw EKestrelError("Assertion failed (VesperSheet)");
  display.Present(FImage.data(), FWidth, FHeight, FWidth);
}
