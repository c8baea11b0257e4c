/*
 * Checks how character cells are cut from a picture and drawn, and how the cache loads, finds and
 * frees the pictures. Load returns the index of a sheet, which DrawCharacter takes together with
 * character, direction, pattern and bush depth; transparency, opacity level and gray are flags on
 * the cache that act on later draws. The picture's cells carry a mark in their top-left pixel, so
 * a test can read back from the board which cell was drawn. The fixture uses a temporary game
 * folder, and files saved after its setup are found once the resource index is cleared.
 */
#include "graphics/GR_CharSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "graphics/ChipSetPictures.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/ShiftJis.h"
#include "shell/TempFolder.h"

namespace {

using namespace tile_pictures;

// Fills the board before a draw, so that pixels still holding it count as untouched.
constexpr uint16_t kBack = 0xFFFF;

class CharSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("Hero");
    SetGameFolder(Folder.Path);
    ClearResourceIndex();
    Board.SetSize(80, 80);
  }
  void TearDown() override {
    SetGameFolder("");
    ClearResourceIndex();
  }
  void Save(const std::string& utf8Name) { Picture.Save(Folder.Path + "CharSet/" + utf8Name + ".bmp"); }
  void Clean() { std::fill(Board.Pixels(), Board.Pixels() + 80 * 80, kBack); }

  // The id (character x 12 + direction x 3 + pattern) of the cell whose
  // top-left corner is at (x, y), -1 when the board does not hold exactly
  // that cell; index 0 must show as the background when transparent.
  int CellAt(int x, int y, bool transparent) const {
    // The top-left pixel of a cell has the palette index kCellMark + id, which tells the cell
    // before its pixels are compared.
    const int id = IndexOfWord(Board.ScanLine(y)[x]) - kCellMark;
    if (id < 0 || id >= 96) return -1;
    // Undoes the id: 65 gives character 5, direction 21 % 4 = 1 and pattern 2. Four characters of
    // 72 x 128 pixels make a row, so that cell starts at (1 x 72 + 2 x 24, 128 + 32) = (120, 160).
    const int c = id / 12, d = id / 3 % 4, q = id % 3;
    const int sx = (c % 4) * 72 + q * 24, sy = (c / 4) * 128 + d * 32;
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 24; ++i) {
        // Comparing all 24 x 32 pixels catches a cell that is shifted or cut off although its mark
        // is right.
        const uint8_t index = Picture.At(sx + i, sy + j);
        const uint16_t want = transparent && index == 0 ? kBack : WordOf(Picture.Palette[index]);
        if (Board.ScanLine(y + j)[x + i] != want) return -1;
      }
    return id;
  }

  TTempFolder Folder;
  TPicture Picture = MakeCharSetPicture();
  TQelCharSetGraphic Cache;
  TVesperBoard Board;
};

TEST_F(CharSetTest, EveryCharacterDirectionAndPatternDrawsItsCell) {
  const int sheet = Cache.Load("Hero");
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 4; ++p) {
        // Without a fresh board, the cell of the previous round could pass for this one.
        Clean();
        // (40, 50) is the bottom centre: the cell lands at (28, 18).
        Cache.DrawCharacter(Board, 40, 50, sheet, c, d, p, 0);
        const int pattern = p == 3 ? 1 : p;  // the walk cycle 0, 1, 2, 1
        EXPECT_EQ(CellAt(28, 18, false), c * 12 + d * 3 + pattern) << c << " " << d << " " << p;
        // The row above, the column to the left and the row below must stay untouched. The given y
        // lies just under the cell, whose last row is 49.
        EXPECT_EQ(Board.ScanLine(17)[28], kBack);
        EXPECT_EQ(Board.ScanLine(18)[27], kBack);
        EXPECT_EQ(Board.ScanLine(50)[40], kBack);
      }
}

TEST_F(CharSetTest, TransparencySkipsIndexZero) {
  const int sheet = Cache.Load("Hero");
  Cache.Transparent = true;
  Clean();
  Cache.DrawCharacter(Board, 40, 50, sheet, 5, 1, 2, 0);
  EXPECT_EQ(CellAt(28, 18, true), 5 * 12 + 1 * 3 + 2);
  // The cell's bottom-right pixel has index 0, so the background shows through.
  EXPECT_EQ(Board.ScanLine(18 + 31)[28 + 23], kBack);
  Cache.Transparent = false;
  Clean();
  Cache.DrawCharacter(Board, 40, 50, sheet, 5, 1, 2, 0);
  EXPECT_EQ(CellAt(28, 18, false), 5 * 12 + 1 * 3 + 2);
}

// Bush depth: the rows from FirstHalfRow down are drawn at half the opacity.
struct TBushCase {
  int Depth, Level, FirstHalfRow;
};

class CharSetBush : public CharSetTest, public ::testing::WithParamInterface<TBushCase> {};

TEST_P(CharSetBush, DrawsTheLowerRowsAtHalfOpacity) {
  const TBushCase& c = GetParam();
  const int sheet = Cache.Load("Hero");
  Cache.OpacityLevel = c.Level;
  // A background that is not black, so its share in the blend shows in the result.
  const uint16_t under = 0x4208;
  std::fill(Board.Pixels(), Board.Pixels() + 80 * 80, under);
  Cache.DrawCharacter(Board, 40, 50, sheet, 2, 2, 0, c.Depth);
  // Each level takes 30 off the full opacity: level 7 leaves 45, and the rows in the bush get 45 /
  // 2 = 22.
  const int opacity = 255 - 30 * c.Level;
  for (int j = 0; j < 32; ++j)
    for (int i = 0; i < 24; ++i) {
      const uint16_t src = WordOf(Picture.Palette[Picture.At(2 * 72 + i, 2 * 32 + j)]);
      const uint16_t want = Blend(src, under, j < c.FirstHalfRow ? opacity : opacity / 2);
      ASSERT_EQ(Board.ScanLine(18 + j)[28 + i], want) << "row " << j << " column " << i;
    }
  // The opacity set last stays in the sheet.
  EXPECT_EQ(Cache.SheetAt(sheet).Opacity, c.FirstHalfRow == 32 ? opacity : opacity / 2);
}

// Depth 1 halves the last 11 rows, depth 2 the lower 16 and depth 3 the whole cell; depth 0 leaves
// all 32 at full opacity.
INSTANTIATE_TEST_SUITE_P(Table, CharSetBush,
                         ::testing::Values(TBushCase{0, 0, 32}, TBushCase{1, 0, 21}, TBushCase{2, 0, 16},
                                           TBushCase{3, 0, 0}, TBushCase{1, 3, 21}, TBushCase{0, 7, 32},
                                           TBushCase{2, 7, 16}));

TEST_F(CharSetTest, HandComputedBushPixels) {
  const int sheet = Cache.Load("Hero");
  std::fill(Board.Pixels(), Board.Pixels() + 80 * 80, uint16_t{0});
  Cache.DrawCharacter(Board, 40, 50, sheet, 0, 2, 0, 1);
  // Character 0's body (rows 13 to 21) is red 30, green 8, blue 4. Row 20 is
  // above the bush; row 21 is in it, at opacity 127 over black: 15, 4, 2.
  EXPECT_EQ(Board.ScanLine(18 + 20)[28 + 12], (30 << 11) | (8 << 5) | 4);
  EXPECT_EQ(Board.ScanLine(18 + 21)[28 + 12], (15 << 11) | (4 << 5) | 2);
}

TEST_F(CharSetTest, GrayscaleDrawsWithoutColour) {
  const int sheet = Cache.Load("Hero");
  Cache.Grayscale = true;
  Clean();
  Cache.DrawCharacter(Board, 40, 50, sheet, 0, 2, 0, 0);
  // Body 30, 8, 4: gray (3 x 30 + 3 x 8 + 4) div 10 = 11, green 22.
  EXPECT_EQ(Board.ScanLine(18 + 15)[28 + 12], (11 << 11) | (22 << 5) | 11);
  // Gray must not stay behind in the sheet's own colour setting once the character is drawn.
  EXPECT_EQ(Cache.SheetAt(sheet).OwnColor.Gray, 0);
  Cache.Grayscale = false;
  // Drawn over the gray figure, the colours must return without loading the sheet again.
  Cache.DrawCharacter(Board, 40, 50, sheet, 0, 2, 0, 0);
  EXPECT_EQ(Board.ScanLine(18 + 15)[28 + 12], (30 << 11) | (8 << 5) | 4);
}

TEST_F(CharSetTest, ACharacterAtTheEdgeIsClipped) {
  const int sheet = Cache.Load("Hero");
  Clean();
  // The cell starts at (-8, -22), so its pixel (8, 22) falls on the board's corner.
  Cache.DrawCharacter(Board, 4, 10, sheet, 0, 2, 0, 0);
  // This cell starts at (66, 58) and runs over the right and bottom edges, with the bush split
  // inside the visible part.
  Cache.DrawCharacter(Board, 78, 90, sheet, 0, 2, 0, 2);
  // The right part of the first cell: cell column 8 lands on board column 0.
  EXPECT_EQ(Board.ScanLine(0)[0], WordOf(Picture.Palette[Picture.At(8, 64 + 22)]));
}

TEST_F(CharSetTest, LoadFindsNamesRegardlessOfCaseWithoutReadingAgain) {
  const int first = Cache.Load("Hero");
  // With the file gone and the index cleared, a second read would raise, so the loads below must
  // come from the cache.
  std::filesystem::remove(Folder.Path + "CharSet/Hero.bmp");
  ClearResourceIndex();
  EXPECT_EQ(Cache.Load("HERO"), first);
  EXPECT_EQ(Cache.IndexOf("hero"), first);
  // A cached name must match in full, not just at its start.
  EXPECT_EQ(Cache.IndexOf("Heroine"), -1);
  EXPECT_EQ(Cache.Count(), 1);
}

TEST_F(CharSetTest, ShiftJisSecondBytesAreNotFoldedAsLetters) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana.
  const std::string upper = "\x83\x41", lower = "\x83\x61";
  // Files are saved under UTF-8 names, while the cache is asked with the Shift-JIS bytes.
  Save(ShiftJisToUtf8(upper));
  Save(ShiftJisToUtf8(lower));
  ClearResourceIndex();
  const int a = Cache.Load(upper);
  EXPECT_EQ(Cache.IndexOf(lower), -1);
  const int b = Cache.Load(lower);
  EXPECT_NE(a, b);
  EXPECT_EQ(Cache.Load("\x83\x41"), a);
}

TEST_F(CharSetTest, AMissingPictureRaisesAndCachesNothing) {
  EXPECT_THROW(Cache.Load("Ghost"), EKestrelError);
  // A failed load must leave no entry behind, or a later lookup would return a sheet without a
  // picture.
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_EQ(Cache.IndexOf("Ghost"), -1);
  // Once the picture is there it loads.
  Save("Ghost");
  ClearResourceIndex();
  const int ghost = Cache.Load("Ghost");
  Clean();
  Cache.DrawCharacter(Board, 40, 50, ghost, 1, 0, 0, 0);
  // Id 12 is character 1, direction 0, pattern 0.
  EXPECT_EQ(CellAt(28, 18, false), 12);
}

TEST_F(CharSetTest, BadSheetIndicesAreReported) {
  EXPECT_THROW(Cache.SheetAt(0), EKestrelError);
  Cache.Load("Hero");
  // With one sheet cached, 1 is the first index past the end.
  EXPECT_THROW(Cache.DrawCharacter(Board, 0, 0, 1, 0, 0, 0, 0), EKestrelError);
  EXPECT_THROW(Cache.DrawCharacter(Board, 0, 0, -1, 0, 0, 0, 0), EKestrelError);
}

TEST_F(CharSetTest, ClearEmptiesTheCacheAndResetsTheFlags) {
  Cache.Load("Hero");
  Cache.Transparent = true;
  Cache.OpacityLevel = 3;
  Cache.Grayscale = true;
  Cache.Clear();
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_FALSE(Cache.Transparent);
  EXPECT_EQ(Cache.OpacityLevel, 0);
  EXPECT_FALSE(Cache.Grayscale);
}

// PurgeUnused with Count sets named "S0".."Sn", those listed unused.
struct TPurgeCase {
  const char* Name;
  int Count;
  std::vector<int> Unused;
  // Indices as they were before the purge, like Unused.
  std::vector<int> Removed;
};

class CharSetPurge : public CharSetTest, public ::testing::WithParamInterface<TPurgeCase> {};

TEST_P(CharSetPurge, FreesUnusedSetsWhileTwentyOrMoreAreCached) {
  const TPurgeCase& c = GetParam();
  for (int i = 0; i < c.Count; ++i) Save("S" + std::to_string(i));
  ClearResourceIndex();
  for (int i = 0; i < c.Count; ++i) Cache.Load("S" + std::to_string(i));
  // Clears the marks that the first loads set; those still clear at PurgeUnused name the sets that
  // may go.
  Cache.BeginUsage();
  for (int i = 0; i < c.Count; ++i) EXPECT_FALSE(Cache.InUseAt(i));
  const std::set<int> unused(c.Unused.begin(), c.Unused.end());
  for (int i = 0; i < c.Count; ++i)
    if (!unused.count(i)) Cache.Load("S" + std::to_string(i));
  Cache.PurgeUnused();
  std::vector<std::string> expected;
  const std::set<int> removed(c.Removed.begin(), c.Removed.end());
  for (int i = 0; i < c.Count; ++i)
    if (!removed.count(i)) expected.push_back("S" + std::to_string(i));
  std::vector<std::string> names;
  for (int i = 0; i < Cache.Count(); ++i) names.push_back(Cache.NameAt(i));
  // The sets that stay must also keep their order.
  EXPECT_EQ(names, expected);
}

// Unused sets are freed from the front until 19 remain: of 25 with ten unused, the first six go, 0
// to 10. The last set stays even when unused, so with 22 sets only 3 is freed, not 21.
INSTANTIATE_TEST_SUITE_P(
    Table, CharSetPurge,
    ::testing::Values(
        TPurgeCase{"TenUnusedOfTwentyFive", 25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}, {0, 2, 4, 6, 8, 10}},
        TPurgeCase{"SmallCacheKeepsAll", 19, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {}},
        TPurgeCase{"AllUnusedStopsAtNineteen", 21,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {0, 1}},
        TPurgeCase{"LastIsNeverRemoved", 20, {19}, {}},
        TPurgeCase{"UnusedBeforeTheLast", 22, {3, 21}, {3}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
