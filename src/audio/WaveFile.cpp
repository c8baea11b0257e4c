#include "audio/WaveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct TChunk {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
// The step grows threefold on each largest nibble; held here, its adaptation
// product stays within 32 bits. Encoded sound never comes near: from a step of
// 65536 up, every nonzero nibble already lands on a clamped sample.
constexpr int64_t kMaxDelta = INT32_MAX / 768;

}  // namespace

void DecodeMsAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign, int samplesPerBlock,
                   const int16_t* coefs, int coefCount, std::vector<int16_t>& out) {
  const size_t header = 7 * static_cast<size_t>(channels);
  for (size_t offset = 0; offset < size; offset += blockAlign) {
    const size_t blockSize = std::min<size_t>(blockAlign, size - offset);
    if (blockSize < header) break;  // a trailing scrap without a header
    const uint8_t* b = data + offset;
    int predictor[2], s1[2], s2[2];
    int64_t delta[2];
    for (int c = 0; c < channels; ++c) {
      predictor[c] = b[c];
      if (predictor[c] >= coefCount) throw EInvalidWaveFile();
      delta[c] = static_cast<int16_t>(Le16(b + channels + 2 * c));
      s1[c] = static_cast<int16_t>(Le16(b + 3 * channels + 2 * c));
      s2[c] = static_cast<int16_t>(Le16(b + 5 * channels + 2 * c));
    }
    // The block starts with its two stored samples, the older first.
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s2[c]));
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s1[c]));
    // Each byte holds two samples, high nibble first; channels alternate.
    const size_t nibbles = std::min<size_t>((blockSize - header) * 2,
                                            static_cast<size_t>(std::max(samplesPerBlock - 2, 0)) * channels);
    for (size_t n = 0; n < nibbles; ++n) {
      const int c = static_cast<int>(n % channels);
      const uint8_t byte = b[header + n / 2];
      const int nibble = (n % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
      const int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
      const int64_t c1 = coefs[2 * predictor[c]], c2 = coefs[2 * predictor[c] + 1];
      // 64 bits: two extreme samples times two extreme coefficients pass 2^31.
      const int64_t predicted = (s1[c] * c1 + s2[c] * c2) >> 8;  // arithmetic shift: floor
      const int sample = static_cast<int>(std::clamp<int64_t>(predicted + signedNibble * delta[c], -32768, 32767));
      s2[c] = s1[c];
      s1[c] = sample;
      delta[c] = std::clamp<int64_t>(kAdaptation[nibble] * delta[c] / 256, 16, kMaxDelta);
      out.push_back(static_cast<int16_t>(sample));
    }
  }
}

TWaveSound ParseWaveFile(const uint8_t* data, size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  // The RIFF length is often wrong in files written to a stream; the chunks
  // themselves are checked against the bytes that are there.
  const size_t end = size;
  TChunk fmt, dataChunk, fact;
  size_t pos = 12;
  while (pos + 8 <= end && (!fmt.Data || !dataChunk.Data)) {
    const uint8_t* id = data + pos;
    const size_t length = Le32(data + pos + 4);
    pos += 8;
    if (length > end - pos) throw EInvalidWaveFile();
    TChunk chunk{data + pos, length};
    if (std::memcmp(id, "fmt ", 4) == 0) fmt = chunk;
    else if (std::memcmp(id, "data", 4) == 0) dataChunk = chunk;
    else if (std::memcmp(id, "fact", 4) == 0) fact = chunk;
    pos += length + (length & 1);  // chunks are padded to even length
  }
  if (!fmt.Data || !dataChunk.Data || fmt.Size < 16) throw EInvalidWaveFile();

  TWaveFormat f;
  f.Tag = Le16(fmt.Data);
  f.Channels = Le16(fmt.Data + 2);
  f.SamplesPerSec = Le32(fmt.Data + 4);
  f.AvgBytesPerSec = Le32(fmt.Data + 8);
  f.BlockAlign = Le16(fmt.Data + 12);
  f.BitsPerSample = Le16(fmt.Data + 14);
  if (f.Tag != 1 && f.Tag != 2) throw EInvalidWaveFile();
  if ((f.Channels != 1 && f.Channels != 2) || f.SamplesPerSec == 0 || f.AvgBytesPerSec == 0 || f.BlockAlign == 0)
    throw EInvalidWaveFile();

  auto pcm = std::make_shared<TPcmData>();
  pcm->Channels = f.Channels;
  pcm->SampleRate = static_cast<int>(std::min<uint32_t>(f.SamplesPerSec, 1000000));
  if (f.Tag == 1) {
    if ((f.BitsPerSample != 8 && f.BitsPerSample != 16) || f.BlockAlign != f.Channels * f.BitsPerSample / 8)
      throw EInvalidWaveFile();
    const size_t frames = dataChunk.Size / f.BlockAlign;
    pcm->Samples.resize(frames * f.Channels);
    const uint8_t* s = dataChunk.Data;
    for (size_t i = 0; i < pcm->Samples.size(); ++i)
      pcm->Samples[i] = f.BitsPerSample == 8 ? static_cast<int16_t>((s[i] - 128) * 256)
                                             : static_cast<int16_t>(Le16(s + 2 * i));
  } else {
    // Extension: size, samples per block, coefficient count, coefficient pairs.
    if (f.BitsPerSample != 4 || fmt.Size < 22 || f.BlockAlign < 7 * f.Channels) throw EInvalidWaveFile();
    const int samplesPerBlock = Le16(fmt.Data + 18);
    const int coefCount = Le16(fmt.Data + 20);
    const int expected = (f.BlockAlign - 7 * f.Channels) * 8 / (4 * f.Channels) + 2;
    if (samplesPerBlock < 2 || samplesPerBlock > expected || coefCount < 1 || coefCount > 256 ||
        fmt.Size < 22 + 4 * static_cast<size_t>(coefCount))
      throw EInvalidWaveFile();
    std::vector<int16_t> coefs(2 * coefCount);
    for (int i = 0; i < 2 * coefCount; ++i) coefs[i] = static_cast<int16_t>(Le16(fmt.Data + 22 + 2 * i));
    const size_t blocks = (dataChunk.Size + f.BlockAlign - 1) / f.BlockAlign;
    pcm->Samples.reserve(blocks * samplesPerBlock * f.Channels);
    DecodeMsAdpcm(dataChunk.Data, dataChunk.Size, f.Channels, f.BlockAlign, samplesPerBlock, coefs.data(),
                  coefCount, pcm->Samples);
    // The fact chunk gives the true length; the last block may be padded.
    if (fact.Data && fact.Size >= 4) {
      const size_t total = static_cast<size_t>(Le32(fact.Data)) * f.Channels;
      if (total < pcm->Samples.size()) pcm->Samples.resize(total);
    }
  }
  TWaveSound sound;
  sound.Format.Tag = 1;
  sound.Format.Channels = f.Channels;
  sound.Format.SamplesPerSec = f.SamplesPerSec;
  sound.Format.BitsPerSample = 16;
  sound.Format.BlockAlign = static_cast<uint16_t>(2 * f.Channels);
  sound.Format.AvgBytesPerSec = f.SamplesPerSec * sound.Format.BlockAlign;
  sound.Pcm = std::move(pcm);
  return sound;
}
