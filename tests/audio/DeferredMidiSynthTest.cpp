// The synthesiser that arrives late: what it is told before it is there
// reaches it at the right sample times, notes wait for it or are left out
// by the kind of device, and a failed load stays silent.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <vector>

#include "audio/DeferredMidiSynth.h"

namespace deferred_midi_synth_test {

// Logs every message with the frames it had rendered before it; sounds 1.0
// while a note is held.
class TClockedSynth : public TMidiSynth {
 public:
  struct TEntry {
    uint64_t Frame;
    uint32_t Message;  // 0 for system exclusive
    bool operator==(const TEntry&) const = default;
  };
  std::vector<TEntry>& Log;
  explicit TClockedSynth(std::vector<TEntry>& log) : Log(log) {}
  void ShortMessage(uint32_t m) override {
    Log.push_back({Frames, m});
    if ((m & 0xF0) == 0x90 && (m >> 16) != 0) ++Held;
    if ((m & 0xF0) == 0x80) --Held;
  }
  void SysEx(const uint8_t*, size_t) override { Log.push_back({Frames, 0}); }
  void Render(float* out, int frames) override {
    std::fill(out, out + 2 * frames, Held > 0 ? 1.0f : 0.0f);
    Frames += static_cast<uint64_t>(frames);
  }
  int ActiveVoices() const override { return Held; }
  uint64_t Frames = 0;
  int Held = 0;
};

constexpr uint32_t kProgram = 0x05C0;       // channel 0, program 5
constexpr uint32_t kVolume = 0x6407B0;      // controller 7 = 100
constexpr uint32_t kNoteOn = 0x403C90;      // middle C
constexpr uint32_t kNoteOff = 0x003C80;
constexpr uint8_t kReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

class DeferredMidiSynth : public ::testing::Test {
 protected:
  // A synthesiser whose load finishes when Release is called.
  std::unique_ptr<TDeferredMidiSynth> Make(bool waitForNotes, bool fails = false) {
    auto ready = Gate.get_future().share();
    return std::make_unique<TDeferredMidiSynth>(
        [this, ready, fails]() -> std::unique_ptr<TMidiSynth> {
          ready.wait();
          if (fails) throw std::runtime_error("no soundfont");
          return std::make_unique<TClockedSynth>(Log);
        },
        waitForNotes);
  }
  void Release() { Gate.set_value(); }
  float Render(TMidiSynth& synth, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, -1.0f);
    synth.Render(out.data(), frames);
    return out.back();
  }

  std::promise<void> Gate;
  std::vector<TClockedSynth::TEntry> Log;
};

TEST_F(DeferredMidiSynth, SetUpMessagesArriveAtTheirTimesAndNotesWaitOnAnOnDemandDevice) {
  auto synth = Make(true);
  synth->ShortMessage(kProgram);
  EXPECT_EQ(Render(*synth, 100), 0.0f) << "silence while loading";
  synth->SysEx(kReset, sizeof kReset);
  synth->ShortMessage(kVolume);
  EXPECT_EQ(Render(*synth, 50), 0.0f);
  EXPECT_EQ(synth->ActiveVoices(), 0);
  // The note waits for the load, which the test lets finish meanwhile.
  std::thread release([this] { Release(); });
  synth->ShortMessage(kNoteOn);
  release.join();
  EXPECT_EQ(Render(*synth, 10), 1.0f) << "the note sounds";
  synth->ShortMessage(kNoteOff);
  const std::vector<TClockedSynth::TEntry> expected = {
      {0, kProgram}, {100, 0}, {100, kVolume}, {150, kNoteOn}, {160, kNoteOff}};
  EXPECT_EQ(Log, expected);
}

TEST_F(DeferredMidiSynth, ARealTimeDeviceNeverWaitsAndLeavesEarlyNotesOut) {
  auto synth = Make(false);
  synth->ShortMessage(kProgram);
  synth->ShortMessage(kNoteOn);
  EXPECT_EQ(Render(*synth, 64), 0.0f);
  synth->ShortMessage(kNoteOff);
  Release();
  synth->WaitUntilLoaded();
  EXPECT_EQ(Render(*synth, 64), 0.0f) << "the early note is not played late";
  synth->ShortMessage(kNoteOn);
  EXPECT_EQ(Render(*synth, 64), 1.0f);
  const std::vector<TClockedSynth::TEntry> expected = {{0, kProgram}, {128, kNoteOn}};
  EXPECT_EQ(Log, expected);
}

TEST_F(DeferredMidiSynth, AFailedLoadStaysSilentAndDropsEverything) {
  for (const bool wait : {true, false}) {
    Gate = std::promise<void>();
    auto synth = Make(wait, true);
    Release();
    synth->WaitUntilLoaded();
    synth->ShortMessage(kProgram);
    synth->ShortMessage(kNoteOn);
    EXPECT_EQ(Render(*synth, 32), 0.0f) << "wait " << wait;
    EXPECT_EQ(synth->ActiveVoices(), 0);
  }
  EXPECT_TRUE(Log.empty());
}

}  // namespace deferred_midi_synth_test
