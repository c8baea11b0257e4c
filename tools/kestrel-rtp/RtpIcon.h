// The program's desktop icon: a lit lantern with a soft glow, drawn in the
// package palette and written as a true-colour PNG with an alpha channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TRtpIcon {
 public:
  static constexpr int kSize = 48;
  // kSize x kSize pixels of red, green, blue and alpha, rows top-down.
  static std::vector<uint8_t> Pixels();
  // Writes Pixels as an RGBA PNG. Raises EFileError on failure.
  static void Write(const std::string& path);
};
