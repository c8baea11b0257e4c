// The chip sets (480 x 256 tile pictures) and their tileset data.
#pragma once

#include <string>

class TRtpChipSets {
 public:
  // Writes every chip set as "<name>.png" and its tileset record fields as
  // "<name>.json" into folder.
  static void WriteAll(const std::string& folder);
};
