// The per-user settings store: an ini file of sections and keys.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

// Section and key names compare without regard to ASCII case, as registry
// names do. The file is read on first use and rewritten on every Write
// through a temporary file and a rename, so a crash never leaves half a file.
class TIniSettings : public TPlatformSettings {
 public:
  // folder ends in '/'; it is created (with its parents) on the first Write.
  TIniSettings(std::string folder, std::string fileName = "settings.ini");

  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) override;
  // Raises EFileError when the file cannot be written and EPlatformError for
  // names or values that an ini line cannot hold (line breaks, '=' in a key,
  // ']' in a section).
  void Write(const std::string& section, const std::string& key, const std::string& value) override;

  const std::string& FilePath() const { return Path; }

 private:
  struct TEntry {
    std::string Key, Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };

  void Load();
  void Save() const;
  TSection* FindSection(const std::string& name);
  static void SetEntry(TSection& section, const std::string& key, const std::string& value);

  std::string Folder;
  std::string Path;
  bool Loaded = false;
  std::vector<TSection> Sections;
};
