/*
 * Checks, pixel by pixel, how a 5-6-5 board takes pictures from a palette sheet by plain, blended,
 * stretched, zoomed, rotated and waved draws, and how boards are filled, copied and handed to a
 * display. The fixture tests draw a tiny sheet onto a blue board and compare the result with a
 * slow reference that maps board pixels back to the source, or with colours worked out by hand.
 * Palette entries are set first, then UpdateColors is called, then the sheet is drawn. Draws
 * accumulate on the board, so tests refill it before a picture that must be judged alone.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"
#include "platform/Platform.h"
#include "platform/Errors.h"

namespace {

// Takes field values, not 8-bit channels: r and b from 0 to 31, g from 0 to 63. Nothing is masked,
// so a larger value would spill into the neighbouring field.
constexpr uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }
// The sheet's own indices reach 12, whose blue is 12 / 4 = 3, so full blue cannot be mistaken for
// a pixel drawn from the fixture's palette.
constexpr uint16_t kBoardBackground = Rgb(0, 0, 31);

// A 4 x 3 sheet whose index at (x, y) is 1 + x + 4y, except index 0 at (1, 1);
// palette entry i is (8 i, 4 i, 2 i), so its colour is (i, i, i / 4).
struct TSheetFixture : ::testing::Test {
  TSheetFixture() : Sheet(4, 3), Board(8, 6) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) Sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + x + 4 * y);
    Sheet.ScanLine(1)[1] = 0;
    // Stopping at 32 entries keeps 8 * i within a byte (31 gives 248). Dropping the low bits turns
    // 8i, 4i and 2i into the fields i, i and i / 4.
    for (int i = 0; i < 32; ++i) Sheet.SetPaletteEntry(i, uint8_t(8 * i), uint8_t(4 * i), uint8_t(2 * i));
    Sheet.UpdateColors();
    FillBackground();
  }
  // FillRect takes 8-bit channels and applies the board's brightness, so this yields
  // kBoardBackground only while a test has left the brightness as constructed.
  void FillBackground() { Board.FillRect({0, 0, 8, 6}, 0, 0, 255); }
  uint16_t Colour(int index) const { return Rgb(index, index, index / 4); }
  // The board expected after drawing srcRect at (x, y): every board pixel whose
  // source falls inside both srcRect and the sheet shows that source pixel.
  std::vector<uint16_t> Expected(int x, int y, const TVesperRect& src, bool transparent) const {
    std::vector<uint16_t> out(48, kBoardBackground);
    for (int by = 0; by < 6; ++by)
      for (int bx = 0; bx < 8; ++bx) {
        // Walking the board and looking back at the source needs no clipping arithmetic that could
        // share a mistake with Draw. With x = -2 and Left = 0, board column 0 shows source column
        // 2.
        const long sx = long(bx) - x + src.Left, sy = long(by) - y + src.Top;
        if (sx < src.Left || sx >= src.Right || sy < src.Top || sy >= src.Bottom) continue;
        // A source rectangle that starts outside the sheet does not pull the picture over: for
        // {-1, -1, 3, 2} drawn at (2, 1), sheet pixel (0, 0) lands at board (3, 2).
        if (sx < 0 || sx >= 4 || sy < 0 || sy >= 3) continue;
        const int index = Sheet.ScanLine(int(sy))[sx];
        if (transparent && index == 0) continue;
        out[by * 8 + bx] = Colour(index);
      }
    return out;
  }
  // 48 is the 8 x 6 board read as one run, row after row, in the same by * 8 + bx order that
  // Expected fills.
  std::vector<uint16_t> Pixels() const { return {Board.Pixels(), Board.Pixels() + 48}; }

  // GoogleTest builds a new fixture for each test, so tests may change Opacity, Transparent,
  // Brightness or the palette without restoring them.
  TVesperSheet Sheet;
  TVesperBoard Board;
};

}  // namespace

TEST_F(TSheetFixture, DrawClipsOnEverySide) {
  struct TCase { const char* Name; int X, Y; TVesperRect Src; };
  // In the case with all four corners off, sheet pixel (0, 0) lands at -1 + 5 = 4 on both axes, so
  // the six-row board shows just the sheet's first two rows, at columns 4 to 7.
  const TCase cases[] = {
      {"inside", 2, 1, {0, 0, 4, 3}},
      {"left", -2, 1, {0, 0, 4, 3}},
      {"right", 6, 1, {0, 0, 4, 3}},
      {"top", 1, -2, {0, 0, 4, 3}},
      {"bottom", 1, 5, {0, 0, 4, 3}},
      {"all four corners off", -1, -1, {-5, -5, 20, 20}},
      {"source rectangle partly outside the sheet", 2, 1, {-1, -1, 3, 2}},
      {"source sub-rectangle", 0, 0, {1, 1, 3, 3}},
      {"entirely outside", 9, 0, {0, 0, 4, 3}},
      {"extreme positions", INT_MAX - 1, INT_MIN + 1, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
  };
  for (bool transparent : {false, true})
    for (const TCase& k : cases) {
      SCOPED_TRACE(std::string(k.Name) + (transparent ? ", transparent" : ""));
      FillBackground();
      Sheet.Transparent = transparent;
      Board.Draw(k.X, k.Y, Sheet, k.Src);
      EXPECT_EQ(Pixels(), Expected(k.X, k.Y, k.Src, transparent));
    }
}

// Hand-computed blends of red (31, 0, 0) over blue (0, 0, 31): weights
// Opacity + 1 and 256 - Opacity, each channel shifted right by 8.
TEST_F(TSheetFixture, OpacityBlendsEveryChannel) {
  struct TCase { int Opacity; uint16_t Expected; };
  // At 254 red is 31 x 255 >> 8 = 30 and blue 31 x 2 >> 8 = 0; at 128 they are 31 x 129 >> 8 = 15
  // and 31 x 128 >> 8 = 15. Opacities beyond either end behave like 255 and 0.
  const TCase cases[] = {
      {255, Rgb(31, 0, 0)}, {300, Rgb(31, 0, 0)},  {254, Rgb(30, 0, 0)},
      {128, Rgb(15, 0, 15)}, {0, Rgb(0, 0, 31)},    {-20, Rgb(0, 0, 31)},
  };
  // Entry 1 is the one to change because the sheet holds index 1 at (0, 0), the single pixel drawn
  // below.
  Sheet.SetPaletteEntry(1, 255, 0, 0);
  Sheet.UpdateColors();
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Opacity);
    FillBackground();
    Sheet.Opacity = k.Opacity;
    Board.Draw(0, 0, Sheet, {0, 0, 1, 1});
    EXPECT_EQ(Board.ScanLine(0)[0], k.Expected);
    EXPECT_EQ(Board.ScanLine(0)[1], kBoardBackground);
  }
  // Green uses its own 6-bit field: (63 x 129 + 0) >> 8 = 31.
  Sheet.SetPaletteEntry(1, 0, 255, 0);
  Sheet.UpdateColors();
  Sheet.Opacity = 128;
  FillBackground();
  Board.Draw(0, 0, Sheet, {0, 0, 1, 1});
  EXPECT_EQ(Board.ScanLine(0)[0], Rgb(0, 31, 15));
}

TEST_F(TSheetFixture, TransparentBlendLeavesIndexZeroUntouched) {
  Sheet.Transparent = true;
  Sheet.Opacity = 128;
  Board.Draw(0, 0, Sheet, Sheet.GetBounds());
  EXPECT_EQ(Board.ScanLine(1)[1], kBoardBackground);
  // Index 5 at (0, 1) has colour (5, 5, 1), which blends over blue to (2, 2, 16), so a drawn pixel
  // does differ from the background.
  EXPECT_NE(Board.ScanLine(1)[0], kBoardBackground);
}

TEST_F(TSheetFixture, DrawFollowsTheBoardBrightness) {
  Board.Brightness = 50;
  Board.Draw(0, 0, Sheet, Sheet.GetBounds());
  // Draw passes the board's brightness on to the sheet, and the sheet keeps it afterwards; the
  // caller needs no UpdateColors of its own for this.
  EXPECT_EQ(Sheet.Brightness, 50);
  EXPECT_EQ(Board.ScanLine(0)[3], Rgb(2, 2, 0)) << "index 4: (4, 4, 1) halved";
}

TEST_F(TSheetFixture, StretchDrawScalesAndClips) {
  // 2 x 2 source doubled: each source pixel becomes a 2 x 2 block.
  Board.StretchDraw({1, 1, 5, 5}, Sheet, {2, 0, 4, 2});
  EXPECT_EQ(Board.ScanLine(1)[1], Colour(3));
  EXPECT_EQ(Board.ScanLine(2)[2], Colour(3));
  EXPECT_EQ(Board.ScanLine(1)[3], Colour(4));
  // Board (4, 4) is offset 3 in the 4-wide target, and 3 x 2 / 4 = 1 picks source (3, 1), which
  // holds index 1 + 3 + 4 = 8.
  EXPECT_EQ(Board.ScanLine(4)[4], Colour(8));
  EXPECT_EQ(Board.ScanLine(0)[1], kBoardBackground);
  EXPECT_EQ(Board.ScanLine(5)[5], kBoardBackground);

  // Halving: destination column i shows source column 2i.
  FillBackground();
  Board.StretchDraw({0, 0, 2, 3}, Sheet, {0, 0, 4, 3});
  EXPECT_EQ(Board.ScanLine(0)[1], Colour(3));
  EXPECT_EQ(Board.ScanLine(0)[2], kBoardBackground);

  // Clipped on the left and the right: every visible column keeps the
  // column map of the unclipped rectangle.
  for (TVesperRect dst : {TVesperRect{-3, 0, 5, 6}, TVesperRect{4, 0, 12, 6}}) {
    FillBackground();
    Board.StretchDraw(dst, Sheet, Sheet.GetBounds());
    for (int bx = std::max(dst.Left, 0); bx < std::min(dst.Right, 8); ++bx)
      for (int by = 0; by < 6; ++by) {
        const int sx = (bx - dst.Left) * 4 / 8, sy = by * 3 / 6;
        EXPECT_EQ(Board.ScanLine(by)[bx], Colour(Sheet.ScanLine(sy)[sx])) << bx << "," << by;
      }
  }
}

TEST_F(TSheetFixture, StretchDrawWithEqualSizesIsDraw) {
  Board.StretchDraw({-1, 2, 3, 5}, Sheet, Sheet.GetBounds());
  const auto stretched = Pixels();
  FillBackground();
  Board.Draw(-1, 2, Sheet, Sheet.GetBounds());
  EXPECT_EQ(stretched, Pixels());
}

// Empty and inverted rectangles return at once instead of dividing by
// zero or drawing backwards.
TEST_F(TSheetFixture, StretchDrawIgnoresEmptyAndInvertedRectangles) {
  struct TCase { TVesperRect Dst, Src; };
  // With both rectangles inverted the signs would cancel in the scale, so each has to be refused
  // by itself. The last two sources are well formed but miss the sheet entirely, and also draw
  // nothing.
  const TCase cases[] = {
      {{0, 0, 0, 4}, {0, 0, 4, 3}}, {{0, 0, 4, 0}, {0, 0, 4, 3}}, {{4, 0, 0, 4}, {0, 0, 4, 3}},
      {{0, 4, 4, 0}, {0, 0, 4, 3}}, {{0, 0, 8, 6}, {0, 0, 0, 3}}, {{0, 0, 8, 6}, {0, 0, 4, 0}},
      {{0, 0, 8, 6}, {4, 0, 0, 3}}, {{0, 0, 8, 6}, {0, 3, 4, 0}}, {{5, 5, 1, 1}, {4, 3, 0, 0}},
      {{0, 0, 8, 6}, {10, 10, 20, 20}}, {{0, 0, 8, 6}, {-20, -20, -10, -10}},
  };
  // The board is not refilled between cases, since the background from the constructor has to
  // survive them all.
  for (const TCase& k : cases) {
    Board.StretchDraw(k.Dst, Sheet, k.Src);
    EXPECT_EQ(Pixels(), std::vector<uint16_t>(48, kBoardBackground))
        << k.Dst.Left << "," << k.Dst.Top << "," << k.Dst.Right << "," << k.Dst.Bottom;
  }
}

TEST_F(TSheetFixture, DrawZoomOnlyStretchesWhenTheZoomIsNotOne) {
  // The corner is position minus pivot, (2.5, 1.5), and halves round to the even number, which
  // gives 2 for both.
  Board.DrawZoom(4.5, 3, Sheet, Sheet.GetBounds(), 2, 1.5, 1.0);
  EXPECT_EQ(Pixels(), Expected(2, 2, Sheet.GetBounds(), false)) << "round(2.5) = 2, round(1.5) = 2";
  FillBackground();
  // (round(2.4999998), ...) to round(6.5000002) = 7: five columns wide.
  Board.DrawZoom(4.5, 3, Sheet, Sheet.GetBounds(), 2, 1.5, 1.0000001);
  // The target spans columns 2 to 7 and rows 1 to 5, right and bottom excluded. Column 6 is offset
  // 4, and 4 x 4 / 5 = 3; row 2 is offset 1, and 1 x 3 / 4 = 0.
  EXPECT_EQ(Board.ScanLine(2)[6], Colour(Sheet.ScanLine(0)[3]));
  EXPECT_EQ(Board.ScanLine(2)[7], kBoardBackground);
}

TEST_F(TSheetFixture, DrawRotateAtAngleZeroIsDraw) {
  // The pivot (2, 1) of the source lands on (5, 3), so the picture's corner is at (3, 2).
  Board.DrawRotate(5, 3, Sheet, Sheet.GetBounds(), 2, 1, 0, 1.0);
  EXPECT_EQ(Pixels(), Expected(3, 2, Sheet.GetBounds(), false));
  FillBackground();
  Board.DrawRotate(5, 3, Sheet, Sheet.GetBounds(), 2, 1, 0, 0.0);
  EXPECT_EQ(Pixels(), std::vector<uint16_t>(48, kBoardBackground)) << "zoom 0 draws nothing";
  // Zoom 2 at angle 0 from the pivot (0, 0): board (x, y) shows source (x / 2, y / 2).
  Board.DrawRotate(0, 0, Sheet, Sheet.GetBounds(), 0, 0, 0, 2.0);
  EXPECT_EQ(Board.ScanLine(0)[2], Colour(2));
  EXPECT_EQ(Board.ScanLine(5)[7], Colour(12));
  EXPECT_EQ(Board.ScanLine(3)[3], Colour(0)) << "index 0 drawn: not transparent";
}

TEST_F(TSheetFixture, DrawWave) {
  // Amplitude 0 at zoom 1 is a plain blit at the box corner.
  Board.DrawWave(4, 3, Sheet, Sheet.GetBounds(), 2, 1, 0, 8, 0, 1.0);
  // Three rows (the source height) mapped through the box height 2: rows 0, 1, min(2, 3).
  const auto flat = Expected(2, 2, Sheet.GetBounds(), false);
  EXPECT_EQ(Pixels(), flat);
  // Phase 64 with a long period: every row at sin = 1, shifted right by the amplitude.
  FillBackground();
  // The long period keeps the phase practically still over three rows, so the whole picture moves
  // by the amplitude 2, from column 2 to column 4.
  Board.DrawWave(4, 3, Sheet, Sheet.GetBounds(), 2, 1, 2, 1000000, 64, 1.0);
  EXPECT_EQ(Pixels(), Expected(4, 2, Sheet.GetBounds(), false));
  FillBackground();
  Board.DrawWave(4, 3, Sheet, Sheet.GetBounds(), 2, 1, 2, 0, 64, 1.0);
  EXPECT_EQ(Pixels(), std::vector<uint16_t>(48, kBoardBackground)) << "period 0 draws nothing";
}

TEST(VesperBoard, SizePitchAndFillRect) {
  TVesperBoard board(320, 240);
  EXPECT_EQ(board.Pitch(), 640);
  // Pitch counts bytes while ScanLine pointers step in 16-bit pixels, hence 640 against 320.
  EXPECT_EQ(board.ScanLine(1) - board.ScanLine(0), 320);
  board.SetSize(5, 1);
  // A board with a single row is expected to report pitch 0, not its row length in bytes.
  EXPECT_EQ(board.Pitch(), 0);
  board.SetSize(4, 3);
  // (200, 100, 50) at brightness 50 is (100, 50, 25): top bits (12, 12, 3).
  board.Brightness = 50;
  // The rectangle is clipped at the top left and excludes its right and bottom edges, so it fills
  // (0, 0) to (1, 1) and leaves (2, 2) black.
  board.FillRect({-1, -1, 2, 2}, 200, 100, 50);
  EXPECT_EQ(board.ScanLine(1)[1], Rgb(12, 12, 3));
  EXPECT_EQ(board.ScanLine(2)[2], 0);
  // At 150: 200 + 55 / 2 = 227, 100 + 77 = 177, 50 + 102 = 152.
  board.Brightness = 150;
  board.FillRect({0, 0, 1, 1}, 200, 100, 50);
  EXPECT_EQ(board.ScanLine(0)[0], Rgb(28, 44, 19));
  board.SetSize(4, 3);
  EXPECT_EQ(board.ScanLine(0)[0], 0) << "same size clears";
}

TEST(VesperBoard, CopyFromIsClippedAndSafeOnItself) {
  TVesperBoard a(4, 2), b(4, 2);
  for (int i = 0; i < 8; ++i) a.Pixels()[i] = uint16_t(i + 1);
  // Column 0 of the source falls off the left and its second row off the bottom, so 2, 3, 4 arrive
  // in row 1 and the last pixel stays 0.
  b.CopyFrom(-1, 1, a, {0, 0, 4, 2});
  EXPECT_EQ(std::vector<uint16_t>(b.Pixels(), b.Pixels() + 8), (std::vector<uint16_t>{0, 0, 0, 0, 2, 3, 4, 0}));
  // Source and target overlap within a row. A plain left-to-right pixel loop would read values it
  // had just written and smear row 0 into 1, 1, 1, 1.
  a.CopyFrom(1, 0, a, {0, 0, 3, 2});
  EXPECT_EQ(std::vector<uint16_t>(a.Pixels(), a.Pixels() + 8), (std::vector<uint16_t>{1, 1, 2, 3, 5, 5, 6, 7}));
  a.CopyFrom(0, 1, a, {0, 0, 4, 1});
  EXPECT_EQ(a.ScanLine(1)[3], 3);
}

TEST(VesperBoard, StretchCopyFromFillsTheWholeBoard) {
  TVesperBoard source(4, 4), zoomed(4, 4);
  for (int i = 0; i < 16; ++i) source.Pixels()[i] = uint16_t(i);
  zoomed.StretchCopyFrom(source, {1, 1, 3, 3});  // the middle 2 x 2 doubled
  EXPECT_EQ(std::vector<uint16_t>(zoomed.Pixels(), zoomed.Pixels() + 16),
            (std::vector<uint16_t>{5, 5, 6, 6, 5, 5, 6, 6, 9, 9, 10, 10, 9, 9, 10, 10}));
  // Columns map to 2 + x and are held at 3, so (3, 3) reads pixel 15. StretchDraw differs here: it
  // leaves the board alone where the source misses the sheet.
  zoomed.StretchCopyFrom(source, {2, 2, 6, 6});  // partly outside: edge pixels repeat
  EXPECT_EQ(zoomed.ScanLine(3)[3], 15);
  EXPECT_EQ(zoomed.ScanLine(0)[0], 10);
}

TEST(VesperBoard, PresentToHandsOverTheImage) {
  struct TFakeDisplay : TPlatformDisplay {
    void SetMode(bool, int) override {}
    void SetTitle(const std::string&) override {}
    void Present(const uint16_t* p, int w, int h, int pitch) override {
      First = p[0], Width = w, Height = h, PitchPixels = pitch;
    }
    TDisplayRect DisplayRect() const override { return {}; }
    bool HasFocus() const override { return true; }
    uint16_t First = 0;
    int Width = 0, Height = 0, PitchPixels = 0;
  } display;
  TVesperBoard board;
  // A board built without a size has no image to present, which is an error and not a silent
  // no-op.
  EXPECT_THROW(board.PresentTo(display), EKestrelError);
  board.SetSize(320, 240);
  board.Pixels()[0] = 77;
  board.PresentTo(display);
  EXPECT_EQ(display.First, 77);
  EXPECT_EQ(display.Width, 320);
  EXPECT_EQ(display.Height, 240);
  // Present receives the pitch in pixels, unlike Pitch(), which would give 640 for this board.
  EXPECT_EQ(display.PitchPixels, 320);
}

// Long rows blend in blocks of eight lanes; every lane must match the
// per-pixel rule, with index 0 kept when transparent.
TEST(VesperBoard, WideBlendMatchesThePixelRule) {
  // 75 is nine blocks of eight plus three pixels, so the leftover at the end of a row is tested
  // too.
  TVesperSheet sheet(75, 2);
  // Since 7 and 8 share no factor, the zeros wander through all eight lanes. No other index
  // becomes 0, because i x 37 is a multiple of 256 only when i is.
  for (int i = 0; i < 150; ++i) sheet.Pixels()[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : i * 37);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, uint8_t(i * 5), uint8_t(255 - i), uint8_t(i * 11));
  sheet.UpdateColors();
  for (bool transparent : {false, true})
    for (int opacity : {0, 77, 128, 254}) {
      SCOPED_TRACE(opacity);
      TVesperBoard board(80, 3);
      for (int i = 0; i < 240; ++i) board.Pixels()[i] = static_cast<uint16_t>(i * 2711);
      // The blend overwrites its own destination, so the rule needs the old pixels kept aside.
      std::vector<uint16_t> before(board.Pixels(), board.Pixels() + 240);
      sheet.Transparent = transparent;
      sheet.Opacity = opacity;
      board.StretchDraw({2, 1, 77, 3}, sheet, sheet.GetBounds());  // equal sizes: the plain blit
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 80; ++x) {
          uint16_t expected = before[y * 80 + x];
          if (y >= 1 && x >= 2 && x < 77) {
            const uint8_t index = sheet.ScanLine(y - 1)[x - 2];
            if (!(transparent && index == 0)) {
              // The weights add up to 257, and 63 x 257 >> 8 is still 63 (31 x 257 >> 8 is 31), so
              // no field can carry into the next.
              const unsigned s = sheet.ColorTable[index], t = expected, a = opacity + 1, b = 256 - opacity;
              expected = static_cast<uint16_t>(((((s >> 11) * a + (t >> 11) * b) >> 8) << 11) |
                                               (((((s >> 5) & 63) * a + ((t >> 5) & 63) * b) >> 8) << 5) |
                                               (((s & 31) * a + (t & 31) * b) >> 8));
            }
          }
          ASSERT_EQ(board.ScanLine(y)[x], expected) << x << "," << y;
        }
    }
}

// Rectangles, zooms and swings at the ends of their ranges draw what fits
// (or nothing) without overflowing.
TEST_F(TSheetFixture, ExtremeArgumentsStaySafe) {
  // The width of this rectangle, INT_MAX - INT_MIN, does not fit in an int, so sizes and offsets
  // need a wider type. The calls before the refill are only required to return; their pixels are
  // not compared.
  const TVesperRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  Board.StretchDraw(huge, Sheet, Sheet.GetBounds());
  Board.StretchDraw({0, 0, 8, 6}, Sheet, huge);
  Board.StretchDraw({INT_MIN, 0, INT_MIN + 5, 6}, Sheet, Sheet.GetBounds());
  for (double zoom : {1e-300, 1e-9, 1e9, 1e300, -1.0})
    for (uint8_t angle : {0, 1, 37, 64, 200}) Board.DrawRotate(4, 3, Sheet, Sheet.GetBounds(), 1, 1, angle, zoom);
  for (double zoom : {1e-9, 1e9, 1e300})
    Board.DrawWave(4, 3, Sheet, Sheet.GetBounds(), 2, 1, INT_MAX, 1, 64, zoom);
  Board.DrawWave(INT_MIN, INT_MAX, Sheet, huge, INT_MAX, INT_MAX, INT_MIN, 3, 9, 1.0);
  Board.DrawZoom(1e300, -1e300, Sheet, Sheet.GetBounds(), 1e300, 1e300, 1e300);
  // The whole board covered by the stretched sheet's top-left pixel region.
  FillBackground();
  Board.StretchDraw({0, 0, 8, 6}, Sheet, {0, 0, 1, 1});
  EXPECT_EQ(Pixels(), std::vector<uint16_t>(48, Colour(1)));
}
