/*
 * Tests WithByteOrIntRow, a binding row for an integer that is written as a BER chunk but also
 * read from a payload of one raw byte. TKeyRecord puts such a row between two bool rows, and the
 * tests compare exact bytes on writing and values on reading.
 */
#include "files/BindingRows.h"

#include <gtest/gtest.h>

#include "files/FilesTestUtil.h"
#include "format/RecordChecks.h"

namespace {

// Shaped like the interpreter record: a byte before and after the key
// variable row.
class TKeyRecord : public TCatalogBaseItem {
 public:
  bool WaitKeyInput = false;
  int32_t KeyVariable = 0;
  bool KeyDirections = false;
  const TBinding& Binding() const override {
    using K = TKeyRecord;
    static const TBinding binding = WithByteOrIntRow<K>(TBindingOf<K>()
                                                            .Bool(21, "WaitKeyInput", &K::WaitKeyInput)
                                                            .Bool(23, "KeyDirections", &K::KeyDirections)
                                                            .Build(),
                                                        22, "KeyVariable", &K::KeyVariable, 0);
    return binding;
  }
};

}  // namespace

TEST(ByteOrIntRow, RecordLayout) { CheckRecordClass<TKeyRecord>(); }

TEST(ByteOrIntRow, WritesAnIntegerChunk) {
  // The bytes are ID 0x16 (22), length, BER value and the end mark 0x00. BER holds 7 bits a byte,
  // with the top bit set on all but the last: 300 = 2 * 128 + 44 gives 0x82 0x2C. The default 0
  // leaves the chunk out.
  const struct {
    int32_t Value;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {0, {0x00}},
      {5, {0x16, 0x01, 0x05, 0x00}},
      {255, {0x16, 0x02, 0x81, 0x7F, 0x00}},
      {300, {0x16, 0x02, 0x82, 0x2C, 0x00}},
      {-1, {0x16, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
  };
  for (const auto& c : cases) {
    TKeyRecord record;
    record.KeyVariable = c.Value;
    EXPECT_EQ(record.ToBytes(), c.Bytes) << c.Value;
    TKeyRecord back;
    back.FromBytes(c.Bytes);
    EXPECT_EQ(back.KeyVariable, c.Value);
  }
}

TEST(ByteOrIntRow, ReadsTheOneByteFormOfOlderFiles) {
  // The payload's length picks the form: one byte is the value itself, two are BER, as in 0x81
  // 0x48 = 128 + 72 = 200.
  const struct {
    std::vector<uint8_t> Payload;
    int32_t Value;
  } cases[] = {
      {{0x05}, 5},
      {{0xC8}, 200},  // a raw byte, not the start of a BER value
      {{0xFF}, 255},
      {{0x81, 0x48}, 200},
      {{0x82, 0x2C}, 300},
  };
  for (const auto& c : cases) {
    TKeyRecord record;
    record.FromBytes(TBytes().Chunk(21, {1}).Chunk(22, c.Payload).Chunk(23, {1}).Raw({0x00}));
    EXPECT_EQ(record.KeyVariable, c.Value);
    EXPECT_TRUE(record.WaitKeyInput && record.KeyDirections);
  }
  TKeyRecord record;
  // Both bytes announce a further one, so the value has no end inside the payload.
  EXPECT_THROW(record.FromBytes(TBytes().Chunk(22, {0x81, 0x81}).Raw({0x00})), EReadError);
}
