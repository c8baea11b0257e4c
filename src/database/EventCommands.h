// Event command lists: the scripts of map events, common events and battle
// events. A list is a flat sequence of lines; each line holds a command code,
// its nesting depth, one string argument and any number of integer arguments.
//
// Encoding (a script buffer): the lines one after another with nothing between
// them and nothing after the last; each line is BER Code, BER Indent, BER
// length and the text bytes, BER argument count, then the arguments as BER
// integers (negative values as their 32-bit two's complement).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStreamReader;
class TStreamWriter;

class TQelEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Args;

  int32_t ArgCount() const { return static_cast<int32_t>(Args.size()); }
  // 0 for an index outside the arguments.
  int32_t Arg(int32_t index) const {
    return index >= 0 && index < ArgCount() ? Args[static_cast<size_t>(index)] : 0;
  }
  // Ignores an index outside the arguments.
  void SetArg(int32_t index, int32_t value) {
    if (index >= 0 && index < ArgCount()) Args[static_cast<size_t>(index)] = value;
  }

  bool operator==(const TQelEventScriptLine&) const = default;
};

class TQelEventScriptList {
 public:
  int32_t Count() const { return static_cast<int32_t>(Lines.size()); }
  bool Empty() const { return Lines.empty(); }
  // nullptr for an index outside the list.
  const TQelEventScriptLine* Line(int32_t index) const {
    return index >= 0 && index < Count() ? &Lines[static_cast<size_t>(index)] : nullptr;
  }
  TQelEventScriptLine* Line(int32_t index) {
    return index >= 0 && index < Count() ? &Lines[static_cast<size_t>(index)] : nullptr;
  }
  // Whether running the line at index ends the list: an index outside the
  // list, or a line of code 0 at depth 0 or at the very end. A code-0 line
  // deeper inside the list only closes a block and does nothing.
  bool EndsAt(int32_t index) const;

  TQelEventScriptLine& Add();
  TQelEventScriptLine& Add(TQelEventScriptLine line);
  void Clear() { Lines.clear(); }

  // Replaces the list with the lines of the whole remaining stream. A line
  // cut short raises the stream read error and leaves the list empty.
  void Decode(TStreamReader& stream);
  void Decode(std::span<const uint8_t> bytes);
  void Encode(TStreamWriter& stream) const;
  std::vector<uint8_t> Encode() const;
  // Byte size of the encoding.
  size_t EncodedSize() const;
  void AssignFrom(const TQelEventScriptList& other) { Lines = other.Lines; }

  auto begin() const { return Lines.begin(); }
  auto end() const { return Lines.end(); }

  bool operator==(const TQelEventScriptList&) const = default;

 private:
  std::vector<TQelEventScriptLine> Lines;
};
