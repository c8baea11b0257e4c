// kestrel-rtp OUTDIR: writes the free run-time package (pictures, sounds,
// music, a movie and tileset data, all made here by code) under OUTDIR.
// kestrel-rtp --icon FILE.png: writes the program's 48 x 48 desktop icon.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "RtpBattle.h"
#include "RtpChipSets.h"
#include "RtpIcon.h"
#include "RtpMovie.h"
#include "RtpMusic.h"
#include "RtpSound.h"
#include "RtpSprites.h"
#include "RtpSystem.h"

int main(int argc, char** argv) {
  const bool icon = argc == 3 && std::string(argv[1]) == "--icon";
  // An option-like OUTDIR is a mistyped option, not a folder to fill.
  if ((argc != 2 && !icon) || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: kestrel-rtp OUTDIR\n       kestrel-rtp --icon FILE.png\n");
    return 2;
  }
  try {
    if (icon) {
      TRtpIcon::Write(argv[2]);
      return 0;
    }
    const std::string out = argv[1];
    auto folder = [&](const char* name) {
      const std::string path = out + "/" + name;
      std::filesystem::create_directories(path);
      return path;
    };
    TRtpSystemArt::WriteSystem(folder("System"));
    TRtpSystemArt::WriteSystem2(folder("System2"));
    TRtpChipSets::WriteAll(folder("ChipSet"));
    TRtpSprites::WriteCharSets(folder("CharSet"));
    TRtpSprites::WriteFaceSets(folder("FaceSet"));
    TRtpBattleArt::WritePanoramas(folder("Panorama"));
    TRtpBattleArt::WriteMonsters(folder("Monster"));
    TRtpBattleArt::WriteBackdrops(folder("Backdrop"));
    TRtpBattleArt::WriteEffects(folder("Battle"));
    TRtpBattleArt::WriteTitle(folder("Title"));
    TRtpBattleArt::WriteGameOver(folder("GameOver"));
    TRtpBattleArt::WritePictures(folder("Picture"));
    TRtpSound::WriteAll(folder("Sound"));
    TRtpMusic::WriteAll(folder("Music"));
    TRtpMovie::Write(out, folder("Movie"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrel-rtp: %s\n", e.what());
    return 1;
  }
  return 0;
}
