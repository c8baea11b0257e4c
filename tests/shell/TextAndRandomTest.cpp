#include <gtest/gtest.h>

#include <set>

#include "shell/Random.h"
#include "shell/ShiftJis.h"

namespace {

TEST(ShiftJis, RoundTripsJapanese) {
  const std::string sjis = "\x83\x5C\x96\xB2\x82\xA0" "A";  // ソ夢あA
  const std::string utf8 = "\xE3\x82\xBD\xE5\xA4\xA2\xE3\x81\x82" "A";
  EXPECT_EQ(ShiftJisToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToShiftJis(utf8), sjis);
}

TEST(ShiftJis, BrokenInputNeverFails) {
  // A lone lead byte at the end and an invalid pair.
  EXPECT_EQ(ShiftJisToUtf8("A\x83"), "A\xEF\xBF\xBD");
  EXPECT_TRUE(IsValidUtf8(ShiftJisToUtf8("\xFF\xFF\x81\x20")));
  EXPECT_EQ(Utf8ToShiftJis("\xF0\x9F\x98\x80" "B"), "?B");  // no Shift-JIS form
}

TEST(ShiftJis, DisplayText) {
  EXPECT_EQ(DisplayText("Display error\r(surface lost)"), "Display error\n(surface lost)");
  EXPECT_EQ(DisplayText("a\r\nb"), "a\nb");
  EXPECT_EQ(DisplayText("\x96\xB2"), "\xE5\xA4\xA2");              // Shift-JIS is converted
  EXPECT_EQ(DisplayText("/home/\xE5\xA4\xA2"), "/home/\xE5\xA4\xA2");  // UTF-8 is kept
  // A UTF-8 folder with a Shift-JIS name whose second byte is a backslash.
  EXPECT_EQ(DisplayText("The file /\xE5\xA4\xA2/Picture/\x83\x5C\x96\xB2 cannot be opened."),
            "The file /\xE5\xA4\xA2/Picture/\xE3\x82\xBD\xE5\xA4\xA2 cannot be opened.");
}

TEST(Random, FixedSequenceForASeed) {
  // The sequence is part of what makes a recorded run repeatable: it must
  // not change between machines or builds.
  TRandom r(12345);
  const uint32_t first[4] = {r.Next(), r.Next(), r.Next(), r.Next()};
  TRandom again(12345);
  for (uint32_t v : first) EXPECT_EQ(again.Next(), v);
  TRandom golden(1);
  EXPECT_EQ(golden.Next(), 1695105466u);  // from an independent model of the algorithm
  EXPECT_EQ(golden.Below(4800), 1590);
}

TEST(Random, RangeAndDegenerateBounds) {
  TRandom r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Below(6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(r.Below(0), 0);
  EXPECT_EQ(r.Below(-5), 0);
  EXPECT_EQ(r.Below(1), 0);
}

}  // namespace
