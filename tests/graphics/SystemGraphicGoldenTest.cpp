// Windows with frames, cursors, arrows and text in several colours drawn by
// the installed 12-pixel faces, the symbol glyphs, and the board
// primitives, against checked pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/SystemGraphicFixture.h"

namespace {

using namespace text_pictures;

bool FontsInstalled() {
  for (const TFontFiles& f : {TFontFiles::Gothic(), TFontFiles::Mincho()})
    for (const std::string& path : {f.SingleByte, f.Katakana, f.DoubleByte, f.Outline})
      if (!std::filesystem::exists(path)) return false;
  return true;
}

// A window composed in its own sheet, then shown on the board.
void ShowWindow(TQelSystemGraphic& g, TVesperBoard& board, int x, int y, TVesperSheet& sheet) {
  sheet.Palette = g.Skin.Palette;
  sheet.UpdateColors();
  sheet.Transparent = true;
  board.Draw(x, y, sheet, sheet.GetBounds());
}

void DrawScene(TQelSystemGraphic& g, TVesperBoard& board) {
  const TVesperPaletteEntry back = g.BackgroundColor();
  board.FillRect({0, 0, 320, 240}, back.Red, back.Green, back.Blue);

  // A menu window: stretched background, frame, a blinking cursor on the
  // second line, text in colours 0, 1, 2, 3, 4, 5 and 13 with symbols.
  TVesperSheet menu(200, 96);
  g.DrawWindow(menu, 0, 0, 200, 96);
  g.DrawCursorBox(menu, TVesperRect::Sized(4, 24, 192, 16), 0);
  g.DrawText(menu, 8, 8, 0, "Kestrel $K$I$M costs $$100");
  g.DrawText(menu, 8, 24, 1, "Terms\x01:\x01" "Attack");
  g.DrawText(menu, 8, 40, 2, "Raised");
  g.DrawText(menu, 56, 40, 3, "Lowered");
  g.DrawText(menu, 110, 40, 13, "Colour 13");
  g.DrawText(menu, 8, 56, 4, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd \xb6\xc0\xb6\xc5");
  g.DrawText(menu, 8, 72, 5, "HP 0 \x82\x4f\x82\x50 $a$b$c$h$");
  ShowWindow(g, board, 4, 4, menu);
  g.DrawUpArrow(board, 96, 4);
  g.DrawDownArrow(board, 96, 92);

  // A narrow tiled window whose double-byte lines reach the fit margin:
  // the ideographic comma at the margin is kept, the kana after it and the
  // kana at the margin on the second line are left out.
  g.Tiled = true;
  TVesperSheet narrow(120, 48);
  g.DrawWindow(narrow, 0, 0, 120, 48);
  g.DrawText(narrow, 6, 8, 0, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x81\x41\x82\xaf");
  g.DrawText(narrow, 6, 24, 0, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf");
  ShowWindow(g, board, 200, 4, narrow);
  g.Tiled = false;

  // Cursor image 1 over a small window in the mincho face, colours 10 to 19.
  g.SetFont(1);
  TVesperSheet second(120, 64);
  g.DrawWindow(second, 0, 0, 120, 64);
  g.DrawCursorBox(second, TVesperRect::Sized(4, 8, 112, 16), 1);
  for (int c = 10; c < 20; ++c)
    g.DrawText(second, 8 + 10 * (c - 10), 8 + 16 * ((c - 10) % 3), c, "\x96\xbe");
  ShowWindow(g, board, 200, 54, second);
  g.SetFont(0);

  // The symbol picture itself.
  TVesperSheet& symbols = g.ExFont;
  board.Draw(6, 104, symbols, symbols.GetBounds());

  // Board primitives.
  g.DrawTimer(board, 200, 120, 3599);
  g.DrawTimer(board, 250, 120, 3600);
  for (int kind = 0; kind < 3; ++kind) g.DrawGauge(board, 180, 140 + 16 * kind, kind, 25 - 12 * kind);
  g.DrawTranslucentGauge(board, 250, 140, 18);
  g.DrawBattleCursor(board, 220, 190, 0, 0);
  g.DrawBattleCursor(board, 240, 190, 20, 0);
  g.DrawBattleCursor(board, 260, 190, 40, 1);
  g.DrawNumber(board, 230, 210, 1203);
  for (int cell = 0; cell < 16; ++cell) g.DrawIcon(board, 6 + 10 * cell, 160, cell % 4, cell / 4);
  g.DrawVehicleShadow(board, 180, 200, 640);
  g.DrawFrameOverlay(board);
}

TEST(SystemGraphicGolden, WindowsTextAndBoardPrimitives) {
  if (!FontsInstalled()) GTEST_SKIP() << "the Japanese font packages are not installed";
  TSystemFolder folder;
  TQelSystemGraphic graphic;
  graphic.Load("Skin", "Skin2", "Border");
  TVesperBoard board(320, 240);
  DrawScene(graphic, board);
  ExpectTextGolden(board, "windows.png");
}

}  // namespace
