// Shared trigonometry tables and the rounding rules of the graphics engine.
#pragma once

#include <cmath>
#include <cstdint>

// Sine and cosine of I x pi / 128: one full turn in 256 steps.
double VesperSin(uint8_t index);
double VesperCos(uint8_t index);

// Nearest integer with halves going to the even neighbour.
inline int VesperRound(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;  // also NaN
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(std::nearbyint(value));
}

// Fraction dropped toward zero, saturated to the 64-bit range.
inline int64_t VesperTrunc64(double value) {
  constexpr double kLimit = 4.0e18;
  if (!(value > -kLimit)) return value != value ? 0 : -static_cast<int64_t>(kLimit);
  if (!(value < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(value);
}
