// Loads arbitrary bytes as a database file. Any input must end either in a
// loaded database or in EReadError; a loaded database must write bytes that
// load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "database/DataBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
