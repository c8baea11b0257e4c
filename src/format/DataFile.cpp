/*
 * Wraps the platform's file calls for data files, turning their failure results into exceptions
 * that name the file.
 */
#include "format/DataFile.h"

#include "platform/FileSystem.h"

bool DataFileExists(const std::string& path) { return PlatformIsRegularFile(path); }

std::string DataFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Without a slash the whole path is the name; a path ending in a slash gives an empty one.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> ReadDataFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (PlatformReadFile(path, kMaxDataFileSize, bytes)) {
    case EPlatformReadResult::Ok:
      return bytes;
    case EPlatformReadResult::TooLarge:
      // The shift turns the byte limit into megabytes for the message: 536870912 >> 20 gives 512.
      throw EReadError::Because("larger than " + std::to_string(kMaxDataFileSize >> 20) + " MB")
          .InFile(DataFileName(path), {});
    case EPlatformReadResult::CannotOpen:
      break;
  }
  throw EFileError("The file " + path + " cannot be opened.");
}

void WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  const TPlatformWriteResult result = PlatformWriteFileAtomically(path, bytes);
  if (!result.Ok()) throw EFileError("The file " + path + " cannot be created.\r(" + result.Reason() + ")");
}
