// What the hero, the map and the field ask of the screen effects and the
// pictures, which sit above them: a flash of the whole screen, pictures and
// effects that follow the camera, and the end of the map's effects when the
// hero goes to another map.
#pragma once

#include <cstdint>

class TQelgScreenEffects {
 public:
  virtual ~TQelgScreenEffects() = default;
  // A flash of the whole screen (colour 0 .. 31, strength, frames).
  virtual void Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) = 0;
  // The camera moved by (dx, dy) units of 1/16 pixel.
  virtual void Scrolled(int32_t dx, int32_t dy) = 0;
  // A transfer placed the hero on another map: the flash stops, the
  // pictures and the map's battle animation go.
  virtual void MapChanged() = 0;
};

// The registered effects; the world on its own (tools, tests) shows none.
// The setter takes a non-owning pointer or nullptr.
TQelgScreenEffects& ScreenEffects();
void SetScreenEffects(TQelgScreenEffects* effects);
bool HasScreenEffects();
