// Generated system pictures for the text and window tests. Every palette
// index shows as its own display colour (see ChipSetPictures.h), so the
// index behind any board pixel can be read back, and every area of the skin
// uses indices of its own:
//   background (0, 0): 16 blocks of 8 x 8, index 16 + 4 x (x div 8) + y div 8
//   frame and cursor pieces: a 3-pixel border in the piece's own index
//     (frame 32 + piece, cursor 0: 48 + piece, cursor 1: 64 + piece, with
//     piece = 4 x (y div 8) + x div 8 inside the block), index 0 elsewhere;
//     the inner cursor pieces are checkered with their index
//   arrows: up 60, down 61; icons: 80 + cell with an empty last row/column
//   background colour 100, shadow 101; timer digits 200 + d, colon 210;
//   vehicle shadow pieces 211 and 212
//   text colour c: four bands of 4 rows, index 120 + 4 c + band
// Second graphic: cursor frames 1 + 3 x cursor + frame; gauge pieces
// 10 + 5 x kind + piece; digits 40 + d.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/ChipSetPictures.h"
#include "graphics/FontBuiltin.h"
#include "graphics/GR_System.h"
#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"

namespace text_pictures {

using tile_pictures::IndexOfWord;
using tile_pictures::TPicture;

enum : uint8_t {
  kBackground = 16, kFrame = 32, kCursor0 = 48, kCursor1 = 64, kUpArrow = 60, kDownArrow = 61,
  kIcon = 80, kBackColor = 100, kShadow = 101, kText = 120, kDigit = 200, kColon = 210,
  kShadowA = 211, kShadowB = 212,
  kBattleCursor = 1, kGauge = 10, kNumber = 40, kOverlay = 250,
};

// The index of text colour c in the row i of a glyph (row 0 = cell row 4).
inline int TextIndex(int color, int glyphRow) { return kText + 4 * color + (glyphRow + 4) / 4; }

// A bordered 8 x 8 piece: the side(s) of the piece that lie on the outer
// edge of its 32 x 32 block get a 3-pixel border.
inline void BorderPiece(TPicture& p, int bx, int by, int px, int py, uint8_t index, bool checker) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int gx = px * 8 + x, gy = py * 8 + y;
      const bool edge = gx < 3 || gy < 3 || gx >= 29 || gy >= 29;
      const bool inner = px >= 1 && px <= 2 && py >= 1 && py <= 2;
      if (edge || (checker && inner && (x + y) % 2 == 0)) p.At(bx + gx, by + gy) = index;
    }
}

// Draws a built-in glyph of c (5 x 7) doubled in height into an 8 x 16 cell.
inline void DigitCell(TPicture& p, int x, int y, char c, uint8_t index) {
  TFontGlyph g;
  DrawBuiltinGlyph(static_cast<unsigned char>(c), g, 1);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 8; ++col)
      if (g.Ink(col, row + 2)) p.At(x + col, y + 1 + 2 * row) = p.At(x + col, y + 2 + 2 * row) = index;
}

inline TPicture MakeSkin(bool withShadow = true) {
  TPicture p(160, 80);
  for (int i = 0; i < 256; ++i) p.SetColor(i, 96, 96, 96);
  p.SetColor(0, 0, 0, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int index = kBackground + 4 * (x / 8) + y / 8;
      p.At(x, y) = static_cast<uint8_t>(index);
      p.SetColor(index, 24 + 8 * (x / 8), 40 + 8 * (y / 8), 120 + 8 * (x / 8 + y / 8));
    }
  for (int py = 0; py < 4; ++py)
    for (int px = 0; px < 4; ++px) {
      const int piece = 4 * py + px;
      BorderPiece(p, 32, 0, px, py, static_cast<uint8_t>(kFrame + piece), false);
      BorderPiece(p, 64, 0, px, py, static_cast<uint8_t>(kCursor0 + piece), true);
      BorderPiece(p, 96, 0, px, py, static_cast<uint8_t>(kCursor1 + piece), true);
      p.SetColor(kFrame + piece, 200 + 3 * piece, 200 + 2 * piece, 160 + piece);
      p.SetColor(kCursor0 + piece, 240, 160 + 4 * piece, 64);
      p.SetColor(kCursor1 + piece, 160 + 4 * piece, 240, 64);
    }
  // Arrows in the middle of the frame block.
  p.Fill(40, 8, 16, 16, 0);
  for (int r = 0; r < 5; ++r) {
    p.Fill(48 - r - 1, 9 + r, 2 * r + 2, 1, kUpArrow);
    p.Fill(48 - r - 1, 22 - r, 2 * r + 2, 1, kDownArrow);
  }
  p.SetColor(kUpArrow, 255, 255, 255);
  p.SetColor(kDownArrow, 255, 255, 255);
  for (int cell = 0; cell < 16; ++cell) {
    p.Fill(128 + 8 * (cell % 4), 8 * (cell / 4), 7, 7, static_cast<uint8_t>(kIcon + cell));
    p.SetColor(kIcon + cell, 64 + 12 * cell, 255 - 12 * cell, 128);
  }
  p.Fill(0, 32, 16, 16, kBackColor);
  p.SetColor(kBackColor, 16, 32, 96);
  p.Fill(16, 32, 16, 16, withShadow ? kShadow : 0);
  p.SetColor(kShadow, 8, 8, 8);
  for (int d = 0; d < 10; ++d) {
    DigitCell(p, 32 + 8 * d, 32, static_cast<char>('0' + d), static_cast<uint8_t>(kDigit + d));
    p.SetColor(kDigit + d, 255, 255, 255);
  }
  DigitCell(p, 112, 32, ':', kColon);
  p.SetColor(kColon, 255, 255, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
      if (d < 120) p.At(128 + x, 32 + y) = kShadowA;
      if (d < 60) p.At(144 + x, 32 + y) = kShadowB;
    }
  p.SetColor(kShadowA, 40, 40, 40);
  p.SetColor(kShadowB, 16, 16, 16);
  static constexpr int kHues[20][3] = {
      {255, 255, 255}, {160, 208, 255}, {128, 255, 128}, {160, 160, 160}, {255, 224, 96},
      {255, 96, 96},   {255, 160, 224}, {96, 224, 224},  {224, 160, 96},  {128, 255, 200},
      {200, 128, 255}, {255, 255, 128}, {128, 128, 255}, {255, 128, 64},  {64, 192, 64},
      {192, 192, 255}, {255, 200, 200}, {200, 255, 200}, {240, 240, 160}, {160, 240, 240}};
  for (int c = 0; c < 20; ++c)
    for (int band = 0; band < 4; ++band) {
      const int left = (c % 10) * 16, top = 48 + (c / 10) * 16 + 4 * band;
      p.Fill(left, top, 16, 4, static_cast<uint8_t>(kText + 4 * c + band));
      const int shade = 100 - 15 * band;
      p.SetColor(kText + 4 * c + band, kHues[c][0] * shade / 100, kHues[c][1] * shade / 100,
                 kHues[c][2] * shade / 100);
    }
  return p;
}

inline TPicture MakeSystem2() {
  TPicture p(80, 96);
  for (int i = 0; i < 256; ++i) p.SetColor(i, 96, 96, 96);
  p.SetColor(0, 0, 0, 0);
  for (int cursor = 0; cursor < 2; ++cursor)
    for (int f = 0; f < 3; ++f) {
      const auto index = static_cast<uint8_t>(kBattleCursor + 3 * cursor + f);
      for (int r = 0; r < 8; ++r) p.Fill(16 * f + 4 + r / 2, 16 * cursor + 4 + r, 8 - r, 1, index);
      p.SetColor(index, 255, 128 + 60 * f, 64 + 120 * cursor);
    }
  for (int kind = 0; kind < 3; ++kind)
    for (int piece = 0; piece < 5; ++piece) {
      const auto index = static_cast<uint8_t>(kGauge + 5 * kind + piece);
      const int left = 16 * piece, top = 32 + 16 * kind;
      if (piece == 0 || piece == 2)
        p.Fill(left + (piece == 0 ? 12 : 0), top + 4, 4, 8, index);
      else
        p.Fill(left, top + 5, 16, 6, index);
      p.SetColor(index, piece >= 3 ? 64 + 80 * kind : 200, piece == 4 ? 255 : 160, piece == 1 ? 40 : 96);
    }
  for (int d = 0; d < 10; ++d) {
    DigitCell(p, 8 * d, 80, static_cast<char>('0' + d), static_cast<uint8_t>(kNumber + d));
    p.SetColor(kNumber + d, 255, 240, 160);
  }
  return p;
}

// A frame overlay: a 4-pixel border around the screen.
inline TPicture MakeFrame() {
  TPicture p(320, 240);
  for (int i = 0; i < 256; ++i) p.SetColor(i, 96, 96, 96);
  p.SetColor(0, 0, 0, 0);
  p.Fill(0, 0, 320, 4, kOverlay);
  p.Fill(0, 236, 320, 4, kOverlay);
  p.Fill(0, 0, 4, 240, kOverlay);
  p.Fill(316, 0, 4, 240, kOverlay);
  p.SetColor(kOverlay, 120, 80, 40);
  return p;
}

// A game folder holding "Skin", "Skin2" and "Border" (and "NoShadow", a
// skin whose shadow index is 0), selected as the game folder while it lives.
class TSystemFolder {
 public:
  TSystemFolder() {
    MakeSkin().Save(Folder.Path + "System/Skin.bmp");
    MakeSkin(false).Save(Folder.Path + "System/NoShadow.bmp");
    MakeSystem2().Save(Folder.Path + "System2/Skin2.bmp");
    MakeFrame().Save(Folder.Path + "Frame/Border.bmp");
    SetGameFolder(Folder.Path);
    ClearResourceIndex();
  }
  ~TSystemFolder() {
    SetGameFolder("");
    ClearResourceIndex();
  }
  TSystemFolder(const TSystemFolder&) = delete;
  TSystemFolder& operator=(const TSystemFolder&) = delete;

  TTempFolder Folder;
};

// No font files at all: the built-in face, whose glyphs the tests know.
inline void UseBuiltinFace(TQelSystemGraphic& graphic) { graphic.SetFontFiles({}, {}); }

// The board against a checked PNG below tests/fixtures ("text/name.png");
// with KESTREL_WRITE_GOLDENS set the PNG is written instead.
inline void ExpectFixtureGolden(const TVesperBoard& board, const std::string& relative) {
  const std::string path = std::string(KESTREL_FIXTURES) + "/" + relative;
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    WritePng(path, board);
    return;
  }
  TDecodedImage golden, drawn;
  ASSERT_NO_THROW(LoadImageFile(golden, path)) << path;
  const std::vector<uint8_t> png = EncodePng(board);
  LoadImageMemory(drawn, png);
  ASSERT_EQ(golden.Width, drawn.Width);
  ASSERT_EQ(golden.Height, drawn.Height);
  EXPECT_TRUE(golden.Pixels == drawn.Pixels) << relative;
}

inline void ExpectTextGolden(const TVesperBoard& board, const std::string& file) {
  ExpectFixtureGolden(board, "text/" + file);
}

}  // namespace text_pictures
