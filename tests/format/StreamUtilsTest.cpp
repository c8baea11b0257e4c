/*
 * Checks the variable-length integers, the length-prefixed strings and the bounds of the stream
 * reader and writer. Numbers are written in groups of seven bits, highest group first, with the
 * top bit set on all bytes but the last. The tests compare encoded bytes with fixed tables, read
 * them back, and then feed in damaged or oversized input, which must raise EReadError instead of
 * reading past the end.
 */
#include "format/StreamUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

struct TBerCase {
  uint32_t Value;
  TBytes Encoded;
};

class BerTest : public testing::TestWithParam<TBerCase> {};

TEST_P(BerTest, WritesShortestFormAndReadsBack) {
  const TBerCase& c = GetParam();
  TStreamWriter out;
  WriteBer(out, c.Value);
  EXPECT_EQ(out.Bytes(), c.Encoded);
  EXPECT_EQ(BerSize(c.Value), static_cast<int>(c.Encoded.size()));

  TStreamReader in(c.Encoded);
  EXPECT_EQ(ReadBer(in), c.Value);
  EXPECT_TRUE(in.AtEnd());

  // With the third argument true, one byte holding the encoded length comes first: 300 becomes 02
  // 82 2C.
  TStreamWriter prefixed;
  WriteBer(prefixed, c.Value, true);
  ASSERT_EQ(prefixed.Bytes().size(), c.Encoded.size() + 1);
  EXPECT_EQ(prefixed.Bytes()[0], c.Encoded.size());
}

// The values sit on both sides of the points where a byte is added, such as 127 and 128. For
// example 300 = 2 x 128 + 44, so the bytes are 0x80 + 2 = 0x82 and 44 = 0x2C.
INSTANTIATE_TEST_SUITE_P(Values, BerTest,
                         testing::Values(TBerCase{0, {0x00}}, TBerCase{1, {0x01}}, TBerCase{127, {0x7F}},
                                         TBerCase{128, {0x81, 0x00}}, TBerCase{300, {0x82, 0x2C}},
                                         TBerCase{16383, {0xFF, 0x7F}}, TBerCase{16384, {0x81, 0x80, 0x00}},
                                         TBerCase{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
                                         TBerCase{0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
                                         TBerCase{0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}));

struct TBadBerCase {
  const char* Name;
  TBytes Bytes;
};

class BadBerTest : public testing::TestWithParam<TBadBerCase> {};

TEST_P(BadBerTest, RaisesStreamReadError) {
  TStreamReader in(GetParam().Bytes);
  try {
    ReadBer(in);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    // The plain text is expected because no file has been named for this error.
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

// A number may take five bytes at most, so SixBytes fails although its groups add up to just 1.
INSTANTIATE_TEST_SUITE_P(Cases, BadBerTest,
                         testing::Values(TBadBerCase{"Empty", {}}, TBadBerCase{"Truncated", {0x81}},
                                         TBadBerCase{"TruncatedLong", {0x81, 0x80, 0x80}},
                                         TBadBerCase{"SixBytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
                                         TBadBerCase{"EndlessContinuation", TBytes(64, 0xFF)}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BerTest, LeadingZeroGroupsAreAccepted) {
  const TBytes bytes = {0x80, 0x80, 0x05};
  TStreamReader in(bytes);
  EXPECT_EQ(ReadBer(in), 5u);
}

TEST(BerStringTest, RoundTripsRawBytes) {
  // The explicit length keeps the zero byte, at which a plain C string would end.
  const std::string text("\x82\xa0\x00z", 4);
  TStreamWriter out;
  WriteBerString(out, text);
  EXPECT_EQ(out.Bytes(), (TBytes{0x04, 0x82, 0xA0, 0x00, 'z'}));
  TStreamReader in(out.Bytes());
  EXPECT_EQ(ReadBerString(in), text);
}

TEST(BerStringTest, LengthPastEndRaisesWithoutAllocating) {
  // The prefix decodes to 0xFFFFFFFF, yet a single byte follows it.
  const TBytes bytes = {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  TStreamReader in(bytes);
  EXPECT_THROW(ReadBerString(in), EReadError);
}

TEST(StreamReaderTest, SubReaderIsBoundedAndAdvancesParent) {
  const TBytes bytes = {1, 2, 3, 4, 5};
  TStreamReader in(bytes);
  in.ReadByte();
  TStreamReader sub = in.SubReader(2);
  EXPECT_EQ(in.Position(), 3u);
  EXPECT_EQ(sub.Size(), 2u);
  EXPECT_EQ(sub.ReadByte(), 2);
  EXPECT_EQ(sub.ReadByte(), 3);
  EXPECT_THROW(sub.ReadByte(), EReadError);
  // Two bytes are left in the parent, so asking for three must fail.
  EXPECT_THROW(in.SubReader(3), EReadError);
  EXPECT_EQ(in.Position(), 3u) << "a failed sub-reader must not move the parent";
}

TEST(StreamReaderTest, SeekAndSkipAreChecked) {
  const TBytes bytes = {1, 2, 3};
  TStreamReader in(bytes);
  // The end is a valid position; one step beyond it is not.
  in.Seek(3);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_THROW(in.Seek(4), EReadError);
  in.Seek(1);
  EXPECT_THROW(in.Skip(3), EReadError);
  // This reaches the end only if the failed Skip(3) left the position at 1.
  in.Skip(2);
  EXPECT_TRUE(in.AtEnd());
  uint8_t target[4];
  in.Seek(0);
  EXPECT_THROW(in.ReadBytes(target, 4), EReadError);
}

}  // namespace

namespace {

TEST(StreamWriterTest, AppendsToTheCallersVector) {
  std::vector<uint8_t> target = {9};
  TStreamWriter out(target);
  WriteBer(out, 300);
  EXPECT_EQ(target, (std::vector<uint8_t>{9, 0x82, 0x2C}));
  // Size counts the byte that was there before the writer: 1 + 2.
  EXPECT_EQ(out.Size(), 3u);
}

}  // namespace
