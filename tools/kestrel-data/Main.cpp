// kestrel-data: shows data files as JSON, builds them back, checks a game.
//
//   kestrel-data dump FILE          print a .qdb, .qmt, .qmu or .qsd file as JSON
//   kestrel-data build JSON OUT     write the file a JSON document describes
//   kestrel-data check GAMEFOLDER [RTPFOLDER]
//                                   list the problems of a game; exit code 1 when any
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/DataFiles.h"
#include "GameCheck.h"
#include "format/StreamUtils.h"
#include "script/Scripter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kestrel-data dump FILE\n"
               "       kestrel-data build JSON OUT\n"
               "       kestrel-data check GAMEFOLDER [RTPFOLDER]\n");
  return 2;
}

int Dump(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::string warning;
  const TJson json = TDataFiles::Dump(bytes, warning);
  if (!warning.empty()) std::fprintf(stderr, "kestrel-data: %s: kept as hex: %s\n", path.c_str(), warning.c_str());
  std::cout << TChunkJson::Pretty(json);
  return 0;
}

int Build(const std::string& jsonPath, const std::string& outPath) {
  std::ifstream in(jsonPath, std::ios::binary);
  if (!in) throw EFileError("Cannot open file " + jsonPath);
  TJson json;
  try {
    json = TJson::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw EJsonShape(std::string("not valid JSON: ") + e.what());
  }
  WriteWholeFile(outPath, TDataFiles::Build(json));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Saved events hold their interpreter's record.
  RegisterEventInterpreter();
  const std::string command = argv[1];
  try {
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "check" && (argc == 3 || argc == 4)) {
      return TGameCheck::Run(argv[2], argc == 4 ? argv[3] : "", std::cout) ? 0 : 1;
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
