// The package's movie: two seconds of 160 x 120 at 20 frames a second,
// four half-second scenes of a plain colour with a monster of the package
// walking across, each opened by one of the package's sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TRtpMovie {
 public:
  static constexpr int kWidth = 160, kHeight = 120, kFramesPerSecond = 20, kFrames = 40;
  static constexpr int kSceneFrames = 10;
  struct TColour { uint8_t Red, Green, Blue; };
  // The background of each scene.
  static constexpr std::array<TColour, 4> kScenes = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

  // Writes folder/Opening.avi from the monster pictures and sounds already
  // written under root.
  static void Write(const std::string& root, const std::string& folder);
};
