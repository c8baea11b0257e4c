// The picture of a map as the player draws its tiles: a generated map's
// layers as one seed makes them (or its stored layers), so that an author
// can see what a generator setting produces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TMapPreviewOptions {
  std::string GameFolder;
  int32_t MapId = 0;
  uint64_t Seed = 0;
  std::string Output;
  std::string RuntimePackage;          // empty: the game folder only
  std::optional<int32_t> HeroX, HeroY;  // the hero's arrival cell; none by default
  std::optional<int32_t> Mode;          // overrides the map's generator mode
  bool Stored = false;                  // the stored layers, not generated ones
};

class TMapPreview {
 public:
  // The largest picture side; a bigger map is drawn with smaller cells.
  static constexpr int32_t kMaxSide = 4096;

  // Writes the PNG picture. Raises on a missing or broken file.
  static void Run(const TMapPreviewOptions& options);
  // Parses the arguments after "preview-map": GAME MAP --seed N OUT.png and
  // the options; false on a malformed command line.
  static bool Parse(int argc, char** argv, TMapPreviewOptions& options);
};
