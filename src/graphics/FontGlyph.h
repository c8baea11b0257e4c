// One glyph of the 12-pixel text: a 12 x 12 ink mask, one 16-bit word per
// row with bit j set where column j (0 = leftmost) carries ink.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct TFontGlyph {
  static constexpr int kSize = 12;
  std::array<uint16_t, kSize> Rows{};

  bool Ink(int x, int y) const { return (Rows[static_cast<size_t>(y)] >> x) & 1u; }
  void SetInk(int x, int y) { Rows[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << x); }
  bool Empty() const {
    for (uint16_t row : Rows)
      if (row) return false;
    return true;
  }
  friend bool operator==(const TFontGlyph&, const TFontGlyph&) = default;
};
