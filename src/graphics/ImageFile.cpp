/*
 * Turns a picture file into a TDecodedImage: the file is read whole under a size limit, its first
 * bytes pick the decoder, and a result without width or height is refused.
 */
#include "graphics/ImageFile.h"

#include <cstring>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

void TDecodedImage::Reset(int width, int height, EImagePixelFormat format) {
  Width = width;
  Height = height;
  Format = format;
  // Format has to be set by now because BytesPerPixel() reads it; a 16 x 16 Bgr24 picture gets 768
  // bytes.
  Pixels.assign(static_cast<size_t>(width) * height * BytesPerPixel(), 0);
  Palette.fill({});
}

void LoadImageMemory(TDecodedImage& image, std::span<const uint8_t> data) {
  // Four bytes are enough to choose the decoder; DecodePng checks all eight of the signature
  // itself.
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

// The whole file, refusing anything larger than kMaxImageFileSize before
// reading it.
std::vector<uint8_t> ReadImageFile(const std::string& fileName) {
  std::vector<uint8_t> data;
  switch (PlatformReadFile(fileName, kMaxImageFileSize, data)) {
    case EPlatformReadResult::Ok:
      return data;
    case EPlatformReadResult::TooLarge:
      throw EInvalidGraphic("Invalid Bitmap Image.");
    case EPlatformReadResult::CannotOpen:
      break;
  }
  throw EFileError("Cannot open file \"" + fileName + "\".");
}

}  // namespace

void LoadImageFile(TDecodedImage& image, const std::string& fileName) {
  LoadImageMemory(image, ReadImageFile(fileName));
}
