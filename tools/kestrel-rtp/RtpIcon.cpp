/*
 * Paints a lantern into an indexed canvas with the package palette, turns it into RGBA pixels and
 * packs those into a PNG. Write calls Pixels, which calls DrawLantern, so each call paints the
 * picture afresh and no state is kept between calls. Palette entries become opaque pixels, while
 * key-coloured ones become a glow centred on the same flame point that shades the glass. The PNG
 * is assembled in memory and handed over in one write.
 */
#include "RtpIcon.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "RtpCanvas.h"
#include "graphics/PngWriter.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kS = TRtpIcon::kSize;
constexpr double kFlameX = 23.5, kFlameY = 26.0;  // the centre of the light

// A horizontal run of the lantern's metal, lit from the left.
void MetalRow(TRtpCanvas& c, int y, int x0, int x1, int shade) {
  // Both ends are included. The max keeps a one-pixel run from dividing by zero.
  for (int x = x0; x <= x1; ++x) {
    const double t = static_cast<double>(x - x0) / std::max(1, x1 - x0);
    c.Set(x, y, Shade(kSlate, shade + (t < 0.3 ? 2 : (t < 0.7 ? 1 : 0))));
  }
}

TRtpCanvas DrawLantern() {
  TRtpCanvas c(kS, kS);
  // Carrying ring.
  c.Ellipse(23.5, 5.5, 4.5, 3.8, Shade(kSlate, 4));
  // Punches the hole back to the key colour, so Pixels lets the halo shine through the ring.
  c.Ellipse(23.5, 5.5, 3.0, 2.3, kKey);
  for (int x = 21; x <= 26; ++x) c.Set(x, 9, Shade(kSlate, 3));
  // Cap: a roof widening downward, with a rim.
  for (int y = 10; y <= 14; ++y) {
    // Runs from columns 20 to 27 at row 10 to columns 12 to 35 at row 14, so the rim at 11 to 36
    // overhangs by one pixel.
    const int half = 4 + (y - 10) * 2;
    MetalRow(c, y, 24 - half, 23 + half, 2);
  }
  MetalRow(c, 15, 11, 36, 3);
  // Glass: warm light, brightest around the flame.
  for (int y = 16; y <= 35; ++y) {
    for (int x = 13; x <= 34; ++x) {
      const double d = std::hypot((x - kFlameX) / 1.2, y - kFlameY);
      c.Set(x, y, Shade(kGold, d < 5 ? 7 : (d < 8 ? 6 : (d < 11 ? 5 : 4))));
    }
  }
  // Frame bars over the glass.
  for (int y = 16; y <= 35; ++y) {
    c.Set(13, y, Shade(kSlate, 5));
    c.Set(14, y, Shade(kSlate, 3));
    c.Set(33, y, Shade(kSlate, 2));
    c.Set(34, y, Shade(kSlate, 1));
  }
  // Flame: an orange drop with a white-hot core on a short wick.
  for (int y = 19; y <= 32; ++y) {
    for (int x = 18; x <= 29; ++x) {
      const double dy = y - 28.0;
      // The half-width peaks at 3.6 on row 28, narrows in a straight line to 0 at row 19 and
      // rounds off to 0 at row 32.
      const double width = dy >= 0 ? 3.6 * std::sqrt(std::max(0.0, 1 - (dy / 4.0) * (dy / 4.0)))
                                   : 3.6 * (1 + dy / 9.0);
      const double dx = std::abs(x - kFlameX);
      if (dx > width) continue;
      const double inner = width > 0 ? dx / width : 1;
      c.Set(x, y, inner < 0.45 && y >= 24 ? kWhite : Shade(kFire, inner < 0.75 ? 6 : 4));
    }
  }
  c.Fill(23, 32, 2, 3, Shade(kWood, 1));
  // Base: a ledge and a foot.
  MetalRow(c, 36, 11, 36, 3);
  for (int y = 37; y <= 39; ++y) MetalRow(c, y, 13 + (y - 37), 34 - (y - 37), 1);
  MetalRow(c, 40, 12, 35, 2);
  c.Outline(0, 0, kS, kS);
  return c;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const TPlatformWriteResult result = PlatformWriteFileAtomically(path, bytes);
  if (!result.Ok()) throw EFileError("Cannot create file " + path + " (" + result.Reason() + ")");
}

// Most significant byte first, as PNG requires: 48 becomes 0, 0, 0, 48.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

std::vector<uint8_t> TRtpIcon::Pixels() {
  const TRtpCanvas lantern = DrawLantern();
  const std::vector<uint8_t>& palette = RtpPalette();
  std::vector<uint8_t> rgba(static_cast<size_t>(kS) * kS * 4);
  for (int y = 0; y < kS; ++y) {
    for (int x = 0; x < kS; ++x) {
      uint8_t* px = &rgba[(static_cast<size_t>(y) * kS + static_cast<size_t>(x)) * 4];
      const uint8_t index = lantern.Get(x, y);
      if (index != kKey) {
        for (int i = 0; i < 3; ++i) px[i] = palette[static_cast<size_t>(index) * 3 + static_cast<size_t>(i)];
        px[3] = 255;
        continue;
      }
      // Around the lantern, a warm halo fading out with the distance to the flame.
      const double d = std::hypot(x - kFlameX, y - kFlameY);
      // The clamp keeps the base of the power from going negative, which would give NaN. At
      // distance 12 the strength is 0.5 and alpha is 230 * 0.354, or 81; from 24 on it is 0.
      const double strength = std::clamp(1.0 - d / 24.0, 0.0, 1.0);
      px[0] = 255;
      px[1] = 200;
      px[2] = 90;
      px[3] = static_cast<uint8_t>(std::lround(230 * std::pow(strength, 1.5)));
    }
  }
  return rgba;
}

void TRtpIcon::Write(const std::string& path) {
  const std::vector<uint8_t> rgba = Pixels();
  std::vector<uint8_t> raw;
  raw.reserve(rgba.size() + kS);
  for (int y = 0; y < kS; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * kS * 4;
    raw.insert(raw.end(), row, row + kS * 4);
  }
  // packedSize goes in as the worst-case room and comes back as the real length, hence the resize
  // below.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw EKestrelError("Zlib Error");
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  Put32(header, kS);
  Put32(header, kS);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth 8, truecolour with alpha, not interlaced
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  AppendPngChunk(out, "IHDR", header);
  AppendPngChunk(out, "IDAT", packed);
  AppendPngChunk(out, "IEND", {});
  WriteBytes(path, out);
}
