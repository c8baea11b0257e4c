// Cost of the audio thread: one second of mixed output per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "../tests/audio/AudioTestUtil.h"
#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlayer.h"

namespace {

// Times rendering one second of audio under several loads: sixteen looping effects joined by a
// looping wave or an MP3, and a software synthesiser playing MIDI. The benchmarks set up a mixer
// and its sources, then hand both to RenderSecond, whose loop is the timed part. Songs take one
// more step through RenderSong, which skips the run when the soundfont or song bytes are absent.
// The fixture folder is found by cutting the compiled source path at "/bench/", so that path must
// contain it.
const std::string kFixtures = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/bench/")) +
                              "/tests/fixtures/audio/";
constexpr int kRate = 48000;
// Must divide kRate evenly: 48000 / 800 gives 60 Render calls, exactly one second.
constexpr int kBlock = 800;  // one display frame

std::shared_ptr<const TPcmData> Tone(int rate, int channels, int frames, double hz) {
  auto pcm = std::make_shared<TPcmData>();
  pcm->SampleRate = rate;
  pcm->Channels = channels;
  // Samples are interleaved by channel; a second channel runs one sample ahead of the first, so
  // the two sides differ.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm->Samples.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * (i + c) / rate)));
  return pcm;
}

// Sixteen effect slots, each sounding (looped so that none ends), at various
// tempos and balances.
void StartEffects(TAudioMixer& mixer) {
  // One second at 880 Hz holds whole periods, so the loop joins without a jump. The slots share
  // this one buffer.
  auto effect = Tone(22050, 1, 22050, 880);
  for (int slot = 0; slot < 16; ++slot) {
    const int voice = mixer.AllocateVoices(4);
    mixer.SetData(voice, effect);
    // Tempo runs from 70 to 145 and balance from 0 to 90 across the slots.
    mixer.Play(voice, 80, 70 + 5 * slot, slot * 6, true);
  }
}

void RenderSecond(benchmark::State& state, TAudioMixer& mixer) {
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock) mixer.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("time per second of audio");
}

void BM_SixteenEffectsAndWaveMusic(benchmark::State& state) {
  TAudioMixer mixer(kRate);
  StartEffects(mixer);
  const int music = mixer.AllocateVoices(4);
  mixer.SetData(music, Tone(44100, 2, 44100 * 4, 220));
  mixer.Play(music, 100, 100, 50, true);
  RenderSecond(state, mixer);
}
BENCHMARK(BM_SixteenEffectsAndWaveMusic)->Unit(benchmark::kMillisecond);

void BM_SixteenEffectsAndMp3Music(benchmark::State& state) {
  TAudioMixer mixer(kRate);
  StartEffects(mixer);
  TMP3Player mp3(mixer);
  try {
    mp3.Play(kFixtures + "tone.mp3");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  RenderSecond(state, mixer);
}
BENCHMARK(BM_SixteenEffectsAndMp3Music)->Unit(benchmark::kMillisecond);

// Sixteen channels of four-note chords every eighth note, each held a beat:
// about 256 notes sounding at once.
TBytes DenseSong() {
  TBytes body;
  for (int step = 0; step < 64; ++step) {
    for (int ch = 0; ch < 16; ++ch) {
      // Channel index 9 is percussion in General MIDI, where note numbers pick drums instead of
      // pitches.
      if (ch == 9) continue;
      for (int n = 0; n < 4; ++n) {
        Append(body, Vlq(0));
        // Channel 2, n 1, step 14 gives 48 + 2 + 3 + 2 = 55; the highest note is 83, within MIDI's
        // 127.
        Append(body, {uint8_t(0x90 | ch), uint8_t(48 + ch + 3 * n + step % 12), 90});
      }
    }
    // A delta time needs an event to carry it, so a controller change takes the 240 ticks, an
    // eighth note at 480 per quarter.
    Append(body, Vlq(240));
    Append(body, {0xB0, 0x01, uint8_t(step)});
  }
  Append(body, {0x00, 0xFF, 0x2F, 0x00});
  TBytes track;
  for (int ch = 0; ch < 16; ++ch) {
    Append(track, Vlq(0));
    Append(track, {uint8_t(0xC0 | ch), uint8_t(ch * 8)});
  }
  Append(track, body);
  return Smf(480, {track});
}

void RenderSong(benchmark::State& state, const TBytes& song) {
  const std::string font = FindSoundFont("");
  if (font.empty() || song.empty()) {
    state.SkipWithError("needs a General MIDI soundfont and the song");
    return;
  }
  TAudioMixer mixer(kRate);
  TMidiPlayer midi(mixer, CreateSoftSynth(font, kRate));
  midi.Load("song.mid", ParseMidiFile(song.data(), song.size()));
  midi.Play();
  std::vector<float> out(2 * kBlock);
  // 300 blocks of 800 frames are five seconds, rendered before timing starts.
  for (int i = 0; i < 60 * 5; ++i) mixer.Render(out.data(), kBlock);  // into the song
  RenderSecond(state, mixer);
}

void BM_SoftSynthDenseMidi(benchmark::State& state) { RenderSong(state, DenseSong()); }
BENCHMARK(BM_SoftSynthDenseMidi)->Unit(benchmark::kMillisecond);

// The synthesiser with nothing to play (its cost between songs).
void BM_SoftSynthIdle(benchmark::State& state) { RenderSong(state, Smf(480, {Track({{0, {0xC0, 0}}})})); }
BENCHMARK(BM_SoftSynthIdle)->Unit(benchmark::kMillisecond);

// A real song, when the package with it is installed.
void BM_SoftSynthRealSong(benchmark::State& state) {
  RenderSong(state, ReadBytes("/usr/share/planetblupi/music/music005.mid"));
}
BENCHMARK(BM_SoftSynthRealSong)->Unit(benchmark::kMillisecond);

}  // namespace
