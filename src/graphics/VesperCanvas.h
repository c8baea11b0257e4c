// Text on a board: a font rasterised without smoothing, so that every pixel
// the font touches is ink in the font colour and every other pixel is left
// as it was (a clear background brush).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/VesperRect.h"

class TVesperBoard;

class TVesperCanvas {
 public:
  explicit TVesperCanvas(TVesperBoard& board);
  ~TVesperCanvas();
  TVesperCanvas(const TVesperCanvas&) = delete;
  TVesperCanvas& operator=(const TVesperCanvas&) = delete;

  // Selects a font file (TrueType or OpenType) at a pixel height; raises
  // EKestrelError "Cannot load the font <file>" when it cannot be read.
  void SetFont(const std::string& fontFile, int pixelHeight);
  bool HasFont() const;
  void SetColor(uint8_t red, uint8_t green, uint8_t blue);

  // Draws game text (in the game encoding) with the top of its line at y, clipped to the
  // board. Without a font nothing is drawn.
  void TextOut(int x, int y, std::string_view text);
  // The advance of the text in pixels.
  int TextWidth(std::string_view text);
  // Fills a rectangle with an 8-bit-per-channel colour (board brightness applies).
  void FillRect(const TVesperRect& r, uint8_t red, uint8_t green, uint8_t blue);

 private:
  struct TGlyph {
    int Left = 0, Top = 0, Width = 0, Height = 0, Advance = 0;
    std::vector<uint8_t> Ink;  // Width x Height, 1 where the font touches
  };
  struct TFontHandles;

  // The glyph of a code point, rasterised once per font.
  const TGlyph& Glyph(char32_t codePoint);
  // Calls fn(codePoint) for every character of the game text.
  template <class Fn>
  void ForEachCharacter(std::string_view text, Fn&& fn);

  TVesperBoard& FBoard;
  std::unique_ptr<TFontHandles> FFont;
  std::unordered_map<char32_t, TGlyph> FGlyphs;
  uint16_t FColor = 0xFFFF;
  int FAscent = 0;
};
