/*
 * Builds small MIDI files in memory, parses them and checks the merged event list, the
 * system-exclusive list and the loop position. The tests separate two kinds of damage: errors in
 * the header or chunk layout raise EInvalidMidiFile, while broken data inside a track gives an
 * empty song. For real files, FromSong and FromCsv turn the parsed song and the output of midicsv
 * into the same text lines, which are then compared one by one. The last test fills the event list
 * to its limit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "audio/MidiFile.h"
#include "AudioTestUtil.h"

namespace {

TMidiSong Parse(const TBytes& file) { return ParseMidiFile(file.data(), file.size()); }

// Channel messages carry a status byte of at least 0x80, so they are never 0. Meta and
// system-exclusive events have Message 0 and are left out.
std::vector<uint32_t> Messages(const TMidiSong& song) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < song.Events.Count(); ++i)
    if (song.Events[i].Message) out.push_back(song.Events[i].Message);
  return out;
}

TEST(MidiFile, MergesTracksByTickWithTheLowerTrackFirst) {
  // Deltas add up within a track: the second track's events fall on ticks 0, 48 and 96, the last
  // one together with the first track's note-off.
  const TMidiSong song = Parse(Smf(96, {Track({{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}}),
                                        Track({{0, {0x91, 64, 90}}, {48, {0x81, 64, 0}}, {48, {0x91, 65, 80}}})}));
  ASSERT_EQ(song.Division, 96u);
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (size_t i = 0; i < song.Events.Count(); ++i) got.push_back({song.Events[i].Tick, song.Events[i].Message});
  // A message holds its status in the low byte, then the data bytes: 90 3C 64 becomes 0x00643C90.
  // The zeros are the end-of-track events, one per track. At tick 96 the first track's note-off
  // and end both come before the second track's note.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0, 0x00643C90}, {0, 0x005A4091}, {48, 0x00004081}, {96, 0x00003C80}, {96, 0}, {96, 0x00504191}, {96, 0}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(song.LastTick, 96u);
}

TEST(MidiFile, RunningStatusAndOneByteMessages) {
  // The event {61, 2} has no status byte and takes over 0x92; {9} takes over 0xD2 in the same way.
  // Statuses 0xC2 and 0xD2 have one data byte, so their messages are two bytes long.
  const TMidiSong song = Parse(Smf(480, {Track({{0, {0xC2, 5}}, {0, {0x92, 60, 1}}, {10, {61, 2}}, {10, {0xD2, 7}},
                                                {0, {9}}})}));
  EXPECT_EQ(Messages(song), (std::vector<uint32_t>{0x05C2, 0x013C92, 0x023D92, 0x07D2, 0x09D2}));
}

TEST(MidiFile, KeepsMetaTempoAndSysExBytes) {
  const TMidiSong song = Parse(Smf(480, {Track({{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}},
                                                {5, {0xF0, 3, 0x43, 0x10, 0xF7}},
                                                {0, {0xFF, 0x01, 2, 'h', 'i'}}})}));
  // Tempo, system-exclusive, text and the end of the track that Track adds.
  ASSERT_EQ(song.Events.Count(), 4u);
  const TMidiEvent& tempo = song.Events[0];
  EXPECT_TRUE(song.IsMeta(tempo));
  EXPECT_EQ(song.MetaType(tempo), 0x51);
  // 0x07A120 microseconds per quarter note, which is 120 beats a minute.
  EXPECT_EQ(tempo.Tempo, 500000u);
  const TMidiEvent& sysEx = song.Events[1];
  EXPECT_TRUE(song.IsSysEx(sysEx));
  // The file's own message comes second, because entry 0 holds the General MIDI reset even though
  // the file has none.
  ASSERT_EQ(sysEx.SysExIndex, 1);
  EXPECT_EQ(song.SysExList[0], (TBytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  // The length byte 3 is left out and the leading 0xF0 is kept. The text event below is stored
  // without its length in the same way.
  EXPECT_EQ(song.SysExList[1], (TBytes{0xF0, 0x43, 0x10, 0xF7}));
  const TMidiEvent& text = song.Events[2];
  EXPECT_EQ(TBytes(song.Bytes.begin() + text.DataOffset, song.Bytes.begin() + text.DataOffset + text.Length),
            (TBytes{0xFF, 0x01, 'h', 'i'}));
  // Index 4 is one past the last event and gives null.
  EXPECT_EQ(song.Events.Item(4), nullptr);
}

TEST(MidiFile, LoopMarkerPointsAtTheFirstEventOfItsTick) {
  // Controller 111 marks the loop. It stands in the second track at tick 1920, where the first
  // track has a program change.
  const TMidiSong song = Parse(Smf(480, {Track({{0, {0x90, 60, 100}}, {1920, {0xC0, 3}}}),
                                         Track({{1920, {0xB0, 111, 0}}, {480, {0x80, 60, 0}}})}));
  EXPECT_EQ(song.LoopTick, 1920u);
  // Fatal, because the index is used right below. The note at tick 0 makes sure there is an event
  // before the loop.
  ASSERT_LT(song.LoopIndex, song.Events.Count());
  EXPECT_EQ(song.Events[song.LoopIndex].Tick, 1920u);
  EXPECT_EQ(song.Events[song.LoopIndex].Message, 0x03C0u);  // the earlier track's event at that tick
  EXPECT_LT(song.Events[song.LoopIndex - 1].Tick, 1920u);
}

TEST(MidiFile, HeaderAndChunkErrorsAreInvalidMidiFiles) {
  // The tests below change single bytes of this file: header length at 4 to 7, track count at 10
  // and 11, division at 12 and 13, track mark at 14, track length at 18 to 21.
  const TBytes good = Smf(480, {Track({{0, {0x90, 60, 100}}})});
  TBytes badMagic = good; badMagic[0] = 'X';
  TBytes badLength = good; badLength[7] = 7;
  TBytes badTrack = good; badTrack[14] = 'X';
  TBytes longTrack = good; longTrack[21] += 1;  // track length past the end of the file
  // Ends right after the track mark, before its length.
  TBytes cut = good; cut.resize(18);
  // A set top bit means time-code division: 0xE7 is -25, for 25 frames a second, with 40 ticks per
  // frame.
  TBytes smpte = good; smpte[12] = 0xE7; smpte[13] = 40;
  TBytes zeroDivision = good; zeroDivision[12] = 0; zeroDivision[13] = 0;
  // Announces two tracks where one follows.
  TBytes moreTracks = good; moreTracks[11] = 2;
  struct TCase { const char* Name; TBytes File; };
  for (const TCase& c : {TCase{"empty", {}}, TCase{"magic", badMagic}, TCase{"header length", badLength},
                         TCase{"track magic", badTrack}, TCase{"track length", longTrack}, TCase{"cut", cut},
                         TCase{"smpte division", smpte}, TCase{"zero division", zeroDivision},
                         TCase{"missing track", moreTracks}}) {
    // Caught by hand so that the message text can be checked too. An exception of another type
    // leaves the loop and fails the test.
    try {
      Parse(c.File);
      ADD_FAILURE() << c.Name << " was accepted";
    } catch (const EInvalidMidiFile& e) {
      EXPECT_STREQ(e.what(), "Invalid MIDI File") << c.Name;
    }
  }
}

TEST(MidiFile, BrokenEventDataGivesAnEmptySong) {
  // The header is valid in each case, so parsing must return and not raise. The system-exclusive
  // case announces 33554431 bytes, and the last number is one byte longer than the four MIDI
  // allows.
  struct TCase { const char* Name; TBytes Track; };
  const TCase cases[] = {
      {"data byte without status", Track({{0, {60, 100}}})},
      {"tempo of two bytes", Track({{0, {0xFF, 0x51, 2, 1, 2}}})},
      {"meta length past the track", Track({{0, {0xFF, 0x01, 50, 'x'}}}, false)},
      {"sysex length past the track", Track({{0, {0xF0, 0x8F, 0xFF, 0xFF, 0x7F}}}, false)},
      {"note cut short", Track({{0, {0x90, 60}}}, false)},
      {"five-byte number", Track({{0, {0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}}}, false)},
      {"no events", TBytes{}},
  };
  for (const TCase& c : cases) {
    const TMidiSong song = Parse(Smf(480, {c.Track}));
    EXPECT_TRUE(song.Events.Empty()) << c.Name;
    // Even the reset message that a good song holds in entry 0 is absent.
    EXPECT_TRUE(song.SysExList.empty()) << c.Name;
  }
}

// ---- real files against an independent reader ----

std::string RunCommand(const std::string& command) {
  // Returns standard output only. A command that cannot be run and one that prints nothing both
  // give an empty string, and the exit status is not looked at.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

// One line per event: "tick kind values", merged in the parser's order.
std::vector<std::string> FromCsv(const std::string& csv) {
  struct TRow { uint32_t Tick; int Track; size_t Order; std::string Text; };
  std::vector<TRow> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) {
      // The fields are separated by a comma and a space, so the space is removed before names are
      // compared. Commas inside quoted text split it as well, but the fields of text events are
      // not used.
      field.erase(0, field.find_first_not_of(' '));
      f.push_back(field);
    }
    // The type is the third field, so shorter lines hold no event.
    if (f.size() < 3) continue;
    const std::string& type = f[2];
    std::string text;
    if (type == "Note_on_c") text = "90 " + f[3] + " " + f[4] + " " + f[5];
    else if (type == "Note_off_c") text = "80 " + f[3] + " " + f[4] + " " + f[5];
    else if (type == "Control_c") text = "B0 " + f[3] + " " + f[4] + " " + f[5];
    else if (type == "Program_c") text = "C0 " + f[3] + " " + f[4];
    else if (type == "Channel_aftertouch_c") text = "D0 " + f[3] + " " + f[4];
    else if (type == "Poly_aftertouch_c") text = "A0 " + f[3] + " " + f[4] + " " + f[5];
    else if (type == "Pitch_bend_c") text = "E0 " + f[3] + " " + f[4];
    else if (type == "Tempo") text = "tempo " + f[3];
    else if (type == "System_exclusive" || type == "System_exclusive_packet") text = "sysex";
    else if (type == "Header" || type == "Start_track" || type == "End_of_file") continue;
    else text = "meta";
    // Rows get here for real events only. The end of a track is kept as "meta", since the parser
    // also keeps it as an event.
    rows.push_back({static_cast<uint32_t>(std::stoul(f[1])), std::stoi(f[0]), rows.size(), text});
  }
  // Lower tracks come first on the same tick, as in the parser. The sort is stable, so events of
  // one track on one tick keep their order in the file.
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    return a.Tick != b.Tick ? a.Tick < b.Tick : a.Track < b.Track;
  });
  std::vector<std::string> out;
  for (const TRow& r : rows) out.push_back(std::to_string(r.Tick) + " " + r.Text);
  return out;
}

std::vector<std::string> FromSong(const TMidiSong& song) {
  std::vector<std::string> out;
  for (size_t i = 0; i < song.Events.Count(); ++i) {
    const TMidiEvent& e = song.Events[i];
    std::string text;
    if (e.Message) {
      const uint32_t status = e.Message & 0xF0, ch = e.Message & 0x0F, d1 = (e.Message >> 8) & 0xFF,
                     d2 = (e.Message >> 16) & 0xFF;
      // Room for two hexadecimal digits and the terminating zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", status);
      text = std::string(hex) + " " + std::to_string(ch) + " ";
      // Pitch bend is one 14-bit number with the low seven bits first: data 0 and 64 give 64 * 128
      // = 8192, the centre.
      if (status == 0xE0) text += std::to_string(d1 | (d2 << 7));
      else if (status == 0xC0 || status == 0xD0) text += std::to_string(d1);
      else text += std::to_string(d1) + " " + std::to_string(d2);
    } else if (song.IsSysEx(e) || song.Bytes[e.DataOffset] == 0xF7) {
      // Packets that begin with 0xF7 are counted here too, because FromCsv writes both kinds as
      // "sysex".
      text = "sysex";
    } else if (song.MetaType(e) == 0x51) {
      text = "tempo " + std::to_string(e.Tempo);
    } else {
      text = "meta";
    }
    out.push_back(std::to_string(e.Tick) + " " + text);
  }
  return out;
}

TEST(MidiFile, RealFilesMatchAnIndependentReaderEventByEvent) {
  const std::filesystem::path folder = "/usr/share/planetblupi/music";
  // The shell prints a path or name for a program it finds, so empty output means midicsv is
  // missing.
  if (!std::filesystem::exists(folder) || RunCommand("command -v midicsv").empty())
    GTEST_SKIP() << "needs planetblupi-music-midi and midicsv";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    const TBytes bytes = ReadBytes(entry.path());
    const TMidiSong song = ParseMidiFile(bytes.data(), bytes.size());
    ASSERT_FALSE(song.Events.Empty()) << entry.path();
    // The single quotes keep a path with spaces together as one argument.
    const std::vector<std::string> expected = FromCsv(RunCommand("midicsv '" + entry.path().string() + "'"));
    const std::vector<std::string> got = FromSong(song);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), expected.size()) << entry.path();
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << entry.path() << " event " << i;
    ++files;
  }
  // Without this, a folder with no .mid files would pass with nothing compared.
  EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// A file of nothing but loop markers on one tick: each marker's search for the
// first event of its tick must not walk the whole list again.
TEST(MidiFile, ManyLoopMarkersOnOneTickLoadInTime) {
  TBytes body;
  // Only the first marker has a status byte; the later ones use running status and take three
  // bytes each.
  Append(body, {0x00, 0xB0, 111, 0});
  // One marker before the loop, kMaxEvents - 2 in it and the end of the track after it add up to
  // exactly kMaxEvents, the fullest list this test expects to load.
  for (size_t i = 2; i < TMidiEventList::kMaxEvents; ++i) Append(body, {0x00, 111, 0});  // and the end
  Append(body, {0x00, 0xFF, 0x2F, 0x00});
  const TMidiSong song = Parse(Smf(480, {body}));
  ASSERT_EQ(song.Events.Count(), TMidiEventList::kMaxEvents);
  EXPECT_EQ(song.LoopTick, 0u);
  // All markers share tick 0, so the loop starts at the very first event, however many markers
  // follow.
  EXPECT_EQ(song.LoopIndex, 0u);
}

}  // namespace
