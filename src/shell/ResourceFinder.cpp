#include "shell/ResourceFinder.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/FileSystem.h"
#include "shell/GameConfig.h"
#include "shell/ShiftJis.h"
#include "shell/TextEncoding.h"

namespace fs = std::filesystem;

namespace {

struct TEntry {
  std::string Name;  // as on disk
  bool IsFolder = false;
};

// One folder's entries by their exact name and by their UTF-8 name in lower
// case. A name on disk that is not UTF-8 is in the game's code page: it is
// entered both as it stands and in its UTF-8 form, so that a resource name
// finds a file named in either form.
struct TFolderIndex {
  std::unordered_map<std::string, TEntry> Exact;
  std::unordered_map<std::string, TEntry> Folded;
  int CodePage = 0;  // the game encoding the UTF-8 forms were made with
};

// The UTF-8 form of a name in the game's code page (a name that is already
// UTF-8, pure ASCII included, is taken as it is).
std::string Utf8Form(const std::string& name) {
  return IsValidUtf8(name) ? name : GameEncoding().ToUtf8(name);
}

// A folder holds at most this many entries in the index; a larger listing
// is cut off rather than growing without bound.
constexpr size_t kMaxEntries = 200000;

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

class TResourceIndex {
 public:
  static TResourceIndex& Instance() {
    static TResourceIndex index;
    return index;
  }

  std::string Find(const std::string& folder, const std::string& utf8Name, bool wantFolder) {
    std::lock_guard<std::mutex> lock(Mutex);
    const TFolderIndex& index = Listing(folder);
    // The exact spelling first, so that of "Hero.png" and "hero.png" side by
    // side each name finds its own file.
    const TEntry* entry = nullptr;
    if (auto exact = index.Exact.find(utf8Name); exact != index.Exact.end()) {
      entry = &exact->second;
    } else if (auto folded = index.Folded.find(AsciiLower(utf8Name)); folded != index.Folded.end()) {
      entry = &folded->second;
    }
    if (!entry || entry->IsFolder != wantFolder) return {};
    return folder + entry->Name + (wantFolder ? "/" : "");
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(Mutex);
    Folders.clear();
  }

 private:
  const TFolderIndex& Listing(const std::string& folder) {
    auto found = Folders.find(folder);
    if (found != Folders.end() && found->second.CodePage == GameEncoding().CodePage()) return found->second;
    TFolderIndex& index = Folders[folder];
    index = TFolderIndex{};
    index.CodePage = GameEncoding().CodePage();
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end && index.Exact.size() < kMaxEntries; it.increment(ec)) {
      std::error_code typeError;
      bool isFolder = it->is_directory(typeError);
      bool isFile = !isFolder && it->is_regular_file(typeError);
      if (!isFolder && !isFile) continue;
      std::string name = it->path().filename().string();
      const std::string utf8 = Utf8Form(name);
      index.Exact.emplace(name, TEntry{name, isFolder});
      if (utf8 != name) index.Exact.emplace(utf8, TEntry{name, isFolder});
      index.Folded.emplace(AsciiLower(utf8), TEntry{name, isFolder});
    }
    return index;
  }

  std::mutex Mutex;
  std::unordered_map<std::string, TFolderIndex> Folders;
};

// A name that would leave its folder: a separator ('/' or '\', read
// character by character in the game's encoding so that the second byte of
// a double-byte character does not count), a NUL byte, or a whole name of
// "." or "..".
bool IsUnsafeName(const std::string& name) {
  if (name == "." || name == "..") return true;
  const TTextEncoding& encoding = GameEncoding();
  for (size_t i = 0; i < name.size();) {
    const TTextChar ch = encoding.CharAt(name, i);
    i += ch.Length;
    if (ch.Length == 1 && (ch.Code == '/' || ch.Code == '\\' || ch.Code == 0)) return true;
  }
  return false;
}

// The name in its UTF-8 form first (case-insensitive), then as the data
// file spells it (a file named in the game's code page).
std::string FindIn(const std::string& base, const std::string& folder, const std::string& name,
                   const TExtensionList& extensions) {
  std::string dir = FindFolderEntry(base, folder, true);
  if (dir.empty()) return {};
  const std::string utf8Name = Utf8Form(name);
  for (const std::string& ext : extensions) {
    std::string path = FindFolderEntry(dir, utf8Name + "." + ext, false);
    if (path.empty() && utf8Name != name) path = FindFolderEntry(dir, name + "." + ext, false);
    if (!path.empty()) return path;
  }
  return {};
}

}  // namespace

std::string FindFolderEntry(const std::string& folder, const std::string& utf8Name, bool wantFolder) {
  if (folder.empty()) return {};
  return TResourceIndex::Instance().Find(IncludeTrailingDelimiter(folder), utf8Name, wantFolder);
}

std::string FindResourceFile(const std::string& name, const std::string& folder,
                             const TExtensionList& extensions) {
  if (name.empty()) return {};
  if (IsUnsafeName(name)) return name;
  std::string path = FindIn(GameFolder(), folder, name, extensions);
  if (!path.empty()) return path;
  const std::string package = RuntimePackageFolder();
  if (!package.empty()) {
    path = FindIn(package, folder, name, extensions);
    if (!path.empty()) return path;
  }
  return name;
}

void ClearResourceIndex() { TResourceIndex::Instance().Clear(); }

bool IsRiffFile(const std::string& path) {
  std::vector<uint8_t> head;
  if (!PlatformReadFileHead(path, 4, head) || head.size() < 4) return false;
  return head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
}
