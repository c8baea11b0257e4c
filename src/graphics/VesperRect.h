// Rectangles and points in pixel coordinates. Right and Bottom are exclusive.
#pragma once

struct TVesperPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TVesperPoint&, const TVesperPoint&) = default;
};

struct TVesperRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  // A rectangle from its top-left corner and size.
  static constexpr TVesperRect Sized(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  // The same without overflow for rectangles spanning most of the int range.
  constexpr long long WideWidth() const { return static_cast<long long>(Right) - Left; }
  constexpr long long WideHeight() const { return static_cast<long long>(Bottom) - Top; }
  friend bool operator==(const TVesperRect&, const TVesperRect&) = default;
};

// The part of r inside (0, 0, w, h).
constexpr TVesperRect ClipRect(const TVesperRect& r, int w, int h) {
  return {r.Left > 0 ? r.Left : 0, r.Top > 0 ? r.Top : 0, r.Right < w ? r.Right : w,
          r.Bottom < h ? r.Bottom : h};
}

// An unscaled copy after clipping: w x h pixels from (SX, SY) to (DX, DY).
struct TVesperCopySpan {
  long long SX = 0, SY = 0, DX = 0, DY = 0, W = 0, H = 0;
  bool Empty() const { return W <= 0 || H <= 0; }
};

// Clips the copy of srcRect to (x, y): source x against the source width,
// source y against its height, then destination x and y against the
// destination size. Computed in 64 bits so extreme positions cannot wrap.
constexpr TVesperCopySpan ClipCopy(int x, int y, const TVesperRect& srcRect, int srcW, int srcH,
                                   int dstW, int dstH) {
  TVesperCopySpan s{srcRect.Left, srcRect.Top, x, y,
                    static_cast<long long>(srcRect.Right) - srcRect.Left,
                    static_cast<long long>(srcRect.Bottom) - srcRect.Top};
  auto clip = [](long long& p, long long& q, long long& len, long long n) {
    if (p < 0) {
      len += p;
      q -= p;
      p = 0;
    }
    if (p + len > n) len = n - p;
  };
  clip(s.SX, s.DX, s.W, srcW);
  clip(s.SY, s.DY, s.H, srcH);
  clip(s.DX, s.SX, s.W, dstW);
  clip(s.DY, s.SY, s.H, dstH);
  return s;
}
