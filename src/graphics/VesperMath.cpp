/*
 * Computes the sine and cosine tables once, on the first lookup; a uint8_t index cannot leave
 * them, and index 64 is a quarter turn with sine 1.
 */
#include "graphics/VesperMath.h"

#include <array>
#include <numbers>

namespace {

struct TTrigTables {
  std::array<double, 256> Sin{};
  std::array<double, 256> Cos{};
  TTrigTables() {
    for (int i = 0; i < 256; ++i) {
      Sin[i] = std::sin(i * std::numbers::pi / 128.0);
      Cos[i] = std::cos(i * std::numbers::pi / 128.0);
    }
  }
};

const TTrigTables& Tables() {
  static const TTrigTables tables;
  return tables;
}

}  // namespace

double VesperSin(uint8_t index) { return Tables().Sin[index]; }
double VesperCos(uint8_t index) { return Tables().Cos[index]; }
