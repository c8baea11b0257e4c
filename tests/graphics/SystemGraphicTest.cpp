// The system graphic's primitives on generated skins: window pieces and
// backgrounds, cursor boxes, text placement, colours, shadow, symbols, the
// fit rule, clipping, and the board primitives.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "graphics/ExFont.h"
#include "graphics/SystemGraphicFixture.h"
#include "platform/Errors.h"

namespace {

using namespace text_pictures;

class SystemGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Graphic.Load("Skin", "Skin2", "Border");
    UseBuiltinFace(Graphic);
  }
  // The sheet as rows of indices, for whole-picture comparisons.
  static std::vector<uint8_t> Bytes(const TVesperSheet& s) {
    return std::vector<uint8_t>(s.Pixels(), s.Pixels() + s.Width() * s.Height());
  }
  int BoardIndex(int x, int y) const { return IndexOfWord(Board.ScanLine(y)[x]); }

  TSystemFolder Folder;
  TQelSystemGraphic Graphic;
  TVesperBoard Board{320, 240};
};

// The ink of a built-in glyph, as the tests expect it on the sheet.
TFontGlyph Builtin(char c) {
  TFontGlyph g;
  DrawBuiltinGlyph(static_cast<unsigned char>(c), g);
  return g;
}

// Checks that the glyph's ink lies at (x, y + 2) in colour `color` and its
// shadow, where not covered, at (x + 1, y + 3).
void ExpectGlyphAt(const TVesperSheet& s, int x, int y, const TFontGlyph& g, int color, int shadow) {
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const int px = x + j, py = y + i + 2;
      if (g.Ink(j, i)) {
        EXPECT_EQ(s.ScanLine(py)[px], TextIndex(color, i)) << "ink " << j << "," << i;
      } else if (j > 0 && i > 0 && g.Ink(j - 1, i - 1)) {
        EXPECT_EQ(s.ScanLine(py)[px], shadow) << "shadow " << j << "," << i;
      }
    }
}

TEST_F(SystemGraphicTest, LoadKeepsTheFixedSizesAndTheGaugeStrip) {
  EXPECT_EQ(Graphic.Skin.Width(), 160);
  EXPECT_EQ(Graphic.Skin.Height(), 80);
  EXPECT_EQ(Graphic.System2.Width(), 80);
  EXPECT_EQ(Graphic.System2.Height(), 96);
  EXPECT_EQ(Graphic.GaugeStrip.ScanLine(0)[0], Graphic.System2.ScanLine(64)[0]);
  EXPECT_EQ(Graphic.GaugeStrip.ScanLine(8)[70], kGauge + 10 + 4);
  EXPECT_EQ(Graphic.GaugeStrip.Opacity, 96);
  EXPECT_EQ(Graphic.FrameOverlay.ScanLine(0)[0], kOverlay);
  const TVesperPaletteEntry back = Graphic.BackgroundColor();
  EXPECT_EQ(back, Graphic.Skin.Palette[kBackColor]);
}

TEST_F(SystemGraphicTest, PicturesOfOtherSizesAreCutOrPadded) {
  TPicture small(100, 40), large(200, 100);
  small.Fill(0, 0, 100, 40, 7);
  large.Fill(0, 0, 200, 100, 9);
  small.Save(Folder.Folder.Path + "System/Small.bmp");
  large.Save(Folder.Folder.Path + "System2/Large.bmp");
  ClearResourceIndex();
  Graphic.Load("Small", "Large", "");
  EXPECT_EQ(Graphic.Skin.Width(), 160);
  EXPECT_EQ(Graphic.Skin.ScanLine(39)[99], 7);
  EXPECT_EQ(Graphic.Skin.ScanLine(39)[100], 0);
  EXPECT_EQ(Graphic.Skin.ScanLine(40)[0], 0);
  EXPECT_EQ(Graphic.System2.Width(), 80);
  EXPECT_EQ(Graphic.System2.Height(), 96);
  EXPECT_TRUE(Graphic.System2.IsRectSolid(Graphic.System2.GetBounds()));
  EXPECT_EQ(Graphic.GaugeStrip.Height(), 16);
}

TEST_F(SystemGraphicTest, LoadRaisesForAMissingPictureAndClearsAnUnusedOverlay) {
  EXPECT_THROW(Graphic.Load("Nothing", "Skin2", ""), EKestrelError);
  EXPECT_THROW(Graphic.Load("Skin", "Nothing", ""), EKestrelError);
  EXPECT_THROW(Graphic.Load("Skin", "Skin2", "Nothing"), EKestrelError);
  Graphic.Load("Skin", "Skin2", "");
  EXPECT_TRUE(Graphic.FrameOverlay.IsRectEmpty(Graphic.FrameOverlay.GetBounds()));
}

TEST_F(SystemGraphicTest, SmallWindowFrameHasOneOddEdgePieceUnderTheCorners) {
  TVesperSheet s(40, 40);
  Graphic.DrawWindowFrame(s, 4, 4, 20, 20);
  // Top edge piece 1 is the odd one, taken from (SX + 16, 0): frame piece 2.
  EXPECT_EQ(s.ScanLine(4)[4 + 8 + 2], kFrame + 2);
  // The right corner at x + 12 overlaps the edge piece: frame piece 3.
  EXPECT_EQ(s.ScanLine(4)[4 + 12], kFrame + 3);
  EXPECT_EQ(s.ScanLine(4)[4], kFrame + 0);
  // Bottom corners at y + 12, left edge piece 1 from (SX, SY + 16): piece 8.
  EXPECT_EQ(s.ScanLine(4 + 19)[4], kFrame + 12);
  EXPECT_EQ(s.ScanLine(4 + 8 + 2)[4], kFrame + 8);
  // Index 0 of the pieces leaves the sheet as it was.
  EXPECT_EQ(s.ScanLine(4 + 10)[4 + 10], 0);
}

TEST_F(SystemGraphicTest, FrameEdgesAlternateBetweenOddAndEvenPieces) {
  TVesperSheet s(64, 48);
  Graphic.DrawWindowFrame(s, 0, 0, 48, 40);  // nW = 4, nH = 3
  const int expectedTop[4] = {kFrame + 2, kFrame + 1, kFrame + 2, kFrame + 1};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.ScanLine(0)[8 * i + 4], expectedTop[i - 1]) << i;
    EXPECT_EQ(s.ScanLine(39)[8 * i + 4], expectedTop[i - 1] + 12) << i;
  }
  const int expectedLeft[3] = {kFrame + 8, kFrame + 4, kFrame + 8};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(s.ScanLine(8 * i + 4)[0], expectedLeft[i - 1]) << i;
    EXPECT_EQ(s.ScanLine(8 * i + 4)[47], expectedLeft[i - 1] + 3) << i;
  }
}

TEST_F(SystemGraphicTest, NothingIsDrawnBelowEightPixels) {
  for (auto [w, h] : {std::pair{7, 40}, {40, 7}, {0, 0}, {-20, 30}}) {
    TVesperSheet s(48, 48);
    Graphic.DrawWindowFrame(s, 2, 2, w, h);
    Graphic.DrawCursorBox(s, TVesperRect::Sized(2, 2, w, h), 0);
    EXPECT_TRUE(s.IsRectEmpty(s.GetBounds())) << w << "x" << h;
  }
}

TEST_F(SystemGraphicTest, BackgroundStretchesOrTiles) {
  TVesperSheet s(80, 40);
  Graphic.DrawWindowBackground(s, 0, 0, 64, 16);
  // Stretched: pixel (j, i) from (j x 32 div 64, i x 32 div 16).
  EXPECT_EQ(s.ScanLine(15)[63], kBackground + 4 * 3 + 3);
  EXPECT_EQ(s.ScanLine(4)[20], kBackground + 4 * 1 + 1);
  EXPECT_EQ(s.ScanLine(0)[64], 0);
  Graphic.Tiled = true;
  Graphic.DrawWindowBackground(s, 0, 0, 64, 40);
  EXPECT_EQ(s.ScanLine(5)[40], kBackground + 4 * 1 + 0);
  EXPECT_EQ(s.ScanLine(39)[33], kBackground + 0 + 0);
}

// Every window position against one 30 x 20 sheet: the background lands
// exactly on the overlap of window and sheet and nowhere else (a write past
// a row's end would show up at the start of the next row).
TEST_F(SystemGraphicTest, BackgroundIsClippedOnAllFourSides) {
  struct TCase {
    int X, Y, W, H;
  };
  const TCase cases[] = {{-10, 4, 20, 8}, {20, 4, 20, 8}, {5, -6, 10, 12}, {5, 14, 10, 12},
                         {-40, -40, 100, 100}, {-100, 0, 50, 10}, {INT_MAX - 4, 0, 100, 10}};
  for (const TCase& c : cases) {
    TVesperSheet s(30, 20);
    Graphic.Tiled = true;
    Graphic.DrawWindowBackground(s, c.X, c.Y, c.W, c.H);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const long long j = static_cast<long long>(x) - c.X, i = static_cast<long long>(y) - c.Y;
        const bool inside = j >= 0 && j < c.W && i >= 0 && i < c.H;
        const int expected = inside ? kBackground + 4 * ((j % 32) / 8) + (i % 32) / 8 : 0;
        ASSERT_EQ(s.ScanLine(y)[x], expected) << c.X << "," << c.Y << " at " << x << "," << y;
      }
  }
}

TEST_F(SystemGraphicTest, HugeWindowsFinishAtOnce) {
  TVesperSheet s(32, 32);
  Graphic.DrawWindow(s, -INT_MAX / 2, -INT_MAX / 2, INT_MAX, INT_MAX);
  Graphic.DrawCursorBox(s, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1);
  EXPECT_TRUE(s.IsRectSolid(s.GetBounds()));
}

TEST_F(SystemGraphicTest, CursorBoxFillsItsInsideWithTheInnerPieces) {
  TVesperSheet s(48, 40);
  Graphic.DrawCursorBox(s, TVesperRect::Sized(0, 0, 40, 32), 1);  // nW = 3, nH = 2
  // Inner piece (j, i) from (SX + 16 or 8, SY + 16 or 8): checkered.
  EXPECT_EQ(s.ScanLine(8)[8], kCursor1 + 4 * 2 + 2);    // j 1, i 1: odd, odd
  EXPECT_EQ(s.ScanLine(16)[16], kCursor1 + 4 * 1 + 1);  // j 2, i 2: even, even
  EXPECT_EQ(s.ScanLine(8)[9], 0);
  EXPECT_EQ(s.ScanLine(0)[0], kCursor1);
  EXPECT_EQ(s.ScanLine(31)[39], kCursor1 + 15);
  TVesperSheet other(48, 40);
  Graphic.DrawCursorBox(other, TVesperRect::Sized(0, 0, 40, 32), 0);
  EXPECT_EQ(other.ScanLine(0)[0], kCursor0);
}

TEST_F(SystemGraphicTest, TextInkTakesTheColourTextureAndCastsAShadow) {
  for (int color : {0, 1, 9, 10, 13, 19}) {
    TVesperSheet s(80, 20);
    Graphic.DrawText(s, 3, 1, color, "AW");
    ExpectGlyphAt(s, 3, 1, Builtin('A'), color, kShadow);
    ExpectGlyphAt(s, 9, 1, Builtin('W'), color, kShadow);
  }
  // Colour 13 reads the skin at (50, 68) for the glyph's top-left pixel.
  EXPECT_EQ(Graphic.Skin.ScanLine(68)[50], TextIndex(13, 0));
}

TEST_F(SystemGraphicTest, ColoursOutsideTheRangeStayInsideTheSkin) {
  TVesperSheet a(40, 20), b(40, 20);
  Graphic.DrawText(a, 0, 0, -1, "H");
  Graphic.DrawText(b, 0, 0, 19, "H");
  EXPECT_EQ(Bytes(a), Bytes(b));
  Graphic.DrawText(a, 0, 0, 1000000007, "H");
}

TEST_F(SystemGraphicTest, ShadowIndexZeroMeansNoShadow) {
  Graphic.Load("NoShadow", "Skin2", "");
  TVesperSheet s(40, 20);
  Graphic.DrawText(s, 0, 0, 0, "I");
  const TFontGlyph g = Builtin('I');
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool ink = x < 12 && y >= 2 && y < 14 && g.Ink(x, y - 2);
      EXPECT_EQ(s.ScanLine(y)[x] != 0, ink) << x << "," << y;
    }
}

// Advances and the characters drawn for the special texts.
TEST_F(SystemGraphicTest, SpecialCharactersAdvanceByTheirWidth) {
  struct TCase {
    std::string Text;
    int Width;
    std::vector<std::pair<int, char>> Glyphs;  // x and built-in character; '\0' a symbol
  };
  const std::vector<TCase> cases = {
      {"AB", 12, {{0, 'A'}, {6, 'B'}}},
      {"A\x01" "B", 15, {{0, 'A'}, {9, 'B'}}},
      {"$$B", 12, {{0, '$'}, {6, 'B'}}},
      {"B$", 12, {{0, 'B'}, {6, '$'}}},
      {"$1", 12, {{0, '$'}, {6, '1'}}},
      {"$\x82\xa0", 18, {{0, '$'}}},  // a dollar before a double-byte character
      {"$AB", 18, {{0, '\0'}, {12, 'B'}}},
      {"A\x82", 12, {{0, 'A'}}},  // a lead byte at the end is one byte
      {"\x82\xa0" "B", 18, {{12, 'B'}}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TQelSystemGraphic::TextWidth(c.Text), c.Width) << c.Text;
    TVesperSheet s(80, 20);
    Graphic.DrawText(s, 0, 0, 0, c.Text);
    for (auto [x, ch] : c.Glyphs) {
      const TFontGlyph g = ch ? Builtin(ch) : ExFontGlyph(0);
      ExpectGlyphAt(s, x, 0, g, 0, kShadow);
    }
  }
}

TEST_F(SystemGraphicTest, DollarLettersDrawTheirSymbols) {
  for (char letter : {'A', 'M', 'N', 'Z', 'a', 'm', 'n', 'z'}) {
    TVesperSheet s(40, 20);
    Graphic.DrawText(s, 0, 0, 2, std::string("$") + letter);
    ExpectGlyphAt(s, 0, 0, ExFontGlyph(ExFontIndex(letter)), 2, kShadow);
    // The sheet's picture holds the same ink at the symbol's place.
    const int index = ExFontIndex(letter), left = index % 13 * 12, top = index / 13 * 12;
    const TFontGlyph g = ExFontGlyph(index);
    EXPECT_FALSE(g.Empty()) << letter;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j)
        ASSERT_EQ(Graphic.ExFont.ScanLine(top + i)[left + j] != 0, g.Ink(j, i)) << letter;
  }
}

// A character is placed only while x < width - 6n - 6; at exactly that x
// only the four punctuation marks may be placed.
TEST_F(SystemGraphicTest, FitRuleKeepsTheRightMargin) {
  struct TCase {
    std::string Text;
    int X;
    bool Drawn;
  };
  const int w = 60;
  const TCase cases[] = {
      {"A", w - 13, true},          {"A", w - 12, false},         {"\x82\xa0", w - 19, true},
      {"\x82\xa0", w - 18, false},  {"\x81\x41", w - 18, true},   {"\x81\x42", w - 18, true},
      {"\x81\x43", w - 18, true},   {"\x81\x44", w - 18, true},   {"\x81\x45", w - 18, false},
      {"\x81\x40", w - 18, false},  {"\x81\x41", w - 17, false},  {"$A", w - 18, false},
      {"$A", w - 19, true},
  };
  for (const TCase& c : cases) {
    TVesperSheet s(w, 20);
    Graphic.DrawText(s, c.X, 0, 0, c.Text);
    EXPECT_EQ(!s.IsRectEmpty(s.GetBounds()), c.Drawn) << c.X << " " << c.Text.size();
  }
}

// Text reaching past any side of the sheet is cut there. A write past the
// end of a row would land at the start of the next one, and one before the
// start at the end of the row above.
TEST_F(SystemGraphicTest, TextIsClippedOnAllFourSides) {
  const TFontGlyph m = Builtin('M');
  struct TCase {
    int X, Y;
  };
  for (const TCase c : {TCase{-3, 4}, TCase{-60, 4}, TCase{2, -7}, TCase{2, 10}, TCase{-4, -8}, TCase{INT_MIN, 0}}) {
    TVesperSheet s(30, 16);
    Graphic.DrawText(s, c.X, c.Y, 0, "MM");
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 30; ++x) {
        bool expected = false;
        for (int k = 0; k < 2; ++k) {
          const long long j = x - (static_cast<long long>(c.X) + 6 * k), i = static_cast<long long>(y) - c.Y - 2;
          if (j >= 0 && j < 12 && i >= 0 && i < 12 && m.Ink(static_cast<int>(j), static_cast<int>(i))) expected = true;
          if (j >= 1 && j < 13 && i >= 1 && i < 13 && m.Ink(static_cast<int>(j - 1), static_cast<int>(i - 1)))
            expected = true;
        }
        ASSERT_EQ(s.ScanLine(y)[x] != 0, expected) << c.X << "," << c.Y << " at " << x << "," << y;
      }
  }
}

// Drawing at any offset into a small sheet gives exactly the matching crop
// of the same drawing in a sheet large enough to hold all of it.
TEST_F(SystemGraphicTest, ClippedDrawingEqualsACropOfTheWholeDrawing) {
  constexpr int kW = 40, kH = 30, kMargin = 100;
  using TDraw = std::function<void(TVesperSheet&, int, int)>;
  const std::pair<const char*, TDraw> draws[] = {
      {"window", [&](TVesperSheet& s, int x, int y) { Graphic.DrawWindow(s, x, y, 52, 44); }},
      {"tiled", [&](TVesperSheet& s, int x, int y) {
         Graphic.Tiled = true;
         Graphic.DrawWindow(s, x, y, 70, 36);
         Graphic.Tiled = false;
       }},
      {"cursor", [&](TVesperSheet& s, int x, int y) { Graphic.DrawCursorBox(s, TVesperRect::Sized(x, y, 45, 27), 0); }},
      {"text", [&](TVesperSheet& s, int x, int y) { Graphic.DrawText(s, x, y, 3, "Wm$A\x82\xa0"); }},
  };
  const std::pair<int, int> offsets[] = {{-9, 3}, {-30, -20}, {5, -11}, {20, 18}, {-3, 25}, {33, -5}, {-60, 0}};
  for (const auto& [name, draw] : draws)
    for (auto [x, y] : offsets) {
      TVesperSheet whole(kW + kMargin, kH + 2 * kMargin), part(kW, kH);
      draw(whole, x + kMargin, y + kMargin);
      draw(part, x, y);
      for (int row = 0; row < kH; ++row)
        for (int col = 0; col < kW; ++col)
          ASSERT_EQ(part.ScanLine(row)[col], whole.ScanLine(row + kMargin)[col + kMargin])
              << name << " at " << x << "," << y << ": " << col << "," << row;
    }
}

TEST_F(SystemGraphicTest, SecondDrawRasterisesNothing) {
  TVesperSheet s(200, 20);
  const std::string text = "Hello \x82\xa0\x82\xa2$A$$";
  Graphic.DrawText(s, 0, 0, 0, text);
  const int after = Graphic.Font().RasterisedCount();
  EXPECT_GT(after, 0);
  Graphic.DrawText(s, 0, 0, 1, text);
  EXPECT_EQ(Graphic.Font().RasterisedCount(), after);
}

TEST_F(SystemGraphicTest, FontChoiceSelectsTheFace) {
  TQelFont& gothic = Graphic.Font();
  Graphic.SetFont(1);
  EXPECT_EQ(Graphic.FontChoice, 1);
  EXPECT_NE(&Graphic.Font(), &gothic);
  Graphic.SetFont(0);
  EXPECT_EQ(&Graphic.Font(), &gothic);
}

TEST_F(SystemGraphicTest, TimerShowsMinutesAndSecondsWithABlinkingColon) {
  struct TCase {
    int Frames;
    int Digits[4];
    bool Colon;
  };
  const TCase cases[] = {{3599, {0, 0, 5, 9}, true},
                         {3600, {0, 1, 0, 0}, false},
                         {59 * 3600 + 7 * 60 + 45, {5, 9, 0, 7}, true},
                         {-5, {0, 0, 0, 0}, false},
                         {200 * 3600, {9, 9, 5, 9}, true}};
  for (const TCase& c : cases) {
    Board.Clear();
    Graphic.DrawTimer(Board, 10, 20, c.Frames);
    const int places[4] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k) {
      // The middle stroke row of every digit cell holds its index somewhere.
      bool found = false;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (BoardIndex(10 + 8 * places[k] + x, 20 + y) == kDigit + c.Digits[k]) found = true;
      EXPECT_TRUE(found) << c.Frames << " digit " << k;
    }
    bool colon = false;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) colon |= BoardIndex(26 + x, 20 + y) == kColon;
    EXPECT_EQ(colon, c.Colon) << c.Frames;
  }
}

TEST_F(SystemGraphicTest, GaugeUsesThePartialPieceBelowTwentyFive) {
  struct TCase {
    int Fill, Piece;
  };
  for (const TCase c : {TCase{25, 4}, TCase{24, 3}, TCase{1, 3}}) {
    Board.Clear();
    Graphic.DrawGauge(Board, 100, 50, 1, c.Fill);
    EXPECT_EQ(BoardIndex(100 + c.Fill - 1, 58), kGauge + 5 + c.Piece) << c.Fill;
    if (c.Fill < 25) {
      EXPECT_EQ(BoardIndex(100 + c.Fill, 58), kGauge + 5 + 1) << c.Fill;
    }
    EXPECT_EQ(BoardIndex(100 - 2, 58), kGauge + 5 + 0);
    EXPECT_EQ(BoardIndex(125, 58), kGauge + 5 + 2);
  }
  Board.Clear();
  Graphic.DrawGauge(Board, 100, 50, 2, 0);
  EXPECT_EQ(BoardIndex(110, 58), kGauge + 10 + 1);
}

TEST_F(SystemGraphicTest, TranslucentGaugeBlendsKindTwo) {
  Board.FillRect({0, 0, 320, 240}, 0, 0, 0);
  Graphic.DrawTranslucentGauge(Board, 100, 50, 25);
  const TVesperPaletteEntry empty = Graphic.System2.Palette[kGauge + 10 + 1];
  const TVesperPaletteEntry full = Graphic.System2.Palette[kGauge + 10 + 4];
  const uint16_t word = Board.ScanLine(58)[110];
  // Opacity 96: the empty gauge over black, then the full piece over it,
  // each channel (source x 97 + destination x 160) shr 8.
  const int red = (((full.Red >> 3) * 97) + (((empty.Red >> 3) * 97) >> 8) * 160) >> 8;
  const int green = (((full.Green >> 2) * 97) + (((empty.Green >> 2) * 97) >> 8) * 160) >> 8;
  EXPECT_EQ(word >> 11, red);
  EXPECT_EQ((word >> 5) & 63, green);
}

TEST_F(SystemGraphicTest, BattleCursorCyclesZeroOneTwoOne) {
  const std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 1}, {40, 2}, {60, 1}, {80, 0}, {-1, 0}, {-20, 1}};
  for (int cursor = 0; cursor < 2; ++cursor)
    for (auto [counter, frame] : cases) {
      Board.Clear();
      Graphic.DrawBattleCursor(Board, 30, 30, counter, cursor);
      EXPECT_EQ(BoardIndex(30 + 5, 30 + 4), kBattleCursor + 3 * cursor + frame) << counter;
    }
}

TEST_F(SystemGraphicTest, NumbersIconsArrowsShadowAndOverlay) {
  Graphic.DrawNumber(Board, 0, 0, 1203);
  Graphic.DrawNumber(Board, 0, 20, 0);
  auto digitAt = [&](int x, int y) {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 8; ++i)
        if (const int k = BoardIndex(x + i, y + j); k >= kNumber && k < kNumber + 10) return k - kNumber;
    return -1;
  };
  EXPECT_EQ(digitAt(0, 0), 1);
  EXPECT_EQ(digitAt(8, 0), 2);
  EXPECT_EQ(digitAt(16, 0), 0);
  EXPECT_EQ(digitAt(24, 0), 3);
  EXPECT_EQ(digitAt(32, 0), -1);
  EXPECT_EQ(digitAt(0, 20), 0);
  EXPECT_EQ(digitAt(8, 20), -1);

  Graphic.DrawIcon(Board, 100, 100, 2, 3);
  EXPECT_EQ(BoardIndex(100, 100), kIcon + 14);
  Graphic.DrawUpArrow(Board, 200, 100);
  Graphic.DrawDownArrow(Board, 200, 110);
  EXPECT_EQ(BoardIndex(200 + 7, 100 + 1), kUpArrow);
  EXPECT_EQ(BoardIndex(200 + 7, 110 + 6), kDownArrow);
  EXPECT_EQ(Board.ScanLine(100)[200], 0);  // transparent around the arrow

  Graphic.DrawVehicleShadow(Board, 150, 150, 1020);
  EXPECT_EQ(BoardIndex(150 + 8, 150 + 8), kShadowB);
  EXPECT_EQ(BoardIndex(150 + 8, 150 + 3), kShadowA);
  EXPECT_EQ(Graphic.Skin.Opacity, 255);
  Board.Clear();
  Graphic.DrawVehicleShadow(Board, 150, 150, 512);  // opacity 128 over black
  // Both pieces blend in turn: a = 129, b = 128 of 257.
  const int redA = Graphic.Skin.Palette[kShadowA].Red >> 3, redB = Graphic.Skin.Palette[kShadowB].Red >> 3;
  EXPECT_EQ(Board.ScanLine(158)[158] >> 11, (redB * 129 + ((redA * 129) >> 8) * 128) >> 8);
  EXPECT_EQ(Graphic.Skin.Opacity, 255);

  Board.Clear();
  Graphic.DrawFrameOverlay(Board);
  EXPECT_EQ(BoardIndex(0, 0), kOverlay);
  EXPECT_EQ(BoardIndex(319, 239), kOverlay);
  EXPECT_EQ(Board.ScanLine(120)[160], 0);
}

}  // namespace
