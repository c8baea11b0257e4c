// Event command lists: the scripts of map events, common events and battle
// events. A list is a flat sequence of lines; each line holds a command code,
// its nesting depth, one string argument and any number of integer arguments.
//
// Encoding (a script buffer): the lines one after another with nothing between
// them and nothing after the last; each line is BER Code, BER Indent, BER
// length and the text bytes, BER argument count, then the arguments as BER
// integers (negative values as their 32-bit two's complement).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TStreamReader;
class TStreamWriter;

// The integer arguments of a command line. Most commands carry a handful,
// which are held inside the object; longer runs go to the heap. Reads like a
// std::vector<int32_t>.
class TQelScriptArgs {
 public:
  using value_type = int32_t;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = int32_t&;
  using const_reference = const int32_t&;
  using pointer = int32_t*;
  using const_pointer = const int32_t*;
  using iterator = int32_t*;
  using const_iterator = const int32_t*;

  TQelScriptArgs() = default;
  TQelScriptArgs(std::initializer_list<int32_t> values) { Assign(values.begin(), values.size()); }
  explicit TQelScriptArgs(const std::vector<int32_t>& values) { Assign(values.data(), values.size()); }
  TQelScriptArgs(const TQelScriptArgs& other) { Assign(other.data(), other.size()); }
  TQelScriptArgs(TQelScriptArgs&& other) noexcept { MoveFrom(other); }
  TQelScriptArgs& operator=(const TQelScriptArgs& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  TQelScriptArgs& operator=(TQelScriptArgs&& other) noexcept {
    if (this != &other) MoveFrom(other);
    return *this;
  }
  TQelScriptArgs& operator=(std::initializer_list<int32_t> values) {
    Assign(values.begin(), values.size());
    return *this;
  }

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  int32_t* data() { return Heap ? Heap.get() : Inline.data(); }
  const int32_t* data() const { return Heap ? Heap.get() : Inline.data(); }
  int32_t* begin() { return data(); }
  int32_t* end() { return data() + Count; }
  const int32_t* begin() const { return data(); }
  const int32_t* end() const { return data() + Count; }
  int32_t& operator[](size_t index) { return data()[index]; }
  const int32_t& operator[](size_t index) const { return data()[index]; }

  void clear() { Count = 0; }
  void reserve(size_t capacity) {
    if (capacity > Capacity) Grow(capacity);
  }
  // New entries are 0.
  void resize(size_t count);
  void push_back(int32_t value) {
    if (Count == Capacity) reserve(Capacity * 2);
    data()[Count++] = value;
  }

  bool operator==(const TQelScriptArgs& other) const;

 private:
  friend class TQelEventScriptList;
  static constexpr size_t kInline = 6;

  void Grow(size_t capacity);
  // count entries whose values the caller writes next.
  int32_t* SetSize(size_t count) {
    reserve(count);
    Count = count;
    return data();
  }
  void Assign(const int32_t* values, size_t count);
  void MoveFrom(TQelScriptArgs& other) noexcept;

  size_t Count = 0;
  size_t Capacity = kInline;
  std::array<int32_t, kInline> Inline{};
  std::unique_ptr<int32_t[]> Heap;
};

class TQelEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  TQelScriptArgs Args;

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
  // A stored position brought into 0 .. Count(); Count() is the end of the list.
  int32_t ClampIndex(int32_t index) const { return index < 0 ? 0 : (index > Count() ? Count() : index); }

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
