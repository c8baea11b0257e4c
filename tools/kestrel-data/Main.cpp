// kestrel-data: shows data files as JSON, builds them back, checks a game.
//
//   kestrel-data dump [--raw] FILE  print a .qdb, .qmt, .qmu or .qsd file as JSON
//                                   (--raw: the whole file as hex, whatever it holds)
//   kestrel-data build JSON OUT     write the file a JSON document describes
//   kestrel-data check GAMEFOLDER [RTPFOLDER]
//                                   list the problems of a game; exit code 1 when any
//   kestrel-data preview-map GAMEFOLDER MAP --seed N OUT.png [--rtp RTPFOLDER]
//                [--hero X,Y] [--mode M] [--stored]
//                                   draw a map's layers (a generated map as seed N
//                                   builds them) into a PNG picture
#include <cstdio>
#include <iostream>
#include <string>

#include "app/DataFiles.h"
#include "GameCheck.h"
#include "MapPreview.h"
#include "format/DataFile.h"
#include "platform/FileSystem.h"
#include "platform/MessageText.h"
#include "script/Scripter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kestrel-data dump [--raw] FILE\n"
               "       kestrel-data build JSON OUT\n"
               "       kestrel-data check GAMEFOLDER [RTPFOLDER]\n"
               "       kestrel-data preview-map GAMEFOLDER MAP --seed N OUT.png [--rtp RTPFOLDER] [--hero X,Y]\n"
               "                                [--mode M] [--stored]\n");
  return 2;
}

// Largest JSON document build reads.
constexpr uint64_t kMaxJsonSize = uint64_t{4} << 30;

// A file the player could not load is refused with the player's message,
// unless raw asks for the lossless hex form of whatever the file holds.
int Dump(const std::string& path, bool raw) {
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  if (raw) {
    std::cout << TChunkJson::Pretty(TDataFiles::Raw(bytes));
    return 0;
  }
  try {
    ParseDataFile(path, bytes, [](std::span<const uint8_t> file) { TDataFiles::Check(file); });
  } catch (const EReadError& e) {
    std::fprintf(stderr, "kestrel-data: %s: %s\n", path.c_str(), MessageLines(e.what()).c_str());
    return 1;
  }
  std::string warning;
  const TJson json = TDataFiles::Dump(bytes, warning);
  if (!warning.empty()) std::fprintf(stderr, "kestrel-data: %s: kept as hex: %s\n", path.c_str(), warning.c_str());
  std::cout << TChunkJson::Pretty(json);
  return 0;
}

int Build(const std::string& jsonPath, const std::string& outPath) {
  std::vector<uint8_t> text;
  if (PlatformReadFile(jsonPath, kMaxJsonSize, text) != EPlatformReadResult::Ok) {
    throw EFileError("The file " + jsonPath + " cannot be opened.");
  }
  TJson json;
  try {
    json = TJson::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw EJsonShape(std::string("not valid JSON: ") + e.what());
  }
  WriteDataFileAtomically(outPath, TDataFiles::Build(json));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Saved events hold their interpreter's record.
  RegisterEventInterpreter();
  const std::string command = argv[1];
  try {
    if (command == "dump" && argc == 3) return Dump(argv[2], false);
    if (command == "dump" && argc == 4 && std::string(argv[2]) == "--raw") return Dump(argv[3], true);
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "check" && (argc == 3 || argc == 4)) {
      return TGameCheck::Run(argv[2], argc == 4 ? argv[3] : "", std::cout) ? 0 : 1;
    }
    if (command == "preview-map") {
      TMapPreviewOptions options;
      if (!TMapPreview::Parse(argc - 2, argv + 2, options)) return Usage();
      TMapPreview::Run(options);
      return 0;
    }
  } catch (const EJsonShape& e) {
    std::fprintf(stderr, "kestrel-data: %s\n", e.what());
    return 2;
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "kestrel-data: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrel-data: %s\n", e.what());
    return 2;
  }
  return Usage();
}
