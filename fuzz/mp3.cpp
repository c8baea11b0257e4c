// Decodes an MP3 file from memory through the same read and seek callbacks
// the music player hands the decoder. Any input must end in a sound or in
// EPlatformError, and the decoded sound must hold whole stereo frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/MP3Player.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TPcmData pcm = DecodeMp3(std::vector<uint8_t>(data, data + size));
    if (pcm.Channels != 2 || pcm.Samples.size() % 2 != 0 || pcm.SampleRate <= 0) __builtin_trap();
    // Looping music rewinds through the seek callback and decodes again.
    const auto stream = OpenMp3Stream(std::vector<uint8_t>(data, data + size));
    int16_t block[512];
    for (int pass = 0; pass < 2; ++pass) {
      for (int n; (n = stream->Read(block, 256)) > 0;)
        if (n > 256) __builtin_trap();
      if (!stream->Rewind()) break;
    }
  } catch (const EPlatformError&) {
  }
  return 0;
}
