/*
 * Ini text is parsed once, at construction or through FromText, into one flat map, and the read
 * methods only look names up there. Parse and the readers build the map key with the same KeyOf,
 * so trimming and lower-casing apply equally to stored and requested names. Values stay text until
 * a reader converts them.
 */
#include "shell/IniFile.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/FileSystem.h"

namespace {

// Ini files are a few hundred bytes; only this much of a larger one is read.
constexpr size_t kMaxIniSize = 1 << 20;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// A line break cannot occur in a name read by Parse, so section "ab" with key "c" and section "a"
// with key "bc" stay apart.
std::string KeyOf(const std::string& section, const std::string& key) {
  return Lower(Trim(section)) + '\n' + Lower(Trim(key));
}

}  // namespace

TIniFile::TIniFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!PlatformReadFileHead(path, kMaxIniSize, bytes)) return;
  Parse(std::string(bytes.begin(), bytes.end()));
}

TIniFile TIniFile::FromText(const std::string& text) {
  TIniFile ini;
  ini.Parse(text);
  return ini;
}

void TIniFile::Parse(const std::string& text) {
  std::string section;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name.
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = Trim(line.substr(eq + 1));
    // Quotes come off after trimming, so spaces inside them survive; a lone quote mark is too
    // short and stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The first occurrence of a key wins, as with the system's own reader.
    Values.emplace(KeyOf(section, line.substr(0, eq)), value);
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  auto it = Values.find(KeyOf(section, key));
  return it == Values.end() ? fallback : it->second;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  auto it = Values.find(KeyOf(section, key));
  if (it == Values.end()) return fallback;
  const std::string& v = it->second;
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  if (i >= v.size() || v[i] < '0' || v[i] > '9') return fallback;
  long long n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    // Capping after each digit keeps n * 10 + 9 within long long for any digit count: 3000000000
    // reads as 2147483647, its negative as -2147483647.
    if (n > std::numeric_limits<int>::max()) n = std::numeric_limits<int>::max();
  }
  return static_cast<int>(negative ? -n : n);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  // Text without leading digits, such as "yes", gives the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}
