/*
 * Writes float samples as 16-bit little-endian stereo behind a 44-byte header. The sizes are
 * unknown until the end, so the constructor writes a header for no data and the destructor writes
 * it again with the real size. A failed write sets Failed, which stops further appending.
 */
#include "platform/headless/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/Errors.h"

namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit: stop appending before they would overflow.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Shifts make the byte order independent of the host: 44 becomes 2C 00 00 00.
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TWavWriter::TWavWriter(const std::string& path, int sampleRate)
    : File(std::fopen(path.c_str(), "wb")), SampleRate(sampleRate) {
  if (!File) throw EFileError("Cannot create the audio file " + path + " (" + std::strerror(errno) + ")");
  WriteHeader(0);
}

TWavWriter::~TWavWriter() {
  if (!File) return;
  // The file is still open here; the File member closes it after this body has run.
  if (std::fseek(File.get(), 0, SEEK_SET) == 0) WriteHeader(static_cast<uint32_t>(Frames * 4));
}

void TWavWriter::WriteHeader(uint32_t dataBytes) {
  uint8_t header[kHeaderBytes];
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36.
  Put32(header + 4, 36 + dataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);  // PCM
  Put16(header + 22, 2);  // stereo
  Put32(header + 24, static_cast<uint32_t>(SampleRate));
  Put32(header + 28, static_cast<uint32_t>(SampleRate) * 4);
  Put16(header + 32, 4);
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, dataBytes);
  if (std::fwrite(header, 1, sizeof header, File.get()) != sizeof header) Failed = true;
}

void TWavWriter::Append(const float* interleavedStereo, int frames) {
  while (frames > 0 && !Failed) {
    // Counted in stereo frames of 4 bytes; samples beyond the limit are dropped silently.
    const uint64_t room = kMaxDataBytes / 4 - Frames;
    if (room == 0) return;
    // Buffer holds 1024 stereo frames, so 2500 frames go out as 1024, 1024 and 452.
    const int chunk = static_cast<int>(
        std::min<uint64_t>({static_cast<uint64_t>(frames), sizeof Buffer / sizeof Buffer[0] / 2, room}));
    for (int i = 0; i < chunk * 2; ++i) {
      float sample = interleavedStereo[i];
      // Clamping lets NaN through, and lrint has no defined result for it.
      if (std::isnan(sample)) sample = 0.0f;
      sample = std::clamp(sample, -1.0f, 1.0f);
      Buffer[i] = static_cast<int16_t>(std::lrint(sample * 32767.0f));
    }
    if (std::fwrite(Buffer, sizeof(int16_t), static_cast<size_t>(chunk) * 2, File.get()) !=
        static_cast<size_t>(chunk) * 2)
      Failed = true;
    Frames += static_cast<uint64_t>(chunk);
    interleavedStereo += chunk * 2;
    frames -= chunk;
  }
}
