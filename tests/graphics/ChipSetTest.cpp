#include "graphics/GR_ChipSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/ChipSetFixture.h"
#include "platform/Errors.h"

namespace {

using namespace tile_pictures;

// The 47 shapes of a connecting tile, by what borders it: edges from
// "LTRB" (left, top, right, bottom) and inner corners by quarter, "a"
// top-left, "b" top-right, "c" bottom-left, "d" bottom-right. Patterns 47
// and 48 repeat pattern 0; 49 is the icon.
struct TShape {
  const char* Edges;
  const char* Corners;
};

constexpr TShape kShapes[49] = {
    {"", ""},    {"", "a"},    {"", "b"},   {"", "ab"},   {"", "d"},   {"", "ad"},  {"", "bd"},
    {"", "abd"}, {"", "c"},    {"", "ac"},  {"", "bc"},   {"", "abc"}, {"", "cd"},  {"", "acd"},
    {"", "bcd"}, {"", "abcd"}, {"L", ""},   {"L", "b"},   {"L", "d"},  {"L", "bd"}, {"T", ""},
    {"T", "d"},  {"T", "c"},   {"T", "cd"}, {"R", ""},    {"R", "c"},  {"R", "a"},  {"R", "ac"},
    {"B", ""},   {"B", "a"},   {"B", "b"},  {"B", "ab"},  {"LR", ""},  {"TB", ""},  {"LT", ""},
    {"LT", "d"}, {"TR", ""},   {"TR", "c"}, {"RB", ""},   {"RB", "a"}, {"LB", ""},  {"LB", "b"},
    {"LTR", ""}, {"LTB", ""},  {"LRB", ""}, {"TRB", ""},  {"LTRB", ""}, {"", ""},   {"", ""},
};

bool Has(const char* set, char c) { return std::strchr(set, c) != nullptr; }

// Water of the first kind: the 16 x 16 pictures down the column are shore
// on every side, left and right, top and bottom, inner corners, plain water.
TDrawn WaterShape(int pattern) {
  if (pattern == 49) return Whole(0, 0);
  const TShape& s = kShapes[pattern];
  TDrawn q;
  for (int i = 0; i < 4; ++i) {
    const int qx = i & 1, qy = i >> 1;
    const bool side = Has(s.Edges, qx ? 'R' : 'L'), end = Has(s.Edges, qy ? 'B' : 'T');
    const int row = side && end ? 0 : side ? 2 : end ? 4 : Has(s.Corners, "abcd"[i]) ? 6 : 8;
    q[i] = {qx, row + qy};
  }
  return q;
}

// Terrain, relative to the block: the 3 x 3 area below the icon row holds
// the bordered picture; each quarter comes from the cell of the area that has
// its borders, or from the inner-corner picture.
TDrawn TerrainShape(int pattern, TVesperPoint origin) {
  TDrawn q;
  for (int i = 0; i < 4; ++i) {
    const int qx = i & 1, qy = i >> 1;
    if (pattern == 49) {
      q[i] = {qx, qy};
    } else {
      const TShape& s = kShapes[pattern];
      const bool l = Has(s.Edges, 'L'), r = Has(s.Edges, 'R'), t = Has(s.Edges, 'T'), b = Has(s.Edges, 'B');
      const int col = l && r ? qx * 2 : l ? 0 : r ? 2 : 1;
      const int row = t && b ? qy * 2 : t ? 0 : b ? 2 : 1;
      q[i] = Has(s.Corners, "abcd"[i]) ? TVesperPoint{4 + qx, qy} : TVesperPoint{col * 2 + qx, 2 + row * 2 + qy};
    }
    q[i].X += origin.X;
    q[i].Y += origin.Y;
  }
  return q;
}

constexpr TVesperPoint kTerrainOrigins[12] = {{0, 16}, {6, 16}, {0, 24},  {6, 24},  {12, 0},  {18, 0},
                                              {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};

TEST_F(TChipSetTest, EveryTerrainShapeOfEveryBlockDrawsItsQuarters) {
  for (int k = 0; k < 12; ++k)
    for (int p = 0; p < 50; ++p) {
      SCOPED_TRACE("terrain " + std::to_string(k) + " pattern " + std::to_string(p));
      EXPECT_EQ(Drawn(4000 + 50 * k + p), TerrainShape(p, kTerrainOrigins[k]));
    }
}

TEST_F(TChipSetTest, TerrainPatterns47And48DrawPatternZero) {
  EXPECT_EQ(Drawn(4047), Drawn(4000));
  EXPECT_EQ(Drawn(4048), Drawn(4000));
}

TEST_F(TChipSetTest, EveryWaterShapeOfTheFirstKind) {
  for (int p = 0; p < 50; ++p) {
    SCOPED_TRACE("pattern " + std::to_string(p));
    EXPECT_EQ(Drawn(p), WaterShape(p));
  }
}

// The other kinds take their shores or their water from elsewhere.
struct TWaterCase {
  int Value;
  TDrawn Quarters;
};

class WaterKinds : public TChipSetTest, public ::testing::WithParamInterface<TWaterCase> {};

TEST_P(WaterKinds, DrawTheirOwnQuarters) { EXPECT_EQ(Drawn(GetParam().Value), GetParam().Quarters); }

INSTANTIATE_TEST_SUITE_P(
    Table, WaterKinds,
    ::testing::Values(
        // Second kind: shores from x 6, water shared with the first.
        TWaterCase{1000, Whole(0, 8)}, TWaterCase{1034, {{{6, 0}, {7, 4}, {6, 3}, {1, 9}}}},
        TWaterCase{1015, {{{6, 6}, {7, 6}, {6, 7}, {7, 7}}}}, TWaterCase{1049, Whole(6, 0)},
        // Third kind: its water at y 14, shores shared with the first, 49 is deep water.
        TWaterCase{2000, Whole(0, 14)}, TWaterCase{2034, {{{0, 0}, {1, 4}, {0, 3}, {1, 15}}}},
        TWaterCase{2049, Whole(0, 12)},
        // Deep-water bits replace single quarters: bit 0 top-left .. bit 3 bottom-right.
        TWaterCase{50, {{{0, 10}, {1, 8}, {0, 9}, {1, 9}}}}, TWaterCase{100, {{{0, 8}, {1, 10}, {0, 9}, {1, 9}}}},
        TWaterCase{200, {{{0, 8}, {1, 8}, {0, 11}, {1, 9}}}}, TWaterCase{400, {{{0, 8}, {1, 8}, {0, 9}, {1, 11}}}},
        TWaterCase{750 + 46, Whole(0, 10)}, TWaterCase{1750 + 16, Whole(0, 10)},
        TWaterCase{2750 + 5, Whole(0, 12)}, TWaterCase{2050 + 34, {{{0, 12}, {1, 4}, {0, 3}, {1, 15}}}},
        // Only four deep-water bits exist: 800 + p is pattern p.
        TWaterCase{800 + 34, {{{0, 0}, {1, 4}, {0, 3}, {1, 9}}}}),
    [](const auto& info) { return std::to_string(info.param.Value); });

// Offsets of the water frames in 8-pixel units.
struct TAnimationCase {
  int Type, Speed, Counter, Offset;
};

class WaterAnimation : public TChipSetTest, public ::testing::WithParamInterface<TAnimationCase> {};

TEST_P(WaterAnimation, ShiftsEveryQuarter) {
  const TAnimationCase& c = GetParam();
  Tileset.AnimationType = c.Type;
  Tileset.AnimationSpeed = c.Speed;
  TDrawn expected = WaterShape(34);
  for (TVesperPoint& q : expected) q.X += c.Offset;
  EXPECT_EQ(Drawn(34, c.Counter), expected);
  EXPECT_EQ(Graphic.WaterFrameOffset(c.Counter), c.Offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaterAnimation,
    ::testing::Values(
        // Type 0, speed 0: 0, 2, 4, 2 for 24 frames each.
        TAnimationCase{0, 0, 0, 0}, TAnimationCase{0, 0, 23, 0}, TAnimationCase{0, 0, 24, 2},
        TAnimationCase{0, 0, 47, 2}, TAnimationCase{0, 0, 48, 4}, TAnimationCase{0, 0, 72, 2},
        TAnimationCase{0, 0, 95, 2}, TAnimationCase{0, 0, 96, 0},
        // Speed other than 0: 12 frames each.
        TAnimationCase{0, 1, 12, 2}, TAnimationCase{0, 2, 36, 2}, TAnimationCase{0, 1, 48, 0},
        // Any other type: 0, 2, 4.
        TAnimationCase{1, 0, 48, 4}, TAnimationCase{1, 0, 72, 0}, TAnimationCase{2, 1, 24, 4},
        TAnimationCase{1, 1, 36, 0},
        // A counter that has wrapped below zero still picks a frame of the sheet.
        TAnimationCase{0, 0, -24, 2}, TAnimationCase{1, 0, -24, 4}));

TEST_F(TChipSetTest, AnimatedTilesStepDownEverySixFrames) {
  const int strips[3][2] = {{3000, 6}, {3050, 8}, {3100, 10}};
  for (const auto& s : strips)
    for (int counter : {0, 5, 6, 12, 18, 24, 29})
      EXPECT_EQ(Drawn(s[0], counter), Whole(s[1], 8 + 2 * ((counter / 6) % 4)))
          << s[0] << " at " << counter;
  // Values inside a strip's range draw that strip.
  EXPECT_EQ(Drawn(3049, 6), Whole(6, 10));
  EXPECT_EQ(Drawn(3149, 0), Whole(10, 8));
}

TEST_F(TChipSetTest, ChipsComeFromTheirBlocks) {
  const std::pair<int, TDrawn> cases[] = {
      {5000, Whole(24, 0)},   {5005, Whole(34, 0)},   {5006, Whole(24, 2)},   {5095, Whole(34, 30)},
      {5096, Whole(36, 0)},   {5143, Whole(46, 14)},  {10001, Whole(38, 16)}, {10047, Whole(46, 30)},
      {10048, Whole(48, 0)},  {10143, Whole(58, 30)},
      // Upper values past the last chip draw the last chip.
      {10200, Whole(58, 30)}, {19999, Whole(58, 30)},
  };
  for (const auto& [value, quarters] : cases) EXPECT_EQ(Drawn(value), quarters) << value;
}

TEST_F(TChipSetTest, UndefinedValuesDrawNothing) {
  const TDrawn nothing = {kNothing, kNothing, kNothing, kNothing};
  for (int value : {3150, 3500, 3999, 4600, 4650, 4999, 20000, 65535}) EXPECT_EQ(Drawn(value), nothing) << value;
}

TEST_F(TChipSetTest, EmptyChipsAreSkippedOnlyWhenTransparent) {
  const TDrawn nothing = {kNothing, kNothing, kNothing, kNothing};
  Graphic.SetTransparent(true);
  EXPECT_EQ(Drawn(5000 + 7), nothing);
  EXPECT_EQ(Drawn(10000), nothing);
  EXPECT_EQ(Drawn(5000 + 2), Whole(28, 0));
  Graphic.SetTransparent(false);
  // Opaque: the empty chip is drawn in the colour of index 0.
  Drawn(10000);
  EXPECT_EQ(Board.ScanLine(8)[8], WordOf(Picture.Palette[0]));
  EXPECT_EQ(Board.ScanLine(23)[23], WordOf(Picture.Palette[0]));
}

TEST_F(TChipSetTest, ProgrammingErrorsAreReported) {
  for (int value : {-1, 5144, 9999}) {
    try {
      Drawn(value);
      ADD_FAILURE() << value << " was drawn";
    } catch (const EKestrelError& e) {
      EXPECT_NE(std::string(e.what()).find("GR_ChipSet"), std::string::npos);
    }
  }
  TQelChipSetGraphic none;
  EXPECT_THROW(none.DrawTile(Board, 0, 0, 16, 5000, 0), EKestrelError);
}

// Composite tiles whose quarters lie together are one 16 x 16 blit; the
// others are four quarter blits of size div 2, which an odd size shows.
TEST_F(TChipSetTest, OddSizesShowWhetherATileWasOneBlitOrFour) {
  auto covers = [&](int value, int px, int py) {
    std::fill(Board.Pixels(), Board.Pixels() + 48 * 48, kBackground);
    Graphic.DrawTile(Board, 0, 0, 15, value, 0);
    return Board.ScanLine(py)[px] != kBackground;
  };
  EXPECT_TRUE(covers(0, 14, 14));      // plain water: joined
  EXPECT_TRUE(covers(4000, 14, 14));   // terrain centre: joined
  EXPECT_TRUE(covers(800 + 32, 14, 14));  // left and right shores lie together
  EXPECT_FALSE(covers(1, 14, 14));     // an inner corner: four quarters of 7
  EXPECT_TRUE(covers(1, 13, 13));
  EXPECT_FALSE(covers(4001, 14, 0));
  EXPECT_TRUE(covers(5000, 14, 14));   // chips are whole pictures
}

TEST_F(TChipSetTest, DoubleSizeScalesEveryQuarter) {
  Board.SetSize(48, 48);
  std::fill(Board.Pixels(), Board.Pixels() + 48 * 48, kBackground);
  Graphic.DrawTile(Board, 0, 0, 32, 1, 0);  // quarters 0,6 1,8 0,9 1,9
  // Board pixel (2 i, 2 j) of a quarter shows its source pixel (i, j).
  EXPECT_EQ(Board.ScanLine(0)[0], WordOf(Picture.Palette[Picture.At(0, 48)]));
  EXPECT_EQ(Board.ScanLine(6)[22], WordOf(Picture.Palette[Picture.At(8 + 3, 64 + 3)]));
  EXPECT_EQ(Board.ScanLine(31)[31], WordOf(Picture.Palette[Picture.At(15, 79)]));
}

TEST_F(TChipSetTest, OpacityLevelBlendsTiles) {
  Graphic.SetOpacityLevel(2);
  EXPECT_EQ(Graphic.Sheet().Opacity, 195);
  std::fill(Board.Pixels(), Board.Pixels() + 48 * 48, uint16_t{0});
  Graphic.DrawTile(Board, 0, 0, 16, 5000, 0);
  EXPECT_EQ(Board.ScanLine(3)[3], Blend(WordOf(Picture.Palette[Picture.At(192 + 3, 3)]), 0, 195));
}

// Tiles drawn at size 16 and full opacity come from a 16-bit copy of the
// sheet; they must match the board's own blit of the same picture in every
// case: after colour and brightness changes, at the board's edges, and with
// transparent pixels.
TEST_F(TChipSetTest, CopiedTilesMatchTheBoardBlit) {
  TVesperBoard reference(48, 48);
  auto check = [&](int value, TVesperRect src, int x, int y, const char* what) {
    FillCheck(Board);
    FillCheck(reference);
    Graphic.DrawTile(Board, x, y, 16, value, 0);
    reference.Draw(x, y, Graphic.Sheet(), src);
    EXPECT_TRUE(std::equal(Board.Pixels(), Board.Pixels() + 48 * 48, reference.Pixels())) << what;
  };
  const TVesperRect chip = TVesperRect::Sized(192, 0, 16, 16), disc = TVesperRect::Sized(288 + 16, 128, 16, 16);
  check(5000, chip, 8, 8, "plain");
  Graphic.Sheet().OwnColor.SetTone(150, 60, 100, 40, true);
  check(5000, chip, 8, 8, "toned");
  Board.Brightness = reference.Brightness = 40;
  check(5000, chip, 8, 8, "dimmed");
  Board.Brightness = reference.Brightness = 100;
  check(5000, chip, -5, 40, "clipped");
  Graphic.SetTransparent(true);
  check(10001, disc, 8, 8, "transparent");
  check(10001, disc, 40, -3, "transparent and clipped");
  check(5001, TVesperRect::Sized(208, 0, 16, 16), 8, 8, "transparent hole");
}

// Solidity and emptiness, from pictures with holes punched in.
struct TSolidCase {
  const char* Name;
  int HoleX, HoleY;  // a pixel set to index 0, or -1
  int Value;
  bool Solid;
};

class Solidity : public TChipSetTest, public ::testing::WithParamInterface<TSolidCase> {};

TEST_P(Solidity, FollowsThePixelsOfTheTile) {
  const TSolidCase& c = GetParam();
  TPicture picture = MakeChipSetPicture();
  if (c.HoleX >= 0) picture.At(c.HoleX, c.HoleY) = 0;
  picture.Save(Folder.Path + "ChipSet/Holes.bmp");
  ClearResourceIndex();
  Graphic.LoadChipSet("Holes");
  EXPECT_EQ(Graphic.TileIsSolid(c.Value), c.Solid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Solidity,
    ::testing::Values(TSolidCase{"Water", -1, 0, 1034, true},
                      TSolidCase{"WaterHoleInSecondKindShore", 95, 63, 2000, false},
                      TSolidCase{"WaterHoleInThirdKindWater", 47, 127, 0, false},
                      TSolidCase{"HoleBesideWaterArea", 96, 64, 0, true},
                      TSolidCase{"Animated", -1, 0, 3050, true},
                      TSolidCase{"AnimatedHoleInLastFrame", 64 + 15, 127, 3050, false},
                      TSolidCase{"AnimatedHoleInOtherStrip", 64 + 15, 127, 3000, true},
                      TSolidCase{"Terrain", -1, 0, 4049, true},
                      TSolidCase{"TerrainHoleInBlock", 95, 191, 4050, false},
                      TSolidCase{"LowerChip", -1, 0, 5000, true},
                      TSolidCase{"LowerChipWithHole", -1, 0, 5001, false},
                      TSolidCase{"EmptyLowerChip", -1, 0, 5007, false},
                      TSolidCase{"UpperValue", -1, 0, 10005, false},
                      TSolidCase{"UndefinedAnimated", -1, 0, 3150, false},
                      TSolidCase{"UndefinedTerrain", -1, 0, 4600, false},
                      TSolidCase{"LowerPastTheTable", -1, 0, 5144, false},
                      TSolidCase{"Negative", -1, 0, -5, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TChipSetTest, CellsKnowWhatIsEmpty) {
  for (int n = 0; n < 144; ++n) {
    EXPECT_EQ(Graphic.Cell(18 + n).IsEmpty, EmptyLowerChip(n)) << "lower " << n;
    EXPECT_EQ(Graphic.UpperCell(n).IsEmpty, EmptyUpperChip(n)) << "upper " << n;
  }
}

TEST_F(TChipSetTest, SameAsNamesTheTerrainWhoseIconIsTheConnectingPicture) {
  EXPECT_EQ(Graphic.SameAs(8), -1);
  TPicture picture = MakeChipSetPicture();
  // Terrain 2 (row 8) connects to terrain 9's icon; terrains 3 and 5 (rows 9
  // and 11) both show terrain 1's icon, and terrain 7 shows its own.
  picture.Copy(0 * 8 + 16, 24 * 8, 18 * 8, 16 * 8, 16, 16);
  picture.Copy(6 * 8 + 16, 24 * 8, 6 * 8, 16 * 8, 16, 16);
  picture.Copy(18 * 8 + 16, 0, 6 * 8, 16 * 8, 16, 16);
  picture.Copy(18 * 8 + 16, 8 * 8, 18 * 8, 8 * 8, 16, 16);
  picture.Save(Folder.Path + "ChipSet/Linked.bmp");
  ClearResourceIndex();
  Graphic.LoadChipSet("Linked");
  const int expected[18] = {-1, -1, -1, -1, -1, -1, -1, -1, 15, 7, -1, 7, -1, 13, -1, -1, -1, -1};
  for (int row = 0; row < 18; ++row) EXPECT_EQ(Graphic.SameAs(row), expected[row]) << row;
  EXPECT_EQ(Graphic.SameAs(18), -1);
  EXPECT_EQ(Graphic.SameAs(-1), -1);
}

TEST_F(TChipSetTest, LoadingTheSameNameKeepsTheSheet) {
  const uint8_t before = Graphic.Sheet().ScanLine(0)[2];
  TPicture other = MakeChipSetPicture();
  other.Fill(0, 0, 480, 256, 7);
  other.Save(Folder.Path + "ChipSet/World.bmp");
  ClearResourceIndex();
  Graphic.LoadChipSet("World");
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[2], before);
}

TEST_F(TChipSetTest, AMissingPictureRaisesAndLeavesABlankSheet) {
  EXPECT_THROW(Graphic.LoadChipSet("Missing"), EKestrelError);
  EXPECT_EQ(Graphic.FileName(), "Missing");
  EXPECT_TRUE(Graphic.Sheet().IsRectEmpty(Graphic.Sheet().GetBounds()));
  EXPECT_EQ(Graphic.Sheet().Width(), 480);
  // Its flags describe the blank sheet, not the picture before it.
  EXPECT_TRUE(Graphic.Cell(18).IsEmpty);
  EXPECT_FALSE(Graphic.TileIsSolid(5000));
}

TEST_F(TChipSetTest, ABrokenPictureRaises) {
  Folder.Write("ChipSet/Broken.png", "\x89PNG\r\n\x1a\n-not-a-png");
  ClearResourceIndex();
  EXPECT_THROW(Graphic.LoadChipSet("Broken"), EKestrelError);
}

TEST_F(TChipSetTest, ASmallerPictureLeavesTheRestBlankAndALargerOneIsCut) {
  TPicture small(200, 40);
  SetChipSetPalette(small);
  small.Fill(0, 0, 200, 40, 9);
  small.Save(Folder.Path + "ChipSet/Small.bmp");
  TPicture large(600, 300);
  SetChipSetPalette(large);
  large.Fill(0, 0, 600, 300, 9);
  large.Save(Folder.Path + "ChipSet/Large.bmp");
  ClearResourceIndex();
  Graphic.LoadChipSet("Small");
  EXPECT_EQ(Graphic.Sheet().Width(), 480);
  EXPECT_EQ(Graphic.Sheet().Height(), 256);
  EXPECT_FALSE(Graphic.Cell(18).IsEmpty);  // chip 0 at (192, 0)
  EXPECT_TRUE(Graphic.Cell(18 + 18).IsEmpty);  // chip 18 at (192, 48)
  Graphic.LoadChipSet("Large");
  EXPECT_EQ(Graphic.Sheet().Width(), 480);
  EXPECT_TRUE(Graphic.TileIsSolid(5143));
}

TEST_F(TChipSetTest, AnotherTilesetOnTheSamePictureBringsItsAnimation) {
  EXPECT_EQ(Graphic.WaterFrameOffset(72), 2);
  TQelChipSetItem twin;
  twin.ChipSetFile = "World";
  twin.AnimationType = 1;
  Graphic.SetTileset(&twin);
  EXPECT_EQ(Graphic.Tileset(), &twin);
  EXPECT_EQ(Graphic.WaterFrameOffset(72), 0);
  EXPECT_FALSE(Graphic.Cell(18).IsEmpty);
}

TEST_F(TChipSetTest, SetTilesetWithNoneUnloadsThePicture) {
  Graphic.SetTileset(nullptr);
  EXPECT_EQ(Graphic.FileName(), "");
  EXPECT_TRUE(Graphic.Sheet().IsRectEmpty(Graphic.Sheet().GetBounds()));
  EXPECT_THROW(Graphic.DrawTile(Board, 0, 0, 16, 0, 0), EKestrelError);
}

TEST_F(TChipSetTest, QuartersOfAnswersOnlyForCompositeValues) {
  TQelQuarters q;
  EXPECT_TRUE(TQelChipSetGraphic::QuartersOf(2999, q));
  EXPECT_TRUE(TQelChipSetGraphic::QuartersOf(4599, q));
  for (int value : {-1, 3000, 4600, 5000, 10000}) EXPECT_FALSE(TQelChipSetGraphic::QuartersOf(value, q)) << value;
}

}  // namespace
