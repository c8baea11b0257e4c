/*
 * Captures the picture before and after a change of scene and animates between the two over frames
 * paced by the host. ShowScreen and EraseScreen fill OldScreen and NewScreen, then Transition
 * fades by brightness, blends the two, or runs a pattern in 41 steps. IncrementalStep adds pieces
 * of the new screen to what the board already holds, while FullRedrawStep works from the stored
 * screens, which decides what may be skipped when the display lags. The frame loops end as soon as
 * a wait returns false.
 */
#include "shell/QelScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/Random.h"
#include "shell/SceneNumbers.h"

namespace {

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The sine of k / 256 of a full turn.
const std::array<double, 256>& SineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::sin(k * 3.14159265358979323846 / 128.0);
    return t;
  }();
  return table;
}

// Copies the rectangle (sx, sy, w, h) of a screen so that its top-left corner
// lands at (dx, dy) of the board, clipped to both.
void CopyRect(const TScreenImage& src, int sx, int sy, int w, int h, const TBoardView& d, int dx, int dy) {
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  if (sx + w > W) w = W - sx;
  if (sy + h > H) h = H - sy;
  // Clipping on the board raises sx and cuts w by the same amount, so sx + w keeps the bound set
  // above. With w = 320 and dx = -100, source columns 100 to 319 land at board column 0.
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  if (dx + w > W) w = W - dx;
  if (dy + h > H) h = H - dy;
  // A negative size would turn into a huge count in the cast to size_t below.
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(d.Row(dy + y) + dx, src.Row(sy + y) + sx, static_cast<size_t>(w) * sizeof(uint16_t));
}

void CopyAll(const TScreenImage& src, const TBoardView& d, int dx, int dy) { CopyRect(src, 0, 0, W, H, d, dx, dy); }

// Copies a rectangle of a screen to the same place on the board.
void CopySame(const TScreenImage& src, int x, int y, int w, int h, const TBoardView& d) {
  CopyRect(src, x, y, w, h, d, x, y);
}

}  // namespace

TScreenImage::TScreenImage() : Pixels(std::make_unique<std::array<uint16_t, W * H>>()) { Clear(); }

void TScreenImage::Clear() { Pixels->fill(0); }

void TScreenImage::CopyFrom(const TBoardView& board) {
  for (int y = 0; y < H; ++y) std::memcpy(Row(y), board.Row(y), W * sizeof(uint16_t));
}

void TScreenImage::CopyTo(const TBoardView& board) const {
  for (int y = 0; y < H; ++y) std::memcpy(board.Row(y), Row(y), W * sizeof(uint16_t));
}

void TQelScene::Reset() {
  OldScreen.Clear();
  NewScreen.Clear();
}

bool TQelScene::Lagging() {
  TSceneHost& host = SceneHost();
  // The halving is in integers: with MaxLag 5, two frames behind already counts.
  return host.FramesBehind() >= host.MaxLag() / 2;
}

bool TQelScene::Leaving() { return SceneHost().Leaving(); }

void TQelScene::PollTwice() {
  SceneHost().PollInput();
  SceneHost().PollInput();
}

bool TQelScene::DrawFrame() {
  TSceneHost& host = SceneHost();
  // Only the drawing is skipped; the wait still happens, so an animation takes the same number of
  // frames whether or not each is shown.
  if (!Lagging()) {
    Draw();
    host.Present();
  }
  return host.WaitFrame();
}

void TQelScene::FadeIn(double step) {
  TSceneHost& host = SceneHost();
  // A step that is not positive would never arrive: go to full brightness at once.
  if (!(step > 0)) host.SetBrightness(std::max(host.Brightness(), 100));
  // v keeps the fraction that the integer brightness loses: a step of 0.4 from 0 shows 0, 0, 1.
  double v = host.Brightness();
  while (host.Brightness() < 100) {
    v += step;
    // The cap at 1000 comes before the cast, so a huge step cannot overflow int.
    host.SetBrightness(std::min(static_cast<int>(std::trunc(std::min(v, 1000.0))), 100));
    if (!DrawFrame()) return;
  }
  Draw();
  host.Present();
  PollTwice();
}

void TQelScene::FadeOut(double step) {
  TSceneHost& host = SceneHost();
  if (!(step > 0)) host.SetBrightness(std::min(host.Brightness(), 0));
  double v = host.Brightness();
  while (host.Brightness() > 0) {
    v -= step;
    host.SetBrightness(std::max(static_cast<int>(std::trunc(std::max(v, -1000.0))), 0));
    if (!DrawFrame()) return;
  }
  Draw();
  host.Present();
  PollTwice();
}

void TQelScene::FlashScreen() {
  TSceneHost& host = SceneHost();
  for (int flash = 0; flash < 2; ++flash) {
    for (int i = 0; i <= 9; ++i) {
      host.SetBrightness(200 - 10 * i);
      if (!DrawFrame()) return;
    }
  }
  host.SetBrightness(100);
  Draw();
  host.Present();
  PollTwice();
}

void TQelScene::ShowScreen(int type) {
  TSceneHost& host = SceneHost();
  // A fade keeps the current brightness, because Transition chooses between fading in and
  // cross-fading by it.
  if (type != trFade) host.SetBrightness(100);
  TBoardView d = host.DisplayBoard();
  // The board still holds the previous picture here, so it must be saved before Draw overwrites
  // it.
  OldScreen.CopyFrom(d);
  Draw();
  d = host.DisplayBoard();
  NewScreen.CopyFrom(d);
  // The old picture goes back on the board, as the incremental patterns build on it.
  OldScreen.CopyTo(d);
  Transition(true, type);
  if (Leaving()) return;
  PollTwice();
}

void TQelScene::EraseScreen(int type) {
  TSceneHost& host = SceneHost();
  Draw();
  OldScreen.CopyFrom(host.DisplayBoard());
  NewScreen.Clear();
  Transition(false, type);
  if (Leaving()) return;
  // Brightness 0 hides the scene drawn next and, if nothing raises it, makes a later
  // ShowScreen(trFade) fade in rather than cross-fade.
  host.SetBrightness(0);
  Draw();
  PollTwice();
}

void TQelScene::Transition(bool showing, int type) {
  TSceneHost& host = SceneHost();
  if (type == trFade) {
    if (!showing) FadeOut(3);
    else if (host.Brightness() >= 100) CrossFade();
    else FadeIn(3);
    return;
  }
  if (type == trInstant) {
    NewScreen.CopyTo(host.DisplayBoard());
    host.Present();
    return;
  }
  if (type >= trDissolve && type <= trDissolveUp) PrepareDissolve(type);
  for (int i = 0; i <= 40; ++i) {
    TBoardView d = host.DisplayBoard();
    // Runs even when lagging, because the strip or blocks of one step may not be copied again
    // later.
    if (type >= trDissolve && type <= trOpeningRectangle) IncrementalStep(type, i, showing, d);
    if (!Lagging()) {
      // Needs nothing from the step before, so it can be dropped when lagging.
      if (type >= trScrollUp && type <= trWave) FullRedrawStep(type, i, showing, d);
      host.Present();
    }
    if (!host.WaitFrame()) return;
  }
}

void TQelScene::PrepareDissolve(int type) {
  const int n = static_cast<int>(DissolveOrder.size());
  // The 4800 entries are 4 x 4 pixel blocks, 80 to a row. The swaps below only reorder them, so
  // each block still appears once and the whole screen gets covered.
  for (int p = 0; p < n; ++p) DissolveOrder[p] = static_cast<uint16_t>(type == trDissolveUp ? n - 1 - p : p);
  if (type == trDissolve) {
    for (int p = 0; p < n; ++p) std::swap(DissolveOrder[p], DissolveOrder[Random(n)]);
  } else {
    // Partners lie from 800 places before p to 799 after it; p ends at 3999, so the highest index
    // is 4798. The order stays roughly downward or upward, with a ragged edge.
    for (int p = 800; p < 4000; ++p) std::swap(DissolveOrder[p], DissolveOrder[p - 800 + Random(1600)]);
  }
}

void TQelScene::IncrementalStep(int type, int i, bool showing, const TBoardView& d) {
  const TScreenImage& n = NewScreen;
  switch (type) {
    case trDissolve:
    case trDissolveDown:
    case trDissolveUp:
      // 40 steps of 120 blocks use up all 4800 entries; step 40 would read past the end.
      if (i < 40) {
        for (int k = 120 * i; k < 120 * i + 120; ++k) {
          int block = DissolveOrder[k];
          CopySame(n, 4 * (block % 80), 4 * (block / 80), 4, 4, d);
        }
      }
      break;
    case trBlinds:
      for (int b = 0; b < 60; ++b) CopySame(n, 0, showing ? 8 * b + 7 - i / 5 : 8 * b + i / 5, W, 1, d);
      break;
    case trInterlacedRows:
      // Downward bands start at multiples of 6 and upward ones 3 rows after a multiple, so
      // together they fill every row by i = 39.
      CopySame(n, 0, 6 * i, W, 3, d);
      CopySame(n, 0, 237 - 6 * i, W, 3, d);
      break;
    case trInterlacedColumns:
      CopySame(n, 8 * i, 0, 4, H, d);
      CopySame(n, 316 - 8 * i, 0, 4, H, d);
      break;
    case trClosingBorder:
      CopySame(n, 0, 3 * i, W, 3, d);
      CopySame(n, 0, 240 - 3 * i, W, 3, d);
      CopySame(n, 4 * i, 0, 4, H, d);
      CopySame(n, 320 - 4 * i, 0, 4, H, d);
      break;
    case trOpeningRectangle:
      CopySame(n, 160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i, d);
      break;
    default:
      break;
  }
}

void TQelScene::FullRedrawStep(int type, int i, bool showing, const TBoardView& d) {
  const TScreenImage& o = OldScreen;
  const TScreenImage& n = NewScreen;
  switch (type) {
    case trScrollUp:
      // The two pictures adjoin: at i = 10 the old one ends at row 179 and the new one starts at
      // row 180.
      CopyAll(o, d, 0, -6 * i);
      CopyAll(n, d, 0, 240 - 6 * i);
      break;
    case trScrollDown:
      CopyAll(n, d, 0, 6 * i - 240);
      CopyAll(o, d, 0, 6 * i);
      break;
    case trScrollLeft:
      CopyAll(o, d, -8 * i, 0);
      CopyAll(n, d, 320 - 8 * i, 0);
      break;
    case trScrollRight:
      CopyAll(n, d, 8 * i - 320, 0);
      CopyAll(o, d, 8 * i, 0);
      break;
    case trVerticalSplit:
      if (showing) {
        CopyRect(n, 0, 0, W, 120, d, 0, 3 * i - 120);
        CopyRect(n, 0, 120, W, 120, d, 0, 240 - 3 * i);
        CopyRect(o, 0, 3 * i, W, 240 - 6 * i, d, 0, 3 * i);
      } else {
        CopyRect(o, 0, 0, W, 120, d, 0, -3 * i);
        CopyRect(o, 0, 120, W, 120, d, 0, 120 + 3 * i);
        CopyRect(n, 0, 120 - 3 * i, W, 6 * i, d, 0, 120 - 3 * i);
      }
      break;
    case trHorizontalSplit:
      if (showing) {
        CopyRect(n, 0, 0, 160, H, d, 4 * i - 160, 0);
        CopyRect(n, 160, 0, 160, H, d, 320 - 4 * i, 0);
        CopyRect(o, 4 * i, 0, 320 - 8 * i, H, d, 4 * i, 0);
      } else {
        CopyRect(o, 0, 0, 160, H, d, -4 * i, 0);
        CopyRect(o, 160, 0, 160, H, d, 160 + 4 * i, 0);
        CopyRect(n, 160 - 4 * i, 0, 8 * i, H, d, 160 - 4 * i, 0);
      }
      break;
    case trFourWaySplit:
      if (showing) {
        CopyAll(o, d, 0, 0);
        CopyRect(n, 0, 0, 160, 120, d, 4 * i - 160, 3 * i - 120);
        CopyRect(n, 160, 0, 160, 120, d, 320 - 4 * i, 3 * i - 120);
        CopyRect(n, 0, 120, 160, 120, d, 4 * i - 160, 240 - 3 * i);
        CopyRect(n, 160, 120, 160, 120, d, 320 - 4 * i, 240 - 3 * i);
      } else {
        CopyAll(n, d, 0, 0);
        CopyRect(o, 0, 0, 160, 120, d, -4 * i, -3 * i);
        CopyRect(o, 160, 0, 160, 120, d, 160 + 4 * i, -3 * i);
        CopyRect(o, 0, 120, 160, 120, d, -4 * i, 120 + 3 * i);
        CopyRect(o, 160, 120, 160, 120, d, 160 + 4 * i, 120 + 3 * i);
      }
      break;
    case trZoom: {
      TScreenPoint c = SceneHost().SceneNumber() == snField ? HeroScreenPosition() : TScreenPoint{160, 120};
      int sx, sy, sw, sh;
      const TScreenImage* s;
      if (showing) {
        // A weighted mean of the point and the screen centre, with weights 2 * (40 - i) and i: c.X
        // at i = 0, 160 at i = 40, and for c.X = 40 it is 80 at i = 20.
        int x = (2 * c.X * (40 - i) + 160 * i) / (80 - i);
        int y = (2 * (c.Y - 8) * (40 - i) + 120 * i) / (80 - i);
        sw = 8 * i;
        sh = 6 * i;
        sx = Clamp(x - 4 * i, 0, 320 - 8 * i);
        sy = Clamp(y - 3 * i, 0, 240 - 6 * i);
        s = &n;
      } else {
        int x = (2 * c.X * i + 160 * (40 - i)) / (i + 40);
        int y = (2 * (c.Y - 8) * i + 120 * (40 - i)) / (i + 40);
        sw = 320 - 8 * i;
        sh = 240 - 6 * i;
        sx = Clamp(x - 160 + 4 * i, 0, 8 * i);
        sy = Clamp(y - 120 + 3 * i, 0, 6 * i);
        s = &o;
      }
      // An empty source (the first showing or the last erasing step) draws nothing.
      if (sw <= 0 || sh <= 0) break;
      // With sw = 80, board columns 0 to 3 read source column sx and column 319 reads sx + 79.
      for (int x = 0; x < W; ++x) ColumnMap[x] = sx + std::min(sw - 1, sw * x / W);
      for (int y = 0; y < H; ++y) {
        const uint16_t* src = s->Row(sy + std::min(sh - 1, sh * y / H));
        uint16_t* dst = d.Row(y);
        for (int x = 0; x < W; ++x) dst[x] = src[ColumnMap[x]];
      }
      break;
    }
    case trMosaic: {
      const TScreenImage& s = showing ? n : o;
      // Cells shrink from 41 pixels to 1 when showing, ending in the exact picture, and grow from
      // 1 to 41 when erasing.
      const int a = showing ? 41 - i : i + 1;
      const int off = Random(a) + a / 2;
      // The random offset moves the grid from step to step. With a = 10 and off = 5, columns 5 to
      // 14 all read column 5.
      for (int x = 0; x < W; ++x) ColumnMap[x] = Clamp(a * ((x + off) / a) - a / 2, 0, W - 1);
      for (int y = 0; y < H; ++y) RowMap[y] = Clamp(a * ((y + off) / a) - a / 2, 0, H - 1);
      for (int y = 0; y < H; ++y) {
        const uint16_t* src = s.Row(RowMap[y]);
        uint16_t* dst = d.Row(y);
        for (int x = 0; x < W; ++x) dst[x] = src[ColumnMap[x]];
      }
      break;
    }
    case trWave: {
      const TScreenImage& s = showing ? n : o;
      const int a = showing ? 41 - i : i + 1;
      const auto& sine = SineTable();
      for (int y = 0; y < H; ++y) {
        // With a = 41, row 0 takes table entry 144, about -0.38, so shift is -31 and the row moves
        // right by 31 pixels. One wave spans 32 rows.
        int shift = static_cast<int>(std::trunc(2.0 * a * sine[(16 * a + 8 * y) % 256]));
        shift = Clamp(shift, -W, W);
        const uint16_t* src = s.Row(y);
        uint16_t* dst = d.Row(y);
        if (shift >= 0) {
          std::memcpy(dst, src + shift, static_cast<size_t>(W - shift) * sizeof(uint16_t));
          std::fill(dst + (W - shift), dst + W, uint16_t{0});
        } else {
          int s2 = -shift;
          std::memmove(dst + s2, src, static_cast<size_t>(W - s2) * sizeof(uint16_t));
          std::fill(dst, dst + s2, uint16_t{0});
        }
      }
      break;
    }
    default:
      break;
  }
}

void TQelScene::CrossFade() {
  TSceneHost& host = SceneHost();
  for (int i = 0; i <= 40; ++i) {
    if (!Lagging()) {
      TBoardView d = host.DisplayBoard();
      const uint32_t h = 256 - static_cast<uint32_t>(64 * i) / 10;  // 256 - trunc(6.4 i)
      // The weights add up to 257, not 256, which offsets the truncating shift: equal colours stay
      // exact (257 * 31 >> 8 = 31) and no channel outgrows its field. Step 0 gives the old screen
      // exactly, and step 40, where h is 0, the new one.
      const uint32_t k = 257 - h;
      // Every term is non-negative, so div 256 is a shift.
      for (int y = 0; y < H; ++y) {
        const uint16_t* po = OldScreen.Row(y);
        const uint16_t* pn = NewScreen.Row(y);
        uint16_t* dst = d.Row(y);
        for (int x = 0; x < W; ++x) {
          const uint32_t o = po[x], n = pn[x];
          const uint32_t r = (h * (o >> 11) + k * (n >> 11)) >> 8;
          const uint32_t g = (h * ((o >> 5) & 63) + k * ((n >> 5) & 63)) >> 8;
          const uint32_t b = (h * (o & 31) + k * (n & 31)) >> 8;
          dst[x] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
        }
      }
      host.Present();
    }
    if (!host.WaitFrame()) return;
  }
  PollTwice();
}
