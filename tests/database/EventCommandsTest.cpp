/*
 * Checks the binary form of event command lists, the bounds rules of lines and lists, and the
 * argument container TQelScriptArgs. The format tests build a list with MakeLine and MakeList,
 * encode it, decode the bytes into a second list and compare the two. A line is stored as code,
 * indent, text length, text, argument count and arguments, with the numbers in BER form. Decoding
 * replaces what the list held before, and a broken buffer raises EReadError and leaves the list
 * empty.
 */
#include "database/EventCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/CombatChunks.h"
#include "database/EventCodes.h"
#include "format/StreamUtils.h"

namespace {

using combat_chunks::TBytes;

TQelEventScriptLine MakeLine(int32_t code, int32_t indent, std::string text, TQelScriptArgs args = {}) {
  TQelEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Args = std::move(args);
  return line;
}

TQelEventScriptList MakeList(std::vector<TQelEventScriptLine> lines) {
  TQelEventScriptList list;
  for (auto& line : lines) list.Add(std::move(line));
  return list;
}

TEST(EventScriptList, WorkedExampleEncodesByteForByte) {
  const TQelEventScriptList list = MakeList({MakeLine(kCmdShowMessage, 0, "Hi"), MakeLine(0, 0, "")});
  // CE 7E is 10110 in BER: 0x4E * 128 + 0x7E = 9984 + 126. Then come indent 0, text length 2, "Hi"
  // and argument count 0. The last four zeros are the closing line's code, indent, text length and
  // argument count.
  const TBytes expected{0xCE, 0x7E, 0x00, 0x02, 0x48, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(list.Encode(), expected);
  EXPECT_EQ(list.EncodedSize(), expected.size());

  TQelEventScriptList back;
  back.Decode(expected);
  EXPECT_EQ(back, list);
}

TEST(EventScriptList, LineSizes) {
  struct TCase {
    TQelEventScriptLine Line;
    size_t Bytes;
  };
  // The sizes add up field by field. The 128-character text gives 1 + 1 + 2 + 128 + 1 = 133, and
  // indent 300 with three arguments gives 1 + 2 + 1 + 1 + 3 = 8. A BER byte carries 7 bits, so -1,
  // taken as 32 unsigned bits, needs five of them.
  const TCase cases[] = {
      {MakeLine(127, 0, ""), 4},                       // smallest line
      {MakeLine(128, 0, ""), 5},                       // two-byte code
      {MakeLine(10, 0, "", {-1}), 9},                  // negative argument: 5 bytes
      {MakeLine(10, 0, std::string(128, 'x')), 133},   // two-byte text length
      {MakeLine(10, 300, "", {1, 2, 3}), 8},           // two-byte indent
  };
  for (const TCase& c : cases) {
    const TQelEventScriptList list = MakeList({c.Line});
    EXPECT_EQ(list.Encode().size(), c.Bytes) << "code " << c.Line.Code;
    EXPECT_EQ(list.EncodedSize(), c.Bytes);
    TQelEventScriptList back;
    back.Decode(list.Encode());
    EXPECT_EQ(back, list);
  }
}

TEST(EventScriptList, RoundTripsAMixedList) {
  // Mixes text bytes above 0x7F, nested indents and both ends of the int32_t range. The minimum is
  // written as a subtraction because 2147483648 does not fit an int.
  const TQelEventScriptList list = MakeList({
      MakeLine(kCmdShowMessage, 0, "\x82\xa0\x82\xa2 message"),
      MakeLine(kCmdConditionalBranch, 0, "", {1, 5, 0, -2147483647 - 1, 2147483647}),
      MakeLine(10, 1, ""),
      MakeLine(0, 1, ""),
      MakeLine(kCmdBranchEnd, 0, "", {}),
      MakeLine(0, 0, ""),
  });
  TQelEventScriptList back;
  back.Decode(list.Encode());
  EXPECT_EQ(back, list);
  EXPECT_EQ(back.Line(1)->Arg(3), -2147483647 - 1);
}

TEST(EventScriptList, EmptyBufferIsAnEmptyList) {
  // The list starts with a line in it, so a decode that appended, or returned early on an empty
  // buffer, would fail the count.
  TQelEventScriptList list = MakeList({MakeLine(1, 0, "")});
  list.Decode(TBytes{});
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Encode().empty());
}

TEST(EventScriptList, BrokenBuffersRaiseTheReadErrorAndLeaveTheListEmpty) {
  // The huge argument count 8F FF FF FF 7F reads as 4294967295. It has to end in EReadError like
  // the other cases; an allocation failure is a different exception type and would fail the test.
  const TBytes cases[] = {
      {0x0A},                                      // ends after the code
      {0x0A, 0x00},                                // ends after the indent
      {0x0A, 0x00, 0x05, 'a', 'b'},                // text runs past the end
      {0x0A, 0x00, 0x00, 0x03, 0x01, 0x02},        // one argument missing
      {0x0A, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // huge argument count
      {0x0A, 0x00, 0x00, 0x01, 0x81, 0x80},        // argument cut inside its BER form
      {0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 0, 0, 0},  // code longer than 5 bytes
      {0x00, 0x00, 0x00, 0x00, 0x0A},              // a second line cut short
  };
  for (const TBytes& bytes : cases) {
    TQelEventScriptList list = MakeList({MakeLine(1, 0, "")});
    EXPECT_THROW(list.Decode(bytes), EReadError) << testing::PrintToString(bytes);
    // The last case decodes a complete line before it fails, and that line must not remain either.
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST(EventScriptLine, ArgumentsOutsideTheLineReadAsZeroAndIgnoreWrites) {
  TQelEventScriptLine line = MakeLine(1, 0, "", {7, 8, 9});
  EXPECT_EQ(line.ArgCount(), 3);
  EXPECT_EQ(line.Arg(2), 9);
  EXPECT_EQ(line.Arg(5), 0);
  EXPECT_EQ(line.Arg(-1), 0);
  // Index 3 is one past the last argument. The write is dropped and does not grow the line, as the
  // final comparison with three arguments shows.
  line.SetArg(3, 1);
  line.SetArg(-1, 1);
  line.SetArg(0, 42);
  EXPECT_EQ(line.Args, (TQelScriptArgs{42, 8, 9}));
}

TEST(EventScriptList, EndsAt) {
  // 0: code 10 depth 0; 1: closing line of a block at depth 1; 2: code 0 at
  // depth 0 in the middle; 3: code 5; 4: last line, code 0 at depth 2.
  const TQelEventScriptList list = MakeList({MakeLine(10, 0, ""), MakeLine(0, 1, ""), MakeLine(0, 0, ""),
                                             MakeLine(5, 1, ""), MakeLine(0, 2, "")});
  struct TCase {
    int32_t Index;
    bool Ends;
  };
  // Index 1 has code 0 but closes a block at depth 1, so the list goes on. Index 4 is also nested
  // but ends the list, being its last line. Indexes outside the list count as ended, which covers
  // -1 and 1000.
  const TCase cases[] = {{-1, true}, {0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {1000, true}};
  for (const TCase& c : cases) EXPECT_EQ(list.EndsAt(c.Index), c.Ends) << "index " << c.Index;
  EXPECT_EQ(list.Line(5), nullptr);
  EXPECT_EQ(list.Line(-1), nullptr);
  EXPECT_TRUE(TQelEventScriptList().EndsAt(0));
}

TEST(EventScriptList, ClampIndexKeepsStoredPositionsInsideTheList) {
  const TQelEventScriptList list = MakeList({MakeLine(10, 0, ""), MakeLine(0, 0, "")});
  struct TCase {
    int32_t Index;
    int32_t Clamped;
  };
  // The upper limit is Count() and not the last line: with two lines, 2 stays 2 and 99 becomes 2.
  // That position has no line and means the list has ended.
  for (const TCase c : {TCase{-5, 0}, TCase{0, 0}, TCase{1, 1}, TCase{2, 2}, TCase{99, 2}}) {
    EXPECT_EQ(list.ClampIndex(c.Index), c.Clamped) << c.Index;
  }
  EXPECT_EQ(TQelEventScriptList().ClampIndex(3), 0);
}

TEST(ScriptArgs, BehavesLikeAVectorInlineAndOnTheHeap) {
  for (size_t count : {0u, 1u, 6u, 7u, 40u}) {
    TQelScriptArgs args;
    std::vector<int32_t> expected;
    for (size_t i = 0; i < count; ++i) {
      // The values run -5, -2, 1, 4 and so on. 99 is not among them, so the copy below can use it
      // as a mark.
      args.push_back(static_cast<int32_t>(i * 3) - 5);
      expected.push_back(static_cast<int32_t>(i * 3) - 5);
    }
    ASSERT_EQ(args.size(), count);
    EXPECT_TRUE(std::equal(args.begin(), args.end(), expected.begin(), expected.end())) << count;
    EXPECT_EQ(args, TQelScriptArgs(expected));

    TQelScriptArgs copy = args;
    EXPECT_EQ(copy, args);
    if (count != 0) copy[0] = 99;
    // The write to the copy must not show up in the original, whichever storage is in use. An
    // empty list has no element to compare.
    EXPECT_EQ(args.size() == 0 || args[0] != 99, true);

    TQelScriptArgs moved = std::move(copy);
    EXPECT_EQ(moved.size(), count);
    copy = moved;  // a moved-from object is usable again
    EXPECT_EQ(copy, moved);

    // Eight elements are more than most of the counts and fewer than 40, so the assignment has to
    // shrink as well as grow.
    TQelScriptArgs assigned{1, 2, 3, 4, 5, 6, 7, 8};
    assigned = args;
    EXPECT_EQ(assigned, args);

    args.resize(count + 8);
    EXPECT_EQ(args.size(), count + 8);
    // Elements added by resize() are zero, here checked at the last new one.
    EXPECT_EQ(args[count + 7], 0);
    args.resize(2);
    EXPECT_EQ(args.size(), 2u);
  }
  // A shared beginning is not enough for equality; the lengths must match too.
  EXPECT_FALSE((TQelScriptArgs{1, 2}) == (TQelScriptArgs{1, 2, 3}));
  EXPECT_FALSE((TQelScriptArgs{1, 2}) == (TQelScriptArgs{1, 3}));
}

TEST(EventScriptList, AssignFromCopiesTheLines) {
  const TQelEventScriptList source = MakeList({MakeLine(10, 0, "a", {1}), MakeLine(0, 0, "")});
  TQelEventScriptList target = MakeList({MakeLine(99, 3, "old")});
  target.AssignFrom(source);
  EXPECT_EQ(target, source);
  // The copy owns its lines, so a change to the target must leave the source as it was.
  target.Line(0)->Text = "changed";
  EXPECT_EQ(source.Line(0)->Text, "a");
}

}  // namespace
