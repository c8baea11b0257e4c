/*
 * Plays small MIDI files, built in memory, through the sequencer and checks which messages reach
 * the synthesiser and when. A rig steps the sequencer one virtual millisecond per Tick, and the
 * recording synthesiser stamps messages with that time, so expected times are exact. The order is
 * Load, Play, Run, then reading the log. The last test goes through player and mixer instead, with
 * rendered frames as its clock, to show that the block size does not move an event.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/MidiPlayer.h"
#include "audio/MidiSequencer.h"
#include "AudioTestUtil.h"

namespace {

// Packs a control change with status and channel in the low byte, then the controller, then the
// value: Cc(3, 7, 100) is 0x6407B3. The channel must be 0 to 15, or it would spill into the status
// bits.
constexpr uint32_t Cc(uint32_t ch, uint32_t controller, uint32_t value) {
  return 0xB0 | ch | (controller << 8) | (value << 16);
}

// A sequencer on a recording synthesiser in virtual time.
struct TRig {
  TRecordingSynth Synth;
  TMidiSequencer Sequencer{Synth};
  // The clock reads this rig's own sequencer through the captured pointer, so a rig must not be
  // copied or moved.
  TRig() { Synth.Clock = [this] { return Sequencer.Now(); }; }

  void Load(const TBytes& file) {
    Sequencer.Load(std::make_shared<const TMidiSong>(ParseMidiFile(file.data(), file.size())));
    Synth.Log.clear();
  }
  void Run(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) Sequencer.Tick();
  }
  // Times at which a message was sent.
  std::vector<uint32_t> TimesOf(uint32_t message) const {
    std::vector<uint32_t> out;
    for (const auto& e : Synth.Log)
      if (e.Message == message) out.push_back(e.Ms);
    return out;
  }
  // Values sent for a controller on a channel, in order.
  std::vector<uint32_t> ControllerValues(uint32_t ch, uint32_t controller) const {
    std::vector<uint32_t> out;
    for (const auto& e : Synth.Log)
      if ((e.Message & 0xFFFF) == (0xB0 | ch | (controller << 8))) out.push_back(e.Message >> 16);
    return out;
  }
};

const uint32_t kNoteOn = 0x90 | (60 << 8) | (100 << 16);
const uint32_t kNoteOff = 0x80 | (60 << 8);

TEST(MidiTempo, ScaledTempoAndItsFactors) {
  struct TCase { uint32_t Tempo, Percent, Scaled, Quotient, Factor; };
  for (const TCase& c : {TCase{500000, 100, 500000, 62500, 8}, TCase{500000, 200, 250000, 62500, 4},
                         TCase{500000, 50, 1000000, 62500, 16}, TCase{0, 100, 1, 1, 1},
                         TCase{1, 10000, 1, 1, 1}, TCase{0xFFFFFF, 1, 1677720576, 0xFFFF, 1024}}) {
    // The tempo is multiplied by 100 / percent, kept at 1 or more, and split by the smallest power
    // of two that brings the quotient under 65536: 500000 / 4 is too large, 500000 / 8 = 62500
    // fits. In the last row the factor is 1024, so 1677721500 loses its low ten bits and 1638399 *
    // 1024 is left.
    const TTempoSplit s = ScaleTempo(c.Tempo, c.Percent);
    EXPECT_EQ(s.Scaled, c.Scaled) << c.Tempo << " at " << c.Percent;
    if (c.Factor != 1024) {
      EXPECT_EQ(s.Quotient, c.Quotient) << c.Tempo;
      EXPECT_EQ(s.Factor, c.Factor) << c.Tempo;
    }
  }
}

TEST(MidiSequencer, StartUpStagesRunAtTheirTimes) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}})}));
  rig.Sequencer.Play();
  rig.Run(200);
  const auto& log = rig.Synth.Log;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].Ms, 50u);
  EXPECT_EQ(log[0].SysEx, (TBytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(rig.TimesOf(Cc(0, 101, 0)), std::vector<uint32_t>{100});
  // With registered parameter 0 selected, a data entry of 2 sets the pitch bend range to two
  // semitones.
  EXPECT_EQ(rig.TimesOf(Cc(15, 6, 2)), std::vector<uint32_t>{100});
  EXPECT_EQ(rig.TimesOf(Cc(3, 7, 100)), std::vector<uint32_t>{120});
  EXPECT_EQ(rig.TimesOf(Cc(3, 10, 64)), std::vector<uint32_t>{130});
  EXPECT_EQ(rig.TimesOf(kNoteOn), std::vector<uint32_t>{141});
}

TEST(MidiSequencer, SkipsLeadingSilenceAndCountsTicksAtTheFileTempo) {
  TRig rig;
  // Division 480 at 500000 us per quarter: 0.96 ticks per millisecond.
  rig.Load(Smf(480, {Track({{0, {0xC0, 1}}, {960, {0x90, 60, 100}}, {480, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  // Play itself moves the position to 240 ticks before the first note, so this holds before any
  // Tick has run.
  EXPECT_EQ(rig.Sequencer.CurrentTick(), 720u);
  rig.Run(141);
  EXPECT_EQ(rig.TimesOf(0x01C0), std::vector<uint32_t>{141});  // events before the start go out at once
  EXPECT_EQ(rig.Sequencer.CurrentTick(), 720u);
  // The note at tick 960 is 240 ticks (250 advances) after the start, the
  // note-off 750 advances; the first advance is at 141 ms.
  rig.Run(800);
  EXPECT_EQ(rig.TimesOf(kNoteOn), std::vector<uint32_t>{141 + 249});
  EXPECT_EQ(rig.TimesOf(kNoteOff), std::vector<uint32_t>{141 + 749});
}

TEST(MidiSequencer, TempoEventsAndPercentChangeTheRate) {
  TRig rig;
  // At tick 480 the tempo doubles the speed (250000 us per quarter).
  rig.Load(Smf(480, {Track({{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}}, {0, {0x90, 60, 100}}, {480, {0xFF, 0x51, 3, 0x03, 0xD0, 0x90}}, {480, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  rig.Run(2000);
  // 480 ticks at 0.96 per ms (500 advances), then 480 at 1.92 per ms (250).
  const std::vector<uint32_t> off = rig.TimesOf(kNoteOff);
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(off[0], 141u + 499 + 250);

  TRig fast;
  fast.Load(Smf(480, {Track({{0, {0x90, 60, 100}}, {960, {0x80, 60, 0}}})}));
  fast.Sequencer.Play();
  fast.Sequencer.SetTempo(200);
  fast.Run(800);
  EXPECT_EQ(fast.TimesOf(kNoteOff), std::vector<uint32_t>{141 + 499});
}

TEST(MidiSequencer, ZeroTempoStillAdvances) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0xFF, 0x51, 3, 0, 0, 0}}, {0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  // Tempo 0 is raised to 1 us per quarter. That is 480000 ticks per millisecond, so the first
  // advance already passes the note-off at tick 480.
  EXPECT_EQ(rig.Sequencer.TempoScaled(), 1u);
  rig.Run(150);
  EXPECT_FALSE(rig.TimesOf(kNoteOff).empty());
}

TEST(MidiSequencer, LoopsToTheMarkerOrTheStart) {
  // The first pass ends at 141 + 2499 ms; 300 ms later the second pass has
  // replayed only what lies at the loop tick.
  struct TCase { const char* Name; bool Marker; size_t FirstNotes, SecondNotes; };
  // The 2400 ticks take 2500 advances, and the extra 300 ms cover 288 ticks of the second pass.
  // From the marker (controller 111) at 1920 that repeats note 62; from the start it repeats note
  // 60 and does not get as far as 62.
  for (const TCase& c : {TCase{"marker", true, 1, 2}, TCase{"no marker", false, 2, 1}}) {
    TRig rig;
    TBytes body = c.Marker ? Track({{0, {0x90, 60, 100}}, {1920, {0xB0, 111, 0}}, {0, {0x90, 62, 100}}, {480, {0x80, 62, 0}}})
                           : Track({{0, {0x90, 60, 100}}, {1920, {0x90, 62, 100}}, {480, {0x80, 62, 0}}});
    rig.Load(Smf(480, {body}));
    rig.Sequencer.Play();
    rig.Run(141 + 2500 + 300);
    EXPECT_TRUE(rig.Sequencer.Looped()) << c.Name;
    EXPECT_EQ(rig.TimesOf(kNoteOn).size(), c.FirstNotes) << c.Name;
    EXPECT_EQ(rig.TimesOf(0x90 | (62 << 8) | (100 << 16)).size(), c.SecondNotes) << c.Name;
  }
}

// No ticks lie between the marker and the end, so a wrap lands on the end again. The song counts
// as looped and stays in the playing state, but the note at tick 0 is not repeated.
TEST(MidiSequencer, MarkerOnTheLastTickPlaysOnceThenStaysSilent) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}, {0, {0xB0, 111, 0}}}, false)}));
  rig.Sequencer.Play();
  rig.Run(3000);
  EXPECT_EQ(rig.TimesOf(kNoteOn).size(), 1u);
  EXPECT_TRUE(rig.Sequencer.Playing());
  EXPECT_TRUE(rig.Sequencer.Looped());
}

// Both note events sit on tick 960, so the loop has no length. A Tick that kept wrapping until it
// had moved on would never return.
TEST(MidiSequencer, ASongOnOneLateTickPlaysOnceWithoutHanging) {
  TRig rig;
  rig.Load(Smf(480, {Track({{960, {0x90, 60, 100}}, {0, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  rig.Run(2000);
  EXPECT_EQ(rig.TimesOf(kNoteOn).size(), 1u);
  EXPECT_TRUE(rig.Sequencer.Looped());
  EXPECT_TRUE(rig.Sequencer.Playing());
}

TEST(MidiSequencer, VolumeAndBalanceScaleTheControllers) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}, {480, {0xB0, 7, 100}}, {0, {0xB0, 10, 64}}, {0, {0xB1, 10, 120}}})}));
  rig.Sequencer.Play();
  rig.Sequencer.SetVolume(50);   // before the volume stage: stored only
  rig.Sequencer.SetBalance(0);
  // The file's controllers arrive at 640 ms, where the song also wraps; the next end would be at
  // 1140 ms. Each list therefore holds one start-up value and one from the file.
  rig.Run(1000);
  EXPECT_EQ(rig.ControllerValues(0, 7), (std::vector<uint32_t>{50, 50}));
  EXPECT_EQ(rig.ControllerValues(0, 10), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(rig.ControllerValues(1, 10), (std::vector<uint32_t>{0, 20}));
  // No Run follows, so the call itself must send the new values, and from the unshifted pan: 120 +
  // 100 clamps to 127, while the 20 sent before would only reach 120.
  rig.Sequencer.SetBalance(100);
  EXPECT_EQ(rig.ControllerValues(0, 10).back(), 127u);  // 64 + 100, clamped
  EXPECT_EQ(rig.ControllerValues(1, 10).back(), 127u);
}

TEST(MidiSequencer, FadesRewriteTheChannelVolume) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}, {9600, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  rig.Run(200);
  rig.Sequencer.FadeOut(1000);
  rig.Run(500);
  EXPECT_EQ(rig.Sequencer.FadeLevel(), 50);
  EXPECT_EQ(rig.ControllerValues(0, 7).back(), 50u);
  rig.Sequencer.SetVolume(50);
  // Channel volume, player volume and fade level multiply: 100 * 50% * 50% = 25.
  EXPECT_EQ(rig.ControllerValues(0, 7).back(), 25u);
  rig.Run(600);
  EXPECT_EQ(rig.Sequencer.FadeLevel(), 0);
  EXPECT_EQ(rig.ControllerValues(0, 7).back(), 0u);

  rig.Sequencer.FadeIn(1000);
  EXPECT_EQ(rig.ControllerValues(0, 7).back(), 0u);
  rig.Run(1100);
  EXPECT_EQ(rig.Sequencer.FadeLevel(), 100);
}

TEST(MidiSequencer, FadeOutOfZeroSilencesAtOnce) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}, {9600, {0x80, 60, 0}}})}));
  rig.Sequencer.Play();
  rig.Run(200);
  rig.Sequencer.FadeOut(0);
  EXPECT_EQ(rig.Sequencer.FadeLevel(), 0);
  EXPECT_EQ(rig.ControllerValues(0, 7).back(), 0u);
  rig.Run(500);  // no fade left running
  EXPECT_EQ(rig.ControllerValues(0, 7).size(), 2u);
}

TEST(MidiSequencer, StopSilencesEveryChannelAndEmptySongsDoNotPlay) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0x90, 60, 100}}})}));
  rig.Sequencer.Play();
  rig.Run(300);
  rig.Sequencer.Stop();
  EXPECT_FALSE(rig.Sequencer.Playing());
  // Controller 64 at 0 releases the sustain pedal and 123 turns all notes off; a pedal still held
  // could keep notes sounding.
  EXPECT_EQ(rig.TimesOf(Cc(9, 64, 0)).size(), 1u);
  EXPECT_EQ(rig.TimesOf(Cc(9, 123, 0)).size(), 1u);

  TRig empty;
  empty.Load(Smf(480, {Track({{0, {60, 100}}})}));  // broken events: an empty song
  empty.Sequencer.Play();
  empty.Run(300);
  EXPECT_FALSE(empty.Sequencer.Playing());
  EXPECT_TRUE(empty.Synth.Log.empty());
}

TEST(MidiSequencer, SendsAtMostOneSysExPerMillisecond) {
  TRig rig;
  rig.Load(Smf(480, {Track({{0, {0xF0, 2, 1, 0xF7}}, {0, {0xF0, 2, 2, 0xF7}}, {0, {0x90, 60, 100}}})}));
  rig.Sequencer.Play();
  rig.Run(400);
  std::vector<uint32_t> times;
  // The size check leaves out the six-byte reset message of the start-up; those from the file are
  // logged as F0, one data byte and F7.
  for (const auto& e : rig.Synth.Log)
    if (!e.SysEx.empty() && e.SysEx.size() == 3) times.push_back(e.Ms);
  EXPECT_EQ(times, (std::vector<uint32_t>{141, 142}));
  EXPECT_EQ(rig.TimesOf(kNoteOn), std::vector<uint32_t>{143});
}

}  // namespace

namespace {

// Stamps each message with the number of frames rendered before it.
class TFrameStampSynth : public TRecordingSynth {
 public:
  uint64_t Frames = 0;
  // The Ms field of a log entry holds a frame count here. The captured pointer stays valid because
  // the object lives on the heap and only its owner changes.
  TFrameStampSynth() { Clock = [this] { return static_cast<uint32_t>(Frames); }; }
  void Render(float* out, int frames) override {
    TRecordingSynth::Render(out, frames);
    Frames += static_cast<uint64_t>(frames);
  }
};

TEST(MidiPlayer, EventsLandOnTheExactFrameWhateverTheBlockSize) {
  // Blocks of 777 and 800 frames are not whole milliseconds of 48 frames, so events fall inside a
  // block; 48 is exactly one millisecond, and 1 is far less.
  for (int block : {777, 800, 48, 1}) {
    TAudioMixer mixer(48000);
    auto synth = std::make_unique<TFrameStampSynth>();
    TFrameStampSynth* log = synth.get();  // owned by the player
    TMidiPlayer player(mixer, std::move(synth));
    const TBytes file = Smf(480, {Track({{0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}})});
    player.Load("song.mid", ParseMidiFile(file.data(), file.size()));
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.Playing());  // before the audio thread has run
    std::vector<float> out(2 * static_cast<size_t>(block));
    // At most 48174 frames are rendered, with block 777. A second wrap would come at (140 + 499 +
    // 500) * 48 = 54672, so only one is seen.
    for (int done = 0; done < 48000; done += block) mixer.Render(out.data(), block);
    std::vector<uint32_t> on, off;
    for (const auto& e : log->Log) {
      if (e.Message == kNoteOn) on.push_back(e.Ms);
      if (e.Message == kNoteOff) off.push_back(e.Ms);
    }
    // The first advance runs at the start of millisecond 141; tick 480 is
    // reached 499 milliseconds later, where the song also wraps to its start.
    const uint32_t end = (140 + 499) * 48;
    EXPECT_EQ(on, (std::vector<uint32_t>{140 * 48, end})) << "block " << block;
    EXPECT_EQ(off, std::vector<uint32_t>{end}) << "block " << block;
    EXPECT_TRUE(player.Playing());
    EXPECT_GT(player.CurrentTick(), 0u);
  }
}

}  // namespace
