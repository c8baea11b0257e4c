/*
 * Draws text through a board's canvas and counts the 16-bit pixels that hold a given colour. The
 * text test needs the font at kGothic and skips itself without it; the error test runs anywhere. A
 * new board starts with all pixels at 0, so whatever holds the pen colour was drawn by the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/VesperBoard.h"
#include "graphics/VesperCanvas.h"
#include "platform/Errors.h"

namespace {

const char* const kGothic = "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf";

int InkCount(const TVesperBoard& board, uint16_t colour) {
  int n = 0;
  for (int i = 0; i < board.Width() * board.Height(); ++i) n += board.Pixels()[i] == colour;
  return n;
}

}  // namespace

TEST(VesperCanvas, DrawsShiftJisTextInThePenColourOnly) {
  if (!std::filesystem::exists(kGothic)) GTEST_SKIP() << "no Japanese font installed";
  TVesperBoard board(24, 12);
  TVesperCanvas& canvas = board.Canvas();
  EXPECT_FALSE(canvas.HasFont());
  canvas.TextOut(0, 0, "A");  // no font yet: nothing
  EXPECT_EQ(InkCount(board, 0), 24 * 12);

  canvas.SetFont(kGothic, 12);
  canvas.SetColor(255, 255, 255);
  EXPECT_EQ(canvas.TextWidth("AB"), 12) << "half-width characters advance 6 pixels";
  EXPECT_EQ(canvas.TextWidth("\x82\xa0"), 12) << "a double-byte character advances 12";
  canvas.TextOut(0, 0, "A\x82\xa0");
  const int ink = InkCount(board, 0xFFFF);
  EXPECT_GT(ink, 10);
  EXPECT_EQ(ink + InkCount(board, 0), 24 * 12) << "no smoothing: ink or untouched";
  // The A takes columns 0 to 5, so ink from column 6 on belongs to the second glyph.
  int right = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 6; x < 24; ++x) right += board.ScanLine(y)[x] == 0xFFFF;
  EXPECT_GT(right, 10) << "the double-byte glyph lands after the first advance";

  // Clipped at every edge without harm.
  canvas.SetColor(255, 0, 0);
  // The glyphs are 12 pixels wide and start at -5, 7 and 19, so the first crosses the left edge
  // and the third the right.
  canvas.TextOut(-5, -6, "\x82\xa0\x82\xa0\x82\xa0");
  canvas.TextOut(20, 9, "WW");
  EXPECT_GT(InkCount(board, 31 << 11), 0);
}

TEST(VesperCanvas, MissingFontIsAnError) {
  TVesperBoard board(4, 4);
  EXPECT_THROW(board.Canvas().SetFont("/nonexistent/font.ttf", 12), EKestrelError);
  EXPECT_FALSE(board.Canvas().HasFont());
  TVesperBoard copy(board);  // copies keep their own canvas
  EXPECT_NE(&copy.Canvas(), &board.Canvas());
}
