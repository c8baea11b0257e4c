// Builders for small MIDI and wave files, and fakes for the audio tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/MidiSynth.h"
#include "platform/Platform.h"

using TBytes = std::vector<uint8_t>;

#ifdef KESTREL_FIXTURES
// The macro must be a string literal, since it is joined to the text that follows.
inline const std::string kAudioFixtures = KESTREL_FIXTURES "/audio/";
#endif

inline void Append(TBytes& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
inline void Append(TBytes& out, const TBytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
// MIDI files store numbers high byte first: 0x01020304 becomes 01 02 03 04. The casts keep the low
// eight bits of each shift.
inline void Be32(TBytes& out, uint32_t v) { Append(out, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
// RIFF files store numbers low byte first. Bits above the low sixteen are dropped.
inline void Le16(TBytes& out, uint32_t v) { Append(out, {uint8_t(v), uint8_t(v >> 8)}); }
inline void Le32(TBytes& out, uint32_t v) { Append(out, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// MIDI variable-length number: seven bits per byte, with the top bit set on all but the last. 480
// gives 0x60, then 3 in front as 0x83, so the bytes are 83 60. Zero still gives one byte.
inline TBytes Vlq(uint32_t v) {
  TBytes out{uint8_t(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
  return out;
}

// A track body from (delta, event bytes) pairs; an end-of-track event is added.
inline TBytes Track(std::initializer_list<std::pair<uint32_t, TBytes>> events, bool endOfTrack = true) {
  TBytes out;
  for (const auto& [delta, bytes] : events) {
    Append(out, Vlq(delta));
    Append(out, bytes);
  }
  // Leaving this out lets a test end a track in the middle of an event.
  if (endOfTrack) Append(out, {0x00, 0xFF, 0x2F, 0x00});
  return out;
}

// A format 1 file. The header takes 14 bytes, with the track count at 10 and the division at 12,
// so the first track's mark is at 14 and its length at 18. Tests that damage single bytes rely on
// these offsets.
inline TBytes Smf(uint16_t division, std::initializer_list<TBytes> tracks) {
  TBytes out{'M', 'T', 'h', 'd'};
  Be32(out, 6);
  Append(out, {0, 1, uint8_t(tracks.size() >> 8), uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)});
  for (const TBytes& t : tracks) {
    Append(out, {'M', 'T', 'r', 'k'});
    Be32(out, static_cast<uint32_t>(t.size()));
    Append(out, t);
  }
  return out;
}

// The id must have at least four characters, hence the space in "fmt ". A body of odd length gets
// a padding byte that the size does not count.
inline TBytes Chunk(const char* id, const TBytes& body) {
  TBytes out(id, id + 4);
  Le32(out, static_cast<uint32_t>(body.size()));
  Append(out, body);
  if (body.size() & 1) out.push_back(0);
  return out;
}

// The 16-byte format body. Values are written as given, so they need not agree with each other.
inline TBytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t bytesPerSec, uint16_t align, uint16_t bits) {
  TBytes out;
  Le16(out, tag); Le16(out, channels); Le32(out, rate); Le32(out, bytesPerSec); Le16(out, align); Le16(out, bits);
  return out;
}

inline TBytes Riff(std::initializer_list<TBytes> chunks) {
  TBytes body{'W', 'A', 'V', 'E'};
  for (const TBytes& c : chunks) Append(body, c);
  TBytes out{'R', 'I', 'F', 'F'};
  // Counts the WAVE mark and the chunks, but not the eight bytes in front of them.
  Le32(out, static_cast<uint32_t>(body.size()));
  Append(out, body);
  return out;
}

// 16-bit mono PCM wave of the given samples.
inline TBytes PcmWave(const std::vector<int16_t>& samples, uint32_t rate = 22050) {
  TBytes data;
  for (int16_t s : samples) Le16(data, static_cast<uint16_t>(s));
  // One channel of two bytes per sample: 22050 Hz gives 44100 bytes a second and an alignment of
  // 2.
  return Riff({Chunk("fmt ", Fmt(1, 1, rate, rate * 2, 2, 16)), Chunk("data", data)});
}

// A file that cannot be opened gives an empty vector, not an error.
inline TBytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of files that disappears with the test.
class TTempFolder {
 public:
  TTempFolder() {
    char name[] = "/tmp/kestrel_audio_XXXXXX";
    Path = mkdtemp(name) ? name : "/tmp";
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string Write(const std::string& name, const TBytes& bytes) const {
    const std::string path = Path + "/" + name;
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::string Path;
};

// Records what the sequencer sends, stamped with a clock the test supplies.
class TRecordingSynth : public TMidiSynth {
 public:
  struct TEntry {
    uint32_t Ms;
    uint32_t Message;  // 0 for system-exclusive
    TBytes SysEx;
  };
  // Without a clock from the test, every entry is stamped 0.
  std::function<uint32_t()> Clock = [] { return 0u; };
  std::vector<TEntry> Log;

  void ShortMessage(uint32_t m) override { Log.push_back({Clock(), m, {}}); }
  // Copies the bytes, so an entry does not depend on the caller's buffer.
  void SysEx(const uint8_t* d, size_t n) override { Log.push_back({Clock(), 0, TBytes(d, d + n)}); }
  void Render(float* out, int frames) override { std::fill(out, out + 2 * frames, 0.0f); }
};

// An output device the test drives by hand.
class TFakeAudioDevice : public TPlatformAudioDevice {
 public:
  bool Usable = true;
  TRender Callback;
  bool Open(TRender render) override {
    // A refused open leaves the callback empty.
    if (!Usable) return false;
    Callback = std::move(render);
    return true;
  }
  void Close() override { Callback = nullptr; }
  int SampleRate() const override { return 48000; }
  // Renders the given number of frames and returns them.
  std::vector<float> Pull(int frames) {
    // Two floats per frame, starting at zero, so a device that is not open gives silence.
    std::vector<float> out(2 * static_cast<size_t>(frames));
    if (Callback) Callback(out.data(), frames);
    return out;
  }
};
