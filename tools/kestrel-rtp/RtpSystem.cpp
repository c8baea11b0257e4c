#include "RtpSystem.h"

#include <algorithm>
#include <cmath>

#include "RtpCanvas.h"

namespace {

constexpr const char* kDigits[11][10] = {
    {".####.", "##..##", "##..##", "##.###", "######", "###.##", "##..##", "##..##", "##..##", ".####."},
    {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"},
    {".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "##....", "######"},
    {".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "....##", "##..##", ".####."},
    {"...##.", "..###.", ".####.", "##.##.", "##.##.", "######", "...##.", "...##.", "...##.", "...##."},
    {"######", "##....", "##....", "#####.", "....##", "....##", "....##", "....##", "##..##", ".####."},
    {"..###.", ".##...", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"######", "....##", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", "..##..", "..##.."},
    {".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", "##..##", ".####."},
    {".####.", "##..##", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "...##.", ".###.."},
    {"......", "......", "..##..", "..##..", "......", "......", "..##..", "..##..", "......", "......"},
};

// 8 x 8 item icons, one character per pixel: '.' key, 'o' outline, digits
// 0-7 are shades of the icon's ramp, 'w' white, 'g' gray steel.
struct TIcon {
  int Ramp;
  const char* Rows[8];
};

constexpr TIcon kIcons[16] = {
    {kStone, {".....oo.", "....o7o.", "...o7o..", "o.o7o...", ".o5o....", ".oo.....", "o4o.....", "oo......"}},  // sword
    {kBlue, {"oooooooo", "o665544o", "o654433o", "o654433o", ".o5433o.", ".o5433o.", "..o33o..", "...oo..."}},  // shield
    {kRed, {"...oo...", "...oo...", "..o77o..", ".o6554o.", ".o5443o.", ".o4332o.", "..o22o..", "...oo..."}},  // potion
    {kBlue, {"...oo...", "...oo...", "..o77o..", ".o6554o.", ".o5443o.", ".o4332o.", "..o22o..", "...oo..."}},  // ether
    {kGold, {"........", ".oooooo.", "o776655o", "o6oooo5o", "o655544o", "o544433o", ".oooooo.", "........"}},  // chest
    {kGold, {"..oooo..", ".o7765o.", "o765543o", "o654432o", "o654432o", "o543321o", ".o4321o.", "..oooo.."}},  // coin
    {kWood, {"...o....", "..o7o...", "..o6o...", ".o655o..", "o65543o.", "o54432o.", ".o4321o.", "..oooo.."}},  // bag
    {kGrass, {"....oo..", "...o76o.", "..o765o.", ".o654o..", "o654o...", "o54o....", ".oo.....", "o......."}},  // leaf
    {kStone, {"..oooo..", ".o7766o.", "o776655o", "o665544o", "oooooooo", "o5o..o4o", "o4o..o3o", "ooo..ooo"}},  // helmet
    {kStone, {"oo....oo", "o7oooo6o", "o776655o", ".o6554o.", ".o5443o.", ".o5443o.", ".o4332o.", ".oooooo."}},  // armour
    {kGold, {"..oooo..", ".o7..5o.", "o7o..o4o", "o6o..o3o", "o5o..o3o", ".o4..3o.", "..oooo..", "...oo..."}},  // ring
    {kPurple, {"......oo", ".....o7o", "....o6o.", "...o5o..", "..o4o...", ".o3o....", "o2o.....", "oo......"}},  // staff
    {kFire, {"...o....", "..o7o...", "..o76o..", ".o7654o.", ".o6543o.", "o654432o", "o543321o", ".oooooo."}},  // fire
    {kIce, {"...oo...", "o.o77o.o", ".o7667o.", "o766667o", "o766667o", ".o7667o.", "o.o77o.o", "...oo..."}},  // ice
    {kGold, {"...oo...", "..o77o..", "oo7777oo", "o776677o", ".o7667o.", "o76oo67o", "o6o..o6o", "oo....oo"}},  // star
    {kPink, {".oo..oo.", "o77oo76o", "o776665o", "o766554o", ".o6554o.", "..o54o..", "...oo...", "........"}},  // heart
};

void DrawIcon(TRtpCanvas& c, int x, int y, const TIcon& icon) {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const char ch = icon.Rows[j][i];
      if (ch == 'o') c.Set(x + i, y + j, kInk);
      else if (ch >= '0' && ch <= '7') c.Set(x + i, y + j, Shade(icon.Ramp, ch - '0'));
    }
}

// Window background: a deep blue gradient in three bands, lighter at the
// top. Every row is one colour, so stretching it to any window width or
// height never shows blocks.
void DrawBackground(TRtpCanvas& c) {
  for (int y = 0; y < 32; ++y) c.Fill(0, y, 32, 1, Shade(kDeep, y < 11 ? 3 : (y < 22 ? 2 : 1)));
}

// A 32 x 32 border block: a dark rim, a light bevel and a darker inner
// line, rounded at the corners; the middle stays key.
void DrawBorder(TRtpCanvas& c, int sx, int sy, const uint8_t* rings, int ringCount) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = std::min(x, 31 - x), dy = std::min(y, 31 - y);
      int d = std::min(dx, dy);
      if (dx < 3 && dy < 3) {
        // rounded corner: distance from the corner circle's centre
        const double r = std::hypot(3 - dx - 0.5, 3 - dy - 0.5);
        d = static_cast<int>(std::floor(3.0 - r + 0.5));
        if (d < 0) continue;
      }
      if (d < ringCount) c.Set(sx + x, sy + y, rings[d]);
    }
}

void DrawArrow(TRtpCanvas& c, int x, int y, bool up) {
  // a 9-pixel-wide gold chevron inside 16 x 8, outlined
  TRtpCanvas a(16, 8);
  for (int row = 0; row < 4; ++row) {
    const int half = row;  // widening downwards for up
    const int yy = up ? 2 + row : 5 - row;
    for (int i = -half; i <= half; ++i) a.Set(8 + i - (i > 0 ? 0 : 0), yy, Shade(kGold, 6 - row));
  }
  a.Outline(0, 0, 16, 8);
  c.Blit(a, 0, 0, 16, 8, x, y);
}

void DrawCursor(TRtpCanvas& c, int sx, int bright) {
  const uint8_t rings[4] = {Shade(kSky, 2 + bright), Shade(kSky, 7), Shade(kSky, 5 + bright / 2), Shade(kSky, 3 + bright)};
  DrawBorder(c, sx, 0, rings, 4);
  // inner fill: a checker of a light blue over the key, so the window
  // shows through like glass
  for (int y = 4; y < 28; ++y)
    for (int x = 4; x < 28; ++x)
      if ((x + y) % 2 == 0 || bright > 0) c.Set(sx + x, y, Shade(kSky, (x + y) % 2 == 0 ? 2 + bright : 1 + bright));
}

void DrawTextColours(TRtpCanvas& c) {
  // the 20 colours of text: top and bottom shade of each 12-pixel gradient
  struct TText {
    int Ramp, Top, Bottom;
  };
  constexpr TText kText[20] = {
      {kGray, 7, 5},   {kSky, 7, 4},    {kGrass, 7, 4},  {kGray, 4, 3},   {kGold, 7, 4},  {kRed, 6, 3},    {kOrange, 7, 4},
      {kPurple, 7, 4}, {kTeal, 7, 4},   {kGrass, 7, 5},  {kPink, 7, 4},   {kIce, 7, 4},   {kCream, 7, 4},  {kFire, 7, 5},
      {kSand, 7, 4},   {kBlue, 7, 4},   {kLeaf, 7, 4},   {kMaroon, 7, 4}, {kOlive, 7, 4}, {kStone, 6, 4},
  };
  for (int col = 0; col < 20; ++col) {
    const int x0 = (col % 10) * 16, y0 = 48 + (col / 10) * 16;
    const TText& t = kText[col];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // the glyph samples rows 4 to 15 of the cell
        const int gy = std::clamp(y - 4, 0, 11);
        const int s = t.Top + (t.Bottom - t.Top) * gy / 11;
        c.Set(x0 + x, y0 + y, Shade(t.Ramp, s));
      }
  }
}

}  // namespace

void TRtpSystemArt::Digit(TRtpCanvas& c, int x, int y, int digit, int ramp) {
  TRtpCanvas g(8, 12);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 6; ++i)
      if (kDigits[digit][j][i] == '#') g.Set(1 + i, 1 + j, Shade(ramp, 7 - j * 4 / 9));
  g.Outline(0, 0, 8, 12);
  c.Blit(g, 0, 0, 8, 12, x - 1, y - 1);
}

void TRtpSystemArt::WriteSystem(const std::string& folder) {
  TRtpCanvas c(160, 80);
  DrawBackground(c);
  const uint8_t frame[4] = {kInk, Shade(kCream, 7), Shade(kCream, 4), Shade(kNight, 2)};
  DrawBorder(c, 32, 0, frame, 4);
  DrawArrow(c, 40, 8, true);
  DrawArrow(c, 40, 16, false);
  DrawCursor(c, 64, 0);
  DrawCursor(c, 96, 1);
  for (int i = 0; i < 16; ++i) DrawIcon(c, 128 + (i % 4) * 8, (i / 4) * 8, kIcons[i]);
  // menu background colour and the text shadow colour
  c.Fill(0, 32, 16, 16, Shade(kNight, 1));
  c.Fill(16, 32, 16, 16, 4);
  for (int d = 0; d <= 10; ++d) Digit(c, 32 + d * 8 + 1, 35, d, kCream);
  // vehicle shadow: two soft ellipses
  c.Ellipse(136, 40, 7, 3.5, 4);
  c.Ellipse(152, 40, 5, 2.5, 4);
  DrawTextColours(c);
  c.Save(folder + "/System.png");
}

void TRtpSystemArt::WriteSystem2(const std::string& folder) {
  TRtpCanvas c(80, 96);
  // two battle cursors, three frames of a bobbing pointer each
  for (int k = 0; k < 2; ++k)
    for (int f = 0; f < 3; ++f) {
      const int x0 = f * 16, y0 = k * 16 + f;  // moves down a pixel per frame
      const int ramp = k == 0 ? kGold : kSky;
      for (int row = 0; row < 7; ++row) {
        const int half = 6 - row;
        for (int i = -half; i <= half; ++i)
          if (half - std::abs(i) >= 0) c.Set(x0 + 8 + i, y0 + 3 + row, Shade(ramp, 7 - row / 2 - (i > 0 ? 1 : 0)));
      }
      c.Set(x0 + 7, y0 + 4, kWhite);
      c.Outline(x0, k * 16, 16, 16);
    }
  // gauges: left cap, empty body, right cap, partial fill, full fill
  const int fills[3] = {kGrass, kGold, kSky};
  for (int g = 0; g < 3; ++g) {
    const int y0 = 32 + g * 16;
    for (int x = 0; x < 16; ++x) {
      // body rows 5 to 10: ink rim, dark trough
      c.Set(16 + x, y0 + 5, kInk);
      c.Set(16 + x, y0 + 10, kInk);
      for (int y = 6; y < 10; ++y) c.Set(16 + x, y0 + y, Shade(kNight, y == 6 ? 0 : 1));
      for (int y = 6; y < 10; ++y) {
        const int s = y == 6 ? 7 : (y == 7 ? 6 : (y == 8 ? 4 : 3));
        c.Set(64 + x, y0 + y, Shade(fills[g], s));
        c.Set(48 + x, y0 + y, Shade(fills[g], s - 1));
      }
    }
    // caps: rounded ends of the rim, flush with the body edge
    for (int y = 5; y <= 10; ++y) {
      c.Set(15, y0 + y, kInk);
      c.Set(32, y0 + y, kInk);
    }
    for (int y = 6; y < 10; ++y) {
      c.Set(14, y0 + y, Shade(kCream, 5));
      c.Set(33, y0 + y, Shade(kCream, 5));
    }
    c.Set(14, y0 + 5, kInk), c.Set(14, y0 + 10, kInk), c.Set(33, y0 + 5, kInk), c.Set(33, y0 + 10, kInk);
    c.Set(13, y0 + 7, kInk), c.Set(13, y0 + 8, kInk), c.Set(34, y0 + 7, kInk), c.Set(34, y0 + 8, kInk);
  }
  for (int d = 0; d < 10; ++d) Digit(c, d * 8 + 1, 83, d, kGray);
  c.Save(folder + "/System2.png");
}
