// One frame of an interpreter's call stack: a private copy of the command
// list being run, the position in it, the event it belongs to and the
// branch memory (the outcome of the last branching command per depth).
#pragma once

#include <cstdint>
#include <vector>

#include "database/EventCommands.h"
#include "format/Catalog.h"

class TQelgScriptData : public TCatalogItem {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced an event that does not exist.";
  // Branch memory is indexed by depth; the editor nests far less deeply.
  static constexpr int32_t kMaxDepth = 1024;

  TQelgScriptData();
  TQelgScriptData(const TQelgScriptData& other);
  TQelgScriptData& operator=(const TQelgScriptData& other);

  // Byte size of ScriptData and the encoded list, filled just before writing.
  mutable int32_t ScriptSize = 0;
  mutable std::vector<uint8_t> ScriptData;
  TQelEventScriptList Script;
  int32_t CommandIndex = 0;
  int32_t EventId = 0;
  bool StartedByKey = false;
  mutable int32_t BranchCount = 0;
  std::vector<uint8_t> BranchMemory;
  // The main interpreter pushed this frame to run a started map event: when
  // it ends, at any depth, the event turns back and moves again (not saved).
  bool EventStart = false;
  // Identifies this frame for the lifetime of the process (not saved): a
  // choice or shop result that arrives after the frame has gone is dropped.
  uint64_t Serial;

  const TBinding& Binding() const override;
  void Reset() override;
  void Write(TStreamWriter& stream) const override;
  void AfterRead() override;

  // The entry of a depth, growing the memory to hold it (new entries 0);
  // nullptr for a depth outside 0 .. kMaxDepth - 1.
  uint8_t* BranchEntry(int32_t depth);
  // The entry of a depth, 0 when the memory does not hold it.
  uint8_t BranchAt(int32_t depth) const;

 private:
  static uint64_t NextSerial();
};

class TQelgScriptDataList : public TCatalog<TQelgScriptData> {
 public:
  // The frame at an index; raises the missing-event error when absent.
  TQelgScriptData& FrameAt(int32_t index) const;
  TQelgScriptData* Top() const { return ItemAt(Count() - 1); }
  // The frame with a serial number, or nullptr.
  TQelgScriptData* BySerial(uint64_t serial) const;
  // A new frame on top (ID = depth).
  TQelgScriptData& Push() { return Append(); }
  void Pop() {
    if (!Empty()) Remove(Top()->ID);
  }
};
