/*
 * Checks how the background picture is prepared, placed behind the map and drawn in 16 x 16 cells.
 * Configure sets the flags and the map size, and BuildFrom then makes the sheet that DrawCell
 * reads. Offsets count 32 to a pixel and wrap at the picture size, while camera positions count 16
 * to a pixel. An axis that scrolls is shifted by each camera step; one that does not gets its
 * offset worked out afresh from the camera position.
 */
#include "world/QelgPanorama.h"

#include <gtest/gtest.h>

#include "graphics/VesperBoard.h"

namespace {

// A picture whose pixel (x, y) is Colour(x, y), with a palette of distinct
// colours.
uint8_t Colour(int x, int y) { return static_cast<uint8_t>((x + 3 * y) % 251 + 1); }

// The formula gives 1 to 251 and never 0, so a pixel left unwritten at 0 cannot pass for a painted
// one.
void Paint(TVesperSheet& picture, int w, int h) {
  picture.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.ScanLine(y)[x] = Colour(x, y);
  for (int i = 0; i < 256; ++i) picture.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0);
  picture.UpdateColors();
}

// A shown panorama of an image of w x h on a map of mapW x mapH cells.
void Show(TQelgPanorama& panorama, int w, int h, int mapW, int mapH, bool hScroll = false, bool vScroll = false,
          bool mapLoops = false) {
  // Height goes in before width. The picture built next is a local, so the sheet read after this
  // helper returns has to hold pixels of its own.
  panorama.Configure("Sky", true, mapH, mapW, 0, 0, true, false, mapLoops, mapLoops, false, vScroll, false, hScroll);
  TVesperSheet picture;
  Paint(picture, w, h);
  panorama.BuildFrom(&picture);
}

// The sheet is 16 pixels larger each way and repeats the picture there, so a whole cell can be
// copied from any start inside the picture without wrapping halfway. The 5 x 4 picture is smaller
// than the strip and has to repeat several times within it.
TEST(QelgPanorama, SheetCarriesWrappedStrips) {
  for (auto [w, h] : {std::pair{20, 18}, std::pair{5, 4}, std::pair{16, 16}}) {
    SCOPED_TRACE(w);
    TQelgPanorama panorama;
    Show(panorama, w, h, 20, 15);
    EXPECT_EQ(panorama.ImageWidth, w);
    EXPECT_EQ(panorama.ImageHeight, h);
    ASSERT_EQ(panorama.Sheet.Width(), w + 16);
    ASSERT_EQ(panorama.Sheet.Height(), h + 16);
    int wrong = 0;
    for (int y = 0; y < h + 16; ++y)
      for (int x = 0; x < w + 16; ++x) wrong += panorama.Sheet.ScanLine(y)[x] != Colour(x % w, y % h);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(QelgPanorama, ShownWithoutAPictureIsABlankCellAndHiddenIsNothing) {
  TQelgPanorama panorama;
  panorama.Configure("", true, 15, 20, 0, 0, true, false, false, false, false, false, false, false);
  panorama.BuildFrom(nullptr);
  EXPECT_EQ(panorama.ImageWidth, 16);
  EXPECT_EQ(panorama.Sheet.Width(), 32);
  panorama.Configure("", false, 15, 20, 0, 0, true, false, false, false, false, false, false, false);
  panorama.BuildFrom(nullptr);
  EXPECT_EQ(panorama.ImageWidth, 0);
  EXPECT_EQ(panorama.Sheet.Width(), 0);
  TVesperBoard board(320, 240);
  // A marker pixel: a hidden panorama has no sheet, so DrawCell has to return without touching the
  // board or dividing by a width of 0.
  board.Pixels()[0] = 0x1234;
  panorama.DrawCell(board, 0, 0, 0, 0);
  EXPECT_EQ(board.Pixels()[0], 0x1234);
}

struct TPlaceCase {
  const char* Name;
  int ImageW, ImageH, MapW, MapH;
  int32_t CameraX, CameraY;
  int32_t OffsetX, OffsetY;
};

class QelgPanoramaPlacement : public ::testing::TestWithParam<TPlaceCase> {};

// The picture's spare width is spread over the map's. The camera is in 16ths of a pixel and the
// offset in 32nds, hence the factor 2: half way, 80 x 2560 x 2 / 320 = 1280, or 40 pixels. A map
// with no spare width keeps 0, which also avoids dividing by it.
TEST_P(QelgPanoramaPlacement, TravelsFromTheFirstToTheLastScreenful) {
  const TPlaceCase& c = GetParam();
  TQelgPanorama panorama;
  Show(panorama, c.ImageW, c.ImageH, c.MapW, c.MapH);
  panorama.SetCamera(c.CameraX, c.CameraY);
  panorama.Reposition();
  EXPECT_EQ(panorama.OffsetX, c.OffsetX) << c.Name;
  EXPECT_EQ(panorama.OffsetY, c.OffsetY) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, QelgPanoramaPlacement,
    ::testing::Values(
        // 400 wide on 40 cells: 80 pixels of travel over 320; at the far
        // edge 80 x 5120 x 2 / 320 = 2560 (80 pixels).
        TPlaceCase{"far edge", 400, 240, 40, 15, 5120, 0, 2560, 0},
        TPlaceCase{"half way", 400, 240, 40, 15, 2560, 0, 1280, 0},
        // 300 high on 30 cells: 60 pixels over 240.
        TPlaceCase{"vertical", 320, 300, 20, 30, 0, 3840, 0, 1920},
        // A picture no wider than the screen does not move.
        TPlaceCase{"narrow picture", 320, 240, 40, 30, 5120, 3840, 0, 0},
        // Maps no larger than the screen (their camera is negative) keep offset 0.
        TPlaceCase{"screen-sized map", 400, 300, 20, 15, 0, 0, 0, 0},
        TPlaceCase{"small map", 400, 300, 10, 10, -2560, -1280, 0, 0}));

TEST(QelgPanorama, ScrollingAxesShiftAtHalfSpeedOthersReposition) {
  TQelgPanorama panorama;
  Show(panorama, 400, 300, 40, 30, true, false);
  panorama.ShiftRight(32);  // a camera move of 2 pixels moves it 1 pixel
  EXPECT_EQ(panorama.OffsetX, 32);
  // 32 - 64 = -32 wraps to the far end of the 400 x 32 = 12800 positions.
  panorama.ShiftLeft(64);
  EXPECT_EQ(panorama.OffsetX, 400 * 32 - 32);
  panorama.SetCamera(0, 3840);
  // The vertical axis does not scroll, so the 16 is not added; the offset follows from the camera
  // set just above.
  panorama.ShiftDown(16);
  EXPECT_EQ(panorama.OffsetY, 60 * 3840 * 2 / 240);
}

// For a picture 100 wide the wrap length is 3200, so -6401 + 9600 = 3199. Without a picture the
// length is 0 and the offset stays 0.
TEST(QelgPanorama, OffsetsWrapWithFloorModulo) {
  TQelgPanorama panorama;
  Show(panorama, 100, 50, 20, 15);
  for (auto [in, out] : {std::pair<int64_t, int32_t>{-1, 3199}, {-6401, 3199}, {3200, 0}, {9999, 9999 - 9600}}) {
    panorama.SetOffsetX(in);
    EXPECT_EQ(panorama.OffsetX, out) << in;
  }
  panorama.SetOffsetY(-1);
  EXPECT_EQ(panorama.OffsetY, 1599);
  TQelgPanorama none;
  none.SetOffsetX(-77);
  EXPECT_EQ(none.OffsetX, 0);
}

// The vertical speed is given before the horizontal one. The step is the square of the speed and a
// positive speed lowers the offset: 8 takes away 64, and -1 adds 1.
TEST(QelgPanorama, AutoScrollMovesBySpeedSquared) {
  TQelgPanorama panorama;
  panorama.Configure("Sky", true, 15, 20, -1, 8, true, false, false, false, true, true, true, true);
  TVesperSheet picture;
  Paint(picture, 100, 50);
  panorama.BuildFrom(&picture);
  panorama.UpdateAuto();
  // Speed 8 moves 2 pixels a frame to the left, speed -1 a 32nd of a pixel down.
  EXPECT_EQ(panorama.OffsetX, 3200 - 64);
  EXPECT_EQ(panorama.OffsetY, 1);
  // An axis needs both its scroll flag and its automatic flag; clearing either one stops it.
  panorama.HorizontalAuto = false;
  panorama.VerticalScroll = false;
  panorama.UpdateAuto();
  EXPECT_EQ(panorama.OffsetX, 3200 - 64);
  EXPECT_EQ(panorama.OffsetY, 1);
}

TEST(QelgPanorama, DrawCellReadsTheWrappedSource) {
  TQelgPanorama panorama;
  Show(panorama, 20, 18, 20, 15, true, true);
  TVesperBoard board(320, 240);
  struct TCase {
    int32_t OffsetX, OffsetY;
    int X, Y, ShakeY, ShakeX;
    int SourceX, SourceY;
  };
  // Only whole pixels of the offset count: 5 x 32 + 31 gives 5, and 5 + 16 = 21 wraps to 1. A
  // shake is subtracted, so in the last case -45 wraps to 15 on 20 columns and 50 to 14 on 18
  // rows.
  for (const TCase& c : {TCase{0, 0, 0, 0, 0, 0, 0, 0}, TCase{5 * 32 + 31, 0, 16, 0, 0, 0, 1, 0},
                         TCase{0, 0, 0, 0, 0, 5, 15, 0},
                         // Shakes larger than the picture still land inside it.
                         TCase{0, 0, 0, 0, -50, 45, 15, 14}}) {
    panorama.SetOffsetX(c.OffsetX);
    panorama.SetOffsetY(c.OffsetY);
    board.Clear();
    panorama.DrawCell(board, c.X, c.Y, c.ShakeY, c.ShakeX);
    // Looks at the four corners of the cell, the far ones reaching into the repeated strip.
    for (int dy = 0; dy < 16; dy += 15)
      for (int dx = 0; dx < 16; dx += 15) {
        const uint8_t index = Colour((c.SourceX + dx) % 20, (c.SourceY + dy) % 18);
        EXPECT_EQ(board.ScanLine(c.Y + dy)[c.X + dx], panorama.Sheet.ColorTable[index])
            << c.OffsetX << " " << c.ShakeX << " at " << dx << "," << dy;
      }
  }
}

// The panorama saves nothing of its own, and reading the empty record leaves the offset and the
// picture as they were.
TEST(QelgPanoramaRecord, SavesTheEmptyRecord) {
  TQelgPanorama panorama;
  Show(panorama, 20, 18, 20, 15);
  EXPECT_EQ(panorama.ToBytes(), std::vector<uint8_t>{0});
  panorama.SetOffsetX(100);
  panorama.FromBytes(std::vector<uint8_t>{0});
  EXPECT_EQ(panorama.OffsetX, 100);
  EXPECT_EQ(panorama.ImageWidth, 20);
}

}  // namespace
