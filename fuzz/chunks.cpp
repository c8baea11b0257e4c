// Reads arbitrary bytes as a list of records that holds one field of every
// kind, nested lists and sub-records included. Any input must end either in
// a successful read or in EReadError; a successful read must write bytes
// that read back to the same bytes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/Catalog.h"

namespace {

// The smallest record, listed both directly in TFuzzItem and inside its Sub, so the same binding
// is read at two depths.
struct TFuzzLeafItem : TCatalogItem {
  int32_t Value = 0;
  std::vector<int16_t> Cells;
  const TBinding& Binding() const override {
    // A function-local static: the binding is built once for the type and shared by its instances.
    static const TBinding binding = TBindingOf<TFuzzLeafItem>()
        .String(1, "Name", &TFuzzLeafItem::Name)
        .Int(2, "Value", &TFuzzLeafItem::Value)
        .Dynamic(3, "Cells", &TFuzzLeafItem::Cells)
        .Build();
    return binding;
  }
};

// Held by value as a sub-record, and itself holds a list, which gives the nesting list, record,
// sub-record, list. The 0.5 in the binding repeats the initialiser of Real; change both together.
struct TFuzzSub : TCatalogBaseItem {
  std::string Text;
  double Real = 0.5;
  TCatalog<TFuzzLeafItem> Leaves;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TFuzzSub>()
        .String(1, "Text", &TFuzzSub::Text, false)
        .Real(2, "Real", &TFuzzSub::Real, 0.5)
        .List(3, "Leaves", &TFuzzSub::Leaves)
        .Build();
    return binding;
  }
};

struct TFuzzItem : TCatalogItem {
  int32_t Count = 1;
  uint8_t Flag = 0;
  bool On = false;
  std::array<uint16_t, 3> Triple{};
  uint8_t One = 2;
  std::vector<uint8_t> Bytes{0, 0, 0, 0};
  std::vector<int32_t> Words;
  TFuzzSub Sub;
  TCatalog<TFuzzLeafItem> Leaves;
  const TBinding& Binding() const override {
    // Defaults given here repeat the member initialisers: 1 for Count, 2 for One, four zero bytes
    // for Bytes. Count also has an OmitIf test, which holds at 0 and not at its default of 1.
    static const TBinding binding = TBindingOf<TFuzzItem>()
        .String(1, "Name", &TFuzzItem::Name)
        .Int(2, "Count", &TFuzzItem::Count, 1)
        .OmitIf([](const TFuzzItem& r) { return r.Count == 0; })
        .Byte(3, "Flag", &TFuzzItem::Flag)
        .Bool(4, "On", &TFuzzItem::On)
        .Fixed(5, "Triple", &TFuzzItem::Triple)
        .Fixed(6, "One", &TFuzzItem::One, uint8_t{2})
        .Dynamic(7, "Bytes", &TFuzzItem::Bytes, std::vector<uint8_t>{0, 0, 0, 0})
        .Dynamic(8, "Words", &TFuzzItem::Words)
        .Sub(9, "Sub", &TFuzzItem::Sub)
        .List(10, "Leaves", &TFuzzItem::Leaves, 1)
        .Build();
    return binding;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCatalog<TFuzzItem> list;
  TStreamReader in(data, size);
  try {
    list.Read(in);
  } catch (const EReadError&) {
    // A failed read must not leave the records read before the error in the list.
    if (list.Count() != 0) std::abort();
    return 0;
  }
  TStreamWriter first;
  list.Write(first);
  TCatalog<TFuzzItem> again;
  TStreamReader back(first.Bytes());
  // Outside the try block on purpose of the check: an EReadError on bytes the list wrote itself
  // escapes and ends the run as a failure.
  again.Read(back);
  TStreamWriter second;
  again.Write(second);
  if (first.Bytes() != second.Bytes()) std::abort();
  return 0;
}
