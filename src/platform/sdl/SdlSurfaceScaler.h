// Draws an RGB565 picture into an SDL surface scaled by a whole factor
// (nearest neighbour), on the calling thread: one table lookup per source
// pixel, each scaled row written once and copied for the rows below it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class TSdlSurfaceScaler {
 public:
  // Fills the whole surface black.
  static void Clear(SDL_Surface& surface);
  // Draws width x height pixels (pitch in pixels) at (left, top), each
  // pixel scale x scale; the part outside the surface is left out.
  void Draw(SDL_Surface& surface, const uint16_t* pixels, int width, int height, int pitch, int left, int top,
            int scale);

 private:
  // The surface's value of every RGB565 colour, built when the format changes.
  void Prepare(const SDL_PixelFormat& format);

  uint32_t Format = SDL_PIXELFORMAT_UNKNOWN;
  std::vector<uint32_t> Colours;
};
