// Loads arbitrary bytes as a database file, or (without the file's header)
// decodes them as a command list and as a move route buffer. Any input must
// end either in a result or in EReadError; a result must encode to bytes that
// decode to the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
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

// Past this size an input finds nothing a smaller one does not; the seeds
// hold one table each.
constexpr size_t kMaxInput = 2048;

bool HasDataBaseHeader(std::span<const uint8_t> bytes) {
  const std::string_view header = TQelDataBase::kHeader;
  return bytes.size() > header.size() && bytes[0] == header.size() &&
         std::equal(header.begin(), header.end(), bytes.begin() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::span<const uint8_t> bytes(data, size);
  // Bytes without the database header fail its load at once: they go to the
  // codecs. A database goes to the load alone.
  if (!HasDataBaseHeader(bytes)) {
    DecodeCodecs(bytes);
    return 0;
  }
  static TQelDataBase db;
  try {
    db.LoadFromBytes(bytes);
  } catch (const EReadError&) {
    return 0;
  }
  // Each table the input names must write bytes that read back to the same
  // bytes. The tables it does not name hold their default, which is the same
  // for every input, so they are left out.
  std::vector<uint32_t> named;
  {
    TStreamReader stream(bytes);
    (void)ReadBerString(stream);
    while (!stream.AtEnd()) {
      named.push_back(ReadBer(stream));
      stream.SubReader(ReadBer(stream));
    }
  }
  static TQelDataBase again;
  for (size_t i = 0; i < db.Tables().size(); ++i) {
    const TQelDataBase::TTableSlot& slot = db.Tables()[i];
    if (std::find(named.begin(), named.end(), slot.ID) == named.end()) continue;
    const TQelDataBase::TTableSlot& copy = again.Tables()[i];
    TStreamWriter first, second;
    slot.List ? slot.List->Write(first) : slot.Record->Write(first);
    TStreamReader reader(first.Bytes());
    copy.List ? copy.List->Read(reader) : copy.Record->Read(reader);
    copy.List ? copy.List->Write(second) : copy.Record->Write(second);
    if (second.Bytes() != first.Bytes()) std::abort();
  }
  // Walk every command list and move route the way the interpreter does.
  for (const TQelCommonEventItem& event : db.CommonEvent) {
    for (int32_t i = 0; !event.Script.EndsAt(i); ++i) {
      if (event.Script.Line(i) == nullptr) std::abort();
    }
  }
  return 0;
}
