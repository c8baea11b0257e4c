/*
 * Runs event scripts as a stack of frames, where a frame holds a command list and its position in
 * it. Step settles the pending results and waits, then gives the next line to the handler
 * registered for its code; RunPlainCommands is a shorter way through lines that cannot upset those
 * checks. Both interpreters drive the two under a limit of steps per call: the main one also fills
 * the message window and looks for a script when its stack is empty, the parallel one rewinds its
 * last frame instead of popping it. Results that arrive later find their frame by serial number,
 * so they are dropped once it has ended.
 */
#include "script/Scripter.h"

#include <algorithm>
#include <array>
#include <limits>

#include "battlers/QelgPartyInfo.h"
#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "files/BindingRows.h"
#include "input/MultiInput.h"
#include "script/HeroCommands.h"
#include "script/MapCommands.h"
#include "script/MediaCommands.h"
#include "script/ScriptCommands.h"
#include "script/ScriptHost.h"
#include "platform/Errors.h"
#include "world/QelgSystem.h"

namespace {

// Command codes are below 32768; a flat table keeps dispatch cheap.
constexpr int32_t kCodeLimit = 32768;
using TCommandTable = std::array<TQelgCommandHandler, kCodeLimit>;

// Constant-initialised, so that commands may register during static
// initialisation; the core commands are added on first use.
constinit TCommandTable Table{};
constinit bool CoreAdded = false;

// Codes whose command may change more than variables, switches and its own
// frame's position: the message window and pool, waits, the stack, the
// hero, the scene. Every other code is plain: the core's variable, switch,
// branch, jump, loop and comment commands, and the codes without a handler
// (closing lines). A run of plain commands needs no checks between them.
constinit std::array<bool, kCodeLimit> Impure{};

// A code left out of this list merely takes the slower way through Step. A code listed wrongly
// would let RunPlainCommands carry on past a wait it has set or a frame it has popped.
bool IsPlainCore(int32_t code) {
  switch (code) {
    case kCmdChangeSwitches: case kCmdChangeVariables:
    case kCmdConditionalBranch: case kCmdElse:
    case kCmdJumpToLabel: case kCmdLoopEnd: case kCmdBreakLoop:
    case kCmdComment:
    case kCmdBattleWon: case kCmdBattleEscaped: case kCmdBattleDefeated:
    case kCmdShopTraded: case kCmdShopNotTraded: case kCmdInnStayed: case kCmdInnDeclined:
      return true;
    default:
      return false;
  }
}

// The flag goes up before the table is filled, so a call that comes back here during the filling
// gets the table instead of starting over. RegisterScriptCommand also enters through here, so its
// handler lands on top of the core one and is not overwritten later.
TCommandTable& CommandTable() {
  if (!CoreAdded) [[unlikely]] {
    CoreAdded = true;
    AddCoreScriptCommands([](int32_t code, TQelgCommandHandler handler) {
      Table[static_cast<size_t>(code)] = handler;
      Impure[static_cast<size_t>(code)] = !IsPlainCore(code);
    });
    // These three groups are marked impure as a whole, without a look at the single codes, so
    // their commands go through Step and its checks.
    const auto add = [](int32_t code, TQelgCommandHandler handler) {
      Table[static_cast<size_t>(code)] = handler;
      Impure[static_cast<size_t>(code)] = true;
    };
    AddHeroScriptCommands(add);
    AddMapScriptCommands(add);
    AddMediaScriptCommands(add);
  }
  return Table;
}

// The one cell the message window writes a chosen index into. It outlives
// every interpreter; the interpreter that aimed it moves the value into its
// frame's branch memory, or drops it when the frame has gone.
constexpr uint8_t kPending = 0xFE;
// A value other than kPending in Cell means that the window has answered. Owner is only compared
// with an interpreter's address, and it is cleared when that interpreter is reset or destroyed, so
// a new one at the same address does not inherit the choice.
struct TChoiceRelay {
  uint8_t Cell = kPending;
  const TQelgBaseScripter* Owner = nullptr;
  TQelgBranchSlot Slot;
};
constinit TChoiceRelay RelayCell{};
TChoiceRelay& Relay() { return RelayCell; }

bool IsMessageCode(int32_t code) {
  return code == kCmdShowMessage || code == kCmdMessageOptions || code == kCmdFace || code == kCmdShowChoices ||
         code == kCmdNumberInput;
}

}  // namespace

// A code outside the table is ignored. Any handler set here counts as impure, even for a code that
// was plain before, since nothing is known of what it does; removing a handler makes the code
// plain, and its lines are passed over.
void RegisterScriptCommand(int32_t code, TQelgCommandHandler handler) {
  if (code < 0 || code >= kCodeLimit) return;
  CommandTable()[static_cast<size_t>(code)] = handler;
  Impure[static_cast<size_t>(code)] = handler != nullptr;
}

TQelgCommandHandler ScriptCommand(int32_t code) {
  return code >= 0 && code < kCodeLimit ? CommandTable()[static_cast<size_t>(code)] : nullptr;
}

// --- Base interpreter.

TQelgBaseScripter::~TQelgBaseScripter() {
  // Only the ownership is given up. The cell is static, so a window that still points at it can
  // write there, and DeliverChoice finds no owner for the value.
  if (Relay().Owner == this) Relay().Owner = nullptr;
}

// Built once and shared by all interpreters. TimeCount and the two slots have no row here, which
// is why Reset clears them by hand.
const TBinding& TQelgBaseScripter::Binding() const {
  using T = TQelgBaseScripter;
  static const TBinding binding = WithByteOrIntRow<T>(TBindingOf<T>()
                                                          .List(1, "Stack", &T::Stack)
                                                          .Bool(4, "WaitMessage", &T::WaitMessage)
                                                          .Bool(11, "EndOnEscape", &T::EndOnEscape)
                                                          .Bool(13, "WaitAllMovement", &T::WaitAllMovement)
                                                          .Bool(21, "WaitKeyInput", &T::WaitKeyInput)
                                                          .Bool(23, "KeyDirections", &T::KeyDirections)
                                                          .Bool(24, "KeyDecision", &T::KeyDecision)
                                                          .Bool(25, "KeyCancel", &T::KeyCancel)
                                                          .Bool(26, "KeyNumbers", &T::KeyNumbers)
                                                          .Bool(27, "KeySymbols", &T::KeySymbols)
                                                          .Bool(28, "KeyShift", &T::KeyShift)
                                                          .Int(31, "WaitCount", &T::WaitCount, 0)
                                                          .Int(32, "TimeVariable", &T::TimeVariable, 0)
                                                          .Bool(35, "KeyDown", &T::KeyDown)
                                                          .Bool(36, "KeyLeft", &T::KeyLeft)
                                                          .Bool(37, "KeyRight", &T::KeyRight)
                                                          .Bool(38, "KeyUp", &T::KeyUp)
                                                          .Bool(41, "MeasureTime", &T::MeasureTime)
                                                          .Bool(42, "WaitAnyKey", &T::WaitAnyKey)
                                                          .Build(),
                                                      22, "KeyVariable", &T::KeyVariable, 0);
  return binding;
}

void TQelgBaseScripter::Reset() {
  TCatalogBaseItem::Reset();
  Stack.Clear();
  TimeCount = 0;
  BattleSlot = {};
  InnSlot = {};
  if (Relay().Owner == this) Relay().Owner = nullptr;
}

void TQelgBaseScripter::Read(TStreamReader& stream) {
  // Reads first and decides afterwards, so the stream has moved past this record even when its
  // contents are then dropped.
  TCatalogBaseItem::Read(stream);
  if (!Host().MapSaveCountMatches()) Reset();
}

// Copies by writing the source to a buffer and reading it back. The base class's Read is called by
// name because this class's own would reset the copy when the map's save count differs.
void TQelgBaseScripter::Assign(const TCatalogBaseItem& source) {
  if (&source == this) return;
  TStreamWriter buffer;
  source.Write(buffer);
  TStreamReader reader(buffer.Bytes());
  TCatalogBaseItem::Read(reader);
}


// The key filters and variable numbers keep their values; what goes is the flags that make Step
// look at them.
void TQelgBaseScripter::ClearWaits() {
  WaitMessage = false;
  WaitAllMovement = false;
  WaitKeyInput = false;
  WaitAnyKey = false;
  MeasureTime = false;
  TimeCount = 0;
  WaitCount = 0;
}

void TQelgBaseScripter::EndScript() {
  const TQelgScriptData* top = Stack.Top();
  if (top == nullptr) return;
  // The script of a started event ends, also above a common event's frame.
  if (top->EventId != 0 && (top->EventStart || Stack.Count() == 1)) {
    // The event's end is reported before the pop because top points into the frame that the pop
    // removes.
    Host().EventScriptEnded(top->EventId);
    TQelgSystem& system = Host().System();
    system.FaceName.clear();
    system.LoadFace();
  }
  Stack.Pop();
  // The waits belong to the interpreter and not to a frame, so the frame below resumes with none
  // of them.
  ClearWaits();
}

// The list must not come from this interpreter's own stack, which Reset has emptied before
// PushFrame reads it.
void TQelgBaseScripter::Start(int32_t eventId, const TQelEventScriptList& list) {
  Reset();
  PushFrame(eventId, list);
}

// With 1000 frames on the stack the check still passes and a push makes 1001; the next call
// throws. PushFrame does not check by itself, so commands that can nest without end call this
// first.
void TQelgBaseScripter::CheckDepth() const {
  if (Stack.Count() > kMaxFrames) throw EKestrelError(kOverflowMessage);
}

TQelgScriptData& TQelgBaseScripter::PushFrame(int32_t eventId, const TQelEventScriptList& list, bool startedByKey) {
  TQelgScriptData& frame = Stack.Push();
  frame.Script.AssignFrom(list);
  frame.EventId = eventId;
  frame.StartedByKey = startedByKey;
  return frame;
}

TQelgScriptData& TQelgBaseScripter::PushFrame(int32_t eventId, TQelEventScriptList&& list, bool startedByKey) {
  TQelgScriptData& frame = Stack.Push();
  frame.Script = std::move(list);
  frame.EventId = eventId;
  frame.StartedByKey = startedByKey;
  return frame;
}

// The scripts go on running. With the id at 0, EndScript reports no event's end for them and
// RunParallel no longer asks whether their event is active.
void TQelgBaseScripter::ClearEventIds() {
  for (int32_t i = 0; i < Stack.Count(); ++i) {
    TQelgScriptData& frame = Stack.FrameAt(i);
    frame.EventId = 0;
    frame.EventStart = false;
  }
}

void TQelgBaseScripter::CallCommonEvent(int32_t id) {
  // Checked before the lookup and the push, so an overflow leaves the stack as it was.
  CheckDepth();
  const TQelCommonEvent* events = Host().CommonEvents();
  if (events == nullptr) throw EReferenceError(TQelCommonEvent::kMissingMessage);
  PushFrame(0, events->Get(id).Script);
}

void TQelgBaseScripter::SetBranch(TQelgScriptData& frame, const TQelEventScriptLine& line, uint8_t value) {
  if (uint8_t* entry = frame.BranchEntry(line.Indent)) *entry = value;
}

void TQelgBaseScripter::SkipToSameIndent(TQelgScriptData& frame, const TQelEventScriptLine& line) {
  // A malformed list without the line stops at its end, which ends the frame.
  const TQelEventScriptList& script = frame.Script;
  int32_t at = script.ClampIndex(frame.CommandIndex);
  while (at < script.Count() && script.Line(at)->Indent != line.Indent) ++at;
  frame.CommandIndex = at;
}

// The slot keeps a serial number and a depth instead of a pointer, because the frame may be gone
// when the result comes. Without a branch entry the slot is invalid, and writes to it are dropped.
TQelgBranchSlot TQelgBaseScripter::SlotOf(TQelgScriptData& frame, const TQelEventScriptLine& line) {
  if (frame.BranchEntry(line.Indent) == nullptr) return {};
  return {frame.Serial, line.Indent};
}

uint8_t* TQelgBaseScripter::SlotByte(const TQelgBranchSlot& slot) {
  if (!slot.Valid()) return nullptr;
  TQelgScriptData* frame = Stack.BySerial(slot.FrameSerial);
  return frame ? frame->BranchEntry(slot.Depth) : nullptr;
}

void TQelgBaseScripter::WriteSlot(const TQelgBranchSlot& slot, uint8_t value) {
  if (uint8_t* entry = SlotByte(slot)) *entry = value;
}

// There is one relay for all interpreters, so aiming it takes it from an earlier owner, whose
// choice is then lost. The cell is set to pending before the host gets its address, so an old
// value cannot pass for the new answer.
void TQelgBaseScripter::AimChoice(const TQelgBranchSlot& slot, int32_t cancelChoice) {
  TChoiceRelay& relay = Relay();
  relay.Owner = this;
  relay.Slot = slot;
  relay.Cell = kPending;
  Host().SetChoiceTarget(&relay.Cell, cancelChoice);
}

// Until the window writes, the cell stays pending and the ownership stands, so Step asks again on
// its next call. Once it writes, say, 2, that value goes to the slot and the relay is free, even
// if the slot's frame has ended.
void TQelgBaseScripter::DeliverChoice() {
  TChoiceRelay& relay = Relay();
  if (relay.Owner != this || relay.Cell == kPending) return;
  WriteSlot(relay.Slot, relay.Cell);
  relay.Cell = kPending;
  relay.Owner = nullptr;
}

// Takes 64 bits so that callers can pass an unclamped result: 9999999 times 1000 does not fit in
// 32 bits, but arrives here whole and becomes 9999999.
int32_t TQelgBaseScripter::ClampVariable(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kVariableMin, kVariableMax));
}

int32_t TQelgBaseScripter::OperandPair(int32_t kind, int32_t value) const {
  if (kind == 0) return value;
  if (kind == 1) return Host().System().GetVariable(value);
  return 0;
}

// Counts six frames to a tenth, so 5 gives 30 frames. Zero and negative values still wait one
// frame, and the product is formed in 64 bits so that a huge value stops at the largest count
// instead of wrapping.
void TQelgBaseScripter::WaitTenths(int32_t tenths) {
  const int64_t frames = std::max<int64_t>(1, int64_t{tenths} * 6);
  WaitCount = static_cast<int32_t>(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
}

// Later tests overwrite earlier ones, so the last enabled group with a key down decides: with
// decision and shift both enabled and pressed, the result is 7 and not 5. The result is 0 when no
// enabled key is down.
int32_t TQelgBaseScripter::ReadKey(bool newPresses) const {
  TQelgScriptHost& host = Host();
  const uint32_t keys = newPresses ? host.KeysTriggered() : host.KeysHeld();
  const auto down = [keys](EButton button) { return (keys & ButtonBit(button)) != 0; };
  int32_t result = 0;
  if (KeyDirections) {
    if (newPresses) {
      if (down(btUp)) result = 4;
      else if (down(btRight)) result = 3;
      else if (down(btLeft)) result = 2;
      else if (down(btDown)) result = 1;
    } else if (host.KeyDirection() != 0) {
      // Directions 2, 4, 6 and 8 halve to 1, 2, 3 and 4, the same range of codes as for new
      // presses.
      result = host.KeyDirection() / 2;
    }
  }
  if (KeyDecision && down(btDecision)) result = 5;
  if (KeyCancel && down(btCancel)) result = 6;
  if (KeyNumbers) {
    // Runs from 9 down and stops at the first hit, so the highest digit wins: 3 and 7 together
    // give 17.
    for (int32_t digit = 9; digit >= 0; --digit) {
      if (down(static_cast<EButton>(btDigit0 + digit))) {
        result = 10 + digit;
        break;
      }
    }
  }
  if (KeySymbols) {
    if (down(btNumDecimal)) result = 24;
    else if (down(btNumDivide)) result = 23;
    else if (down(btNumMultiply)) result = 22;
    else if (down(btNumSubtract)) result = 21;
    else if (down(btNumAdd)) result = 20;
  }
  if (KeyShift && down(btShift)) result = 7;
  if (KeyDown && down(btDown)) result = 1;
  if (KeyLeft && down(btLeft)) result = 2;
  if (KeyRight && down(btRight)) result = 3;
  if (KeyUp && down(btUp)) result = 4;
  return result;
}

// True tells the caller that it may go on within the frame, false that it should stop until the
// next one. The checks do not end the call when their wait is over, so the next line can run at
// once.
bool TQelgBaseScripter::Step() {
  TQelgScriptHost& host = Host();
  // Comes first because the inn check below reads a slot that this may fill.
  if (RelayCell.Owner == this) DeliverChoice();
  if (EndOnEscape) {
    // Cleared whatever the result is, so one battle's setting does not reach the next.
    EndOnEscape = false;
    const uint8_t* result = SlotByte(BattleSlot);
    if (result && *result == 1) {
      EndScript();
      return false;
    }
  }
  if (InnSlot.Valid() && host.PriceCheck()) {
    if (host.MessageShown()) return false;
    const int32_t price = host.Price();
    // The check is switched off before the answer is read, so the stay is settled once, whether it
    // was taken or declined.
    host.SetPriceCheck(false, price);
    const uint8_t* chosen = SlotByte(InnSlot);
    InnSlot = {};
    // Only index 0 pays and stays. Another index, or a slot whose frame has ended, costs nothing.
    if (chosen && *chosen == 0) {
      host.Party().LoseGold(price);
      host.RunInn();
    }
  }
  if (WaitAllMovement) {
    if (host.AnyRouteRunning()) return false;
    WaitAllMovement = false;
  }
  if (WaitKeyInput) {
    if (host.MessageShown()) return false;
    const int32_t key = ReadKey(true);
    host.System().SetVariable(KeyVariable, key);
    host.RefreshEvents();
    // The key code itself ends the wait: a variable that cannot hold it
    // (below 1 or above the cap) would otherwise wait for ever.
    if (key == 0) return false;
    WaitKeyInput = false;
    // A frame spent waiting adds one to TimeCount, so a count of 90 is stored as 15 tenths of a
    // second.
    if (MeasureTime) host.System().SetVariable(TimeVariable, TimeCount / 6);
  }
  if (WaitAnyKey) {
    if (host.MessageShown()) return false;
    // The decision key ends this wait even when the filters leave it out; other keys count only if
    // their filter is on.
    if ((host.KeysTriggered() & ButtonBit(btDecision)) == 0 && ReadKey(true) == 0) return false;
    WaitAnyKey = false;
  }
  TQelgScriptData* frame = Stack.Top();
  if (frame == nullptr) return false;
  const TQelEventScriptLine* line = frame->Script.Line(frame->CommandIndex);
  if (line == nullptr) {
    // Past the end of a list without its closing line: the list ends.
    EndScript();
    return true;
  }
  // Holds a message command back while a message is shown, unless the close frame is set and the
  // window was open. CommandIndex has not moved yet, so the same line is tried again next time.
  if (IsMessageCode(line->Code) && host.MessageShown() &&
      !(host.MessageCloseFrame() != 0 && host.MessageWasOpen())) {
    return false;
  }
  // Advances before the handler runs, so that a jump can set the position freely and a called
  // script returns to the line after the call.
  const int32_t index = frame->CommandIndex++;
  // Code 0 also closes inner blocks; only the closing line that EndsAt accepts ends the script.
  if (line->Code == 0) {
    if (frame->Script.EndsAt(index)) EndScript();
  } else if (TQelgCommandHandler handler = ScriptCommand(line->Code)) {
    handler(*this, *frame, *line);
  }
  return true;
}

// WaitCount is not tested here because both callers return on it beforehand.
bool TQelgBaseScripter::PlainReady() const {
  // Step's own waits are all clear and no choice or inn result is pending.
  return !EndOnEscape && !WaitAllMovement && !WaitKeyInput && !WaitAnyKey && !InnSlot.Valid() &&
         RelayCell.Owner != this && Host().System().SceneNumber == snField;
}

template <typename TStop>
int32_t TQelgBaseScripter::RunPlainCommands(int32_t steps, TStop stop) {
  TQelgScriptData* top = Stack.Top();
  if (top == nullptr) return steps;
  // One reference can serve the whole loop only because plain commands neither push nor pop
  // frames.
  TQelgScriptData& frame = *top;
  const TCommandTable& table = CommandTable();
  while (steps < kMaxStepsPerFrame) {
    const TQelEventScriptLine* line = frame.Script.Line(frame.CommandIndex);
    if (line == nullptr) break;
    const int32_t code = line->Code;
    // The line is left unread for Step, which also deals with codes outside the table by passing
    // over them.
    if (code < 0 || code >= kCodeLimit || Impure[static_cast<size_t>(code)]) break;
    if (code == 0 && frame.Script.EndsAt(frame.CommandIndex)) break;
    // Counted as the callers count before Step, so the measured time does not depend on which way
    // a line was run.
    if (MeasureTime) ++TimeCount;
    ++frame.CommandIndex;
    if (const TQelgCommandHandler handler = table[static_cast<size_t>(code)]; handler && code != 0) {
      handler(*this, frame, *line);
    }
    ++steps;
    if (stop()) break;
  }
  return steps;
}

// --- Main interpreter.

void TQelgScripter::AfterRead() {
  // A stack of an event's script alone, or an automatic common event with
  // the event started in the same frame on top of it.
  TQelgScriptData* bottom = Stack.ItemAt(0);
  if (bottom == nullptr) return;
  if (bottom->EventId != 0) {
    bottom->EventStart = true;
  } else if (TQelgScriptData* second = Stack.ItemAt(1); second != nullptr && second->EventId != 0) {
    // Without the mark EndScript would pop this frame without reporting the event's end, because
    // the frame is not alone on the stack.
    second->EventStart = true;
  }
}

void TQelgScripter::MovePoolToWindow() {
  TQelgScriptHost& host = Host();
  if (host.MessageShown() && host.MessageCloseFrame() != 1) return;
  host.System().EventMessage = false;
  host.OpenMessage();
  bool added = false;
  // Takes up to four lines. Empty lines before any text are skipped, and one after text ends the
  // page: from "", "A", "B", "", "C" the window gets A and B, and C stays in the pool for the next
  // window.
  while (host.PoolCount() > 0 && host.MessageLineCount() <= 3) {
    const std::string line = host.PoolTakeFirst();
    if (!line.empty()) {
      host.AddMessageLine(line);
      added = true;
    } else if (host.MessageLineCount() > 0) {
      break;
    }
  }
  if (!added) {
    // The pool held nothing but empty lines, so the window opened above is closed again without a
    // wait.
    host.CloseMessage();
  } else {
    WaitMessage = true;
  }
}

bool TQelgScripter::StartWaiting() {
  TQelgScriptHost& host = Host();
  TQelgSystem& system = host.System();
  const auto isOn = [&system](int32_t id) { return system.GetSwitch(id); };
  bool pushed = false;
  if (const TQelCommonEvent* events = host.CommonEvents()) {
    for (const TQelCommonEventItem& event : *events) {
      if (event.CanStartAutomatically(isOn)) {
        PushFrame(0, event.Script);
        pushed = true;
        // One common event is enough; the list is searched again from its start when the stack is
        // next empty.
        break;
      }
    }
  }
  // A started map event goes on top, so that it runs first.
  TQelEventScriptList script;
  int32_t eventId = 0;
  bool byKey = false;
  if (host.TakeStartedEvent(script, eventId, byKey)) {
    PushFrame(eventId, std::move(script), byKey).EventStart = true;
    pushed = true;
  }
  if (pushed) {
    system.FaceName.clear();
    system.LoadFace();
  }
  return pushed;
}

void TQelgScripter::Update() {
  TQelgScriptHost& host = Host();
  // Input is sampled once per frame, so the key cannot change inside it.
  const bool endKeyHeld = host.EndScriptKeyHeld();
  const TQelgSystem& system = host.System();
  // The limit makes a script that loops without a wait give the frame back after 10000 steps and
  // go on in the next Update.
  for (int32_t steps = 0; steps < kMaxStepsPerFrame;) {
    // Tested on every round, so a wait set by a command takes effect at once. A count of 1 drops
    // to 0 here and ends this frame, and the script goes on in the next.
    if (WaitCount > 0) {
      --WaitCount;
      return;
    }
    if (endKeyHeld) {
      if (!Stack.Empty()) {
        host.CloseMessage();
        host.EndHeroRoute();
        // Ends one frame of the stack per Update, so holding the key unwinds nested calls one by
        // one.
        EndScript();
      }
      return;
    }
    if (host.PoolCount() > 0) {
      MovePoolToWindow();
      return;
    }
    if (Stack.Empty() && !StartWaiting()) return;
    if (host.MessageShown() && host.MessageCloseFrame() == 0) return;
    if (host.HeroInTransition()) return;
    // Nothing checked above changes while plain commands run.
    if (PlainReady()) {
      steps = RunPlainCommands(steps, [] { return false; });
      if (steps >= kMaxStepsPerFrame) return;
    }
    if (MeasureTime) ++TimeCount;
    const bool ran = Step();
    ++steps;
    if (!ran || system.SceneNumber != snField) return;
  }
}

// --- Parallel interpreter.

void TQelgRegularScripter::EndScript() {
  // The last frame is rewound instead of popped, so the list starts again on a later call. Called
  // scripts above it end in the usual way.
  if (Stack.Count() < 2) {
    if (TQelgScriptData* bottom = Stack.Top()) bottom->CommandIndex = 0;
    return;
  }
  TQelgBaseScripter::EndScript();
}

void TQelgRegularScripter::RunForEvent(int32_t eventId, const TQelEventScriptList& list) {
  // The list is used only when the stack is empty. Later calls go on with the frame already there,
  // so a different list takes effect after a reset.
  if (Stack.Empty()) Start(eventId, list);
  RunParallel();
}

void TQelgRegularScripter::ResetForPageChange() {
  if (InRun) {
    ResetPending = true;
  } else {
    Reset();
  }
}

void TQelgRegularScripter::RunParallel() {
  TQelgScriptHost& host = Host();
  // A page change requested by a command of this run resets the
  // interpreter once its step has ended, on every way out.
  struct TRunGuard {
    TQelgRegularScripter& Self;
    explicit TRunGuard(TQelgRegularScripter& self) : Self(self) { Self.InRun = true; }
    ~TRunGuard() {
      Self.InRun = false;
      if (Self.ResetPending) {
        Self.ResetPending = false;
        Self.Reset();
      }
    }
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;
  } guard(*this);
  for (int32_t steps = 0; steps < kMaxStepsPerFrame;) {
    if (Stack.Empty()) return;
    if (WaitCount > 0) {
      --WaitCount;
      return;
    }
    if (WaitMessage) {
      if (host.MessageShown()) return;
      WaitMessage = false;
    }
    if (PlainReady() && (Stack.Top()->EventId == 0 || host.EventActive(Stack.Top()->EventId))) {
      // A plain command may change the page (a deferred reset) or end the
      // pass through the list; both end the frame as after any step.
      const auto passEnded = [this] { return Stack.Count() == 1 && Stack.Top()->CommandIndex == 0; };
      const int32_t before = steps;
      steps = RunPlainCommands(steps, [this, &passEnded] { return ResetPending || passEnded(); });
      // Judged only if a command has run: a list that is just starting also stands at index 0 and
      // would look like a finished pass.
      if (steps != before && (steps >= kMaxStepsPerFrame || ResetPending || passEnded())) return;
    }
    if (MeasureTime) ++TimeCount;
    const bool ran = Step();
    ++steps;
    // The empty test must come before Top is dereferenced below.
    if (!ran || ResetPending || Stack.Empty()) return;
    const TQelgScriptData& top = *Stack.Top();
    if (top.EventId != 0 && !host.EventActive(top.EventId)) return;
    if (host.System().SceneNumber != snField) return;
    // Back at the start means that the pass is over. Without this return, a list with no wait in
    // it would repeat within the same call up to the step limit.
    if (Stack.Count() == 1 && top.CommandIndex == 0) return;
  }
}

void RegisterEventInterpreter() {
  SetEventInterpreterFactory(
      []() -> std::unique_ptr<TQelgEventInterpreter> { return std::make_unique<TQelgRegularScripter>(); });
}
