#include "format/Catalog.h"

#include <gtest/gtest.h>

namespace {

struct TTownItem : TCatalogItem {
  int32_t Size = 100;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TTownItem>()
        .String(1, "Name", &TTownItem::Name, false)
        .Int(4, "Size", &TTownItem::Size, 100)
        .Build();
    return binding;
  }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(CatalogWorkedExample, RecordAndList) {
  TTownItem town;
  town.Name = "Town";
  town.Size = 120;
  EXPECT_EQ(town.ToBytes(), Bytes({0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x04, 0x01, 0x78, 0x00}));
  town.Size = 100;
  EXPECT_EQ(town.ToBytes(), Bytes({0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x00}));

  TCatalog<TTownItem> list;
  list.GetOrCreate(3).Name = "Town";
  TStreamWriter out;
  list.Write(out);
  EXPECT_EQ(out.Bytes(), Bytes({0x01, 0x03, 0x01, 0x04, 0x54, 0x6F, 0x77, 0x6E, 0x00}));

  TStreamReader in(out.Bytes());
  TCatalog<TTownItem> back;
  back.Read(in);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Find(3)->Name, "Town");
  EXPECT_EQ(back.Find(3)->Size, 100);
}

}  // namespace
