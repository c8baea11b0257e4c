// The synthesiser the MIDI sequencer drives. All calls come from the audio
// thread; implementations must not allocate or block in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TMidiSynth {
 public:
  virtual ~TMidiSynth() = default;
  // Status in the low byte, then the data bytes.
  virtual void ShortMessage(uint32_t message) = 0;
  // F0, the payload and the closing F7 as stored in the file.
  virtual void SysEx(const uint8_t* data, size_t length) = 0;
  // Writes (does not add) frames of interleaved stereo.
  virtual void Render(float* interleavedStereo, int frames) = 0;
  // Notes still sounding; a synthesiser that cannot tell reports 1.
  virtual int ActiveVoices() const { return 1; }
};

// The General MIDI soundfont to use: the given path when it exists, else the
// small default one, else the system's chosen one; empty when none.
std::string FindSoundFont(const std::string& requested);

// Software synthesiser at the given rate with the soundfont loaded; raises
// EMidiError when it cannot be made.
std::unique_ptr<TMidiSynth> CreateSoftSynth(const std::string& soundFont, int sampleRate);

// A synthesiser for output nobody hears: it takes every message and renders
// silence, so the song runs on (position, loops) without synthesis.
std::unique_ptr<TMidiSynth> CreateUnheardSynth();
