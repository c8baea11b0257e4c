/*
 * Turns RGB565 boards and palette-indexed pictures into complete PNG byte streams and writes them
 * to disk. Both encoders build raw rows, each led by a filter byte, deflate them with zlib and
 * wrap the results with AppendPngChunk, in the chunk order the PNG format demands. The two write
 * functions finish encoding before WritePngBytes runs, so an encoding error is thrown before the
 * file system is touched.
 */
#include "graphics/PngWriter.h"

#include <zlib.h>

#include "graphics/VesperBoard.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

void AppendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> body) {
  Put32(out, static_cast<uint32_t>(body.size()));
  // Marks where the type letters begin: the checksum runs from here, so the length field just
  // written stays out of it.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> EncodePng(const TVesperBoard& board) {
  const int w = board.Width(), h = board.Height();
  std::vector<uint8_t> raw;
  // One filter byte precedes each row's pixels: a 320 x 240 board needs (960 + 1) x 240 = 230640
  // bytes.
  raw.reserve((static_cast<size_t>(w) * 3 + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter type None
    const uint16_t* row = board.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const unsigned p = row[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      // Repeating the top bits takes full intensity to 255 instead of 248: red 31 gives 248 | 7 =
      // 255, and 16 gives 128 | 4 = 132.
      raw.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
      raw.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
      raw.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
  }
  // packedSize goes in as the buffer's capacity, for which compressBound gives the worst case, and
  // comes back as the length used; the resize below drops the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw EKestrelError("Zlib Error");
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  auto put32 = [&](uint32_t v) { Put32(header, v); };
  put32(static_cast<uint32_t>(w));
  put32(static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // depth 8, truecolour, not interlaced

  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  AppendPngChunk(out, "IHDR", header);
  AppendPngChunk(out, "IDAT", packed);
  AppendPngChunk(out, "IEND", {});
  return out;
}

namespace {

// Deflates the rows at level 9, where EncodePng uses 6: slower, for output that is usually
// smaller.
std::vector<uint8_t> DeflatePng(const std::vector<uint8_t>& raw) {
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw EKestrelError("Zlib Error");
  packed.resize(packedSize);
  return packed;
}

void WritePngBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace

std::vector<uint8_t> EncodePalettePng(int width, int height, std::span<const uint8_t> indices,
                                      std::span<const uint8_t> paletteRgb) {
  const size_t entries = paletteRgb.size() / 3;
  // The sign tests come first, since a negative size cast to size_t would turn huge. The remainder
  // test catches what the division hides: 769 palette bytes still give 256 entries.
  if (width <= 0 || height <= 0 || indices.size() != static_cast<size_t>(width) * static_cast<size_t>(height) ||
      entries < 1 || entries > 256 || paletteRgb.size() % 3 != 0)
    throw EKestrelError("Invalid palette picture");
  std::vector<uint8_t> raw;
  raw.reserve((static_cast<size_t>(width) + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = indices.subspan(static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // depth 8, palette, not interlaced

  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  AppendPngChunk(out, "IHDR", header);
  AppendPngChunk(out, "PLTE", paletteRgb.first(entries * 3));
  AppendPngChunk(out, "IDAT", DeflatePng(raw));
  AppendPngChunk(out, "IEND", {});
  return out;
}

void WritePalettePng(const std::string& path, int width, int height, std::span<const uint8_t> indices,
                     std::span<const uint8_t> paletteRgb) {
  WritePngBytes(path, EncodePalettePng(width, height, indices, paletteRgb));
}

void WritePng(const std::string& path, const TVesperBoard& board) { WritePngBytes(path, EncodePng(board)); }

namespace {

void WritePngBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Failure comes back in the result and becomes an exception here, for both kinds of picture.
  const TPlatformWriteResult result = PlatformWriteFileAtomically(path, bytes);
  if (!result.Ok()) throw EFileError("Cannot create file " + path + " (" + result.Reason() + ")");
}

}  // namespace
