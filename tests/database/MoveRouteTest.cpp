/*
 * Checks how a move route is stored and compared. The commands are packed into the buffer of chunk
 * 12 with their byte count in chunk 11, and the route's flags are chunks of their own. SampleRoute
 * and kSampleCommands describe the same route as items and as bytes, so encoding and decoding are
 * each held against a fixed result.
 */
#include "database/MoveRoute.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

TQelMoveRoute SampleRoute() {
  TQelMoveRoute route;
  route.Add(0);
  route.Add(TQelMoveRouteItem::kSwitchOn).IntArg = 7;
  TQelMoveRouteItem& graphic = route.Add(TQelMoveRouteItem::kChangeGraphic);
  graphic.CharSetName = "ab";
  graphic.CharIndex = 3;
  TQelMoveRouteItem& sound = route.Add(TQelMoveRouteItem::kPlaySound);
  sound.SoundName = "s";
  sound.Volume = 100;
  sound.Tempo = 100;
  sound.Balance = 50;
  route.Add(12);
  return route;
}

// Codes 0x00 and 0x0C stand alone. 0x20 is followed by its switch ID 7, 0x22 by the name length 2,
// "ab" and index 3, and 0x23 by "s" and then 100, 100 and 50. That makes 15 bytes, the size the
// record test expects.
const TBytes kSampleCommands{0x00, 0x20, 0x07, 0x22, 0x02, 'a', 'b', 0x03, 0x23, 0x01, 's', 0x64, 0x64, 0x32, 0x0C};

TEST(MoveRoute, CommandsEncodeWithTheArgumentsOfTheirCode) {
  TStreamWriter writer;
  TQelMoveRoute::EncodeCommands(SampleRoute().Items, writer);
  EXPECT_EQ(writer.Bytes(), kSampleCommands);

  std::vector<TQelMoveRouteItem> items;
  TQelMoveRoute::DecodeCommands(kSampleCommands, items);
  EXPECT_EQ(items, SampleRoute().Items);
}

TEST(MoveRoute, RecordWritesTheEncodedCommandsAndTheirSize) {
  TQelMoveRoute route = SampleRoute();
  route.Repeat = false;
  // Repeat is written because false differs from its reset value. Skippable was not touched and
  // adds no chunk.
  const TBytes expected = Record({Int(11, 15), Raw(12, kSampleCommands), Raw(21, {0})});
  EXPECT_EQ(route.ToBytes(), expected);
  EXPECT_EQ(route.RouteSize, 15);

  TQelMoveRoute back;
  back.FromBytes(expected);
  EXPECT_EQ(back.Items, route.Items);
  EXPECT_FALSE(back.Repeat);
  EXPECT_FALSE(back.Skippable);
}

TEST(MoveRoute, SizeChunkDisagreeingWithTheBufferFollowsTheBuffer) {
  for (int32_t size : {0, 2, 100, -1}) {
    TQelMoveRoute route;
    // Codes 5 and 6 take no arguments, so two bytes make two commands whatever the size chunk
    // says. Writing the route again puts the true size 2 in place of the wrong one.
    route.FromBytes(Record({Int(11, size), Raw(12, {0x05, 0x06})}));
    EXPECT_EQ(route.Count(), 2) << size;
    EXPECT_EQ(route.RouteSize, 2);
    EXPECT_EQ(route.ToBytes(), Record({Int(11, 2), Raw(12, {0x05, 0x06})}));
  }
}

TEST(MoveRoute, BrokenCommandBuffersRaiseTheReadError) {
  const TBytes cases[] = {
      {0x22},                          // change graphic: nothing after the code
      {0x22, 0x02, 'a', 'b'},          // change graphic: index missing
      {0x22, 0x09, 'a'},               // name runs past the end
      {0x20},                          // switch on: no switch ID
      {0x23, 0x00, 0x64, 0x64},        // play sound: balance missing
      {0x81},                          // code cut inside its BER form
  };
  for (const TBytes& commands : cases) {
    TQelMoveRoute route;
    EXPECT_THROW(route.FromBytes(Record({Raw(12, commands)})), EReadError) << testing::PrintToString(commands);
  }
}

TEST(MoveRoute, SameAsComparesCodesOnly) {
  const TQelMoveRoute a = SampleRoute();
  TQelMoveRoute otherArguments = SampleRoute();
  otherArguments.Items[1].IntArg = 99;
  otherArguments.Items[2].CharSetName = "zz";
  TQelMoveRoute otherCode = SampleRoute();
  otherCode.Items[4].Code = 13;
  TQelMoveRoute shorter = SampleRoute();
  shorter.Items.pop_back();
  // Another switch ID and graphic name still count as the same route, but changing code 12 to 13
  // or dropping a command does not.
  EXPECT_TRUE(a.SameAs(otherArguments));
  EXPECT_FALSE(a.SameAs(otherCode));
  EXPECT_FALSE(a.SameAs(shorter));
  EXPECT_TRUE(TQelMoveRoute().SameAs(TQelMoveRoute()));
}

TEST(MoveRoute, ResetRouteIsEmptyAndRepeats) {
  TQelMoveRoute route = SampleRoute();
  route.Reset();
  EXPECT_EQ(route.Count(), 0);
  EXPECT_EQ(route.Item(0), nullptr);
  EXPECT_TRUE(route.Repeat);
  // An empty route leaves out the size chunk but still writes its buffer chunk, with no bytes in
  // it.
  EXPECT_EQ(route.ToBytes(), Record({Raw(12, {})}));
}

TEST(MoveRoute, RecordLayout) {
  TRecordCheckOptions options;
  options.Skip = {"RouteSize", "RouteData"};
  // Encoding stores just the arguments that belong to a command's code. The sample sets no others,
  // so it comes back equal.
  options.Fixup = [](TCatalogBaseItem& record) { static_cast<TQelMoveRoute&>(record).Items = SampleRoute().Items; };
  CheckRecordClass<TQelMoveRoute>(options);
}

}  // namespace
