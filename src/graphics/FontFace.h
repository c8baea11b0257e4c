// One font file opened through FreeType (bitmap faces such as PCF, or
// outline faces rendered in monochrome) that renders single characters into
// the 12 x 12 glyph cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/FontGlyph.h"

class TFontFace {
 public:
  // How the face's character codes are given: through its Unicode map, or
  // through the codes the file itself uses (JIS codes for the Japanese
  // bitmap faces, byte values for the single-byte ones).
  enum class ECodes { Unicode, Native };

  TFontFace();
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  // Opens the file at 12 pixels; false (and the face stays closed) when the
  // file is missing or not a font.
  bool Open(const std::string& path, ECodes codes);
  bool IsOpen() const;
  void Close();

  // True when the face has its own glyph for the code.
  bool HasGlyph(uint32_t code) const;
  // Renders the code with its baseline on row 10 of the cell, shifted right
  // by offsetX, clipped to the cell; false when the face lacks it.
  bool Render(uint32_t code, TFontGlyph& glyph, int offsetX = 0) const;

 private:
  struct THandles;
  std::unique_ptr<THandles> FHandles;
};
