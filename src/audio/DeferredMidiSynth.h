// A synthesiser whose soundfont loads on a thread of its own, so that the
// game's start does not wait for it. Until it has arrived the output is
// silence, and the messages that set channels up (programs, controllers,
// bends, pressure, system exclusive) are kept with the time they came at;
// on arrival they are handed over at those times, so that the synthesiser
// stands where it would have stood had it been there from the start.
//
// A note that starts before the arrival either waits for it (a device that
// renders on demand, whose output must not depend on timing) or is left
// out (a real-time device, which must never stall).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/MidiSynth.h"

class TDeferredMidiSynth : public TMidiSynth {
 public:
  // Creates the synthesiser; may raise (the music stays silent).
  using TFactory = std::function<std::unique_ptr<TMidiSynth>()>;
  TDeferredMidiSynth(TFactory factory, bool waitForNotes);
  // Waits for the loading thread.
  ~TDeferredMidiSynth() override;
  TDeferredMidiSynth(const TDeferredMidiSynth&) = delete;
  TDeferredMidiSynth& operator=(const TDeferredMidiSynth&) = delete;

  void ShortMessage(uint32_t message) override;
  void SysEx(const uint8_t* data, size_t length) override;
  void Render(float* interleavedStereo, int frames) override;
  int ActiveVoices() const override;

  // Main thread: blocks until the loading thread is done (tests, tools).
  void WaitUntilLoaded();

 private:
  struct TKept {
    uint64_t Frame = 0;       // frames rendered before the message came
    uint32_t Message = 0;     // a short message, or 0 for system exclusive
    uint32_t Offset = 0, Length = 0;  // the bytes in KeptBytes
  };

  // Takes the synthesiser when it is there (waiting for it when wait is
  // set) and hands the kept messages over; false while it is not there.
  bool Arrive(bool wait);
  void Keep(uint32_t message, const uint8_t* data, size_t length);

  std::thread Loader;
  std::mutex Lock;
  std::condition_variable LoadDone;
  std::atomic<bool> Finished{false};
  std::unique_ptr<TMidiSynth> Loaded;  // set by the loader under Lock

  // Audio thread.
  bool WaitForNotes;
  bool Gone = false;  // the loader failed: silence for good
  std::unique_ptr<TMidiSynth> Synth;
  uint64_t Frames = 0;
  std::vector<TKept> Kept;
  std::vector<uint8_t> KeptBytes;
  std::vector<float> Scratch;
};
