// Short looping pieces written as standard MIDI files (format 1, General
// MIDI programs) with a loop marker (controller 111) where each loops.
#pragma once

#include <string>

class TRtpMusic {
 public:
  static void WriteAll(const std::string& folder);
};
