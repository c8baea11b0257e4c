// Resource look-up in a game folder and a run-time package whose entries are
// named by the input: Shift-JIS or broken UTF-8 names, names that differ in
// case only, files where folders belong. Then names from the input are looked
// up. A look-up must yield the name unchanged or an existing file below one
// of the two folders, never a path that leaves them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzTempFolder.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxLines = 32;
constexpr size_t kMaxEntries = 16;
constexpr size_t kMaxComponent = 255;

// The relative path of an entry: components split at '/', without empty,
// "." and ".." components, NUL bytes or overlong names.
std::string EntryPath(const std::string& text) {
  std::string path, part;
  const auto flush = [&] {
    if (!part.empty() && part != "." && part != ".." && part.size() <= kMaxComponent)
      path += (path.empty() ? "" : "/") + part;
    part.clear();
  };
  for (char c : text) {
    if (c == '/') flush();
    else if (c != '\0') part += c;
  }
  flush();
  return path;
}

bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
  for (const fs::path& part : fs::path(path.substr(folder.size())))
    if (part == "." || part == ".." || part.empty()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string game = FuzzTempFolder() + "game/", package = FuzzTempFolder() + "rtp/";
  std::error_code ec;
  fs::remove_all(game, ec);
  fs::remove_all(package, ec);
  fs::create_directories(game, ec);
  fs::create_directories(package, ec);
  SetGameFolder(game);
  SetRuntimePackageOverride(package);
  ClearResourceIndex();

  static const char* const kFolders[] = {"Picture", "Music", "Sound", "CharSet", "Movie", "picture"};
  static const TExtensionList* const kExtensions[] = {&PictureExtensions, &MusicExtensions, &SoundExtensions,
                                                      &PictureExtensions, &MovieExtensions, &PictureExtensions};
  struct TLookup { std::string Name; int Folder; };
  std::vector<TLookup> lookups;
  size_t entries = 0, pos = 0;
  for (size_t line = 0; pos < text.size() && line < kMaxLines; ++line) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string body = text.substr(pos, end - pos);
    pos = end + 1;
    if (body.empty()) continue;
    const unsigned kind = static_cast<unsigned char>(body[0]) % 5;
    const std::string rest = body.substr(1);
    if (kind == 4) {
      const int folder = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) % 6;
      lookups.push_back({rest.empty() ? rest : rest.substr(1), folder});
      continue;
    }
    const std::string relative = EntryPath(rest);
    if (relative.empty() || entries >= kMaxEntries) continue;
    ++entries;
    const fs::path where = fs::path(kind % 2 == 0 ? game : package) / relative;
    if (kind < 2) {
      fs::create_directories(where.parent_path(), ec);
      std::ofstream(where, std::ios::binary) << "x";
    } else {
      fs::create_directories(where, ec);
    }
  }

  for (const TLookup& lookup : lookups) {
    const std::string found = FindResourceFile(lookup.Name, kFolders[lookup.Folder], *kExtensions[lookup.Folder]);
    if (lookup.Name.empty()) {
      if (!found.empty()) __builtin_trap();
      continue;
    }
    if (found == lookup.Name) continue;
    if (!IsInside(found, game) && !IsInside(found, package)) __builtin_trap();
    if (!fs::is_regular_file(found, ec)) __builtin_trap();
  }
  return 0;
}
