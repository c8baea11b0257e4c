// Battle pictures (monsters, backdrops, effect sheets), panoramas, the
// title and game-over screens and the pictures event commands show.
#pragma once

#include <string>

class TRtpBattleArt {
 public:
  static void WritePanoramas(const std::string& folder);
  static void WriteMonsters(const std::string& folder);
  static void WriteBackdrops(const std::string& folder);
  static void WriteEffects(const std::string& folder);
  static void WriteTitle(const std::string& folder);
  static void WriteGameOver(const std::string& folder);
  static void WritePictures(const std::string& folder);
};
