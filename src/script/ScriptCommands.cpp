/*
 * Runs the script commands that talk to the player, steer the script and change its stored state.
 * Each handler reads its line's arguments and acts through the host, the system state or the
 * party. When a handler runs, CommandIndex already points past its own line, so changing it is how
 * a handler consumes lines or jumps. No handler blocks: it sets wait fields on the interpreter and
 * returns. Questions and conditions pass their result through a branch entry kept per indent,
 * which the case lines at the same indent compare with their own value to run or skip their body.
 */
#include "script/ScriptCommands.h"

#include <algorithm>
#include <string>

#include "battlers/QelgPartyInfo.h"
#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "script/ScriptHost.h"
#include "platform/Errors.h"
#include "shell/Random.h"
#include "world/QelgSystem.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

TQelgSystem& System(TScripter& s) { return s.Host().System(); }
int32_t Variable(TScripter& s, int32_t id) { return System(s).GetVariable(id); }

// --- Case lines: the body runs when the opener's entry holds the value.

template <uint8_t Value>
void CaseLine(TScripter& s, TFrame& frame, const TLine& line) {
  // A match overwrites the entry with 255, which no case value equals, so later cases of the same
  // opener are skipped. After a won battle the entry is 0: the case for 0 sets 255 and runs its
  // body, and the case for 1 then finds 255 and skips. A missing entry also skips.
  uint8_t* entry = frame.BranchEntry(line.Indent);
  if (entry && *entry == Value) {
    *entry = 255;
  } else {
    s.SkipToSameIndent(frame, line);
  }
}

void ChoiceCase(TScripter& s, TFrame& frame, const TLine& line) {
  uint8_t* entry = frame.BranchEntry(line.Indent);
  // The range test keeps an argument of 255 from matching an entry that is already used up. Values
  // 0 to 3 are choices shown in the window; 4 is a case that AddChoices does not show.
  if (entry && line.Arg(0) >= 0 && line.Arg(0) <= 4 && *entry == line.Arg(0)) {
    *entry = 255;
  } else {
    s.SkipToSameIndent(frame, line);
  }
}

// --- Messages and questions.

// The window unless it is shown and not closing.
void OpenUnlessShown(TScripter& s) {
  // A window that is open and not closing keeps its lines, so the question is added below them;
  // one that is already closing is opened anew.
  TQelgScriptHost& host = s.Host();
  if (host.MessageShown() && host.MessageCloseFrame() == 0) return;
  System(s).EventMessage = true;
  host.OpenMessage();
}

// Choice-case lines at the depth of the choice command at index.
int32_t ChoiceCaseCount(const TQelEventScriptList& script, int32_t index) {
  // The opener is used without a null test, so index must name an existing line.
  const TLine* opener = script.Line(index);
  int32_t count = 0;
  for (int32_t at = index + 1; const TLine* line = script.Line(at); ++at) {
    if (line->Indent < opener->Indent) break;
    // Deeper lines are the bodies of the cases, nested choices included, so they neither count nor
    // end the search. Two cases, one of them holding a nested choice of three, give 2.
    if (line->Indent > opener->Indent) continue;
    if (line->Code != kCmdChoiceCase) break;
    ++count;
  }
  return count;
}

// The choices of the command at index, into a window already open.
void AddChoices(TScripter& s, TFrame& frame, int32_t index) {
  const TLine& opener = *frame.Script.Line(index);
  TQelgScriptHost& host = s.Host();
  // The answer is aimed at the branch slot of the choice command itself, not of the message before
  // it, because the case lines look up the entry at that command's indent.
  s.AimChoice(s.SlotOf(frame, opener), opener.Arg(0));
  for (int32_t at = index + 1; const TLine* line = frame.Script.Line(at); ++at) {
    if (line->Indent < opener.Indent) break;
    if (line->Indent > opener.Indent) continue;
    // Stopping at a value above 3 leaves the case with value 4 out of the window, though its line
    // stays in the script and can still be matched.
    if (line->Code != kCmdChoiceCase || line->Arg(0) < 0 || line->Arg(0) > 3) break;
    host.AddChoice(line->Text);
  }
  s.WaitMessage = true;
}

// The caller must have opened the window already; this only adds the input and makes the script
// wait.
void NumberInputInto(TScripter& s, const TLine& line) {
  s.Host().SetNumberInput(line.Arg(0), line.Arg(1));
  s.WaitMessage = true;
}

void ShowMessage(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgScriptHost& host = s.Host();
  System(s).EventMessage = true;
  host.OpenMessage();
  host.AddMessageLine(line.Text);
  // The continuation lines are consumed here by moving CommandIndex, so they are not met again as
  // commands.
  while (const TLine* next = frame.Script.Line(frame.CommandIndex)) {
    if (next->Code != kCmdMessageLine) break;
    host.AddMessageLine(next->Text);
    ++frame.CommandIndex;
  }
  s.WaitMessage = true;
  // A question right after the text shares its window if it fits. Otherwise CommandIndex stays on
  // it and it runs as a command of its own once the wait is over.
  const TLine* next = frame.Script.Line(frame.CommandIndex);
  if (next == nullptr) return;
  if (next->Code == kCmdShowChoices) {
    // With argument 0 equal to 5 one case is not shown, so it takes no line. Three cases then need
    // two lines and fit below two lines of text, as 2 + 2 is 4.
    const int32_t cases = ChoiceCaseCount(frame.Script, frame.CommandIndex) - (next->Arg(0) == 5 ? 1 : 0);
    // The old index goes to AddChoices while CommandIndex moves past the choice command, which
    // would otherwise ask the same question again.
    if (cases + host.MessageLineCount() <= 4) AddChoices(s, frame, frame.CommandIndex++);
  } else if (next->Code == kCmdNumberInput && host.MessageLineCount() < 4) {
    ++frame.CommandIndex;
    NumberInputInto(s, *next);
  }
}

void MessageOptions(TScripter& s, TFrame&, const TLine& line) {
  TQelgSystem& system = System(s);
  system.MessageTransparent = line.Arg(0);
  system.MessagePosition = line.Arg(1);
  system.MessageAvoidHero = line.Arg(2) != 0;
  system.MessageKeepEventsMoving = line.Arg(3) != 0;
}

void Face(TScripter& s, TFrame&, const TLine& line) {
  TQelgSystem& system = System(s);
  system.FaceName = line.Text;
  system.FaceIndex = line.Arg(0);
  system.FaceRight = line.Arg(1);
  system.FaceFlip = line.Arg(2) != 0;
  // LoadFace takes no arguments, so it comes after the fields that describe the face.
  system.LoadFace();
}

void ShowChoices(TScripter& s, TFrame& frame, const TLine&) {
  OpenUnlessShown(s);
  // CommandIndex has already moved past this command, so its own line is one back.
  AddChoices(s, frame, frame.CommandIndex - 1);
}

void NumberInput(TScripter& s, TFrame&, const TLine& line) {
  OpenUnlessShown(s);
  NumberInputInto(s, line);
}

void Inn(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgScriptHost& host = s.Host();
  // A negative price would pay the party for staying.
  const int32_t price = std::max(0, line.Arg(1));
  const TQelgBranchSlot slot = s.SlotOf(frame, line);
  // A free stay asks nothing: the result 0 selects the stayed case at once, and no message wait is
  // set.
  if (price == 0) {
    s.WriteSlot(slot, 0);
    host.SetPriceCheck(true, 0);
    s.InnSlot = slot;
    return;
  }
  const std::vector<std::string> terms = host.InnTerms(line.Arg(0));
  if (terms.size() < 5) return;  // a style without inn terms
  System(s).EventMessage = true;
  host.OpenMessage();
  host.AddMessageLine("\\$" + terms[0] + "\x01" + std::to_string(price) + host.CurrencyUnit() + terms[1]);
  if (!terms[2].empty()) host.AddMessageLine(terms[2]);
  // Too little gold only changes the prefix of the first choice; the choice is still added, and
  // the price is handed to the host for its check.
  host.AddChoice((host.Party().Gold < price ? "\\C[3]" : "\\C[0]") + terms[3]);
  host.AddChoice("\\C[0]" + terms[4]);
  s.AimChoice(slot, 2);
  host.SetPriceCheck(true, price);
  s.InnSlot = slot;
  s.WaitMessage = true;
}

// --- Flow control.

bool Compare(int32_t value, int32_t operand, int32_t comparison) {
  switch (comparison) {
    case 0: return value == operand;
    case 1: return value >= operand;
    case 2: return value <= operand;
    case 3: return value > operand;
    case 4: return value < operand;
    case 5: return value != operand;
    // An unknown comparison is false, so the branch goes to its else part.
    default: return false;
  }
}

bool AtLeastOrAtMost(int32_t value, int32_t bound, int32_t direction) {
  // Both directions include the bound: 500 gold against a bound of 500 holds either way.
  return direction == 0 ? value >= bound : value <= bound;
}

bool ConditionHolds(TScripter& s, const TFrame& frame, const TLine& line) {
  TQelgScriptHost& host = s.Host();
  TQelgPartyInfo& party = host.Party();
  switch (line.Arg(0)) {
    case 0:
      if (line.Arg(2) == 0) return System(s).GetSwitch(line.Arg(1));
      if (line.Arg(2) == 1) return !System(s).GetSwitch(line.Arg(1));
      return false;
    case 1: {
      // Argument 2 decides whether argument 3 is the number itself or the ID of a variable holding
      // it.
      const int32_t operand = line.Arg(2) == 0 ? line.Arg(3) : Variable(s, line.Arg(3));
      return Compare(Variable(s, line.Arg(1)), operand, line.Arg(4));
    }
    case 2: return AtLeastOrAtMost(party.TimerSeconds(0), line.Arg(1), line.Arg(2));
    case 3: return AtLeastOrAtMost(party.Gold, line.Arg(1), line.Arg(2));
    case 4: return line.Arg(2) == 0 ? party.HasItem(line.Arg(1)) : !party.HasItem(line.Arg(1));
    case 5: return host.HeroCondition(line.Arg(1), line.Arg(2), line.Arg(3), line.Text);
    case 6: {
      const int32_t direction = line.Arg(2);
      // The range is tested first, so a facing outside 0 to 3 can never count as a match.
      return direction >= 0 && direction <= 3 && host.CharacterFacing(line.Arg(1), frame.EventId) == direction;
    }
    // Argument 0 stands for vehicle kind 1, and so on. The sum is made in 64 bits so that the
    // largest argument does not overflow.
    case 7: return int64_t{line.Arg(1)} + 1 == host.VehicleKind();
    case 8: return frame.StartedByKey;
    case 9: return host.MusicLooped();
    case 10: return AtLeastOrAtMost(party.TimerSeconds(1), line.Arg(1), line.Arg(2));
    default: return false;
  }
}

void ConditionalBranch(TScripter& s, TFrame& frame, const TLine& line) {
  const bool holds = ConditionHolds(s, frame, line);
  // The entry is left at 1 when the condition fails, which is the value the else line matches.
  // When it holds, 255 makes the else line skip its body after the first body has run.
  s.SetBranch(frame, line, holds ? 0 : 1);
  if (holds) {
    s.SetBranch(frame, line, 255);
  } else {
    s.SkipToSameIndent(frame, line);
  }
}

void JumpToLabel(TScripter&, TFrame& frame, const TLine& line) {
  // The search starts at the first line, so a jump can go backward as well as forward, and the
  // first of several equal labels wins. If none matches, the script goes on with the next command.
  for (int32_t at = 0; const TLine* label = frame.Script.Line(at); ++at) {
    if (label->Code == kCmdLabel && label->Arg(0) == line.Arg(0)) {
      frame.CommandIndex = at + 1;
      return;
    }
  }
}

void LoopEnd(TScripter&, TFrame& frame, const TLine& line) {
  // The loop end itself is at CommandIndex - 1, so the search starts one line before it. With the
  // loop at 3 and its end at 7, CommandIndex is 8: the search runs from 6 down to 3 and continues
  // at 4. Comparing the indent passes over nested loops.
  for (int32_t at = frame.CommandIndex - 2; at >= 0; --at) {
    const TLine* loop = frame.Script.Line(at);
    if (loop->Code == kCmdLoop && loop->Indent == line.Indent) {
      frame.CommandIndex = at + 1;
      return;
    }
  }
}

void BreakLoop(TScripter&, TFrame& frame, const TLine&) {
  const TQelEventScriptList& script = frame.Script;
  for (int32_t at = frame.CommandIndex; at < script.Count(); ++at) {
    // An end of the script stops the search, and CommandIndex is put on that line rather than
    // after it, so the end itself is still processed.
    if (script.EndsAt(at)) {
      frame.CommandIndex = at;
      return;
    }
    if (script.Line(at)->Code == kCmdLoopEnd) {
      frame.CommandIndex = at + 1;
      return;
    }
  }
  frame.CommandIndex = script.Count();
}

void EraseEvent(TScripter& s, TFrame& frame, const TLine&) {
  // EventId 0 means that the frame belongs to no event of the current map, so there is nothing to
  // erase.
  if (frame.EventId != 0) s.Host().EraseEvent(frame.EventId);
}

void CallEvent(TScripter& s, TFrame& frame, const TLine& line) {
  // The depth is checked before either kind of call adds to the stack.
  s.CheckDepth();
  const int32_t kind = line.Arg(0);
  if (kind == 0) {
    s.CallCommonEvent(line.Arg(1));
    return;
  }
  // Kind 1 gives event and page as numbers; other kinds read both from variables.
  int32_t eventId = kind == 1 ? line.Arg(1) : Variable(s, line.Arg(1));
  const int32_t page = kind == 1 ? line.Arg(2) : Variable(s, line.Arg(2));
  // This comes after the lookup, so the code for the calling event also works when it was read
  // from a variable.
  if (eventId == kThisEventCode) eventId = frame.EventId;
  TQelEventScriptList script;
  s.Host().EventPageScript(eventId, page, script);
  s.PushFrame(eventId, std::move(script));
}

void Comment(TScripter&, TFrame& frame, const TLine&) {
  while (const TLine* next = frame.Script.Line(frame.CommandIndex)) {
    if (next->Code != kCmdCommentLine) break;
    ++frame.CommandIndex;
  }
}

void Wait(TScripter& s, TFrame&, const TLine& line) {
  // With argument 1 set, the wait ends on a key and the time in argument 0 is not used.
  if (line.Arg(1) != 0) {
    s.WaitAnyKey = true;
    s.Host().UpdateInput();
  } else {
    s.WaitTenths(line.Arg(0));
  }
}

void KeyInput(TScripter& s, TFrame&, const TLine& line) {
  const int32_t count = line.ArgCount();
  const auto flag = [&line](int32_t i) { return line.Arg(i) != 0; };
  s.KeyVariable = line.Arg(0);
  s.KeyDirections = flag(2);
  s.KeyDecision = flag(3);
  s.KeyCancel = flag(4);
  // The layouts below set only some of these fields, so all are cleared first; otherwise a flag
  // from an earlier key command would stay active.
  s.KeyNumbers = s.KeySymbols = s.MeasureTime = s.KeyShift = false;
  s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = false;
  s.TimeVariable = 0;
  // The number of arguments tells which layout the line has. The same position changes meaning:
  // argument 5 is the number keys with 11 arguments, but shift with exactly 10. Lines with five or
  // fewer keep just the flags read above.
  if (count > 10) {
    s.KeyNumbers = flag(5);
    s.KeySymbols = flag(6);
    s.TimeVariable = line.Arg(7);
    s.MeasureTime = flag(8);
    // This layout has a flag for each direction, so the common flag from argument 2 is dropped.
    s.KeyDirections = false;
    s.KeyShift = flag(9);
    s.KeyDown = flag(10);
    s.KeyLeft = flag(11);
    s.KeyRight = flag(12);
    s.KeyUp = flag(13);
  } else if (count == 10) {
    s.KeyDirections = false;
    s.KeyShift = flag(5);
    s.KeyDown = flag(6);
    s.KeyLeft = flag(7);
    s.KeyRight = flag(8);
    s.KeyUp = flag(9);
  } else if (count >= 6) {
    s.KeyNumbers = flag(5);
    s.KeySymbols = flag(6);
    s.TimeVariable = line.Arg(7);
    s.MeasureTime = flag(8);
  }
  // Four single directions all set mean the same as the common flag and are folded back into it.
  if (count > 5 && s.KeyDown && s.KeyLeft && s.KeyRight && s.KeyUp) {
    s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = false;
    s.KeyDirections = true;
  }
  if (s.MeasureTime) s.TimeCount = 0;
  // Either the interpreter waits and the key is stored later, or the current key state is stored
  // at once and the events are refreshed because a variable changed.
  if (flag(1)) {
    s.WaitKeyInput = true;
    s.Host().UpdateInput();
  } else {
    System(s).SetVariable(s.KeyVariable, s.ReadKey(false));
    s.Host().RefreshEvents();
  }
}

// --- Switches, variables, timers.

// The IDs a target names, limited to the cells the system state can hold.
struct TIdRange {
  // The default is an empty range, since First is above Last.
  int64_t First = 1;
  int64_t Last = 0;
};

TIdRange TargetRange(TScripter& s, const TLine& line) {
  int64_t first = 0, last = -1;
  switch (line.Arg(0)) {
    case 0: first = last = line.Arg(1); break;
    case 1: first = line.Arg(1); last = line.Arg(2); break;
    case 2: first = last = Variable(s, line.Arg(1)); break;
    default: break;
  }
  // A target that names nothing gives an empty range, which callers must test for. 0 to 5 becomes
  // 1 to 5; a variable holding -3 gives 1 to -3, which is empty, as is a reversed range.
  return {std::max<int64_t>(first, 1), std::min<int64_t>(last, TQelgSystem::kMaxCellId)};
}

void ChangeSwitches(TScripter& s, TFrame&, const TLine& line) {
  TQelgSystem& system = System(s);
  const TIdRange range = TargetRange(s, line);
  const int32_t op = line.Arg(3);
  if (range.First <= range.Last && op >= 0 && op <= 2) {
    if (range.Last > system.SwitchCount) system.SetSwitchCount(static_cast<int32_t>(range.Last));
    for (int64_t id = range.First; id <= range.Last; ++id) {
      const int32_t cell = static_cast<int32_t>(id);
      // Operation 2 flips each switch by its own state, so a mixed range stays mixed.
      system.SetSwitch(cell, op == 0 ? true : op == 1 ? false : !system.GetSwitch(cell));
    }
  }
  s.Host().RefreshEvents();
}

int32_t RandomBetween(int32_t a, int32_t b) {
  const int64_t low = std::min(a, b);
  // The bounds may come in either order and both count: 7 and 3 give low 3 and span 5. The 64-bit
  // type is needed because the full range has 4294967296 values.
  const int64_t span = int64_t{std::max(a, b)} - low + 1;
  if (span <= INT32_MAX) return static_cast<int32_t>(low + Random(static_cast<int32_t>(span)));
  // A span too large for an int32_t is served by two draws joined into one 64-bit number.
  const uint64_t wide = (uint64_t{GameRandom().Next()} << 32) | GameRandom().Next();
  return static_cast<int32_t>(low + static_cast<int64_t>(wide % static_cast<uint64_t>(span)));
}

int32_t VariableOperand(TScripter& s, const TFrame& frame, const TLine& line) {
  TQelgScriptHost& host = s.Host();
  TQelgPartyInfo& party = host.Party();
  const int32_t a = line.Arg(5), b = line.Arg(6);
  switch (line.Arg(4)) {
    case 0: return a;
    case 1: return Variable(s, a);
    // The inner variable holds the ID of the one to read: if variable 5 holds 12, the operand is
    // the value of variable 12.
    case 2: return Variable(s, Variable(s, a));
    case 3: return RandomBetween(a, b);
    case 4: return b == 0 ? party.ItemCount(a) : b == 1 ? host.EquippedCount(a) : 0;
    // Selectors outside the known range give 0 here without asking the host.
    case 5: return b >= 0 && b <= 14 ? host.HeroValue(a, b) : 0;
    case 6: return b >= 0 && b <= 5 ? host.CharacterValue(a, b, frame.EventId) : 0;
    case 7:
      switch (a) {
        case 0: return party.Gold;
        case 1: return party.TimerSeconds(0);
        case 2: return party.MemberCount;
        case 3: return System(s).SaveCount;
        case 4: return party.BattleCount;
        case 5: return party.VictoryCount;
        case 6: return party.DefeatCount;
        case 7: return party.EscapeCount;
        case 8: return host.MusicPosition();
        case 9: return party.TimerSeconds(1);
        default: return 0;
      }
    case 8: return b >= 0 && b <= 7 ? host.MonsterValue(a, b) : 0;
    default: return 0;
  }
}

void ChangeVariables(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgSystem& system = System(s);
  const TIdRange range = TargetRange(s, line);
  const int32_t op = line.Arg(3);
  if (range.First <= range.Last) {
    // Grow once; then every cell of the range exists.
    if (range.Last > system.VariableCount || static_cast<size_t>(range.Last) > system.Variables.size()) {
      // The larger of the two numbers is passed, so a range that ends below VariableCount does not
      // shrink it. The loop writes into Variables directly and needs every cell to exist.
      system.SetVariableCount(static_cast<int32_t>(std::max<int64_t>(range.Last, system.VariableCount)));
    }
    const int32_t kind = line.Arg(4);
    for (int64_t id = range.First; id <= range.Last; ++id) {
      // The operand is worked out anew for each cell. A random operand therefore differs from cell
      // to cell, and a source inside the range is read after its own change: adding variable 1 to
      // variables 1 and 2, both 2, gives 4 and then 6.
      const int32_t operand = kind == 0   ? line.Arg(5)
                              : kind == 1 ? system.GetVariable(line.Arg(5))
                                          : VariableOperand(s, frame, line);
      int32_t& cell = system.Variables[static_cast<size_t>(id - 1)];
      cell = ApplyVariableOperation(cell, op, operand);
    }
  }
  s.Host().RefreshEvents();
}

void ChangeTimer(TScripter& s, TFrame&, const TLine& line) {
  TQelgPartyInfo& party = s.Host().Party();
  // Any value but 0 selects the second timer.
  const int32_t timer = line.Arg(5) == 0 ? 0 : 1;
  switch (line.Arg(0)) {
    case 0: party.SetTimer(timer, s.OperandPair(line.Arg(1), line.Arg(2))); break;
    case 1: party.StartTimer(timer, line.Arg(3) != 0, line.Arg(4) != 0); break;
    case 2: party.StopTimer(timer); break;
    default: break;
  }
  s.Host().RefreshEvents();
}

// --- Money and items.

void ChangeMoney(TScripter& s, TFrame&, const TLine& line) {
  TQelgPartyInfo& party = s.Host().Party();
  // Two arguments together describe one amount, and OperandPair resolves them before the direction
  // is looked at.
  const int32_t amount = s.OperandPair(line.Arg(1), line.Arg(2));
  if (line.Arg(0) == 0) party.GainGold(amount);
  else if (line.Arg(0) == 1) party.LoseGold(amount);
}

void ChangeItems(TScripter& s, TFrame&, const TLine& line) {
  TQelgPartyInfo& party = s.Host().Party();
  const int32_t item = s.OperandPair(line.Arg(1), line.Arg(2));
  const int32_t count = s.OperandPair(line.Arg(3), line.Arg(4));
  if (line.Arg(0) == 0) party.GainItem(item, count);
  else if (line.Arg(0) == 1) party.LoseItem(item, count);
  s.Host().RefreshEvents();
}

}  // namespace

int32_t ApplyVariableOperation(int32_t value, int32_t op, int32_t operand) {
  if ((op == 4 || op == 5) && operand == 0) operand = 1;
  // In 64 bits the product of two seven-digit values cannot overflow before the clamp: 9999999
  // times 9999999 is far beyond 32 bits.
  const int64_t v = value, o = operand;
  switch (op) {
    case 0: return TScripter::ClampVariable(o);
    case 1: return TScripter::ClampVariable(v + o);
    case 2: return TScripter::ClampVariable(v - o);
    case 3: return TScripter::ClampVariable(v * o);
    // Division drops the fraction toward zero and the remainder takes the sign of the value: -7 by
    // 2 gives -3 and -1.
    case 4: return TScripter::ClampVariable(v / o);
    case 5: return TScripter::ClampVariable(v % o);
    default: return TScripter::ClampVariable(v);
  }
}

void AddCoreScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdShowMessage, ShowMessage);
  add(kCmdMessageOptions, MessageOptions);
  add(kCmdFace, Face);
  add(kCmdShowChoices, ShowChoices);
  add(kCmdChoiceCase, ChoiceCase);
  add(kCmdNumberInput, NumberInput);
  add(kCmdInn, Inn);
  // Case lines share one template; its number must equal the result that the opening command
  // stores for that outcome.
  add(kCmdInnStayed, CaseLine<0>);
  add(kCmdInnDeclined, CaseLine<1>);
  add(kCmdBattleWon, CaseLine<0>);
  add(kCmdBattleEscaped, CaseLine<1>);
  add(kCmdBattleDefeated, CaseLine<2>);
  add(kCmdShopTraded, CaseLine<0>);
  add(kCmdShopNotTraded, CaseLine<1>);
  add(kCmdConditionalBranch, ConditionalBranch);
  add(kCmdElse, CaseLine<1>);
  add(kCmdJumpToLabel, JumpToLabel);
  add(kCmdLoopEnd, LoopEnd);
  add(kCmdBreakLoop, BreakLoop);
  add(kCmdEraseEvent, EraseEvent);
  add(kCmdCallEvent, CallEvent);
  add(kCmdComment, Comment);
  add(kCmdWait, Wait);
  add(kCmdKeyInput, KeyInput);
  add(kCmdChangeSwitches, ChangeSwitches);
  add(kCmdChangeVariables, ChangeVariables);
  add(kCmdChangeTimer, ChangeTimer);
  add(kCmdChangeMoney, ChangeMoney);
  // Loop, label, message line and comment line codes are not handed to add here; the handlers
  // above look for them in the script.
  add(kCmdChangeItems, ChangeItems);
}
