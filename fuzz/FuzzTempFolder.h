// A scratch folder for the harnesses that go through files, made once per
// process: in memory (/dev/shm) where there is one, so that writing and
// syncing a file costs little, else in the temporary folder. It goes at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

inline const std::string& FuzzTempFolder() {
  static const std::string folder = [] {
    const bool memory = access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kestrel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    return pattern + "/";
  }();
  // Registered after the name, so it runs while the name still exists.
  [[maybe_unused]] static const bool removed = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(FuzzTempFolder(), ignored);
  }) == 0;
  return folder;
}
