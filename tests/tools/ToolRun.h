// Paths of the command-line tools under test and a quiet way to run them.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

// The environment variable names another build of the tool to test.
inline std::string DataToolPath() {
  if (const char* path = std::getenv("KESTREL_DATA_TOOL")) return path;
  return std::string(KESTREL_BINARY_DIR) + "/kestrel-data";
}

inline std::string RtpToolPath() {
  if (const char* path = std::getenv("KESTREL_RTP_TOOL")) return path;
  return std::string(KESTREL_BINARY_DIR) + "/kestrel-rtp";
}

// The exit code of a shell command whose output is dropped; -1 for a signal.
inline int RunQuietly(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
