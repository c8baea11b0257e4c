// MP3 music: the file is held in memory and decoded on the audio thread as it
// plays, on one mixer voice, always looping. Rate follows the tempo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"

// A decoder over an MP3 file in memory. Raises EPlatformError when the data
// cannot be decoded.
std::shared_ptr<TAudioStream> OpenMp3Stream(std::vector<uint8_t> bytes);

// Decodes a whole MP3 file in memory (tests and tools).
TPcmData DecodeMp3(std::vector<uint8_t> bytes);

class TMP3Player {
 public:
  // Raises EOutOfResources without a free voice, EPlatformError without a decoder.
  explicit TMP3Player(TAudioMixer& mixer);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Raises EFileError or EPlatformError.
  void Play(const std::string& fileName);
  void Stop();
  bool FadeIn(int ms);
  bool FadeOut(int ms);
  bool SetVolume(int percent);
  bool SetTempo(int percent);
  bool SetBalance(int percent);
  double Position() const;
  bool Playing() const { return IsPlaying; }
  bool Looped() const;

 private:
  TAudioMixer& Mixer;
  int Voice;
  bool IsPlaying = false;
  int Rate = 44100;
};
