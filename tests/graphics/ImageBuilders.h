// Small builders of picture files for the decoder tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace image_builders {

using TBytes = std::vector<uint8_t>;

inline void Put32(TBytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void PutLe16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutLe32(TBytes& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

inline TBytes Deflate(const TBytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  TBytes out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

inline const TBytes kPngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// One chunk with a correct CRC; length overrides the stored length.
inline void PutChunk(TBytes& out, const std::string& type, const TBytes& body, int64_t length = -1) {
  Put32(out, length < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(length));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

inline TBytes Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType, uint8_t interlace = 0) {
  TBytes b;
  Put32(b, w);
  Put32(b, h);
  b.insert(b.end(), {depth, colourType, 0, 0, interlace});
  return b;
}

// A PNG from already filtered rows (each row starts with its filter byte);
// the compressed stream is split into IDAT chunks at the given offsets.
struct TPngSpec {
  uint32_t Width = 1, Height = 1;
  uint8_t ColourType = 3, Depth = 8;
  TBytes Palette;          // PLTE body; empty for none
  TBytes Filtered;         // the raw image data before compression
  std::vector<size_t> Splits;  // IDAT boundaries within the compressed stream
};

inline TBytes MakePng(const TPngSpec& spec) {
  TBytes out = kPngSignature;
  PutChunk(out, "IHDR", Ihdr(spec.Width, spec.Height, spec.Depth, spec.ColourType));
  if (!spec.Palette.empty()) PutChunk(out, "PLTE", spec.Palette);
  const TBytes z = Deflate(spec.Filtered);
  size_t from = 0;
  for (size_t split : spec.Splits) {
    PutChunk(out, "IDAT", TBytes(z.begin() + from, z.begin() + split));
    from = split;
  }
  PutChunk(out, "IDAT", TBytes(z.begin() + from, z.end()));
  PutChunk(out, "IEND", {});
  return out;
}

// An XYZ file: palette (768 bytes) and indices, compressed.
inline TBytes MakeXyz(uint16_t w, uint16_t h, const TBytes& paletteAndPixels) {
  TBytes out = {'X', 'Y', 'Z', '1'};
  PutLe16(out, w);
  PutLe16(out, h);
  const TBytes z = Deflate(paletteAndPixels);
  out.insert(out.end(), z.begin(), z.end());
  return out;
}

// An 8-bit bitmap with a 40-byte (or 12-byte core) header from top-down
// rows of indices; palette entries are red, green, blue.
struct TBmpSpec {
  int Width = 1, Height = 1;
  bool TopDown = false;
  bool Core = false;
  std::vector<std::vector<uint8_t>> Palette;  // {r, g, b}
  std::vector<TBytes> Rows;                   // top-down, Width bytes each
  TBytes Rle;                                 // when not empty: RLE8 data instead of rows
  uint16_t BitCount = 8;
};

inline TBytes MakeBmp(const TBmpSpec& spec) {
  TBytes info;
  const uint32_t entrySize = spec.Core ? 3 : 4;
  if (spec.Core) {
    PutLe32(info, 12);
    PutLe16(info, spec.Width);
    PutLe16(info, spec.Height);
    PutLe16(info, 1);
    PutLe16(info, spec.BitCount);
  } else {
    PutLe32(info, 40);
    PutLe32(info, static_cast<uint32_t>(spec.Width));
    PutLe32(info, static_cast<uint32_t>(spec.TopDown ? -spec.Height : spec.Height));
    PutLe16(info, 1);
    PutLe16(info, spec.BitCount);
    PutLe32(info, spec.Rle.empty() ? 0 : 1);
    PutLe32(info, 0);
    PutLe32(info, 2835);
    PutLe32(info, 2835);
    PutLe32(info, static_cast<uint32_t>(spec.Palette.size()));
    PutLe32(info, 0);
  }
  TBytes palette;
  for (const auto& e : spec.Palette) {
    palette.insert(palette.end(), {e[2], e[1], e[0]});
    if (entrySize == 4) palette.push_back(0);
  }
  TBytes pixels = spec.Rle;
  if (spec.Rle.empty()) {
    const size_t stride = (static_cast<size_t>(spec.Width) * spec.BitCount + 31) / 32 * 4;
    for (int i = 0; i < spec.Height; ++i) {
      const TBytes& row = spec.Rows[spec.TopDown ? i : spec.Height - 1 - i];
      TBytes padded = row;
      padded.resize(stride, 0);
      pixels.insert(pixels.end(), padded.begin(), padded.end());
    }
  }
  TBytes out = {'B', 'M'};
  const uint32_t offBits = 14 + static_cast<uint32_t>(info.size() + palette.size());
  PutLe32(out, offBits + static_cast<uint32_t>(pixels.size()));
  PutLe32(out, 0);
  PutLe32(out, offBits);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

}  // namespace image_builders
