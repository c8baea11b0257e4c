// Battle pictures (monsters, backdrops, effect sheets) and panoramas.
#pragma once

#include <string>

class TRtpBattleArt {
 public:
  static void WritePanoramas(const std::string& folder);
  static void WriteMonsters(const std::string& folder);
  static void WriteBackdrops(const std::string& folder);
  static void WriteEffects(const std::string& folder);
};
