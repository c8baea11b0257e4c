// Decoding of the picture files: PNG, the program's own XYZ format and
// Windows bitmaps. The format is chosen by the first bytes, not the name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class EImagePixelFormat : uint8_t {
  Indexed8,  // one palette index per pixel
  Bgr24,     // blue, green, red per pixel (truecolour PNG and 24-bit bitmaps)
};

struct TImageRgb {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TImageRgb&, const TImageRgb&) = default;
};

// A decoded picture: rows top-down without gaps, 256 palette entries
// (black where the file defines none).
class TDecodedImage {
 public:
  int Width = 0;
  int Height = 0;
  EImagePixelFormat Format = EImagePixelFormat::Indexed8;
  std::vector<uint8_t> Pixels;
  std::array<TImageRgb, 256> Palette{};

  int BytesPerPixel() const { return Format == EImagePixelFormat::Bgr24 ? 3 : 1; }
  size_t RowBytes() const { return static_cast<size_t>(Width) * BytesPerPixel(); }
  uint8_t* ScanLine(int y) { return Pixels.data() + RowBytes() * y; }
  const uint8_t* ScanLine(int y) const { return Pixels.data() + RowBytes() * y; }
  bool Empty() const { return Width <= 0 || Height <= 0; }

  // Sets the size and format; every pixel and palette entry becomes zero.
  void Reset(int width, int height, EImagePixelFormat format);
};

// The largest picture side any decoder accepts.
inline constexpr int kMaxImageSide = 16384;
// Whether a file of fileBytes can describe pixelBytes of picture: deflate
// expands at most about 1032:1, and a run-length bitmap that stops early
// leaves its rest blank. A few megabytes of blank picture are allowed from
// any file; a tiny file claiming a huge picture is refused before anything
// is allocated.
inline bool ImageSizePlausible(uint64_t pixelBytes, uint64_t fileBytes) {
  constexpr uint64_t kBlankAllowance = uint64_t{8} << 20;
  return pixelBytes <= fileBytes * 1032 + kBlankAllowance;
}

// The largest picture file read into memory.
inline constexpr size_t kMaxImageFileSize = size_t{256} << 20;

// Each decoder replaces the image's contents or raises EInvalidGraphic
// (or EKestrelError "Zlib Error") with the format's message.
void DecodePng(TDecodedImage& image, std::span<const uint8_t> data);
void DecodeXyz(TDecodedImage& image, std::span<const uint8_t> data);
void DecodeBmp(TDecodedImage& image, std::span<const uint8_t> data);

// Chooses the decoder by signature (PNG, "XYZ1", otherwise bitmap) and
// raises EInvalidGraphic "Invalid Bitmap Image." when the result is empty.
void LoadImageMemory(TDecodedImage& image, std::span<const uint8_t> data);
// The same for a whole file; a missing or unreadable file raises EFileError.
void LoadImageFile(TDecodedImage& image, const std::string& fileName);
