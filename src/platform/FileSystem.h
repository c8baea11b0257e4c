// File-system services the game needs beyond the C++ library: whole-file
// reads with a size bound, crash-safe replacement of a file, the clean-up of
// what a killed replacement left, and the writability of a folder. None of
// these raises; callers report failures in their own words.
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

// Reads at most count bytes from the start of the regular file (fewer when
// it is shorter); false when it cannot be opened or read.
bool PlatformReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>& bytes);

// How the new contents are staged before they replace the file.
enum class EPlatformStaging {
  // An unnamed file of the target's folder (O_TMPFILE), given a name only
  // for the final rename, so that a killed writer leaves nothing behind;
  // a named one where the file system has no unnamed files.
  Unnamed,
  // Always a named temporary file ("<target>.tmp<pid>-<n>").
  Named,
};

// The outcome of a write: Error is 0 on success, else the system's error
// number of the step that failed.
struct [[nodiscard]] TPlatformWriteResult {
  int Error = 0;
  bool Ok() const { return Error == 0; }
  // The system's text for Error ("No space left on device").
  std::string Reason() const;
};

// Replaces the file at path by bytes without ever leaving a half-written file
// behind: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. On failure the temporary
// file is removed and the old file stays as it was. A successful write also
// removes the target's stale temporary files (PlatformRemoveStaleTemporaries).
TPlatformWriteResult PlatformWriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                                                 EPlatformStaging staging = EPlatformStaging::Unnamed);

// Removes the named temporary files of path ("<target>.tmp<pid>-<n>") whose
// writing process no longer runs: what a writer killed between staging and
// rename leaves. Files of running processes and every other file stay.
// Returns the number removed.
int PlatformRemoveStaleTemporaries(const std::string& path);

// True when the folder takes unnamed temporary files (O_TMPFILE).
bool PlatformSupportsUnnamedFiles(const std::string& folder);
