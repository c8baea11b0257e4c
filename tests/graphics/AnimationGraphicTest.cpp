/*
 * Checks how an animation's timings become flash and shake tables, how a player steps through
 * frames, and how cells are drawn from a picture file. SetAnimation builds the tables and loads
 * the sheet; DrawAnimationFrame then reads the cells at the time of drawing. The player passes the
 * table entries on to a TQelAnimationTargets, which a recording subclass stands in for here. The
 * drawing tests share a fixture that saves a small picture into a temporary game folder and resets
 * the global folder and resource index afterwards.
 */
#include "graphics/GR_Animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "database/QelAnimation.h"
#include "graphics/ChipSetPictures.h"
#include "graphics/SystemGraphicFixture.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"

namespace {

using namespace tile_pictures;

constexpr uint16_t kAnimationBack = 0x0841;

// A timing entry of the screen (or target) flash.
void AddTiming(TQelAnimationItem& animation, int32_t frame, int32_t level, uint8_t scope, int32_t shake = 0) {
  // Fields not set here, such as the flash colours, keep the defaults of a new timing.
  TQelAnimationTimingItem& timing = animation.Timings.Append();
  timing.Frame = frame;
  timing.FlashLevel = level;
  timing.FlashScope = scope;
  timing.Shake = shake;
}

// Reads entries 0 to count - 1 of one table, the screen's or the targets', so that a whole fade
// can be compared at once.
std::vector<int32_t> Levels(const TQelAnimationGraphic& graphic, bool screen, int32_t count) {
  std::vector<int32_t> levels;
  for (int32_t i = 0; i < count; ++i)
    levels.push_back(screen ? graphic.GetScreenFlash(i).Level : graphic.GetTargetFlash(i).Level);
  return levels;
}

TEST(AnimationGraphic, FlashTablesFadeOverSixFramesFromTheNamedOne) {
  struct TCase {
    int32_t Frame, Level;
    std::vector<int32_t> Expected;  // indices 0 .. 8
  };
  // Frames count from 1 and table indices from 0, so a fade starts at index Frame - 1. Its six
  // entries follow level x (7 - k) div 6 for k = 0 to 5, capped at 31: level 12 gives 84 div 6 =
  // 14, then 12, 10, 8, 6, 4. For frame 0 the first entry would fall on index -1 and is dropped,
  // and for frame -9 the whole fade is.
  const TCase cases[] = {
      {1, 31, {31, 31, 25, 20, 15, 10, 0, 0, 0}},
      {3, 31, {0, 0, 31, 31, 25, 20, 15, 10, 0}},
      {0, 31, {31, 25, 20, 15, 10, 0, 0, 0, 0}},
      {1, 12, {14, 12, 10, 8, 6, 4, 0, 0, 0}},
      {-9, 31, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.Frame << " level " << c.Level);
    for (uint8_t scope : {TQelAnimationTimingItem::Targets, TQelAnimationTimingItem::Screen}) {
      TQelAnimationItem animation;
      AddTiming(animation, c.Frame, c.Level, scope);
      TQelAnimationGraphic graphic;
      graphic.SetAnimation(&animation, false, false);
      const bool screen = scope == TQelAnimationTimingItem::Screen;
      EXPECT_EQ(Levels(graphic, screen, 9), c.Expected);
      // The table of the other scope must stay empty.
      EXPECT_EQ(Levels(graphic, !screen, 9), std::vector<int32_t>(9, 0));
      // With the last argument true the flash is left out. Using the same graphic again also shows
      // that the entries of the first call are cleared.
      graphic.SetAnimation(&animation, false, true);
      EXPECT_EQ(Levels(graphic, screen, 9), std::vector<int32_t>(9, 0));
    }
  }
}

TEST(AnimationGraphic, ALaterTimingOverwritesTheShakesOfAnEarlierOne) {
  TQelAnimationItem animation;
  AddTiming(animation, 3, 31, 0, TQelAnimationGraphic::kShakeTargets);
  AddTiming(animation, 5, 31, 0, 0);
  TQelAnimationGraphic graphic;
  graphic.SetAnimation(&animation, false, false);
  std::vector<uint16_t> shakes;
  for (int32_t i = 0; i < 12; ++i) shakes.push_back(graphic.GetShake(i));
  // The first timing writes from index 2 on, the second from index 4 on. Its shake of 0 replaces
  // what the first had put there, so just indices 2 and 3 keep the request.
  EXPECT_EQ(shakes, (std::vector<uint16_t>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Indices outside the table read as no shake instead of raising.
  EXPECT_EQ(graphic.GetShake(-1), 0);
  EXPECT_EQ(graphic.GetShake(1000), 0);
  // The effects last as long as the frame of the last timing.
  EXPECT_EQ(graphic.EffectLength(), 5);
}

// Records what a player's frames ask for.
class TRecordingTargets : public TQelAnimationTargets {
 public:
  void FlashScreen(const TQelAnimationGraphic::TFlashEntry& f) override { ScreenLevels.push_back(f.Level); }
  void FlashTargets(const TQelAnimationGraphic::TFlashEntry& f) override { TargetLevels.push_back(f.Level); }
  void Shake(uint16_t request) override { Shakes.push_back(request); }
  std::vector<int32_t> ScreenLevels, TargetLevels;
  std::vector<uint16_t> Shakes;
};

TEST(AnimationPlayer, EachFrameShowsForTwoGameFrames) {
  TQelAnimationItem animation;
  animation.Frames.Resize(3);
  AddTiming(animation, 2, 31, TQelAnimationTimingItem::Screen, TQelAnimationGraphic::kShakeScreen);
  TQelAnimationPlayer player;
  player.Start(7, -1, &animation, false, false);
  TRecordingTargets targets;
  std::vector<int32_t> shown;
  // The limit of 20 lets a player that never stops fail the comparison below instead of hanging
  // the test.
  while (player.Playing && shown.size() < 20) {
    shown.push_back(player.FrameIndex());
    player.Update(targets, true);
  }
  // FrameIndex is taken before Update, so each of the three frames appears twice. The sixth Update
  // ends the animation and asks for no flash, which leaves five recorded levels.
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
  // Counters 1 to 5 show frames 0, 1, 1, 2, 2; the timing acts from frame 1 on.
  EXPECT_EQ(targets.ScreenLevels, (std::vector<int32_t>{0, 31, 31, 31, 31}));
  // A flash is passed on even at level 0, but a shake only when there is one, hence four entries
  // against five levels.
  EXPECT_EQ(targets.Shakes, (std::vector<uint16_t>(4, TQelAnimationGraphic::kShakeScreen)));
  // Without shakes (the map) none are asked for.
  TRecordingTargets map;
  player.Start(7, -1, &animation, false, false);
  while (player.Playing) player.Update(map, false);
  EXPECT_TRUE(map.Shakes.empty());
}

TEST(AnimationPlayer, NoFramesNoStartAndEffectsOnlyEndsWithTheEffects) {
  TQelAnimationItem empty;
  // A new animation already has frames, so they must be removed to get an empty one.
  empty.Frames.Clear();
  TQelAnimationPlayer player;
  player.Start(1, 0, &empty, false, false);
  EXPECT_FALSE(player.Playing);
  player.Start(1, 0, nullptr, false, false);
  EXPECT_FALSE(player.Playing);

  TQelAnimationItem longer;  // 20 frames, last timing at frame 40
  AddTiming(longer, 40, 31, 0);
  player.Start(2, -2, &longer, false, true, true);
  TRecordingTargets targets;
  int frames = 0;
  // The limit turns a player that never stops into a wrong count of 100.
  while (player.Playing && frames < 100) {
    player.Update(targets, true);
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  EXPECT_FALSE(player.Visible());
}

// Pictures from files.
class AnimationGraphicFile : public ::testing::Test {
 protected:
  // The picture must be on disk before the folder is set and the index cleared, so that the next
  // lookup finds it and not files of an earlier test's folder.
  void SetUp() override {
    // Cell 0: an arrow pointing right on a clear ground; cell 1: a frame.
    Picture.SetColor(0, 0, 0, 0);
    Picture.SetColor(1, 250, 200, 40);
    Picture.SetColor(2, 40, 120, 250);
    Picture.SetColor(3, 240, 240, 240);
    for (int y = 28; y < 68; ++y) {
      // The arrowhead narrows by two columns for each row away from row 48: that row fills columns
      // 20 to 67, row 28 only 20 to 27.
      const int reach = 68 - std::abs(y - 48) * 2;
      for (int x = 20; x < reach; ++x) Picture.At(x, y) = 1;
    }
    Picture.Fill(20, 44, 60, 8, 3);
    // This single pixel marks the corner, so the tests can tell where a cell landed and whether it
    // was mirrored.
    Picture.At(0, 0) = 2;  // the cell's top-left corner
    Picture.Fill(96 + 4, 4, 88, 88, 2);
    // Clearing the inner 72 x 72 pixels leaves a border 8 pixels thick.
    Picture.Fill(96 + 12, 12, 72, 72, 0);
    Picture.Save(Folder.Path + "Battle/Arrow.bmp");
    SetGameFolder(Folder.Path);
    ClearResourceIndex();
    Animation.FileName = "Arrow";
    Animation.Frames.Resize(1);
    Cell = &Animation.Frames.ItemAt(0)->Cells.Append();
    FillCheck(Board);
  }
  // The game folder and the index are global, so they must not keep pointing to the temporary
  // folder once it is gone.
  void TearDown() override {
    SetGameFolder("");
    ClearResourceIndex();
  }
  // The 16-bit board value of a palette colour of the picture.
  uint16_t Word(int index) const { return WordOf(Picture.Palette[static_cast<size_t>(index)]); }
  uint16_t At(int x, int y) const { return Board.ScanLine(y)[x]; }

  TTempFolder Folder;
  TPicture Picture{480, 96};
  TQelAnimationItem Animation;
  TQelAnimationCellItem* Cell = nullptr;
  TVesperBoard Board{320, 240};
  TQelAnimationGraphic Graphic;
};

TEST_F(AnimationGraphicFile, ACellIsCentredAndMirroredInPlace) {
  Graphic.SetAnimation(&Animation, false, false);
  const uint16_t under = At(160 - 48, 120 - 48);
  Graphic.DrawAnimationFrame(Board, 160, 120, 0, false);
  EXPECT_EQ(At(160 - 48, 120 - 48), Word(2));  // the top-left corner at (x - 48, y - 48)
  // Without this the corner check could pass on a board where nothing was drawn.
  EXPECT_NE(under, Word(2));
  EXPECT_EQ(At(160 - 48 + 30, 120), Word(3));  // the shaft

  FillCheck(Board);
  // Cell changes need no new SetAnimation, because the cell is read when it is drawn.
  Cell->OffsetX = 30;
  Graphic.Mirrored = 1;
  Graphic.DrawAnimationFrame(Board, 160, 120, 0, false);
  // Centred 30 pixels left, the corner pixel now at the cell's right edge.
  EXPECT_EQ(At(160 - 30 + 47, 120 - 48), Word(2));
  // Mirrored, board column 50 of the cell shows picture column 95 - 50 = 45, still on the shaft.
  EXPECT_EQ(At(160 - 30 - 48 + 50, 120), Word(3));
  EXPECT_NE(At(160 - 30 - 48, 120 - 48), Word(2));
}

TEST_F(AnimationGraphicFile, TransparencyZoomAndInvisibleCells) {
  struct TCase {
    int32_t Transparency;
    int Opacity;
  };
  // Opacity is 255 x (100 - transparency) div 100, so 50 gives 127.
  for (const TCase& c : {TCase{0, 255}, TCase{50, 127}, TCase{100, 0}}) {
    SCOPED_TRACE(c.Transparency);
    FillCheck(Board);
    Cell->Transparency = c.Transparency;
    Graphic.SetAnimation(&Animation, false, false);
    const uint16_t under = At(112, 72);
    Graphic.DrawAnimationFrame(Board, 160, 120, 0, false);
    EXPECT_EQ(At(112, 72), Blend(Word(2), under, c.Opacity));
  }
  FillCheck(Board);
  Cell->Transparency = 0;
  Cell->Zoom = 200;
  Graphic.DrawAnimationFrame(Board, 160, 120, 0, false);
  // At 200 % the cell is 192 pixels wide and still centred, so its corner moves to (x - 96, y -
  // 96).
  EXPECT_EQ(At(160 - 96, 120 - 96), Word(2));
  EXPECT_EQ(At(160 - 95, 120 - 95), Word(2));  // the corner pixel is 2 x 2 now
  FillCheck(Board);
  const uint16_t under = At(64, 24);
  Cell->Visible = false;
  Graphic.DrawAnimationFrame(Board, 160, 120, 0, false);
  EXPECT_EQ(At(64, 24), under);
  // Frames outside the animation draw nothing.
  Cell->Visible = true;
  Graphic.DrawAnimationFrame(Board, 160, 120, 1, false);
  Graphic.DrawAnimationFrame(Board, 160, 120, -1, false);
  EXPECT_EQ(At(64, 24), under);
}

TEST_F(AnimationGraphicFile, TheSameFileIsLoadedOnceAndAMissingOneRaises) {
  Graphic.SetAnimation(&Animation, false, false);
  // With the file gone, the next SetAnimation can only succeed by keeping the sheet loaded for the
  // same name.
  std::filesystem::remove(Folder.Path + "Battle/Arrow.bmp");
  ClearResourceIndex();
  TQelAnimationItem other;
  other.FileName = "Arrow";
  AddTiming(other, 1, 31, TQelAnimationTimingItem::Screen);
  EXPECT_NO_THROW(Graphic.SetAnimation(&other, true, false));
  // The tables are rebuilt even though the sheet is kept.
  EXPECT_EQ(Graphic.GetScreenFlash(0).Level, 31);
  EXPECT_EQ(Graphic.Sheet().Width(), 480);
  // After ClearAnimation the name is gone, so the same file is looked up anew.
  Graphic.ClearAnimation();
  EXPECT_EQ(Graphic.Mirrored, 0);
  EXPECT_THROW(Graphic.SetAnimation(&other, false, false), std::exception);
  // The name is kept although loading it has just raised.
  EXPECT_EQ(Graphic.LoadedFile(), "Arrow");
}

TEST_F(AnimationGraphicFile, FramePlainAndMirroredMatchTheCheckedImage) {
  // Two cells: the arrow zoomed to 75 % and toned blue, and the frame half
  // transparent, with a screen flash of red at level 16.
  Cell->Zoom = 75;
  Cell->Red = 50;
  Cell->OffsetX = -20;
  TQelAnimationCellItem& frame = Animation.Frames.ItemAt(0)->Cells.Append();
  frame.ImageIndex = 1;
  frame.OffsetX = 24;
  frame.OffsetY = 10;
  frame.Transparency = 50;
  // Level 14 at frame 1 gives 14 x 7 div 6 = 16 at index 0, the entry of the frame drawn below.
  // The colours must be changed before SetAnimation, which builds the table.
  AddTiming(Animation, 1, 14, TQelAnimationTimingItem::Screen);
  Animation.Timings.ItemAt(0)->FlashGreen = Animation.Timings.ItemAt(0)->FlashBlue = 0;
  // Wide enough for both copies side by side, centred on x = 80 and x = 240.
  Board.SetSize(320, 120);
  FillCheck(Board);
  Graphic.SetAnimation(&Animation, false, false);
  Graphic.DrawAnimationFrame(Board, 80, 60, 0, false);
  Graphic.Mirrored = 1;
  Graphic.DrawAnimationFrame(Board, 240, 60, 0, false);
  // Hand-computed: the arrow's corner pixel (index 2) of the plain copy,
  // zoomed 75 % around (60, 60), lands on (60 - 36, 60 - 36).
  EXPECT_NE(At(24, 24), Word(2));  // toned and flashed, no longer the plain colour
  text_pictures::ExpectFixtureGolden(Board, "graphics/animation_frame.png");
}

}  // namespace
