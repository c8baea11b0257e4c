// Interpreter records in save files.
#include <gtest/gtest.h>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "format/StreamUtils.h"
#include "script/CommonEventState.h"

namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class ScriptSaveTest : public TScriptTest {};

TEST_F(ScriptSaveTest, RoundTripKeepsFramesWaitsAndBranchMemory) {
  TScriptBuilder b;
  b.SetVar(1, 0, 1).If({0, 1, 0}).Wait(3).End();
  TQelgRegularScripter source;
  source.Start(7, b.Build());
  // The second frame goes on top of event 7's, and its third argument is what the copy later
  // reports as StartedByKey.
  source.PushFrame(0, b.Build(), true);
  source.TopFrame().CommandIndex = 2;
  *source.TopFrame().BranchEntry(3) = 255;
  // The numbers 17, 300 and 9 all differ, so two swapped fields would fail the checks, and 300
  // does not fit in one byte.
  source.WaitCount = 17;
  source.WaitKeyInput = true;
  source.KeyVariable = 300;
  source.KeyUp = true;
  source.TimeVariable = 9;
  source.WaitAnyKey = true;

  TQelgRegularScripter copy;
  copy.FromBytes(source.ToBytes());
  ASSERT_EQ(copy.Stack.Count(), 2);
  EXPECT_EQ(copy.Stack.ItemAt(0)->EventId, 7);
  EXPECT_EQ(copy.Stack.ItemAt(0)->Script, b.Build());
  EXPECT_TRUE(copy.TopFrame().StartedByKey);
  EXPECT_EQ(copy.TopFrame().CommandIndex, 2);
  // Writing entry 3 alone grew the memory to four bytes, with zeros in entries 0 to 2, so the
  // count must come back as 4.
  EXPECT_EQ(copy.TopFrame().BranchMemory, (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(copy.TopFrame().BranchCount, 4);
  EXPECT_EQ(copy.WaitCount, 17);
  EXPECT_TRUE(copy.WaitKeyInput);
  EXPECT_EQ(copy.KeyVariable, 300);
  EXPECT_TRUE(copy.KeyUp);
  EXPECT_EQ(copy.TimeVariable, 9);
  EXPECT_TRUE(copy.WaitAnyKey);
  // Writing the copy again must give identical bytes, which also covers saved fields that have no
  // check of their own here.
  EXPECT_EQ(copy.ToBytes(), source.ToBytes());
}

// The four bytes are chunk ID 1, length 1, a list count of 0 and the closing 0, so wait fields at
// their defaults add no chunk.
TEST_F(ScriptSaveTest, ResetInterpreterIsTheEmptyRecordWithAnEmptyStack) {
  TQelgScripter scripter;
  // Chunk 1 (the stack, an empty list), then the end mark.
  EXPECT_EQ(scripter.ToBytes(), (std::vector<uint8_t>{1, 1, 0, 0}));
}

TEST_F(ScriptSaveTest, ChangedMapUnitLeavesTheInterpreterReset) {
  TScriptBuilder b;
  b.Wait(3);
  TQelgScripter source;
  source.Start(2, b.Build());
  source.WaitCount = 5;
  // With the map count reported as different, both the frame and the wait of 5 in the record must
  // be dropped.
  Host.MapCountMatches = false;
  TQelgScripter copy;
  copy.FromBytes(source.ToBytes());
  EXPECT_FALSE(copy.IsRunning());
  EXPECT_EQ(copy.WaitCount, 0);
}

// For this script 5000 comes back as 2, and a single Update then empties the stack. A negative
// index comes back as 0.
TEST_F(ScriptSaveTest, SavedIndexBeyondTheListIsClampedAndEndsTheFrame) {
  TScriptBuilder b;
  b.SetVar(1, 0, 1);
  TQelgScripter source;
  source.Start(0, b.Build());
  source.TopFrame().CommandIndex = 5000;
  TQelgScripter copy;
  copy.FromBytes(source.ToBytes());
  EXPECT_EQ(copy.TopFrame().CommandIndex, 2);
  copy.Update();
  EXPECT_FALSE(copy.IsRunning());
  source.TopFrame().CommandIndex = -4;
  copy.FromBytes(source.ToBytes());
  EXPECT_EQ(copy.TopFrame().CommandIndex, 0);
}

TEST_F(ScriptSaveTest, BrokenScriptBufferRaisesTheReadError) {
  TScriptBuilder b;
  b.SetVar(1, 0, 1);
  TQelgScripter source;
  source.Start(0, b.Build());
  std::vector<uint8_t> bytes = source.ToBytes();
  // Layout: 01 L (list: count 1, ID 1, frame: 01 01 size, 02 L data ...).
  // Cut the script buffer's last byte by shortening its chunk length.
  const size_t dataChunk = 7;
  ASSERT_EQ(bytes[dataChunk], 2);
  const uint8_t length = bytes[dataChunk + 1];
  // Data starts at dataChunk + 2, so this index is its last byte. Both enclosing lengths then
  // shrink by one, leaving only the script buffer too short. The one-byte arithmetic holds only
  // while the lengths fit in a single byte.
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(dataChunk + 1 + length));
  bytes[dataChunk + 1] = static_cast<uint8_t>(length - 1);
  bytes[1] = static_cast<uint8_t>(bytes[1] - 1);
  TQelgScripter copy;
  EXPECT_THROW(copy.FromBytes(bytes), EReadError);
}

TEST_F(ScriptSaveTest, CommonEventStates) {
  TScriptBuilder b;
  b.Wait(10);
  Host.AddCommon(1, b.Build());
  Host.AddCommon(2, b.Build());
  Host.AddCommon(3, b.Build());
  TQelgCommonEvent states;
  states.Reset();
  ASSERT_EQ(states.Count(), 3);
  states.ItemAtOrRaise(1).Interpreter.Start(0, b.Build());
  // Indexes start at 0, so 3 is the first one past the three items.
  EXPECT_THROW(states.ItemAtOrRaise(3), EReferenceError);
  const std::vector<uint8_t> bytes = [&] {
    TStreamWriter writer;
    states.Write(writer);
    return writer.Bytes();
  }();
  // Added after the bytes were written, so the record holds three states while the database has
  // four events. The count must follow the database, and the extra event starts idle.
  Host.AddCommon(4, b.Build());
  // The saved interpreter of item 1 survives only when the database count matches; otherwise all
  // items are still created, but idle.
  for (const bool same : {true, false}) {
    Host.DataBaseCountMatches = same;
    TQelgCommonEvent copy;
    TStreamReader reader(bytes);
    copy.Read(reader);
    ASSERT_EQ(copy.Count(), 4) << same;
    EXPECT_EQ(copy.ItemAt(1)->Interpreter.IsRunning(), same);
    EXPECT_FALSE(copy.ItemAt(3)->Interpreter.IsRunning());
  }
}

TEST_F(ScriptSaveTest, ParallelCommonEventsKeepTheirPlaceWhileTheSwitchIsOff) {
  TScriptBuilder b;
  b.SetVar(1, 1, 1).Wait(1).SetVar(2, 1, 1);
  TQelCommonEventItem& event = Host.AddCommon(1, b.Build(), TQelCommonEventItem::kParallel);
  event.SwitchCondition = true;
  event.SwitchID = 5;
  TQelgCommonEvent states;
  states.Reset();
  Host.SystemState.SetSwitch(5, true);
  states.RunParallelCommonEvents();
  Host.SystemState.SetSwitch(5, false);
  // Twenty calls are far more than the eight that suffice below, so an event that kept running
  // with its switch off would already have set variable 2.
  for (int i = 0; i < 20; ++i) states.RunParallelCommonEvents();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
  Host.SystemState.SetSwitch(5, true);
  for (int i = 0; i < 8; ++i) states.RunParallelCommonEvents();
  EXPECT_EQ(Var(2), 1);
}

}  // namespace
