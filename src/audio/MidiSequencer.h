// The MIDI sequencer's playback state. It runs on the audio thread: Tick is
// called once per millisecond of rendered audio, so the timing is exact to
// the sample; every message goes straight to the synthesiser.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "audio/MidiFile.h"
#include "audio/MidiSynth.h"

// Splits a scaled tempo into quotient x factor (factor 1 .. 128 and a
// quotient below 65536 where possible). Never 0.
struct TTempoSplit {
  uint32_t Scaled = 1;
  uint16_t Quotient = 1;
  uint16_t Factor = 1;
};
TTempoSplit ScaleTempo(uint32_t tempo, uint32_t percent);

class TMidiSequencer {
 public:
  static constexpr uint32_t kPeriodUs = 1000;
  explicit TMidiSequencer(TMidiSynth& synth);

  // Stops, then takes the song and resets all controllers. Returns the song
  // it held, for the caller to free.
  std::shared_ptr<const TMidiSong> Load(std::shared_ptr<const TMidiSong> song);
  void Play();
  void Stop();
  void FadeIn(uint32_t ms);
  void FadeOut(uint32_t ms);
  void SetVolume(int percent);
  void SetBalance(int percent);
  void SetTempo(int percent);
  // One millisecond passes.
  void Tick();

  bool Playing() const { return IsPlaying; }
  bool Looped() const { return HasLooped; }
  uint32_t CurrentTick() const { return Position; }
  uint32_t Now() const { return Clock; }
  uint32_t TempoScaled() const { return Tempo.Scaled; }
  int FadeLevel() const { return Fade; }

 private:
  void Send(uint32_t message) { Synth.ShortMessage(message); }
  void SendAll(uint32_t controller, uint32_t value);
  void UpdateVolume();
  void SendPan();
  uint32_t ScaledVolume(uint32_t value) const;
  uint32_t ScaledPan(uint32_t value) const;
  void ApplyTempo(uint32_t tempo);

  TMidiSynth& Synth;
  std::shared_ptr<const TMidiSong> Song;
  uint32_t Clock = 0;
  bool IsPlaying = false, HasLooped = false;
  uint32_t CurrentTempo = 500000;
  TTempoSplit Tempo;
  std::array<uint16_t, 16> ChannelVolume{};
  std::array<uint16_t, 16> ChannelPan{};
  size_t EventIndex = 0;
  uint32_t Position = 0;
  uint32_t TickRemainder = 0;
  int Balance = 50, Volume = 100, TempoPercent = 100;
  bool FadingIn = false, FadingOut = false;
  uint32_t FadeTime = 0;
  int Fade = 100, FadeStartLevel = 100;
  bool ResetSent = false, BendRangeSent = false, VolumeSent = false, PanSent = false;
  uint32_t FadeStartTime = 0, LastVolumeUpdate = 0, StartTime = 0;
};
