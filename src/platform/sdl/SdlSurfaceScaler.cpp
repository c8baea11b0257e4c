/*
 * Converts and enlarges a picture straight into a surface's own pixel format. Draw refreshes the
 * colour table through Prepare, locks the surface, clips the picture to it, then builds the first
 * visible line of each source row and copies it downwards. Surface pixels outside the picture keep
 * their old contents, so a caller wanting black borders calls Clear.
 */
#include "platform/sdl/SdlSurfaceScaler.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds the surface locked while its pixels are written.
class TSurfaceLock {
 public:
  explicit TSurfaceLock(SDL_Surface& surface) : Surface(surface) {
    // Also true when the surface needs no locking, so Draw has one flag to test.
    Locked = !SDL_MUSTLOCK(&Surface) || SDL_LockSurface(&Surface) == 0;
  }
  ~TSurfaceLock() {
    if (Locked && SDL_MUSTLOCK(&Surface)) SDL_UnlockSurface(&Surface);
  }
  TSurfaceLock(const TSurfaceLock&) = delete;
  TSurfaceLock& operator=(const TSurfaceLock&) = delete;
  bool Locked = false;

 private:
  SDL_Surface& Surface;
};

void Store(uint8_t* at, int bytes, uint32_t value) {
  switch (bytes) {
    // memcpy because the address need not be aligned for a wider store.
    case 4: std::memcpy(at, &value, 4); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case 3:
      // Three bytes in memory order of the host's value.
      if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
      } else {
        at[0] = static_cast<uint8_t>(value >> 16);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value);
      }
      break;
    default: *at = static_cast<uint8_t>(value); break;
  }
}

}  // namespace

void TSdlSurfaceScaler::Clear(SDL_Surface& surface) {
  SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 0, 0));
}

void TSdlSurfaceScaler::Prepare(const SDL_PixelFormat& format) {
  // The 65536 entries are rebuilt only when the pixel format code differs from the last one used.
  if (format.format == Format && !Colours.empty()) return;
  Colours.resize(65536);
  for (uint32_t c = 0; c < 65536; ++c) {
    // Five and six bits widened to eight, as the renderer's RGB565 texture shows them.
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the low ones so full intensity stays full: 31 gives 248 | 7 =
    // 255, where a plain shift would stop at 248.
    Colours[c] = SDL_MapRGB(&format, static_cast<Uint8>((r << 3) | (r >> 2)),
                            static_cast<Uint8>((g << 2) | (g >> 4)), static_cast<Uint8>((b << 3) | (b >> 2)));
  }
  Format = format.format;
}

void TSdlSurfaceScaler::Draw(SDL_Surface& surface, const uint16_t* pixels, int width, int height, int pitch,
                             int left, int top, int scale) {
  if (pixels == nullptr || surface.format == nullptr || width <= 0 || height <= 0 || scale <= 0) return;
  Prepare(*surface.format);
  TSurfaceLock lock(surface);
  if (!lock.Locked || surface.pixels == nullptr) return;
  const int bytes = surface.format->BytesPerPixel;
  // The source columns and rows whose scaled pixels reach the surface.
  const int x0 = left < 0 ? -left / scale : 0, x1 = std::min(width, (surface.w - left + scale - 1) / scale);
  const int y0 = top < 0 ? -top / scale : 0, y1 = std::min(height, (surface.h - top + scale - 1) / scale);
  if (x0 >= x1 || y0 >= y1) return;
  auto* base = static_cast<uint8_t*>(surface.pixels);
  for (int y = y0; y < y1; ++y) {
    const int firstRow = std::max(0, top + y * scale), endRow = std::min(surface.h, top + (y + 1) * scale);
    if (firstRow >= endRow) continue;
    uint8_t* row = base + static_cast<size_t>(firstRow) * surface.pitch;
    const uint16_t* source = pixels + static_cast<size_t>(y) * pitch;
    const int from = std::max(0, left + x0 * scale), to = std::min(surface.w, left + x1 * scale);
    // The fast path writes whole blocks of scale words, so it needs four-byte pixels and no column
    // cut at either edge.
    if (bytes == 4 && from == left + x0 * scale && to == left + x1 * scale) {
      // Wholly inside: each source pixel becomes scale equal words.
      auto* out = reinterpret_cast<uint32_t*>(row) + from;
      for (int x = x0; x < x1; ++x, out += scale) std::fill_n(out, scale, Colours[source[x]]);
    } else {
      // Walks surface pixels and maps each back to its column: with left -5 and scale 2, x 0 reads
      // column 5 / 2 = 2.
      for (int x = from; x < to; ++x) Store(row + static_cast<size_t>(x) * bytes, bytes, Colours[source[(x - left) / scale]]);
    }
    const size_t span = static_cast<size_t>(to - from) * bytes;
    // Copies only the drawn span, leaving pixels beside the picture untouched.
    for (int r = firstRow + 1; r < endRow; ++r)
      std::memcpy(base + static_cast<size_t>(r) * surface.pitch + static_cast<size_t>(from) * bytes,
                  row + static_cast<size_t>(from) * bytes, span);
  }
}
