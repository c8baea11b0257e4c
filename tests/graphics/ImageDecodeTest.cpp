/*
 * Checks the PNG, XYZ and BMP decoders, and the loader that chooses among them, against picture
 * files built in memory. A test fills a spec or a byte vector, a builder turns it into a complete
 * file, a decoder fills a TDecodedImage, and the result is compared with the indices or colours
 * that went in. FilterRows supplies the PNG row filtering that MakePng leaves to its caller.
 * Rejected files go through ErrorOf, which turns the thrown message into a string, so a table can
 * pair each defect with its text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "graphics/ImageBuilders.h"
#include "graphics/ImageFile.h"
#include "platform/Errors.h"

using namespace image_builders;

namespace {

// Filters raw rows with one filter type (the encoder side, written
// independently of the decoder).
TBytes FilterRows(const std::vector<TBytes>& rows, int type, int bpp) {
  // Output is one filter byte plus the filtered bytes for each row, the layout TPngSpec::Filtered
  // expects. The neighbours a, b and c are taken from the raw rows, never from filtered output,
  // because the decoder predicts from bytes it has already restored.
  TBytes out;
  // PNG treats the row above the first one as all zeros. The buffer takes its size from the first
  // row and is then replaced by each row in turn, so a row must not be longer than the one before
  // it or prior[i] runs past the end.
  TBytes prior(rows.empty() ? 0 : rows[0].size(), 0);
  for (const TBytes& row : rows) {
    out.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < row.size(); ++i) {
      // Left means the same byte of the previous pixel, bpp bytes back: 1 for palette rows, 3 for
      // truecolour. The first pixel has no left neighbour and uses 0.
      const int a = i >= size_t(bpp) ? row[i - bpp] : 0;
      const int b = prior[i];
      const int c = i >= size_t(bpp) ? prior[i - bpp] : 0;
      int predictor = 0;
      switch (type) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        // The sum is taken in int, so it does not wrap at 8 bits: 200 and 100 give 150, where a
        // byte sum would give 22.
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // The order of the comparisons settles ties: a first, then b, then c. With a = 12, b =
          // 0, c = 8, p is 4 and the distances are 8, 4 and 4, so b is chosen although c is
          // equally near.
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      // The difference is kept modulo 256, which the decoder undoes by adding modulo 256: a raw 3
      // with predictor 10 is stored as 249, and 10 + 249 = 259 wraps back to 3.
      out.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
    prior = row;
  }
  return out;
}

// The quadratic term makes the step between neighbouring bytes change along the row, and the seed
// shifts whole rows against each other. Values wrap at 256: seed 1 starts 37, 53, 91, 151, 233,
// and the next, 337, becomes 81.
TBytes Gradient(size_t n, int seed) {
  TBytes row(n);
  for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(seed * 37 + i * i * 11 + i * 5);
  return row;
}

// Entry i is (i, 255 - i, 3i modulo 256), three bytes each in PLTE order; entry 100 is 100, 155,
// 44.
TBytes Palette(int entries) {
  TBytes p;
  for (int i = 0; i < entries; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
  return p;
}

// An empty result means the decoder accepted the data, so a table case that wrongly decodes fails
// its comparison with the expected message. Anything not derived from std::exception passes
// through and fails the test.
std::string ErrorOf(void (*decode)(TDecodedImage&, std::span<const uint8_t>), const TBytes& data) {
  TDecodedImage image;
  try {
    decode(image, data);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Every filter type, for palette and truecolour rows, decodes back to the raw rows.
TEST(PngDecoder, EveryFilterRoundTrips) {
  for (int colourType : {3, 2}) {
    const int bpp = colourType == 2 ? 3 : 1;
    const uint32_t w = 7, h = 4;
    std::vector<TBytes> rows;
    for (uint32_t y = 0; y < h; ++y) rows.push_back(Gradient(w * bpp, int(y)));
    // The same type is used on every row, the first included, so Up, Average and Paeth are also
    // tried against the zero row above the picture.
    for (int type = 0; type <= 4; ++type) {
      SCOPED_TRACE("colour type " + std::to_string(colourType) + " filter " + std::to_string(type));
      TPngSpec spec{w, h, uint8_t(colourType), 8, colourType == 3 ? Palette(256) : TBytes{},
                    FilterRows(rows, type, bpp), {}};
      TDecodedImage image;
      DecodePng(image, MakePng(spec));
      ASSERT_EQ(image.Width, int(w));
      ASSERT_EQ(image.Height, int(h));
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          if (colourType == 3) {
            ASSERT_EQ(image.ScanLine(y)[x], rows[y][x]);
          } else {
            // Stored blue, green, red.
            ASSERT_EQ(image.ScanLine(y)[3 * x], rows[y][3 * x + 2]);
            ASSERT_EQ(image.ScanLine(y)[3 * x + 1], rows[y][3 * x + 1]);
            ASSERT_EQ(image.ScanLine(y)[3 * x + 2], rows[y][3 * x]);
          }
        }
    }
  }
}

// Hand-computed: Sub adds the left byte, Average floors (left + up) / 2.
TEST(PngDecoder, SubAndAverageByHand) {
  // Row 0 Sub: 10, +5, +250 -> 10, 15, 9 (wraps). Row 1 Average: x0 = 4 + 10/2 = 9,
  // x1 = 1 + (9 + 15)/2 = 13, x2 = 0 + (13 + 9)/2 = 11.
  TPngSpec spec{3, 2, 3, 8, Palette(4), {1, 10, 5, 250, 3, 4, 1, 0}, {}};
  TDecodedImage image;
  DecodePng(image, MakePng(spec));
  // The rows lie back to back in Pixels without padding, so a 3 x 2 indexed picture is exactly 6
  // bytes.
  EXPECT_EQ(TBytes(image.Pixels.begin(), image.Pixels.end()), (TBytes{10, 15, 9, 9, 13, 11}));
}

// The Paeth predictor with its ties: a (left) wins over b (up) over c (up-left).
TEST(PngDecoder, PaethTies) {
  struct TCase { uint8_t A, B, C, Expected; const char* Why; };
  const TCase cases[] = {
      {20, 20, 10, 20, "pa = pb < pc: a"},
      {16, 4, 8, 16, "pa = pc < pb: a"},
      {12, 0, 8, 0, "pb = pc < pa: b"},
      {5, 5, 5, 5, "all equal: a"},
      {10, 20, 15, 15, "pc smallest: c"},
      {100, 200, 150, 150, "pc smallest, larger values"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Why);
    // Row 0: c, b. Row 1 (Paeth): first byte predicts from b = c, so store a - c;
    // second byte stores 0 and so decodes to the predictor itself.
    TPngSpec spec{2, 2, 3, 8, Palette(256), {0, k.C, k.B, 4, uint8_t(k.A - k.C), 0}, {}};
    TDecodedImage image;
    DecodePng(image, MakePng(spec));
    // Confirms the left neighbour before the predictor is judged. The stored A - C may wrap: for A
    // = 10, C = 15 it is 251, and 15 + 251 = 266 comes back as 10.
    EXPECT_EQ(image.ScanLine(1)[0], k.A);
    EXPECT_EQ(image.ScanLine(1)[1], k.Expected);
  }
}

// IDAT boundaries anywhere (inside a row, inside the zlib header, empty chunks)
// decode exactly like one IDAT.
TEST(PngDecoder, SplitImageDataDecodesIdentically) {
  const uint32_t w = 13, h = 9;
  std::vector<TBytes> rows;
  for (uint32_t y = 0; y < h; ++y) rows.push_back(Gradient(w * 3, int(y) * 7));
  TPngSpec spec{w, h, 2, 8, {}, FilterRows(rows, 4, 3), {}};
  TDecodedImage whole;
  DecodePng(whole, MakePng(spec));
  // MakePng compresses the same Filtered bytes in the same way, so this is the length of its
  // stream. Offsets in a split list must ascend and not exceed it, since MakePng slices the stream
  // with them directly.
  const size_t zsize = Deflate(spec.Filtered).size();
  const std::vector<std::vector<size_t>> splits = {
      {1}, {2, 2, 3}, {zsize / 2}, {zsize - 1}, {5, 9, 13, 17, 21, 25}, {0, zsize}};
  for (const auto& s : splits) {
    spec.Splits = s;
    TDecodedImage split;
    DecodePng(split, MakePng(spec));
    EXPECT_EQ(split.Pixels, whole.Pixels);
  }
}

TEST(PngDecoder, ShortPaletteLeavesTheRestBlack) {
  TPngSpec spec{2, 1, 3, 8, {255, 0, 0, 0, 255, 0, 7}, {0, 0, 1}, {}};  // 2 entries and 1 stray byte
  TDecodedImage image;
  DecodePng(image, MakePng(spec));
  EXPECT_EQ(image.Format, EImagePixelFormat::Indexed8);
  EXPECT_EQ(image.Palette[0], (TImageRgb{255, 0, 0}));
  EXPECT_EQ(image.Palette[1], (TImageRgb{0, 255, 0}));
  // The stray seventh byte becomes the red of entry 2, whose green and blue stay 0.
  EXPECT_EQ(image.Palette[2], (TImageRgb{7, 0, 0}));
  for (int i = 3; i < 256; ++i) EXPECT_EQ(image.Palette[i], TImageRgb{}) << i;
}

TEST(PngDecoder, SkipsUnknownChunksBetweenRowsAndAcceptsMissingIend) {
  TBytes png = kPngSignature;
  PutChunk(png, "IHDR", Ihdr(2, 2, 8, 3));
  // This chunk sits between IHDR and PLTE, where it is skipped. One that arrives while a row is
  // incomplete is an error, as the ErrorTable case shows.
  PutChunk(png, "tEXt", {'a', 0, 'b'});
  PutChunk(png, "PLTE", Palette(3));
  PutChunk(png, "IDAT", Deflate({0, 1, 2, 0, 2, 1}));
  TDecodedImage image;
  DecodePng(image, png);  // the file stops after its image data
  EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{1, 2, 2, 1}));
}

// Broken and unsupported files, each with the message the user sees.
TEST(PngDecoder, ErrorTable) {
  const std::string invalid = "Invalid PNG Image", unsupported = "Unsupported PNG Image";
  // The signature and every CRC are correct here, so a case built from this alone fails through
  // the content or order of its chunks.
  auto png = [](std::initializer_list<std::pair<std::string, TBytes>> chunks) {
    TBytes out = kPngSignature;
    for (const auto& [type, body] : chunks) PutChunk(out, type, body);
    return out;
  };
  const TBytes okHeader = Ihdr(2, 1, 8, 3);
  const TBytes okData = Deflate({0, 1, 2});
  TBytes lengthTooLong = png({{"IHDR", okHeader}});
  // The stored length says 1000, but the file ends after the few bytes of okData and their CRC.
  PutChunk(lengthTooLong, "IDAT", okData, 1000);
  TBytes truncatedHeader = png({{"IHDR", okHeader}});
  // Three bytes of the eight that hold a chunk's length and type.
  truncatedHeader.insert(truncatedHeader.end(), {0, 0, 0});
  TBytes midRowStop = png({{"IHDR", okHeader}});
  const TBytes z = Deflate({0, 1, 2});
  // Four bytes are the two-byte zlib header and two bytes of deflate data, too few to yield the
  // three bytes of the filtered row. The tEXt chunk therefore arrives in the middle of it.
  PutChunk(midRowStop, "IDAT", TBytes(z.begin(), z.begin() + 4));
  PutChunk(midRowStop, "tEXt", {'x'});
  PutChunk(midRowStop, "IDAT", TBytes(z.begin() + 4, z.end()));
  PutChunk(midRowStop, "IEND", {});
  TBytes noCrc = png({{"IHDR", okHeader}});
  // Leaves two of the four CRC bytes of IHDR.
  noCrc.resize(noCrc.size() - 2);

  struct TCase { const char* Name; TBytes Data; std::string Message; };
  // The unsupported cases stop right after IHDR, yet they must not report the missing image data,
  // which would be the invalid message. The header's format and size therefore have to be judged
  // before the data is looked for.
  const std::vector<TCase> cases = {
      {"empty file", {}, invalid},
      {"wrong signature", {137, 'P', 'N', 'G', 13, 10, 26, 11}, invalid},
      {"IHDR of 12 bytes", png({{"IHDR", TBytes(okHeader.begin(), okHeader.end() - 1)}}), invalid},
      {"IHDR of 14 bytes", png({{"IHDR", [&] { TBytes b = okHeader; b.push_back(0); return b; }()}}), invalid},
      {"IDAT before IHDR", png({{"IDAT", okData}, {"IHDR", okHeader}, {"IEND", {}}}), invalid},
      {"PLTE before IHDR", png({{"PLTE", Palette(2)}, {"IHDR", okHeader}, {"IEND", {}}}), invalid},
      {"second IHDR", png({{"IHDR", okHeader}, {"IHDR", okHeader}, {"IDAT", okData}, {"IEND", {}}}), invalid},
      {"PLTE over 768 bytes", png({{"IHDR", okHeader}, {"PLTE", TBytes(771, 1)}}), invalid},
      {"IEND with a body", png({{"IHDR", okHeader}, {"IDAT", okData}, {"IEND", {0}}}), invalid},
      {"chunk length past the end", lengthTooLong, invalid},
      {"chunk header cut short", truncatedHeader, invalid},
      {"CRC cut short", noCrc, invalid},
      {"filter type 5", png({{"IHDR", okHeader}, {"IDAT", Deflate({5, 1, 2})}, {"IEND", {}}}), invalid},
      {"not a zlib stream", png({{"IHDR", okHeader}, {"IDAT", {1, 2, 3, 4, 5}}, {"IEND", {}}}), invalid},
      {"rows beyond the height", png({{"IHDR", okHeader}, {"IDAT", Deflate({0, 1, 2, 0, 3, 4})}, {"IEND", {}}}), invalid},
      {"image data ends early", png({{"IHDR", Ihdr(2, 3, 8, 3)}, {"IDAT", okData}, {"IEND", {}}}), invalid},
      {"no image data at all", png({{"IHDR", okHeader}, {"IEND", {}}}), invalid},
      {"other chunk inside a row", midRowStop, invalid},
      {"gray", png({{"IHDR", Ihdr(2, 1, 8, 0)}}), unsupported},
      {"gray with alpha", png({{"IHDR", Ihdr(2, 1, 8, 4)}}), unsupported},
      {"truecolour with alpha", png({{"IHDR", Ihdr(2, 1, 8, 6)}}), unsupported},
      {"4-bit palette", png({{"IHDR", Ihdr(2, 1, 4, 3)}}), unsupported},
      {"16-bit truecolour", png({{"IHDR", Ihdr(2, 1, 16, 2)}}), unsupported},
      {"interlaced", png({{"IHDR", Ihdr(2, 1, 8, 3, 1)}}), unsupported},
      {"wider than 16384", png({{"IHDR", Ihdr(16385, 1, 8, 3)}}), unsupported},
      {"height near 2^32", png({{"IHDR", Ihdr(1, 0xFFFFFFFFu, 8, 2)}}), unsupported},
  };
  for (const TCase& k : cases) EXPECT_EQ(ErrorOf(DecodePng, k.Data), k.Message) << k.Name;
}

TEST(XyzDecoder, DecodesPaletteAndRows) {
  TBytes body(768 + 6, 0);
  // Entry 5 starts at byte 15 of the palette, stored red, green, blue.
  body[3 * 5] = 10, body[3 * 5 + 1] = 20, body[3 * 5 + 2] = 30;
  for (int i = 0; i < 6; ++i) body[768 + i] = uint8_t(i);
  TDecodedImage image;
  DecodeXyz(image, MakeXyz(3, 2, body));
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 2);
  EXPECT_EQ(image.Palette[5], (TImageRgb{10, 20, 30}));
  EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
}

TEST(XyzDecoder, StreamEndingEarlyLeavesIndexZero) {
  TBytes body(768 + 4, 9);
  TBytes file = MakeXyz(4, 2, body);  // 8 pixels promised, 4 given
  TDecodedImage image;
  DecodeXyz(image, file);
  EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{9, 9, 9, 9, 0, 0, 0, 0}));
  // Cutting the stream itself short behaves the same.
  TBytes full(768 + 8, 9);
  TBytes cut = MakeXyz(4, 2, full);
  // Removes the four-byte Adler-32 checksum and the last two bytes of the deflate data.
  cut.resize(cut.size() - 6);
  DecodeXyz(image, cut);
  EXPECT_EQ(image.Palette[0], (TImageRgb{9, 9, 9}));
}

TEST(XyzDecoder, ErrorTable) {
  TBytes wide = MakeXyz(1, 1, TBytes(769, 0));
  // Bytes 4 and 5 are the low and high byte of the width, right after the signature: 0x41 * 256 +
  // 1 = 16641.
  wide[4] = 0x01, wide[5] = 0x41;  // 16641 wide
  // 0x78 0x9C is a valid zlib header, but the 0xFF after it selects the reserved deflate block
  // type. The failure thus comes from inflating and carries the zlib message, not the XYZ one.
  TBytes garbage = {'X', 'Y', 'Z', '1', 1, 0, 1, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF};
  // Both sides are exactly 16384, not over it, so the refusal has to come from the promised size
  // against the few bytes present. A small shortfall is still accepted, as in
  // StreamEndingEarlyLeavesIndexZero.
  TBytes huge = MakeXyz(16384, 16384, TBytes(768, 0));  // 256 MB promised by a few bytes
  struct TCase { const char* Name; TBytes Data; std::string Message; };
  const std::vector<TCase> cases = {
      {"wrong signature", {'X', 'Y', 'Z', '2', 1, 0, 1, 0}, "Invalid XYZ Image"},
      {"header cut short", {'X', 'Y', 'Z', '1', 1, 0}, "Invalid XYZ Image"},
      {"wider than 16384", wide, "Invalid XYZ Image"},
      {"broken zlib data", garbage, "Zlib Error"},
      {"tiny file claiming a huge picture", huge, "Invalid XYZ Image"},
  };
  for (const TCase& k : cases) EXPECT_EQ(ErrorOf(DecodeXyz, k.Data), k.Message) << k.Name;
}

TEST(BmpDecoder, VariantsDecodeAlike) {
  const std::vector<TBytes> rows = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<std::vector<uint8_t>> palette = {{0, 0, 0}, {255, 0, 0}, {0, 128, 0}};
  // RLE8 for the same picture, rows stored bottom-up: runs of one 4, 5 and 6;
  // end of line; a literal 1, 2, 3 padded to even; end of bitmap.
  const TBytes rle = {1, 4, 1, 5, 1, 6, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
  struct TCase { const char* Name; TBmpSpec Spec; };
  const TCase cases[] = {
      {"40-byte header, bottom-up", {3, 2, false, false, palette, rows, {}}},
      {"40-byte header, top-down", {3, 2, true, false, palette, rows, {}}},
      {"12-byte core header", {3, 2, false, true, [] {
                                 // The 12-byte header has no colour count, so an 8-bit file must
                                 // carry all 256 entries. Entry 3 is then an explicit black, while
                                 // the other variants simply have no entry 3.
                                 std::vector<std::vector<uint8_t>> p(256, {0, 0, 0});
                                 p[1] = {255, 0, 0}, p[2] = {0, 128, 0};
                                 return p;
                               }(), rows, {}}},
      {"RLE8", {3, 2, false, false, palette, {}, rle}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TDecodedImage image;
    DecodeBmp(image, MakeBmp(k.Spec));
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.Format, EImagePixelFormat::Indexed8);
    EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(image.Palette[1], (TImageRgb{255, 0, 0}));
    EXPECT_EQ(image.Palette[2], (TImageRgb{0, 128, 0}));
    EXPECT_EQ(image.Palette[3], TImageRgb{});
  }
}

TEST(BmpDecoder, RleDeltaAndOverlongRunsStayInside) {
  // Delta right 1, up 1 from the bottom-left, then a run of 200 that must be clipped.
  TBmpSpec spec{3, 2, false, false, {{0, 0, 0}}, {}, {0, 2, 1, 1, 200, 7, 0, 1}};
  TDecodedImage image;
  DecodeBmp(image, MakeBmp(spec));
  // The delta moves from the bottom row to x = 1 of the top row. Two of the 200 pixels fit before
  // the right edge; the rest are dropped and do not spill into the row below.
  EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{0, 7, 7, 0, 0, 0}));
}

TEST(BmpDecoder, ErrorTable) {
  TBytes good = MakeBmp({3, 2, false, false, {{0, 0, 0}}, {{1, 2, 3}, {4, 5, 6}}, {}});
  // Overwrites bytes of a fresh copy of good; at is an offset in the file, whose info header
  // starts at 14. Multi-byte fields are little-endian, so {0, 1, 0, 0} at 46 means 256 palette
  // entries, 1024 bytes in a 66-byte file.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    TBytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    return b;
  };
  TBytes cut = good;
  // The lost byte is only padding: rows of 3 pixels are stored in 4 bytes. The file must be
  // refused even though every pixel is still there.
  cut.resize(cut.size() - 1);
  struct TCase { const char* Name; TBytes Data; };
  const std::vector<TCase> cases = {
      {"not a bitmap", {'P', 'K', 3, 4}},
      {"pixel offset past the end", patched(10, {0xFF, 0xFF, 0, 0})},
      {"pixel rows past the end", cut},
      {"header size 20", patched(14, {20, 0, 0, 0})},
      {"header larger than the file", patched(14, {0, 1, 0, 0})},
      {"4 bits per pixel", patched(28, {4, 0})},
      {"32 bits per pixel", patched(28, {32, 0})},
      {"bitfields compression", patched(30, {3, 0, 0, 0})},
      {"negative width", patched(18, {0xFD, 0xFF, 0xFF, 0xFF})},
      {"taller than 16384", patched(22, {0x01, 0x41, 0, 0})},
      {"palette count past the end", patched(46, {0, 1, 0, 0})},
      {"tiny run-length file claiming 16384 x 16384",
       MakeBmp({16384, 16384, false, false, {{0, 0, 0}}, {}, {0, 1}})},
  };
  for (const TCase& k : cases) EXPECT_EQ(ErrorOf(DecodeBmp, k.Data), "Invalid Bitmap Image.") << k.Name;
  // A count of 65536, far more than an 8-bit picture can use.
  EXPECT_EQ(ErrorOf(DecodeBmp, patched(46, {0, 0, 1, 0})), "Invalid Bitmap Image.");
}

TEST(BmpDecoder, TruecolourKeepsBlueGreenRed) {
  TBmpSpec spec{1, 1, false, false, {}, {{10, 20, 30}}, {}, 24};
  TDecodedImage image;
  DecodeBmp(image, MakeBmp(spec));
  EXPECT_EQ(image.Format, EImagePixelFormat::Bgr24);
  // The stored row is 4 bytes long, and its padding byte must not reach Pixels.
  EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{10, 20, 30}));
}

// The first bytes choose the decoder, whatever the file is called.
TEST(LoadImageFile, SignatureWinsOverTheName) {
  const std::string path = ::testing::TempDir() + "really_a_bitmap.png";
  {
    const TBytes bmp = MakeBmp({1, 1, false, false, {{0, 0, 0}, {1, 2, 3}}, {{1}}, {}});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  }
  TDecodedImage image;
  LoadImageFile(image, path);
  EXPECT_EQ(image.Palette[1], (TImageRgb{1, 2, 3}));
  std::remove(path.c_str());
  // With the file gone, the error is a file error and not one about the picture's contents.
  EXPECT_THROW(LoadImageFile(image, path), EFileError);
}

TEST(LoadImageFile, EmptyPictureIsRejected) {
  // With width 0 each of the three rows is just its filter byte, so the data agrees with the
  // header and only the empty size is left to object to.
  TPngSpec spec{0, 3, 3, 8, {}, {0, 0, 0}, {}};
  TDecodedImage image;
  try {
    LoadImageMemory(image, MakePng(spec));
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    // The text is the bitmap message although the file is a PNG, so callers cannot tell the format
    // from it.
    EXPECT_STREQ(e.what(), "Invalid Bitmap Image.");
  }
}

// Every prefix of a valid file, and every single-byte corruption of it,
// ends in a picture or the decoder's own error, never anything else.
TEST(ImageDecoders, TruncatedAndCorruptedFilesFailCleanly) {
  std::vector<TBytes> rows;
  for (int y = 0; y < 3; ++y) rows.push_back(Gradient(4 * 3, y));
  // The split at offset 7 gives two IDAT chunks, so cuts and changed bytes also fall on a chunk
  // boundary inside the compressed stream.
  const TBytes png = MakePng({4, 3, 2, 8, {}, FilterRows(rows, 4, 3), {7}});
  const TBytes xyz = MakeXyz(2, 2, TBytes(772, 5));
  const TBytes bmp = MakeBmp({3, 2, false, false, {{1, 2, 3}}, {}, {1, 4, 1, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}});
  for (const TBytes* file : {&png, &xyz, &bmp}) {
    // Runs from the empty file up to and including the whole one.
    for (size_t cut = 0; cut <= file->size(); ++cut) {
      TDecodedImage image;
      try {
        // Both outcomes pass, and the picture itself is not checked. An exception of another type
        // is not caught and fails the test.
        LoadImageMemory(image, std::span<const uint8_t>(file->data(), cut));
      } catch (const EKestrelError&) {
      }
    }
    for (size_t at = 0; at < file->size(); ++at)
      for (uint8_t flip : {0x01, 0x80, 0xFF}) {
        TBytes broken = *file;
        // The masks flip the lowest bit, the highest bit and all eight, giving small, large and
        // complete changes of a length, size or count.
        broken[at] ^= flip;
        TDecodedImage image;
        try {
          LoadImageMemory(image, broken);
        } catch (const EKestrelError&) {
        }
      }
  }
}
