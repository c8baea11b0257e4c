// PNG pictures: palette and truecolour images of bit depth 8, not
// interlaced. Every length is checked against the bytes left, so a broken
// file ends in "Invalid PNG Image" and never reads or writes out of bounds.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/ImageFile.h"
#include "graphics/ZlibInflater.h"
#include "platform/Errors.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid PNG Image"); }
[[noreturn]] void Unsupported() { throw EInvalidGraphic("Unsupported PNG Image"); }

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}


// The standard predictor; ties go to a, then b, then c.
inline uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

template <int kBpp>
void Unfilter(int type, uint8_t* x, const uint8_t* p, size_t n) {
  switch (type) {
    case 0:
      break;
    case 1:
      for (size_t i = kBpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - kBpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + p[i]);
      break;
    case 3:
      for (size_t i = 0; i < kBpp && i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + (p[i] >> 1));
      for (size_t i = kBpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + ((x[i - kBpp] + p[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < kBpp && i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + p[i]);
      for (size_t i = kBpp; i < n; ++i)
        x[i] = static_cast<uint8_t>(x[i] + Paeth(x[i - kBpp], p[i], p[i - kBpp]));
      break;
    default:
      Invalid();
  }
}

class TPngDecoder {
 public:
  explicit TPngDecoder(std::span<const uint8_t> data) : Data(data) {}

  TDecodedImage Run() {
    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (Data.size() < 8 || std::memcmp(Data.data(), kSignature, 8) != 0) Invalid();
    size_t pos = 8;
    for (;;) {
      // A file that stops cleanly after its image data counts as ended.
      if (pos == Data.size() && HaveHeader && Filled == 0) break;
      if (Data.size() - pos < 8) Invalid();
      const uint32_t length = BigEndian32(Data.data() + pos);
      const uint32_t type = BigEndian32(Data.data() + pos + 4);
      pos += 8;
      if (Data.size() - pos < 4 || length > Data.size() - pos - 4) Invalid();
      const uint8_t* body = Data.data() + pos;
      pos += size_t{length} + 4;  // the CRC is read and ignored
      if (!HaveHeader && type != ChunkType("IHDR")) Invalid();
      if (type == ChunkType("IDAT")) {
        Inflate(body, length);
        continue;
      }
      // Any other chunk may only come between whole rows.
      if (Filled != 0) Invalid();
      if (type == ChunkType("IHDR")) {
        ReadHeader(body, length);
      } else if (type == ChunkType("PLTE")) {
        if (length > 768) Invalid();
        uint8_t table[768] = {};
        std::memcpy(table, body, length);
        for (int i = 0; i < 256; ++i) Image.Palette[i] = {table[3 * i], table[3 * i + 1], table[3 * i + 2]};
      } else if (type == ChunkType("IEND")) {
        if (length != 0) Invalid();
        break;
      }
    }
    // Image data that stops before the last row is broken.
    if (Row < Image.Height) Invalid();
    return std::move(Image);
  }

 private:
  void ReadHeader(const uint8_t* body, uint32_t length) {
    if (HaveHeader || length != 13) Invalid();
    HaveHeader = true;
    const uint32_t width = BigEndian32(body), height = BigEndian32(body + 4);
    const uint8_t depth = body[8], colourType = body[9], interlace = body[12];
    EImagePixelFormat format;
    if (colourType == 3 && depth == 8)
      format = EImagePixelFormat::Indexed8;
    else if (colourType == 2 && depth == 8)
      format = EImagePixelFormat::Bgr24;
    else
      Unsupported();
    if (interlace != 0) Unsupported();
    if (width > uint32_t{kMaxImageSide} || height > uint32_t{kMaxImageSide}) Unsupported();
    Image.Width = static_cast<int>(width);
    Image.Height = static_cast<int>(height);
    Image.Format = format;
    Image.Pixels.clear();
    // Deflate expands at most about 1032:1, so never reserve more than the
    // file could hold; rows beyond that are appended as they come.
    Image.Pixels.reserve(std::min<size_t>(size_t{width} * height * Image.BytesPerPixel(),
                                          Data.size() * 1032));
    Bpp = Image.BytesPerPixel();
    RowBytes = Image.RowBytes();
    Current.assign(RowBytes + 1, 0);
    Previous.assign(RowBytes + 1, 0);
  }

  // Feeds one IDAT chunk; rows continue across chunk boundaries.
  void Inflate(const uint8_t* body, uint32_t length) {
    z_stream& z = Inflater.Stream;
    z.next_in = const_cast<Bytef*>(body);
    z.avail_in = length;
    for (;;) {
      if (Row >= Image.Height) {
        // Every row is decoded: anything more the stream yields is a row
        // beyond the height.
        uint8_t scratch[64];
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (TZlibInflater::Failed(result) || z.avail_out != sizeof scratch) Invalid();
        if (result != Z_OK || z.avail_in == 0) return;
        continue;
      }
      const size_t want = RowBytes + 1;
      z.next_out = Current.data() + Filled;
      z.avail_out = static_cast<uInt>(want - Filled);
      const int result = inflate(&z, Z_NO_FLUSH);
      if (TZlibInflater::Failed(result)) Invalid();
      Filled = want - z.avail_out;
      if (Filled < want) return;  // the chunk (or the stream) is used up
      FinishRow();
    }
  }

  void FinishRow() {
    const int type = Current[0];
    uint8_t* x = Current.data() + 1;
    const uint8_t* p = Previous.data() + 1;
    if (Bpp == 1)
      Unfilter<1>(type, x, p, RowBytes);
    else
      Unfilter<3>(type, x, p, RowBytes);
    Image.Pixels.resize(Image.Pixels.size() + RowBytes);
    uint8_t* out = Image.ScanLine(Row);
    if (RowBytes == 0) {
    } else if (Bpp == 1) {
      std::memcpy(out, x, RowBytes);
    } else {
      for (size_t i = 0; i < RowBytes; i += 3) {
        out[i] = x[i + 2];
        out[i + 1] = x[i + 1];
        out[i + 2] = x[i];
      }
    }
    std::swap(Current, Previous);
    Filled = 0;
    ++Row;
  }

  std::span<const uint8_t> Data;
  TDecodedImage Image;
  TZlibInflater Inflater;
  bool HaveHeader = false;
  int Bpp = 1;
  size_t RowBytes = 0;
  std::vector<uint8_t> Current, Previous;  // filter byte, then the row
  size_t Filled = 0;                       // bytes of Current already inflated
  int Row = 0;
};

}  // namespace

void DecodePng(TDecodedImage& image, std::span<const uint8_t> data) {
  image = TPngDecoder(data).Run();
}
