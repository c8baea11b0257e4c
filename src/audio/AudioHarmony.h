// The audio facade: the one TAudioHarmony object and the global functions
// the game calls. No function raises; each reports false on any failure
// (and while the audio object does not exist).
//
// Composition root: before AudioCreate, call
//   AudioAttachDevice(platform.AudioDevice(), soundFontPath);
// with the output device and a General MIDI soundfont ("" picks the system
// one). AudioCreate opens the device with the mixer's render callback;
// without a usable device the players cannot be created and the music and
// sound calls report false. File names are full paths: resource lookup is
// the caller's business.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlayer.h"
#include "audio/WavePlayer.h"

class TPlatformAudioDevice;

class TAudioHarmony {
 public:
  static constexpr int kEffectSlots = 16;
  static constexpr int kMovieSourceSlot = 1;  // the synthesiser has slot 0

  // device may be null (silent: no players can be made).
  TAudioHarmony(TPlatformAudioDevice* device, std::string soundFont);
  ~TAudioHarmony();
  TAudioHarmony(const TAudioHarmony&) = delete;
  TAudioHarmony& operator=(const TAudioHarmony&) = delete;

  bool InitMidi();
  bool InitWave();
  bool FreeWave();
  bool PlayMusic(const std::string& fileName);
  bool MusicFadeIn(int ms);
  bool MusicFadeOut(int ms);
  bool MusicVolume(int percent);
  bool MusicTempo(int percent);
  bool MusicBalance(int percent);
  bool StopMusic();
  bool MusicPlaying() const;
  bool MusicLooped() const;
  bool PlaySound(const std::string& fileName, int volume, int tempo, int balance);
  bool StopAllSounds();
  bool PreloadSound(const std::string& fileName);
  bool ReleaseSound(const std::string& fileName);
  int MusicPosition() const;
  // The movie's sound, mixed in as a source beside the synthesiser; false
  // without an open output.
  bool AttachMovieSound(std::shared_ptr<TAudioSource> source);
  bool DetachMovieSound();
  // The output rate while the output is open, else 0.
  int OutputRate() const { return DeviceOpen ? AudioMixer->SampleRate() : 0; }

  TAudioMixer& Mixer() { return *AudioMixer; }
  TMidiPlayer* Midi() { return MidiPlayer.get(); }
  TWavePlayer* Wave() { return WavePlayer.get(); }
  TMP3Player* Mp3() { return Mp3Player.get(); }
  bool IsResident(int slot) const { return Resident.at(static_cast<size_t>(slot)); }
  int LastSlot() const { return LastChosenSlot; }
  // The slot holding the file, or -1.
  int FindLoaded(const std::string& fileName) const;
  int FindFree();

 private:
  bool DeviceOpen = false;
  TPlatformAudioDevice* Device;  // not owned
  std::string SoundFont;
  std::unique_ptr<TAudioMixer> AudioMixer;
  std::unique_ptr<TMidiPlayer> MidiPlayer;
  std::unique_ptr<TWavePlayer> WavePlayer;
  std::unique_ptr<TMP3Player> Mp3Player;
  std::array<bool, kEffectSlots> Resident{};
  int LastChosenSlot = 0;
};

// Binds the facade to the output device and soundfont used by the next
// AudioCreate (the reference must outlive the audio object).
void AudioAttachDevice(TPlatformAudioDevice& device, const std::string& soundFont);
// Forgets the device (the next AudioCreate makes a silent facade).
void AudioDetachDevice();
// The audio object, or null.
TAudioHarmony* AudioHarmony();

bool AudioCreate();
bool AudioDestroy();
bool AudioInitMidi();
bool AudioInitWave();
bool AudioFreeWave();
bool PlayMusic(const std::string& fileName);
bool MusicFadeIn(int ms);
bool MusicFadeOut(int ms);
bool MusicVolume(int percent);
bool MusicTempo(int percent);
bool MusicBalance(int percent);
bool StopMusic();
bool MusicPlaying();
bool MusicLooped();
bool PlaySound(const std::string& fileName, int volume, int tempo, int balance);
bool StopAllSounds();
bool PreloadSound(const std::string& fileName);
bool ReleaseSound(const std::string& fileName);
int MusicPosition();
// The movie's sound (see TAudioHarmony); the rate is 0 without an output.
bool AudioAttachMovieSound(std::shared_ptr<TAudioSource> source);
bool AudioDetachMovieSound();
int AudioOutputRate();
