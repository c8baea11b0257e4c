// The window skin ("System") and the battle graphic ("System2").
#pragma once

#include <string>

class TRtpCanvas;

class TRtpSystemArt {
 public:
  // Draws a 6 x 10 digit (0 to 9, or 10 for a colon) with its top-left
  // corner at (x, y): a ramp face shaded downwards with a dark rim.
  static void Digit(TRtpCanvas& c, int x, int y, int digit, int ramp);
  static void WriteSystem(const std::string& folder);
  static void WriteSystem2(const std::string& folder);
};
