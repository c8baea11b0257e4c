/*
 * Draws interface parts cut from two pictures of fixed layout: windows, cursor boxes and text into
 * paletted sheets, and arrows, timers, gauges and numbers onto a board. Load fills the pictures
 * and has to run before their parts can show, while the symbol glyphs are ready from construction
 * and Font() makes the fonts on demand. TextWidth and DrawText both split a string with NextUnit,
 * so measuring and drawing agree, and PlaceGlyph then writes the pixels. Frames and cursor boxes
 * share DrawPieces, and both kinds of gauge share DrawGaugeFrom.
 */
#include "graphics/GR_System.h"

#include <algorithm>
#include <climits>

#include "graphics/ExFont.h"
#include "graphics/VesperBoard.h"
#include "shell/ResourceFinder.h"
#include "shell/TextEncoding.h"

namespace {

constexpr int kPiece = 8;
constexpr uint8_t kNarrowSpace = 1;

// Remainder with the sign of the divisor (b > 0).
long long FloorMod(long long a, long long b) {
  // The % operator truncates toward zero, so -1 % 20 is -1; adding b makes it 19 and keeps the
  // result in 0 to b - 1.
  const long long r = a % b;
  return r < 0 ? r + b : r;
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The four full-width punctuation marks (、。，．) that may reach into the margin.
bool MayReachMargin(unsigned int code) {
  if (code < 256) return false;
  const char32_t cp = GameEncoding().CodePoint(code);
  return cp == 0x3001 || cp == 0x3002 || cp == 0xFF0C || cp == 0xFF0E;
}

// One piece of 8 x 8 from the skin; pieces far outside the target are
// skipped before any int arithmetic could overflow.
void DrawPiece(TVesperSheet& dest, long long x, long long y, const TVesperSheet& skin, int sx, int sy) {
  if (x <= -kPiece || y <= -kPiece || x >= dest.Width() || y >= dest.Height()) return;
  dest.Draw(static_cast<int>(x), static_cast<int>(y), skin, TVesperRect::Sized(sx, sy, kPiece, kPiece));
}

// Piece numbers 1 .. n at origin + 8 i that may touch [0, limit).
void PieceRange(long long origin, long long n, long long limit, long long& first, long long& last) {
  // Both bounds are rounded outward and DrawPiece drops the excess. With origin -100 the first
  // piece is 92 / 8 - 1 = 10, at -20, though piece 12 at -4 is the first to show.
  first = std::max<long long>(1, (-origin - kPiece) / kPiece - 1);
  last = std::min<long long>(n, (limit - origin) / kPiece + 1);
}

// One character of text: its glyph source, bytes consumed and width in
// units of 6 pixels.
struct TTextUnit {
  // NextUnit fills these fields by position, so their order must stay. Cells is 0 for the narrow
  // space, whose 3 pixels are no multiple of 6 and are added by the callers.
  enum EKind { kNarrow, kSymbol, kFont } Kind = kFont;
  unsigned int Code = 0;  // font code, or symbol index
  int Bytes = 1;
  int Cells = 1;
};

// Splits off the character at i, which must be below text.size(); callers step on by Bytes. A '$'
// that ends the text, or is followed by neither a letter nor another '$', is treated like an
// ordinary character.
TTextUnit NextUnit(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  const bool hasNext = i + 1 < text.size();
  if (b == kNarrowSpace) return {TTextUnit::kNarrow, 0, 1, 0};
  if (b == '$' && hasNext) {
    const unsigned char next = byte(i + 1);
    if (IsAsciiLetter(next))
      return {TTextUnit::kSymbol, static_cast<unsigned int>(ExFontIndex(static_cast<char>(next))), 2, 2};
    if (next == '$') return {TTextUnit::kFont, '$', 2, 1};
  }
  // A lead byte that ends the text stands alone.
  const TTextChar ch = GameEncoding().CharAt(text, i);
  if (ch.Length == 2) return {TTextUnit::kFont, ch.Code, 2, 2};
  return {TTextUnit::kFont, b, 1, 1};
}

}  // namespace

TQelSystemGraphic::TQelSystemGraphic()
    : Skin(kSkinWidth, kSkinHeight),
      System2(kSystem2Width, kSystem2Height),
      GaugeStrip(kSystem2Width, 16),
      FrameOverlay(320, 240),
      FGothicFiles(TFontFiles::Gothic()),
      FMinchoFiles(TFontFiles::Mincho()) {
  BuildExFontSheet(ExFont);
  // NextUnit's symbol codes index this array directly, so its order must match ExFontIndex.
  for (int i = 0; i < kExFontSymbols; ++i) FSymbols[static_cast<size_t>(i)] = ExFontGlyph(i);
  Skin.Transparent = true;
  System2.Transparent = true;
  GaugeStrip.Transparent = true;
  GaugeStrip.Opacity = kGaugeOpacity;
  FrameOverlay.Transparent = true;
}

TQelSystemGraphic::~TQelSystemGraphic() = default;

void TQelSystemGraphic::Load(const std::string& skinName, const std::string& system2Name,
                             const std::string& frameName) {
  Skin.LoadFromFile(FindResourceFile(skinName, "System", PictureExtensions), true);
  const std::string system2 = FindResourceFile(system2Name, "System2", PictureExtensions);
  System2.LoadFromFile(system2, true);
  // The strip keeps its rows in a sheet of its own, so its lower opacity leaves System2 alone.
  GaugeStrip.LoadFromFile(system2, {0, 64}, true);
  if (frameName.empty())
    FrameOverlay.Clear();
  else
    FrameOverlay.LoadFromFile(FindResourceFile(frameName, "Frame", PictureExtensions), true);
}

void TQelSystemGraphic::SetFont(int choice) {
  FontChoice = choice;
  // Opens the face's files now rather than in the frame that first shows text.
  Font().UsesBuiltinFace();
}

void TQelSystemGraphic::SetFontFiles(const TFontFiles& gothic, const TFontFiles& mincho) {
  // With both fonts dropped, Font() builds the chosen one from these files at its next call.
  // References it returned earlier are dead from here on.
  FGothicFiles = gothic;
  FMinchoFiles = mincho;
  FGothic.reset();
  FMincho.reset();
}

TQelFont& TQelSystemGraphic::Font() {
  // Glyphs are kept per encoding: a font made for another one is replaced.
  std::unique_ptr<TQelFont>& font = FontChoice == 0 ? FGothic : FMincho;
  if (!font || font->Encoding() != GameEncoding())
    font = std::make_unique<TQelFont>(FontChoice == 0 ? FGothicFiles : FMinchoFiles, GameEncoding());
  // The reference holds until SetFontFiles runs or a later call finds the encoding changed, so it
  // should be fetched anew rather than stored.
  return *font;
}

TVesperPaletteEntry TQelSystemGraphic::BackgroundColor() const {
  // The pixel holds an index into the skin's palette. The entry is a copy, so clearing Flags
  // leaves that palette as loaded.
  TVesperPaletteEntry entry = Skin.Palette[Skin.ScanLine(32)[0]];
  entry.Flags = 0;
  return entry;
}

void TQelSystemGraphic::DrawWindow(TVesperSheet& dest, int x, int y, int w, int h) {
  // The background comes first because it fills the whole rectangle and would wipe out the frame.
  DrawWindowBackground(dest, x, y, w, h);
  DrawWindowFrame(dest, x, y, w, h);
}

void TQelSystemGraphic::DrawWindowBackground(TVesperSheet& dest, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Only the part of the window inside the sheet is visited.
  const long long i0 = std::max<long long>(0, -static_cast<long long>(y));
  const long long i1 = std::min<long long>(h, static_cast<long long>(dest.Height()) - y);
  const long long j0 = std::max<long long>(0, -static_cast<long long>(x));
  const long long j1 = std::min<long long>(w, static_cast<long long>(dest.Width()) - x);
  for (long long i = i0; i < i1; ++i) {
    // Stretched to a height of 80, the last line takes skin row 79 * 32 / 80 = 31, so the row
    // stays within the 32 x 32 block. Since i counts from the window's own top even when that is
    // cut off, clipping does not shift the pattern.
    const long long sy = Tiled ? i % 32 : i * 32 / h;
    const uint8_t* src = Skin.ScanLine(static_cast<int>(sy));
    uint8_t* row = dest.ScanLine(static_cast<int>(y + i));
    // Palette indexes are copied as they are, so dest needs the skin's palette to show the same
    // colours.
    for (long long j = j0; j < j1; ++j) row[x + j] = src[Tiled ? j % 32 : j * 32 / w];
  }
}

void TQelSystemGraphic::DrawWindowFrame(TVesperSheet& dest, int x, int y, int w, int h) {
  DrawPieces(dest, x, y, w, h, 32, 0, false);
}

void TQelSystemGraphic::DrawCursorBox(TVesperSheet& dest, const TVesperRect& rect, int image) {
  const long long sx = 64 + 32LL * image;
  // Half the int range leaves room for the offsets of up to 24 that DrawPieces adds to sx.
  if (sx < INT_MIN / 2 || sx > INT_MAX / 2) return;
  const long long w = rect.WideWidth(), h = rect.WideHeight();
  if (w > INT_MAX || h > INT_MAX) return;
  DrawPieces(dest, rect.Left, rect.Top, static_cast<int>(w), static_cast<int>(h), static_cast<int>(sx), 0, true);
}

void TQelSystemGraphic::DrawPieces(TVesperSheet& dest, int x, int y, int w, int h, int sx, int sy,
                                   bool innerFill) {
  if (w < kPiece || h < kPiece) return;
  const long long X = x, Y = y;
  // Counts the pieces between the corners, rounded up: a width of 50 gives 57 / 8 - 2 = 5, at 8 to
  // 40, and the right corner at 42 overlaps the last. Widths of 8 to 16 give 0 or less, and the
  // loops do not run.
  const long long nW = (static_cast<long long>(w) + 7) / 8 - 2;
  const long long nH = (static_cast<long long>(h) + 7) / 8 - 2;
  const long long right = X + w - kPiece, bottom = Y + h - kPiece;
  long long i0, i1, j0, j1;
  PieceRange(X, nW, dest.Width(), i0, i1);
  PieceRange(Y, nH, dest.Height(), j0, j1);
  // Fill, edges and corners must be drawn in this order, so that each covers the overlap left by
  // the rounding before it.
  if (innerFill)
    for (long long j = j0; j <= j1; ++j)
      for (long long i = i0; i <= i1; ++i)
        DrawPiece(dest, X + 8 * i, Y + 8 * j, Skin, sx + (i % 2 ? 16 : 8), sy + (j % 2 ? 16 : 8));
  // The two middle pieces of the block alternate, starting with the one at 16 next to the left
  // corner.
  for (long long i = i0; i <= i1; ++i) {
    const int column = sx + (i % 2 ? 16 : 8);
    DrawPiece(dest, X + 8 * i, Y, Skin, column, sy);
    DrawPiece(dest, X + 8 * i, bottom, Skin, column, sy + 24);
  }
  for (long long j = j0; j <= j1; ++j) {
    const int row = sy + (j % 2 ? 16 : 8);
    DrawPiece(dest, X, Y + 8 * j, Skin, sx, row);
    DrawPiece(dest, right, Y + 8 * j, Skin, sx + 24, row);
  }
  DrawPiece(dest, X, Y, Skin, sx, sy);
  DrawPiece(dest, right, Y, Skin, sx + 24, sy);
  DrawPiece(dest, X, bottom, Skin, sx, sy + 24);
  DrawPiece(dest, right, bottom, Skin, sx + 24, sy + 24);
}

int TQelSystemGraphic::TextWidth(std::string_view text) {
  long long width = 0;
  for (size_t i = 0; i < text.size();) {
    const TTextUnit unit = NextUnit(text, i);
    // An "A" followed by "$B" adds 6 and then 12, which makes 18.
    width += unit.Kind == TTextUnit::kNarrow ? 3 : 6 * unit.Cells;
    i += static_cast<size_t>(unit.Bytes);
  }
  return static_cast<int>(std::min<long long>(width, INT_MAX));
}

void TQelSystemGraphic::DrawText(TVesperSheet& dest, int x, int y, int color, std::string_view text) {
  // Colours wrap into 0 to 19, ten to a row. Colour 13 gives tx = 3 * 16 + 2 = 50 and ty = 48 + 16
  // + 4 = 68; -1 counts as 19.
  const long long c = FloorMod(color, 20);
  const int tx = static_cast<int>(c % 10) * 16 + 2;
  const int ty = 48 + static_cast<int>(c / 10) * 16 + 4;
  const uint8_t shadow = Skin.ScanLine(32)[16];
  TQelFont& font = Font();
  long long penX = x;
  for (size_t i = 0; i < text.size();) {
    const TTextUnit unit = NextUnit(text, i);
    i += static_cast<size_t>(unit.Bytes);
    if (unit.Kind == TTextUnit::kNarrow) {
      penX += 3;
      continue;
    }
    // On a sheet 320 wide, a character of two cells must start before 302 and one of a single cell
    // before 308. Exactly at the limit, only the marks MayReachMargin accepts are drawn.
    const long long limit = static_cast<long long>(dest.Width()) - 6LL * unit.Cells - 6;
    const bool fits = penX < limit || (penX == limit && unit.Kind == TTextUnit::kFont && MayReachMargin(unit.Code));
    if (fits) {
      const TFontGlyph& glyph = unit.Kind == TTextUnit::kSymbol ? FSymbols[unit.Code] : font.Glyph(unit.Code);
      PlaceGlyph(dest, penX, y, glyph, tx, ty, shadow);
    }
    // The pen moves on even past a character left out, in step with TextWidth.
    penX += 6LL * unit.Cells;
  }
}

void TQelSystemGraphic::PlaceGlyph(TVesperSheet& dest, long long x, long long y, const TFontGlyph& glyph,
                                   int tx, int ty, uint8_t shadow) const {
  const long long width = dest.Width(), height = dest.Height();
  // Rows top to bottom: the ink of a row covers the shadow of the row above.
  for (int i = 0; i < TFontGlyph::kSize; ++i) {
    // Bit j stands for glyph column j, with the lowest bit leftmost. Below, b &= b - 1 clears the
    // lowest set bit, so binary 101 visits columns 0 and 2.
    const unsigned int bits = glyph.Rows[static_cast<size_t>(i)];
    if (!bits) continue;
    // Shadow index 0 means no shadow. The shadow lies one pixel right of and below the ink and is
    // handled before the ink's clip test, because its row can be 0 while the ink's is still -1.
    if (shadow != 0) {
      const long long sy = y + i + 3;
      if (sy >= 0 && sy < height) {
        uint8_t* row = dest.ScanLine(static_cast<int>(sy));
        for (unsigned int b = bits; b; b &= b - 1) {
          const long long sx = x + __builtin_ctz(b) + 1;
          if (sx >= 0 && sx < width) row[sx] = shadow;
        }
      }
    }
    const long long iy = y + i + 2;
    if (iy < 0 || iy >= height) continue;
    uint8_t* row = dest.ScanLine(static_cast<int>(iy));
    // Each ink pixel takes the texture pixel of its own row and column, so a pattern in the colour
    // block shows through the letters.
    const uint8_t* texture = Skin.ScanLine(ty + i) + tx;
    for (unsigned int b = bits; b; b &= b - 1) {
      const int j = __builtin_ctz(b);
      const long long ix = x + j;
      if (ix >= 0 && ix < width) row[ix] = texture[j];
    }
  }
}

void TQelSystemGraphic::DrawUpArrow(TVesperBoard& board, int x, int y) {
  board.Draw(x, y, Skin, TVesperRect::Sized(40, 8, 16, 8));
}

void TQelSystemGraphic::DrawDownArrow(TVesperBoard& board, int x, int y) {
  board.Draw(x, y, Skin, TVesperRect::Sized(40, 16, 16, 8));
}

void TQelSystemGraphic::DrawTimer(TVesperBoard& board, int x, int y, int frames) {
  // Shown as 00:00 to 99:59; a value outside cannot be written in two
  // digits per field.
  const int shown = std::clamp(frames, 0, 100 * 3600 - 1);
  // 5430 frames give 1 minute and 5430 / 60 % 60 = 30 seconds, shown as 01:30.
  const int minutes = shown / 3600, seconds = shown / 60 % 60;
  const int digits[4] = {minutes / 10, minutes % 10, seconds / 10, seconds % 10};
  // Place 2 is left free for the colon, which shows only in the second half of each second.
  const int places[4] = {0, 1, 3, 4};
  for (int k = 0; k < 4; ++k)
    board.Draw(x + 8 * places[k], y, Skin, TVesperRect::Sized(32 + 8 * digits[k], 32, 8, 16));
  if (shown % 60 >= 30) board.Draw(x + 16, y, Skin, TVesperRect::Sized(112, 32, 8, 16));
}

void TQelSystemGraphic::DrawIcon(TVesperBoard& board, int x, int y, int column, int row) {
  // Cells this far out lie outside the skin; the guard keeps the arithmetic in range.
  if (column < -32 || column > 32 || row < -32 || row > 32) return;
  board.Draw(x, y, Skin, TVesperRect::Sized(128 + 8 * column, 8 * row, 8, 8));
}

void TQelSystemGraphic::DrawVehicleShadow(TVesperBoard& board, int x, int y, int strength) {
  // Opacity belongs to the shared skin sheet, so it must go back to 255 afterwards, or later
  // arrows, digits and icons would use it too. A strength of 128 gives 32.
  Skin.Opacity = strength / 4;
  board.Draw(x, y, Skin, TVesperRect::Sized(128, 32, 16, 16));
  board.Draw(x, y, Skin, TVesperRect::Sized(144, 32, 16, 16));
  Skin.Opacity = 255;
}

void TQelSystemGraphic::DrawGaugeFrom(TVesperBoard& board, TVesperSheet& sheet, int row, int x, int y,
                                      int fill) {
  // x is the left edge of the bar, not of the whole gauge: the caps cover x - 16 to x - 1 and x +
  // 25 to x + 40.
  board.Draw(x - 16, y, sheet, TVesperRect::Sized(0, row, 16, 16));
  board.StretchDraw(TVesperRect::Sized(x, y, kGaugeWidth, 16), sheet, TVesperRect::Sized(16, row, 16, 16));
  board.Draw(x + kGaugeWidth, y, sheet, TVesperRect::Sized(32, row, 16, 16));
  // fill is a width in pixels. 24 still takes the picture at column 48, while 25 or more takes the
  // one at 64; zero or less leaves the gauge empty.
  if (fill > 0)
    board.StretchDraw(TVesperRect::Sized(x, y, fill, 16), sheet,
                      TVesperRect::Sized(fill < kGaugeWidth ? 48 : 64, row, 16, 16));
}

void TQelSystemGraphic::DrawGauge(TVesperBoard& board, int x, int y, int kind, int fill) {
  // Rows outside the picture draw nothing; the guard keeps the arithmetic in range.
  if (kind < -2 || kind > 3) return;
  // Kind -2 starts at row 0, kind 2 at 64 and kind 3 at 80, the last 16 rows of the sheet.
  DrawGaugeFrom(board, System2, 32 + 16 * kind, x, y, fill);
}

void TQelSystemGraphic::DrawTranslucentGauge(TVesperBoard& board, int x, int y, int fill) {
  DrawGaugeFrom(board, GaugeStrip, 0, x, y, fill);
}

void TQelSystemGraphic::DrawBattleCursor(TVesperBoard& board, int x, int y, int counter, int cursor) {
  // Counter 65 gives step 3, which shows frame 1 again on the way back to 0. FloorMod keeps the
  // step in 0 to 3 for negative counters too.
  const long long step = FloorMod(counter / 20, 4);
  const int frame = step == 3 ? 1 : static_cast<int>(step);
  board.Draw(x, y, System2, TVesperRect::Sized(16 * frame, cursor == 0 ? 0 : 16, 16, 16));
}

void TQelSystemGraphic::DrawNumber(TVesperBoard& board, int x, int y, int value) {
  // Digits of the magnitude; values are never meant to be negative.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  // Digits are stored lowest first, 305 as 5, 0, 3, and read backwards when drawn. The do loop
  // runs once even for 0, so a zero still shows one digit.
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  for (int k = 0; k < count; ++k)
    board.Draw(x + 8 * k, y, System2, TVesperRect::Sized(8 * digits[count - 1 - k], 80, 8, 16));
}

void TQelSystemGraphic::DrawFrameOverlay(TVesperBoard& board) {
  board.Draw(0, 0, FrameOverlay, FrameOverlay.GetBounds());
}
