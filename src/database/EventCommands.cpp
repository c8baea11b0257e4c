/*
 * Keeps command arguments in a small inline array or on the heap, and turns command lists into
 * bytes and back. Decoding makes two passes over the same span: the first checks the lengths and
 * counts the lines, the second reads without bounds checks and relies on that result. Encoding
 * writes the same fields in the same order and the size computation repeats it, so a change to the
 * line layout has to be made in all of them.
 */
#include "database/EventCommands.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "format/StreamUtils.h"

// The old values are copied before Heap is replaced, since data() may still point into the old
// block.
void TQelScriptArgs::Grow(size_t capacity) {
  auto grown = std::make_unique<int32_t[]>(capacity);
  if (Count != 0) std::memcpy(grown.get(), data(), Count * sizeof(int32_t));
  Heap = std::move(grown);
  Capacity = capacity;
}

void TQelScriptArgs::resize(size_t count) {
  reserve(count);
  // Slots past Count can hold values left by an earlier clear or shrink, so they are zeroed here:
  // {5, 6}, then clear() and resize(2), gives 0, 0.
  if (count > Count) std::fill(data() + Count, data() + count, 0);
  Count = count;
}

bool TQelScriptArgs::operator==(const TQelScriptArgs& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

void TQelScriptArgs::Assign(const int32_t* values, size_t count) {
  // Dropping Count first keeps a Grow inside reserve from copying values that are about to be
  // overwritten.
  Count = 0;
  reserve(count);
  if (count != 0) std::memmove(data(), values, count * sizeof(int32_t));
  Count = count;
}

void TQelScriptArgs::MoveFrom(TQelScriptArgs& other) noexcept {
  Count = other.Count;
  Capacity = other.Capacity;
  Inline = other.Inline;
  Heap = std::move(other.Heap);
  other.Count = 0;
  // Heap is empty now, so data() falls back to Inline and the capacity must match it again.
  other.Capacity = kInline;
}

bool TQelEventScriptList::EndsAt(int32_t index) const {
  const TQelEventScriptLine* line = Line(index);
  if (line == nullptr) return true;
  return line->Code == 0 && (line->Indent == 0 || index == Count() - 1);
}

TQelEventScriptLine& TQelEventScriptList::Add() { return Lines.emplace_back(); }

TQelEventScriptLine& TQelEventScriptList::Add(TQelEventScriptLine line) {
  return Lines.emplace_back(std::move(line));
}

namespace {

// Moves past one BER value without decoding it; false when the value runs
// past end or takes more than 5 bytes.
inline bool SkipBer(const uint8_t*& at, const uint8_t* end) {
  // Five groups of 7 bits give 35, enough for a 32-bit value.
  for (int i = 0; i < 5 && at != end; ++i) {
    if ((*at++ & 0x80) == 0) return true;
  }
  return false;
}

// Reads one BER value; false as for SkipBer.
inline bool ReadCheckedBer(const uint8_t*& at, const uint8_t* end, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 5 && at != end; ++i) {
    const uint8_t byte = *at++;
    // High groups come first: 0x81 0x00 gives 1, then (1 << 7) | 0 = 128.
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// The number of lines a buffer holds, checking every length against the
// bytes left; raises the stream read error for a broken buffer.
size_t CountLines(std::span<const uint8_t> bytes) {
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + bytes.size();
  size_t count = 0;
  uint32_t length = 0;
  uint32_t args = 0;
  while (at != end) {
    if (!SkipBer(at, end) || !SkipBer(at, end) || !ReadCheckedBer(at, end, length) ||
        length > static_cast<size_t>(end - at)) {
      TStreamReader::Fail(at);
    }
    at += length;
    // An argument takes at least one byte, so a count above the bytes left cannot be valid and is
    // refused before the loop.
    if (!ReadCheckedBer(at, end, args) || args > static_cast<size_t>(end - at)) TStreamReader::Fail(at);
    for (uint32_t i = 0; i < args; ++i) {
      if (!SkipBer(at, end)) TStreamReader::Fail(at);
    }
    ++count;
  }
  return count;
}

// A BER value of a buffer that CountLines has already checked.
inline uint32_t CheckedBer(const uint8_t*& at) {
  uint32_t value = 0;
  uint8_t byte;
  // The loop has no end test of its own; it stops because the first pass found a closing byte for
  // this value.
  do {
    byte = *at++;
    value = (value << 7) | (byte & 0x7F);
  } while ((byte & 0x80) != 0);
  return value;
}

}  // namespace

void TQelEventScriptList::Decode(TStreamReader& stream) {
  Lines.clear();
  // The first pass checks every length against the bytes left, so a broken
  // buffer is refused before anything is allocated; the second pass decodes
  // what has been checked.
  const std::span<const uint8_t> bytes = stream.Rest();
  Lines.reserve(CountLines(bytes));
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + bytes.size();
  while (at != end) {
    TQelEventScriptLine& line = Lines.emplace_back();
    line.Code = static_cast<int32_t>(CheckedBer(at));
    line.Indent = static_cast<int32_t>(CheckedBer(at));
    const uint32_t length = CheckedBer(at);
    line.Text.assign(reinterpret_cast<const char*>(at), length);
    at += length;
    const uint32_t count = CheckedBer(at);
    // Up to 6 arguments stay inline; 7 or more take a heap block of that size.
    int32_t* args = line.Args.SetSize(count);
    for (uint32_t i = 0; i < count; ++i) args[i] = static_cast<int32_t>(CheckedBer(at));
  }
  // Both passes walked the span, not the stream, so the caller's stream is advanced here.
  stream.Skip(bytes.size());
}

void TQelEventScriptList::Decode(std::span<const uint8_t> bytes) {
  TStreamReader stream(bytes);
  Decode(stream);
}

void TQelEventScriptList::Encode(TStreamWriter& stream) const {
  for (const TQelEventScriptLine& line : Lines) {
    WriteBer(stream, static_cast<uint32_t>(line.Code));
    WriteBer(stream, static_cast<uint32_t>(line.Indent));
    WriteBerString(stream, line.Text);
    WriteBer(stream, static_cast<uint32_t>(line.Args.size()));
    for (int32_t arg : line.Args) WriteBer(stream, static_cast<uint32_t>(arg));
  }
}

std::vector<uint8_t> TQelEventScriptList::Encode() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(EncodedSize());
  TStreamWriter stream(bytes);
  Encode(stream);
  return bytes;
}

size_t TQelEventScriptList::EncodedSize() const {
  // Example: Code 10110, Indent 0, text "Hi" and no arguments take 2 + 1 + (1 + 2) + 1 = 7 bytes.
  size_t size = 0;
  for (const TQelEventScriptLine& line : Lines) {
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Code)));
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Indent)));
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Text.size()))) + line.Text.size();
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Args.size())));
    for (int32_t arg : line.Args) size += static_cast<size_t>(BerSize(static_cast<uint32_t>(arg)));
  }
  return size;
}
