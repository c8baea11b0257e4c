// A temporary folder for one test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-test-XXXXXX").string();
    Path = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~TTempFolder() {
    std::error_code ec;
    if (!Path.empty()) std::filesystem::remove_all(Path, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Creates a file (and its folders) below the temporary folder.
  std::string Write(const std::string& relative, const std::string& content = "x") const {
    std::filesystem::path p = std::filesystem::path(Path) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  // The whole content of a file below the temporary folder ("" when absent).
  std::string Read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(Path) / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(Path) / relative);
    return Path + relative + "/";
  }

  const std::string& Folder() const { return Path; }
  std::string operator/(const std::string& name) const { return Path + name; }

  std::string Path;  // trailing '/'
};
