// Decoding a 480 x 256 palette PNG (a chip-set sized picture) by our decoder
// and by libpng side by side.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"

#ifdef KESTREL_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

// Builds one palette PNG in memory and times decoding it with DecodePng and, when
// KESTREL_HAVE_LIBPNG is defined, with libpng. TestPng filters, compresses and wraps the rows
// once, and both benchmarks read that same static buffer. Both count 480 x 256 decoded bytes per
// iteration, so their rates compare directly. Put32 writes the high byte first, the order PNG uses
// for its integers.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Tile-like content with every filter type in turn, compressed at level 6.
const std::vector<uint8_t>& TestPng() {
  static const std::vector<uint8_t> png = [] {
    const int w = 480, h = 256;
    std::vector<uint8_t> raw;
    // PNG treats the row above the first as zeros, hence the cleared prior.
    std::vector<uint8_t> prior(w, 0), row(w);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        row[x] = static_cast<uint8_t>(((x / 16 + y / 16) % 7) * 16 + ((x * x + y * 3) % 11) + ((x ^ y) & 3));
      const int type = y % 5;
      raw.push_back(static_cast<uint8_t>(type));
      for (int x = 0; x < w; ++x) {
        // Left, above and upper left neighbours, zero outside the picture. At one byte per pixel
        // the left neighbour is one byte back.
        const int a = x > 0 ? row[x - 1] : 0, b = prior[x], c = x > 0 ? prior[x - 1] : 0;
        int p = 0;
        if (type == 1) p = a;
        if (type == 2) p = b;
        if (type == 3) p = (a + b) / 2;
        if (type == 4) {
          const int pp = a + b - c, pa = std::abs(pp - a), pb = std::abs(pp - b), pc = std::abs(pp - c);
          // Ties must go to a, then b, then c, as in the decoder's predictor. With a = 10, b = 20,
          // c = 15 the distances are 5, 5 and 0, so c wins.
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and adding 10 back gives 5.
        raw.push_back(static_cast<uint8_t>(row[x] - p));
      }
      prior = row;
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    // compress2 has replaced the upper bound in size with the real length.
    z.resize(size);
    std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    // Eight bits per pixel, colour type 3 (palette), standard compression and filtering, no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
    AppendPngChunk(out, "IHDR", ihdr);
    std::vector<uint8_t> plte;
    for (int i = 0; i < 256; ++i) plte.insert(plte.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3)});
    AppendPngChunk(out, "PLTE", plte);
    // Image data in 8 KB chunks, as common writers do.
    for (size_t at = 0; at < z.size(); at += 8192)
      AppendPngChunk(out, "IDAT", std::span<const uint8_t>(z).subspan(at, std::min<size_t>(8192, z.size() - at)));
    AppendPngChunk(out, "IEND", {});
    return out;
  }();
  return png;
}

void BM_DecodePngOurs(benchmark::State& state) {
  const auto& png = TestPng();
  TDecodedImage image;
  for (auto _ : state) {
    DecodePng(image, png);
    benchmark::DoNotOptimize(image.Pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_DecodePngOurs)->Unit(benchmark::kMicrosecond);

#ifdef KESTREL_HAVE_LIBPNG
void BM_DecodePngLibpng(benchmark::State& state) {
  const auto& png = TestPng();
  std::vector<uint8_t> pixels(480 * 256);
  std::vector<png_bytep> rows(256);
  for (int y = 0; y < 256; ++y) rows[y] = pixels.data() + y * 480;
  for (auto _ : state) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    struct TSource { const std::vector<uint8_t>* Data; size_t Pos; } source{&png, 0};
    // With no error handler given, libpng reports failure by jumping back here, so this must be
    // set before reading starts.
    if (setjmp(png_jmpbuf(p))) {
      png_destroy_read_struct(&p, &info, nullptr);
      state.SkipWithError("libpng failed");
      break;
    }
    png_set_read_fn(p, &source, [](png_structp s, png_bytep to, png_size_t n) {
      auto* src = static_cast<TSource*>(png_get_io_ptr(s));
      std::copy_n(src->Data->data() + src->Pos, n, to);
      src->Pos += n;
    });
    // No transformations are requested, so the rows receive plain palette indices, one byte per
    // pixel.
    png_read_info(p, info);
    png_read_image(p, rows.data());
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_DecodePngLibpng)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
