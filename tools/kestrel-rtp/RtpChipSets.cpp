/*
 * Builds the Field and Town tile sheets and writes each as a PNG with a JSON file of terrain and
 * passage values beside it. TSheet holds the picture and the data rows, and its methods draw a
 * tile and set its row together, except Water, whose picture comes from WaterAll. The textures and
 * small object painters supply the art; objects are painted and outlined on a scratch canvas
 * before they are laid on the sheet. BuildField and BuildTown decide which number gets what, and
 * WriteAll gives each a fresh sheet.
 */
#include "RtpChipSets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "RtpCanvas.h"
#include "RtpTiles.h"

namespace {

// Passage flags of the tileset records.
constexpr uint8_t kPassAll = 15, kBlocked = 0, kStar = 0x10, kWall = 0x20, kCounter = 0x40;

// Terrain IDs the package's tileset data refers to (listed in docs/RTP.md).
enum ETerrain : uint16_t {
  // These values go into the JSON as numbers, so renumbering one changes what the written tiles
  // refer to.
  kPlain = 1, kForest = 2, kHill = 3, kMountain = 4, kSea = 5, kDeepSea = 6, kDesert = 7, kSnow = 8,
  kFloor = 9, kRoad = 10, kMarsh = 11, kLava = 12, kTallGrass = 13
};

using TPaint = std::function<void(TRtpCanvas&, int x, int y)>;

// One chip set being built: the picture and the tileset rows.
class TSheet {
 public:
  // 30 x 16 chips. Tiles that are not set later stay plain and passable in all four directions,
  // and upper chip 0 alone starts with the star flag as well.
  TSheet() : C(480, 256) {
    Terrain.fill(kPlain);
    Lower.fill(kPassAll);
    Upper.fill(kPassAll);
    Upper[0] = kPassAll | kStar;
  }

  TRtpCanvas C;
  // Rows by tile group: 0 to 2 water, 3 to 5 animated strips, 6 to 17 autotiles, 18 to 161 the 144
  // lower chips. Lower uses the same numbering; Upper is counted separately.
  std::array<uint16_t, 162> Terrain{};
  std::array<uint8_t, 162> Lower{};
  std::array<uint8_t, 144> Upper{};

  // Lower chips run six to a row from x = 192 and go on at the top of the next block after 96:
  // chip 95 is at (272, 240), chip 96 at (288, 0).
  static int LowerX(int n) { return n < 96 ? 192 + (n % 6) * 16 : 288 + ((n - 96) % 6) * 16; }
  static int LowerY(int n) { return n < 96 ? (n / 6) * 16 : ((n - 96) / 6) * 16; }
  // Upper chips begin halfway down the block the lower chips end in: chip 47 is at (368, 240) and
  // chip 48 at (384, 0).
  static int UpperX(int n) { return n < 48 ? 288 + (n % 6) * 16 : 384 + ((n - 48) % 6) * 16; }
  static int UpperY(int n) { return n < 48 ? 128 + (n / 6) * 16 : ((n - 48) / 6) * 16; }

  // Sets the data only; kind is 0 to 2. The frames have to be painted by WaterAll.
  void Water(int kind, uint16_t terrain, uint8_t pass) { Terrain[kind] = terrain, Lower[kind] = pass; }
  void AutoTile(int k, const TTerrainStyle& style, uint16_t terrain, uint8_t pass) {
    // Corners in units of 8 pixels, spaced 48 across and 64 down: k = 1 starts at (48, 128) and k
    // = 4 at (96, 0). The first four start at row 128, below the animated strips.
    static constexpr int kOrigin[12][2] = {{0, 16}, {6, 16}, {0, 24}, {6, 24}, {12, 0}, {18, 0},
                                           {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
    TRtpTiles::AutoTile(C, kOrigin[k][0] * 8, kOrigin[k][1] * 8, style);
    Terrain[6 + k] = terrain, Lower[6 + k] = pass;
  }
  // An animated strip: four frames stacked downwards.
  void Animated(int k, const std::function<void(TRtpCanvas&, int x, int y, int frame)>& paint, uint16_t terrain,
                uint8_t pass) {
    // k is 0 to 2: the strips take columns 48 to 95 and rows 64 to 127, and a fourth would run
    // into autotile 4 at column 96.
    for (int f = 0; f < 4; ++f) paint(C, 48 + k * 16, 64 + f * 16, f);
    Terrain[3 + k] = terrain, Lower[3 + k] = pass;
  }
  void LowerChip(int n, const TTexture& texture, uint16_t terrain, uint8_t pass) {
    const int x = LowerX(n), y = LowerY(n);
    // The texture gets sheet coordinates. Chips start at multiples of 16, so patterns that use x &
    // 15 and y & 15 begin afresh in each chip.
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) C.Set(x + i, y + j, texture(x + i, y + j));
    Terrain[18 + n] = terrain, Lower[18 + n] = pass;
  }
  // A lower chip drawn over a ground texture.
  void LowerObject(int n, const TTexture& ground, const TPaint& paint, uint16_t terrain, uint8_t pass) {
    // Sets ground and data first, as LowerChip writes all 256 pixels and would wipe out an object
    // painted before it.
    LowerChip(n, ground, terrain, pass);
    Overlay(LowerX(n), LowerY(n), 16, 16, paint, 0, 0);
  }
  // An upper object of w x h chips: chips n, n + 1, ... per row, rows 6
  // apart; passage per chip row.
  void UpperObject(int n, int w, int h, const TPaint& paint, std::initializer_list<uint8_t> rowPass) {
    // The object is painted and outlined whole and cut into chips afterwards, so the outline step
    // adds no ink along the seams between its chips.
    TRtpCanvas o(w * 16, h * 16);
    paint(o, 0, 0);
    o.Outline(0, 0, w * 16, h * 16);
    // rowPass needs an entry for each of the h rows, as the iterator is not checked against its
    // end.
    auto pass = rowPass.begin();
    for (int r = 0; r < h; ++r, ++pass)
      for (int q = 0; q < w; ++q) {
        // A 2 x 2 object at 1 takes chips 1, 2, 7 and 8. n % 6 + w must not pass 6, or the right
        // part lands at the start of the next row.
        const int chip = n + r * 6 + q;
        C.Blit(o, q * 16, r * 16, 16, 16, UpperX(chip), UpperY(chip));
        Upper[static_cast<size_t>(chip)] = *pass;
      }
  }

  void Write(const std::string& folder, const std::string& name, const std::string& title, int animationType) const {
    C.Save(folder + "/" + name + ".png");
    std::ofstream out(folder + "/" + name + ".json", std::ios::binary);
    // The unary + turns the 8-bit values into ints; without it the stream would write them as
    // characters. A line break comes after every 18 values.
    auto list = [&](const char* key, auto& values, bool last) {
      out << "  \"" << key << "\": [";
      for (size_t i = 0; i < values.size(); ++i) out << (i ? (i % 18 == 0 ? ",\n    " : ", ") : "") << +values[i];
      out << "]" << (last ? "\n" : ",\n");
    };
    // name and title go in unescaped, so they must hold no quotes or backslashes.
    out << "{\n  \"Name\": \"" << title << "\",\n  \"ChipSetFile\": \"" << name << "\",\n";
    list("Terrain", Terrain, false);
    list("LowerPassage", Lower, false);
    list("UpperPassage", Upper, false);
    out << "  \"AnimationType\": " << animationType << ",\n  \"AnimationSpeed\": 0\n}\n";
    // A failed open or an earlier failed write still shows here, as the stream keeps its error
    // state.
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name + ".json");
  }

 private:
  // The scratch canvas is what makes the outline possible: on the sheet the ground is already
  // drawn, so there would be no key pixels left to turn into ink.
  void Overlay(int x, int y, int w, int h, const TPaint& paint, int, int) {
    TRtpCanvas o(w, h);
    paint(o, 0, 0);
    o.Outline(0, 0, w, h);
    C.Blit(o, 0, 0, w, h, x, y);
  }
};

// ---- objects, drawn on a key background at (x, y) ----

void Tree(TRtpCanvas& c, int x, int y) {
  // a round broadleaf tree, 32 x 32: trunk in the lower middle
  c.Fill(x + 13, y + 20, 6, 10, Shade(kWood, 3));
  c.Fill(x + 13, y + 20, 2, 10, Shade(kWood, 5));
  c.Fill(x + 17, y + 20, 2, 10, Shade(kWood, 1));
  c.Fill(x + 11, y + 29, 10, 2, Shade(kWood, 2));
  c.Ball(x + 16, y + 12, 13, 11, kLeaf, 3);
  c.Ball(x + 10, y + 15, 7, 6, kLeaf, 3);
  c.Ball(x + 22, y + 15, 7, 6, kLeaf, 2);
  c.Ball(x + 14, y + 8, 7, 6, kLeaf, 4);
  // Scatters lighter leaves over the crown. The key test keeps them off the background, where
  // Outline would ring them, and the shade is read back so that a leaf is two steps lighter than
  // what it covers, at most 7.
  for (int i = 0; i < 14; ++i) {
    const int u = static_cast<int>(Hash(static_cast<uint32_t>(i), 1, 5) % 22) + 5;
    const int v = static_cast<int>(Hash(static_cast<uint32_t>(i), 2, 5) % 16) + 3;
    if (c.Get(x + u, y + v) != kKey) c.Set(x + u, y + v, Shade(kLeaf, ShadeOf(c.Get(x + u, y + v)) + 2));
  }
}

void Pine(TRtpCanvas& c, int x, int y) {
  // a conifer, 16 x 32
  c.Fill(x + 7, y + 25, 3, 6, Shade(kWood, 2));
  for (int tier = 0; tier < 3; ++tier) {
    // Tiers start 7 rows apart and are 11 rows high, so a lower one covers the last 4 rows of the
    // tier above.
    const int top = y + 1 + tier * 7, rows = 11;
    for (int r = 0; r < rows; ++r) {
      // Grows from 1 to 5, 6 or 7 by tier; 7 is the widest that fits, as it reaches column 15 of
      // the chip.
      const int half = 1 + r * (5 + tier) / rows;
      for (int i = -half; i <= half; ++i)
        c.Set(x + 8 + i, top + r, Shade(kLeaf, i < 0 ? 4 : (i == 0 ? 3 : 2)));
    }
  }
}

void Bush(TRtpCanvas& c, int x, int y) {
  c.Ball(x + 8, y + 10, 7, 5.5, kGrass, 3);
  c.Ball(x + 5, y + 8, 4, 3.5, kGrass, 4);
  c.Ball(x + 11, y + 8, 4, 3.5, kGrass, 3);
}

void Rock(TRtpCanvas& c, int x, int y) {
  c.Ball(x + 8, y + 10, 6.5, 5, kStone, 3);
  c.Ball(x + 6, y + 9, 3, 2.5, kStone, 5);
}

void FlowerTuft(TRtpCanvas& c, int x, int y, int ramp) {
  // Centres of the flowers: each gets a gold middle, petals on three sides and a stem where the
  // fourth would be.
  const int pos[4][2] = {{4, 5}, {10, 4}, {7, 10}, {12, 11}};
  for (auto& p : pos) {
    c.Set(x + p[0], y + p[1] + 1, Shade(kGrass, 2));
    c.Set(x + p[0], y + p[1] + 2, Shade(kGrass, 2));
    c.Set(x + p[0] - 1, y + p[1], Shade(ramp, 4));
    c.Set(x + p[0] + 1, y + p[1], Shade(ramp, 4));
    c.Set(x + p[0], y + p[1] - 1, Shade(ramp, 5));
    c.Set(x + p[0], y + p[1], Shade(kGold, 7));
  }
}

// The rails span all 16 columns, so fences side by side join; Outline puts no ink at the open
// ends.
void FenceH(TRtpCanvas& c, int x, int y) {
  c.Fill(x, y + 5, 16, 2, Shade(kWood, 5));
  c.Fill(x, y + 10, 16, 2, Shade(kWood, 4));
  for (int p : {2, 11}) {
    c.Fill(x + p, y + 2, 3, 13, Shade(kWood, 3));
    c.Fill(x + p, y + 2, 1, 13, Shade(kWood, 5));
  }
}

void FenceV(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 6, y, 4, 16, Shade(kWood, 3));
  c.Fill(x + 6, y, 1, 16, Shade(kWood, 5));
  c.Fill(x + 5, y + 4, 6, 3, Shade(kWood, 4));
}

void Sign(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 7, y + 9, 2, 6, Shade(kWood, 2));
  c.Bevel(x + 2, y + 2, 12, 8, kWood, 4);
  c.Fill(x + 4, y + 4, 8, 1, Shade(kWood, 1));
  c.Fill(x + 4, y + 6, 6, 1, Shade(kWood, 1));
}

void Stump(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 4, y + 7, 8, 6, Shade(kWood, 3));
  c.Fill(x + 4, y + 7, 2, 6, Shade(kWood, 4));
  c.Ellipse(x + 8, y + 7, 4, 2, Shade(kSand, 4));
  c.Set(x + 8, y + 7, Shade(kWood, 3));
}

void Mushroom(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 6, y + 9, 4, 4, Shade(kCream, 6));
  c.Ball(x + 8, y + 8, 5, 3.5, kRed, 4);
  c.Set(x + 6, y + 7, kWhite);
  c.Set(x + 10, y + 8, kWhite);
}

void Barrel(TRtpCanvas& c, int x, int y) {
  c.Ball(x + 8, y + 9, 6, 6.5, kWood, 4);
  c.Fill(x + 2, y + 5, 12, 1, Shade(kStone, 2));
  c.Fill(x + 2, y + 12, 12, 1, Shade(kStone, 2));
  c.Ellipse(x + 8, y + 3.5, 5, 1.5, Shade(kWood, 5));
}

void Crate(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 2, y + 3, 12, 12, kWood, 4);
  c.Line(x + 3, y + 4, x + 12, y + 13, Shade(kWood, 2));
  c.Line(x + 12, y + 4, x + 3, y + 13, Shade(kWood, 2));
}

void Pot(TRtpCanvas& c, int x, int y) {
  c.Ball(x + 8, y + 10, 5.5, 5, kBrick, 4);
  c.Fill(x + 5, y + 3, 6, 3, Shade(kBrick, 3));
  c.Fill(x + 5, y + 3, 6, 1, Shade(kBrick, 5));
}

void Plant(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 5, y + 10, 6, 5, Shade(kBrick, 3));
  c.Fill(x + 5, y + 10, 6, 1, Shade(kBrick, 5));
  c.Ball(x + 8, y + 6, 5, 4.5, kGrass, 4);
}

void Shelf(TRtpCanvas& c, int x, int y) {
  // a bookshelf, 16 x 32
  c.Bevel(x + 1, y + 2, 14, 29, kWood, 3);
  for (int s = 0; s < 3; ++s) {
    const int top = y + 4 + s * 9;
    c.Fill(x + 3, top, 10, 7, Shade(kWood, 1));
    for (int b = 0; b < 5; ++b) {
      // The colour follows shelf plus book, so each shelf starts one colour further on and equal
      // ones do not stand directly below each other.
      const int ramp = (s + b) % 4 == 0 ? kRed : ((s + b) % 4 == 1 ? kBlue : ((s + b) % 4 == 2 ? kGrass : kGold));
      // Odd books start a row lower and are a row shorter, so all stand on the same board.
      c.Fill(x + 3 + b * 2, top + 1 + (b % 2), 2, 6 - (b % 2), Shade(ramp, 4));
      c.Set(x + 3 + b * 2, top + 1 + (b % 2), Shade(ramp, 6));
    }
  }
}

void Bed(TRtpCanvas& c, int x, int y) {
  // 16 x 32, head at the top
  c.Bevel(x + 1, y + 1, 14, 30, kWood, 3);
  c.Fill(x + 2, y + 3, 12, 6, Shade(kCream, 6));
  c.Fill(x + 3, y + 4, 10, 4, kWhite);
  c.Bevel(x + 2, y + 10, 12, 19, kBlue, 4);
  c.Fill(x + 2, y + 10, 12, 2, Shade(kCream, 6));
}

void Table(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 1, y + 3, 14, 8, kWood, 5);
  c.Fill(x + 2, y + 11, 2, 4, Shade(kWood, 2));
  c.Fill(x + 12, y + 11, 2, 4, Shade(kWood, 2));
}

void Chair(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 4, y + 1, 8, 7, kWood, 4);
  c.Bevel(x + 4, y + 8, 8, 3, kWood, 5);
  c.Fill(x + 4, y + 11, 2, 4, Shade(kWood, 2));
  c.Fill(x + 10, y + 11, 2, 4, Shade(kWood, 2));
}

void Counter(TRtpCanvas& c, int x, int y) {
  c.Bevel(x, y + 2, 16, 5, kWood, 5);
  c.Bevel(x, y + 7, 16, 9, kWood, 3);
  c.Fill(x + 7, y + 8, 2, 7, Shade(kWood, 2));
}

void Door(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 2, y + 1, 12, 15, kWood, 3);
  c.Fill(x + 7, y + 2, 2, 14, Shade(kWood, 1));
  c.Set(x + 11, y + 9, Shade(kGold, 6));
  c.Set(x + 4, y + 9, Shade(kGold, 6));
}

void Window(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 3, y + 3, 10, 10, kWood, 4);
  c.Fill(x + 4, y + 4, 8, 8, Shade(kSky, 4));
  c.Fill(x + 4, y + 4, 3, 3, Shade(kSky, 6));
  c.Fill(x + 7, y + 4, 2, 8, Shade(kWood, 4));
  c.Fill(x + 4, y + 7, 8, 2, Shade(kWood, 4));
}

void Lamp(TRtpCanvas& c, int x, int y) {
  // a street lamp, 16 x 32
  c.Fill(x + 7, y + 10, 2, 20, Shade(kSlate, 2));
  c.Fill(x + 5, y + 28, 6, 3, Shade(kSlate, 3));
  c.Bevel(x + 4, y + 2, 8, 8, kSlate, 3);
  c.Fill(x + 5, y + 4, 6, 5, Shade(kGold, 6));
  c.Fill(x + 6, y + 5, 2, 2, kWhite);
}

void Well(TRtpCanvas& c, int x, int y) {
  c.Ball(x + 8, y + 10, 7, 5, kStone, 3);
  c.Ellipse(x + 8, y + 8, 5, 2.5, Shade(kDeep, 1));
  c.Fill(x + 1, y + 1, 2, 9, Shade(kWood, 3));
  c.Fill(x + 13, y + 1, 2, 9, Shade(kWood, 3));
  c.Fill(x + 1, y + 1, 14, 2, Shade(kBrick, 4));
}

void Clock(TRtpCanvas& c, int x, int y) {
  // a standing clock, 16 x 32
  c.Bevel(x + 3, y + 2, 10, 28, kWood, 3);
  c.Ellipse(x + 8, y + 8, 4, 4, Shade(kCream, 6));
  c.Line(x + 8, y + 8, x + 8, y + 5, kInk);
  c.Line(x + 8, y + 8, x + 10, y + 8, kInk);
  c.Fill(x + 7, y + 14, 2, 9, Shade(kGold, 5));
  c.Ellipse(x + 8, y + 24, 2, 2, Shade(kGold, 6));
}

void Stairs(TRtpCanvas& c, int x, int y, int ramp) {
  // Each step is a shade darker than the one above, from 5 to 2, and ends in a dark row that
  // separates it from the next.
  for (int s = 0; s < 4; ++s) {
    c.Fill(x, y + s * 4, 16, 4, Shade(ramp, 5 - s));
    c.Fill(x, y + s * 4 + 3, 16, 1, Shade(ramp, 1));
  }
}

// World-map landmarks, 16 x 16 over the ground.
void Village(TRtpCanvas& c, int x, int y) {
  // Column, row and roof ramp of each house. The third is drawn last and overlaps the others, as
  // it stands in front.
  const int houses[3][3] = {{1, 6, kRed}, {8, 4, kBlue}, {5, 9, kRed}};
  for (const auto& h : houses) {
    c.Bevel(x + h[0] + 1, y + h[1] + 3, 6, 4, kCream, 5);
    c.Set(x + h[0] + 3, y + h[1] + 5, Shade(kWood, 2));
    // Roof rows 4, 6 and 8 wide, each starting one column further left, so the eaves stand out
    // past the 6-wide walls.
    for (int j = 0; j < 3; ++j) c.Fill(x + h[0] + 2 - j, y + h[1] + j, 4 + 2 * j, 1, Shade(h[2], 4 - j / 2));
  }
}

void Castle(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 3, y + 6, 10, 9, kStone, 4);
  for (int t : {1, 11}) {
    c.Bevel(x + t, y + 3, 4, 12, kStone, 5);
    c.Fill(x + t, y + 2, 1, 1, Shade(kStone, 5)), c.Fill(x + t + 2, y + 2, 1, 1, Shade(kStone, 5));
  }
  c.Fill(x + 7, y + 11, 2, 4, Shade(kNight, 0));
  c.Fill(x + 7, y + 0, 1, 5, Shade(kWood, 2));
  c.Fill(x + 8, y + 0, 3, 2, Shade(kRed, 5));
}

void Tower(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 5, y + 4, 6, 11, kSand, 4);
  for (int j = 0; j < 4; ++j) c.Fill(x + 7 - j / 2 - 1, y + j, 4 + j, 1, Shade(kPurple, 4));
  c.Fill(x + 7, y + 7, 2, 2, Shade(kNight, 0));
  c.Fill(x + 7, y + 12, 2, 3, Shade(kNight, 0));
}

void Shrine(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 2, y + 12, 12, 3, Shade(kStone, 5));
  for (int p : {3, 7, 11}) c.Bevel(x + p, y + 5, 2, 7, kCream, 6);
  for (int j = 0; j < 3; ++j) c.Fill(x + 4 - j * 1, y + 2 + j, 8 + j * 2, 1, Shade(kCream, 5 - j));
}

void Cactus(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 6, y + 2, 4, 13, kGrass, 4);
  c.Bevel(x + 2, y + 6, 3, 5, kGrass, 4);
  c.Fill(x + 4, y + 9, 2, 2, Shade(kGrass, 4));
  c.Bevel(x + 11, y + 4, 3, 5, kGrass, 3);
  c.Fill(x + 10, y + 7, 1, 2, Shade(kGrass, 3));
}

void Grave(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 4, y + 4, 8, 10, kStone, 4);
  c.Ellipse(x + 8, y + 4.5, 4, 2.5, Shade(kStone, 5));
  c.Fill(x + 7, y + 6, 2, 6, Shade(kStone, 2));
  c.Fill(x + 5, y + 8, 6, 2, Shade(kStone, 2));
  c.Fill(x + 3, y + 14, 10, 1, Shade(kWood, 2));
}

void DeadTree(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 7, y + 6, 3, 9, Shade(kWood, 2));
  c.Line(x + 8, y + 7, x + 3, y + 2, Shade(kWood, 3));
  c.Line(x + 8, y + 6, x + 13, y + 1, Shade(kWood, 3));
  c.Line(x + 9, y + 9, x + 13, y + 6, Shade(kWood, 2));
  c.Line(x + 4, y + 3, x + 2, y + 3, Shade(kWood, 3));
}

void Palm(TRtpCanvas& c, int x, int y) {
  // 16 x 32: a curved trunk and a crown of fronds
  for (int j = 10; j < 31; ++j) c.Fill(x + 6 + (31 - j) / 8, y + j, 3, 1, Shade(kWood, j % 3 == 0 ? 2 : 4));
  for (int k = 0; k < 5; ++k) {
    // Five fronds from 0.9 to 2.1 pi: rows count downwards, so the middle three rise and the outer
    // two start slightly downwards.
    const double a = 3.1416 * (0.9 + k * 0.3);
    for (int d = 0; d < 8; ++d) {
      // d * d / 12 bends a frond down towards its tip: 0 up to d = 3, then 1 at 4, 2 at 5, 3 at 6
      // and 4 at 7, in whole pixels.
      const int fx = x + 9 + static_cast<int>(std::cos(a) * d), fy = y + 9 + static_cast<int>(std::sin(a) * d * 0.6 + d * d / 12);
      c.Fill(fx, fy, 2, 2, Shade(kGrass, 4 - d / 4));
    }
  }
  c.Ball(x + 9, y + 10, 2, 2, kWood, 3);
}

void Tent(TRtpCanvas& c, int x, int y) {
  for (int j = 0; j < 12; ++j) {
    const int half = 1 + j * 7 / 12;
    c.Fill(x + 8 - half, y + 3 + j, half, 1, Shade(kCream, 6));
    c.Fill(x + 8, y + 3 + j, half, 1, Shade(kCream, 4));
  }
  c.Fill(x + 7, y + 9, 2, 6, Shade(kWood, 1));
}

void Log(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 1, y + 7, 14, 6, Shade(kWood, 3));
  c.Fill(x + 1, y + 7, 14, 2, Shade(kWood, 4));
  c.Ellipse(x + 14, y + 10, 2, 3, Shade(kSand, 4));
  c.Set(x + 14, y + 10, Shade(kWood, 3));
}

void BigRock(TRtpCanvas& c, int x, int y) {
  // 32 x 32 boulder
  c.Ball(x + 16, y + 19, 14, 11, kStone, 3);
  c.Ball(x + 11, y + 15, 7, 6, kStone, 4);
  c.Line(x + 18, y + 12, x + 22, y + 22, Shade(kStone, 1));
}

void Pillar(TRtpCanvas& c, int x, int y) {
  // 16 x 32 column
  c.Bevel(x + 2, y + 1, 12, 3, kCream, 6);
  // Two bright columns on the left, two dark ones on the right and alternating shades between them
  // make the shaft look round and fluted.
  for (int j = 4; j < 28; ++j)
    for (int i = 4; i < 12; ++i) c.Set(x + i, y + j, Shade(kCream, i < 6 ? 7 : (i > 9 ? 3 : ((i & 1) ? 4 : 5))));
  c.Bevel(x + 2, y + 28, 12, 3, kCream, 5);
}

void Throne(TRtpCanvas& c, int x, int y) {
  // 16 x 32
  c.Bevel(x + 2, y + 2, 12, 18, kGold, 4);
  c.Bevel(x + 4, y + 4, 8, 14, kRed, 3);
  c.Bevel(x + 1, y + 18, 14, 7, kGold, 5);
  c.Bevel(x + 3, y + 19, 10, 4, kRed, 4);
  c.Fill(x + 2, y + 25, 2, 5, Shade(kGold, 3)), c.Fill(x + 12, y + 25, 2, 5, Shade(kGold, 3));
  c.Set(x + 8, y + 1, Shade(kFire, 7));
}

void Statue(TRtpCanvas& c, int x, int y) {
  // 16 x 32: a figure on a plinth
  c.Bevel(x + 2, y + 24, 12, 7, kStone, 4);
  c.Ball(x + 8, y + 6, 3.5, 3.5, kStone, 5);
  c.Bevel(x + 5, y + 10, 6, 9, kStone, 4);
  c.Fill(x + 6, y + 19, 2, 5, Shade(kStone, 3)), c.Fill(x + 9, y + 19, 2, 5, Shade(kStone, 3));
  c.Line(x + 11, y + 11, x + 13, y + 3, Shade(kStone, 6));
}

void WeaponRack(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 1, y + 12, 14, 3, Shade(kWood, 3));
  for (int k = 0; k < 3; ++k) {
    const int sx = x + 3 + k * 5;
    c.Fill(sx, y + 1, 1, 12, Shade(kStone, 6));
    c.Fill(sx + 1, y + 2, 1, 10, Shade(kStone, 4));
    c.Fill(sx - 1, y + 9, 4, 1, Shade(kGold, 5));
  }
}

void PotionShelf(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 1, y + 1, 14, 14, kWood, 3);
  c.Fill(x + 2, y + 7, 12, 1, Shade(kWood, 5));
  const int ramps[6] = {kRed, kBlue, kGrass, kPurple, kGold, kRed};
  for (int k = 0; k < 6; ++k) {
    // Two boards of three bottles: k % 3 is the place, k / 3 the board; bottle 4 stands at (7, 9).
    const int px = x + 3 + (k % 3) * 4, py = y + 3 + (k / 3) * 6;
    c.Fill(px, py + 1, 3, 3, Shade(ramps[k], 4));
    c.Set(px + 1, py, Shade(kCream, 5));
    c.Set(px, py + 1, Shade(ramps[k], 6));
  }
}

void Stool(TRtpCanvas& c, int x, int y) {
  c.Ellipse(x + 8, y + 8, 5, 2.5, Shade(kWood, 5));
  c.Fill(x + 4, y + 9, 2, 6, Shade(kWood, 2)), c.Fill(x + 10, y + 9, 2, 6, Shade(kWood, 2));
}

void CandleStand(TRtpCanvas& c, int x, int y) {
  c.Fill(x + 7, y + 5, 2, 9, Shade(kGold, 4));
  c.Fill(x + 5, y + 14, 6, 2, Shade(kGold, 3));
  c.Fill(x + 7, y + 3, 2, 2, Shade(kCream, 6));
  c.Set(x + 7, y + 1, Shade(kFire, 6)), c.Set(x + 8, y + 2, Shade(kFire, 7)), c.Set(x + 7, y + 2, Shade(kFire, 5));
}

void FlowerBox(TRtpCanvas& c, int x, int y) {
  c.Bevel(x + 1, y + 9, 14, 6, kWood, 4);
  for (int k = 0; k < 4; ++k) {
    c.Ball(x + 3 + k * 3.5, y + 7, 2.2, 2.2, kGrass, 4);
    c.Set(x + 3 + static_cast<int>(k * 3.5), y + 6, Shade(k % 2 ? kPink : kGold, 6));
  }
}

// ---- ground chips ----

TTexture Cliff() {
  return [](int x, int y) {
    const int v = y & 15, u = x & 15;
    if (v < 2) return Shade(kGrass, v == 0 ? 4 : 2);
    const uint32_t h = Hash(static_cast<uint32_t>(u / 4 + ((v / 5) & 1) * 7), static_cast<uint32_t>(v / 5), 61);
    // Seams: rows 6 and 11, and every fourth column, moved by 2 from course to course so that the
    // upright joints are staggered.
    if (v % 5 == 1 || (u + (v / 5) * 2) % 4 == 0) return Shade(kWood, 1);
    return Shade(kWood, 3 + static_cast<int>(h % 2) - (v > 12 ? 1 : 0));
  };
}

TTexture BridgeH() {
  return [](int x, int y) {
    const int v = y & 15, u = x & 15;
    // The first two rows are a lit rail and the last two a dark one; they run the whole width, so
    // bridge chips join end to end.
    if (v < 2 || v > 13) return Shade(kWood, v < 2 ? 5 : 1);
    if (u % 4 == 3) return Shade(kWood, 1);
    return Shade(kWood, u % 4 == 0 ? 5 : 4);
  };
}

TTexture BridgeV() {
  return [](int x, int y) {
    const int v = y & 15, u = x & 15;
    if (u < 2 || u > 13) return Shade(kWood, u < 2 ? 5 : 1);
    if (v % 4 == 3) return Shade(kWood, 1);
    return Shade(kWood, v % 4 == 0 ? 5 : 4);
  };
}

// A wall face: brick courses, lit top course, dark foot.
TTexture WallFace(int ramp, int part) {
  // part is 0 for the top course, 1 for the middle and 2 for the foot. The middle has no edge of
  // its own, so it can be repeated to make a wall higher.
  return [ramp, part](int x, int y) {
    const int v = y & 15;
    if (part == 0 && v < 2) return Shade(ramp, v == 0 ? 6 : 5);
    if (part == 2 && v > 12) return Shade(ramp, v == 15 ? 0 : 1);
    return TRtpTiles::Bricks(ramp)(x, y);
  };
}

TTexture WoodWall(int part) {
  return [part](int x, int y) {
    const int u = x & 15, v = y & 15;
    if (part == 0 && v < 2) return Shade(kWood, 6);
    if (part == 2 && v > 12) return Shade(kWood, 1);
    if (u % 5 == 4) return Shade(kWood, 2);
    return TRtpTiles::Speckle(x, y, 67, kWood, 4, 14, 6);
  };
}

// Roof tiles: overlapping scallops, a ridge at the top, an eave at the foot.
TTexture Roof(int ramp, int part) {
  return [ramp, part](int x, int y) {
    const int u = x & 15, v = y & 15;
    if (part == 0 && v < 3) return Shade(ramp, v == 0 ? 1 : 5);
    if (part == 2 && v > 12) return Shade(ramp, v == 13 ? 1 : 2);
    // Tiles are 4 x 4 and every row is moved by half a tile. Pixel (1, 5) is in row 1, where w =
    // 3, so it falls on the dark joint.
    const int row = v / 4, w = (u + row * 2) % 4, h = v % 4;
    if (h == 3) return Shade(ramp, 1);
    if (w == 3) return Shade(ramp, 2);
    return Shade(ramp, h == 0 ? 5 : 4);
  };
}

TTexture Farmland() {
  return [](int x, int y) {
    const int v = y & 3;
    if (v == 0) return Shade(kWood, 5);
    if (v == 3) return Shade(kWood, 1);
    return TRtpTiles::Speckle(x, y, 89, kWood, 3, 12, 8);
  };
}

TTexture Wheat() {
  return [](int x, int y) {
    // Stalks in every second group of four columns are moved by 2 rows, so the ears do not line
    // up. Both periods divide 16, so the chip repeats.
    const int u = x & 3, v = (y + (x & 4 ? 2 : 0)) & 7;
    if (u == 3) return Shade(kOlive, 2);
    if (v < 2) return Shade(kGold, 6 - v);
    return Shade(kGold, 4 - (u == 0 ? 1 : 0));
  };
}

TTexture Marble() {
  return [](int x, int y) {
    // Squares of 8 x 8 alternate; a 16 x 16 chip holds two by two, so the checker goes on across
    // chips.
    const bool dark = (((x & 15) >> 3) + ((y & 15) >> 3)) & 1;
    const int u = x & 7, v = y & 7;
    if (u == 0 || v == 0) return Shade(kStone, dark ? 3 : 5);
    const bool vein = Hash(static_cast<uint32_t>((x + y) & 15), static_cast<uint32_t>(y & 15), 97) % 13 == 0;
    return dark ? Shade(kSlate, vein ? 3 : 2) : Shade(kCream, vein ? 5 : 6);
  };
}

TTexture IceFloor() {
  return [](int x, int y) {
    // A slanted glint, moving 2 columns left with each row. It closes at the chip's edges, because
    // 16 rows move it by 32 columns, a multiple of the pattern's 16.
    if (((x + 2 * y) & 15) == 0) return Shade(kIce, 7);
    return TRtpTiles::Speckle(x, y, 101, kIce, 5, 10, 10);
  };
}

TTexture Pebbles(TTexture ground) {
  return [ground](int x, int y) {
    const uint32_t h = Hash(static_cast<uint32_t>((x & 15) >> 2), static_cast<uint32_t>((y & 15) >> 2), 103);
    if (h % 3 == 0) {
      // The pebble is 2 x 2 and its corner is at most 2, so it stays inside its 4 x 4 cell. The
      // shifts matter: h % 3 is 0 here, so without them each pebble would sit in the same corner.
      const int cx = static_cast<int>(h >> 4) % 3, cy = static_cast<int>(h >> 8) % 3;
      const int u = (x & 3) - cx, v = (y & 3) - cy;
      if (u >= 0 && u < 2 && v == 0) return Shade(kStone, 5);
      if (u >= 0 && u < 2 && v == 1) return Shade(kStone, 2);
    }
    return ground(x, y);
  };
}

TTexture Planks() {
  return [](int x, int y) {
    const int v = y & 15, u = x & 15;
    if (v % 5 == 4) return Shade(kWood, 1);
    // Board ends move by 6 columns from plank to plank: columns 0, 10 and 4 for the first three.
    if ((u + (v / 5) * 6) % 16 == 0) return Shade(kWood, 2);
    return TRtpTiles::Speckle(x, y, 107, kWood, v % 5 == 0 ? 5 : 4, 14, 4);
  };
}

// ---- animated strips ----

void Waterfall(TRtpCanvas& c, int x, int y, int f) {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // The pattern moves down 4 rows per frame, so after four frames it has moved 16 and the loop
      // closes. Adding 64 keeps the value positive: without it j = 0 in frame 1 would give -4 and
      // a negative remainder.
      const int v = (j - f * 4 + 64) % 16;
      const uint32_t h = Hash(static_cast<uint32_t>(i), static_cast<uint32_t>(v / 3), 73);
      int s = 4 + static_cast<int>(h % 3) - 1;
      if (i == 0 || i == 15) s = 1;
      c.Set(x + i, y + j, (h % 7 == 0) ? Shade(kIce, 7) : Shade(kBlue, s));
    }
}

void FlowerSway(TRtpCanvas& c, int x, int y, int f) {
  const TTexture grass = TRtpTiles::Grass();
  // Local coordinates give the same grass in each frame, so only the blossoms move.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, grass(i, j));
  // Middle, right, middle, left: the four frames form a loop, and the stems stay put.
  const int sway = (f == 1) ? 1 : (f == 3 ? -1 : 0);
  const int pos[3][2] = {{4, 4}, {11, 6}, {7, 11}};
  for (int k = 0; k < 3; ++k) {
    const int px = x + pos[k][0], py = y + pos[k][1];
    c.Set(px, py + 2, Shade(kGrass, 1));
    c.Set(px, py + 3, Shade(kGrass, 1));
    const int ramp = k == 1 ? kGold : kPink;
    c.Set(px + sway - 1, py, Shade(ramp, 4));
    c.Set(px + sway + 1, py, Shade(ramp, 4));
    c.Set(px + sway, py - 1, Shade(ramp, 6));
    c.Set(px + sway, py + 1, Shade(ramp, 3));
    c.Set(px + sway, py, Shade(kGold, 7));
  }
}

void Flame(TRtpCanvas& c, int x, int y, int f, bool logs) {
  // A scratch canvas of its own, because the callers have already painted the ground on c and
  // Outline needs key pixels around the flame.
  TRtpCanvas o(16, 16);
  if (logs) {
    o.Line(2, 14, 13, 11, Shade(kWood, 3));
    o.Line(2, 11, 13, 14, Shade(kWood, 2));
    o.Line(2, 13, 13, 12, Shade(kWood, 4));
  } else {
    o.Bevel(6, 9, 4, 6, kCream, 5);  // a candle
  }
  // Odd frames are 1.5 rows taller and lean to opposite sides, so the flame flickers between
  // upright and leaning.
  const double h = (logs ? 9.0 : 6.0) + (f % 2) * 1.5, wob = (f == 1 ? 0.8 : (f == 3 ? -0.8 : 0));
  const double base = logs ? 12.0 : 9.0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // t runs from 0 at the base row to 1 at the tip; with logs in frame 0 these are rows 12 and
      // 3.
      const double t = (base - j) / h;
      if (t < 0 || t > 1) continue;
      // Widest at about 0.59 of the height, with 4.5 or 2.2 columns to each side; it closes to
      // nearly 0 at the base, which is why the division below uses at least 0.5.
      const double width = (logs ? 4.5 : 2.2) * std::sin(3.1416 * (0.15 + 0.85 * (1 - t))) ;
      const double cx = 7.5 + wob * t;
      const double d = std::abs(i - cx) / std::max(width, 0.5);
      if (d > 1) continue;
      // The lightest shade is kept to the inner 35% of the lower 60%; outwards it goes down to 5
      // and 3.
      const int s = d < 0.35 && t < 0.6 ? 7 : (d < 0.7 ? 5 : 3);
      o.Set(i, j, Shade(kFire, s));
    }
  o.Outline(0, 0, 16, 16);
  c.Blit(o, 0, 0, 16, 16, x, y);
}

void Fountain(TRtpCanvas& c, int x, int y, int f) {
  // The water has three frames and the strip four, so the last strip frame shows water frame 0
  // again.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, TRtpTiles::Water(f % 3, kBlue, 3)(i, j));
  TRtpCanvas o(16, 16);
  // The jet is 7 or 9 rows high in turn, built upwards from row 11, and loses a shade every three
  // rows.
  const int h = 7 + (f % 2) * 2;
  for (int j = 0; j < h; ++j) o.Fill(7, 11 - j, 2, 1, Shade(kIce, 7 - j / 3));
  o.Set(6 - (f % 2), 11 - h + 2, Shade(kIce, 6));
  o.Set(9 + (f % 2), 11 - h + 2, Shade(kIce, 6));
  o.Ellipse(8, 12, 4, 1.5, Shade(kIce, 6));
  c.Blit(o, 0, 0, 16, 16, x, y);
}

TTerrainStyle Style(TTexture fill, TTexture base, ERtpEdge edge, bool bumpy = false, int inset = 3) {
  TTerrainStyle s;
  s.Fill = std::move(fill);
  s.Base = std::move(base);
  s.Edge = edge;
  s.Bumpy = bumpy;
  s.Inset = inset;
  return s;
}

void WaterAll(TSheet& s) {
  // Paints the pictures that go with the three Water rows; both builders call it once.
  for (int f = 0; f < 3; ++f) TRtpTiles::WaterFrame(s.C, f);
}

void BuildField(TSheet& s) {
  using T = TRtpTiles;
  WaterAll(s);
  s.Water(0, kSea, kBlocked);
  s.Water(1, kSea, kBlocked);
  s.Water(2, kDeepSea, kBlocked);
  s.Animated(0, Waterfall, kSea, kBlocked);
  s.Animated(1, FlowerSway, kPlain, kPassAll);
  s.Animated(2, [](TRtpCanvas& c, int x, int y, int f) {
    const TTexture grass = TRtpTiles::Grass();
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, grass(i, j));
    // The grass goes down first: Flame lays its fire over what is already there.
    Flame(c, x, y, f, true);
  }, kPlain, kBlocked);
  const TTexture grass = T::Grass();
  s.AutoTile(0, Style(T::Dirt(), grass, ERtpEdge::Sunken), kPlain, kPassAll);
  s.AutoTile(1, Style(T::Sand(), grass, ERtpEdge::Soft, true), kDesert, kPassAll);
  s.AutoTile(2, Style(T::Forest(), grass, ERtpEdge::Raised, true), kForest, kPassAll);
  s.AutoTile(3, Style(T::Hills(), grass, ERtpEdge::Raised, true), kHill, kPassAll);
  s.AutoTile(4, Style(T::Mountain(), grass, ERtpEdge::Raised, true), kMountain, kBlocked);
  s.AutoTile(5, Style(T::Marsh(), grass, ERtpEdge::Soft, true), kMarsh, kPassAll);
  s.AutoTile(6, Style(T::Snow(), grass, ERtpEdge::Soft, true), kSnow, kPassAll);
  s.AutoTile(7, Style(T::Flowers(), grass, ERtpEdge::Soft, true), kPlain, kPassAll);
  s.AutoTile(8, Style(T::StoneFloor(kStone), grass, ERtpEdge::Sunken), kRoad, kPassAll);
  s.AutoTile(9, Style(T::Lava(), T::StoneFloor(kSlate), ERtpEdge::Sunken, true), kLava, kPassAll);
  s.AutoTile(10, Style(T::Hedge(), grass, ERtpEdge::Soft, true), kTallGrass, kPassAll);
  s.AutoTile(11, Style(T::Forest(), T::Snow(), ERtpEdge::Raised, true), kForest, kPassAll);
  // ground chips
  s.LowerChip(0, grass, kPlain, kPassAll);
  s.LowerChip(1, T::Flowers(), kPlain, kPassAll);
  s.LowerChip(2, T::Dirt(), kPlain, kPassAll);
  s.LowerChip(3, T::Sand(), kDesert, kPassAll);
  s.LowerChip(4, T::Snow(), kSnow, kPassAll);
  s.LowerChip(5, T::StoneFloor(kStone), kRoad, kPassAll);
  s.LowerChip(6, Cliff(), kMountain, kBlocked);
  // This bridge opens two of the four direction bits, and the upright one below opens the other
  // two: together they make 15, and the two share no direction.
  s.LowerChip(7, BridgeH(), kRoad, 0x02 | 0x04);
  s.LowerChip(8, BridgeV(), kRoad, 0x01 | 0x08);
  s.LowerChip(9, T::Marsh(), kMarsh, kPassAll);
  s.LowerChip(10, T::Hills(), kHill, kPassAll);
  s.LowerChip(11, T::Forest(), kForest, kPassAll);
  s.LowerObject(12, grass, Rock, kPlain, kBlocked);
  s.LowerObject(13, grass, Bush, kPlain, kBlocked);
  s.LowerObject(14, T::Dirt(), [](TRtpCanvas& c, int x, int y) { Stairs(c, x, y, kStone); }, kRoad, kPassAll);
  // Passable although its terrain is mountain, so the mouth can be stepped on, unlike the cliff
  // chip.
  s.LowerObject(15, grass, [](TRtpCanvas& c, int x, int y) {
    c.Fill(x + 3, y + 4, 10, 12, Shade(kNight, 0));  // a cave mouth
    c.Ellipse(x + 8, y + 5, 5, 3, Shade(kNight, 0));
  }, kMountain, kPassAll);
  s.LowerChip(16, Pebbles(grass), kPlain, kPassAll);
  s.LowerChip(17, Pebbles(T::Dirt()), kPlain, kPassAll);
  s.LowerChip(18, Pebbles(T::Sand()), kDesert, kPassAll);
  s.LowerChip(19, Farmland(), kPlain, kPassAll);
  s.LowerChip(20, Wheat(), kPlain, kPassAll);
  s.LowerChip(21, IceFloor(), kSnow, kPassAll);
  s.LowerChip(22, Planks(), kRoad, kPassAll);
  s.LowerChip(23, T::Lava(), kLava, kPassAll);
  s.LowerObject(24, grass, Village, kPlain, kPassAll);
  s.LowerObject(25, grass, Castle, kPlain, kPassAll);
  s.LowerObject(26, grass, Tower, kPlain, kPassAll);
  s.LowerObject(27, grass, Shrine, kPlain, kPassAll);
  s.LowerObject(28, T::Sand(), Cactus, kDesert, kBlocked);
  s.LowerObject(29, T::Snow(), DeadTree, kSnow, kBlocked);
  // upper objects
  s.UpperObject(1, 2, 2, Tree, {kStar | kPassAll, kBlocked});
  // The upper row keeps its pass bits and gets the star flag, the foot row blocks. Two-row objects
  // also take the chips six further on, here 3 and 9, so those numbers must stay free: Blit would
  // mix two pictures, and the later call's passage would win.
  s.UpperObject(3, 1, 2, Pine, {kStar | kPassAll, kBlocked});
  s.UpperObject(4, 1, 1, Bush, {kBlocked});
  s.UpperObject(5, 1, 1, Rock, {kBlocked});
  s.UpperObject(10, 1, 1, [](TRtpCanvas& c, int x, int y) { FlowerTuft(c, x, y, kPink); }, {kPassAll});
  s.UpperObject(11, 1, 1, [](TRtpCanvas& c, int x, int y) { FlowerTuft(c, x, y, kCream); }, {kPassAll});
  s.UpperObject(16, 1, 1, FenceH, {kBlocked});
  s.UpperObject(17, 1, 1, FenceV, {kBlocked});
  s.UpperObject(22, 1, 1, Sign, {kBlocked});
  s.UpperObject(23, 1, 1, Stump, {kBlocked});
  s.UpperObject(12, 1, 1, Mushroom, {kPassAll});
  s.UpperObject(6, 1, 1, DeadTree, {kBlocked});
  s.UpperObject(14, 1, 1, Grave, {kBlocked});
  s.UpperObject(15, 1, 1, Cactus, {kBlocked});
  s.UpperObject(18, 1, 1, Tent, {kBlocked});
  s.UpperObject(19, 1, 1, Log, {kBlocked});
  s.UpperObject(20, 1, 2, Palm, {kStar | kPassAll, kBlocked});
  s.UpperObject(24, 2, 2, BigRock, {kBlocked, kBlocked});
  s.UpperObject(21, 1, 2, Statue, {kStar | kPassAll, kBlocked});
  s.UpperObject(13, 1, 1, Well, {kBlocked});
}

void BuildTown(TSheet& s) {
  using T = TRtpTiles;
  WaterAll(s);
  s.Water(0, kSea, kBlocked);
  s.Water(1, kSea, kBlocked);
  s.Water(2, kDeepSea, kBlocked);
  s.Animated(0, Fountain, kFloor, kBlocked);
  s.Animated(1, [](TRtpCanvas& c, int x, int y, int f) {
    const TTexture floor = TRtpTiles::WoodFloor();
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, floor(i, j));
    Flame(c, x, y, f, false);
  }, kFloor, kBlocked);
  s.Animated(2, [](TRtpCanvas& c, int x, int y, int f) {
    // a hearth: brick surround with a fire
    const TTexture brick = TRtpTiles::Bricks(kBrick);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, brick(i, j));
    // The dark opening is cut into the brick before the fire, which is laid over it.
    c.Fill(x + 2, y + 4, 12, 12, Shade(kNight, 0));
    Flame(c, x, y, f, true);
  }, kFloor, kBlocked);
  const TTexture wood = T::WoodFloor(), stone = T::StoneFloor(kStone), grass = T::Grass();
  s.AutoTile(0, Style(T::Carpet(kRed), wood, ERtpEdge::Sunken), kFloor, kPassAll);
  s.AutoTile(1, Style(T::Carpet(kBlue), wood, ERtpEdge::Sunken), kFloor, kPassAll);
  s.AutoTile(2, Style(T::StoneFloor(kSand), grass, ERtpEdge::Sunken), kRoad, kPassAll);
  s.AutoTile(3, Style(grass, T::Dirt(), ERtpEdge::Soft, true), kPlain, kPassAll);
  // kBlocked is 0, so only the wall flag remains in the stored value.
  s.AutoTile(4, Style(T::WallTop(), wood, ERtpEdge::Raised), kFloor, kBlocked | kWall);
  s.AutoTile(5, Style(T::Bricks(kBrick), stone, ERtpEdge::Sunken), kFloor, kPassAll);
  s.AutoTile(6, Style(T::Hedge(), grass, ERtpEdge::Raised, true), kPlain, kBlocked);
  s.AutoTile(7, Style(T::Carpet(kGold), stone, ERtpEdge::Sunken), kFloor, kPassAll);
  s.AutoTile(8, Style(T::Dirt(), grass, ERtpEdge::Sunken), kPlain, kPassAll);
  s.AutoTile(9, Style(T::Pit(), stone, ERtpEdge::Sunken), kFloor, kBlocked);
  s.AutoTile(10, Style(T::Sand(), grass, ERtpEdge::Soft, true), kDesert, kPassAll);
  s.AutoTile(11, Style(T::WoodFloor(), stone, ERtpEdge::Raised), kFloor, kBlocked);
  s.LowerChip(0, wood, kFloor, kPassAll);
  s.LowerChip(1, stone, kFloor, kPassAll);
  s.LowerChip(2, grass, kPlain, kPassAll);
  s.LowerChip(3, T::StoneFloor(kSand), kRoad, kPassAll);
  s.LowerChip(4, T::Dirt(), kPlain, kPassAll);
  s.LowerChip(5, T::Carpet(kRed), kFloor, kPassAll);
  // walls: top, middle and foot courses, brick and wood
  for (int part = 0; part < 3; ++part) {
    // Adding 6 per part puts the courses straight below each other on the sheet, which has six
    // chips to a row, so a wall can be picked as one column.
    s.LowerChip(6 + part * 6, WallFace(kBrick, part), kFloor, kBlocked | kWall);
    s.LowerChip(7 + part * 6, WallFace(kStone, part), kFloor, kBlocked | kWall);
    s.LowerChip(8 + part * 6, WoodWall(part), kFloor, kBlocked | kWall);
    s.LowerChip(9 + part * 6, Roof(kRed, part), kFloor, kBlocked);
    s.LowerChip(10 + part * 6, Roof(kBlue, part), kFloor, kBlocked);
    s.LowerChip(11 + part * 6, Roof(kOlive, part), kFloor, kBlocked);
  }
  s.LowerObject(24, WoodWall(1), Window, kFloor, kBlocked | kWall);
  s.LowerObject(25, WallFace(kBrick, 1), Window, kFloor, kBlocked | kWall);
  // Doors are drawn on the foot course and are passable, without the wall flag, so a way leads
  // through the wall.
  s.LowerObject(26, WoodWall(2), Door, kFloor, kPassAll);
  s.LowerObject(27, WallFace(kStone, 2), Door, kFloor, kPassAll);
  s.LowerObject(28, stone, [](TRtpCanvas& c, int x, int y) { Stairs(c, x, y, kStone); }, kFloor, kPassAll);
  s.LowerObject(29, wood, [](TRtpCanvas& c, int x, int y) { Stairs(c, x, y, kWood); }, kFloor, kPassAll);
  s.LowerChip(30, Marble(), kFloor, kPassAll);
  s.LowerChip(31, Planks(), kFloor, kPassAll);
  s.LowerChip(32, Pebbles(T::StoneFloor(kSand)), kRoad, kPassAll);
  s.LowerChip(33, Farmland(), kPlain, kPassAll);
  s.LowerChip(34, T::Carpet(kBlue), kFloor, kPassAll);
  s.LowerChip(35, T::Carpet(kGold), kFloor, kPassAll);
  s.LowerObject(36, WallFace(kStone, 1), CandleStand, kFloor, kBlocked | kWall);
  s.LowerObject(37, WoodWall(1), PotionShelf, kFloor, kBlocked | kWall);
  s.LowerObject(38, WallFace(kBrick, 1), WeaponRack, kFloor, kBlocked | kWall);
  // furniture and props
  s.UpperObject(1, 1, 1, Barrel, {kBlocked});
  s.UpperObject(2, 1, 1, Crate, {kBlocked});
  s.UpperObject(3, 1, 1, Pot, {kBlocked});
  s.UpperObject(4, 1, 1, Plant, {kBlocked});
  s.UpperObject(5, 1, 1, Table, {kBlocked});
  s.UpperObject(7, 1, 2, Shelf, {kStar | kPassAll, kBlocked});
  s.UpperObject(8, 1, 2, Bed, {kStar | kPassAll, kBlocked});
  s.UpperObject(9, 1, 2, Lamp, {kStar | kPassAll, kBlocked});
  s.UpperObject(10, 1, 2, Clock, {kStar | kPassAll, kBlocked});
  s.UpperObject(6, 1, 1, Chair, {kPassAll});
  s.UpperObject(11, 1, 1, Counter, {kBlocked | kCounter});
  s.UpperObject(19, 1, 1, Sign, {kBlocked});
  s.UpperObject(20, 1, 1, Well, {kBlocked});
  s.UpperObject(21, 1, 1, FenceH, {kBlocked});
  s.UpperObject(22, 1, 1, FenceV, {kBlocked});
  s.UpperObject(23, 1, 1, Bush, {kBlocked});
  // 48 is the first chip of the second block of upper chips; the tree also needs 49, 54 and 55, so
  // the tufts below start at 50.
  s.UpperObject(48, 2, 2, Tree, {kStar | kPassAll, kBlocked});
  s.UpperObject(12, 1, 1, WeaponRack, {kBlocked});
  s.UpperObject(17, 1, 1, PotionShelf, {kBlocked});
  s.UpperObject(18, 1, 1, Stool, {kPassAll});
  s.UpperObject(24, 1, 1, CandleStand, {kBlocked});
  s.UpperObject(25, 1, 1, FlowerBox, {kBlocked});
  s.UpperObject(26, 1, 2, Pillar, {kStar | kPassAll, kBlocked});
  s.UpperObject(27, 1, 2, Throne, {kStar | kPassAll, kBlocked});
  s.UpperObject(28, 1, 2, Statue, {kStar | kPassAll, kBlocked});
  s.UpperObject(29, 1, 1, Grave, {kBlocked});
  s.UpperObject(50, 1, 1, [](TRtpCanvas& c, int x, int y) { FlowerTuft(c, x, y, kPink); }, {kPassAll});
  s.UpperObject(51, 1, 1, [](TRtpCanvas& c, int x, int y) { FlowerTuft(c, x, y, kGold); }, {kPassAll});
}

}  // namespace

void TRtpChipSets::WriteAll(const std::string& folder) {
  {
    // A sheet of its own in each block, so no chip or flag of one set carries over to the other.
    TSheet s;
    BuildField(s);
    s.Write(folder, "Field", "Field", 0);
  }
  {
    TSheet s;
    BuildTown(s);
    // The first name makes both file names; the second goes into the JSON as the title only.
    s.Write(folder, "Town", "Town and interior", 0);
  }
}
