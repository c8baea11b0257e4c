// A game folder with a generated chip set, a tileset record using it and a
// board, plus readers that tell which sheet quarter landed where.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "database/ChipSet.h"
#include "graphics/ChipSetPictures.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"

inline std::ostream& operator<<(std::ostream& os, const TVesperPoint& p) {
  return os << "(" << p.X << "," << p.Y << ")";
}

namespace tile_pictures {

constexpr uint16_t kBackground = 0xFFFF;  // a word no palette entry of the pictures maps to
constexpr TVesperPoint kNothing = {-1, -1};
constexpr TVesperPoint kGarbled = {-2, -2};

// The sheet quarter (8-pixel units) shown by the 8 x 8 block at (x, y):
// kNothing when the block is all background, kGarbled when it is neither
// untouched nor an exact copy of one quarter.
inline TVesperPoint QuarterAt(const TVesperBoard& board, const TPicture& picture, int x, int y) {
  bool untouched = true;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      if (board.ScanLine(y + j)[x + i] != kBackground) untouched = false;
  if (untouched) return kNothing;
  const int qx = IndexOfWord(board.ScanLine(y)[x]) - kMarkX;
  const int qy = IndexOfWord(board.ScanLine(y)[x + 1]) - kMarkY;
  if (qx < 0 || qx >= picture.Width / 8 || qy < 0 || qy >= picture.Height / 8) return kGarbled;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      if (board.ScanLine(y + j)[x + i] != WordOf(picture.Palette[picture.At(qx * 8 + i, qy * 8 + j)]))
        return kGarbled;
  return {qx, qy};
}

using TDrawn = std::array<TVesperPoint, 4>;

class TChipSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture.Save(Folder.Path + "ChipSet/World.bmp");
    SetGameFolder(Folder.Path);
    ClearResourceIndex();
    Tileset.ChipSetFile = "World";
    Graphic.SetTileset(&Tileset);
    Board.SetSize(48, 48);
  }
  void TearDown() override {
    SetGameFolder("");
    ClearResourceIndex();
  }

  // The four quarters a tile drawn at (8, 8) shows.
  TDrawn Drawn(int value, int counter = 0) {
    std::fill(Board.Pixels(), Board.Pixels() + 48 * 48, kBackground);
    Graphic.DrawTile(Board, 8, 8, 16, value, counter);
    return {QuarterAt(Board, Picture, 8, 8), QuarterAt(Board, Picture, 16, 8),
            QuarterAt(Board, Picture, 8, 16), QuarterAt(Board, Picture, 16, 16)};
  }

  TTempFolder Folder;
  TPicture Picture = MakeChipSetPicture();
  TQelChipSetItem Tileset;
  TQelChipSetGraphic Graphic;
  TVesperBoard Board;
};

// The quarters of a 16 x 16 picture at an origin.
inline TDrawn Whole(int x, int y) { return {{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}}; }

}  // namespace tile_pictures
