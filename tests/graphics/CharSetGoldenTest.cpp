// Characters in every direction and pattern, in bushes, translucent and gray.
#include <gtest/gtest.h>

#include "graphics/ChipSetPictures.h"
#include "graphics/GR_CharSet.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"

namespace {

using namespace tile_pictures;

TEST(CharSetGolden, MatchesTheCheckedPicture) {
  TTempFolder folder;
  MakeCharSetPicture().Save(folder.Path + "CharSet/Hero.bmp");
  SetGameFolder(folder.Path);
  ClearResourceIndex();
  TQelCharSetGraphic cache;
  const int sheet = cache.Load("Hero");
  TVesperBoard board(320, 240);
  FillCheck(board);
  cache.Transparent = true;
  // Slot (column, row): 12 columns of 26 pixels, 7 rows of 33.
  auto draw = [&](int column, int row, int character, int direction, int pattern, int bush) {
    cache.DrawCharacter(board, 4 + column * 26 + 12, 4 + row * 33 + 32, sheet, character, direction,
                        pattern, bush);
  };
  // Rows 0-3: characters 0-3 in patterns 0-2, one direction per row.
  for (int d = 0; d < 4; ++d)
    for (int c = 0; c < 4; ++c)
      for (int p = 0; p < 3; ++p) draw(c * 3 + p, d, c, d, p, 0);
  // Row 4: characters 4-7 facing down in patterns 0-2.
  for (int c = 4; c < 8; ++c)
    for (int p = 0; p < 3; ++p) draw((c - 4) * 3 + p, 4, c, 2, p, 0);
  // Row 5: bush depths 0-3 at opacity levels 0, 3 and 6.
  for (int level = 0; level < 3; ++level) {
    cache.OpacityLevel = level * 3;
    for (int bush = 0; bush < 4; ++bush) draw(level * 4 + bush, 5, bush + 4 * (level % 2), 2, 0, bush);
  }
  cache.OpacityLevel = 0;
  // Row 6: pattern 3 (drawn as 1) facing right, gray characters, and
  // characters drawn without transparency.
  for (int c = 0; c < 4; ++c) draw(c, 6, c, 1, 3, 0);
  cache.Grayscale = true;
  for (int c = 0; c < 4; ++c) draw(4 + c, 6, c + 4, 2, 0, 0);
  cache.Grayscale = false;
  cache.Transparent = false;
  for (int c = 0; c < 4; ++c) draw(8 + c, 6, c, 3, 2, c % 2 ? 2 : 0);
  ExpectGolden(board, "characters.png");
  SetGameFolder("");
  ClearResourceIndex();
}

}  // namespace
