#include "graphics/ImageFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Errors.h"

void TDecodedImage::Reset(int width, int height, EImagePixelFormat format) {
  Width = width;
  Height = height;
  Format = format;
  Pixels.assign(static_cast<size_t>(width) * height * BytesPerPixel(), 0);
  Palette.fill({});
}

void LoadImageMemory(TDecodedImage& image, std::span<const uint8_t> data) {
  static constexpr uint8_t kPng[4] = {137, 'P', 'N', 'G'};
  if (data.size() >= 4 && std::memcmp(data.data(), kPng, 4) == 0)
    DecodePng(image, data);
  else if (data.size() >= 4 && std::memcmp(data.data(), "XYZ1", 4) == 0)
    DecodeXyz(image, data);
  else
    DecodeBmp(image, data);
  if (image.Empty()) throw EInvalidGraphic("Invalid Bitmap Image.");
}

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file, refusing anything larger than kMaxImageFileSize before
// reading it.
std::vector<uint8_t> ReadImageFile(const std::string& fileName) {
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) throw EFileError("Cannot open file \"" + fileName + "\".");
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n == 0) break;
    if (data.size() + n > kMaxImageFileSize) throw EInvalidGraphic("Invalid Bitmap Image.");
    data.insert(data.end(), buffer, buffer + n);
  }
  if (std::ferror(file.get())) throw EFileError("Cannot read file \"" + fileName + "\".");
  return data;
}

}  // namespace

void LoadImageFile(TDecodedImage& image, const std::string& fileName) {
  LoadImageMemory(image, ReadImageFile(fileName));
}
