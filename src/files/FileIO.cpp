#include "files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "format/StreamUtils.h"
#include "shell/Errors.h"

namespace {

// Closes a descriptor on scope exit unless released.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (a deferred write
  // error can surface here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string CannotOpen(const std::string& path) { return "The file " + path + " cannot be opened."; }
std::string CannotCreate(const std::string& path) { return "The file " + path + " cannot be created."; }

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable. Best effort: some file systems refuse to
// sync a directory, and the data is already safe in the renamed file.
void SyncFolder(const std::string& folder) {
  TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

bool DataFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uint8_t> ReadDataFile(const std::string& path) {
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) throw EFileError(CannotOpen(path));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) throw EFileError(CannotOpen(path));
  if (static_cast<uint64_t>(info.st_size) > kMaxDataFileSize) throw EReadError();
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFileError(CannotOpen(path));
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  // A name of our own next to the target, so that the rename stays within
  // one file system and never meets another writer's temporary file.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  TFileDescriptor file(fd);
  if (!file.Valid()) throw EFileError(CannotCreate(path));

  const bool written = WriteAll(file.Get(), bytes) && ::fdatasync(file.Get()) == 0;
  const bool closed = file.Close();
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw EFileError(CannotCreate(path));
  }
  SyncFolder(FolderOf(path));
}

void CheckFileHeader(TStreamReader& stream, const char* expected) {
  const std::string_view wanted(expected);
  // A file too short to hold the header has no header either. The length is
  // compared first so that a huge stated length never reads on.
  if (stream.AtEnd() || stream.PeekByte() != wanted.size() || stream.Remaining() < wanted.size() + 1) {
    throw EReadError(kBadHeaderMessage);
  }
  stream.Skip(1);
  const std::span<const uint8_t> bytes = stream.ReadSpan(wanted.size());
  if (!std::equal(bytes.begin(), bytes.end(), wanted.begin(), wanted.end(),
                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
    throw EReadError(kBadHeaderMessage);
  }
}
