// Writes and reads the plain 8-bit RGB PNG files the golden images of the
// tests are kept in (no interlace, filter 0 only on writing).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace simple_png {

// Most significant byte first, as PNG stores its integers: 48 becomes 00 00 00 30.
inline void PutBE32(std::string& s, uint32_t v) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

inline uint32_t GetBE32(const std::string& s, size_t pos) {
  uint32_t v = 0;
  // The cast stops bytes from 0x80 up being sign-extended where char is signed, which would fill
  // the higher bits with ones.
  for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(s[pos + k]);
  return v;
}

// The length counts the data alone, while the CRC covers type and data, so those two are joined
// first. The type must have four characters.
inline void Chunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBE32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

inline uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// RGB565 pixels (width x height, no padding) to a PNG file.
inline bool Write(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    // Each row starts with its filter byte; Read refuses any value but 0.
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      uint16_t p = pixels[static_cast<size_t>(y) * width + x];
      // Scales to 0..255 rounding down, and the shifts in Rgb565 undo it exactly: 16 becomes 131,
      // and 131 >> 3 is 16 again.
      raw += static_cast<char>(((p >> 11) & 31) * 255 / 31);
      raw += static_cast<char>(((p >> 5) & 63) * 255 / 63);
      raw += static_cast<char>((p & 31) * 255 / 31);
    }
  }
  // Worst-case size for the buffer; compress2 then sets it to the bytes used, and resize cuts the
  // rest.
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  packed.resize(size);
  std::string out = "\x89PNG\r\n\x1a\n", ihdr;
  PutBE32(ihdr, static_cast<uint32_t>(width));
  PutBE32(ihdr, static_cast<uint32_t>(height));
  // Bit depth 8, colour type 2 (RGB), then three zeros. The explicit length keeps them, since a
  // plain literal would end at the first.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f << out;
  return static_cast<bool>(f);
}

// Reads a file written by Write back to RGB565; false when it is not one.
inline bool Read(const std::string& path, std::vector<uint16_t>& pixels, int& width, int& height) {
  std::ifstream f(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty string and is refused here.
  if (s.size() < 8 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::string idat;
  width = height = 0;
  for (size_t pos = 8; pos + 8 <= s.size();) {
    uint32_t len = GetBE32(s, pos);
    std::string type = s.substr(pos + 4, 4);
    // The 12 bytes are length, type and CRC, four each.
    if (pos + 12 + len > s.size()) return false;
    if (type == "IHDR") {
      width = static_cast<int>(GetBE32(s, pos + 8));
      height = static_cast<int>(GetBE32(s, pos + 12));
      if (s[pos + 16] != 8 || s[pos + 17] != 2) return false;
    } else if (type == "IDAT") {
      // PNG may split one zlib stream over several IDAT chunks, so they are joined before
      // inflating.
      idat += s.substr(pos + 8, len);
    }
    pos += 12 + len;
  }
  // Also catches a missing IHDR, which leaves both at 0, and limits the allocation below.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  std::string raw(static_cast<size_t>(height) * (1 + 3 * width), '\0');
  uLongf size = raw.size();
  // Data that inflates to fewer bytes than the header's dimensions need is refused too.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 idat.size()) != Z_OK || size != raw.size())
    return false;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const char* row = raw.data() + static_cast<size_t>(y) * (1 + 3 * width);
    if (row[0] != 0) return false;
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          Rgb565(static_cast<uint8_t>(row[1 + 3 * x]), static_cast<uint8_t>(row[2 + 3 * x]),
                 static_cast<uint8_t>(row[3 + 3 * x]));
  }
  return true;
}

}  // namespace simple_png
