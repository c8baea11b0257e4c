// Parses a wave file from memory (RIFF walk, format checks, ADPCM decoding).
#include <cstddef>
#include <cstdint>

#include "audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TWaveSound sound = ParseWaveFile(data, size);
    if (sound.Pcm->Channels != 1 && sound.Pcm->Channels != 2) __builtin_trap();
  } catch (const EInvalidWaveFile&) {
  }
  return 0;
}
