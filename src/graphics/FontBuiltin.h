// The small face built into the program, used only when no font file can
// be found: printable ASCII in 5 x 7 strokes inside the 6 x 12 cell.
#pragma once

#include "graphics/FontGlyph.h"

// Draws the character (0x20 to 0x7E) into the glyph, shifted right by
// offsetX; false for any other byte.
bool DrawBuiltinGlyph(unsigned char c, TFontGlyph& glyph, int offsetX = 0);
// A hollow box, shown for double-byte characters the built-in face lacks.
void DrawBuiltinBox(TFontGlyph& glyph);
