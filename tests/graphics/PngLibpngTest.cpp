// Our PNG decoder against libpng over the palette and truecolour PNG files
// installed on this machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "platform/Errors.h"

#ifdef KESTREL_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

// Checks the PNG decoder from two sides: against libpng's pixels for files found on the machine,
// and against known colours written by our own encoder. In the first test, a header scan picks
// candidate paths, each file is read whole into memory, and the same bytes go to both decoders
// before size, palette and pixels are compared. The libpng half is compiled only when the library
// is available; otherwise that test skips itself. The second test needs no libpng: it writes a
// small board to the temporary folder, loads it back and checks chosen bytes.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef KESTREL_HAVE_LIBPNG
// Up to `limit` non-interlaced 8-bit palette or truecolour files (icons, pixmaps).
std::vector<std::filesystem::path> FindPngFiles(size_t limit) {
  std::vector<std::filesystem::path> found;
  for (const char* root : {"/usr/share"}) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator() && found.size() < limit; it.increment(ec)) {
      if (ec) break;
      const auto& p = it->path();
      if (p.extension() != ".png" || !it->is_regular_file(ec)) continue;
      std::ifstream in(p, std::ios::binary);
      // 29 bytes reach just past the fields needed: 8 of signature, 8 of chunk length and name, 4
      // each of width and height, then depth at 24, colour type at 25 and interlace at 28. The
      // signature itself is not tested here.
      uint8_t head[29] = {};
      if (!in.read(reinterpret_cast<char*>(head), sizeof head)) continue;
      const uint8_t depth = head[24], type = head[25], interlace = head[28];
      // Colour type 2 is truecolour and 3 is palette. If file_size fails it returns the largest
      // value, so the 4 MiB limit also drops that file.
      if (depth == 8 && (type == 2 || type == 3) && interlace == 0 && it->file_size(ec) < (4u << 20))
        found.push_back(p);
    }
  }
  return found;
}

struct TLibpngImage {
  int Width = 0, Height = 0, ColourType = 0;
  std::vector<std::vector<uint8_t>> Rows;
  std::vector<png_color> Palette;
};

bool ReadWithLibpng(const std::vector<uint8_t>& data, TLibpngImage& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct TSource { const std::vector<uint8_t>* Data; size_t Pos; } source{&data, 0};
  // libpng reports fatal errors by jumping back to this point, including the png_error raised in
  // the read callback below. The caller then gets false, and `out` may be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep to, png_size_t n) {
    auto* s = static_cast<TSource*>(png_get_io_ptr(p));
    // png_error does not return, so a truncated file never reaches the copy: with 10 bytes left, a
    // request for 12 ends the read.
    if (s->Pos + n > s->Data->size()) png_error(p, "short");
    std::copy_n(s->Data->data() + s->Pos, n, to);
    s->Pos += n;
  });
  png_read_info(png, info);
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  out.ColourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  // The palette belongs to libpng and goes away with the read struct, so its entries are copied
  // out here.
  if (png_get_PLTE(png, info, &palette, &entries)) out.Palette.assign(palette, palette + entries);
  png_read_update_info(png, info);
  // No transformations are requested, so a row holds Width bytes for palette files and 3 * Width
  // for truecolour, in red, green, blue order.
  out.Rows.assign(out.Height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
  std::vector<png_bytep> pointers;
  // The reference matters: libpng must write into the rows of `out`, not into copies that die with
  // each pass.
  for (auto& r : out.Rows) pointers.push_back(r.data());
  png_read_image(png, pointers.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
#endif

}  // namespace

TEST(PngAgainstLibpng, InstalledFilesDecodeIdentically) {
#ifndef KESTREL_HAVE_LIBPNG
  GTEST_SKIP() << "libpng not available";
#else
  const auto files = FindPngFiles(40);
  if (files.empty()) GTEST_SKIP() << "no suitable PNG files installed";
  int compared = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> data = ReadAll(path);
    TLibpngImage reference;
    if (!ReadWithLibpng(data, reference)) continue;  // libpng itself refuses it
    TDecodedImage image;
    DecodePng(image, data);
    ASSERT_EQ(image.Width, reference.Width);
    ASSERT_EQ(image.Height, reference.Height);
    if (reference.ColourType == PNG_COLOR_TYPE_PALETTE) {
      ASSERT_EQ(image.Format, EImagePixelFormat::Indexed8);
      // All 256 entries are compared, so a file with 16 colours also requires entries 16 to 255 to
      // be black.
      for (int i = 0; i < 256; ++i) {
        const png_color expected = i < int(reference.Palette.size()) ? reference.Palette[i] : png_color{0, 0, 0};
        ASSERT_EQ(image.Palette[i], (TImageRgb{expected.red, expected.green, expected.blue})) << "entry " << i;
      }
      for (int y = 0; y < image.Height; ++y)
        ASSERT_TRUE(std::equal(reference.Rows[y].begin(), reference.Rows[y].begin() + image.Width, image.ScanLine(y)))
            << "row " << y;
    } else {
      ASSERT_EQ(image.Format, EImagePixelFormat::Bgr24);
      // Our pixels are stored blue first and libpng's red first, hence 2 - c: for x = 1, c = 0,
      // our byte 3 is compared with libpng's byte 5.
      for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(image.ScanLine(y)[3 * x + c], reference.Rows[y][3 * x + 2 - c]) << x << "," << y;
    }
    ++compared;
  }
  RecordProperty("compared", compared);
  // Without this, the test would pass with nothing compared if libpng refused every file found.
  EXPECT_GT(compared, 0);
#endif
}

// Screenshots widen each channel by repeating its top bits, and decode back
// to the same board.
TEST(PngWriter, ScreenshotRoundTrips) {
  TVesperBoard board(3, 2);
  // Red occupies the top 5 bits, green the middle 6 and blue the low 5. The first three words fill
  // row 0, the rest row 1.
  const uint16_t words[] = {0xFFFF, 0x0000, (31 << 11), (1 << 11) | (1 << 5) | 1, (16 << 5), 0x1234};
  std::copy(std::begin(words), std::end(words), board.Pixels());
  const std::string path = ::testing::TempDir() + "kestrel_shot.png";
  WritePng(path, board);
  TDecodedImage image;
  LoadImageFile(image, path);
  ASSERT_EQ(image.Format, EImagePixelFormat::Bgr24);
  ASSERT_EQ(image.Width, 3);
  const uint8_t* row0 = image.ScanLine(0);
  const uint8_t* row1 = image.ScanLine(1);
  // Bytes are blue, green, red, so the full red pixel reads 0, 0, 255: (31 << 3) | (31 >> 2) =
  // 255.
  EXPECT_EQ(std::vector<uint8_t>(row0, row0 + 9), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 255}));
  // (1, 1, 1): red and blue (1 << 3) | (1 >> 2) = 8, green (1 << 2) | (1 >> 4) = 4.
  EXPECT_EQ(std::vector<uint8_t>(row1, row1 + 3), (std::vector<uint8_t>{8, 4, 8}));
  // Green 16: (16 << 2) | (16 >> 4) = 65.
  EXPECT_EQ(row1[4], 65);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  std::filesystem::remove(path);
  // A folder that does not exist must be reported as an exception, not silently ignored.
  EXPECT_THROW(WritePng("/nonexistent-folder/shot.png", board), EKestrelError);
}
