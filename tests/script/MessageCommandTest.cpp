// Messages, choices, number input, the inn and key input.
#include <gtest/gtest.h>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "database/EventCodes.h"
#include "input/MultiInput.h"

namespace {

// Runs message, choice, number, inn and key commands through the interpreter and checks what
// reaches the host's window fields and the game variables. A test builds a command list, starts it
// on Main or on a parallel interpreter, then acts as the player between frames: it clears
// Host.Shown, calls Host.Choose or sets Host.Triggered before the next Update. Several lists end
// in a SetVar used as a marker, whose variable stays 0 while an earlier command holds the script
// up.
class MessageTest : public TScriptTest {
 protected:
  // Runs frames until the interpreter waits on the window or ends.
  void RunUntilWindow() {
    for (int i = 0; i < 10 && Main.IsRunning() && !Host.Shown; ++i) Main.Update();
  }
};

TEST_F(MessageTest, MessageLinesGoIntoOneWindow) {
  TScriptBuilder b;
  b.Cmd(kCmdShowMessage, {}, "one").Cmd(kCmdMessageLine, {}, "two").Cmd(kCmdMessageLine, {}, "three").SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Host.Lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(Host.SystemState.EventMessage);
  EXPECT_EQ(Var(1), 0);  // waits while the window is shown
  // The fake window does not close by itself, so the test closes it to let the script go on.
  Host.Shown = false;
  Main.Update();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(MessageTest, ChoicesShareTheWindowOnlyWhenTheyFit) {
  struct TFitCase {
    const char* Name;
    int32_t MessageLines;
    int32_t Choices;
    int32_t CancelRule;
    bool WithCancelCase;
    bool Shared;
  };
  // The window holds four lines. 1 + 3 fills it exactly, 2 + 3 = 5 needs a second window, and 2 +
  // 2 fits because the cancel case has no line of its own.
  const TFitCase cases[] = {
      {"one line and three", 1, 3, 0, false, true},
      {"two lines and three", 2, 3, 0, false, false},
      {"two lines, two and a cancel case", 2, 2, 5, true, true},
  };
  for (const TFitCase& c : cases) {
    TScriptBuilder b;
    b.Cmd(kCmdShowMessage, {}, "m");
    for (int32_t i = 1; i < c.MessageLines; ++i) b.Cmd(kCmdMessageLine, {}, "m");
    b.Choices(c.CancelRule);
    for (int32_t i = 0; i < c.Choices; ++i) b.Case(i, "c" + std::to_string(i));
    if (c.WithCancelCase) b.Case(4);
    b.End();
    // Opened keeps counting across cases, and a window left up by the previous case would hold up
    // the next message.
    Host.Opened = 0;
    Host.Shown = false;
    Main.Start(0, b.Build());
    Main.Update();
    EXPECT_EQ(Host.ChoiceTexts.size(), c.Shared ? static_cast<size_t>(c.Choices) : 0u) << c.Name;
    if (!c.Shared) {
      Host.Shown = false;
      Main.Update();
      // One window for the message and, once that is closed, one for the choices.
      EXPECT_EQ(Host.Opened, 2) << c.Name;
      EXPECT_EQ(Host.ChoiceTexts.size(), static_cast<size_t>(c.Choices)) << c.Name;
    }
  }
}

TEST_F(MessageTest, ChosenCaseRuns) {
  for (uint8_t chosen : {0, 1, 4}) {
    TScriptBuilder b;
    // Each body stores 10 plus its case number (10, 11 or 14), so variable 1 tells which one ran.
    // The SetVar after End must run whichever case was taken.
    b.Choices(5).Case(0, "yes").SetVar(1, 0, 10).Case(1, "no").SetVar(1, 0, 11).Case(4).SetVar(1, 0, 14).End()
        .SetVar(2, 0, 1);
    // Cleared so that a value left by the previous round cannot pass for this one.
    Host.SystemState.SetVariable(1, 0);
    Main.Start(0, b.Build());
    Main.Update();
    EXPECT_EQ(Host.ChoiceTexts, (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(Host.CancelRule, 5);
    Host.Choose(chosen);
    while (Main.IsRunning()) Main.Update();
    EXPECT_EQ(Var(1), chosen == 4 ? 14 : 10 + chosen) << int{chosen};
    EXPECT_EQ(Var(2), 1);
  }
}

TEST_F(MessageTest, ChoiceForAFrameThatHasEndedIsDropped) {
  // A called common event asks; F10 ends it while the window is up; the
  // answer then must not land in the caller's branch memory.
  TScriptBuilder asker, caller;
  asker.Choices(0).Case(0, "a").End();
  Host.AddCommon(1, asker.Build());
  // The long wait keeps the caller's frame on the stack after the called event has ended, so there
  // is still a branch memory to compare.
  caller.Cmd(kCmdCallEvent, {0, 1}).Wait(50);
  Main.Start(0, caller.Build());
  Main.Update();
  ASSERT_EQ(Main.Stack.Count(), 2);
  const std::vector<uint8_t> before = Main.Stack.ItemAt(0)->BranchMemory;
  // Held for a single Update: it ends the called frame, and releasing it afterwards keeps the
  // caller from being ended too.
  Host.F10 = true;
  Main.Update();
  Host.F10 = false;
  ASSERT_EQ(Main.Stack.Count(), 1);
  Host.Choose(3);
  Main.Update();
  EXPECT_EQ(Main.Stack.ItemAt(0)->BranchMemory, before);
}

TEST_F(MessageTest, ChoiceCellOutlivesItsInterpreter) {
  TScriptBuilder b;
  b.Choices(0).Case(0, "a").End();
  {
    // The inner scope destroys this interpreter while Host.ChoiceCell still holds the pointer it
    // handed out.
    TQelgRegularScripter parallel;
    parallel.Start(0, b.Build());
    parallel.RunParallel();
    ASSERT_NE(Host.ChoiceCell, nullptr);
  }
  Host.Choose(0);  // writes into the relay cell, not freed memory
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Main.TopFrame().BranchAt(0), 0);
}

TEST_F(MessageTest, MessageWaitsForAClosingWindowUnlessItStaysOpen) {
  struct TClosingCase {
    bool WasOpen;
    int32_t CloseFrame;
    bool Shown;  // the new message went into the window in this frame
  };
  // A window in the middle of closing (frame 3) takes the new message at once if it was open
  // before. If it was not, or if the window is fully up (frame 0), the message has to wait.
  for (const TClosingCase c : {TClosingCase{false, 3, false}, TClosingCase{true, 3, true}, TClosingCase{true, 0, false}}) {
    TScriptBuilder b;
    b.Cmd(kCmdShowMessage, {}, "next");
    Host.Shown = true;
    Host.CloseFrame = c.CloseFrame;
    Host.WasOpen = c.WasOpen;
    // A message that waits does not reach OpenMessage, so the "next" written by the second case
    // would still be there in the third.
    Host.Lines.clear();
    TQelgRegularScripter parallel;
    parallel.Start(0, b.Build());
    parallel.RunParallel();
    EXPECT_EQ(Host.Lines == std::vector<std::string>{"next"}, c.Shown) << c.WasOpen << " " << c.CloseFrame;
  }
}

TEST_F(MessageTest, NumberInputFollowsTheMessage) {
  TScriptBuilder b;
  // Three digits, stored in variable 12. The input joins the message's window, hence a single
  // opening.
  b.Cmd(kCmdShowMessage, {}, "how many?").Cmd(kCmdNumberInput, {3, 12});
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Host.Digits, 3);
  EXPECT_EQ(Host.NumberVariable, 12);
  EXPECT_EQ(Host.Opened, 1);
}

TEST_F(MessageTest, PoolLinesComeBeforeAnyCommand) {
  // Empty entries separate the pages. The leading one is skipped, "level up" is shown and the next
  // empty one ends the page, which leaves only "skill" in the pool.
  Host.Pool = {"", "level up", "", "skill"};
  TScriptBuilder b;
  b.SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Host.Lines, std::vector<std::string>{"level up"});
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Host.Pool.size(), 1u);
}

TEST_F(MessageTest, InnWithoutPriceCountsAsStayed) {
  // The inn block, as the editor writes it.
  TQelEventScriptList list;
  // The second argument is the price. At 0 no window opens and the stayed branch runs directly,
  // setting variable 1 to 1; the declined branch would set it to 2.
  list.Add({kCmdInn, 0, "", {0, 0}});
  list.Add({kCmdInnStayed, 0, "", {}});
  list.Add({kCmdChangeVariables, 1, "", {0, 1, 1, 0, 0, 1}});
  list.Add({0, 1, "", {}});
  list.Add({kCmdInnDeclined, 0, "", {}});
  list.Add({kCmdChangeVariables, 1, "", {0, 1, 1, 0, 0, 2}});
  list.Add({0, 1, "", {}});
  list.Add({kCmdInnEnd, 0, "", {}});
  list.Add({});
  Host.PartyState.GainGold(50);
  RunMain(list);
  EXPECT_EQ(Host.Opened, 0);
  EXPECT_EQ(Host.InnStays, 1);
  EXPECT_EQ(Host.PartyState.Gold, 50);
  EXPECT_EQ(Var(1), 1);
}

TEST_F(MessageTest, InnChargesWhenTheFirstChoiceIsTaken) {
  // The first two texts enclose the price, the empty third adds no line, and the last two are the
  // choices. That makes one greeting line plus two choice lines.
  Host.InnTermTexts = {"Stay for ", " a night?", "", "Yes", "No"};
  Host.PartyState.GainGold(100);
  TQelEventScriptList list;
  list.Add({kCmdInn, 0, "", {0, 30}});
  list.Add({});
  Main.Start(0, list);
  Main.Update();
  ASSERT_EQ(Host.Lines.size(), 3u);
  // The literal is split after \x01 because a hex escape would otherwise swallow the digits of 30
  // as well.
  EXPECT_EQ(Host.Lines[0], "\\$Stay for \x01" "30G a night?");
  EXPECT_EQ(Host.ChoiceTexts, (std::vector<std::string>{"\\C[0]Yes", "\\C[0]No"}));
  EXPECT_EQ(Host.CancelRule, 2);
  Host.Choose(0);
  Main.Update();
  EXPECT_EQ(Host.PartyState.Gold, 70);
  EXPECT_EQ(Host.InnStays, 1);
  EXPECT_FALSE(Host.PriceFlag);
}

TEST_F(MessageTest, KeyInputIntoVariableZeroEndsOnAKey) {
  TScriptBuilder b;
  // With variable 0 as the target there is no stored code to look at, so the wait has to end on
  // the key press itself.
  b.Cmd(kCmdKeyInput, {0, 1, 1, 1, 1}).SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  Main.Update();
  EXPECT_EQ(Var(1), 0);  // waits
  Host.Triggered = ButtonBit(btDecision);
  Main.Update();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(MessageTest, KeyInputCodes) {
  struct TKeyCase {
    const char* Name;
    std::vector<int32_t> Args;
    uint32_t Pressed;
    int32_t Expected;  // -1: still waiting
  };
  // The number of arguments selects the layout. With nine, index 5 enables the digits and index 6
  // the symbols; with ten, index 5 stands for shift instead. A digit gives 10 plus its value, and
  // of several the highest wins, so 2 and 7 together give 17.
  const TKeyCase cases[] = {
      {"directions", {5, 1, 1, 0, 0}, ButtonBit(btRight), 3},
      {"decision", {5, 1, 0, 1, 0}, ButtonBit(btDecision), 5},
      {"cancel overrides decision", {5, 1, 0, 1, 1}, ButtonBit(btDecision) | ButtonBit(btCancel), 6},
      {"highest digit", {5, 1, 0, 0, 0, 1, 0, 0, 0}, ButtonBit(btDigit2) | ButtonBit(btDigit7), 17},
      {"symbols", {5, 1, 0, 0, 0, 0, 1, 0, 0}, ButtonBit(btNumAdd), 20},
      {"ten arguments ignore digits", {5, 1, 0, 0, 0, 1, 0, 0, 0, 0}, ButtonBit(btDigit3), -1},
      {"ten arguments: shift", {5, 1, 0, 0, 0, 1, 0, 0, 0, 0}, ButtonBit(btShift), 7},
      {"single direction", {5, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, ButtonBit(btDown), -1},
      {"single up", {5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ButtonBit(btUp), 4},
      {"nothing enabled", {5, 1, 0, 0, 0}, ButtonBit(btDecision), -1},
  };
  for (const TKeyCase& c : cases) {
    TScriptBuilder b;
    b.Cmd(kCmdKeyInput, c.Args).SetVar(6, 0, 1);
    Host.SystemState.SetVariable(6, 0);
    // The first Update enters the wait with no key down; the key arrives in the second.
    Host.Triggered = 0;
    Main.Start(0, b.Build());
    Main.Update();
    Host.Triggered = c.Pressed;
    Main.Update();
    if (c.Expected < 0) {
      EXPECT_EQ(Var(6), 0) << c.Name;
      // The test does not reset variable 5, and the symbols case leaves 20 in it, so the 0
      // expected here also shows that a waiting key input clears its variable.
      EXPECT_EQ(Var(5), 0) << c.Name;
    } else {
      EXPECT_EQ(Var(5), c.Expected) << c.Name;
      EXPECT_EQ(Var(6), 1) << c.Name;
    }
  }
}

TEST_F(MessageTest, KeyInputWithoutWaitReadsHeldKeysAtOnce) {
  TScriptBuilder b;
  b.Cmd(kCmdKeyInput, {5, 0, 1, 1, 0}).Cmd(kCmdKeyInput, {6, 0, 1, 0, 0});
  // Without the wait flag the command reads the held keys and the walking direction, not the newly
  // triggered keys.
  Host.Held = ButtonBit(btRight) | ButtonBit(btDecision);
  Host.Direction = 6;
  RunMain(b.Build());
  EXPECT_EQ(Var(5), 5);  // the decision key overrides the direction
  EXPECT_EQ(Var(6), 3);  // walking direction 6 div 2
  EXPECT_EQ(Host.Refreshes, 2);
}

TEST_F(MessageTest, KeyInputMeasuresTime) {
  TScriptBuilder b;
  // The last two arguments name variable 8 for the time and switch the measuring on. A tenth of a
  // second is six frames, so 31 frames give 5 whole tenths.
  b.Cmd(kCmdKeyInput, {5, 1, 0, 1, 0, 0, 0, 8, 1});
  Main.Start(0, b.Build());
  for (int i = 0; i < 30; ++i) Main.Update();
  Host.Triggered = ButtonBit(btDecision);
  Main.Update();
  EXPECT_EQ(Var(5), 5);
  EXPECT_EQ(Var(8), 5);  // 31 frames of counting: 5 tenths
}

TEST_F(MessageTest, WaitForAnyKeyCountsTheLastKeyInputsKeys) {
  TScriptBuilder b;
  // The key input enables only cancel and ends at once, but its selection stays in force: the
  // wait, whose second argument asks for a key, ends on cancel.
  b.Cmd(kCmdKeyInput, {5, 0, 0, 0, 1}).Cmd(kCmdWait, {0, 1}).SetVar(1, 0, 1);
  Main.Start(0, b.Build());
  Main.Update();
  EXPECT_EQ(Var(1), 0);
  Host.Triggered = ButtonBit(btCancel);
  Main.Update();
  EXPECT_EQ(Var(1), 1);
}

}  // namespace
