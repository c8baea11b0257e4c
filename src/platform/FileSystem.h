// File-system services the game needs beyond the C++ library: whole-file
// reads with a size bound, crash-safe replacement of a file, and the
// writability of a folder. None of these raises; callers report failures in
// their own words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// True when the path names an existing regular file.
bool PlatformIsRegularFile(const std::string& path);

// True when the folder exists and this process may create files in it.
bool PlatformIsWritableFolder(const std::string& folder);

enum class EPlatformReadResult { Ok, CannotOpen, TooLarge };

// Reads the whole regular file into bytes; refuses files above maxSize bytes
// before allocating anything.
EPlatformReadResult PlatformReadFile(const std::string& path, uint64_t maxSize, std::vector<uint8_t>& bytes);

// Replaces the file at path by bytes without ever leaving a half-written file
// behind: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. On failure the temporary
// file is removed, the old file stays as it was, and false is returned.
bool PlatformWriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
