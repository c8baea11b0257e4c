/*
 * Stands in for a synthesiser that a loader thread is still creating. Each audio-thread call first
 * tries Arrive, which takes over the finished synthesiser and replays what Keep stored; from then
 * on calls pass straight through. Until then Render writes silence and advances Frames, the time
 * stamp for kept messages. If loading fails, Gone makes the silence permanent.
 */
#include "audio/DeferredMidiSynth.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {
constexpr size_t kKeptMessages = 8192;
constexpr size_t kKeptBytes = 65536;
constexpr int kScratchFrames = 1024;

// The status is the low byte and the velocity the third: 0x00403C90 starts a note, whereas
// 0x00003C90 has velocity 0 and ends one.
bool StartsNote(uint32_t message) { return (message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) != 0; }
// Notes ending before the synthesiser is there have nothing to end.
bool EndsNote(uint32_t message) { return (message & 0xF0) == 0x80 || (message & 0xF0) == 0x90; }
}  // namespace

TDeferredMidiSynth::TDeferredMidiSynth(TFactory factory, bool waitForNotes) : WaitForNotes(waitForNotes) {
  // Reserved up front to the limits that Keep enforces, so storing messages does not allocate
  // while audio runs.
  Kept.reserve(kKeptMessages);
  KeptBytes.reserve(kKeptBytes);
  Scratch.resize(static_cast<size_t>(kScratchFrames) * 2);
  Loader = std::thread([this, factory = std::move(factory)] {
    std::unique_ptr<TMidiSynth> synth;
    // An exception leaving a thread's function would end the program.
    try {
      synth = factory();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kestrel: MIDI music is off: %s\n", e.what());
    }
    {
      std::lock_guard<std::mutex> hold(Lock);
      Loaded = std::move(synth);
    }
    Finished.store(true, std::memory_order_release);
    LoadDone.notify_all();
  });
}

TDeferredMidiSynth::~TDeferredMidiSynth() {
  if (Loader.joinable()) Loader.join();
}

void TDeferredMidiSynth::WaitUntilLoaded() {
  std::unique_lock<std::mutex> hold(Lock);
  LoadDone.wait(hold, [this] { return Finished.load(std::memory_order_acquire); });
}

bool TDeferredMidiSynth::Arrive(bool wait) {
  if (Synth) return true;
  if (Gone) return false;
  if (!Finished.load(std::memory_order_acquire)) {
    if (!wait) return false;
    WaitUntilLoaded();
  }
  {
    std::lock_guard<std::mutex> hold(Lock);
    Synth = std::move(Loaded);
  }
  if (!Synth) {
    Gone = true;
    return false;
  }
  // The silence rendered so far, with the messages at their times.
  uint64_t done = 0;
  // Renders into Scratch, which is thrown away, just to move the synthesiser's time on: 2500
  // frames go as 1024, 1024 and 452.
  const auto renderTo = [&](uint64_t frame) {
    while (done < frame) {
      const int n = static_cast<int>(std::min<uint64_t>(kScratchFrames, frame - done));
      Synth->Render(Scratch.data(), n);
      done += static_cast<uint64_t>(n);
    }
  };
  for (const TKept& kept : Kept) {
    renderTo(kept.Frame);
    if (kept.Message != 0) Synth->ShortMessage(kept.Message);
    else Synth->SysEx(KeptBytes.data() + kept.Offset, kept.Length);
  }
  // Covers the silence after the last kept message, up to the present.
  renderTo(Frames);
  Kept.clear();
  KeptBytes.clear();
  return true;
}

void TDeferredMidiSynth::Keep(uint32_t message, const uint8_t* data, size_t length) {
  if (Kept.size() >= kKeptMessages || (data != nullptr && KeptBytes.size() + length > kKeptBytes)) {
    // Full: an on-demand device waits now; a real-time one loses the rest.
    if (WaitForNotes && Arrive(true)) {
      // Arrive has replayed the older messages by now, so the new one can go directly and still
      // keep its order.
      if (data != nullptr) Synth->SysEx(data, length);
      else Synth->ShortMessage(message);
    }
    return;
  }
  TKept kept;
  kept.Frame = Frames;
  kept.Message = message;
  if (data != nullptr) {
    kept.Offset = static_cast<uint32_t>(KeptBytes.size());
    kept.Length = static_cast<uint32_t>(length);
    KeptBytes.insert(KeptBytes.end(), data, data + length);
  }
  Kept.push_back(kept);
}

void TDeferredMidiSynth::ShortMessage(uint32_t message) {
  if (Arrive(WaitForNotes && StartsNote(message))) {
    Synth->ShortMessage(message);
    return;
  }
  // EndsNote matches 0x90 at any velocity, so note starts that did not wait are dropped here too.
  // A message of 0 must not be kept, as 0 marks system exclusive in Kept.
  if (Gone || EndsNote(message) || message == 0) return;
  Keep(message, nullptr, 0);
}

void TDeferredMidiSynth::SysEx(const uint8_t* data, size_t length) {
  if (Arrive(false)) {
    Synth->SysEx(data, length);
    return;
  }
  if (Gone || data == nullptr || length == 0) return;
  Keep(0, data, length);
}

void TDeferredMidiSynth::Render(float* out, int frames) {
  if (Arrive(false)) {
    Synth->Render(out, frames);
    return;
  }
  std::fill(out, out + 2 * static_cast<size_t>(std::max(0, frames)), 0.0f);
  if (!Gone) Frames += static_cast<uint64_t>(std::max(0, frames));
}

int TDeferredMidiSynth::ActiveVoices() const {
  // Nothing sounds before the arrival; afterwards the synthesiser tells.
  return Synth ? Synth->ActiveVoices() : 0;
}
