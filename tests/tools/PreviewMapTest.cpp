// The data tool's map preview: a generated map drawn as one seed builds it,
// one checked picture per layout, the stored layers drawn as stored, and
// the command's errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "format/DataFile.h"
#include "format/StreamUtils.h"
#include "graphics/ImageFile.h"
#include "shell/GameFiles.h"
#include "tools/OneMapTree.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;


// Draws maps with the preview-map command and compares the pictures pixel by pixel. SetUp builds a
// game with one map of 40 x 30 cells that has both stored layers and generator settings. Seeded
// runs are compared with checked pictures and with each other, a run with --stored is compared
// with the tileset's own pixels, and the last test goes through command lines that must fail. The
// tests need the Field tileset in the build folder and are skipped without it.
fs::path FieldPicture() { return fs::path(KESTREL_BINARY_DIR) / "rtp" / "ChipSet" / "Field.png"; }

struct TPreviewRun {
  int ExitCode;
  std::string Output;
};

// The picture goes to the path given in the arguments, so the merged output holds only messages,
// and the tests can search it for the reason of a failure.
TPreviewRun RunPreviewTool(const std::string& arguments) {
  const std::string outPath = testing::TempDir() + "kestrel_preview_out.txt";
  const int status = std::system((DataToolPath() + " " + arguments + " >" + outPath + " 2>&1").c_str());
  std::ifstream in(outPath);
  std::stringstream text;
  text << in.rdbuf();
  return {WEXITSTATUS(status), text.str()};
}

// The 5-6-5 colour the board keeps, widened back to 8 bits as the PNG
// writer does.
std::array<uint8_t, 3> Board565(TImageRgb c) {
  // Putting the top bits into the low ones again makes full brightness come back whole: 255
  // becomes 31, then 248 | 7 = 255. Values between may shift: a red of 200 becomes 25, then 200 |
  // 6 = 206.
  const int r = c.Red >> 3, g = c.Green >> 2, b = c.Blue >> 3;
  return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
          static_cast<uint8_t>((b << 3) | (b >> 2))};
}

// Reads both sorts of picture as red, green, blue. A Bgr24 pixel has its blue byte first and is
// returned as it is; any other format is taken as one palette index per byte, and its colour is
// reduced to what the board can hold so that the two compare equal.
std::array<uint8_t, 3> PixelOf(const TDecodedImage& image, int x, int y) {
  if (image.Format == EImagePixelFormat::Bgr24) {
    const uint8_t* p = image.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
  }
  return Board565(image.Palette[image.ScanLine(y)[x]]);
}

class PreviewMapTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(FieldPicture())) GTEST_SKIP() << "no run-time package tileset at " << FieldPicture();
    ASSERT_TRUE(fs::exists(DataToolPath())) << "the kestrel-data executable is not built at " << DataToolPath();
    Game = fs::path(testing::TempDir()) / "kestrel_preview_game";
    fs::remove_all(Game);
    fs::create_directories(Game / "ChipSet");
    // The tileset is copied into the game itself, so the commands below need to name no package.
    fs::copy_file(FieldPicture(), Game / "ChipSet" / "Field.png");
    TQelDataBase database;
    database.ChipSet.GetOrCreate(1).ChipSetFile = "Field";
    WriteDataFileAtomically((Game / kDataBaseFileName).string(), database.SaveToBytes());
    TQelMapTree tree;
    OneMapTree(tree);
    tree.StartPositions().BoatMapID = 1;
    tree.StartPositions().BoatX = 30;
    tree.StartPositions().BoatY = 20;
    WriteDataFileAtomically((Game / kMapTreeFileName).string(), tree.WriteFile());
    // Stored: floor everywhere but a cliff at (1, 0).
    TQelMap map;
    map.Reset();
    map.Width = 40;
    map.Height = 30;
    std::vector<uint16_t> lower(40 * 30, 5002);
    // Cells run row by row, so index 1 is cell (1, 0). Lower chip ids count from 5000 here: 5002
    // is chip 2 and 5006 is chip 6.
    lower[1] = 5006;
    map.LowerLayer.Assign(40, 30, lower);
    // An upper layer filled with 10000 covers nothing, so the stored picture shows the lower
    // chips' own pixels.
    map.UpperLayer.Assign(40, 30, std::vector<uint16_t>(40 * 30, 10000));
    map.GeneratorEnabled = true;
    map.GeneratorTiles = {4200, 5006, 4200, 5002, 5016, 5017, 10005, 10000, 10000, 10012,
                          10012, 10000, 10000, 10000, 10000, 10005, 10005, 10000};
    const int32_t cells[][2] = {{5, 20}, {33, 6}, {20, 14}};
    for (int32_t id = 1; id <= 3; ++id) {
      TQelEventItem& event = map.Events.GetOrCreate(id);
      event.X = cells[id - 1][0];
      event.Y = cells[id - 1][1];
    }
    WriteDataFileAtomically((Game / MapUnitFileName(1)).string(), map.WriteFile());
  }

  std::string Out(const std::string& name) const { return (fs::path(testing::TempDir()) / name).string(); }

  fs::path Game;
};

TEST_F(PreviewMapTest, EachLayoutMatchesItsCheckedPicture) {
  for (int mode = 0; mode <= 3; ++mode) {
    const std::string name = "preview_mode" + std::to_string(mode) + ".png";
    // The seed and the hero's cell stay the same and only --mode changes, so one saved map serves
    // all four layouts.
    const TPreviewRun run = RunPreviewTool("preview-map " + Game.string() + " 1 --seed 3 " + Out(name) + " --hero 3,4 --mode " +
                             std::to_string(mode));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const fs::path golden = fs::path(KESTREL_FIXTURES) / "tools" / name;
    // With this variable set, the new pictures replace the checked ones and nothing is compared,
    // so such a run passes whatever was drawn.
    if (std::getenv("KESTREL_WRITE_GOLDENS")) {
      fs::create_directories(golden.parent_path());
      fs::copy_file(Out(name), golden, fs::copy_options::overwrite_existing);
      continue;
    }
    TDecodedImage drawn, checked;
    LoadImageFile(drawn, Out(name));
    LoadImageFile(checked, golden.string());
    // 40 x 30 cells of 16 pixels make 640 x 480.
    ASSERT_EQ(drawn.Width, 640);
    ASSERT_EQ(drawn.Height, 480);
    EXPECT_EQ(drawn.Pixels, checked.Pixels) << name;
  }
}

TEST_F(PreviewMapTest, TheSameSeedDrawsTheSamePictureAndAnotherSeedAnother) {
  // Pictures a and b use seed 3 and c uses 4. The blank after the number keeps it apart from the
  // output path.
  for (const char* name : {"a.png", "b.png", "c.png"})
    ASSERT_EQ(RunPreviewTool("preview-map " + Game.string() + " 1 --seed " + (name[0] == 'c' ? "4 " : "3 ") + Out(name)).ExitCode, 0);
  TDecodedImage a, b, c;
  LoadImageFile(a, Out("a.png"));
  LoadImageFile(b, Out("b.png"));
  LoadImageFile(c, Out("c.png"));
  EXPECT_EQ(a.Pixels, b.Pixels);
  EXPECT_NE(a.Pixels, c.Pixels);
}

TEST_F(PreviewMapTest, StoredLayersAreDrawnAsStored) {
  // Here --stored stands in place of a seed, and it has to win although the map has its generator
  // enabled.
  ASSERT_EQ(RunPreviewTool("preview-map " + Game.string() + " 1 --stored " + Out("stored.png")).ExitCode, 0);
  TDecodedImage drawn, chips;
  LoadImageFile(drawn, Out("stored.png"));
  LoadImageFile(chips, FieldPicture().string());
  // Lower chip n lies at 8-pixel unit (24 + (n mod 6) x 2, (n div 6) x 2)
  // of the chip set: chip 2 (the floor) at pixel (224, 0), chip 6 (the
  // cliff) at (192, 16).
  for (int j = 0; j < 16; j += 5)
    for (int i = 0; i < 16; i += 5) {
      // Steps of 5 take offsets 0, 5, 10 and 15, so each cell is sampled at 16 points, its edges
      // included.
      EXPECT_EQ(PixelOf(drawn, i, j), PixelOf(chips, 224 + i, j)) << i << "," << j;
      EXPECT_EQ(PixelOf(drawn, 16 + i, j), PixelOf(chips, 192 + i, 16 + j)) << i << "," << j;
      // Pixel (320, 240) is the corner of cell (20, 15), a floor cell in the middle of the map.
      EXPECT_EQ(PixelOf(drawn, 320 + i, 240 + j), PixelOf(chips, 224 + i, j)) << i << "," << j;
    }
}

TEST_F(PreviewMapTest, BadCommandsAndMissingMapsFail) {
  struct TCase {
    const char* Arguments;
    int ExitCode;
    const char* Says;
  };
  // Each row is what follows the game folder on the command line: the map number first, then
  // options and the output file.
  const TCase cases[] = {
      {"1 out.png", 2, "usage"},                      // no seed
      {"1 --seed x out.png", 2, "usage"},             // not a number
      {"1 --seed 1 --hero 3 out.png", 2, "usage"},    // not a cell
      {"0 --seed 1 out.png", 2, "usage"},             // no map 0
      {"9 --seed 1 out.png", 2, "cannot be opened"},  // no such map unit
  };
  for (const TCase& c : cases) {
    const TPreviewRun run = RunPreviewTool("preview-map " + Game.string() + " " + c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Arguments;
    // Usage errors and a map unit that cannot be opened both end with 2, so only the text tells
    // them apart.
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Arguments << ": " << run.Output;
  }
}

}  // namespace
