// Loads arbitrary bytes as a database file, and decodes them as a command
// list and as a move route buffer. Any input must end either in a result or
// in EReadError; a result must encode to bytes that decode to the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "database/DataBase.h"
#include "database/EventCommands.h"
#include "database/MoveRoute.h"

namespace {

void DecodeCodecs(std::span<const uint8_t> bytes) {
  try {
    TQelEventScriptList list;
    list.Decode(bytes);
    TQelEventScriptList again;
    again.Decode(list.Encode());
    if (!(again == list)) std::abort();
  } catch (const EReadError&) {
  }
  try {
    std::vector<TQelMoveRouteItem> items;
    TQelMoveRoute::DecodeCommands(bytes, items);
    TStreamWriter encoded;
    TQelMoveRoute::EncodeCommands(items, encoded);
    std::vector<TQelMoveRouteItem> again;
    TQelMoveRoute::DecodeCommands(encoded.Bytes(), again);
    if (again != items) std::abort();
  } catch (const EReadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeCodecs(std::span<const uint8_t>(data, size));
  static TQelDataBase db;
  try {
    db.LoadFromBytes(std::span<const uint8_t>(data, size));
  } catch (const EReadError&) {
    return 0;
  }
  const std::vector<uint8_t> first = db.SaveToBytes();
  static TQelDataBase again;
  again.LoadFromBytes(first);
  if (again.SaveToBytes() != first) std::abort();
  // Walk every command list and move route the way the interpreter does.
  for (const TQelCommonEventItem& event : db.CommonEvent) {
    for (int32_t i = 0; !event.Script.EndsAt(i); ++i) {
      if (event.Script.Line(i) == nullptr) std::abort();
    }
  }
  return 0;
}
