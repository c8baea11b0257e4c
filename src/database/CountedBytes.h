// Count-and-buffer pairs of the combat tables: an integer chunk giving the
// number of entries and a byte buffer with one entry per ID, counted from 1
// (condition ranks, attribute sets, hero lists, terrain sets).
//
// The two chunks are stored separately, so a file can make them disagree.
// After reading, the count is fitted to the buffer (never more entries than
// bytes, never negative), and every lookup checks both again.
#pragma once

#include <cstdint>
#include <vector>

// The count limited to 0 .. size of the buffer.
inline int32_t FitCount(int32_t count, const std::vector<uint8_t>& bytes) {
  if (count < 0) return 0;
  const auto size = static_cast<int64_t>(bytes.size());
  return count > size ? static_cast<int32_t>(size) : count;
}

// The entry of ID id (counted from 1), or beyond when the ID lies outside the
// first count entries.
inline int32_t CountedByteAt(int32_t count, const std::vector<uint8_t>& bytes, int32_t id, int32_t beyond) {
  if (id < 1 || id > FitCount(count, bytes)) return beyond;
  return bytes[static_cast<size_t>(id - 1)];
}

// A rank entry (0 A to 4 E); stored values outside are clamped.
inline int32_t CountedRankAt(int32_t count, const std::vector<uint8_t>& bytes, int32_t id, int32_t beyond) {
  const int32_t rank = CountedByteAt(count, bytes, id, beyond);
  return rank > 4 ? 4 : rank;
}

// Clamps a rank into the five-entry tables of attributes and conditions.
inline int32_t ClampRank(int32_t rank) { return rank < 0 ? 0 : (rank > 4 ? 4 : rank); }
