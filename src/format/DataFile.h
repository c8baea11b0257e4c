// Whole-file reading and crash-safe writing of the data files (database, map
// tree, map units, saves), and the naming of the file in the read errors
// raised while its bytes are parsed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Errors.h"

// Largest data file the player reads into memory (a 5000 x 5000 map unit
// holds two 50 MB layers); anything bigger is refused as unreadable.
inline constexpr uint64_t kMaxDataFileSize = uint64_t{512} << 20;

// True when the path names an existing regular file.
bool DataFileExists(const std::string& path);

// The last component of a path: "Map0003.qmu" for "/games/q/Map0003.qmu".
std::string DataFileName(const std::string& path);

// The whole file. Raises EFileError "The file <path> cannot be opened." when
// it cannot be opened or read, and the stream read error naming the file when
// it is larger than kMaxDataFileSize.
std::vector<uint8_t> ReadDataFile(const std::string& path);

// Replaces the file at path by bytes without ever leaving a half-written
// file behind (the platform's crash-safe replace). On failure the old file
// stays as it was and EFileError "The file <path> cannot be created.\r(<the
// system's reason>)" is raised.
void WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Runs parse(bytes), the bytes of the file at path; a read error raised
// inside comes out naming the file (see EReadError::InFile).
template <class F>
decltype(auto) ParseDataFile(const std::string& path, std::span<const uint8_t> bytes, F&& parse) {
  try {
    return std::forward<F>(parse)(bytes);
  } catch (const EReadError& e) {
    throw e.InFile(DataFileName(path), bytes);
  }
}

// Reads the file at path and parses it as ParseDataFile does.
template <class F>
decltype(auto) LoadDataFile(const std::string& path, F&& parse) {
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  return ParseDataFile(path, bytes, std::forward<F>(parse));
}
