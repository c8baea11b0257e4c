// Switches, variables, timers, money and items.
#include <gtest/gtest.h>

#include <set>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "database/EventCodes.h"
#include "script/ScriptCommands.h"

namespace {

// Checks the commands that change switches, variables, timers, money and items. One table calls
// the variable arithmetic directly. The other tests put starting values in the fake host's system
// or party state, build a command list, run it through the main interpreter and read the results
// back from the same state. That state outlives a run, so a second list in a test starts from what
// the first one left.
struct TOperationCase {
  int32_t Start;
  int32_t Op;
  int32_t Operand;
  int32_t Expected;
};

class VariableOperationTest : public ::testing::TestWithParam<TOperationCase> {};

TEST_P(VariableOperationTest, ComputesAndClamps) {
  const TOperationCase& c = GetParam();
  EXPECT_EQ(ApplyVariableOperation(c.Start, c.Op, c.Operand), c.Expected);
}

// Operations 0 to 5 are set, add, subtract, multiply, divide and remainder. Results stop at
// 9999999 either way: 5000000 x 3 gives 9999999. The product of -9999999 and 2147483647 does not
// fit 32 bits, so it has to be clamped before it is narrowed. Division truncates toward zero (-7 /
// 2 is -3) and the remainder takes the sign of the left side. Dividing by zero keeps the 9, while
// its remainder is 0; operations 6 and -1 change nothing.
INSTANTIATE_TEST_SUITE_P(Table, VariableOperationTest,
                         ::testing::Values(TOperationCase{4, 0, 7, 7}, TOperationCase{4, 1, 7, 11},
                                           TOperationCase{4, 2, 7, -3}, TOperationCase{4, 3, 7, 28},
                                           TOperationCase{5000000, 3, 3, 9999999},
                                           TOperationCase{0, 2, 20000000, -9999999},
                                           TOperationCase{0, 0, 2147483647, 9999999},
                                           TOperationCase{-9999999, 3, 2147483647, -9999999},
                                           TOperationCase{-7, 4, 2, -3}, TOperationCase{-7, 5, 2, -1},
                                           TOperationCase{7, 4, -2, -3}, TOperationCase{7, 5, -2, 1},
                                           TOperationCase{9, 4, 0, 9}, TOperationCase{9, 5, 0, 0},
                                           TOperationCase{9, 6, 5, 9}, TOperationCase{9, -1, 5, 9}));

class DataCommandTest : public TScriptTest {};

TEST_F(DataCommandTest, VariableTargetsAndOperands) {
  Host.SystemState.SetVariable(10, 3);   // pointer for the indirect target
  Host.SystemState.SetVariable(3, 40);
  Host.SystemState.SetVariable(20, 10);  // variable naming variable 10
  TScriptBuilder b;
  // The first argument picks the target: 0 one variable, 1 a range, 2 the variable named by
  // another. Then come the two ids, the operation, the operand kind and the operand.
  b.Cmd(kCmdChangeVariables, {1, 1, 2, 0, 0, 5})     // 1..2 = 5
      .Cmd(kCmdChangeVariables, {1, 5, 3, 0, 0, 9})  // range 5..3: nothing
      .Cmd(kCmdChangeVariables, {2, 10, 0, 1, 0, 2}) // variable named by 10 (3) += 2
      .Cmd(kCmdChangeVariables, {0, 4, 0, 0, 1, 3})  // 4 = value of 3
      .Cmd(kCmdChangeVariables, {0, 6, 0, 0, 2, 20}) // 6 = value of the variable named by 20 (10: 3)
      .Cmd(kCmdChangeVariables, {0, 7, 0, 0, 99, 1}); // unknown operand kind gives 0
  RunMain(b.Build());
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(Var(2), 5);
  EXPECT_EQ(Var(5), 0);
  EXPECT_EQ(Var(3), 42);
  // Commands run in list order, so the copy sees 40 + 2 and not the 40 set at the start.
  EXPECT_EQ(Var(4), 42);
  EXPECT_EQ(Var(6), 3);
  EXPECT_EQ(Var(7), 0);
  EXPECT_EQ(Host.Refreshes, 6);  // the empty range refreshes too
}

TEST_F(DataCommandTest, RandomOperandStaysInRangeForEveryVariable) {
  TScriptBuilder b;
  // Operand kind 3 draws a random number; the bounds are given larger first, and both ends can
  // come up.
  b.Cmd(kCmdChangeVariables, {1, 1, 200, 0, 3, 10, 5});
  RunMain(b.Build());
  std::set<int32_t> seen;
  for (int32_t id = 1; id <= 200; ++id) {
    ASSERT_GE(Var(id), 5);
    ASSERT_LE(Var(id), 10);
    seen.insert(Var(id));
  }
  // With even draws, 200 of them miss one of the six values far less than once in a billion runs.
  EXPECT_EQ(seen.size(), 6u);  // evaluated anew for each variable
}

TEST_F(DataCommandTest, HugeRangesAreCappedAndNeverAllocateBeyondTheCap) {
  TScriptBuilder b;
  // Ids below 1 are passed over and the variable range stops at the cap. The switch range starts
  // above the cap, so it must not create a single switch.
  b.Cmd(kCmdChangeVariables, {1, -5, 2147483647, 0, 0, 1}).Cmd(kCmdChangeSwitches, {1, 2147483000, 2147483647, 0});
  RunMain(b.Build());
  EXPECT_EQ(Host.SystemState.VariableCount, TQelgSystem::kMaxCellId);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(TQelgSystem::kMaxCellId), 1);
  EXPECT_EQ(Host.SystemState.SwitchCount, 0);
}

TEST_F(DataCommandTest, OperandsFromTheParty) {
  Host.PartyState.GainGold(1234);
  Host.PartyState.GainItem(7, 3);
  Host.PartyState.BattleCount = 9;
  TScriptBuilder b;
  // Kind 7 reads a party figure, where 0 is the gold and 4 the battle count; kind 4 reads how many
  // of item 7 are held.
  b.Cmd(kCmdChangeVariables, {0, 1, 0, 0, 7, 0}).Cmd(kCmdChangeVariables, {0, 2, 0, 0, 4, 7, 0})
      .Cmd(kCmdChangeVariables, {0, 3, 0, 0, 7, 4});
  RunMain(b.Build());
  EXPECT_EQ(Var(1), 1234);
  EXPECT_EQ(Var(2), 3);
  EXPECT_EQ(Var(3), 9);
}

struct TSwitchCase {
  const char* Name;
  std::vector<int32_t> Args;
  std::vector<bool> Expected;  // switches 1 to 4, all starting as 1 on, 2..4 off
};

class SwitchCommandTest : public TScriptTest, public ::testing::WithParamInterface<TSwitchCase> {};

TEST_P(SwitchCommandTest, Applies) {
  Host.SystemState.SetSwitch(1, true);
  // Only the ByVariable row uses this: variable 9 names switch 3 as the target.
  Host.SystemState.SetVariable(9, 3);
  TScriptBuilder b;
  b.Cmd(kCmdChangeSwitches, GetParam().Args);
  RunMain(b.Build());
  for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(Switch(id), GetParam().Expected[id - 1]) << "switch " << id;
  // One refresh per command, even for rows that change no switch, such as the reversed range.
  EXPECT_EQ(Host.Refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchCommandTest,
    ::testing::Values(TSwitchCase{"OneOn", {0, 2, 0, 0}, {true, true, false, false}},
                      TSwitchCase{"OneOff", {0, 1, 0, 1}, {false, false, false, false}},
                      TSwitchCase{"RangeToggle", {1, 1, 3, 2}, {false, true, true, false}},
                      TSwitchCase{"ReversedRange", {1, 3, 1, 0}, {true, false, false, false}},
                      TSwitchCase{"ByVariable", {2, 9, 0, 0}, {true, false, true, false}},
                      TSwitchCase{"UnknownOperation", {0, 2, 0, 7}, {true, false, false, false}},
                      TSwitchCase{"IdZeroIgnored", {0, 0, 0, 0}, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DataCommandTest, MoneyAndItemsAtTheirBounds) {
  Host.SystemState.SetVariable(1, 2000000);
  TScriptBuilder b;
  b.Cmd(kCmdChangeMoney, {0, 1, 1})             // gain the value of variable 1
      .Cmd(kCmdChangeItems, {0, 0, 5, 0, 150})  // 150 of item 5: 99
      .Cmd(kCmdChangeItems, {1, 0, 5, 0, 40});
  RunMain(b.Build());
  EXPECT_EQ(Host.PartyState.Gold, TQelgPartyInfo::kMaxGold);
  // The limit applies at the gain: 150 becomes 99, then 99 - 40 leaves 59. Clamping only the final
  // sum would give 99.
  EXPECT_EQ(Host.PartyState.ItemCount(5), 59);
  TScriptBuilder lose;
  // Takes more than is held, so the gold must stop at 0 instead of going negative.
  lose.Cmd(kCmdChangeMoney, {1, 0, 2000000});
  RunMain(lose.Build());
  EXPECT_EQ(Host.PartyState.Gold, 0);
}

TEST_F(DataCommandTest, TimerSetStartStop) {
  TScriptBuilder b;
  // The first argument is the operation (0 set, 1 start, 2 stop) and the last picks the timer,
  // here timer 1; timer 0 must stay idle.
  b.Cmd(kCmdChangeTimer, {0, 0, 90, 0, 0, 1}).Cmd(kCmdChangeTimer, {1, 0, 0, 1, 0, 1});
  RunMain(b.Build());
  EXPECT_EQ(Host.PartyState.TimerSeconds(1), 90);
  EXPECT_TRUE(Host.PartyState.TimerActive(1));
  EXPECT_FALSE(Host.PartyState.TimerActive(0));
  TScriptBuilder stop;
  stop.Cmd(kCmdChangeTimer, {2, 0, 0, 0, 0, 1});
  RunMain(stop.Build());
  EXPECT_FALSE(Host.PartyState.TimerActive(1));
  TScriptBuilder huge;  // seconds x 60 must not wrap around
  huge.Cmd(kCmdChangeTimer, {0, 0, 2147483647, 0, 0, 0});
  RunMain(huge.Build());
  EXPECT_EQ(Host.PartyState.TimerFrames(0), TQelgPartyInfo::kMaxTimerFrames);
}

}  // namespace
