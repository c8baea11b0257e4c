// Floor division and modulo for the wrap-arounds of looping maps and
// scrolling backgrounds: negative inputs land in 0 .. m - 1.
#pragma once

#include <cstdint>

// m must be above 0.
constexpr int64_t FloorMod(int64_t value, int64_t m) {
  const int64_t r = value % m;
  return r < 0 ? r + m : r;
}

constexpr int64_t FloorDiv(int64_t value, int64_t m) {
  const int64_t q = value / m;
  return (value % m != 0 && value < 0) ? q - 1 : q;
}
