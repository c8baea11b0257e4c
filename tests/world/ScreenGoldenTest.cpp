// The weather kinds and the turning and waving pictures against golden
// images checked by eye (KESTREL_WRITE_GOLDENS=1 writes them anew).
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/SystemGraphicFixture.h"
#include "graphics/VesperBoard.h"
#include "shell/Random.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"

namespace {

// A dark ground with a lighter grid, so that blending shows.
void Ground(TVesperBoard& board) {
  board.SetSize(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      board.ScanLine(y)[x] = (x % 40 == 0 || y % 40 == 0) ? uint16_t{0x4A69} : uint16_t{0x2124};
}

TEST(ScreenGolden, EachWeatherKind) {
  struct TCase {
    int32_t Kind, Strength;
    const char* File;
  };
  for (const TCase& c : {TCase{TQelgScreen::kRain, 2, "rain"}, TCase{TQelgScreen::kSnow, 1, "snow"},
                         TCase{TQelgScreen::kFog, 2, "fog"}, TCase{TQelgScreen::kSandstorm, 2, "sandstorm"}}) {
    SCOPED_TRACE(c.File);
    TQelgScreen screen;
    screen.SetWeather(c.Kind, c.Strength);
    screen.WrapX = 5120 - 16 * 25;  // the map scrolled 25 pixels right
    for (int frame = 0; frame < 90; ++frame) {
      screen.Update();
      if (frame >= 88) continue;
      TVesperBoard scratch(320, 240);
      screen.DrawWeather(scratch);  // the fog counters advance per draw
    }
    TVesperBoard board;
    Ground(board);
    screen.DrawWeather(board);
    if (c.Kind == TQelgScreen::kRain) {
      // Most of the hundred drops are alive after 90 frames.
      int alive = 0;
      for (int i = 1; i <= 100; ++i) alive += screen.Particles[static_cast<size_t>(i)].Life > 0;
      EXPECT_GT(alive, 20);
    }
    text_pictures::ExpectFixtureGolden(board, std::string("world/weather_") + c.File + ".png");
  }
}

// A 32 x 24 picture: an arrow on a ring of colours, index 0 at the corners.
void Paint(TQelgPictureItem& item, bool transparentColour) {
  item.Name = "Painted";
  for (TVesperSheet* sheet : {&item.UpperSheet, &item.LowerSheet}) {
    sheet->SetSize(32, 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool corner = (x < 3 || x > 28) && (y < 3 || y > 20);
        const bool arrow = y >= 9 && y < 15 && x >= 4 && x < 24 + (y - 9 < 3 ? y - 9 : 14 - y);
        sheet->ScanLine(y)[x] = corner ? 0 : arrow ? 9 : static_cast<uint8_t>(1 + (x + y) / 8);
      }
    for (int i = 1; i <= 8; ++i)
      sheet->SetPaletteEntry(i, static_cast<uint8_t>(250 - i * 20), static_cast<uint8_t>(60 + i * 22),
                             static_cast<uint8_t>(40 + i * 25));
    sheet->SetPaletteEntry(9, 250, 250, 250);
    sheet->Transparent = transparentColour;
  }
  // With the transparent colour each sheet keeps its own half, as loading does.
  if (transparentColour) {
    for (int y = 12; y < 24; ++y) std::fill_n(item.UpperSheet.ScanLine(y), 32, 0);
    for (int y = 0; y < 12; ++y) std::fill_n(item.LowerSheet.ScanLine(y), 32, 0);
  }
  item.UpperSheet.UpdateColors();
  item.LowerSheet.UpdateColors();
}

TEST(ScreenGolden, TurningAndWavingPictures) {
  TQelgScreen screen;
  TVesperBoard board;
  Ground(board);
  TQelgPictureItem turning, waving, plain;
  turning.ShowPicture("", 70, 80, false, 150, 0, 0, true, 100, 100, 100, 100, 1, 8);
  Paint(turning, true);
  waving.ShowPicture("", 200, 80, false, 150, 25, 0, false, 100, 100, 100, 100, 2, 3);
  Paint(waving, false);
  plain.ShowPicture("", 160, 190, false, 200, 0, 60, true, 150, 100, 50, 100, 0, 0);
  Paint(plain, true);
  for (int frame = 0; frame < 4; ++frame) {
    turning.Update();
    waving.Update();
  }
  EXPECT_EQ(turning.Angle, 32.0);  // an eighth of a turn
  EXPECT_EQ(waving.WavePhase, 32);
  turning.Draw(board, screen);
  waving.Draw(board, screen);
  plain.Draw(board, screen);
  // The plain picture, doubled about its centre (160, 190): its left column
  // starts at 160 - 32 = 128, and its corner (index 0, transparent) leaves
  // the ground there.
  EXPECT_EQ(board.ScanLine(190 - 24)[128], 0x2124);
  EXPECT_NE(board.ScanLine(190)[128], 0x2124);
  EXPECT_EQ(board.ScanLine(190)[127], 0x2124);
  text_pictures::ExpectFixtureGolden(board, "world/pictures.png");
}

}  // namespace
