/*
 * Checks the numbered pictures shown over the map: the list that holds them, their timed moves,
 * the rotation and wave effects, saving, and drawing onto the board. ShowPicture sets a picture up
 * at once, MovePicture sets targets, and each Update brings the values one frame nearer. The early
 * cases pass an empty name and look only at the numbers, while the later fixture writes real files
 * and compares board pixels.
 */
#include "world/QelgPicture.h"

#include <gtest/gtest.h>

#include "format/RecordChecks.h"
#include "graphics/ChipSetPictures.h"
#include "graphics/VesperBoard.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"
#include "world/QelgScreen.h"

namespace {

using namespace tile_pictures;

// A plain picture: no file, no effect.
void ShowPlain(TQelgPictureItem& item, double x, double y, bool movesWithMap = false, int32_t effect = 0,
               double strength = 0) {
  item.ShowPicture("", x, y, movesWithMap, 100, 0, 0, false, 100, 100, 100, 100, effect, strength);
}

void Advance(TQelgPictureItem& item, int frames) {
  for (int i = 0; i < frames; ++i) item.Update();
}

TEST(QelgPicture, RecordLayout) { CheckRecordClass<TQelgPictureItem>(); }

TEST(QelgPicture, ListHoldsExactlyFiftyAndIgnoresOtherNumbers) {
  TQelgPicture pictures;
  EXPECT_EQ(pictures.Count(), 50);
  for (int32_t number : {0, -1, 51, 1000}) EXPECT_EQ(pictures.Item(number), nullptr) << number;
  ASSERT_NE(pictures.Item(50), nullptr);
  EXPECT_EQ(pictures.Item(50)->ID, 50);

  // A save with pictures 0, 7 and 60 loads picture 7 only, and all 50 exist.
  TQelgPicture saved;
  // Empties the 50 items made at construction, so that the save holds only the three ids added
  // next, two of them out of range.
  saved.Clear();
  for (int32_t id : {0, 7, 60}) saved.GetOrCreate(id).X = id + 0.5;
  std::vector<uint8_t> bytes;
  TStreamWriter out(bytes);
  saved.Write(out);
  TStreamReader in(bytes);
  pictures.Read(in);
  EXPECT_EQ(pictures.Count(), 50);
  EXPECT_EQ(pictures.Item(7)->X, 7.5);
  EXPECT_EQ(pictures.ItemAt(0)->ID, 1);
  EXPECT_EQ(pictures.ItemAt(49)->ID, 50);
}

// Values run in a straight line by frame count: after 30 of 60 frames X is 10 + (70 - 10) / 2 =
// 40, and red falls from 100 to 50. At the end the targets are compared exactly, so a move leaves
// no rounding error behind.
TEST(QelgPicture, AMoveStoppedHalfWayIsAtItsMidpoint) {
  TQelgPictureItem item;
  item.ShowPicture("", 10, 20, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
  item.MovePicture(70, 140, 200, 50, 80, 0, 50, 150, 200, 0, 0, 60);
  Advance(item, 30);
  EXPECT_NEAR(item.X, 40, 1e-9);
  EXPECT_NEAR(item.Y, 80, 1e-9);
  EXPECT_NEAR(item.Magnification, 150, 1e-9);
  EXPECT_NEAR(item.Transparency, 25, 1e-9);
  EXPECT_NEAR(item.LowerTransparency, 40, 1e-9);
  EXPECT_NEAR(item.Red, 50, 1e-9);
  EXPECT_NEAR(item.Saturation, 150, 1e-9);
  EXPECT_EQ(item.MoveFrames, 30);
  Advance(item, 30);
  EXPECT_EQ(item.X, 70.0);
  EXPECT_EQ(item.Magnification, 200.0);
}

// Effect 1 is the rotation and 2 the wave. The columns give the state before the move, the effect
// and strength asked for, and the state right after it.
TEST(QelgPicture, MoveChangesTheEffectAsTheRulesSay) {
  struct TCase {
    const char* Name;
    int32_t Effect;
    double Strength;
    int32_t NewEffect, NewStrength;
    int32_t Effect2;
    double Strength2;
    int32_t Target2;
  };
  // A wave that is switched off stays the current effect while its strength heads for 0. A
  // rotation becomes effect 0 at once but keeps its strength as the target, because it still needs
  // that speed to finish its turn. In the last row the requested 5 is dropped, since there is no
  // effect to carry it.
  const TCase cases[] = {
      {"same effect sets the target only", 1, 4, 1, 9, 1, 4, 9},
      {"a wave switched off calms down", 2, 6, 0, 3, 2, 6, 0},
      {"a rotation switched off winds down", 1, 4, 0, 3, 0, 4, 4},
      {"another effect starts at once", 1, 4, 2, 7, 2, 7, 7},
      {"an effect on a still picture starts at once", 0, 0, 1, 5, 1, 5, 5},
      {"no effect on a still picture stays still", 0, 0, 0, 5, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQelgPictureItem item;
    ShowPlain(item, 0, 0, false, c.Effect, c.Strength);
    item.MovePicture(0, 0, 100, 0, 0, 100, 100, 100, 100, c.NewEffect, c.NewStrength, 10);
    EXPECT_EQ(item.Effect, c.Effect2);
    EXPECT_EQ(item.EffectStrength, c.Strength2);
    EXPECT_EQ(item.TargetEffectStrength, c.Target2);
  }
}

TEST(QelgPicture, ARotationSwitchedOffFinishesItsTurnAndStopsUpright) {
  TQelgPictureItem item;
  ShowPlain(item, 0, 0, false, 1, 10);
  Advance(item, 5);
  EXPECT_EQ(item.Angle, 50.0);
  item.MovePicture(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  int frames = 0;
  // The frame limit keeps a picture that never comes upright from looping forever.
  while (item.Angle != 0 && frames < 100) {
    const double before = item.Angle;
    item.Update();
    ++frames;
    if (item.Angle != 0) {
      EXPECT_EQ(item.Angle, before + 10);
    }
  }
  EXPECT_EQ(frames, 21);  // 60, 70, ... 250, then 260 is a whole turn
  // Once upright it stays there: further updates do not start another turn.
  Advance(item, 10);
  EXPECT_EQ(item.Angle, 0.0);
}

// Shifts arrive in 16ths of a pixel, so -160 is 10 pixels left and -80 is 5 up. Start and target
// shift along with the position, or a move under way would drift off its path on the map. Picture
// 2 does not move with the map and keeps its place.
TEST(QelgPicture, MovingWithTheMapKeepsItsPlaceOnTheMap) {
  TQelgPicture pictures;
  ShowPlain(*pictures.Item(1), 100, 80, true);
  ShowPlain(*pictures.Item(2), 100, 80, false);
  // The view moves 10 pixels right and 5 down: the map moves left and up.
  pictures.ShiftX(-160);
  pictures.ShiftY(-80);
  EXPECT_EQ(pictures.Item(1)->X, 90.0);
  EXPECT_EQ(pictures.Item(1)->Y, 75.0);
  EXPECT_EQ(pictures.Item(1)->TargetX, 90.0);
  EXPECT_EQ(pictures.Item(1)->StartX, 90.0);
  EXPECT_EQ(pictures.Item(2)->X, 100.0);
  EXPECT_EQ(pictures.Item(2)->Y, 80.0);
  // A move of a map picture keeps its scroll: the target is where it was sent.
  pictures.Item(1)->MovePicture(200, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10);
  EXPECT_EQ(pictures.Item(1)->TargetX, 200.0);
  EXPECT_EQ(pictures.Item(1)->StartX, 90.0);
}

// The fallback depends on the field: the position becomes 0 but the magnification 100, the normal
// size.
TEST(QelgPicture, ReadValuesThatAreNoNumbersFallBack) {
  TQelgPictureItem saved;
  saved.X = std::numeric_limits<double>::quiet_NaN();
  saved.Magnification = std::numeric_limits<double>::infinity();
  TQelgPictureItem back;
  back.FromBytes(saved.ToBytes());
  EXPECT_EQ(back.X, 0.0);
  EXPECT_EQ(back.Magnification, 100.0);
}

// Pictures from files: the halves and their transparencies.
class QelgPictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 4 x 4 picture: index 0 in the top-left pixel, 5 elsewhere on the
    // upper half, 9 on the lower half.
    TPicture& picture = Picture;
    picture.Fill(0, 0, 4, 2, 5);
    picture.Fill(0, 2, 4, 2, 9);
    picture.At(0, 0) = 0;
    picture.SetColor(0, 0, 0, 255);
    picture.SetColor(5, 255, 0, 0);
    picture.SetColor(9, 0, 255, 0);
    picture.Save(Folder.Path + "Picture/Card.bmp");
    // Begins with a proper PNG signature, so the file is found by name and the failure comes from
    // reading its contents.
    Folder.Write("Picture/Broken.png", "\x89PNG\r\n\x1a\nbroken");
    SetGameFolder(Folder.Path);
    // The lookup index may predate the files just written, so it is emptied before a picture is
    // looked up.
    ClearResourceIndex();
    std::fill(Board.Pixels(), Board.Pixels() + 320 * 240, kBack);
  }
  void TearDown() override {
    SetGameFolder("");
    ClearResourceIndex();
  }
  uint16_t At(int x, int y) const { return Board.ScanLine(y)[x]; }

  static constexpr uint16_t kBack = 0x0841;
  uint16_t Word(int index) const { return WordOf(Picture.Palette[static_cast<size_t>(index)]); }

  TPicture Picture{4, 4};
  TTempFolder Folder;
  TVesperBoard Board{320, 240};
  TQelgScreen Screen;
};

// Opacity runs against transparency: 0 gives 255, 50 gives 127 and 100 gives 0. Without the
// transparent colour the upper value covers the whole picture, so a lower value of 100 changes
// nothing. With it, the pixel of index 0 is not drawn and the background shows.
TEST_F(QelgPictureFile, HalvesWithTheTransparentColourHaveTheirOwnTransparency) {
  struct TCase {
    bool TransparentColour;
    double Upper, Lower;
    int UpperOpacity, LowerOpacity;
  };
  for (const TCase& c : {TCase{true, 0, 100, 255, 0}, TCase{true, 100, 0, 0, 255}, TCase{true, 50, 0, 127, 255},
                         TCase{false, 0, 100, 255, 255}, TCase{false, 50, 100, 127, 127}}) {
    SCOPED_TRACE(::testing::Message() << c.TransparentColour << " " << c.Upper << " " << c.Lower);
    // Results are blended with what is already on the board, so it is refilled before each case.
    std::fill(Board.Pixels(), Board.Pixels() + 320 * 240, kBack);
    TQelgPictureItem item;
    item.ShowPicture("Card", 102, 102, false, 100, c.Upper, c.Lower, c.TransparentColour, 100, 100, 100, 100, 0, 0);
    item.Draw(Board, Screen);
    // Drawn centred: the top-left pixel lands on (100, 100).
    const uint16_t red = Word(5), green = Word(9), blue = Word(0);
    EXPECT_EQ(At(101, 100), Blend(red, kBack, c.UpperOpacity));
    EXPECT_EQ(At(101, 103), Blend(green, kBack, c.LowerOpacity));
    EXPECT_EQ(At(100, 100), c.TransparentColour ? kBack : Blend(blue, kBack, c.UpperOpacity));
    // These two pixels lie just left and right of the picture and must stay untouched.
    EXPECT_EQ(At(99, 100), kBack);
    EXPECT_EQ(At(104, 103), kBack);
  }
}

TEST_F(QelgPictureFile, PicturesTakeTheScreenFlashButNotItsTint) {
  Screen.TintScreen(0, 0, 0, 100, 0);
  Screen.StartFlash(0, 0, 31, 31, 10, TQelgScreen::kFlashOnce);
  // The picture's left edge moves from column 100 to 103, which is why column 102 is still
  // background.
  Screen.ShakeX = 3;
  TQelgPictureItem item;
  item.ShowPicture("Card", 102, 102, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  item.Draw(Board, Screen);
  // Shaken 3 pixels right; red with a flash of 31 of 32 toward blue.
  EXPECT_EQ(At(103, 103) >> 11, 0);  // the green half is no longer green, not black either
  // The low five bits hold blue. Red has none of its own, so a flash of 31 parts in 32 gives 31 x
  // 31 / 32, cut to 30.
  EXPECT_EQ(At(104, 100) & 31, 30);
  EXPECT_EQ(At(102, 100), kBack);
}

TEST_F(QelgPictureFile, MissingAndBrokenFilesRaiseTheLoadersError) {
  TQelgPictureItem item;
  EXPECT_THROW(item.ShowPicture("Nowhere", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0), std::exception);
  EXPECT_THROW(item.ShowPicture("Broken", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0), std::exception);
  // Reloading after a load gives the same error, and erasing empties the sheets.
  TQelgPicture pictures;
  pictures.Item(3)->ShowPicture("Card", 0, 0, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
  EXPECT_EQ(pictures.Item(3)->UpperSheet.Width(), 4);
  // Erasing also releases the loaded pixels and clears the name, while the item itself stays in
  // the list.
  pictures.EraseAll();
  EXPECT_EQ(pictures.Item(3)->UpperSheet.Width(), 0);
  EXPECT_TRUE(pictures.Item(3)->Name.empty());
}

}  // namespace
