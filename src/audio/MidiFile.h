// Standard MIDI files parsed into one tick-ordered event list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Errors.h"

class EInvalidMidiFile : public EKestrelError {
 public:
  EInvalidMidiFile() : EKestrelError("Invalid MIDI File") {}
};

class EMidiError : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

struct TMidiEvent {
  uint32_t Tick = 0;
  // Short message: status in the low byte, then the data bytes; 0 for meta
  // and system-exclusive events.
  uint32_t Message = 0;
  uint32_t Tempo = 0;        // microseconds per quarter note (tempo events)
  uint16_t SysExIndex = 0;   // into TMidiSong::SysExList (F0 events)
  // Raw bytes in TMidiSong::Bytes: FF, type, payload for a meta event; the
  // status byte and the stored payload for a system-exclusive one.
  uint32_t DataOffset = 0;
  uint32_t Length = 0;
};

class TMidiEventList {
 public:
  static constexpr size_t kMaxEvents = 100000;
  size_t Count() const { return Events.size(); }
  // Nothing for an index outside 0 .. Count - 1.
  const TMidiEvent* Item(size_t index) const { return index < Events.size() ? &Events[index] : nullptr; }
  const TMidiEvent& operator[](size_t index) const { return Events[index]; }
  // False when the list is full.
  bool Add(const TMidiEvent& event);
  void Clear() { Events.clear(); }
  bool Empty() const { return Events.empty(); }

 private:
  std::vector<TMidiEvent> Events;
};

struct TMidiSong {
  uint32_t Division = 0;  // ticks per quarter note
  TMidiEventList Events;
  std::vector<uint8_t> Bytes;                     // meta and system-exclusive payloads
  std::vector<std::vector<uint8_t>> SysExList;    // 0: the reset message, then the file's F0 events
  uint32_t LastTick = 0;
  uint32_t LoopTick = 0;
  uint32_t LoopIndex = 0;

  bool IsMeta(const TMidiEvent& e) const { return e.Message == 0 && e.Length >= 2 && Bytes[e.DataOffset] == 0xFF; }
  bool IsSysEx(const TMidiEvent& e) const { return e.Message == 0 && e.Length >= 1 && Bytes[e.DataOffset] == 0xF0; }
  uint8_t MetaType(const TMidiEvent& e) const { return Bytes[e.DataOffset + 1]; }
  // The tick playback starts at: half a quarter before the first note-on,
  // loop marker or system-exclusive event.
  uint32_t StartTick() const;
};

// Header and chunk errors raise EInvalidMidiFile; an error inside the event
// data gives a song without events.
TMidiSong ParseMidiFile(const uint8_t* data, size_t size);
