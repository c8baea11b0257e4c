// Builders for hand-made chunk streams in the combat table tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "format/StreamUtils.h"

namespace combat_chunks {

using TBytes = std::vector<uint8_t>;

inline TBytes Ber(uint32_t value) {
  TStreamWriter w;
  WriteBer(w, value);
  return w.Take();
}

inline TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A chunk with a raw payload.
inline TBytes Raw(uint32_t id, const TBytes& payload) {
  return Cat({Ber(id), Ber(static_cast<uint32_t>(payload.size())), payload});
}

// An integer chunk.
inline TBytes Int(uint32_t id, int32_t value) { return Raw(id, Ber(static_cast<uint32_t>(value))); }

inline TBytes Str(uint32_t id, const std::string& text) { return Raw(id, TBytes(text.begin(), text.end())); }

// A record: the chunks, then the end mark.
inline TBytes Record(std::initializer_list<TBytes> chunks) {
  TBytes out = Cat(chunks);
  out.push_back(0);
  return out;
}

// A list: the count, then (ID, record) pairs.
inline TBytes List(std::initializer_list<std::pair<uint32_t, TBytes>> items) {
  TBytes out = Ber(static_cast<uint32_t>(items.size()));
  for (const auto& [id, record] : items) out = Cat({out, Ber(id), record});
  return out;
}

template <class TRecord>
TRecord ReadRecord(const TBytes& bytes) {
  TRecord record;
  record.FromBytes(bytes);
  return record;
}

}  // namespace combat_chunks
