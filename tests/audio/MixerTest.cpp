/*
 * Checks the level arithmetic on its own, then measures what the mixer renders from generated sine
 * waves. A test allocates voices, gives them data and plays them; these calls are posted, and
 * Render, called directly, stands in for the audio thread that carries them out. Loudness is
 * compared as the RMS of one output side, and time is counted in frames at 48000 per second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/AudioMixer.h"

namespace {

// Writes the same value to each channel, interleaved. The amplitude must stay below 32768, since
// the result is cast to 16 bits. The default gives an RMS of 16000 / 32768 / sqrt(2), about 0.345,
// at unity gain.
std::shared_ptr<const TPcmData> Sine(int rate, double hz, int frames, int channels = 1, double amplitude = 16000) {
  auto pcm = std::make_shared<TPcmData>();
  pcm->SampleRate = rate;
  pcm->Channels = channels;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm->Samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate))));
  return pcm;
}

// The start is given in frames, not floats. With nothing left to measure the result is 0 instead
// of a division by zero.
double Rms(const std::vector<float>& stereo, int channel, size_t from = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 2 * from + channel; i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
  return n ? std::sqrt(sum / n) : 0;
}

std::vector<float> Render(TAudioMixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  mixer.Render(out.data(), frames);
  return out;
}

// Levels are in hundredths of a decibel: 35 for each percent that volume times fade lacks to 100,
// so 50 x 50 is 25 percent and 75 * 35 = 2625. A product of 0 gives -10000. Pan moves 60 per
// balance step from 50. Frequencies stay within 100 to 100000: 1 percent of 8000 would be 80.
TEST(AudioLevels, AttenuationPanAndFrequency) {
  struct TCase { int Volume, Fade, Attenuation; };
  for (const TCase& c : {TCase{100, 100, 0}, TCase{1, 100, -3465}, TCase{0, 100, -10000}, TCase{100, 0, -10000},
                         TCase{50, 100, -1750}, TCase{100, 50, -1750}, TCase{50, 50, -2625}})
    EXPECT_EQ(WaveAttenuation(c.Volume, c.Fade), c.Attenuation) << c.Volume << " x " << c.Fade;
  EXPECT_EQ(WavePan(0), -3000);
  EXPECT_EQ(WavePan(50), 0);
  EXPECT_EQ(WavePan(100), 3000);
  EXPECT_EQ(WaveFrequency(22050, 50), 11025);
  EXPECT_EQ(WaveFrequency(22050, 10000), 100000);
  EXPECT_EQ(WaveFrequency(22050, 1), 220);
  EXPECT_EQ(WaveFrequency(8000, 1), 100);
}

// A half goes to the even neighbour: 1 / 2 gives 0 and 5 / 2 gives 2, while 3 / 2 also gives 2.
TEST(AudioLevels, MulDivRoundsHalvesToEven) {
  struct TCase { int64_t A, B, C, Result; };
  for (const TCase& c : {TCase{500, 100, 1000, 50}, TCase{1, 1, 2, 0}, TCase{3, 1, 2, 2}, TCase{5, 1, 2, 2},
                         TCase{2, 1, 3, 1}, TCase{-3, 1, 2, -2}, TCase{7, 100, 3, 233}})
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << "*" << c.B << "/" << c.C;
}

TEST(AudioLevels, GainsAttenuateOnlyTheFarSide) {
  float l, r;
  WaveGains(0, WavePan(0), l, r);  // fully left: right side at -30 dB
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_NEAR(r, std::pow(10.0, -30.0 / 20), 1e-6);
  WaveGains(-2000, WavePan(100), l, r);
  EXPECT_NEAR(l, 0.1 * std::pow(10.0, -30.0 / 20), 1e-6);
  EXPECT_NEAR(r, 0.1, 1e-6);
  // The lowest level is a true zero, not the 0.00001 that -100 dB would give.
  WaveGains(-10000, 0, l, r);
  EXPECT_EQ(l, 0.0f);
  EXPECT_EQ(r, 0.0f);
}

TEST(AudioMixer, PlaysASineAtUnityGainAndResamples) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  ASSERT_GE(v, 0);
  // 1 kHz at 24 kHz: two output frames per source frame.
  ASSERT_TRUE(mixer.SetData(v, Sine(24000, 1000, 24000)));
  // The arguments are volume, tempo percent, balance and loop.
  ASSERT_TRUE(mixer.Play(v, 100, 100, 50, false));
  std::vector<float> out = Render(mixer, 4800);
  const double expected = 16000.0 / 32768 / std::sqrt(2.0);
  EXPECT_NEAR(Rms(out, 0), expected, expected * 0.01);
  EXPECT_NEAR(Rms(out, 1), expected, expected * 0.01);
  // The resampled wave crosses zero upwards 100 times in 0.1 s.
  int crossings = 0;
  for (size_t i = 2; i < out.size(); i += 2) crossings += out[i - 2] < 0 && out[i] >= 0;
  EXPECT_NEAR(crossings, 100, 1);
  // The position counts source frames: 4800 * 24000 / 48000 = 2400.
  EXPECT_EQ(mixer.PositionFrames(v), 2400u);
}

TEST(AudioMixer, VolumeAndBalanceScaleTheSides) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  mixer.SetData(v, Sine(48000, 500, 48000));
  mixer.Play(v, 50, 100, 0, true);  // -17.5 dB, right side a further -30 dB
  std::vector<float> out = Render(mixer, 9600);
  const double full = 16000.0 / 32768 / std::sqrt(2.0);
  EXPECT_NEAR(Rms(out, 0), full * std::pow(10.0, -17.5 / 20), full * 0.01);
  // The expected level is only about 0.004 of full, so the tolerance is tighter than on the left;
  // 0.01 would also accept silence.
  EXPECT_NEAR(Rms(out, 1), full * std::pow(10.0, -47.5 / 20), full * 0.001);
}

TEST(AudioMixer, StereoSourcesKeepTheirSides) {
  auto pcm = std::make_shared<TPcmData>();
  pcm->SampleRate = 44100;
  pcm->Channels = 2;
  auto left = Sine(44100, 441, 44100);
  for (int16_t s : left->Samples) pcm->Samples.insert(pcm->Samples.end(), {s, 0});
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  mixer.SetData(v, pcm);
  mixer.Play(v, 100, 100, 50, false);
  std::vector<float> out = Render(mixer, 4800);
  const double full = 16000.0 / 32768 / std::sqrt(2.0);
  EXPECT_NEAR(Rms(out, 0), full, full * 0.01);
  EXPECT_EQ(Rms(out, 1), 0.0);
}

TEST(AudioMixer, TempoChangesTheFrequency) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  mixer.SetData(v, Sine(22050, 441, 22050 * 2));
  mixer.Play(v, 100, 50, 50, false);  // plays at 11025 Hz
  Render(mixer, 48000);
  // One second at 11025 Hz uses a quarter of the 44100 source frames, so the one-shot is still
  // playing.
  EXPECT_NEAR(mixer.PositionFrames(v), 11025u, 1u);
  EXPECT_TRUE(mixer.IsPlaying(v));
}

TEST(AudioMixer, OneShotEndsAndLoopWraps) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(2);
  mixer.SetData(v, Sine(48000, 1000, 1000));
  mixer.SetData(v + 1, Sine(48000, 1000, 1000));
  mixer.Play(v, 100, 100, 50, false);
  mixer.Play(v + 1, 100, 100, 50, true);
  EXPECT_TRUE(mixer.IsPlaying(v));  // posted plays count before the audio thread runs
  Render(mixer, 2500);
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_TRUE(mixer.IsPlaying(v + 1));
  // 2500 frames over a sound of 1000 wrap twice and leave 500.
  EXPECT_EQ(mixer.PositionFrames(v + 1), 500u);
}

TEST(AudioMixer, FadeOutRunsOnTheFiftyMillisecondScheduleAndASecondOneIsIgnored) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  mixer.SetData(v, Sine(48000, 500, 48000));
  mixer.Play(v, 100, 100, 50, true);
  mixer.FadeOut(v, 1, 1000);
  Render(mixer, 24000);  // 500 ms: level 50
  mixer.FadeOut(v, 1, 100);  // ignored: the first fade goes on
  // 2400 frames are one 50 ms step, so the level stays at 50 across the measured block.
  std::vector<float> out = Render(mixer, 2400);
  const double full = 16000.0 / 32768 / std::sqrt(2.0);
  EXPECT_NEAR(Rms(out, 0), full * std::pow(10.0, WaveAttenuation(100, 50) / 2000.0), full * 0.01);
  Render(mixer, 24000);
  out = Render(mixer, 2400);
  EXPECT_EQ(Rms(out, 0), 0.0);
  EXPECT_TRUE(mixer.IsPlaying(v));  // a faded-out voice keeps running, silent
}

TEST(AudioMixer, FadeOfZeroMillisecondsSetsTheLevelAtOnce) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  mixer.SetData(v, Sine(48000, 500, 48000));
  mixer.Play(v, 100, 100, 50, true);
  mixer.FadeOut(v, 1, 0);
  // 480 frames are 10 ms, less than one fade step, so this silence cannot come from the regular
  // schedule.
  EXPECT_EQ(Rms(Render(mixer, 480), 0), 0.0);
  mixer.FadeIn(v, 1, 0);
  EXPECT_GT(Rms(Render(mixer, 480), 0), 0.3);
}

TEST(AudioMixer, FreedDataReturnsToTheMainThread) {
  TAudioMixer mixer(48000);
  const int v = mixer.AllocateVoices(1);
  auto pcm = Sine(48000, 500, 100);
  std::weak_ptr<const TPcmData> watch = pcm;
  // Moved in, so the test keeps no owner of its own and the weak pointer tells when the last one
  // is gone.
  mixer.SetData(v, std::move(pcm));
  mixer.Play(v, 100, 100, 50, false);
  Render(mixer, 10);
  mixer.FreeVoices(v, 1);
  // This Render carries out the release in the audio thread's place and moves the data to the
  // hand-back queue.
  Render(mixer, 10);
  EXPECT_FALSE(watch.expired());  // held in the hand-back queue, not freed by the callback
  mixer.CollectGarbage();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
