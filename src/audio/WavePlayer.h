// Wave sounds on the mixer: a TWaveBuffer holds one loaded file on four
// voices, so that up to four plays of it can overlap; TWavePlayer holds the
// music buffer and the effect slots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/WaveFile.h"

class TWaveBuffer {
 public:
  static constexpr int kVoices = 4;
  // Raises EOutOfResources when the mixer has no voices left.
  explicit TWaveBuffer(TAudioMixer& mixer);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Raises EFileError or EInvalidWaveFile; the buffer is empty then.
  void Load(const std::string& fileName);
  // Loads decoded data directly (the name is what Load would have stored).
  void Load(const std::string& fileName, const TWaveSound& sound);
  void Release();
  // False when nothing is loaded or the mixer refused the command.
  bool Play(int volume, int tempo, bool loop, int balance);
  bool Stop();
  bool FadeIn(int ms);
  bool FadeOut(int ms);
  // Voice -1 means all four.
  bool SetVolume(int voice, int percent);
  bool SetTempo(int voice, int percent);
  bool SetBalance(int voice, int percent);
  bool IsPlaying() const;
  // Seconds into the first playing voice; 0 when none plays.
  double Position() const;

  const std::string& FileName() const { return Name; }
  bool Loaded() const { return Pcm != nullptr; }
  int NextVoice() const { return Next; }
  int FirstVoice() const { return First; }
  int SampleRate() const { return Format.SamplesPerSec; }

 private:
  bool ForVoices(int voice, bool (TAudioMixer::*op)(int, int, int), int value);

  TAudioMixer& Mixer;
  int First;
  std::string Name;
  std::shared_ptr<const TPcmData> Pcm;
  TWaveFormat Format;
  int Next = 0;
};

class TWavePlayer {
 public:
  explicit TWavePlayer(TAudioMixer& mixer);
  TWaveBuffer& Music() { return *MusicBuffer; }
  void EffectCount(int count);
  int EffectCount() const { return static_cast<int>(Effects.size()); }
  TWaveBuffer& Effect(int index) { return *Effects.at(static_cast<size_t>(index)); }

 private:
  TAudioMixer& Mixer;
  std::unique_ptr<TWaveBuffer> MusicBuffer;
  std::vector<std::unique_ptr<TWaveBuffer>> Effects;
};
