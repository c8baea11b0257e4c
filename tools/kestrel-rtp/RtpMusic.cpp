/*
 * Turns note tables into MIDI files. WriteAll holds the tables and calls WritePiece for each
 * piece, which spreads melody, chords, bass and optional drums over TTrack objects as events with
 * absolute ticks. TTrack::Chunk then sorts the events and converts the ticks to the delta times
 * MIDI stores, so events can be added in any time order. The chord count fixes the length of a
 * piece, and the tracks are padded to end together.
 */
#include "RtpMusic.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace {

constexpr uint32_t kDivision = 480;  // ticks per quarter note
constexpr uint32_t kEighth = kDivision / 2;

// Bytes is a complete MIDI message without its delta time, which Chunk puts in front.
struct TEvent {
  uint32_t Tick;
  int Order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> Bytes;
};

class TTrack {
 public:
  void Add(uint32_t tick, std::vector<uint8_t> bytes, int order = 1) { Events.push_back({tick, order, std::move(bytes)}); }
  void Note(int channel, uint32_t tick, uint32_t length, int pitch, int velocity) {
    if (pitch <= 0) return;
    const auto ch = static_cast<uint8_t>(channel);
    Add(tick, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(pitch), static_cast<uint8_t>(velocity)}, 1);
    // Ends 10 ticks early so that a repeated pitch is struck anew: an eighth of 240 ticks sounds
    // for 230. The length must therefore be above 10.
    Add(tick + length - 10, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(pitch), 0}, 0);
  }
  // Program, volume (controller 7) and pan (controller 10, 64 is the centre). Call it before
  // adding notes: at tick 0 these share order 1 with note-ons, and the stable sort keeps the order
  // of adding.
  void Setup(int channel, int program, int volume, int pan) {
    const auto ch = static_cast<uint8_t>(channel);
    Add(0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program)});
    Add(0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(volume)});
    Add(0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(pan)});
  }
  void Name(const std::string& name) {
    // The length is one variable-length byte, so a name must stay under 128 characters.
    std::vector<uint8_t> b = {0xFF, 0x03, static_cast<uint8_t>(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    // Order -1 puts the name ahead of the other events at tick 0, even when it is added last, as
    // for the drums.
    Add(0, b, -1);
  }

  std::vector<uint8_t> Chunk(uint32_t endTick) {
    std::stable_sort(Events.begin(), Events.end(), [](const TEvent& a, const TEvent& b) {
      return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::vector<uint8_t> body;
    uint32_t last = 0;
    // Writes the gap since the previous event as a variable-length number. Seven-bit groups are
    // collected lowest first and emitted in reverse, with the high bit set on all but the last:
    // 480 becomes 0x83 0x60. Five bytes are enough for 32 bits.
    auto delta = [&](uint32_t tick) {
      uint32_t d = tick - last;
      last = tick;
      uint8_t buf[5];
      int n = 0;
      buf[n++] = static_cast<uint8_t>(d & 0x7F);
      while (d >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (d & 0x7F));
      while (n) body.push_back(buf[--n]);
    };
    for (const TEvent& e : Events) {
      delta(e.Tick);
      body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
    }
    // Pads the track to endTick. The max stops the unsigned gap from wrapping when an event lies
    // beyond it.
    delta(std::max(endTick, last));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    for (int k = 3; k >= 0; --k) chunk.push_back(static_cast<uint8_t>(body.size() >> (8 * k)));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  }

 private:
  std::vector<TEvent> Events;
};

// A melody as (pitch, length in eighths) pairs; pitch 0 is a rest.
struct TStep {
  int Pitch, Eighths;
};

struct TChord {
  int Root;      // MIDI pitch of the bass root
  bool Minor;
};

struct TPiece {
  const char* File;
  const char* Title;
  int Tempo;             // quarter notes per minute
  int BeatsPerBar;
  int IntroBars;         // bars before the loop marker
  std::vector<TChord> Chords;  // one per bar, intro included
  std::vector<TStep> Melody;   // starts after the intro
  int LeadProgram, PadProgram, BassProgram;
  bool Drums;
  int BassEighths;       // bass note length in eighths
  std::vector<TStep> Intro = {};  // played once before the loop marker
};

void WritePiece(const std::string& folder, const TPiece& p) {
  const uint32_t bar = kDivision * static_cast<uint32_t>(p.BeatsPerBar);
  const uint32_t loopTick = bar * static_cast<uint32_t>(p.IntroBars);
  const uint32_t end = bar * static_cast<uint32_t>(p.Chords.size());
  TTrack conductor, lead, pad, bass, drums;
  conductor.Name(p.Title);
  // Microseconds per quarter note: tempo 112 gives 535714. It is stored in three bytes, so a tempo
  // below 4 would not fit.
  const uint32_t mpq = 60000000u / static_cast<uint32_t>(p.Tempo);
  conductor.Add(0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(mpq >> 16), static_cast<uint8_t>(mpq >> 8), static_cast<uint8_t>(mpq)});
  conductor.Add(0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(p.BeatsPerBar), 2, 24, 8});
  lead.Name("Lead");
  lead.Setup(0, p.LeadProgram, 100, 72);
  pad.Name("Harmony");
  pad.Setup(1, p.PadProgram, 70, 48);
  bass.Name("Bass");
  bass.Setup(2, p.BassProgram, 96, 64);
  // the loop marker: the song jumps back here after its last event
  lead.Add(loopTick, {0xB0, 111, 0});
  uint32_t t = 0;
  for (const TStep& s : p.Intro) {
    lead.Note(0, t, kEighth * static_cast<uint32_t>(s.Eighths), s.Pitch, 100);
    t += kEighth * static_cast<uint32_t>(s.Eighths);
  }
  // Starts at the marker whatever length the intro has. The marker was added first, so it precedes
  // the first melody note at the same tick.
  t = loopTick;
  for (const TStep& s : p.Melody) {
    lead.Note(0, t, kEighth * static_cast<uint32_t>(s.Eighths), s.Pitch, 92);
    t += kEighth * static_cast<uint32_t>(s.Eighths);
  }
  for (size_t b = 0; b < p.Chords.size(); ++b) {
    const uint32_t start = bar * static_cast<uint32_t>(b);
    const TChord& c = p.Chords[b];
    const int third = c.Minor ? 3 : 4;
    // Two octaves above the bass root: C at 48 gives 72, 76 and 79.
    for (int interval : {0, third, 7}) pad.Note(1, start, bar, c.Root + 24 + interval, 60);
    // BassEighths must be above 0, or the loop would not advance, and should divide the bar so
    // that the last note stays inside it.
    const uint32_t step = kEighth * static_cast<uint32_t>(p.BassEighths);
    for (uint32_t q = 0; q < bar; q += step) {
      // Odd steps play the fifth: 48, 55, 48, 55 in quarters. With single eighths, as in Battle,
      // the bass stays on the root.
      const int pitch = (q / step) % 2 == 1 && p.BassEighths >= 2 ? c.Root + 7 : c.Root;
      bass.Note(2, start + q, step, pitch, 88);
    }
    if (p.Drums) {
      for (uint32_t q = 0; q < bar; q += kEighth) {
        const uint32_t beat = q / kDivision;
        // Channel 9 is percussion in General MIDI: bass drum (36) on beats 0 and 2, snare (38) on
        // 1 and 3, closed hi-hat (42) on each eighth.
        if (q % kDivision == 0) drums.Note(9, start + q, kEighth, beat % 2 == 0 ? 36 : 38, beat % 2 == 0 ? 100 : 84);
        drums.Note(9, start + q, kEighth, 42, q % kDivision == 0 ? 70 : 50);
      }
    }
  }
  std::vector<TTrack*> tracks = {&conductor, &lead, &pad, &bass};
  if (p.Drums) {
    drums.Name("Drums");
    drums.Add(0, {0xB9, 7, 90});
    tracks.push_back(&drums);
  }
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks.size()),
                               static_cast<uint8_t>(kDivision >> 8), static_cast<uint8_t>(kDivision & 0xFF)};
  for (TTrack* track : tracks) {
    const std::vector<uint8_t> chunk = track->Chunk(end);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  const std::string path = folder + "/" + p.File + ".mid";
  if (!PlatformWriteFileAtomically(path, file).Ok()) throw std::runtime_error("cannot write " + path);
}

// General MIDI programs (0-based).
constexpr int kPiano = 0, kHarp = 46, kStrings = 48, kPizzicato = 45, kFlute = 73, kOboe = 68, kTrumpet = 56,
              kBrass = 61, kAcousticBass = 32, kFingerBass = 33, kAccordion = 21, kWarmPad = 89;

}  // namespace

// Entries follow the field order of TPiece. Melody lengths count eighths and start after the intro
// bars: Field's add up to 64, the eight 4/4 bars left of its nine chords. A longer melody would
// push the end of the lead track past the others.
void TRtpMusic::WriteAll(const std::string& folder) {
  // Field: an open C major tune; one bar of harmony leads in.
  WritePiece(folder, {"Field", "Open Road", 112, 4, 1,
                      {{48, false}, {48, false}, {43, false}, {45, true}, {41, false},
                       {48, false}, {41, false}, {43, false}, {48, false}},
                      {{76, 2}, {79, 2}, {84, 3}, {83, 1}, {81, 2}, {79, 2}, {74, 4}, {72, 2}, {76, 2}, {81, 3}, {79, 1},
                       {77, 2}, {76, 2}, {72, 2}, {74, 2}, {76, 2}, {79, 2}, {84, 3}, {86, 1}, {84, 2}, {81, 2}, {77, 4},
                       {79, 2}, {77, 2}, {76, 2}, {74, 2}, {72, 6}, {0, 2}},
                      kFlute, kStrings, kAcousticBass, false, 2});
  // Town: a gentle waltz in F.
  WritePiece(folder, {"Town", "Market Square", 132, 3, 1,
                      {{41, false}, {41, false}, {48, false}, {50, true}, {46, false},
                       {41, false}, {48, false}, {46, false}, {41, false}},
                      {{72, 2}, {69, 1}, {72, 1}, {77, 2}, {76, 2}, {74, 2}, {72, 2}, {74, 2}, {77, 1}, {74, 1}, {70, 2},
                       {69, 4}, {72, 2}, {72, 2}, {69, 1}, {72, 1}, {77, 2}, {79, 2}, {77, 2}, {76, 2}, {74, 2}, {72, 2},
                       {70, 2}, {77, 6}},
                      kAccordion, kPizzicato, kAcousticBass, false, 2});
  // Battle: driving A minor with drums and an eighth-note bass.
  WritePiece(folder, {"Battle", "Clash of Steel", 152, 4, 1,
                      {{45, true}, {45, true}, {41, false}, {43, false}, {40, false},
                       {45, true}, {41, false}, {43, false}, {40, false}},
                      {{76, 3}, {74, 1}, {72, 2}, {71, 2}, {72, 3}, {74, 1}, {76, 4}, {79, 3}, {77, 1}, {76, 2}, {74, 2},
                       {71, 4}, {68, 4}, {76, 3}, {74, 1}, {72, 2}, {76, 2}, {81, 4}, {79, 2}, {77, 2}, {76, 2}, {74, 2},
                       {72, 2}, {71, 2}, {68, 4}, {64, 4}},
                      kBrass, kStrings, kFingerBass, true, 1});
  // Victory: a trumpet fanfare, then a calm tail that repeats.
  WritePiece(folder, {"Victory", "Triumph", 126, 4, 2,
                      {{48, false}, {43, false}, {48, false}, {41, false}, {43, false}, {48, false}},
                      {{72, 2}, {76, 2}, {79, 2}, {84, 2}, {81, 2}, {77, 2}, {74, 4}, {76, 2}, {79, 2}, {72, 4}},
                      kTrumpet, kWarmPad, kAcousticBass, false, 4,
                      {{67, 1}, {72, 1}, {76, 1}, {79, 1}, {84, 4}, {79, 1}, {84, 1}, {79, 1}, {84, 1}, {88, 4}}});
  (void)kPiano, (void)kHarp, (void)kOboe;
}
