// The settings store and the game's ini file read from arbitrary bytes: the
// settings store must write a key and read back what it holds, the keys of
// the file untouched; the ini reader must take any text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzTempFolder.h"
#include "platform/Errors.h"
#include "platform/IniSettings.h"
#include "shell/IniFile.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The section and key names the lines of the text appear to use, at most a few.
std::vector<std::pair<std::string, std::string>> Names(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  size_t pos = 0;
  while (pos < text.size() && names.size() < 16) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const size_t equals = line.find('='); equals != std::string::npos) {
      names.emplace_back(section, Trimmed(line.substr(0, equals)));
    }
  }
  return names;
}

bool IsWritten(const std::string& section, const std::string& key) {
  const auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  return lower(section) == "fuzz" && lower(key) == "value";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const TIniFile ini = TIniFile::FromText(text);
  (void)ini.ReadString("Kestrel", "GameTitle", "Untitled");
  (void)ini.ReadInteger("Kestrel", "FullPackageFlag", 0);
  (void)ini.ReadBool("Kestrel", "FullPackageFlag", false);

  std::ofstream(FuzzTempFolder() + "settings.ini", std::ios::binary | std::ios::trunc) << text;
  const auto names = Names(text);
  std::vector<std::string> before;
  TIniSettings settings(FuzzTempFolder());
  for (const auto& [section, key] : names) before.push_back(settings.Read(section, key, "\x01"));
  // The value is the input's first line, where it is a value Write takes.
  const std::string value = Trimmed(text.substr(0, std::min(text.find_first_of("\r\n"), size_t{64})));
  try {
    settings.Write("Fuzz", "Value", value);
  } catch (const EPlatformError&) {
    return 0;  // a name or value an ini line cannot hold
  }
  TIniSettings reread(FuzzTempFolder());
  if (reread.Read("Fuzz", "Value", "\x01") != value) __builtin_trap();
  for (size_t i = 0; i < names.size(); ++i) {
    const auto& [section, key] = names[i];
    const std::string now = reread.Read(section, key, "\x01");
    if (settings.Read(section, key, "\x01") != now) __builtin_trap();
    if (!IsWritten(section, key) && now != before[i]) __builtin_trap();
  }
  return 0;
}
