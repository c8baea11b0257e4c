/*
 * Draws characters from a marked character set onto a 320 x 240 board in memory and reads back
 * which cell landed where. SetUp saves the sheet as a bitmap in a temporary game folder and makes
 * Draw the characters' world. The tests then set the hero's fields, call Draw() and look at single
 * pixels through CellAt(). The expected pixels rest on the hero standing at (3, 4) on an
 * unscrolled map.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/ChipSetPictures.h"
#include "graphics/GR_CharSet.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"
#include "world/CharacterFixture.h"

namespace {

using namespace tile_pictures;

constexpr uint16_t kBack = 0xFFFF;

class TDrawWorld : public TTestWorld {
 public:
  TVesperBoard* Board() override { return &Screen; }
  TQelCharSetGraphic* CharSets() override { return &Sets; }
  int32_t ShakeX() override { return Shake; }
  TVesperBoard Screen;
  TQelCharSetGraphic Sets;
  int32_t Shake = 0;
};

class CharacterDrawTest : public CharacterTest {
 protected:
  // The base SetUp comes first because it installs its own world; SetCharacterWorld(&Draw) then
  // replaces it, so Draw needs its own map and hero pointers.
  void SetUp() override {
    CharacterTest::SetUp();
    Picture.Save(Folder.Path + "CharSet/Hero.bmp");
    SetGameFolder(Folder.Path);
    ClearResourceIndex();
    Draw.MapState = &Map;
    Draw.HeroCharacter = &Hero;
    Draw.Screen.SetSize(320, 240);
    std::fill(Draw.Screen.Pixels(), Draw.Screen.Pixels() + 320 * 240, kBack);
    SetCharacterWorld(&Draw);
    Hero.SetSprite("Hero", 0);
    Hero.X = 3;
    Hero.Y = 4;  // anchor (56, 80): the cell's top-left corner at (44, 48)
  }
  void TearDown() override {
    SetGameFolder("");
    ClearResourceIndex();
    CharacterTest::TearDown();
  }
  // The cell id marked in the top-left pixel of a cell drawn at (x, y), -1
  // for none.
  int CellAt(int x, int y) const {
    const uint16_t word = Draw.Screen.ScanLine(y)[x];
    if (word == kBack) return -1;
    return IndexOfWord(word) - kCellMark;
  }

  TTempFolder Folder;
  TPicture Picture = MakeCharSetPicture();
  TDrawWorld Draw;
};

TEST_F(CharacterDrawTest, DrawsItsCellAtTheAnchorWithDirectionAndPattern) {
  Hero.SpriteIndex = 5;
  Hero.SpriteDirection = 1;
  Hero.AnimFrame = 2;
  Hero.Draw();
  // A cell id is sprite x 12 + direction x 3 + pattern, here 60 + 3 + 2 = 65.
  EXPECT_EQ(CellAt(44, 48), 5 * 12 + 1 * 3 + 2);
  EXPECT_EQ(Draw.Screen.ScanLine(47)[44], kBack);
}

struct TCopyCase {
  const char* Name;
  int32_t Width, Height;
  uint8_t ScrollType;
  bool Right, Below;
};

class CharacterDrawCopies : public CharacterDrawTest, public ::testing::WithParamInterface<TCopyCase> {};

TEST_P(CharacterDrawCopies, SmallLoopingMapsShowASecondCopy) {
  const TCopyCase& c = GetParam();
  Build(c.Width, c.Height, c.ScrollType);
  Hero.Draw();
  const int id = 2 * 3 + 1;  // down, standing
  EXPECT_EQ(CellAt(44, 48), id) << c.Name;
  // Copies that would lie off the board count as absent.
  const int right = 44 + c.Width * 16, below = 48 + c.Height * 16;
  // The bounds are tested before CellAt() so that it does not read past the board: on the 22-wide
  // map the copy would start at 44 + 352 = 396.
  const auto shown = [&](int x, int y) { return x + 24 <= 320 && y + 32 <= 240 && CellAt(x, y) == id; };
  EXPECT_EQ(shown(right, 48), c.Right) << c.Name;
  EXPECT_EQ(shown(44, below), c.Below) << c.Name;
  EXPECT_EQ(shown(right, below), c.Right && c.Below) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Maps, CharacterDrawCopies,
                         ::testing::Values(TCopyCase{"flat", 8, 8, 0, false, false},
                                           TCopyCase{"looping across", 8, 8, 2, true, false},
                                           TCopyCase{"looping down", 8, 8, 1, false, true},
                                           TCopyCase{"looping both ways", 8, 8, 3, true, true},
                                           TCopyCase{"too wide for a copy", 22, 8, 2, false, false}));

// With 128 of 256 units left the jump is at its peak of 16 pixels, and start equals target, so the
// top edge rises from 48 to 32 while the shake moves the left edge from 44 to 47.
TEST_F(CharacterDrawTest, JumpsLiftAndShakeShiftsTheSprite) {
  Hero.Jumping = true;
  Hero.RemainingStep = 128;
  Hero.JumpStartX = 3;
  Hero.JumpStartY = 4;
  Draw.Shake = 3;
  Hero.Draw();
  EXPECT_EQ(CellAt(47, 32), 7);
}

TEST_F(CharacterDrawTest, AFlashColoursOnlyTheFlashingCharacter) {
  TTestCharacter& other = AddEvent(8, 4);
  other.SetSprite("Hero", 0);
  Hero.Flash(31, 0, 0, 32, 10);
  // The flashing hero is drawn first, so a flash left in the shared picture would show on the
  // other character.
  Hero.Draw();
  other.Draw();
  const uint16_t flashed = Draw.Screen.ScanLine(48)[44];
  EXPECT_EQ(flashed, 0xF800) << "the full flash level shows the flash colour";
  EXPECT_EQ(CellAt(124, 48), 7) << "the shared character set is drawn unflashed for the other";
}

TEST_F(CharacterDrawTest, InactiveCharactersDrawNothing) {
  Hero.Active = false;
  Hero.Draw();
  EXPECT_EQ(CellAt(44, 48), -1);
}

}  // namespace
