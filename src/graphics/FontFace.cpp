/*
 * Opens one font file through FreeType and copies its rendered characters into 12 x 12 ink masks.
 * Open prepares the character map and size on a local pair of handles and stores the pair in
 * FHandles only when every step has worked. A non-null FHandles therefore means a face that is
 * ready for Render.
 */
#include "graphics/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct TFontFace::THandles {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  // The face goes before the library that owns it. Either may still be null when Open gave up
  // early.
  ~THandles() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

namespace {

// Row of the cell that the baseline falls on: ten rows above, two below.
constexpr int kBaseline = 10;

bool SelectCharmap(FT_Face face, TFontFace::ECodes codes) {
  if (codes == TFontFace::ECodes::Unicode) return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
  // Bitmap faces in a national encoding carry one map of their own codes.
  if (face->num_charmaps < 1) return false;
  return FT_Set_Charmap(face, face->charmaps[0]) == 0;
}

}  // namespace

TFontFace::TFontFace() = default;
TFontFace::~TFontFace() = default;

bool TFontFace::Open(const std::string& path, ECodes codes) {
  // The old face is closed first, so a failed Open leaves the object closed and not on the
  // previous file.
  Close();
  auto handles = std::make_unique<THandles>();
  if (FT_Init_FreeType(&handles->Library) != 0) return false;
  if (FT_New_Face(handles->Library, path.c_str(), 0, &handles->Face) != 0) return false;
  FT_Face face = handles->Face;
  if (!SelectCharmap(face, codes)) return false;
  if (FT_IS_SCALABLE(face)) {
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face, 0, TFontGlyph::kSize) != 0) return false;
  } else {
    // A bitmap face: take its 12-pixel strike, else its first.
    int best = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
      if (face->available_sizes[i].height == TFontGlyph::kSize) best = i;
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, best) != 0) return false;
  }
  FHandles = std::move(handles);
  return true;
}

bool TFontFace::IsOpen() const { return FHandles != nullptr; }

void TFontFace::Close() { FHandles.reset(); }

bool TFontFace::HasGlyph(uint32_t code) const {
  return FHandles && FT_Get_Char_Index(FHandles->Face, code) != 0;
}

// Only adds ink and never clears, so the caller supplies an empty glyph.
bool TFontFace::Render(uint32_t code, TFontGlyph& glyph, int offsetX) const {
  if (!FHandles) return false;
  FT_Face face = FHandles->Face;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is FreeType's answer for a character the face does not map.
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int left = slot->bitmap_left + offsetX;
  // bitmap_top counts rows above the baseline, so a top of 9 starts on row 1.
  const int top = kBaseline - slot->bitmap_top;
  for (unsigned int row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= TFontGlyph::kSize) continue;
    const unsigned char* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned int col = 0; col < bitmap.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= TFontGlyph::kSize) continue;
      // Monochrome bitmaps pack eight pixels per byte, leftmost in the highest bit: column 10 is
      // byte 1, bit 5. Other modes are read as one byte per pixel, with ink from 128 up.
      const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((bits[col >> 3] >> (7 - (col & 7))) & 1) != 0
                                                               : bits[col] >= 128;
      if (ink) glyph.SetInk(x, y);
    }
  }
  return true;
}
