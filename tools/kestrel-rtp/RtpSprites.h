// Character sets (walking sprites, doors, chests, vehicles) and face sets.
#pragma once

#include <string>

class TRtpSprites {
 public:
  static void WriteCharSets(const std::string& folder);
  static void WriteFaceSets(const std::string& folder);
};
