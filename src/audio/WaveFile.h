// RIFF wave files: the chunk walk, the format checks and the conversion of
// 8/16-bit PCM and Microsoft ADPCM into 16-bit PCM frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/AudioMixer.h"
#include "platform/Errors.h"

class EInvalidWaveFile : public EKestrelError {
 public:
  EInvalidWaveFile() : EKestrelError("Invalid wave file") {}
};

struct TWaveFormat {
  uint16_t Tag = 1;
  uint16_t Channels = 1;
  uint32_t SamplesPerSec = 22050;
  uint32_t AvgBytesPerSec = 44100;
  uint16_t BlockAlign = 2;
  uint16_t BitsPerSample = 16;
};

struct TWaveSound {
  TWaveFormat Format;  // of the PCM data (tag 1, 16 bits)
  std::shared_ptr<const TPcmData> Pcm;
};

// Raises EInvalidWaveFile for anything but a sound file of a supported kind.
TWaveSound ParseWaveFile(const uint8_t* data, size_t size);

// Decodes Microsoft ADPCM blocks into interleaved 16-bit frames. coefs holds
// coefficient pairs; raises EInvalidWaveFile for a malformed block.
void DecodeMsAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign, int samplesPerBlock,
                   const int16_t* coefs, int coefCount, std::vector<int16_t>& out);
