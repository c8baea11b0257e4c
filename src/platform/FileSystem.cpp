#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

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

// 0, or the error number of the failed write.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes and flushes to disk; 0 or the error number.
int WriteAndSync(int fd, std::span<const uint8_t> bytes) {
  if (const int error = WriteAll(fd, bytes); error != 0) return error;
  return ::fdatasync(fd) == 0 ? 0 : errno;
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

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::atomic<unsigned> temporaryCounter{0};

// A name of our own next to the target, so that the rename stays within one
// file system and never meets another writer's temporary file.
std::string TemporaryName(const std::string& path) {
  return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
}

// The process number of a temporary file name "<name>.tmp<pid>-<n>", or -1
// when the entry is not one of name's temporary files.
long TemporaryOwner(const char* entry, const std::string& name) {
  const std::string prefix = name + ".tmp";
  if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return -1;
  const char* at = entry + prefix.size();
  long pid = 0;
  int digits = 0;
  for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
    if (digits == 9) return -1;  // beyond any process number
    pid = pid * 10 + (*at - '0');
  }
  if (digits == 0 || *at++ != '-' || *at == '\0') return -1;
  for (; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return -1;
  }
  return pid;
}

bool ProcessIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Renames the staged file over the target; on failure removes it. 0 or the
// error number.
int Commit(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
  }
  SyncFolder(FolderOf(path));
  return 0;
}

int WriteNamed(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  TFileDescriptor file(fd);
  if (!file.Valid()) return errno;
  int error = WriteAndSync(file.Get(), bytes);
  if (!file.Close() && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  return Commit(temporary, path);
}

// Gives the unnamed file a name beside the target; false when the system
// cannot (no /proc, no privilege for AT_EMPTY_PATH).
bool LinkUnnamed(int fd, const std::string& path, std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(path);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) continue;
    return ::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0;
  }
  return false;
}

// 0, the error number, or -1 when the unnamed route is not available here
// (nothing has been changed then).
int WriteUnnamed(const std::string& path, std::span<const uint8_t> bytes) {
  TFileDescriptor file(::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.Valid()) return -1;
  // Until it is linked the file has no name: if the process dies here, the
  // system frees it and the folder never saw it.
  if (const int error = WriteAndSync(file.Get(), bytes); error != 0) return error;
  std::string temporary;
  if (!LinkUnnamed(file.Get(), path, temporary)) return -1;
  if (!file.Close()) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
  }
  return Commit(temporary, path);
}

}  // namespace

std::string TPlatformWriteResult::Reason() const {
  char buffer[256];
  return ::strerror_r(Error, buffer, sizeof buffer);
}
bool PlatformIsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PlatformIsWritableFolder(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

EPlatformReadResult PlatformReadFile(const std::string& path, uint64_t maxSize, std::vector<uint8_t>& bytes) {
  bytes.clear();
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return EPlatformReadResult::CannotOpen;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return EPlatformReadResult::CannotOpen;
  if (static_cast<uint64_t>(info.st_size) > maxSize) return EPlatformReadResult::TooLarge;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return EPlatformReadResult::CannotOpen;
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return EPlatformReadResult::Ok;
}

bool PlatformReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>& bytes) {
  bytes.clear();
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return false;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes.resize(count);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(file.Get(), bytes.data() + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

TPlatformWriteResult PlatformWriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                                                 EPlatformStaging staging) {
  int error = staging == EPlatformStaging::Unnamed ? WriteUnnamed(path, bytes) : -1;
  if (error < 0) error = WriteNamed(path, bytes);
  if (error == 0) PlatformRemoveStaleTemporaries(path);
  return {error};
}

int PlatformRemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const long pid = TemporaryOwner(entry->d_name, name);
    if (pid < 0 || pid == ::getpid() || !ProcessIsGone(pid)) continue;
    if (::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0) ++removed;
  }
  return removed;
}

bool PlatformSupportsUnnamedFiles(const std::string& folder) {
  TFileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  return file.Valid();
}
