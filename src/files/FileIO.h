// Whole-file reading and crash-safe writing for the map and save files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Largest data file the player reads into memory (a 5000 x 5000 map unit
// holds two 50 MB layers); anything bigger is refused as unreadable.
inline constexpr uint64_t kMaxDataFileSize = uint64_t{512} << 20;

// True when the path names an existing regular file.
bool DataFileExists(const std::string& path);

// The whole file. Raises EFileError "The file <path> cannot be opened." when
// it cannot be opened or read, EReadError when it is larger than
// kMaxDataFileSize.
std::vector<uint8_t> ReadDataFile(const std::string& path);

// Replaces the file at path by bytes without ever leaving a half-written
// file behind: the bytes go to a temporary file in the same folder, which is
// flushed to disk (fdatasync) and then renamed over the target. On any failure the
// temporary file is removed, the old file stays as it was, and EFileError
// "The file <path> cannot be created." is raised.
void WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

class TStreamReader;

// Reads the BER header string that opens a data file and checks it: a
// different string raises EReadError with kBadHeaderMessage.
void CheckFileHeader(TStreamReader& stream, const char* expected);
