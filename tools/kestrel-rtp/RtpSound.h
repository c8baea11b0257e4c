// System and battle sounds, synthesised into 16-bit mono RIFF PCM waves.
#pragma once

#include <string>

class TRtpSound {
 public:
  static void WriteAll(const std::string& folder);
};
