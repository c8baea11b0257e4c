// Parses a MIDI file from memory and plays a few seconds of it on a silent
// synthesiser, so that the sequencer's loop and tempo paths run too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/MidiFile.h"
#include "audio/MidiSequencer.h"

namespace {
class TNullSynth : public TMidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SysEx(const uint8_t*, size_t) override {}
  void Render(float*, int) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto song = std::make_shared<const TMidiSong>(ParseMidiFile(data, size));
    TNullSynth synth;
    TMidiSequencer sequencer(synth);
    sequencer.Load(song);
    sequencer.Play();
    sequencer.SetTempo(size > 0 ? 1 + data[0] * 40 : 100);
    for (int ms = 0; ms < 3000; ++ms) sequencer.Tick();
    sequencer.FadeOut(0);
    sequencer.Stop();
  } catch (const EInvalidMidiFile&) {
  }
  return 0;
}
