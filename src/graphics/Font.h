// The 12-pixel text faces: a gothic and a mincho typeface drawn from the
// system's bitmap fonts for the game's encoding (Japanese, Korean and Chinese
// 12 x 12 faces; a 6 x 12 face with Latin, Greek and Cyrillic for the
// single-byte code pages), with an outline font rendered in monochrome for
// the characters the bitmap fonts lack, and the built-in face when no font
// file exists at all. A font belongs to one encoding; every glyph is
// rasterised once and kept, keyed by its character code in that encoding,
// so drawing text later touches no font file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FontFace.h"
#include "graphics/FontGlyph.h"
#include "shell/TextEncoding.h"

// The font files of one typeface; an empty or missing file is skipped.
struct TFontFiles {
  std::string SingleByte;  // printable ASCII, byte codes (6 x 12 bitmap)
  std::string Katakana;    // half-width katakana 0xA1 to 0xDF, byte codes (6 x 12 bitmap)
  std::string DoubleByte;  // JIS X 0208 codes (12 x 12 bitmap)
  std::string Outline;     // Unicode outline font for everything else
  std::string Western;     // Unicode 6 x 12 bitmap: Latin, Greek, Cyrillic (single-byte code pages)
  std::string Hangul;      // KS X 1001 codes (12 x 12 bitmap): Korean
  std::string Hanzi;       // Unicode 12 x 12 bitmap: Chinese

  // The installed gothic and mincho faces.
  static TFontFiles Gothic();
  static TFontFiles Mincho();
};

class TQelFont {
 public:
  explicit TQelFont(TFontFiles files, TTextEncoding encoding = {});
  TQelFont(const TQelFont&) = delete;
  TQelFont& operator=(const TQelFont&) = delete;

  const TTextEncoding& Encoding() const { return FEncoding; }

  // The glyph of a character of the font's encoding: a byte, or lead byte x
  // 256 + trail byte. Codes that are neither give an empty glyph. The font
  // files are opened on the first call.
  const TFontGlyph& Glyph(unsigned int code);

  // Glyphs rasterised so far (each code counts once).
  int RasterisedCount() const { return FRasterised; }
  // True when no font file could be opened and the built-in face draws.
  bool UsesBuiltinFace();

 private:
  size_t SlotOf(unsigned int code) const;
  void OpenFaces();
  void Rasterise(unsigned int code, TFontGlyph& glyph);
  void RasteriseSingle(unsigned char c, TFontGlyph& glyph);
  void RasteriseDouble(unsigned int code, TFontGlyph& glyph);
  // The last resorts: the outline font, then the built-in face.
  void RasteriseFallback(char32_t unicode, TFontGlyph& glyph);

  TFontFiles FFiles;
  TTextEncoding FEncoding;
  bool FOpened = false;
  bool FBuiltin = false;
  TFontFace FSingle, FKatakana, FDouble, FOutline, FWestern, FHangul, FHanzi;
  std::vector<int16_t> FLeadIndex;  // per byte: its index among the lead bytes, or -1
  std::vector<TFontGlyph> FGlyphs;  // one slot per possible code
  std::vector<uint8_t> FReady;
  TFontGlyph FEmpty;
  int FRasterised = 0;
};

// The Shift-JIS character as its JIS X 0208 code (row and cell 0x21 to
// 0x7E each, row in the high byte), or 0 when the trail byte is not valid.
unsigned int ShiftJisToJis(unsigned int code);

// The double-byte character of code page 949 as its KS X 1001 code (row
// and cell 0x21 to 0x7E each), or 0 when it lies outside that set.
unsigned int UhcToKsc(unsigned int code);
