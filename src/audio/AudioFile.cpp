/*
 * Turns the platform layer's read results into either the file's bytes or an EFileError that
 * carries the path.
 */
#include "audio/AudioFile.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {
// 512 shifted left by 20 is 536,870,912 bytes, the limit handed to the platform's read.
constexpr uint64_t kMaxAudioFile = uint64_t{512} << 20;
}

std::vector<uint8_t> ReadAudioFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (PlatformReadFile(path, kMaxAudioFile, bytes)) {
    case EPlatformReadResult::Ok:
      return bytes;
    case EPlatformReadResult::TooLarge:
      throw EFileError("Cannot read " + path);
    case EPlatformReadResult::CannotOpen:
      // Leaves the switch for the throw below it.
      break;
  }
  throw EFileError("Cannot open " + path);
}

std::vector<uint8_t> ReadAudioFileHead(const std::string& path, size_t count) {
  std::vector<uint8_t> bytes;
  if (!PlatformReadFileHead(path, count, bytes)) throw EFileError("Cannot open " + path);
  return bytes;
}
