// Binding rows that the generic kinds cannot express, added to a built table.
//
// WithRow: the rows of a table plus one hand-made row.
//
// AlwaysIntRow / WithAlwaysIntRow: an integer chunk written whatever its
// value (counts, levels, positions), which the generic Int kind would leave
// out at its default. Its kind is None for generic tools, which keep the
// payload as raw bytes.
//
// WithByteOrIntRow: a row for an integer field that older files store as one raw byte
// (the interpreter's key-input variable ID). Writing a byte would truncate
// IDs above 255, so the row writes an integer chunk (BER with its length);
// reading takes a 1-byte chunk as the raw byte, which is what old files hold
// and also what the integer form of 0 to 127 is, and any other length as a
// BER integer. Tools see it as an integer row.
//
//   static const TBinding binding = WithByteOrIntRow<TQelgBaseScripter>(
//       TBindingOf<TQelgBaseScripter>() ... .Build(),
//       22, "KeyVariable", &TQelgBaseScripter::KeyVariable, 0);
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "format/Catalog.h"

namespace files_detail {

// An integer field written as a length-prefixed BER integer; the subclasses
// decide how it is read and whether it is omitted.
template <class C, class M>
class TIntFieldAccess : public TFieldAccess {
 public:
  TIntFieldAccess(M C::*field, int32_t def) : Field(field), Default(def) {}
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    WriteBer(s, static_cast<uint32_t>(static_cast<int32_t>(Self(r).*Field)), true);
  }
  void Reset(TCatalogBaseItem& r) const override { Self(r).*Field = static_cast<M>(Default); }
  bool IsDefault(const TCatalogBaseItem& r) const override { return static_cast<int32_t>(Self(r).*Field) == Default; }
  int64_t GetInt(const TCatalogBaseItem& r) const override { return static_cast<int64_t>(Self(r).*Field); }
  void SetInt(TCatalogBaseItem& r, int64_t v) const override { Self(r).*Field = static_cast<M>(v); }

 protected:
  static C& Self(TCatalogBaseItem& r) { return static_cast<C&>(r); }
  static const C& Self(const TCatalogBaseItem& r) { return static_cast<const C&>(r); }
  void Store(TCatalogBaseItem& r, int32_t value) const { Self(r).*Field = static_cast<M>(value); }

 private:
  M C::*Field;
  int32_t Default;
};

template <class C, class M>
class TByteOrIntAccess final : public TIntFieldAccess<C, M> {
 public:
  using TIntFieldAccess<C, M>::TIntFieldAccess;
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    if (payload.Size() == 1) {
      this->Store(r, payload.ReadByte());
    } else {
      this->Store(r, static_cast<int32_t>(ReadBer(payload)));
    }
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return this->IsDefault(r); }
};

template <class C, class M>
class TAlwaysIntAccess final : public TIntFieldAccess<C, M> {
 public:
  using TIntFieldAccess<C, M>::TIntFieldAccess;
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    this->Store(r, static_cast<int32_t>(ReadBer(payload)));
  }
  bool Omitted(const TCatalogBaseItem&) const override { return false; }
};

}  // namespace files_detail

// An always-written integer row (see above) for record class C.
template <class C, class M, class Owner>
TFieldBinding AlwaysIntRow(uint32_t id, const char* name, M Owner::*field, int32_t defaultValue = 0) {
  static_assert(std::is_integral_v<M> && std::is_base_of_v<Owner, C>);
  TFieldBinding row;
  row.ID = id;
  row.Name = name;
  row.Kind = TFieldKind::None;
  row.IntDefault = defaultValue;
  row.Access =
      std::make_shared<files_detail::TAlwaysIntAccess<C, M>>(static_cast<M C::*>(field), defaultValue);
  return row;
}

// The rows of base plus row; the table keeps ascending ID order.
inline TBinding WithRow(const TBinding& base, TFieldBinding row) {
  std::vector<TFieldBinding> rows = base.Rows();
  rows.push_back(std::move(row));
  TBinding binding(std::move(rows));
  binding.CreateRecord = base.CreateRecord;
  return binding;
}

// The rows of base plus one byte-or-integer row (see above) for record class C.
template <class C, class M, class Owner>
TBinding WithByteOrIntRow(const TBinding& base, uint32_t id, const char* name, M Owner::*field,
                          int32_t defaultValue = 0) {
  static_assert(std::is_integral_v<M> && std::is_base_of_v<Owner, C>);
  TFieldBinding row;
  row.ID = id;
  row.Name = name;
  row.Kind = TFieldKind::Integer;
  row.IntDefault = defaultValue;
  row.Access = std::make_shared<files_detail::TByteOrIntAccess<C, M>>(static_cast<M C::*>(field), defaultValue);
  return WithRow(base, std::move(row));
}

// The rows of base plus one always-written integer row for record class C.
template <class C, class M, class Owner>
TBinding WithAlwaysIntRow(const TBinding& base, uint32_t id, const char* name, M Owner::*field,
                          int32_t defaultValue = 0) {
  return WithRow(base, AlwaysIntRow<C>(id, name, field, defaultValue));
}
