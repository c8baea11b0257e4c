// The 52 symbol glyphs that "$A" to "$z" put into text: arrows, hearts,
// stars, notes, faces, weather, tools and shapes, 12 x 12 each. Their
// picture is 156 x 48: "A" to "M" in the first row, "N" to "Z" in the
// second, "a" to "m" in the third, "n" to "z" in the fourth.
#pragma once

#include "graphics/FontGlyph.h"

class TVesperSheet;

inline constexpr int kExFontWidth = 156;
inline constexpr int kExFontHeight = 48;
inline constexpr int kExFontSymbols = 52;

// The symbol's place in the picture for a letter A to Z or a to z, or -1.
int ExFontIndex(char letter);
// The ink of symbol 0 to 51.
TFontGlyph ExFontGlyph(int index);
// Sizes the sheet to 156 x 48 and draws every symbol in palette index 1
// (white) on index 0 (black).
void BuildExFontSheet(TVesperSheet& sheet);
