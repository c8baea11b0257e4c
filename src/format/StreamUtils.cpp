/*
 * Reads and writes whole files through C stdio; an owning handle closes the file even when an
 * exception is thrown.
 */
#include "format/StreamUtils.h"

#include <cstdio>
#include <memory>

namespace {

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  TFileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) throw EFileError("Cannot open file " + path);
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, file.get());
    bytes.insert(bytes.end(), block, block + got);
    // A short block means end of file or an error, which ferror tells apart below; a 65536-byte
    // file needs a second read, returning 0.
    if (got < sizeof block) break;
  }
  if (std::ferror(file.get())) throw EFileError("Cannot read file " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  TFileHandle file(std::fopen(path.c_str(), "wb"));
  if (!file) throw EFileError("Cannot create file " + path);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw EFileError("Cannot write file " + path);
  }
  // fclose flushes buffered bytes, so a late write error can surface here; release() prevents a
  // second close by the handle.
  if (std::fclose(file.release()) != 0) throw EFileError("Cannot write file " + path);
}
