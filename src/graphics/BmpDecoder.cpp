// Windows device-independent bitmaps: 8-bit (uncompressed or RLE8) and
// 24-bit uncompressed, with the 12-byte core header or a 40-byte (or
// longer) info header, stored bottom-up or top-down.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/ImageFile.h"
#include "platform/Errors.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid Bitmap Image."); }

// Neither reader checks bounds, so callers must know that the bytes exist.
uint32_t U16(std::span<const uint8_t> d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> d, size_t at) {
  // The top byte is made unsigned first, because a byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t{d[at + 3]} << 24);
}

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;

// Pixels that the runs skip or never reach keep the value the image had on entry. Runs do not
// wrap: a line changes only through an escape code.
void DecodeRle8(TDecodedImage& image, std::span<const uint8_t> d, size_t at, bool bottomUp) {
  const int w = image.Width, h = image.Height;
  int x = 0, y = 0;
  // x advances even when the pixel is clipped, so the position stays right for the rest of the
  // run.
  auto put = [&](uint8_t value) {
    if (x < w && y < h) image.ScanLine(bottomUp ? h - 1 - y : y)[x] = value;
    ++x;
  };
  // Every step consumes at least two bytes, so the walk ends with the data.
  while (at + 2 <= d.size() && y < h) {
    const uint8_t count = d[at], value = d[at + 1];
    at += 2;
    if (count > 0) {
      // With w = 4 and x = 2, a count of 5 writes columns 2 and 3 and drops the rest.
      for (int i = 0; i < count && x < w; ++i) put(value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up by the next two bytes
      if (at + 2 > d.size()) break;
      x = std::min(x + d[at], w);
      y += d[at + 1];
      at += 2;
    } else {  // a literal run, padded to an even length
      const size_t n = value;
      // Only the n pixels must exist, not the pad byte. If the pad is missing at the end, `at`
      // passes the size by one and the loop stops.
      if (at + n > d.size()) Invalid();
      for (size_t i = 0; i < n; ++i) put(d[at + i]);
      x = std::min(x, w);
      at += n + (n & 1);
    }
  }
}

}  // namespace

// Decodes into a local image and moves it out last, so a throw leaves the caller's image as it
// was.
void DecodeBmp(TDecodedImage& image, std::span<const uint8_t> d) {
  if (d.size() < 14 + 12 || d[0] != 'B' || d[1] != 'M') Invalid();
  const uint32_t offBits = U32(d, 10);
  const uint32_t headerSize = U32(d, 14);
  int64_t width = 0, height = 0;
  uint32_t bitCount = 0, compression = kRgb, colorsUsed = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    width = U16(d, 18);
    height = U16(d, 20);
    bitCount = U16(d, 24);
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= d.size() - 14) {
    // The header check guarantees at least 54 bytes, which covers every field read here.
    width = static_cast<int32_t>(U32(d, 18));
    height = static_cast<int32_t>(U32(d, 22));
    bitCount = U16(d, 28);
    compression = U32(d, 30);
    colorsUsed = U32(d, 46);
  } else {
    Invalid();
  }
  const bool bottomUp = height >= 0;
  // A negative height marks top-down rows. In 64 bits even the lowest 32-bit value can be negated.
  height = height < 0 ? -height : height;
  if (width < 0 || width > kMaxImageSide || height > kMaxImageSide) Invalid();
  const bool indexed = bitCount == 8 && (compression == kRgb || compression == kRle8);
  const bool truecolour = bitCount == 24 && compression == kRgb;
  if (!indexed && !truecolour) Invalid();
  if (offBits > d.size()) Invalid();
  if (!ImageSizePlausible(uint64_t(width) * uint64_t(height) * (bitCount / 8), d.size())) Invalid();

  TDecodedImage decoded;
  decoded.Reset(static_cast<int>(width), static_cast<int>(height),
                indexed ? EImagePixelFormat::Indexed8 : EImagePixelFormat::Bgr24);
  if (indexed) {
    // Zero means the full 256 colours. Larger counts are cut to 256, as many as a pixel byte can
    // address.
    const size_t entries = colorsUsed == 0 ? 256 : std::min<uint32_t>(colorsUsed, 256);
    const size_t paletteAt = 14 + size_t{headerSize};
    if (paletteAt + entries * entrySize > d.size()) Invalid();
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = d.data() + paletteAt + i * entrySize;
      decoded.Palette[i] = {e[2], e[1], e[0]};
    }
  }
  if (compression == kRle8) {
    DecodeRle8(decoded, d, offBits, bottomUp);
  } else {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes, and (120 + 31) / 32 * 4
    // gives 16.
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    // The subtraction cannot wrap, since offBits was checked against the size above.
    if (stride * static_cast<size_t>(height) > d.size() - offBits) Invalid();
    const size_t rowBytes = decoded.RowBytes();
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* src = d.data() + offBits + stride * static_cast<size_t>(y);
      const int row = static_cast<int>(bottomUp ? height - 1 - y : y);
      if (rowBytes > 0) std::memcpy(decoded.ScanLine(row), src, rowBytes);
    }
  }
  image = std::move(decoded);
}
