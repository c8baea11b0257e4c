// The program's own scaling into a window surface: each board pixel becomes
// a scale x scale block of the surface's colour for it, at the given place,
// clipped to the surface, for the surface formats windows come in.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/SdlSurfaceScaler.h"

namespace sdl_surface_scaler_test {

struct TSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

TSurface MakeSurface(int width, int height, uint32_t format) {
  return TSurface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
}

// The surface pixel at (x, y) as the surface stores it.
uint32_t At(const SDL_Surface& s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
  uint32_t value = 0;
  std::memcpy(&value, row + static_cast<size_t>(x) * s.format->BytesPerPixel, s.format->BytesPerPixel);
  return value;
}

// Whether the surface holds the colour at (x, y), in the surface's own terms.
bool Holds(const SDL_Surface& s, int x, int y, SDL_Color c) { return At(s, x, y) == SDL_MapRGB(s.format, c.r, c.g, c.b); }

// A 3 x 2 picture: pure red, green and blue, then white, black and a grey.
const std::vector<uint16_t> kPicture = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
const SDL_Color kColours[] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0},
                              {255, 255, 255, 0}, {0, 0, 0, 0}, {132, 130, 132, 0}};

TEST(SdlSurfaceScaler, EveryPixelBecomesABlockInEveryWindowFormat) {
  struct TCase {
    uint32_t Format;
    int Scale, Left, Top;
  };
  const TCase cases[] = {
      {SDL_PIXELFORMAT_RGB888, 1, 0, 0},   {SDL_PIXELFORMAT_RGB888, 3, 2, 1},
      {SDL_PIXELFORMAT_ARGB8888, 2, 1, 2}, {SDL_PIXELFORMAT_BGR888, 2, 0, 0},
      {SDL_PIXELFORMAT_RGB565, 4, 3, 0},   {SDL_PIXELFORMAT_RGB24, 2, 1, 1},
  };
  for (const TCase& c : cases) {
    TSurface surface = MakeSurface(16, 12, c.Format);
    ASSERT_NE(surface, nullptr);
    TSdlSurfaceScaler::Clear(*surface);
    TSdlSurfaceScaler scaler;
    scaler.Draw(*surface, kPicture.data(), 3, 2, 3, c.Left, c.Top, c.Scale);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const int sx = (x - c.Left) / c.Scale, sy = (y - c.Top) / c.Scale;
        const bool inside = x >= c.Left && y >= c.Top && sx < 3 && sy < 2;
        const SDL_Color want = inside ? kColours[sy * 3 + sx] : SDL_Color{0, 0, 0, 0};
        ASSERT_TRUE(Holds(*surface, x, y, want))
            << "format " << SDL_GetPixelFormatName(c.Format) << " scale " << c.Scale << " at " << x << "," << y;
      }
  }
}

TEST(SdlSurfaceScaler, APictureReachingPastTheSurfaceIsClipped) {
  TSurface surface = MakeSurface(5, 3, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(surface, nullptr);
  TSdlSurfaceScaler::Clear(*surface);
  TSdlSurfaceScaler scaler;
  // Scale 2 from (-1, -1): the first column and row are cut in half, the
  // right part runs off the surface.
  scaler.Draw(*surface, kPicture.data(), 3, 2, 3, -1, -1, 2);
  EXPECT_TRUE(Holds(*surface, 0, 0, kColours[0]));
  EXPECT_TRUE(Holds(*surface, 1, 0, kColours[1]));
  EXPECT_TRUE(Holds(*surface, 4, 0, kColours[2]));
  EXPECT_TRUE(Holds(*surface, 0, 1, kColours[3]));
  EXPECT_TRUE(Holds(*surface, 2, 2, kColours[4]));
  EXPECT_TRUE(Holds(*surface, 4, 2, kColours[5]));
  // Wholly outside: nothing is written.
  TSdlSurfaceScaler::Clear(*surface);
  scaler.Draw(*surface, kPicture.data(), 3, 2, 3, 5, 0, 1);
  scaler.Draw(*surface, kPicture.data(), 3, 2, 3, -6, 0, 2);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_TRUE(Holds(*surface, x, y, SDL_Color{0, 0, 0, 0})) << x << "," << y;
}

}  // namespace sdl_surface_scaler_test
