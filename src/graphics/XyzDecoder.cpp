// The program's own picture format: "XYZ1", width and height (16-bit
// little-endian), then one zlib stream of the 768-byte palette followed by
// the rows of palette indices.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/ImageFile.h"
#include "graphics/ZlibInflater.h"
#include "platform/Errors.h"


void DecodeXyz(TDecodedImage& image, std::span<const uint8_t> data) {
  if (data.size() < 8 || std::memcmp(data.data(), "XYZ1", 4) != 0)
    throw EInvalidGraphic("Invalid XYZ Image");
  const int width = data[4] | (data[5] << 8);
  const int height = data[6] | (data[7] << 8);
  if (width > kMaxImageSide || height > kMaxImageSide ||
      !ImageSizePlausible(768 + uint64_t(width) * uint64_t(height), data.size()))
    throw EInvalidGraphic("Invalid XYZ Image");
  TZlibInflater inflater;
  z_stream& z = inflater.Stream;
  // The stream holds the palette and then the rows; they are inflated
  // straight into their places. A stream that ends early (Z_BUF_ERROR: no
  // more progress possible) leaves the rest zero.
  auto check = [](int result) {
    if (TZlibInflater::Failed(result)) throw EKestrelError("Zlib Error");
    return result;
  };
  uint8_t palette[768] = {};
  TDecodedImage decoded;
  decoded.Reset(width, height, EImagePixelFormat::Indexed8);
  z.next_in = const_cast<Bytef*>(data.data() + 8);
  z.avail_in = static_cast<uInt>(std::min<size_t>(data.size() - 8, UINT32_MAX));
  z.next_out = palette;
  z.avail_out = sizeof palette;
  int result = check(inflate(&z, Z_NO_FLUSH));
  if (result != Z_STREAM_END && z.avail_out == 0 && !decoded.Pixels.empty()) {
    z.next_out = decoded.Pixels.data();
    z.avail_out = static_cast<uInt>(decoded.Pixels.size());
    check(inflate(&z, Z_FINISH));
  }
  for (int i = 0; i < 256; ++i) decoded.Palette[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  image = std::move(decoded);
}
