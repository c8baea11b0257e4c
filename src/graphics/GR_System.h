// The system graphic: the window skin (folder "System"), the second system
// graphic with battle cursors, gauges and numbers ("System2"), the optional
// full-screen frame overlay ("Frame") and the symbol glyphs, with the
// drawing primitives built on them: window backgrounds and frames, cursor
// boxes and text into window sheets; arrows, timers, icons, shadows,
// gauges, battle cursors and numbers onto a board.
//
// Window skin (160 x 80): background (0, 0) 32 x 32; frame (32, 0) 32 x 32
// with the arrows at (40, 8) and (40, 16); cursor images at (64, 0) and
// (96, 0); icons (128, 0); background colour pixel (0, 32); shadow colour
// pixel (16, 32); timer digits (32, 32), colon (112, 32); vehicle shadow
// (128, 32) and (144, 32); 20 text colours of 16 x 16 from (0, 48).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/Font.h"
#include "graphics/FontGlyph.h"
#include "graphics/VesperRect.h"
#include "graphics/VesperSheet.h"

class TVesperBoard;

class TQelSystemGraphic {
 public:
  static constexpr int kSkinWidth = 160, kSkinHeight = 80;
  static constexpr int kSystem2Width = 80, kSystem2Height = 96;
  static constexpr int kGaugeWidth = 25;
  static constexpr int kGaugeOpacity = 96;

  TQelSystemGraphic();
  ~TQelSystemGraphic();
  TQelSystemGraphic(const TQelSystemGraphic&) = delete;
  TQelSystemGraphic& operator=(const TQelSystemGraphic&) = delete;

  // Loads the skin, the second graphic (and its gauge strip) and, when
  // frameName is not empty, the frame overlay (else the overlay is
  // cleared). Pictures are cut or padded to the fixed sizes. A missing or
  // broken picture raises the picture error.
  void Load(const std::string& skinName, const std::string& system2Name, const std::string& frameName);
  // 0 the gothic face, any other value the mincho face; its files are opened now.
  void SetFont(int choice);
  // The font files of both faces (the installed ones by default); glyphs
  // already rasterised are forgotten.
  void SetFontFiles(const TFontFiles& gothic, const TFontFiles& mincho);
  // The face FontChoice selects.
  TQelFont& Font();

  // The skin palette colour of pixel (0, 32): the plain menu background.
  TVesperPaletteEntry BackgroundColor() const;

  // Into a sheet.
  void DrawWindow(TVesperSheet& dest, int x, int y, int w, int h);
  void DrawWindowBackground(TVesperSheet& dest, int x, int y, int w, int h);
  void DrawWindowFrame(TVesperSheet& dest, int x, int y, int w, int h);
  // Cursor image 0 or 1 stretched over the rectangle by its pieces.
  void DrawCursorBox(TVesperSheet& dest, const TVesperRect& rect, int image);
  // Text in the game encoding in skin colour 0 to 19 with the skin's shadow. A
  // single-byte character is 6 pixels wide, a double-byte one 12; byte 1 is
  // a narrow space of 3; "$A" to "$z" are symbols 12 wide, "$$" a dollar
  // sign. Characters that would reach the right margin are left out.
  void DrawText(TVesperSheet& dest, int x, int y, int color, std::string_view text);
  // The advance DrawText gives the text, in pixels.
  static int TextWidth(std::string_view text);

  // Onto a board.
  void DrawUpArrow(TVesperBoard& board, int x, int y);
  void DrawDownArrow(TVesperBoard& board, int x, int y);
  // mm:ss from a frame count at 60 frames a second; the colon blinks.
  void DrawTimer(TVesperBoard& board, int x, int y, int frames);
  // One of the sixteen 8 x 8 icons (column and row 0 to 3).
  void DrawIcon(TVesperBoard& board, int x, int y, int column, int row);
  // Both shadow pieces at opacity strength div 4.
  void DrawVehicleShadow(TVesperBoard& board, int x, int y, int strength);
  // Caps, the 25-pixel gauge and fill pixels of gauge kind 0 to 2.
  void DrawGauge(TVesperBoard& board, int x, int y, int kind, int fill);
  // The same with gauge kind 2 at opacity 96.
  void DrawTranslucentGauge(TVesperBoard& board, int x, int y, int fill);
  // Cursor 0 or 1, animated 0, 1, 2, 1 every 20 counts.
  void DrawBattleCursor(TVesperBoard& board, int x, int y, int counter, int cursor = 0);
  // Decimal digits of the second graphic, 8 pixels apart.
  void DrawNumber(TVesperBoard& board, int x, int y, int value);
  void DrawFrameOverlay(TVesperBoard& board);

  TVesperSheet Skin;
  TVesperSheet ExFont;        // the symbol glyphs, index 1 ink
  bool Tiled = false;         // window backgrounds tiled (true) or stretched
  int FontChoice = 0;
  TVesperSheet System2;
  TVesperSheet GaugeStrip;    // rows 64 to 79 of the second graphic
  TVesperSheet FrameOverlay;

 private:
  // The 8 x 8 piece scheme of a 32 x 32 skin block over a rectangle.
  void DrawPieces(TVesperSheet& dest, int x, int y, int w, int h, int sx, int sy, bool innerFill);
  void DrawGaugeFrom(TVesperBoard& board, TVesperSheet& sheet, int row, int x, int y, int fill);
  // Places one glyph in the colour texture at (tx, ty) with shadow index s.
  void PlaceGlyph(TVesperSheet& dest, long long x, long long y, const TFontGlyph& glyph, int tx, int ty,
                  uint8_t shadow) const;

  TFontFiles FGothicFiles, FMinchoFiles;
  std::unique_ptr<TQelFont> FGothic, FMincho;
  std::array<TFontGlyph, 52> FSymbols{};
};
