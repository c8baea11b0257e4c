/*
 * Checks a sheet of 8-bit palette indices: how its 16-bit colour table is built, how pixels are
 * queried, filled and copied, and how pictures get into it. Colours run from Palette through
 * OwnColor, ScreenColor and Brightness into ColorTable, which goes stale when an input changes
 * without a rebuild. Index 0 counts as empty in the queries and as see-through in transparent
 * drawing. Rectangles exclude their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/ImageFile.h"
#include "graphics/VesperResources.h"
#include "graphics/VesperSheet.h"
#include "platform/Errors.h"

namespace {

// Red and blue run from 0 to 31, green from 0 to 63; comparing channels shows which one is off.
struct TRgb565 {
  int R, G, B;
  friend bool operator==(const TRgb565&, const TRgb565&) = default;
};
std::ostream& operator<<(std::ostream& os, const TRgb565& c) {
  return os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
TRgb565 Split(uint16_t w) { return {w >> 11, (w >> 5) & 63, w & 31}; }

}  // namespace

// Colour-table rebuilds against hand-computed values. Palette entry 1 is
// (200, 100, 50), which is (25, 25, 6) in RGB565 channels; entry 2 is white.
TEST(VesperSheetColors, TableRebuildsByHand) {
  // A flash is red, green, blue and a level out of 32; an empty list means level 0. The screen's
  // green and blue tones stay at 100 in every row.
  struct TCase {
    const char* Name;
    int OwnRed, OwnGreen, OwnBlue, OwnGray, ScreenRed, ScreenGray;
    int OwnFlash[4], ScreenFlash[4];
    int Brightness;
    // Gray by hand for entry 1, whose full gray is (15, 30, 15): at 50, green is (30 x 50 + 25 x
    // 50) div 100 = 27. Above 100 the distance from gray doubles at 150 and triples at 200, so
    // green goes from 25 to 20 and then 15.
    TRgb565 Entry1, Entry2;
  };
  // Own and screen values combine as own + screen - 100, limited to 200: gray 75 and 75 give 50,
  // tone 150 and 120 give 170. Tone below 100 scales down, above it moves towards full: red 25 at
  // 170 becomes 25 + 6 x 70 / 100 = 29. Flash level 16 goes halfway to its colour, so red 25 turns
  // 28 and green 25 turns 12. Own flash comes before screen flash; the other order would end at
  // (15, 0, 15).
  const TCase cases[] = {
      {"neutral keeps the palette truncated", 100, 100, 100, 100, 100, 100, {}, {}, 100, {25, 25, 6}, {31, 63, 31}},
      {"gray 0", 100, 100, 100, 0, 100, 100, {}, {}, 100, {15, 30, 15}, {31, 62, 31}},
      {"gray 50 from both controls", 100, 100, 100, 75, 100, 75, {}, {}, 100, {20, 27, 10}, {31, 62, 31}},
      {"gray 150 (clamped channels)", 100, 100, 100, 150, 100, 100, {}, {}, 100, {31, 20, 0}, {31, 63, 31}},
      {"gray 200", 100, 100, 100, 200, 100, 100, {}, {}, 100, {31, 15, 0}, {31, 63, 31}},
      {"tone red 150, green 50", 150, 50, 100, 100, 100, 100, {}, {}, 100, {28, 12, 6}, {31, 31, 31}},
      {"tone adds both controls", 150, 100, 100, 100, 120, 100, {}, {}, 100, {29, 25, 6}, {31, 63, 31}},
      {"tone clamps at 200", 200, 100, 100, 100, 200, 100, {}, {}, 100, {31, 25, 6}, {31, 63, 31}},
      {"tone 0", 100, 100, 0, 100, 100, 100, {}, {}, 100, {25, 25, 0}, {31, 63, 0}},
      {"own flash half red", 100, 100, 100, 100, 100, 100, {31, 0, 0, 16}, {}, 100, {28, 12, 3}, {31, 31, 15}},
      {"own flash, then screen flash", 100, 100, 100, 100, 100, 100, {31, 0, 0, 16}, {0, 0, 31, 32}, 100, {0, 0, 31}, {0, 0, 31}},
      {"flash level 0 does nothing", 100, 100, 100, 100, 100, 100, {31, 31, 31, 0}, {}, 100, {25, 25, 6}, {31, 63, 31}},
      {"brightness 50", 100, 100, 100, 100, 100, 100, {}, {}, 50, {12, 12, 3}, {15, 31, 15}},
      {"brightness 150", 100, 100, 100, 100, 100, 100, {}, {}, 150, {28, 44, 18}, {31, 63, 31}},
      {"brightness 0", 100, 100, 100, 100, 100, 100, {}, {}, 0, {0, 0, 0}, {0, 0, 0}},
      {"brightness 200", 100, 100, 100, 100, 100, 100, {}, {}, 200, {31, 63, 31}, {31, 63, 31}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TVesperSheet sheet;
    sheet.SetPaletteEntry(1, 200, 100, 50);
    sheet.SetPaletteEntry(2, 255, 255, 255);
    // False holds back the rebuild, so the one UpdateColors below works from all the settings
    // together.
    sheet.OwnColor.SetAll(k.OwnRed, k.OwnGreen, k.OwnBlue, k.OwnGray, k.OwnFlash[0], k.OwnFlash[1],
                          k.OwnFlash[2], k.OwnFlash[3], false);
    sheet.ScreenColor.SetAll(k.ScreenRed, 100, 100, k.ScreenGray, k.ScreenFlash[0], k.ScreenFlash[1],
                             k.ScreenFlash[2], k.ScreenFlash[3], false);
    sheet.Brightness = k.Brightness;
    sheet.UpdateColors();
    EXPECT_EQ(Split(sheet.ColorTable[1]), k.Entry1);
    EXPECT_EQ(Split(sheet.ColorTable[2]), k.Entry2);
  }
}

// The setters rebuild only when asked and only when something changed.
TEST(VesperSheetColors, SettersRebuildOnlyOnChange) {
  TVesperSheet sheet;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.OwnColor.SetTone(50, 100, 100, 100, false);
  EXPECT_EQ(sheet.ColorTable[1], 0) << "Update false leaves the table stale";
  sheet.OwnColor.SetTone(50, 100, 100, 100, true);
  EXPECT_EQ(sheet.ColorTable[1], 0) << "unchanged values do nothing";
  // A change of one in gray is enough for a rebuild, which also picks up the palette entry and the
  // red tone set earlier: 31 x 50 div 100 = 15.
  sheet.OwnColor.SetTone(50, 100, 100, 99, true);
  EXPECT_EQ(Split(sheet.ColorTable[1]), (TRgb565{15, 62, 31}));  // green (2 x 31 + 63 x 99) div 100
  sheet.SetPaletteEntry(1, 0, 0, 0);
  // Level 32 replaces the colour entirely. Red reads 31 although its tone is still 50, so flash
  // must come after tone. Flash green is given on the 0 to 31 scale and doubled, hence 62 and not
  // 63.
  sheet.OwnColor.SetFlash(31, 31, 31, 32, true);
  EXPECT_EQ(Split(sheet.ColorTable[1]), (TRgb565{31, 62, 31}));
  sheet.OwnColor.Reset(true);
  EXPECT_EQ(sheet.ColorTable[1], 0);
  EXPECT_TRUE(sheet.OwnColor.IsNeutral());
}

TEST(VesperSheetColors, RotateHue) {
  struct TCase { int Degrees; TVesperPaletteEntry From, To; };
  // The 30 degree row by hand: (200, 100, 50) has hue 60 x 50 / 150 = 20 degrees, and at 50
  // degrees green is 50 + 150 x 50 / 60 = 175. The 9 in the first row shows that a turned entry
  // loses its fourth byte.
  const TCase cases[] = {
      {120, {255, 0, 0, 9}, {0, 255, 0, 0}},
      {-120, {255, 0, 0, 0}, {0, 0, 255, 0}},   // a negative turn rotates, it does not gray
      {-480, {255, 0, 0, 0}, {0, 0, 255, 0}},
      {360, {255, 0, 0, 0}, {255, 0, 0, 0}},
      {30, {200, 100, 50, 0}, {200, 175, 50, 0}},
      {90, {128, 128, 128, 0}, {128, 128, 128, 0}},  // no saturation: unchanged
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Degrees);
    TVesperSheet sheet;
    sheet.Palette[0] = k.From;
    sheet.Palette[7] = k.From;
    sheet.RotateHue(k.Degrees);
    EXPECT_EQ(sheet.Palette[7], k.To);
    EXPECT_EQ(sheet.Palette[0], k.From) << "index 0 never changes";
    EXPECT_EQ(Split(sheet.ColorTable[7]), (TRgb565{k.To.Red >> 3, k.To.Green >> 2, k.To.Blue >> 3}));
  }
  TVesperSheet sheet;
  // The 5 would be lost if a zero turn went through the rotation.
  sheet.Palette[3] = {255, 0, 0, 5};
  sheet.RotateHue(0);
  EXPECT_EQ(sheet.Palette[3], (TVesperPaletteEntry{255, 0, 0, 5})) << "0 only rebuilds the table";
  EXPECT_EQ(Split(sheet.ColorTable[3]), (TRgb565{31, 0, 0}));
}

TEST(VesperSheet, SizeClearAndFree) {
  TVesperSheet sheet(3, 2);
  sheet.SetPaletteEntry(4, 1, 2, 3);
  sheet.FillRect({0, 0, 3, 2}, 9);
  sheet.SetSize(3, 2);
  EXPECT_EQ(sheet.ScanLine(1)[2], 9) << "same size keeps the pixels";
  // A real size change drops the pixels even when the sheet shrinks.
  sheet.SetSize(2, 2);
  EXPECT_EQ(sheet.ScanLine(1)[1], 0) << "new size is zero-filled";
  EXPECT_EQ(sheet.Palette[4], (TVesperPaletteEntry{1, 2, 3, 0})) << "palette kept";
  sheet.FillRect({0, 0, 2, 2}, 9);
  sheet.UpdateColors();
  // Clear wipes pixels and palette but keeps the size; FreePixels below takes the size to 0 by 0.
  sheet.Clear();
  EXPECT_EQ(sheet.Width(), 2);
  EXPECT_EQ(sheet.ScanLine(1)[1], 0);
  EXPECT_EQ(sheet.Palette[4], TVesperPaletteEntry{});
  EXPECT_EQ(sheet.ColorTable[4], 0);
  sheet.FreePixels();
  EXPECT_EQ(sheet.GetBounds(), (TVesperRect{0, 0, 0, 0}));
}

TEST(VesperSheet, RectQueriesMirrorAndFill) {
  TVesperSheet sheet(5, 3);
  sheet.FillRect({-2, -2, 2, 1}, 7);  // clipped to (0, 0, 2, 1)
  EXPECT_EQ(sheet.ScanLine(0)[1], 7);
  EXPECT_EQ(sheet.ScanLine(0)[2], 0);
  EXPECT_EQ(sheet.ScanLine(1)[0], 0);
  // Solid means no pixel is 0, empty means all are 0. Column 2 is still 0, so a rectangle one
  // wider is no longer solid. Without pixels both hold.
  EXPECT_TRUE(sheet.IsRectSolid({0, 0, 2, 1}));
  EXPECT_FALSE(sheet.IsRectSolid({0, 0, 3, 1}));
  EXPECT_TRUE(sheet.IsRectEmpty({2, 0, 5, 3}));
  EXPECT_FALSE(sheet.IsRectEmpty({1, 0, 5, 3}));
  EXPECT_TRUE(sheet.IsRectEmpty({0, 2, 5, 2})) << "no rows";
  EXPECT_TRUE(sheet.IsRectSolid({0, 2, 5, 2})) << "no rows";
  EXPECT_TRUE(sheet.IsRectSolid({3, 0, 3, 3})) << "rows of zero width";

  // Row 2 becomes 1 2 0 1 2, with the same pair at columns 0 and 3. SameRects does not clip: a
  // right edge of 6 on a sheet 5 wide makes the answer false.
  sheet.ScanLine(2)[0] = 1, sheet.ScanLine(2)[1] = 2;
  sheet.ScanLine(2)[3] = 1, sheet.ScanLine(2)[4] = 2;
  EXPECT_TRUE(sheet.SameRects({0, 2, 2, 3}, {3, 2, 5, 3}));
  EXPECT_FALSE(sheet.SameRects({0, 2, 2, 3}, {2, 2, 4, 3}));
  EXPECT_FALSE(sheet.SameRects({0, 2, 2, 3}, {4, 2, 6, 3})) << "outside the sheet";

  sheet.MirrorHorizontal();
  const uint8_t* row2 = sheet.ScanLine(2);
  EXPECT_EQ(std::vector<uint8_t>(row2, row2 + 5), (std::vector<uint8_t>{2, 1, 0, 2, 1}));
  EXPECT_EQ(sheet.ScanLine(0)[4], 7);
}

TEST(VesperSheet, DrawCopiesIndicesClippedAndSkipsZeroWhenTransparent) {
  TVesperSheet source(3, 2);
  const uint8_t pixels[] = {1, 0, 3, 4, 5, 0};
  std::copy(std::begin(pixels), std::end(pixels), source.Pixels());
  TVesperSheet dest(4, 3);
  dest.FillRect(dest.GetBounds(), 9);
  // Clipping has to move source and target together. Only the 4 fits; source columns 1 and 2 would
  // land at 4 and 5, past the right edge.
  dest.Draw(2, -1, source, {-1, 0, 3, 2});  // source column 0 lands at 3, row 1 at row 0
  EXPECT_EQ(std::vector<uint8_t>(dest.Pixels(), dest.Pixels() + 12),
            (std::vector<uint8_t>{9, 9, 9, 4, 9, 9, 9, 9, 9, 9, 9, 9}));
  source.Transparent = true;
  dest.FillRect(dest.GetBounds(), 9);
  dest.Draw(0, 0, source, source.GetBounds());
  EXPECT_EQ(std::vector<uint8_t>(dest.Pixels(), dest.Pixels() + 8),
            (std::vector<uint8_t>{1, 9, 3, 9, 4, 5, 9, 9}));
  // Overlapping copy within one sheet behaves like a copy through a buffer.
  TVesperSheet self(4, 1);
  const uint8_t row[] = {1, 2, 3, 4};
  std::copy(std::begin(row), std::end(row), self.Pixels());
  // A plain left-to-right loop would read pixels it had just written and give 1 1 1 1.
  self.Draw(1, 0, self, {0, 0, 3, 1});
  EXPECT_EQ(std::vector<uint8_t>(self.Pixels(), self.Pixels() + 4), (std::vector<uint8_t>{1, 1, 2, 3}));
}

TEST(VesperSheet, LoadFromImage) {
  TDecodedImage image;
  image.Reset(4, 3, EImagePixelFormat::Indexed8);
  for (int i = 0; i < 12; ++i) image.Pixels[i] = uint8_t(i + 1);
  image.Palette[5] = {255, 0, 0};
  TVesperSheet sheet(2, 5);
  // The picture's rows are 1-4, 5-8 and 9-12; starting at (1, 1) leaves 6 7 and 10 11 for a sheet
  // two wide.
  sheet.LoadFromImage(image, {1, 1});  // larger picture cut, smaller rows left 0
  EXPECT_EQ(std::vector<uint8_t>(sheet.Pixels(), sheet.Pixels() + 10),
            (std::vector<uint8_t>{6, 7, 10, 11, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sheet.ColorTable[5], 31 << 11) << "colour table rebuilt";
  sheet.AutoSize = true;
  sheet.LoadFromImage(image);
  EXPECT_EQ(sheet.GetBounds(), (TVesperRect{0, 0, 4, 3}));
  EXPECT_EQ(sheet.ScanLine(2)[3], 12);

  // A 24-bit picture holds colours instead of palette indices, so it is refused.
  image.Reset(1, 1, EImagePixelFormat::Bgr24);
  try {
    sheet.LoadFromImage(image);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Inavlid image format");
  }
}

TEST(VesperSheet, LoadFromFileRaisesOnlyWhenAsked) {
  TVesperSheet sheet(2, 2);
  sheet.FillRect(sheet.GetBounds(), 3);
  sheet.SetPaletteEntry(3, 9, 9, 9);
  // The old picture is gone even after a quiet failure, so a caller passing false cannot count on
  // the former pixels or palette.
  sheet.LoadFromFile("/nonexistent/picture.png", false);
  EXPECT_EQ(sheet.ScanLine(1)[1], 0) << "left cleared";
  EXPECT_EQ(sheet.Palette[3], TVesperPaletteEntry{});
  EXPECT_THROW(sheet.LoadFromFile("/nonexistent/picture.png", true), EFileError);
  EXPECT_NO_THROW(sheet.LoadFromFile("", true)) << "an empty name leaves the sheet blank";
  // A signature alone is not enough. Broken content raises EInvalidGraphic, while the missing file
  // above raises EFileError.
  const uint8_t junk[] = {'B', 'M', 0};
  EXPECT_THROW(sheet.LoadFromMemory(junk, true), EInvalidGraphic);
  EXPECT_NO_THROW(sheet.LoadFromMemory(junk, false));
}

TEST(VesperSheet, LoadsBuiltInPictures) {
  // A 1 x 1 XYZ picture: palette entry 1 red, the pixel index 1.
  static const uint8_t kLogo[] = {'X', 'Y', 'Z', '1', 1, 0, 1, 0, 0x78, 0xDA, 0x63, 0x60, 0x60, 0xF8,
                                  0xCF, 0x30, 0x0A, 0x46, 0xC1, 0x08, 0x05, 0x8C, 0x00, 0xFE, 0x22, 0x01, 0x01};
  // The array is static, so its bytes stay valid for the rest of the run even if the registry does
  // not copy them.
  RegisterVesperResource("TESTLOGO", kLogo);
  TVesperSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromXyzResource("TESTLOGO", true);
  ASSERT_EQ(sheet.GetBounds(), (TVesperRect{0, 0, 1, 1}));
  EXPECT_EQ(sheet.ScanLine(0)[0], 1);
  EXPECT_EQ(sheet.Palette[1], (TVesperPaletteEntry{255, 0, 0, 0}));
  sheet.LoadFromResource("TESTLOGO", true);  // the general loader goes by signature
  EXPECT_EQ(sheet.ScanLine(0)[0], 1);
  EXPECT_THROW(sheet.LoadFromResource("MISSING", true), EKestrelError);
  EXPECT_NO_THROW(sheet.LoadFromXyzResource("MISSING", false));
  EXPECT_EQ(sheet.Palette[1], TVesperPaletteEntry{});
}

TEST(VesperSheet, RectQueriesAcceptExtremeRectangles) {
  TVesperSheet sheet(3, 3);
  // The width of huge, INT_MAX - INT_MIN, does not fit an int, so rectangles must be clipped
  // before their sides are subtracted.
  const TVesperRect inverted{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(sheet.IsRectEmpty(inverted));
  EXPECT_TRUE(sheet.IsRectEmpty(huge));
  EXPECT_FALSE(sheet.IsRectSolid(huge));
  EXPECT_FALSE(sheet.SameRects(huge, huge));
  sheet.FillRect(inverted, 1);
  sheet.FillRect(huge, 2);
  EXPECT_TRUE(sheet.IsRectSolid(huge));
  TVesperSheet other(2, 2);
  // Source row 0 would land at INT_MAX - INT_MIN, far below the target and beyond the range of
  // int.
  other.Draw(INT_MIN, INT_MAX, sheet, huge);
  other.Draw(0, 0, sheet, {-1, -1, INT_MAX, INT_MAX});  // source (0, 0) lands at (1, 1)
  EXPECT_EQ(other.ScanLine(1)[1], 2);
}
