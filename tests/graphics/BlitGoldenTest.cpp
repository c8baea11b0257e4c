// One small scene through every kind of blit, compared with a golden image
// that was checked by eye. KESTREL_UPDATE_GOLDEN=1 rewrites the golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"

namespace {

const std::string kGolden = std::string(KESTREL_FIXTURES) + "/graphics/blits.png";

// A 16 x 16 sheet of concentric squares (index = ring, 0 outside the
// circle-ish corners) with a warm-to-cool palette.
void MakeRings(TVesperSheet& sheet) {
  sheet.SetSize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int ring = std::max(std::abs(2 * x - 15), std::abs(2 * y - 15)) / 2;  // 0 centre .. 7 edge
      const bool corner = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) > 15 * 15 + 40;
      sheet.ScanLine(y)[x] = corner ? 0 : static_cast<uint8_t>(ring + 1);
    }
  for (int i = 1; i <= 8; ++i) sheet.SetPaletteEntry(i, uint8_t(255 - i * 24), uint8_t(40 + i * 20), uint8_t(i * 30));
  sheet.UpdateColors();
}

void RenderScene(TVesperBoard& board) {
  board.SetSize(64, 48);
  board.FillRect({0, 0, 64, 48}, 40, 40, 80);
  TVesperSheet sheet;
  MakeRings(sheet);
  board.Draw(2, 2, sheet, sheet.GetBounds());                          // opaque
  sheet.Transparent = true;
  sheet.Opacity = 128;
  board.Draw(12, 8, sheet, sheet.GetBounds());                         // transparent, half opacity
  sheet.Opacity = 255;
  board.StretchDraw({34, -4, 66, 28}, sheet, sheet.GetBounds());       // doubled, clipped top and right
  board.DrawRotate(12, 36, sheet, sheet.GetBounds(), 8, 8, 32, 0.75);  // an eighth of a turn
  board.DrawWave(30, 38, sheet, sheet.GetBounds(), 8, 8, 3, 2, 0, 0.625);
  sheet.ScreenColor.SetTone(100, 100, 100, 0, true);                   // gray
  board.Draw(48, 32, sheet, sheet.GetBounds());
}

}  // namespace

TEST(BlitGolden, SceneMatchesTheCheckedImage) {
  TVesperBoard board;
  RenderScene(board);
  // Hand-computed pixels. Opaque (2, 2) is the sheet's (0, 0): a corner, index 0, black.
  EXPECT_EQ(board.ScanLine(2)[2], 0);
  // (9, 9) is sheet (7, 7), the centre ring, index 1: (231, 60, 30) -> (28, 15, 3).
  EXPECT_EQ(board.ScanLine(9)[9], (28 << 11) | (15 << 5) | 3);
  // (20, 16) is blended sheet (8, 8) (index 1) over the background (40, 40, 80) -> (5, 10, 10):
  // red (28 x 129 + 5 x 128) >> 8 = 16, green (15 x 129 + 10 x 128) >> 8 = 12, blue (3 x 129 + 10 x 128) >> 8 = 6.
  EXPECT_EQ(board.ScanLine(16)[20], (16 << 11) | (12 << 5) | 6);

  if (std::getenv("KESTREL_UPDATE_GOLDEN")) WritePng(kGolden, board);
  TDecodedImage golden;
  LoadImageFile(golden, kGolden);
  ASSERT_EQ(golden.Width, 64);
  ASSERT_EQ(golden.Height, 48);
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = golden.ScanLine(y) + 3 * x;  // blue, green, red
      const uint16_t expected = static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
      if (board.ScanLine(y)[x] != expected && differing++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << board.ScanLine(y)[x] << " != " << expected;
    }
  if (differing > 0) {
    WritePng(::testing::TempDir() + "blits_actual.png", board);
    FAIL() << differing << " pixels differ; the actual picture is in " << ::testing::TempDir() << "blits_actual.png";
  }
}
