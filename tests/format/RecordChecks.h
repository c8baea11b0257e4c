// Generic checks for any record class bound with TBindingOf.
//
//   TEST(QelSkill, RecordLayout) { CheckRecordClass<TQelSkillItem>(); }
//
// CheckRecordClass verifies that
//  - a newly constructed record writes the same bytes as a reset one;
//  - Reset then Write emits only always-written chunks (buffers, lists,
//    sub-records, strings that are never omitted) and every one of them
//    that has no omission predicate;
//  - a record with every field set to a value other than its default
//    (derived from the binding table, recursively for lists and
//    sub-records) writes, reads back and writes the same bytes, and every
//    field read back differs from its default;
//  - Assign gives a copy that writes the same bytes.
// Options: fields to leave at their defaults (by name, at any depth) and a
// fixup run after the values are set (for fields tied to others, such as a
// size field that must match its buffer).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format/Catalog.h"

struct TRecordCheckOptions {
  std::vector<std::string> Skip;
  std::function<void(TCatalogBaseItem&)> Fixup;
};

namespace record_checks {

inline bool Skipped(const TRecordCheckOptions& options, const char* name) {
  return std::find(options.Skip.begin(), options.Skip.end(), name) != options.Skip.end();
}

inline int64_t OtherInt(int64_t value) { return value == 0x7FFFFFFF ? value - 1 : value + 1; }

// Element values differing from the defaults; wide elements get values
// whose bytes differ, so that a byte-order mistake shows.
inline std::vector<int64_t> OtherElements(const TFieldBinding& row, const std::vector<int64_t>& defaults, size_t count) {
  std::vector<int64_t> values(count);
  for (size_t i = 0; i < count; ++i) {
    const int64_t def = i < defaults.size() ? defaults[i] : 0;
    int64_t v = row.ElementSize == 1 ? (def == 0 ? 1 : 0) : 0x0102 + static_cast<int64_t>(i);
    if (v == def) ++v;
    values[i] = v;
  }
  return values;
}

// Sets every bound field of record to a value other than its default.
inline void FillNonDefault(TCatalogBaseItem& record, const TRecordCheckOptions& options, int depth = 0) {
  for (const TFieldBinding& row : record.Binding().Rows()) {
    if (Skipped(options, row.Name)) continue;
    const TFieldAccess& access = *row.Access;
    switch (row.Kind) {
      case TFieldKind::Integer: {
        int64_t v = OtherInt(row.IntDefault);
        access.SetInt(record, v);
        if (access.OmitPredicate(record)) access.SetInt(record, v = OtherInt(v));
        break;
      }
      case TFieldKind::Byte:
        access.SetInt(record, row.ByteDefault == 0 ? 1 : 0);
        break;
      case TFieldKind::Real:
        access.SetReal(record, row.RealDefault + 1.5);
        break;
      case TFieldKind::String:
        access.SetString(record, std::string("\x82\xa0") + row.Name);
        break;
      case TFieldKind::FixedBuffer:
        access.SetElements(record, OtherElements(row, row.BufferDefault, row.FixedCount));
        break;
      case TFieldKind::DynamicBuffer:
        access.SetElements(record, OtherElements(row, row.BufferDefault, row.BufferDefault.size() + 3));
        break;
      case TFieldKind::List: {
        TCatalogBase& list = access.GetList(record);
        list.Clear();
        if (depth < 4) {
          for (int32_t id : {2, 5}) FillNonDefault(list.GetOrCreateBase(id), options, depth + 1);
        }
        break;
      }
      case TFieldKind::SubRecord:
        FillNonDefault(access.GetSub(record), options, depth + 1);
        break;
      case TFieldKind::None:
        break;
    }
  }
}

// The chunk IDs of a record's bytes, in order.
inline std::vector<uint32_t> ChunkIds(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> ids;
  TStreamReader stream(bytes);
  for (;;) {
    const uint32_t id = ReadBer(stream);
    if (id == 0) break;
    ids.push_back(id);
    stream.Skip(ReadBer(stream));
  }
  return ids;
}

}  // namespace record_checks

inline void CheckRecord(const std::function<std::unique_ptr<TCatalogBaseItem>()>& make,
                        const TRecordCheckOptions& options = {}) {
  using namespace record_checks;
  const std::unique_ptr<TCatalogBaseItem> fresh = make();
  const std::unique_ptr<TCatalogBaseItem> reset = make();
  reset->Reset();
  const std::vector<uint8_t> resetBytes = reset->ToBytes();
  EXPECT_EQ(fresh->ToBytes(), resetBytes) << "a new record differs from its reset state";

  const TBinding& binding = reset->Binding();
  const std::vector<uint32_t> ids = ChunkIds(resetBytes);
  for (uint32_t id : ids) {
    const TFieldBinding* row = binding.Find(id);
    ASSERT_NE(row, nullptr) << "chunk " << id << " written but not bound";
    EXPECT_FALSE(row->Omittable()) << row->Name << " written although it holds its default";
  }
  for (const TFieldBinding& row : binding.Rows()) {
    if (row.Omittable() || row.HasOmitIf) continue;
    EXPECT_NE(std::find(ids.begin(), ids.end(), row.ID), ids.end()) << row.Name << " is always written but missing";
  }
  {
    const std::unique_ptr<TCatalogBaseItem> back = make();
    back->FromBytes(resetBytes);
    EXPECT_EQ(back->ToBytes(), resetBytes) << "reset record does not read back";
  }

  const std::unique_ptr<TCatalogBaseItem> full = make();
  full->Reset();
  FillNonDefault(*full, options);
  if (options.Fixup) options.Fixup(*full);
  const std::vector<uint8_t> fullBytes = full->ToBytes();
  const std::unique_ptr<TCatalogBaseItem> back = make();
  back->FromBytes(fullBytes);
  EXPECT_EQ(back->ToBytes(), fullBytes) << "record with every field set does not round-trip";
  for (const TFieldBinding& row : binding.Rows()) {
    if (Skipped(options, row.Name)) continue;
    EXPECT_FALSE(row.Access->IsDefault(*back)) << row.Name << " read back as its default";
  }
  const std::unique_ptr<TCatalogBaseItem> copy = make();
  copy->Assign(*full);
  EXPECT_EQ(copy->ToBytes(), fullBytes) << "Assign does not copy every field";
}

template <class TRecord>
void CheckRecordClass(const TRecordCheckOptions& options = {}) {
  CheckRecord([] { return std::make_unique<TRecord>(); }, options);
}
