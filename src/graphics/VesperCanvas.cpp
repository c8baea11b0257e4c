/*
 * Renders text onto a board with FreeType in one solid colour, without antialiasing. SetFont must
 * succeed before text appears: until then TextOut draws nothing and TextWidth returns 0. Both walk
 * the text through ForEachCharacter, which decodes it with the game's encoding, and take their
 * glyphs from a cache that Glyph fills on first use.
 */
#include "graphics/VesperCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/VesperBoard.h"
#include "platform/Errors.h"
#include "shell/TextEncoding.h"

struct TVesperCanvas::TFontHandles {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  ~TFontHandles() {
    // The face goes first, since closing the library also frees the faces opened from it.
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

TVesperCanvas::TVesperCanvas(TVesperBoard& board) : FBoard(board) {}

TVesperCanvas::~TVesperCanvas() = default;

// Everything opens into a local holder, so a failure throws with the old font still in place and
// the holder closes what was opened.
void TVesperCanvas::SetFont(const std::string& fontFile, int pixelHeight) {
  auto font = std::make_unique<TFontHandles>();
  if (FT_Init_FreeType(&font->Library) != 0 ||
      FT_New_Face(font->Library, fontFile.c_str(), 0, &font->Face) != 0 ||
      FT_Set_Pixel_Sizes(font->Face, 0, static_cast<FT_UInt>(std::max(pixelHeight, 1))) != 0)
    throw EKestrelError("Cannot load the font " + fontFile);
  FFont = std::move(font);
  FGlyphs.clear();
  // FreeType gives this metric in 1/64 pixels: 832 >> 6 = 13.
  FAscent = static_cast<int>(FFont->Face->size->metrics.ascender >> 6);
}

bool TVesperCanvas::HasFont() const { return FFont != nullptr; }

// Packs to RGB565 without applying the board's Brightness, unlike FillRect.
void TVesperCanvas::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  FColor = static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

const TVesperCanvas::TGlyph& TVesperCanvas::Glyph(char32_t codePoint) {
  const auto found = FGlyphs.find(codePoint);
  if (found != FGlyphs.end()) return found->second;
  TGlyph glyph;
  FT_Face face = FFont->Face;
  // A character that fails to load is cached as well, so it is not tried again until SetFont
  // clears the cache.
  if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Left = slot->bitmap_left;
    // Measured down from the top of the line, not the baseline: ascent 13 and bitmap_top 10 put
    // the glyph 3 rows down.
    glyph.Top = FAscent - slot->bitmap_top;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Advance = static_cast<int>(slot->advance.x >> 6);
    glyph.Ink.assign(static_cast<size_t>(glyph.Width) * glyph.Height, 0);
    for (int y = 0; y < glyph.Height; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < glyph.Width; ++x) {
        // Mono bitmaps pack eight pixels per byte, leftmost in the high bit: x = 10 reads row[1]
        // >> 5.
        const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                                 : row[x] != 0;
        glyph.Ink[static_cast<size_t>(y) * glyph.Width + x] = ink ? 1 : 0;
      }
    }
  }
  return FGlyphs.emplace(codePoint, std::move(glyph)).first->second;
}

template <class Fn>
void TVesperCanvas::ForEachCharacter(std::string_view text, Fn&& fn) {
  const TTextEncoding& encoding = GameEncoding();
  for (size_t i = 0; i < text.size();) {
    const TTextChar ch = encoding.CharAt(text, i);
    fn(ch.Valid ? encoding.CodePoint(ch.Code) : char32_t{0xFFFD});
    i += ch.Length;
  }
}

void TVesperCanvas::TextOut(int x, int y, std::string_view text) {
  if (!FFont) return;
  int penX = x;
  ForEachCharacter(text, [&](char32_t codePoint) {
    const TGlyph& g = Glyph(codePoint);
    for (int gy = 0; gy < g.Height; ++gy) {
      const long long by = static_cast<long long>(y) + g.Top + gy;
      if (by < 0 || by >= FBoard.Height()) continue;
      uint16_t* row = FBoard.ScanLine(static_cast<int>(by));
      for (int gx = 0; gx < g.Width; ++gx) {
        const long long bx = static_cast<long long>(penX) + g.Left + gx;
        if (bx >= 0 && bx < FBoard.Width() && g.Ink[static_cast<size_t>(gy) * g.Width + gx]) row[bx] = FColor;
      }
    }
    penX += g.Advance;
  });
}

// Adds the same advances TextOut moves its pen by, so text placed at x plus this width continues
// the line.
int TVesperCanvas::TextWidth(std::string_view text) {
  if (!FFont) return 0;
  int width = 0;
  ForEachCharacter(text, [&](char32_t codePoint) { width += Glyph(codePoint).Advance; });
  return width;
}

void TVesperCanvas::FillRect(const TVesperRect& r, uint8_t red, uint8_t green, uint8_t blue) {
  FBoard.FillRect(r, red, green, blue);
}
