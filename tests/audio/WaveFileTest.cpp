#include <gtest/gtest.h>

#include "audio/WaveFile.h"
#include "AudioTestUtil.h"

namespace {


TEST(WaveFile, RejectsBrokenFiles) {
  const TBytes data = {1, 0, 2, 0};
  const TBytes pcmFmt = Fmt(1, 1, 22050, 44100, 2, 16);
  TBytes truncated = Riff({Chunk("fmt ", pcmFmt), Chunk("data", data)});
  truncated.resize(truncated.size() - 2);
  TBytes notWave = Riff({Chunk("fmt ", pcmFmt), Chunk("data", data)});
  notWave[8] = 'X';
  struct TCase { const char* Name; TBytes File; };
  const TCase cases[] = {
      {"empty", {}},
      {"not RIFF", TBytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"not WAVE", notWave},
      {"no fmt", Riff({Chunk("data", data)})},
      {"no data", Riff({Chunk("fmt ", pcmFmt)})},
      {"short fmt", Riff({Chunk("fmt ", TBytes(pcmFmt.begin(), pcmFmt.begin() + 14)), Chunk("data", data)})},
      {"truncated data", truncated},
      {"format tag 3", Riff({Chunk("fmt ", Fmt(3, 1, 22050, 88200, 4, 32)), Chunk("data", data)})},
      {"bytes per second 0", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 0, 2, 16)), Chunk("data", data)})},
      {"sample rate 0", Riff({Chunk("fmt ", Fmt(1, 1, 0, 44100, 2, 16)), Chunk("data", data)})},
      {"three channels", Riff({Chunk("fmt ", Fmt(1, 3, 22050, 132300, 6, 16)), Chunk("data", data)})},
      {"24 bits", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 66150, 3, 24)), Chunk("data", data)})},
      {"block align 0", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 44100, 0, 16)), Chunk("data", data)})},
      {"block align wrong", Riff({Chunk("fmt ", Fmt(1, 2, 22050, 44100, 2, 16)), Chunk("data", data)})},
      {"adpcm without extension", Riff({Chunk("fmt ", Fmt(2, 1, 22050, 11100, 256, 4)), Chunk("data", data)})},
  };
  for (const TCase& c : cases) {
    EXPECT_THROW(ParseWaveFile(c.File.data(), c.File.size()), EInvalidWaveFile) << c.Name;
    try {
      ParseWaveFile(c.File.data(), c.File.size());
    } catch (const EInvalidWaveFile& e) {
      EXPECT_STREQ(e.what(), "Invalid wave file");
    }
  }
}

TEST(WaveFile, HonoursThePadByteAfterAnOddChunk) {
  // A 3-byte chunk before fmt: without the pad byte the walk would misread.
  const TBytes file = Riff({Chunk("LIST", {'a', 'b', 'c'}), Chunk("fmt ", Fmt(1, 1, 11025, 22050, 2, 16)),
                            Chunk("data", {0x34, 0x12, 0xFF, 0xFF})});
  const TWaveSound sound = ParseWaveFile(file.data(), file.size());
  EXPECT_EQ(sound.Pcm->SampleRate, 11025);
  EXPECT_EQ(sound.Pcm->Samples, (std::vector<int16_t>{0x1234, -1}));
}

TEST(WaveFile, ConvertsEightBitStereo) {
  const TBytes file = Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16000, 2, 8)), Chunk("data", {0x80, 0x00, 0xFF, 0x40})});
  const TWaveSound sound = ParseWaveFile(file.data(), file.size());
  EXPECT_EQ(sound.Pcm->Channels, 2);
  EXPECT_EQ(sound.Pcm->Samples, (std::vector<int16_t>{0, -32768, 32512, -16384}));
  EXPECT_EQ(sound.Format.AvgBytesPerSec, 32000u);
}

TEST(WaveFile, MsAdpcmDecodesLikeTheReferenceConverter) {
  // The fact chunk trims the padding of the last block to the true length,
  // which is that of the PCM file the ADPCM one was made from.
  struct TCase { const char* File; const char* Reference; size_t Frames; int Channels; };
  for (const TCase& c : {TCase{"tone_adpcm.wav", "tone_adpcm_sox.wav", 5512, 1},
                         TCase{"tone_stereo_adpcm.wav", "tone_stereo_adpcm_sox.wav", 2205, 2}}) {
    const TBytes adpcm = ReadBytes(kAudioFixtures + c.File);
    const TBytes reference = ReadBytes(kAudioFixtures + c.Reference);
    ASSERT_FALSE(adpcm.empty()) << c.File;
    const TWaveSound decoded = ParseWaveFile(adpcm.data(), adpcm.size());
    const TWaveSound expected = ParseWaveFile(reference.data(), reference.size());
    EXPECT_EQ(decoded.Pcm->Channels, c.Channels);
    ASSERT_EQ(decoded.Pcm->Frames(), c.Frames) << c.File;
    ASSERT_LE(decoded.Pcm->Samples.size(), expected.Pcm->Samples.size());
    for (size_t i = 0; i < decoded.Pcm->Samples.size(); ++i)
      ASSERT_EQ(decoded.Pcm->Samples[i], expected.Pcm->Samples[i]) << c.File << " sample " << i;
  }
}

TEST(WaveFile, RejectsAnAdpcmBlockWithABadPredictor) {
  TBytes file = ReadBytes(kAudioFixtures + "tone_adpcm.wav");
  ASSERT_GT(file.size(), 100u);
  // The first byte of the data chunk is the predictor index of block 0.
  const std::string text(file.begin(), file.end());
  const size_t data = text.find("data");
  ASSERT_NE(data, std::string::npos);
  file[data + 8] = 9;
  EXPECT_THROW(ParseWaveFile(file.data(), file.size()), EInvalidWaveFile);
}

TEST(WaveFile, AdpcmStepGrowthStaysBounded) {
  // One block: an initial step of 32767 and nothing but the largest negative
  // nibble, so the step triples every sample; the sound stays at the floor.
  const TBytes file = ReadBytes(kAudioFixtures + "adpcm_step_overflow.wav");
  ASSERT_EQ(file.size(), 334u);
  const TWaveSound sound = ParseWaveFile(file.data(), file.size());
  ASSERT_EQ(sound.Pcm->Samples.size(), 500u);
  EXPECT_EQ(sound.Pcm->Samples[0], 0);
  EXPECT_EQ(sound.Pcm->Samples[1], 0);
  for (size_t i = 2; i < sound.Pcm->Samples.size(); ++i) ASSERT_EQ(sound.Pcm->Samples[i], -32768) << i;
}

TEST(WaveFile, AdpcmPredictionOfExtremeSamplesAndCoefficients) {
  // Two stored samples of -32768 and both coefficients -32768: the predictor
  // sum is 2^31, past a 32-bit integer, and the prediction clamps to the top.
  struct TCase { int16_t Coef1, Coef2, Stored; uint8_t Nibbles; int16_t Expected; };
  const TCase cases[] = {
      {-32768, -32768, -32768, 0x00, 32767},
      {32767, 32767, 32767, 0x77, 32767},
      {32767, 32767, -32768, 0x00, -32768},
      {256, 0, 100, 0x00, 100},  // the first coefficient pair copies the last sample
  };
  for (const TCase& c : cases) {
    TBytes fmt = Fmt(2, 1, 8000, 4000, 8, 4);
    Le16(fmt, 4);  // extension size
    Le16(fmt, 4);  // samples per block: two stored, two coded
    Le16(fmt, 1);  // one coefficient pair
    Le16(fmt, static_cast<uint16_t>(c.Coef1));
    Le16(fmt, static_cast<uint16_t>(c.Coef2));
    TBytes block = {0};  // predictor 0
    Le16(block, 16);     // step
    Le16(block, static_cast<uint16_t>(c.Stored));
    Le16(block, static_cast<uint16_t>(c.Stored));
    block.push_back(c.Nibbles);
    const TBytes file = Riff({Chunk("fmt ", fmt), Chunk("data", block)});
    const TWaveSound sound = ParseWaveFile(file.data(), file.size());
    ASSERT_EQ(sound.Pcm->Samples.size(), 4u) << c.Coef1;
    EXPECT_EQ(sound.Pcm->Samples[2], c.Expected) << c.Coef1 << " " << c.Stored;
  }
}

}  // namespace
