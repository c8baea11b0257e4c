/*
 * Keeps a picture of 8-bit indices with its palette and a 16-bit colour table derived from that
 * palette. Loading from a file, memory or a resource goes through LoadDecoded, which clears the
 * sheet, decodes, and has LoadFromImage copy the pixels and palette and call UpdateColors.
 * UpdateColors folds both colour controls and Brightness into ColorTable and stamps the result, so
 * a change to the palette or Brightness shows there only after it has run. Index 0 counts as empty
 * in the rectangle tests and is skipped when a transparent sheet is drawn.
 */
#include "graphics/VesperSheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>

#include "graphics/ImageFile.h"
#include "graphics/VesperMath.h"
#include "graphics/VesperResources.h"
#include "platform/Errors.h"

namespace {

// Above 100 percent the channel moves toward max, below it toward 0: 10 of 31 at 150 gives 10 + 21
// * 50 / 100 = 20, at 40 it gives 4.
int Scale(int channel, int max, int percent) {
  if (percent > 100) return channel + (max - channel) * (percent - 100) / 100;
  if (percent < 100) return channel * percent / 100;
  return channel;
}

// One counter serves all sheets, so two tables never share a stamp, and being atomic it may be
// called from several threads.
uint64_t NewColorStamp() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

TVesperSheet::TVesperSheet() : OwnColor(this), ScreenColor(this) {}

TVesperSheet::TVesperSheet(int width, int height) : TVesperSheet() { SetSize(width, height); }

void TVesperSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the pixels; a new size loses them and starts with zeros.
  if (width == FWidth && height == FHeight) return;
  // Swapping with an empty vector frees the old buffer before the new one is allocated, so the two
  // never take up memory together.
  std::vector<uint8_t>().swap(FPixels);
  FPixels.assign(static_cast<size_t>(width) * height, 0);
  FWidth = width;
  FHeight = height;
}

void TVesperSheet::Clear() {
  std::fill(FPixels.begin(), FPixels.end(), uint8_t{0});
  Palette.fill({});
  ColorTable.fill(0);
  ColorStamp = NewColorStamp();
}

void TVesperSheet::FreePixels() {
  std::vector<uint8_t>().swap(FPixels);
  FWidth = 0;
  FHeight = 0;
}

// ColorTable is left alone, so that many entries can be set before a single UpdateColors.
void TVesperSheet::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  Palette[index].Red = red;
  Palette[index].Green = green;
  Palette[index].Blue = blue;
}

void TVesperSheet::UpdateColors() {
  // The two controls add up around the neutral 100: 120 and 150 give 170, and 200 with 180 is held
  // at 200.
  const int toneRed = std::clamp(OwnColor.Red + ScreenColor.Red - 100, 0, 200);
  const int toneGreen = std::clamp(OwnColor.Green + ScreenColor.Green - 100, 0, 200);
  const int toneBlue = std::clamp(OwnColor.Blue + ScreenColor.Blue - 100, 0, 200);
  const int sat = std::clamp(OwnColor.Gray + ScreenColor.Gray - 100, 0, 200);
  const TVesperColorControl* flashes[2] = {&OwnColor, &ScreenColor};
  for (int i = 0; i < 256; ++i) {
    int r = Palette[i].Red >> 3;
    int g = Palette[i].Green >> 2;
    int b = Palette[i].Blue >> 3;
    if (sat != 100) {
      // Green has 6 bits and so counts double here, and its gray level is 2 * gray: white (31, 63,
      // 31) gives 313 / 10 = 31.
      const int gray = (3 * r + 3 * g + b) / 10;
      if (sat < 100) {
        r = ((100 - sat) * gray + r * sat) / 100;
        g = ((100 - sat) * 2 * gray + g * sat) / 100;
        b = ((100 - sat) * gray + b * sat) / 100;
      } else {
        // The colour is pushed away from gray: r 20 with gray 15 gives r2 30, reached in full at
        // 200 and as 25 at 150. It can leave the channel's range, hence the clamps.
        const int r2 = r + 2 * (r - gray);
        const int g2 = g + 2 * (g - 2 * gray);
        const int b2 = b + 2 * (b - gray);
        r = std::clamp((r * (200 - sat) + (sat - 100) * r2) / 100, 0, 31);
        g = std::clamp((g * (200 - sat) + (sat - 100) * g2) / 100, 0, 63);
        b = std::clamp((b * (200 - sat) + (sat - 100) * b2) / 100, 0, 31);
      }
    }
    r = Scale(r, 31, toneRed);
    g = Scale(g, 63, toneGreen);
    b = Scale(b, 31, toneBlue);
    for (const TVesperColorControl* c : flashes) {
      // The sheet's own flash is blended first and the screen's over it. At level 16, red 10 under
      // flash red 31 becomes (496 + 160) / 32 = 20; flash green is doubled to fit 6 bits.
      const int level = c->FlashLevel;
      if (level <= 0) continue;
      r = (c->FlashRed * level + (32 - level) * r) / 32;
      g = (2 * c->FlashGreen * level + (32 - level) * g) / 32;
      b = (c->FlashBlue * level + (32 - level) * b) / 32;
    }
    // Brightness comes last so that it dims or lightens the flash as well.
    r = Scale(r, 31, Brightness);
    g = Scale(g, 63, Brightness);
    b = Scale(b, 31, Brightness);
    ColorTable[i] = static_cast<uint16_t>(static_cast<unsigned>(r) * 2048u +
                                          static_cast<unsigned>(g) * 32u + static_cast<unsigned>(b));
  }
  ColorStamp = NewColorStamp();
}

// Turns the hue of the palette itself, so successive calls add up. Entry 0 is left out, as it is
// the index of empty pixels. Turning (200, 100, 100) by 120 gives hue 120, v 200, s 127 and p
// about 100.4, which case 2 makes (100, 200, 100).
void TVesperSheet::RotateHue(int degrees) {
  if (degrees != 0) {
    for (int i = 1; i < 256; ++i) {
      TVesperPaletteEntry& e = Palette[i];
      const int mx = std::max({e.Red, e.Green, e.Blue});
      const int mn = std::min({e.Red, e.Green, e.Blue});
      const int v = mx;
      const int s = mx == 0 ? 0 : (mx - mn) * 255 / mx;
      double h = 0;
      if (s != 0) {
        const double d = mx - mn;
        if (e.Red == mx)
          h = 60.0 * ((e.Green - e.Blue) / d);
        else if (e.Green == mx)
          h = 60.0 * ((e.Blue - e.Red) / d + 2.0);
        else
          h = 60.0 * ((e.Red - e.Green) / d + 4.0);
        if (h < 0) h += 360.0;
      }
      // The remainder keeps the sign of the dividend; a negative turn is
      // brought back into 0..359 so that it rotates instead of graying.
      int hue = VesperRound(degrees + h) % 360;
      if (hue < 0) hue += 360;
      double c[3] = {double(v), double(v), double(v)};
      // A gray entry has s 0 and keeps v in all three channels, whatever the turn.
      if (s > 0) {
        const double m = v * s / 255.0;
        const double p = v - m;
        const double hs = hue / 60.0;
        const int x = VesperRound((hs - std::trunc(hs)) * m);
        switch (static_cast<int>(std::trunc(hs))) {
          case 0: c[0] = v; c[1] = p + x; c[2] = p; break;
          case 1: c[0] = v - x; c[1] = v; c[2] = p; break;
          case 2: c[0] = p; c[1] = v; c[2] = p + x; break;
          case 3: c[0] = p; c[1] = v - x; c[2] = v; break;
          case 4: c[0] = p + x; c[1] = p; c[2] = v; break;
          case 5: c[0] = v; c[1] = p; c[2] = v - x; break;
          default: break;
        }
      }
      e.Red = static_cast<uint8_t>(std::clamp(VesperRound(c[0]), 0, 255));
      e.Green = static_cast<uint8_t>(std::clamp(VesperRound(c[1]), 0, 255));
      e.Blue = static_cast<uint8_t>(std::clamp(VesperRound(c[2]), 0, 255));
      e.Flags = 0;
    }
  }
  UpdateColors();
}

void TVesperSheet::LoadFromImage(const TDecodedImage& image, TVesperPoint origin) {
  if (image.Format != EImagePixelFormat::Indexed8) throw EInvalidGraphic("Inavlid image format");
  if (AutoSize) SetSize(image.Width, image.Height);
  // The origin does not shrink an auto-sized sheet: an image 100 wide read from x 20 fills 80
  // columns and leaves the last 20 as they were.
  const int ox = std::max(origin.X, 0);
  const int oy = std::max(origin.Y, 0);
  const int rows = std::min(image.Height - oy, FHeight);
  const int cols = std::min(image.Width - ox, FWidth);
  // A negative count would turn into a huge size in memcpy; negative rows merely end the loop at
  // once.
  if (cols > 0)
    for (int y = 0; y < rows; ++y) std::memcpy(ScanLine(y), image.ScanLine(oy + y) + ox, cols);
  for (int i = 0; i < 256; ++i)
    Palette[i] = {image.Palette[i].Red, image.Palette[i].Green, image.Palette[i].Blue, 0};
  UpdateColors();
}

void TVesperSheet::LoadFromFile(const std::string& fileName, TVesperPoint origin, bool raiseErrors) {
  // An empty name means no picture: the sheet is blanked at its present size and nothing is
  // raised, even with raiseErrors.
  if (fileName.empty()) {
    Clear();
    return;
  }
  LoadDecoded([&fileName](TDecodedImage& image) { LoadImageFile(image, fileName); }, raiseErrors, origin);
}

void TVesperSheet::LoadFromFile(const std::string& fileName, bool raiseErrors) {
  LoadFromFile(fileName, {0, 0}, raiseErrors);
}

void TVesperSheet::LoadFromMemory(std::span<const uint8_t> data, bool raiseErrors) {
  LoadDecoded([data](TDecodedImage& image) { LoadImageMemory(image, data); }, raiseErrors);
}

void TVesperSheet::LoadFromResource(const std::string& name, bool raiseErrors) {
  LoadDecoded([&name](TDecodedImage& image) { LoadImageMemory(image, FindVesperResource(name)); },
              raiseErrors);
}

void TVesperSheet::LoadFromXyzResource(const std::string& name, bool raiseErrors) {
  LoadDecoded([&name](TDecodedImage& image) { DecodeXyz(image, FindVesperResource(name)); }, raiseErrors);
}

// Clearing first means that a failed decode leaves a blank sheet whether or not the error is
// passed on. Exceptions other than EKestrelError get through regardless of raiseErrors.
void TVesperSheet::LoadDecoded(const std::function<void(TDecodedImage&)>& decode, bool raiseErrors,
                               TVesperPoint origin) {
  Clear();
  try {
    TDecodedImage image;
    decode(image);
    LoadFromImage(image, origin);
  } catch (const EKestrelError&) {
    if (raiseErrors) throw;
    Clear();
  }
}

void TVesperSheet::MirrorHorizontal() {
  for (int y = 0; y < FHeight; ++y) std::reverse(ScanLine(y), ScanLine(y) + FWidth);
}

bool TVesperSheet::SameRects(const TVesperRect& a, const TVesperRect& b) const {
  if (a.WideWidth() != b.WideWidth() || a.WideHeight() != b.WideHeight()) return false;
  // A rectangle that clipping would change reaches outside the sheet and never matches, which also
  // keeps the row comparison within the pixels.
  if (ClipRect(a, FWidth, FHeight) != a || ClipRect(b, FWidth, FHeight) != b) return false;
  if (a.WideWidth() <= 0) return true;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left, a.Width()) != 0)
      return false;
  return true;
}

// Parts outside the sheet are ignored, so a rectangle wholly outside counts as empty here and as
// solid in IsRectSolid.
bool TVesperSheet::IsRectEmpty(const TVesperRect& r) const {
  const TVesperRect c = ClipRect(r, FWidth, FHeight);
  for (int y = c.Top; y < c.Bottom; ++y)
    for (int x = c.Left; x < c.Right; ++x)
      if (ScanLine(y)[x] != 0) return false;
  return true;
}

bool TVesperSheet::IsRectSolid(const TVesperRect& r) const {
  const TVesperRect c = ClipRect(r, FWidth, FHeight);
  for (int y = c.Top; y < c.Bottom; ++y)
    for (int x = c.Left; x < c.Right; ++x)
      if (ScanLine(y)[x] == 0) return false;
  return true;
}

void TVesperSheet::FillRect(const TVesperRect& r, uint8_t index) {
  const TVesperRect c = ClipRect(r, FWidth, FHeight);
  // Clipping can leave a negative width, which memset would take as a huge size.
  if (c.WideWidth() <= 0) return;
  for (int y = c.Top; y < c.Bottom; ++y) std::memset(ScanLine(y) + c.Left, index, c.Width());
}

// Copies indices only; the colours come from this sheet's own palette. Drawing a source 16 wide at
// x -5 starts at source column 5 and copies 11 pixels to column 0.
void TVesperSheet::Draw(int x, int y, const TVesperSheet& source, const TVesperRect& srcRect) {
  const TVesperCopySpan c = ClipCopy(x, y, srcRect, source.FWidth, source.FHeight, FWidth, FHeight);
  if (c.Empty()) return;
  // Rows of the same sheet may overlap: walk them in the safe direction.
  const bool backwards = &source == this && c.DY > c.SY;
  for (long long j = 0; j < c.H; ++j) {
    const long long row = backwards ? c.H - 1 - j : j;
    const uint8_t* s = source.ScanLine(static_cast<int>(c.SY + row)) + c.SX;
    uint8_t* d = ScanLine(static_cast<int>(c.DY + row)) + c.DX;
    if (!source.Transparent) {
      std::memmove(d, s, static_cast<size_t>(c.W));
    } else if (&source == this && c.DY == c.SY && c.DX > c.SX) {
      // A shift to the right within one row runs from the right end, since going forwards would
      // read pixels it had already overwritten.
      for (long long i = c.W - 1; i >= 0; --i)
        if (s[i] != 0) d[i] = s[i];
    } else {
      for (long long i = 0; i < c.W; ++i)
        if (s[i] != 0) d[i] = s[i];
    }
  }
}
