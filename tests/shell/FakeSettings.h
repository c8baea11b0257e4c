// An in-memory settings store for tests.
#pragma once

#include <map>
#include <string>

#include "platform/Platform.h"

// Entries are kept under "section/key". Tests fill Values directly, which leaves Writes at 0, so a
// nonzero count means the code being tested stored something itself.
class TFakeSettings : public TPlatformSettings {
 public:
  std::string Read(const std::string& section, const std::string& key, const std::string& fallback) override {
    auto it = Values.find(section + "/" + key);
    return it == Values.end() ? fallback : it->second;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) override {
    Values[section + "/" + key] = value;
    ++Writes;
  }
  std::map<std::string, std::string> Values;
  int Writes = 0;
};
