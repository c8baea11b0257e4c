// kestrel-data: shows data files as JSON, builds them back, checks a game.
//
//   kestrel-data dump [--raw] [--encoding NAME] FILE
//                                   print a .qdb, .qmt, .qmu or .qsd file as JSON
//                                   (--raw: the whole file as hex, whatever it holds)
//   kestrel-data build JSON OUT     write the file a JSON document describes
//   kestrel-data check [--encoding NAME] GAMEFOLDER [RTPFOLDER]
//                                   list the problems of a game; exit code 1 when any
//   kestrel-data preview-map GAMEFOLDER MAP --seed N OUT.png [--rtp RTPFOLDER]
//                [--hero X,Y] [--mode M] [--stored]
//                                   draw a map's layers (a generated map as seed N
//                                   builds them) into a PNG picture
// The text of a file is read in the code page --encoding names, else in the
// one its game folder's Kestrel.ini names or detection finds there.
#include <cstdio>
#include <iostream>
#include <string>

#include <filesystem>
#include <vector>

#include "app/DataFiles.h"
#include "app/GameEncoding.h"
#include "GameCheck.h"
#include "MapPreview.h"
#include "format/DataFile.h"
#include "platform/FileSystem.h"
#include "platform/MessageText.h"
#include "script/Scripter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kestrel-data dump [--raw] [--encoding NAME] FILE\n"
               "       kestrel-data build JSON OUT\n"
               "       kestrel-data check [--encoding NAME] GAMEFOLDER [RTPFOLDER]\n"
               "       kestrel-data preview-map GAMEFOLDER MAP --seed N OUT.png [--rtp RTPFOLDER] [--hero X,Y]\n"
               "                                [--mode M] [--stored]\n");
  return 2;
}

// Largest JSON document build reads.
constexpr uint64_t kMaxJsonSize = uint64_t{4} << 30;

// A file the player could not load is refused with the player's message,
// unless raw asks for the lossless hex form of whatever the file holds.
int Dump(const std::string& path, bool raw, const std::string& encodingOption) {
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
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const TEncodingChoice encoding = ChooseFolderEncoding(encodingOption, folder.empty() ? "." : folder);
  const TScopedGameEncoding scoped(encoding.Encoding);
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
  // "--encoding NAME" and "--raw" may stand anywhere after the command.
  std::string encoding;
  bool raw = false;
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--raw") {
      raw = true;
    } else if (std::string(argv[i]) == "--encoding" && i + 1 < argc) {
      encoding = argv[++i];
      if (!TTextEncoding::FromName(encoding)) {
        std::fprintf(stderr, "kestrel-data: %s\n", UnknownEncodingMessage(encoding).c_str());
        return 2;
      }
    } else {
      args.push_back(argv[i]);
    }
  }
  try {
    if (command == "dump" && args.size() == 1) return Dump(args[0], raw, encoding);
    if (command == "build" && args.size() == 2 && encoding.empty() && !raw) return Build(args[0], args[1]);
    if (command == "check" && (args.size() == 1 || args.size() == 2) && !raw) {
      return TGameCheck::Run(args[0], args.size() == 2 ? args[1] : "", std::cout, encoding) ? 0 : 1;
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
