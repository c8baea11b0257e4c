// The run-time package generator: every file it writes is read back with
// the player's own decoders and checked against the layout its folder uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/MidiFile.h"
#include "database/DataBase.h"
#include "audio/WaveFile.h"
#include "graphics/ImageFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Reads unformatted, so whitespace bytes such as 0x0A are kept. A file that cannot be opened gives
// an empty vector, not an error; the music test checks the size before it reads header bytes.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator once for the whole suite (it takes well under a second).
class RtpPackage : public testing::Test {
 protected:
  // Output of an earlier run is removed first, otherwise a file the generator no longer writes
  // could still satisfy a test. ExitCode keeps the raw status of std::system, which is compared
  // with 0 and not decoded.
  static void SetUpTestSuite() {
    Root = fs::path(testing::TempDir()) / "kestrel_rtp_a";
    fs::remove_all(Root);
    const std::string command = RtpToolPath() + " " + Root.string() + " >/dev/null 2>&1";
    ExitCode = std::system(command.c_str());
  }
  // Runs before each test, so a failed generator run stops every test here, before its body reads
  // a missing or half-written folder.
  void SetUp() override { ASSERT_EQ(ExitCode, 0) << "kestrel-rtp failed to run: " << RtpToolPath(); }

  static TDecodedImage Picture(const std::string& relative) {
    TDecodedImage image;
    LoadImageFile(image, (Root / relative).string());
    return image;
  }
  // Looks at one folder level and compares the extension with its dot. Directory order is
  // unspecified, so the list is sorted; the database test numbers its records in this order. A
  // missing folder throws from the iterator.
  static std::vector<fs::path> Files(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Root / folder))
      if (e.path().extension() == extension) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  static inline fs::path Root;
  static inline int ExitCode = -1;
};

// The rectangle is half-open: x 32, w 8 covers columns 32 to 39. It is not clipped here, so it
// must lie inside the picture. An empty rectangle gives false.
bool AnyIndex(const TDecodedImage& im, int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (im.ScanLine(j)[i] == index) return true;
  return false;
}

// An empty rectangle gives true. For index 0, a false result here means at least one drawn pixel,
// while a false AnyIndex is stricter and means no transparent pixel at all.
bool AllIndex(const TDecodedImage& im, int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (im.ScanLine(j)[i] != index) return false;
  return true;
}

// Transparency: "key" pictures must use index 0 (sprites, effects, skins),
// "opaque" ones never (backdrops and panoramas are drawn without it).
enum class EKey { Uses, Never, Either };

// The size check is gated by Width alone, so a row with Width 0 skips the Height comparison as
// well.
struct TPictureCase {
  const char* Folder;
  int Width, Height;  // 0: any size
  EKey Key;
};

TEST_F(RtpPackage, EveryPictureDecodesAtItsLayoutSize) {
  const TPictureCase cases[] = {
      {"System", 160, 80, EKey::Uses},    {"System2", 80, 96, EKey::Uses},  {"ChipSet", 480, 256, EKey::Uses},
      {"CharSet", 288, 256, EKey::Uses},  {"FaceSet", 192, 192, EKey::Uses}, {"Battle", 480, 480, EKey::Uses},
      {"Monster", 0, 0, EKey::Uses},      {"Backdrop", 320, 160, EKey::Never}, {"Panorama", 320, 240, EKey::Never},
      {"Title", 320, 240, EKey::Never},   {"GameOver", 320, 240, EKey::Never},
      {"Picture", 0, 0, EKey::Uses},
  };
  for (const TPictureCase& c : cases) {
    const auto files = Files(c.Folder, ".png");
    EXPECT_FALSE(files.empty()) << c.Folder;
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      TDecodedImage im;
      ASSERT_NO_THROW(LoadImageFile(im, file.string()));
      // The key checks below compare palette indexes, not colours, so they have a meaning only for
      // an indexed picture.
      EXPECT_EQ(im.Format, EImagePixelFormat::Indexed8);
      if (c.Width) {
        EXPECT_EQ(im.Width, c.Width);
        EXPECT_EQ(im.Height, c.Height);
      }
      const bool key = AnyIndex(im, 0, 0, im.Width, im.Height, 0);
      if (c.Key == EKey::Uses) {
        EXPECT_TRUE(key);
        if (std::string(c.Folder) == "Monster") {
          EXPECT_EQ(im.ScanLine(0)[0], 0) << "monster corner must be transparent";
        }
      }
      if (c.Key == EKey::Never) {
        EXPECT_FALSE(key);
      }
    }
  }
  // the names games and the demo refer to
  for (const char* name : {"System/System.png", "System2/System2.png", "ChipSet/Field.png", "ChipSet/Town.png",
                           "CharSet/Hero.png", "CharSet/People.png", "CharSet/Monster.png", "CharSet/Object.png",
                           "CharSet/Vehicle.png", "FaceSet/Hero.png", "FaceSet/People.png", "Panorama/Sky.png",
                           "Backdrop/Grassland.png", "Battle/Effects.png", "Monster/Slime.png", "Picture/Banner.png"})
    EXPECT_TRUE(fs::exists(Root / name)) << name;
}

TEST_F(RtpPackage, WindowSkinKeepsItsOpaqueAndTransparentAreasApart) {
  const TDecodedImage skin = Picture("System/System.png");
  // the background is copied without transparency: a key pixel would punch a hole
  EXPECT_FALSE(AnyIndex(skin, 0, 0, 32, 32, 0));
  // the frame and cursor pieces leave the middle to the window behind them
  EXPECT_TRUE(AllIndex(skin, 32 + 8, 8, 4, 2, 0)) << "frame middle (beside the arrows)";
  EXPECT_NE(skin.ScanLine(0)[33], 0) << "frame top edge";
  EXPECT_NE(skin.ScanLine(32)[16], 0) << "text shadow colour 0 would mean no shadow";
  // text is textured from these cells; a key pixel would drop ink
  for (int c = 0; c < 20; ++c) EXPECT_FALSE(AnyIndex(skin, (c % 10) * 16, 48 + (c / 10) * 16, 16, 16, 0)) << "colour " << c;
  for (int d = 0; d < 10; ++d) EXPECT_FALSE(AllIndex(skin, 32 + 8 * d, 32, 8, 16, 0)) << "timer digit " << d;
  const TDecodedImage s2 = Picture("System2/System2.png");
  // Three rows of five 16-pixel pieces start at y 32. The last row ends at y 79 and the digits
  // checked next start at y 80, so the two areas do not overlap.
  for (int g = 0; g < 3; ++g)
    for (int piece = 0; piece < 5; ++piece)
      EXPECT_FALSE(AllIndex(s2, piece * 16, 32 + g * 16, 16, 16, 0)) << "gauge " << g << " piece " << piece;
  for (int d = 0; d < 10; ++d) EXPECT_FALSE(AllIndex(s2, d * 8, 80, 8, 16, 0)) << "digit " << d;
}

TEST_F(RtpPackage, CharacterCellsAreFramedByTransparency) {
  for (const fs::path& file : Files("CharSet", ".png")) {
    SCOPED_TRACE(file.string());
    TDecodedImage im;
    LoadImageFile(im, file.string());
    int drawnCells = 0;
    for (int cy = 0; cy < 8; ++cy)
      for (int cx = 0; cx < 12; ++cx) {
        const int x = cx * 24, y = cy * 32;
        if (AllIndex(im, x, y, 24, 32, 0)) continue;
        ++drawnCells;
        // a sprite touching its cell's top corners would show a hard seam
        EXPECT_EQ(im.ScanLine(y)[x], 0) << "cell " << cx << "," << cy;
        EXPECT_EQ(im.ScanLine(y)[x + 23], 0) << "cell " << cx << "," << cy;
      }
    // every character drawn in all 4 directions x 3 patterns
    EXPECT_EQ(drawnCells % 12, 0);
    // At least three characters of 12 cells. The remainder test alone would accept a sheet with
    // nothing drawn, because 0 % 12 is 0.
    EXPECT_GE(drawnCells, 36);
  }
}

// Reads the tileset fields written beside each chip set and checks them
// against the picture: what the player cannot see must not block it.
TEST_F(RtpPackage, TilesetDataMatchesTheChipSetPictures) {
  const auto files = Files("ChipSet", ".json");
  ASSERT_GE(files.size(), 2u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in);
    const auto terrain = j.at("Terrain").get<std::vector<int>>();
    const auto lower = j.at("LowerPassage").get<std::vector<int>>();
    const auto upper = j.at("UpperPassage").get<std::vector<int>>();
    // The sizes are asserted, not just expected, because the tables are indexed directly below.
    // The database test reads the 162 entries as 6 leading ones, terrains from index 6 and lower
    // chips from index 18.
    ASSERT_EQ(terrain.size(), 162u);
    ASSERT_EQ(lower.size(), 162u);
    ASSERT_EQ(upper.size(), 144u);
    EXPECT_EQ(j.at("ChipSetFile").get<std::string>(), file.stem().string());
    EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".png")));
    for (int t : terrain) EXPECT_GE(t, 1);
    // Only the low seven bits may be set: 0x1F passes, 0x80 fails, and a negative value fails
    // through its high bits.
    for (int v : lower) EXPECT_EQ(v & ~0x7F, 0);
    for (int v : upper) EXPECT_EQ(v & ~0x7F, 0);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(lower[static_cast<size_t>(w)] & 15, 0) << "water must stop walkers";
    EXPECT_EQ(upper[0], 0x1F) << "upper chip 0 is the see-through star chip";
    const TDecodedImage im = Picture("ChipSet/" + file.stem().string() + ".png");
    EXPECT_TRUE(AllIndex(im, 288, 128, 16, 16, 0)) << "upper chip 0 must be empty";
    // Upper chips fill two areas, six to a row: the first 48 from (288, 128), the other 96 from
    // (384, 0). Chip 47 lies at (368, 240), chip 48 at (384, 0) and chip 143 at (464, 240), the
    // last cell of a 480 by 256 picture. Chip 0 has its own value and is checked above.
    for (int n = 1; n < 144; ++n) {
      const int x = n < 48 ? 288 + (n % 6) * 16 : 384 + ((n - 48) % 6) * 16;
      const int y = n < 48 ? 128 + (n / 6) * 16 : ((n - 48) / 6) * 16;
      if (AllIndex(im, x, y, 16, 16, 0)) {
        EXPECT_EQ(upper[static_cast<size_t>(n)], 15) << "an empty upper chip " << n << " must not block or cover";
      }
    }
    // water, animated and terrain pictures are whole: the lower layer has
    // nothing behind them
    EXPECT_FALSE(AnyIndex(im, 0, 0, 96, 64, 0));
    // The five large rectangles together cover x 0 to 191 over the full height of 256. The twelve
    // 48 by 64 terrain blocks that the seam test visits lie in the last two of them.
    EXPECT_FALSE(AnyIndex(im, 0, 64, 48, 64, 0));
    EXPECT_FALSE(AnyIndex(im, 48, 64, 48, 64, 0));
    EXPECT_FALSE(AnyIndex(im, 0, 128, 96, 128, 0));
    EXPECT_FALSE(AnyIndex(im, 96, 0, 96, 256, 0));
    EXPECT_FALSE(AnyIndex(im, 192, 0, 16, 16, 0)) << "lower chip 0 is plain ground";
  }
}

// The fragments become tileset records through the data tool, and the
// player's database reads back what the fragment says.
TEST_F(RtpPackage, TilesetFragmentsBuildIntoADatabase) {
  const std::string dataTool = std::string(KESTREL_BINARY_DIR) + "/kestrel-data";
  if (!fs::exists(dataTool)) GTEST_SKIP() << "no data tool at " << dataTool;
  nlohmann::ordered_json db = {{"$file", "QelDataBase"}, {"ChipSets", nlohmann::ordered_json::array()}};
  std::vector<nlohmann::ordered_json> fragments;
  int id = 1;
  for (const fs::path& file : Files("ChipSet", ".json")) {
    std::ifstream in(file);
    // Ids count from 1 in file name order. The fragment's own fields are merged in after the id,
    // and the same record is kept to compare with what the database returns.
    nlohmann::ordered_json record = {{"$id", id++}};
    record.update(nlohmann::ordered_json::parse(in));
    fragments.push_back(record);
    db["ChipSets"].push_back(record);
  }
  const fs::path dir = fs::path(testing::TempDir()) / "kestrel_rtp_db";
  fs::create_directories(dir);
  const fs::path json = dir / "database.json", qdb = dir / "Kestrel.qdb";
  // The temporary stream is closed at the end of this statement, so the JSON is on disk before the
  // tool starts on the next line. A named stream would still be open then.
  std::ofstream(json) << db.dump();
  ASSERT_EQ(std::system((dataTool + " build " + json.string() + " " + qdb.string() + " >/dev/null 2>&1").c_str()), 0);
  TQelDataBase base;
  base.Load(qdb.string());
  for (const auto& f : fragments) {
    const TQelChipSetItem& item = base.ChipSet.Get(f["$id"].get<int32_t>());
    EXPECT_EQ(item.ChipSetFile, f["ChipSetFile"].get<std::string>());
    // a water value, a terrain tile, a lower chip, an upper chip
    EXPECT_EQ(item.LowerPassageOf(0), f["LowerPassage"][0].get<int>());
    // Each terrain owns 50 tile values from 4000 on, so 4000 + 50 * 4 is terrain 4, found at table
    // index 6 + 4 = 10. Lower chips count singly from 5000: chip 7 is at index 18 + 7 = 25.
    EXPECT_EQ(item.TerrainOf(4000 + 50 * 4), f["Terrain"][6 + 4].get<int>());
    EXPECT_EQ(item.TerrainOf(5000 + 7), f["Terrain"][18 + 7].get<int>());
    EXPECT_EQ(item.LowerPassageOf(5000 + 7), f["LowerPassage"][18 + 7].get<int>());
    EXPECT_EQ(item.UpperPassageOf(10000 + 11), f["UpperPassage"][11].get<int>());
  }
}

bool SameRect(const TDecodedImage& im, int ax, int ay, int bx, int by, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (im.ScanLine(ay + j)[ax + i] != im.ScanLine(by + j)[bx + i]) return false;
  return true;
}

// An edge piece is drawn next to middle pieces: its inner half must be the
// middle's, or every straight shore of that terrain shows a seam.
TEST_F(RtpPackage, AutoTileEdgesJoinTheMiddleWithoutSeams) {
  // Block origins in units of 8 pixels, scaled where they are used: {18, 24} is the block at (144,
  // 192).
  constexpr int kOrigins[12][2] = {{0, 16}, {6, 16}, {0, 24}, {6, 24}, {12, 0}, {18, 0},
                                   {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  struct TSide {
    const char* Name;
    int EdgeX, EdgeY, MiddleX, MiddleY, W, H;  // pixels from the block origin
  };
  // Each edge strip lies 16 pixels, one chip, from the middle strip it must repeat. For the block
  // at (144, 0) the left edge compares the 8 by 16 pixels at (152, 32) with those at (168, 32).
  const TSide sides[] = {
      {"left edge", 8, 32, 24, 32, 8, 16},
      {"right edge", 32, 32, 16, 32, 8, 16},
      {"top edge", 16, 24, 16, 40, 16, 8},
      {"bottom edge", 16, 48, 16, 32, 16, 8},
  };
  for (const char* name : {"Field", "Town"}) {
    const TDecodedImage im = Picture(std::string("ChipSet/") + name + ".png");
    for (int k = 0; k < 12; ++k) {
      const int ox = kOrigins[k][0] * 8, oy = kOrigins[k][1] * 8;
      for (const TSide& side : sides)
        EXPECT_TRUE(SameRect(im, ox + side.EdgeX, oy + side.EdgeY, ox + side.MiddleX, oy + side.MiddleY, side.W, side.H))
            << name << " terrain " << k << " " << side.Name;
    }
  }
}

TEST_F(RtpPackage, SoundsAreWavesThePlayerAccepts) {
  const auto files = Files("Sound", ".wav");
  std::set<std::string> names;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const auto bytes = ReadBytes(file);
    TWaveSound sound;
    ASSERT_NO_THROW(sound = ParseWaveFile(bytes.data(), bytes.size()));
    EXPECT_EQ(sound.Format.Tag, 1);
    ASSERT_TRUE(sound.Pcm);
    // Names are collected and checked after the loop, so sounds beyond the required list are
    // allowed.
    names.insert(file.stem().string());
  }
  for (const char* name : {"Cursor", "Decision", "Cancel", "Buzzer", "BattleStart", "Escape", "Attack1", "Attack2",
                           "Damage", "EnemyDamage", "Evasion", "EnemyDefeat", "Item", "Heal"})
    EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(RtpPackage, MusicLoopsAtItsMarker) {
  const auto files = Files("Music", ".mid");
  ASSERT_GE(files.size(), 4u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const auto bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 14u);
    // The MIDI header stores the format as a big-endian 16-bit number in bytes 8 and 9, so byte 9
    // is its low half.
    EXPECT_EQ(bytes[9], 1) << "format 1";
    const TMidiSong song = ParseMidiFile(bytes.data(), bytes.size());
    ASSERT_FALSE(song.Events.Empty());
    bool marker = false, notes = false, programs = false;
    for (size_t i = 0; i < song.Events.Count(); ++i) {
      const uint32_t m = song.Events[i].Message;
      // The status is in the low byte, followed by the two data bytes. Masking with 0xF0 drops the
      // channel: 0x6FB2 is a controller change on any channel's status, here 0xB2, with controller
      // 0x6F = 111.
      marker |= (m & 0xF0) == 0xB0 && ((m >> 8) & 0xFF) == 111;
      // A note-on with velocity 0 means note-off in MIDI, so it does not count as a note.
      notes |= (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0;
      programs |= (m & 0xF0) == 0xC0;
    }
    EXPECT_TRUE(marker) << "controller 111";
    EXPECT_TRUE(notes);
    EXPECT_TRUE(programs);
    // the marker follows an intro and leaves music to loop over
    EXPECT_GT(song.LoopTick, 0u);
    EXPECT_LT(song.LoopTick, song.LastTick);
    EXPECT_GT(song.Events.Count(), song.LoopIndex);
  }
}

TEST_F(RtpPackage, TwoRunsWriteTheSameBytes) {
  const fs::path second = fs::path(testing::TempDir()) / "kestrel_rtp_b";
  fs::remove_all(second);
  ASSERT_EQ(std::system((RtpToolPath() + " " + second.string() + " >/dev/null 2>&1").c_str()), 0);
  std::map<std::string, std::vector<uint8_t>> a, b;
  for (const auto& e : fs::recursive_directory_iterator(Root))
    if (e.is_regular_file()) a[fs::relative(e.path(), Root).string()] = ReadBytes(e.path());
  for (const auto& e : fs::recursive_directory_iterator(second))
    if (e.is_regular_file()) b[fs::relative(e.path(), second).string()] = ReadBytes(e.path());
  EXPECT_GT(a.size(), 30u);
  ASSERT_EQ(a.size(), b.size());
  // With equal sizes, checking the names of one side is enough to find a renamed file: b[name]
  // inserts an empty vector for an unknown name, which differs from a file with content. Comparing
  // inside EXPECT_TRUE keeps the bytes out of the failure text.
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b[name] == bytes) << name;
}

}  // namespace
