// The MIDI music player of the main thread. It parses the file, then hands
// the song and every request to the sequencer on the audio thread; the
// sequencer's position and states come back through atomics.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioMixer.h"
#include "audio/MidiFile.h"
#include "audio/MidiSynth.h"

class TMidiSource;

class TMidiPlayer {
 public:
  // The synthesiser renders in the mixer's source slot; raises
  // EOutOfResources when the mixer does not take it.
  TMidiPlayer(TAudioMixer& mixer, std::unique_ptr<TMidiSynth> synth, int slot = 0);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Raises EFileError or EInvalidMidiFile; a file with broken events loads
  // as an empty song.
  void Load(const std::string& fileName);
  void Load(const std::string& fileName, TMidiSong song);
  bool Play();
  bool Stop();
  bool FadeIn(int ms);
  bool FadeOut(int ms);
  bool SetVolume(int percent);
  bool SetBalance(int percent);
  bool SetTempo(int percent);

  bool Playing() const;
  bool Looped() const;
  uint32_t CurrentTick() const;
  const std::string& FileName() const { return Name; }

 private:
  bool Post(int kind, int value, std::shared_ptr<const TMidiSong> song = nullptr);

  TAudioMixer& Mixer;
  int Slot;
  std::shared_ptr<TMidiSource> Source;
  std::shared_ptr<const TMidiSong> Song;
  std::string Name;
  // What the last posted Play or Stop implies, until the audio thread takes it.
  uint64_t ShadowSeq = 0;
  bool ShadowPlaying = false;
  uint32_t ShadowTick = 0;
};
