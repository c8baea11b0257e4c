// The field scene through the program itself: a small game folder with its
// own pictures, run headless from the title's new game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/QelPlayer.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "graphics/ImageBuilders.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "world/QelgParty.h"

namespace {

using image_builders::MakeBmp;
using image_builders::TBmpSpec;
using image_builders::TBytes;

constexpr int kStartX = 2, kStartY = 7;
constexpr uint16_t kFloor = 5000;  // lower chip 0: transparent, the panorama shows
constexpr uint16_t kWall = 5001;   // lower chip 1: red, impassable

// Palette: 0 black (transparent in chip and character sets), 1 red,
// 2 blue, 3 yellow, 4 cyan.
const std::vector<std::vector<uint8_t>> kPalette = {{0, 0, 0}, {248, 0, 0}, {0, 0, 248}, {248, 248, 0}, {0, 248, 248}};

std::string Bmp(int width, int height, const std::function<uint8_t(int x, int y)>& index) {
  TBmpSpec spec;
  spec.Width = width;
  spec.Height = height;
  spec.TopDown = true;
  spec.Palette = kPalette;
  for (int y = 0; y < height; ++y) {
    TBytes row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = index(x, y);
    spec.Rows.push_back(row);
  }
  const TBytes bytes = MakeBmp(spec);
  return std::string(bytes.begin(), bytes.end());
}

template <class T>
std::string Bytes(const T& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class FieldRun : public ::testing::Test {
 protected:
  // A 25 x 15 map looping left and right with a panorama; wallX puts a wall
  // on the hero's row (0 for none).
  void MakeGame(int wallX) {
    Game = Root.MakeFolder("Game");
    TQelDataBase database;
    database.Reset();
    TQelChipSetItem& tiles = database.ChipSet.GetOrCreate(1);
    tiles.ChipSetFile = "Field";
    tiles.LowerPassage[static_cast<size_t>(TQelChipSetItem::TileIndex(kWall))] = 0;
    TQelPlayerItem& hero = database.Player.GetOrCreate(1);
    hero.Name = "Ash";
    hero.SpriteFile = "Hero";
    hero.SpriteIndex = 0;
    Root.Write("Game/Kestrel.qdb", Bytes(database.SaveToBytes()));

    TQelMapTree tree;
    TQelMapTreeItem& item = tree.GetOrCreate(1);
    item.ItemType = 1;
    item.Name = "Field";
    tree.StartPositions().PartyMapID = 1;
    tree.StartPositions().PartyX = kStartX;
    tree.StartPositions().PartyY = kStartY;
    Root.Write("Game/Kestrel.qmt", Bytes(tree.WriteFile()));

    TQelMap unit;
    unit.Reset();
    unit.ChipSetID = 1;
    unit.Width = 25;
    unit.Height = 15;
    unit.ScrollType = 2;
    unit.PanoramaEnabled = true;
    unit.PanoramaName = "Sky";
    std::vector<uint16_t> lower(25 * 15, kFloor);
    if (wallX > 0) lower[static_cast<size_t>(kStartY * 25 + wallX)] = kWall;
    unit.LowerLayer.Assign(25, 15, lower);
    unit.UpperLayer.Assign(25, 15, std::vector<uint16_t>(25 * 15, 10000));
    unit.LowerLayer.WrapX = unit.UpperLayer.WrapX = true;
    Root.Write("Game/Map0001.qmu", Bytes(unit.WriteFile()));

    // Chip set: everything transparent but lower chip 1 at (208, 0), red.
    Root.Write("Game/ChipSet/Field.bmp",
               Bmp(480, 256, [](int x, int y) -> uint8_t { return x >= 208 && x < 224 && y < 16 ? 1 : 0; }));
    // Character set: character 0 a blue block with a black border pixel row
    // at the top of every cell.
    Root.Write("Game/CharSet/Hero.bmp",
               Bmp(288, 256, [](int x, int y) -> uint8_t { return x < 72 && y < 128 && y % 32 != 0 ? 2 : 0; }));
    // Panorama: yellow over cyan.
    Root.Write("Game/Panorama/Sky.bmp", Bmp(320, 240, [](int, int y) -> uint8_t { return y < 120 ? 3 : 4; }));
    Root.Write("Game/Kestrel.ini", "[Kestrel]\nGameTitle=Field Test\nFullPackageFlag=1\n");
    Env = "XDG_CONFIG_HOME='" + Root.Path + "config' XDG_DATA_HOME='" + Root.Path + "data' ";
  }

  int Run(const std::string& more) {
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) + "/kestrel' --headless --seed 1 --game-folder '" +
                                Game + "' " + more + " >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return Root.Read("err.txt"); }

  // The hero as saved in a slot.
  TQelgParty SavedHero(int slot) {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    TQelgParty hero;
    hero.LoadsMapOnRead = false;
    data.Register(104, hero);
    const std::string bytes = Root.Read("Game/Save0" + std::to_string(slot) + ".qsd");
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return hero;
  }

  TTempFolder Root;
  std::string Game, Env;
};

TEST_F(FieldRun, NewGameShowsThePanoramaTheWallAndTheHero) {
  MakeGame(4);
  const std::string shot = Root.Path + "field.png";
  ASSERT_EQ(Run("--frames 70 --screenshot '60:" + shot + "'"), 0) << Errors();
  std::vector<uint16_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(shot, pixels, w, h));
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * w + x)]; };
  const uint16_t red = simple_png::Rgb565(248, 0, 0), blue = simple_png::Rgb565(0, 0, 248);
  const uint16_t yellow = simple_png::Rgb565(248, 248, 0), cyan = simple_png::Rgb565(0, 248, 248);
  // The hero at cell (2, 7) stands in screen column 9, row 7 (the map loops
  // left and right, so the camera centres him): cell (2, 7) is at pixel
  // (144, 112); the wall two cells right of him at (176, 112).
  EXPECT_EQ(at(176, 112), red);
  EXPECT_EQ(at(191, 127), red);
  // His 24 x 32 sprite stands on the cell, centred: x 140 .. 163, y 96 .. 127,
  // with the black top row of the cell left transparent.
  EXPECT_EQ(at(152, 120), blue);
  EXPECT_EQ(at(140, 100), blue);
  EXPECT_EQ(at(163, 127), blue);
  EXPECT_EQ(at(139, 110), yellow);
  EXPECT_EQ(at(164, 120), cyan);
  EXPECT_EQ(at(152, 96), yellow);
  // Panorama everywhere else, yellow over cyan.
  EXPECT_EQ(at(0, 0), yellow);
  EXPECT_EQ(at(319, 239), cyan);
}

struct TWalkCase {
  int WallX;
  int ExpectedX;
};

class FieldWalk : public FieldRun, public ::testing::WithParamInterface<TWalkCase> {};

// Speed 4 walks 32 units a frame: a cell takes 8 frames, so 60 frames of
// Right start 8 steps; a wall stops the hero on the cell before it.
TEST_P(FieldWalk, HoldingRightForSixtyFrames) {
  MakeGame(GetParam().WallX);
  const std::string script = Root.Write("input.txt", "40-99 Right\n");
  ASSERT_EQ(Run("--frames 140 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  const TQelgParty hero = SavedHero(1);
  EXPECT_EQ(hero.MapId, 1);
  EXPECT_EQ(hero.X, GetParam().ExpectedX);
  EXPECT_EQ(hero.Y, kStartY);
  EXPECT_EQ(hero.MoveDirection, 1);
  EXPECT_EQ(hero.RemainingStep, 0);
}

INSTANTIATE_TEST_SUITE_P(Walls, FieldWalk,
                         ::testing::Values(TWalkCase{0, kStartX + 8}, TWalkCase{7, 6}, TWalkCase{3, kStartX}));

TEST_F(FieldRun, SavedMovedHeroRoundTrips) {
  MakeGame(0);
  const std::string script = Root.Write("input.txt", "40-59 Down\n");
  ASSERT_EQ(Run("--frames 100 --input '" + script + "' --save-on-exit 1"), 0) << Errors();
  ASSERT_EQ(Run("--load-slot 1 --frames 5 --save-on-exit 2"), 0) << Errors();
  const TQelgParty first = SavedHero(1), second = SavedHero(2);
  EXPECT_EQ(first.Y, kStartY + 3);
  EXPECT_EQ(first.SpriteDirection, 2);
  EXPECT_EQ(first.SpriteName, "Hero");
  EXPECT_EQ(second.X, first.X);
  EXPECT_EQ(second.Y, first.Y);
  EXPECT_EQ(second.MoveDirection, first.MoveDirection);
  EXPECT_EQ(second.SpriteName, first.SpriteName);
  EXPECT_EQ(second.PanX, first.PanX);
}

}  // namespace
