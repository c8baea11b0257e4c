// Save-file rows that the generic kinds cannot express: an integer chunk
// that is written whatever its value (counts, levels, HP and SP). Its kind
// is None for generic tools, which keep its payload as raw bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "files/BindingRows.h"

namespace battlers_detail {

template <class C, class M>
class TAlwaysIntAccess final : public TFieldAccess {
 public:
  TAlwaysIntAccess(M C::*field, int32_t def) : Field(field), Default(def) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    Self(r).*Field = static_cast<M>(static_cast<int32_t>(ReadBer(payload)));
  }
  bool Omitted(const TCatalogBaseItem&) const override { return false; }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    WriteBer(s, static_cast<uint32_t>(static_cast<int32_t>(Self(r).*Field)), true);
  }
  void Reset(TCatalogBaseItem& r) const override { Self(r).*Field = static_cast<M>(Default); }
  bool IsDefault(const TCatalogBaseItem& r) const override { return static_cast<int32_t>(Self(r).*Field) == Default; }
  int64_t GetInt(const TCatalogBaseItem& r) const override { return static_cast<int64_t>(Self(r).*Field); }
  void SetInt(TCatalogBaseItem& r, int64_t v) const override { Self(r).*Field = static_cast<M>(v); }

 private:
  static C& Self(TCatalogBaseItem& r) { return static_cast<C&>(r); }
  static const C& Self(const TCatalogBaseItem& r) { return static_cast<const C&>(r); }

  M C::*Field;
  int32_t Default;
};

}  // namespace battlers_detail

// The rows of base plus an always-written integer row for record class C.
template <class C, class M, class Owner>
TBinding WithAlwaysIntRow(const TBinding& base, uint32_t id, const char* name, M Owner::*field,
                          int32_t defaultValue = 0) {
  static_assert(std::is_integral_v<M> && std::is_base_of_v<Owner, C>);
  TFieldBinding row;
  row.ID = id;
  row.Name = name;
  row.Kind = TFieldKind::None;
  row.IntDefault = defaultValue;
  row.Access =
      std::make_shared<battlers_detail::TAlwaysIntAccess<C, M>>(static_cast<M C::*>(field), defaultValue);
  return WithRow(base, std::move(row));
}
