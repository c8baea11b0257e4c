/*
 * Turns a Standard MIDI File in memory into one tick-ordered event list. ParseMidiFile checks the
 * header, cuts the data into tracks and merges them by reading from the track whose next event is
 * due first. ReadEvent decodes that event, appends it to the song and reads the delta time that
 * schedules the track again. Short messages are packed into the event itself, while meta and
 * system-exclusive bytes are copied into the song's shared buffer. Structural errors throw to the
 * caller; EBadEvent during the merge is caught inside and empties the song.
 */
#include "audio/MidiFile.h"

#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

// ReadEvent turns a false into EBadEvent, so a song over the limit ends up empty rather than cut
// short.
bool TMidiEventList::Add(const TMidiEvent& event) {
  if (Events.size() >= kMaxEvents) return false;
  Events.push_back(event);
  return true;
}

// Skips leading silence but keeps a short lead. With a division of 480, a first note at tick 1920
// gives 1680, and one at tick 100 gives 0.
uint32_t TMidiSong::StartTick() const {
  for (size_t i = 0; i < Events.Count(); ++i) {
    const TMidiEvent& e = Events[i];
    const uint32_t status = e.Message & 0xF0;
    const bool loopMarker = status == 0xB0 && ((e.Message >> 8) & 0xFF) == 111;
    if ((status == 0x90) || loopMarker || IsSysEx(e)) {
      const uint32_t half = Division / 2;
      return e.Tick > half ? e.Tick - half : 0;
    }
  }
  return 0;
}

namespace {

struct EBadEvent {};  // an error inside the event data

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

struct TTrack {
  const uint8_t* Data = nullptr;
  size_t Remaining = 0;
  uint8_t RunningStatus = 0;
  // 64 bits wide, so that summed delta times cannot wrap before ReadEvent checks them against the
  // 32-bit tick.
  uint64_t NextTick = 0;

  uint8_t Byte() {
    if (Remaining == 0) throw EBadEvent();
    --Remaining;
    return *Data++;
  }
  // Big-endian base 128, at most four bytes.
  uint32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      // Seven bits per byte, high bit set while more follow: 0x81 0x48 gives 1 * 128 + 72 = 200.
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    throw EBadEvent();
  }
  // The pointer leads into the caller's buffer, so whatever the song keeps must be copied, as
  // AppendBytes does.
  const uint8_t* Take(uint32_t length) {
    if (length > Remaining) throw EBadEvent();  // lengths are checked against the bytes left
    const uint8_t* p = Data;
    Data += length;
    Remaining -= length;
    return p;
  }
};

void AppendBytes(TMidiSong& song, TMidiEvent& event, uint8_t a, const uint8_t* second, const uint8_t* payload,
                 uint32_t length) {
  // An offset, because a pointer would dangle when Bytes grows. The file's length field is not
  // stored: a tempo event is FF, 51 and three bytes, so Length is 5.
  event.DataOffset = static_cast<uint32_t>(song.Bytes.size());
  song.Bytes.push_back(a);
  if (second) song.Bytes.push_back(*second);
  song.Bytes.insert(song.Bytes.end(), payload, payload + length);
  event.Length = static_cast<uint32_t>(song.Bytes.size()) - event.DataOffset;
}

// Expects the event's own delta time to be consumed already, and consumes the one after it. Any
// malformed data leaves through EBadEvent.
void ReadEvent(TMidiSong& song, TTrack& track) {
  if (track.NextTick > std::numeric_limits<uint32_t>::max()) throw EBadEvent();
  TMidiEvent event;
  event.Tick = static_cast<uint32_t>(track.NextTick);
  uint8_t status = track.Byte();
  if (status == 0xFF) {
    const uint8_t type = track.Byte();
    const uint32_t length = track.Number();
    const uint8_t* payload = track.Take(length);
    if (type == 0x51) {
      if (length != 3) throw EBadEvent();
      // The bytes 07 A1 20 give 500000 microseconds, which is 120 quarter notes per minute.
      event.Tempo = (static_cast<uint32_t>(payload[0]) << 16) | (payload[1] << 8) | payload[2];
    }
    AppendBytes(song, event, status, &type, payload, length);
  } else if (status >= 0xF0) {
    const uint32_t length = track.Number();
    const uint8_t* payload = track.Take(length);
    AppendBytes(song, event, status, nullptr, payload, length);
    if (status == 0xF0) {
      // The index has to fit 16 bits. Entry 0 is the reset message, so the file's first F0 event
      // gets index 1.
      if (song.SysExList.size() > std::numeric_limits<uint16_t>::max()) throw EBadEvent();
      event.SysExIndex = static_cast<uint16_t>(song.SysExList.size());
      song.SysExList.emplace_back(song.Bytes.begin() + event.DataOffset, song.Bytes.end());
    }
  } else {
    uint8_t first;
    if (status >= 0x80) {
      track.RunningStatus = status;
      first = track.Byte();
    } else {
      // A byte below 0x80 here is already the first data byte, and the status is that of the
      // track's last channel message. After 90 3C 40, the bytes 3E 40 are another note-on.
      if (track.RunningStatus == 0) throw EBadEvent();
      first = status;
      status = track.RunningStatus;
    }
    uint8_t second = 0;
    // Program change (C0) and channel pressure (D0) carry a single data byte.
    if (status < 0xC0 || status > 0xDF) second = track.Byte();
    // 90 3C 40 is packed as 0x403C90.
    event.Message = status | (first << 8) | (static_cast<uint32_t>(second) << 16);
  }
  // NextTick must be current when the caller queues the track again. A track with no bytes left
  // has no further delta time.
  if (track.Remaining > 0) track.NextTick += track.Number();
  if (!song.Events.Add(event)) throw EBadEvent();
  if ((event.Message & 0xF0) == 0xB0 && ((event.Message >> 8) & 0xFF) == 111) {
    song.LoopTick = event.Tick;
    // The merged list is in tick order, so the first event of the marker's
    // tick is found by halving (a walk back per marker is quadratic).
    size_t low = 0, high = song.Events.Count() - 1;
    // With ticks 0, 480, 480 and the marker last, this ends on index 1, so a loop also replays
    // what shares the marker's tick.
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (song.Events[mid].Tick < song.LoopTick) low = mid + 1;
      else high = mid;
    }
    song.LoopIndex = static_cast<uint32_t>(low);
  }
}

}  // namespace

TMidiSong ParseMidiFile(const uint8_t* data, size_t size) {
  TMidiSong song;
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || Be32(data + 4) != 6) throw EInvalidMidiFile();
  const uint16_t trackCount = static_cast<uint16_t>((data[10] << 8) | data[11]);
  const uint16_t division = static_cast<uint16_t>((data[12] << 8) | data[13]);
  // Time-code divisions and a division of 0 give no usable tick rate.
  if (division == 0 || (division & 0x8000) != 0) throw EInvalidMidiFile();
  song.Division = division;

  std::vector<TTrack> tracks(trackCount);
  size_t pos = 14;
  for (TTrack& track : tracks) {
    // pos never passes size, so size - pos cannot wrap.
    if (size - pos < 8 || std::memcmp(data + pos, "MTrk", 4) != 0) throw EInvalidMidiFile();
    const uint32_t length = Be32(data + pos + 4);
    pos += 8;
    if (length > size - pos) throw EInvalidMidiFile();
    track.Data = data + pos;
    track.Remaining = length;
    pos += length;
    if (track.Remaining > 0) {
      try {
        // The merge needs each track's first tick to order them. An error here still counts as a
        // bad file, not as an empty song.
        track.NextTick = track.Number();
      } catch (const EBadEvent&) {
        throw EInvalidMidiFile();
      }
    }
  }
  song.SysExList.push_back({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});

  try {
    // Merge: the track whose next event comes first, the lower track on ties.
    using TKey = std::pair<uint64_t, size_t>;
    // One entry per track with bytes left. Pairs compare by tick, then by track index, and
    // std::greater puts the smallest on top.
    std::priority_queue<TKey, std::vector<TKey>, std::greater<TKey>> due;
    for (size_t i = 0; i < tracks.size(); ++i)
      if (tracks[i].Remaining > 0) due.push({tracks[i].NextTick, i});
    while (!due.empty()) {
      const size_t i = due.top().second;
      due.pop();
      ReadEvent(song, tracks[i]);
      if (tracks[i].Remaining > 0) due.push({tracks[i].NextTick, i});
    }
    if (song.Events.Empty()) throw EBadEvent();
    song.LastTick = song.Events[song.Events.Count() - 1].Tick;
  } catch (const EBadEvent&) {
    // The reset message goes too, so SysExList may be empty. Check Events before using its front,
    // as TMidiSequencer::Play does.
    song.Events.Clear();
    song.Bytes.clear();
    song.SysExList.clear();
    song.LastTick = song.LoopTick = song.LoopIndex = 0;
  }
  return song;
}
