#include "database/BaseEventPage.h"

TQelEventScriptList TQelBaseEventPageItem::ClosingScript() {
  TQelEventScriptList list;
  list.Add();
  return list;
}

void TQelBaseEventPageItem::Reset() {
  TCatalogBaseItem::Reset();
  Script = ClosingScript();
}

void TQelBaseEventPageItem::AfterRead() {
  // The size chunk may disagree with the buffer; the buffer is what there is.
  Script.Decode(ScriptData);
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

void TQelBaseEventPageItem::Write(TStreamWriter& stream) const {
  ScriptData = Script.Encode();
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  TCatalogBaseItem::Write(stream);
}
