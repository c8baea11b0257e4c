// A read-only ini file: "[Section]" headers and "Key=Value" lines. Section and
// key names match regardless of letter case; a missing or unreadable file
// reads as empty, so every lookup yields its default.
#pragma once

#include <map>
#include <string>

class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(const std::string& path);
  static TIniFile FromText(const std::string& text);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Leading optional sign and decimal digits; fallback when there are none.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // An integer, non-zero is true.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

 private:
  void Parse(const std::string& text);
  std::map<std::string, std::string> Values;  // "section\nkey" in lower case
};
