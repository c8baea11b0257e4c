// Byte streams of the chunk format.
//
// TStreamReader reads from a span of bytes held elsewhere (files are read into
// memory whole). It never reads past its end: every read that would raises
// EReadError ("Stream read error") that knows where reading stopped. SubReader(n) hands out a reader over the
// next n bytes and moves this reader past them, so a chunk payload can be read
// without any chance of running into the bytes that follow it.
//
// TStreamWriter appends to a byte vector, its own or the caller's.
//
// BER integers: 1 to 5 bytes, 7 bits each, most significant group first,
// every byte but the last with bit 7 set. Writing uses the shortest form;
// reading rejects a value longer than 5 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

class TStreamReader {
 public:
  TStreamReader() = default;
  TStreamReader(const uint8_t* data, size_t size) : Begin(data), Cur(data), End(data + size) {}
  explicit TStreamReader(std::span<const uint8_t> data) : TStreamReader(data.data(), data.size()) {}
  explicit TStreamReader(const std::vector<uint8_t>& data) : TStreamReader(data.data(), data.size()) {}

  // Raises the stream read error, knowing at, where reading stopped.
  [[noreturn]] static void Fail(const uint8_t* at) { throw EReadError::StoppedAt(at); }
  // The same at this reader's position.
  [[noreturn]] void FailHere() const { Fail(Cur); }

  uint64_t Position() const { return static_cast<uint64_t>(Cur - Begin); }
  uint64_t Size() const { return static_cast<uint64_t>(End - Begin); }
  uint64_t Remaining() const { return static_cast<uint64_t>(End - Cur); }
  bool AtEnd() const { return Cur == End; }

  // Moves to an absolute position within the stream (0 to Size()).
  void Seek(uint64_t position) {
    if (position > Size()) FailHere();
    Cur = Begin + position;
  }
  void Skip(uint64_t count) {
    if (count > Remaining()) FailHere();
    Cur += count;
  }

  uint8_t ReadByte() {
    if (Cur == End) FailHere();
    return *Cur++;
  }
  uint8_t PeekByte() const {
    if (Cur == End) FailHere();
    return *Cur;
  }
  void ReadBytes(void* target, uint64_t count) {
    if (count > Remaining()) FailHere();
    if (count != 0) std::memcpy(target, Cur, count);
    Cur += count;
  }
  // The next count bytes, without copying; the reader moves past them.
  std::span<const uint8_t> ReadSpan(uint64_t count) {
    if (count > Remaining()) FailHere();
    std::span<const uint8_t> result(Cur, count);
    Cur += count;
    return result;
  }
  // A reader over the next length bytes; this reader moves past them.
  TStreamReader SubReader(uint64_t length) { return TStreamReader(ReadSpan(length)); }

  // The whole stream and the part not yet read.
  std::span<const uint8_t> Data() const { return {Begin, static_cast<size_t>(End - Begin)}; }
  std::span<const uint8_t> Rest() const { return {Cur, static_cast<size_t>(End - Cur)}; }

 private:
  const uint8_t* Begin = nullptr;
  const uint8_t* Cur = nullptr;
  const uint8_t* End = nullptr;
};

class TStreamWriter {
 public:
  TStreamWriter() : Out(&Own) {}
  // Appends to target, which must outlive the writer.
  explicit TStreamWriter(std::vector<uint8_t>& target) : Out(&target) {}
  TStreamWriter(const TStreamWriter&) = delete;
  TStreamWriter& operator=(const TStreamWriter&) = delete;

  void WriteByte(uint8_t value) { Out->push_back(value); }
  // Grown then copied: gcc 12 at -O3 misreads an insert of a short buffer
  // as an overflow.
  void WriteBytes(const void* data, size_t count) {
    if (count == 0) return;
    const size_t at = Out->size();
    Out->resize(at + count);
    std::memcpy(Out->data() + at, data, count);
  }
  void WriteBytes(std::span<const uint8_t> data) { Out->insert(Out->end(), data.begin(), data.end()); }

  uint64_t Size() const { return Out->size(); }
  const std::vector<uint8_t>& Bytes() const { return *Out; }
  std::vector<uint8_t>& Buffer() { return *Out; }
  // Moves the bytes out, leaving the writer empty.
  std::vector<uint8_t> Take() {
    std::vector<uint8_t> result = std::move(*Out);
    Out->clear();
    return result;
  }

 private:
  std::vector<uint8_t> Own;
  std::vector<uint8_t>* Out;
};

// Number of bytes of the shortest BER form of value (1 to 5).
constexpr int BerSize(uint32_t value) {
  int count = 1;
  while (count < 5 && (value >> (7 * count)) != 0) ++count;
  return count;
}

// Encodes value in its shortest BER form into target (at least 5 bytes);
// returns the byte count.
inline int EncodeBer(uint32_t value, uint8_t* target) {
  const int count = BerSize(value);
  for (int i = 0; i < count; ++i) {
    const int shift = 7 * (count - 1 - i);
    target[i] = static_cast<uint8_t>(((value >> shift) & 0x7F) | (i + 1 < count ? 0x80 : 0));
  }
  return count;
}

inline uint32_t ReadBer(TStreamReader& stream) {
  uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    const uint8_t byte = stream.ReadByte();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  stream.FailHere();
}

// Writes the shortest BER form of value; with withLengthPrefix, one byte with
// the number of BER bytes comes first (the form of an integer chunk's payload).
inline void WriteBer(TStreamWriter& stream, uint32_t value, bool withLengthPrefix = false) {
  uint8_t bytes[6] = {};  // zeroed: gcc otherwise reports bytes[0] as maybe unset
  const int count = EncodeBer(value, bytes + 1);
  if (withLengthPrefix) {
    bytes[0] = static_cast<uint8_t>(count);
    stream.WriteBytes(bytes, static_cast<size_t>(count) + 1);
  } else {
    stream.WriteBytes(bytes + 1, static_cast<size_t>(count));
  }
}

// A BER length followed by that many raw bytes (text in the game's code page, no terminator).
inline std::string ReadBerString(TStreamReader& stream) {
  const uint32_t length = ReadBer(stream);
  const std::span<const uint8_t> bytes = stream.ReadSpan(length);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteBerString(TStreamWriter& stream, std::string_view text) {
  WriteBer(stream, static_cast<uint32_t>(text.size()));
  stream.WriteBytes(text.data(), text.size());
}
