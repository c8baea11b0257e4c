// A 16-bit PCM stereo wave file written frame by frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TWavWriter {
 public:
  // Creates the file with a header for no samples; raises EFileError when it
  // cannot be created.
  TWavWriter(const std::string& path, int sampleRate);
  // Fixes the sizes in the header up and closes the file.
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  // Appends frames of interleaved stereo float samples, clamped to -1..1.
  void Append(const float* interleavedStereo, int frames);
  uint64_t FramesWritten() const { return Frames; }

 private:
  struct TCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  void WriteHeader(uint32_t dataBytes);

  std::unique_ptr<std::FILE, TCloser> File;
  int SampleRate;
  uint64_t Frames = 0;
  bool Failed = false;
  int16_t Buffer[2 * 1024];
};
