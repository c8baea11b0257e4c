/*
 * Keeps the settings in memory as ordered lists of sections and entries, with the file as their
 * saved copy. Read and Write both go through Load, which parses the file on the first call only,
 * so later outside edits are not seen. Write checks its arguments, changes the lists and has Save
 * rebuild the whole text from them. Only sections and entries are held, so comment lines in the
 * file do not survive a Write.
 */
#include "platform/IniSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

// The settings file holds a handful of lines; only this much is read.
constexpr size_t kMaxSettingsSize = 1 << 20;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded ('K', 75, becomes 107, 'k'); the bytes of other letters must match
    // exactly, whatever the locale.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  // Cannot fail, since first was found. "\ta b\r" has first 1 and last 3, so three characters
  // remain; stripping '\r' lets files with CRLF line ends load.
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// mkdir -p: creates every missing component of folder.
void MakeFolders(const std::string& folder) {
  // Cuts at each '/' and at the end: "/a/b/" tries "/a", "/a/b" and "/a/b/". Starting at 1 skips
  // the root slash, and the repeated last folder ends in the accepted EEXIST.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      throw EFileError("Cannot create the folder " + part + " (" + std::strerror(errno) + ")");
  }
}

}  // namespace

TIniSettings::TIniSettings(std::string folder, std::string fileName)
    : Folder(std::move(folder)), Path(Folder + fileName) {}

TIniSettings::TSection* TIniSettings::FindSection(const std::string& name) {
  for (TSection& section : Sections)
    if (SameName(section.Name, name)) return &section;
  return nullptr;
}

// A repeated key keeps its first spelling and place but takes the later value: "Vol=1" followed by
// "vol=2" leaves Vol at 2.
void TIniSettings::SetEntry(TSection& section, const std::string& key, const std::string& value) {
  for (TEntry& entry : section.Entries)
    if (SameName(entry.Key, key)) {
      entry.Value = value;
      return;
    }
  section.Entries.push_back({key, value});
}

void TIniSettings::Load() {
  if (Loaded) return;
  Loaded = true;
  std::vector<uint8_t> bytes;
  if (!PlatformReadFileHead(Path, kMaxSettingsSize, bytes)) return;  // no file yet: every key reads its fallback
  const std::string all(bytes.begin(), bytes.end());
  TSection* current = nullptr;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string text = Trim(all.substr(start, end - start));
    // Without a final newline end is the text size, so start passes it and the loop stops.
    start = end + 1;
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    // A lone "[" fails the second test, so size() - 2 cannot wrap; "[]" opens a section with an
    // empty name.
    if (text.front() == '[' && text.back() == ']') {
      const std::string name = text.substr(1, text.size() - 2);
      current = FindSection(name);
      if (current == nullptr) {
        Sections.push_back({name, {}});
        current = &Sections.back();
      }
      continue;
    }
    // The first '=' splits the line, so "path=a=b" gives the value "a=b"; this is why Write
    // refuses '=' in keys but not in values.
    const size_t equals = text.find('=');
    if (current == nullptr || equals == std::string::npos) continue;  // stray line: skipped
    const std::string key = Trim(text.substr(0, equals));
    const std::string value = Trim(text.substr(equals + 1));
    SetEntry(*current, key, value);
  }
}

std::string TIniSettings::Read(const std::string& section, const std::string& key,
                               const std::string& fallback) {
  Load();
  if (TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries)
      if (SameName(entry.Key, key)) return entry.Value;
  return fallback;
}

void TIniSettings::Write(const std::string& section, const std::string& key, const std::string& value) {
  if (HasLineBreak(section) || section.find(']') != std::string::npos || Trim(section) != section)
    throw EPlatformError("Invalid settings section name: " + section);
  if (HasLineBreak(key) || key.find('=') != std::string::npos || key.empty() || Trim(key) != key)
    throw EPlatformError("Invalid settings key name: " + key);
  if (HasLineBreak(value) || Trim(value) != value)
    throw EPlatformError("A setting value cannot start or end with blanks or hold a line break: " + key);
  Load();
  // Copied before a section may be added, so that the rollback also takes out a section created by
  // this call.
  const std::vector<TSection> before = Sections;
  TSection* found = FindSection(section);
  if (found == nullptr) {
    Sections.push_back({section, {}});
    found = &Sections.back();
  }
  SetEntry(*found, key, value);
  try {
    Save();
  } catch (...) {
    Sections = before;  // what Read reports stays what the file holds
    throw;
  }
}

void TIniSettings::Save() const {
  // The temporary file is staged in this folder, so the folder has to exist first.
  MakeFolders(Folder);
  std::string text;
  for (const TSection& section : Sections) {
    if (!text.empty()) text += '\n';
    text += '[' + section.Name + "]\n";
    for (const TEntry& entry : section.Entries) text += entry.Key + '=' + entry.Value + '\n';
  }
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const TPlatformWriteResult result = PlatformWriteFileAtomically(Path, std::span<const uint8_t>(data, text.size()));
  if (!result.Ok()) throw EFileError("Cannot write " + Path + " (" + result.Reason() + ")");
}
