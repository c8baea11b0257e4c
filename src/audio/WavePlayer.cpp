/*
 * Each buffer reserves a block of four consecutive mixer voices for its lifetime and gives all
 * four the same PCM data on loading. Every play then takes the next voice in rotation, so a fifth
 * play lands on the first voice again. Stopping and fading address the whole block.
 */
#include "audio/WavePlayer.h"

#include <algorithm>

#include "audio/AudioFile.h"

TWaveBuffer::TWaveBuffer(TAudioMixer& mixer) : Mixer(mixer), First(mixer.AllocateVoices(kVoices)) {
  // A throwing constructor runs no destructor, so FreeVoices is never called with a negative
  // First.
  if (First < 0) throw EOutOfResources("No free mixer voices");
}

TWaveBuffer::~TWaveBuffer() { Mixer.FreeVoices(First, kVoices); }

void TWaveBuffer::Load(const std::string& fileName) {
  // Releasing before the read leaves the buffer empty if reading or parsing throws.
  Release();
  const std::vector<uint8_t> bytes = ReadAudioFile(fileName);
  Load(fileName, ParseWaveFile(bytes.data(), bytes.size()));
}

void TWaveBuffer::Load(const std::string& fileName, const TWaveSound& sound) {
  Release();
  for (int v = 0; v < kVoices; ++v)
    if (!Mixer.SetData(First + v, sound.Pcm)) {
      Release();
      throw EOutOfResources("Audio command queue full");
    }
  Pcm = sound.Pcm;
  Format = sound.Format;
  Name = fileName;
  Next = 0;
}

void TWaveBuffer::Release() {
  if (Pcm)
    for (int v = 0; v < kVoices; ++v) Mixer.Clear(First + v);
  Pcm.reset();
  Name.clear();
  Next = 0;
}

bool TWaveBuffer::Play(int volume, int tempo, bool loop, int balance) {
  if (!Pcm) return false;
  const int v = Next;
  // After voice 3, (3 + 1) % 4 gives 0. The turn is used up even when the mixer refuses the play.
  Next = (v + 1) % kVoices;
  return Mixer.Play(First + v, volume, tempo, balance, loop);
}

bool TWaveBuffer::Stop() { return Mixer.Stop(First, kVoices); }
bool TWaveBuffer::FadeIn(int ms) { return Mixer.FadeIn(First, kVoices, ms); }
bool TWaveBuffer::FadeOut(int ms) { return Mixer.FadeOut(First, kVoices, ms); }

bool TWaveBuffer::ForVoices(int voice, bool (TAudioMixer::*op)(int, int, int), int value) {
  // With First at 8, voice 2 addresses mixer voice 10 alone, while -1 addresses 8 to 11.
  if (voice < -1 || voice >= kVoices) return false;
  return voice < 0 ? (Mixer.*op)(First, kVoices, value) : (Mixer.*op)(First + voice, 1, value);
}

bool TWaveBuffer::SetVolume(int voice, int p) { return ForVoices(voice, &TAudioMixer::SetVolume, p); }
bool TWaveBuffer::SetTempo(int voice, int p) { return ForVoices(voice, &TAudioMixer::SetTempo, p); }
bool TWaveBuffer::SetBalance(int voice, int p) { return ForVoices(voice, &TAudioMixer::SetBalance, p); }

bool TWaveBuffer::IsPlaying() const {
  for (int v = 0; v < kVoices; ++v)
    if (Mixer.IsPlaying(First + v)) return true;
  return false;
}

double TWaveBuffer::Position() const {
  // The lowest-numbered playing voice counts, not the latest started; 11025 frames at 22050 per
  // second give 0.5.
  for (int v = 0; v < kVoices; ++v)
    if (Mixer.IsPlaying(First + v))
      return Format.SamplesPerSec ? static_cast<double>(Mixer.PositionFrames(First + v)) / Format.SamplesPerSec : 0;
  return 0;
}

TWavePlayer::TWavePlayer(TAudioMixer& mixer) : Mixer(mixer), MusicBuffer(std::make_unique<TWaveBuffer>(mixer)) {}

void TWavePlayer::EffectCount(int count) {
  // Shrinking destroys buffers from the end, which returns their voices to the mixer; the
  // remaining slots keep their sounds.
  count = std::max(0, count);
  while (static_cast<int>(Effects.size()) > count) Effects.pop_back();
  while (static_cast<int>(Effects.size()) < count) Effects.push_back(std::make_unique<TWaveBuffer>(Mixer));
}
