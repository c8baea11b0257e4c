/*
 * Works out the folder paths from the environment, with fallbacks where a variable is unusable. It
 * only builds strings: no folder is created or checked for existence here.
 */
#include "platform/PlatformFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// XDG base directories must be absolute; a relative or empty value is ignored.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  // Without a usable HOME the password database is asked; the text is copied into the result at
  // once, as a later getpwuid call may overwrite it.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "/tmp";
}

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink neither ends the text with a zero nor reports truncation, so a completely filled
    // buffer counts as cut off and is doubled, from 256 up to 65536 bytes.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

TPlatformFolders LocatePlatformFolders() {
  TPlatformFolders folders;
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (config.empty()) config = WithSlash(HomeFolder()) + ".config";
  folders.Config = WithSlash(WithSlash(config) + "kestrel");

  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  if (data.empty()) data = WithSlash(HomeFolder()) + ".local/share";
  folders.Data = WithSlash(WithSlash(data) + "kestrel");

  std::string temp = AbsoluteEnv("TMPDIR");
  folders.Temp = WithSlash(temp.empty() ? std::string("/tmp") : temp);

  folders.ExePath = ExecutablePath();
  const size_t slash = folders.ExePath.rfind('/');
  // The cut keeps the slash: "/usr/bin/game" gives "/usr/bin/".
  folders.ExeFolder = slash == std::string::npos ? std::string("./") : folders.ExePath.substr(0, slash + 1);
  return folders;
}
