// A message window with a face on the left, text in several colours with
// symbols, and a choice with its cursor, drawn with the built-in face and
// the generated skin, against a checked picture.
#include <gtest/gtest.h>

#include <string>

#include "graphics/VesperBoard.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsFixture.h"

namespace {

using namespace text_pictures;

constexpr uint8_t kSkinIndex = 1, kEyeIndex = 2;

// A round face: index 1 inside a circle, two eyes of index 2.
void MakeFace(TVesperSheet& face) {
  face.SetSize(48, 48);
  face.Transparent = true;
  face.SetPaletteEntry(kSkinIndex, 248, 200, 152);
  face.SetPaletteEntry(kEyeIndex, 32, 32, 64);
  face.UpdateColors();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = 2 * x - 47, dy = 2 * y - 47;
      if (dx * dx + dy * dy < 44 * 44) face.ScanLine(y)[x] = kSkinIndex;
    }
  face.FillRect(TVesperRect::Sized(14, 16, 5, 6), kEyeIndex);
  face.FillRect(TVesperRect::Sized(29, 16, 5, 6), kEyeIndex);
}

void ExpectGolden(const TVesperBoard& board, const std::string& file) {
  ExpectFixtureGolden(board, "windows/" + file);
}

class MessageGolden : public TWindowsTest {};

TEST_F(MessageGolden, FaceColoursSymbolsAndAChoice) {
  MakeFace(System.FaceSheet);
  System.FaceName = "Face";
  System.EventMessage = true;
  System.MessagePosition = 2;
  TQelMessageWindow m;
  m.OpenMessage();
  m.AddLine("\\C[1]Kestrel\\C[0]: Hello $A$B $$5!");
  m.AddLine("\\C[4]Careful\\C[0], \\C[2]friend\\C[0].");
  m.AddChoice("Yes");
  m.AddChoice("\\C[3]No");
  for (int i = 0; i < 80 && !m.InputEnabled; ++i) Frame(m);
  ASSERT_TRUE(m.InputEnabled);
  Frame(m);  // the cursor's first beat

  TVesperBoard board(320, 240);
  board.FillRect({0, 0, 320, 240}, 40, 80, 40);
  m.Draw(board);
  ExpectGolden(board, "message.png");

  // Hand-computed pixels: the window's top-left frame corner at (0, 160);
  // the face's eye at (16 + 14, 176 + 16); the choice cursor's corner at
  // (86 - 4, 40 + 160), in the first cursor image; a background pixel of
  // the skin's stretched picture (160 of 320 across, 48 of 80 down: skin
  // block (2, 2)).
  EXPECT_EQ(board.ScanLine(160)[0], Graphic.Skin.ColorTable[kFrame]);
  EXPECT_EQ(board.ScanLine(192)[30], System.FaceSheet.ColorTable[kEyeIndex]);
  EXPECT_EQ(board.ScanLine(200)[82], Graphic.Skin.ColorTable[kCursor0]);
  EXPECT_EQ(board.ScanLine(160 + 60)[200], Graphic.Skin.ColorTable[kBackground + 4 * 2 + 3]);
  // The first glyph of the text starts at x 80, in colour 1, on rows
  // 8 + 2 .. of the window.
  bool colourOne = false;
  for (int y = 170; y < 182; ++y)
    for (int x = 80; x < 86; ++x)
      for (int band = 0; band < 4; ++band)
        colourOne |= board.ScanLine(y)[x] == Graphic.Skin.ColorTable[kText + 4 * 1 + band];
  EXPECT_TRUE(colourOne);
}

}  // namespace
