// The 12-pixel text faces: a Japanese gothic and a mincho typeface drawn
// from the system's bitmap fonts, with an outline font rendered in
// monochrome for the characters the bitmap fonts lack, and the built-in face
// when no font file exists at all. Every glyph is rasterised once and kept,
// keyed by its Shift-JIS code; drawing text later touches no font file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FontFace.h"
#include "graphics/FontGlyph.h"

// The font files of one typeface; an empty or missing file is skipped.
struct TFontFiles {
  std::string SingleByte;  // printable ASCII, byte codes (6 x 12 bitmap)
  std::string Katakana;    // half-width katakana 0xA1 to 0xDF, byte codes (6 x 12 bitmap)
  std::string DoubleByte;  // JIS X 0208 codes (12 x 12 bitmap)
  std::string Outline;     // Unicode outline font for everything else

  // The installed gothic and mincho faces.
  static TFontFiles Gothic();
  static TFontFiles Mincho();
};

class TQelFont {
 public:
  explicit TQelFont(TFontFiles files);
  TQelFont(const TQelFont&) = delete;
  TQelFont& operator=(const TQelFont&) = delete;

  // The glyph of a Shift-JIS character: a byte, or lead byte x 256 + trail
  // byte. Codes that are neither give an empty glyph. The font files are
  // opened on the first call.
  const TFontGlyph& Glyph(unsigned int code);

  // Glyphs rasterised so far (each code counts once).
  int RasterisedCount() const { return FRasterised; }
  // True when no font file could be opened and the built-in face draws.
  bool UsesBuiltinFace();

 private:
  void OpenFaces();
  void Rasterise(unsigned int code, TFontGlyph& glyph);
  void RasteriseSingle(unsigned char c, TFontGlyph& glyph);
  void RasteriseDouble(unsigned int code, TFontGlyph& glyph);

  TFontFiles FFiles;
  bool FOpened = false;
  bool FBuiltin = false;
  TFontFace FSingle, FKatakana, FDouble, FOutline;
  std::vector<TFontGlyph> FGlyphs;  // one slot per possible code
  std::vector<uint8_t> FReady;
  TFontGlyph FEmpty;
  int FRasterised = 0;
};

// The Shift-JIS character as its JIS X 0208 code (row and cell 0x21 to
// 0x7E each, row in the high byte), or 0 when the trail byte is not valid.
unsigned int ShiftJisToJis(unsigned int code);
