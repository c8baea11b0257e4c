/*
 * Implements the script frame and the lookups of the frame stack. A frame holds its commands in
 * decoded form in Script; the raw bytes in ScriptData exist only around saving and loading. Write
 * encodes the list into the buffer and drops it again, while AfterRead decodes the buffer and
 * brings the branch memory and the command index back within range. Serial numbers come from one
 * counter in the process, so code that kept a number can ask later whether that frame is still on
 * the stack.
 */
#include "script/ScriptData.h"

#include "platform/Errors.h"

// Counts from 1 up, so 0 is never handed out first and can't match an early frame.
uint64_t TQelgScriptData::NextSerial() {
  static uint64_t counter = 0;
  return ++counter;
}

TQelgScriptData::TQelgScriptData() : Serial(NextSerial()) {}

// Copies everything but the serial: two frames with one number would make BySerial ambiguous.
TQelgScriptData::TQelgScriptData(const TQelgScriptData& other)
    : TCatalogItem(other),
      ScriptSize(other.ScriptSize),
      ScriptData(other.ScriptData),
      Script(other.Script),
      CommandIndex(other.CommandIndex),
      EventId(other.EventId),
      StartedByKey(other.StartedByKey),
      BranchCount(other.BranchCount),
      BranchMemory(other.BranchMemory),
      EventStart(other.EventStart),
      Serial(NextSerial()) {}

TQelgScriptData& TQelgScriptData::operator=(const TQelgScriptData& other) {
  if (this != &other) {
    TCatalogItem::operator=(other);
    ScriptSize = other.ScriptSize;
    ScriptData = other.ScriptData;
    Script = other.Script;
    CommandIndex = other.CommandIndex;
    EventId = other.EventId;
    StartedByKey = other.StartedByKey;
    BranchCount = other.BranchCount;
    BranchMemory = other.BranchMemory;
    EventStart = other.EventStart;
    // The overwritten frame holds another script now, so its old number must stop matching.
    // Self-assignment skips this and keeps the number.
    Serial = NextSerial();
  }
  return *this;
}

const TBinding& TQelgScriptData::Binding() const {
  static const TBinding binding = TBindingOf<TQelgScriptData>()
                                      .Int(1, "ScriptSize", &TQelgScriptData::ScriptSize, 0)
                                      .Dynamic(2, "ScriptData", &TQelgScriptData::ScriptData)
                                      .Int(11, "CommandIndex", &TQelgScriptData::CommandIndex, 0)
                                      .Int(12, "EventId", &TQelgScriptData::EventId, 0)
                                      .Bool(13, "StartedByKey", &TQelgScriptData::StartedByKey, false)
                                      .Int(21, "BranchCount", &TQelgScriptData::BranchCount, 0)
                                      .Dynamic(22, "BranchMemory", &TQelgScriptData::BranchMemory)
                                      .Build();
  return binding;
}

void TQelgScriptData::Reset() {
  TCatalogItem::Reset();
  // Script and EventStart have no entry in Binding, so they are cleared by hand.
  Script.Clear();
  EventStart = false;
}

void TQelgScriptData::Write(TStreamWriter& stream) const {
  // The buffer and both sizes must be filled before the base class writes; they are mutable
  // because Write is const.
  ScriptData = Script.Encode();
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  BranchCount = static_cast<int32_t>(BranchMemory.size());
  TCatalogItem::Write(stream);
  ScriptData.clear();
  ScriptData.shrink_to_fit();
}

void TQelgScriptData::AfterRead() {
  // The buffer is the truth; the size fields only describe it.
  Script.Decode(std::span<const uint8_t>(ScriptData));
  ScriptData.clear();
  ScriptData.shrink_to_fit();
  ScriptSize = 0;
  // Cuts an overlong memory to the range BranchEntry accepts: 1500 entries read become 1024.
  if (BranchMemory.size() > static_cast<size_t>(kMaxDepth)) BranchMemory.resize(kMaxDepth);
  BranchCount = static_cast<int32_t>(BranchMemory.size());
  // Needs the decoded list, so it must follow Decode.
  CommandIndex = Script.ClampIndex(CommandIndex);
}

uint8_t* TQelgScriptData::BranchEntry(int32_t depth) {
  if (depth < 0 || depth >= kMaxDepth) return nullptr;
  const size_t at = static_cast<size_t>(depth);
  // Depth 5 on a memory of 2 entries grows it to 6. Growing may move the storage, so a pointer
  // from an earlier call must not be kept across this one.
  if (BranchMemory.size() <= at) BranchMemory.resize(at + 1, 0);
  BranchCount = static_cast<int32_t>(BranchMemory.size());
  return &BranchMemory[at];
}

uint8_t TQelgScriptData::BranchAt(int32_t depth) const {
  return depth >= 0 && static_cast<size_t>(depth) < BranchMemory.size() ? BranchMemory[static_cast<size_t>(depth)] : 0;
}

TQelgScriptData& TQelgScriptDataList::FrameAt(int32_t index) const {
  TQelgScriptData* frame = ItemAt(index);
  if (frame == nullptr) throw EReferenceError(TQelgScriptData::kMissingMessage);
  return *frame;
}

TQelgScriptData* TQelgScriptDataList::BySerial(uint64_t serial) const {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TQelgScriptData* frame = ItemAt(i);
    if (frame->Serial == serial) return frame;
  }
  return nullptr;
}
