// The base of every element that carries a command list: map event pages,
// battle event pages and common events. The list is stored as a script
// buffer chunk with a size chunk beside it; each subclass binds the two at
// its own chunk IDs.
#pragma once

#include <cstdint>
#include <vector>

#include "database/EventCommands.h"
#include "format/Catalog.h"

class TQelBaseEventPageItem : public TCatalogItem {
 public:
  // ScriptData is the encoding of Script: decoded after reading, refreshed
  // from Script on every Write. ScriptSize follows the buffer.
  mutable int32_t ScriptSize = 4;
  mutable std::vector<uint8_t> ScriptData = DefaultScriptData();
  TQelEventScriptList Script = ClosingScript();

  void Reset() override;
  void AfterRead() override;
  void Write(TStreamWriter& stream) const override;

  // Four zero bytes: one closing line of code 0.
  static std::vector<uint8_t> DefaultScriptData() { return {0, 0, 0, 0}; }
  static TQelEventScriptList ClosingScript();
};
