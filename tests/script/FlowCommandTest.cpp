// Branches, loops, labels, calls, waits and the frame limits.
#include <gtest/gtest.h>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "database/EventCodes.h"

namespace {

class FlowTest : public TScriptTest {};

struct TConditionCase {
  const char* Name;
  std::vector<int32_t> Condition;
  bool Holds;
};

class ConditionTest : public TScriptTest, public ::testing::WithParamInterface<TConditionCase> {
 protected:
  void SetUp() override {
    TScriptTest::SetUp();
    Host.SystemState.SetSwitch(3, true);
    Host.SystemState.SetVariable(1, 10);
    Host.SystemState.SetVariable(2, 20);
    Host.PartyState.GainGold(500);
    Host.PartyState.GainItem(4, 1);
  }
};

// Variable 9 records which body ran: 1 the branch, 2 the else branch; and
// variable 8 that the line after the block always runs.
TEST_P(ConditionTest, WithAndWithoutElse) {
  TScriptBuilder withElse;
  withElse.If(GetParam().Condition).SetVar(9, 0, 1).Else().SetVar(9, 0, 2).End().SetVar(8, 0, 1);
  RunMain(withElse.Build());
  EXPECT_EQ(Var(9), GetParam().Holds ? 1 : 2);
  EXPECT_EQ(Var(8), 1);

  Host.SystemState.SetVariable(9, 0);
  TScriptBuilder plain;
  plain.If(GetParam().Condition).SetVar(9, 0, 1).End().SetVar(8, 0, 2);
  RunMain(plain.Build());
  EXPECT_EQ(Var(9), GetParam().Holds ? 1 : 0);
  EXPECT_EQ(Var(8), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConditionTest,
    ::testing::Values(TConditionCase{"SwitchOn", {0, 3, 0}, true}, TConditionCase{"SwitchOnButOff", {0, 4, 0}, false},
                      TConditionCase{"SwitchOff", {0, 4, 1}, true}, TConditionCase{"SwitchBadState", {0, 3, 2}, false},
                      TConditionCase{"VarEqual", {1, 1, 0, 10, 0}, true}, TConditionCase{"VarAtLeast", {1, 1, 0, 11, 1}, false},
                      TConditionCase{"VarAtMost", {1, 1, 0, 10, 2}, true}, TConditionCase{"VarAbove", {1, 1, 0, 10, 3}, false},
                      TConditionCase{"VarBelowVariable", {1, 1, 1, 2, 4}, true},
                      TConditionCase{"VarNotEqualVariable", {1, 2, 1, 2, 5}, false},
                      TConditionCase{"VarUnknownComparison", {1, 1, 0, 10, 6}, false},
                      TConditionCase{"GoldAtLeast", {3, 500, 0}, true}, TConditionCase{"GoldAtMost", {3, 499, 1}, false},
                      TConditionCase{"HasItem", {4, 4, 0}, true}, TConditionCase{"LacksItem", {4, 4, 1}, false},
                      TConditionCase{"TimerAtMost", {2, 0, 1}, true}, TConditionCase{"OnFoot", {7, 0}, false},
                      TConditionCase{"NotStartedByKey", {8}, false}, TConditionCase{"UnknownType", {99}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FlowTest, NestedLoopsWithBreak) {
  // Outer loop 3 times; the inner loop breaks at once; variable 2 counts
  // inner entries, variable 1 the outer passes.
  TScriptBuilder b;
  b.Loop()
      .SetVar(1, 1, 1)
      .Loop()
      .SetVar(2, 1, 1)
      .Break()
      .End()
      .If({1, 1, 0, 3, 1})
      .Break()
      .End()
      .End()
      .SetVar(3, 0, 7);
  RunMain(b.Build());
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 3);
  EXPECT_EQ(Var(3), 7);
}

TEST_F(FlowTest, BreakBeforeAnInnerLoopEndsAtTheInnerLoopsEnd) {
  TScriptBuilder b;
  b.Loop().SetVar(1, 1, 1).If({1, 1, 0, 2, 1}).Break().End().Loop().SetVar(2, 1, 1).Break().End().SetVar(3, 1, 1).End();
  const TQelEventScriptList list = b.Build();
  Main.Start(0, list);
  for (int i = 0; i < 3; ++i) Main.Update();
  // Second pass: the break lands after the inner loop's end; the outer loop
  // goes on, so the script never ends by itself.
  EXPECT_TRUE(Main.IsRunning());
  EXPECT_GE(Var(3), 2);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(FlowTest, Labels) {
  struct TLabelCase {
    const char* Name;
    TQelEventScriptList List;
    int32_t Expected;
  };
  TScriptBuilder forward, backward, missing, duplicate;
  forward.Jump(1).SetVar(1, 0, 99).Label(1).SetVar(2, 0, 5);
  backward.SetVar(1, 1, 1).Label(2).SetVar(1, 1, 10).If({1, 1, 0, 30, 4}).Jump(2).End();
  missing.Jump(7).SetVar(1, 0, 3);
  duplicate.Jump(1).Label(1).SetVar(1, 1, 1).Label(1).SetVar(1, 1, 100);
  const TLabelCase cases[] = {
      {"forward", forward.Build(), 0}, {"backward", backward.Build(), 31},
      {"missing", missing.Build(), 3}, {"duplicate", duplicate.Build(), 101}};
  for (const TLabelCase& c : cases) {
    Host.SystemState.SetVariable(1, 0);
    RunMain(c.List);
    EXPECT_EQ(Var(1), c.Expected) << c.Name;
  }
  EXPECT_EQ(Var(2), 5);
}

TEST_F(FlowTest, CommentLinesAreSkippedInOneStep) {
  TScriptBuilder b;
  b.Cmd(kCmdComment, {}, "a").Cmd(kCmdCommentLine, {}, "b").Cmd(kCmdCommentLine, {}, "c").SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  ASSERT_TRUE(Main.Step());
  EXPECT_EQ(Main.TopFrame().CommandIndex, 3);
}

TEST_F(FlowTest, CalledCommonAndMapEvents) {
  TScriptBuilder common, page1, page2;
  common.SetVar(1, 1, 1);
  page1.SetVar(2, 1, 1);
  page2.SetVar(3, 1, 1).Cmd(kCmdCallEvent, {1, kThisEventCode, 1});  // this event's page 1
  Host.AddCommon(4, common.Build());
  Host.Events[6].Pages = {page1.Build(), page2.Build()};
  TScriptBuilder b;
  b.Cmd(kCmdCallEvent, {0, 4}).Cmd(kCmdCallEvent, {1, 6, 2}).Cmd(kCmdChangeVariables, {0, 5, 5, 0, 0, 6})
      .Cmd(kCmdChangeVariables, {0, 7, 7, 0, 0, 1})
      .Cmd(kCmdCallEvent, {2, 5, 7});
  RunMain(b.Build());
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 2);  // once through page 2's call, once by variables
  EXPECT_EQ(Var(3), 1);
}

TEST_F(FlowTest, MissingCalledEventsRaise) {
  Host.Events[6].Pages.resize(2);
  const std::vector<std::vector<int32_t>> calls = {{0, 9}, {1, 6, 3}, {1, 8, 1}};
  for (const auto& args : calls) {
    TScriptBuilder b;
    b.Cmd(kCmdCallEvent, args);
    Main.Start(0, b.Build());
    EXPECT_THROW(Main.Update(), EReferenceError);
  }
}

TEST_F(FlowTest, RecursionStopsAtTheStackLimit) {
  TScriptBuilder self;
  self.SetVar(1, 1, 1).Cmd(kCmdCallEvent, {0, 1});
  Host.AddCommon(1, self.Build());
  Main.Start(0, self.Build());
  try {
    for (int frame = 0; frame < 10; ++frame) Main.Update();
    FAIL() << "no overflow";
  } catch (const EKestrelError& error) {
    EXPECT_STREQ(error.what(), "Event call stack overflow.");
  }
  // 1001 frames ran their first command; the call from the 1001st failed.
  EXPECT_EQ(Main.Stack.Count(), 1001);
  EXPECT_EQ(Var(1), 1001);
}

TEST_F(FlowTest, WaitsMeasuredInFrames) {
  struct TWaitCase {
    int32_t Tenths;
    int32_t Frames;  // frames until the line after the wait has run
  };
  for (const TWaitCase c : {TWaitCase{0, 2}, TWaitCase{1, 7}, TWaitCase{5, 31}, TWaitCase{-3, 2}}) {
    TScriptBuilder b;
    b.Wait(c.Tenths).SetVar(1, 0, 1);
    Host.SystemState.SetVariable(1, 0);
    Main.Start(0, b.Build());
    int32_t frames = 0;
    while (Var(1) == 0 && frames < 100) {
      Main.Update();
      ++frames;
    }
    EXPECT_EQ(frames, c.Frames) << c.Tenths;
  }
  TScriptBuilder huge;
  huge.Wait(2147483647);
  Main.Start(0, huge.Build());
  Main.Update();
  EXPECT_EQ(Main.WaitCount, 2147483647 - 1);  // one frame of it has passed
}

TEST_F(FlowTest, EraseEventStopsItsParallelScriptAtOnce) {
  Host.Events[3].Pages.resize(1);
  TScriptBuilder b;
  b.SetVar(1, 1, 1).Cmd(kCmdEraseEvent).SetVar(2, 1, 1);
  TQelgRegularScripter parallel;
  parallel.Start(3, b.Build());
  parallel.RunParallel();
  EXPECT_FALSE(Host.Events[3].Active);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(FlowTest, ParallelListRunsOncePerFrame) {
  TScriptBuilder b;
  b.SetVar(1, 1, 1);
  TQelgRegularScripter parallel;
  parallel.Start(0, b.Build());
  for (int i = 0; i < 3; ++i) parallel.RunParallel();
  EXPECT_EQ(Var(1), 3);
  EXPECT_TRUE(parallel.IsRunning());
}

TEST_F(FlowTest, EndlessLoopTakesTenThousandCommandsPerFrame) {
  TScriptBuilder b;
  b.Loop().SetVar(1, 1, 1).End();
  Main.Start(0, b.Build());
  Main.Update();
  // Each pass is the variable line and the loop's end line (its body's
  // closing line runs too): three commands after the first loop line.
  const int32_t afterOne = Var(1);
  EXPECT_EQ(afterOne, (10000 - 1 + 2) / 3);
  Main.Update();
  EXPECT_NEAR(Var(1), 2 * afterOne, 1);
}

TEST_F(FlowTest, AutomaticCommonEventRestartsAndMapEventRunsFirst) {
  TScriptBuilder common, page;
  common.SetVar(1, 1, 1).Cmd(kCmdChangeVariables, {0, 2, 2, 0, 1, 3});  // 2 = value of 3
  page.SetVar(3, 0, 5);
  TQelCommonEventItem& item = Host.AddCommon(1, common.Build(), TQelCommonEventItem::kAutomatic);
  item.SwitchCondition = true;
  item.SwitchID = 1;
  Host.Events[2].Pages = {page.Build()};
  Host.Events[2].Started = true;
  Host.SystemState.SetSwitch(1, true);
  Main.Update();
  EXPECT_EQ(Var(2), 5);             // the map event ran before the common event
  EXPECT_GT(Var(1), 1);             // and the common event started again in the frame
  // The event's frame sat above the common one; the event is restored all the same.
  EXPECT_EQ(Host.Ended, std::vector<int32_t>{2});
}

TEST_F(FlowTest, ErasedStartedEventIsNeverRun) {
  TScriptBuilder page;
  page.SetVar(1, 0, 5);
  Host.Events[2] = {{page.Build()}, false, true, false};
  Main.Update();
  EXPECT_FALSE(Main.IsRunning());
  EXPECT_FALSE(Host.Events[2].Started);
  EXPECT_EQ(Var(1), 0);
}

TEST_F(FlowTest, F10EndsOneFramePerDisplayedFrame) {
  TScriptBuilder b;
  b.Wait(100);
  Main.Start(0, b.Build());
  Main.PushFrame(0, b.Build());
  Main.Update();
  Host.F10 = true;
  Main.WaitCount = 0;
  Main.Update();
  EXPECT_EQ(Main.Stack.Count(), 1);
  Main.Update();
  EXPECT_FALSE(Main.IsRunning());
}

TEST_F(FlowTest, ListWithoutClosingLineEnds) {
  TQelEventScriptList list;
  list.Add().Code = kCmdConditionalBranch;  // a branch whose condition fails, with no else or end
  list.Line(0)->Args = {99};
  RunMain(list);
  EXPECT_FALSE(Main.IsRunning());
}

}  // namespace
