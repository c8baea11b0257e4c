// The event interpreter: a call stack of frames, the wait state, the
// stepping rule and the dispatch over command codes. TQelgScripter is the
// main interpreter of the field; TQelgRegularScripter runs one list in
// parallel with everything else and starts it again when it ends.
#pragma once

#include <cstdint>
#include <memory>

#include "format/Catalog.h"
#include "script/ScriptData.h"
#include "script/ScriptHost.h"
#include "world/EventInterpreter.h"

class TQelgBaseScripter;

// A branch-memory entry that a window or scene writes later (choice, shop,
// inn and battle results): the frame by serial number and the depth, so
// that a result for a frame that has ended is dropped.
struct TQelgBranchSlot {
  uint64_t FrameSerial = 0;
  int32_t Depth = -1;
  bool Valid() const { return FrameSerial != 0 && Depth >= 0; }
};

// Handler of a command code: runs with CommandIndex already past the line.
using TQelgCommandHandler = void (*)(TQelgBaseScripter& scripter, TQelgScriptData& frame,
                                     const TQelEventScriptLine& line);

// Adds or replaces the handler of a code (the map, movement, screen, media,
// scene and battle commands register theirs); nullptr removes it.
void RegisterScriptCommand(int32_t code, TQelgCommandHandler handler);
TQelgCommandHandler ScriptCommand(int32_t code);

class TQelgBaseScripter : public TCatalogBaseItem {
 public:
  static constexpr int32_t kMaxStepsPerFrame = 10000;
  static constexpr int32_t kMaxFrames = 1000;  // a call needs at most this many frames below it
  static constexpr const char* kOverflowMessage = "Event call stack overflow.";
  static constexpr int32_t kVariableMin = -9999999;
  static constexpr int32_t kVariableMax = 9999999;

  TQelgBaseScripter() = default;
  ~TQelgBaseScripter() override;
  TQelgBaseScripter(const TQelgBaseScripter&) = delete;
  TQelgBaseScripter& operator=(const TQelgBaseScripter&) = delete;

  TQelgScriptDataList Stack;
  bool WaitMessage = false;
  bool EndOnEscape = false;
  bool WaitAllMovement = false;
  bool WaitKeyInput = false;
  int32_t KeyVariable = 0;
  bool KeyDirections = false;
  bool KeyDecision = false;
  bool KeyCancel = false;
  bool KeyNumbers = false;
  bool KeySymbols = false;
  bool KeyShift = false;
  int32_t WaitCount = 0;
  int32_t TimeVariable = 0;
  bool KeyDown = false;
  bool KeyLeft = false;
  bool KeyRight = false;
  bool KeyUp = false;
  bool MeasureTime = false;
  bool WaitAnyKey = false;
  int32_t TimeCount = 0;
  // Where the battle command's result arrives (read by EndOnEscape) and
  // where the inn's choice arrives (not saved).
  TQelgBranchSlot BattleSlot;
  TQelgBranchSlot InnSlot;

  const TBinding& Binding() const override;
  void Reset() override;
  // Saved fields are taken only when the map unit has not changed since
  // the save; otherwise the interpreter stays reset.
  void Read(TStreamReader& stream) override;
  // A copy takes every field, whatever the save counters say.
  void Assign(const TCatalogBaseItem& source) override;

  virtual void EndScript();

  void Start(int32_t eventId, const TQelEventScriptList& list);
  bool IsRunning() const { return !Stack.Empty(); }
  bool IsWaiting() const { return WaitCount > 0; }
  // Runs at most one command; false when the interpreter has to wait.
  bool Step();
  TQelgScriptData& TopFrame() const { return Stack.FrameAt(Stack.Count() - 1); }
  // The key code of the enabled keys among the new presses or held keys.
  int32_t ReadKey(bool newPresses) const;
  void SetBranch(TQelgScriptData& frame, const TQelEventScriptLine& line, uint8_t value);
  void SkipToSameIndent(TQelgScriptData& frame, const TQelEventScriptLine& line);
  void CallCommonEvent(int32_t id);
  // Pushes a frame after the depth check.
  TQelgScriptData& PushFrame(int32_t eventId, const TQelEventScriptList& list, bool startedByKey = false);
  TQelgScriptData& PushFrame(int32_t eventId, TQelEventScriptList&& list, bool startedByKey = false);
  // Raises the overflow error when no further frame may be pushed.
  void CheckDepth() const;
  // Every frame belongs to no map event any more (the hero left their map).
  void ClearEventIds();

  // Branch slots: make one for a line of a frame (growing the memory), and
  // read or write one (nullptr / dropped when its frame has gone).
  TQelgBranchSlot SlotOf(TQelgScriptData& frame, const TQelEventScriptLine& line);
  uint8_t* SlotByte(const TQelgBranchSlot& slot);
  void WriteSlot(const TQelgBranchSlot& slot, uint8_t value);
  // Points the message window's choice result at a slot of this interpreter.
  void AimChoice(const TQelgBranchSlot& slot, int32_t cancelChoice);
  // Moves a choice the window has written into its slot.
  void DeliverChoice();

  // Variables and switches with the script's clamps.
  static int32_t ClampVariable(int64_t value);
  // An operand pair (kind, value): value, the value of variable value, or 0.
  int32_t OperandPair(int32_t kind, int32_t value) const;
  // A wait of tenths of a second.
  void WaitTenths(int32_t tenths);

  TQelgScriptHost& Host() const { return ScriptHost(); }

 protected:
  // Clears the wait fields on EndScript.
  void ClearWaits();
  // Whether Step would run the next command without waiting for anything
  // outside the script, and the scene is the field.
  bool PlainReady() const;
  // Runs the plain commands (variables, switches, branches, jumps, loops,
  // comments, closing lines) that follow in the top frame, as Step would,
  // until another command, the end of the list, the frame's step limit or
  // stop() after a command. Returns the steps taken so far in the frame.
  template <typename TStop>
  int32_t RunPlainCommands(int32_t steps, TStop stop);
};

class TQelgScripter : public TQelgBaseScripter {
 public:
  // Once per field frame.
  void Update();
  // Marks again the frames that an event start pushed (the mark is not
  // saved): the bottom frame of an event, or the event's frame right above
  // an automatic common event's.
  void AfterRead() override;

 private:
  // Moves pool lines into the window; false when the frame ends without.
  void MovePoolToWindow();
  bool StartWaiting();
};

// Also the interpreter of a parallel-process map event.
class TQelgRegularScripter final : public TQelgBaseScripter, public TQelgEventInterpreter {
 public:
  void EndScript() override;
  // Once per frame for a parallel map event or common event.
  void RunParallel();

  // The map event's view.
  TCatalogBaseItem& Record() override { return *this; }
  void RunForEvent(int32_t eventId, const TQelEventScriptList& list) override;
  // While a step runs (its command changed the page) the reset waits for
  // the step to end, so that the command's frame stays alive.
  void ResetForPageChange() override;
  bool IsRunning() const override { return !Stack.Empty(); }

 private:
  bool InRun = false;
  bool ResetPending = false;
};

// Map events get TQelgRegularScripter as their parallel interpreter.
void RegisterEventInterpreter();
