#include "audio/AudioFile.h"

#include <fstream>

#include "platform/Errors.h"

namespace {
constexpr std::streamoff kMaxAudioFile = 512LL << 20;
}

std::vector<uint8_t> ReadAudioFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw EFileError("Cannot open " + path);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxAudioFile) throw EFileError("Cannot read " + path);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) throw EFileError("Cannot read " + path);
  return bytes;
}

std::vector<uint8_t> ReadAudioFileHead(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileError("Cannot open " + path);
  std::vector<uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}
