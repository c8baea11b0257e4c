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
  friend bool operator==(const TVesperRect&, const TVesperRect&) = default;
};
