// Reads arbitrary bytes as a saved system state (first byte even) or map
// state (odd): every input must load or raise the stream's read error, and
// a loaded record must write bytes that read back to the same bytes. The
// loaded state is then used the way a running game uses it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "database/ChipSet.h"
#include "files/MapUnit.h"
#include "platform/Errors.h"
#include "world/QelgMap.h"
#include "world/QelgSystem.h"

namespace {

// True when the bytes loaded.
template <class TRecord>
bool RoundTrip(TRecord& record, std::span<const uint8_t> bytes) {
  try {
    record.FromBytes(bytes);
  } catch (const EReadError&) {
    return false;
  }
  const std::vector<uint8_t> written = record.ToBytes();
  TRecord again;
  again.FromBytes(written);
  if (again.ToBytes() != written) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    TQelgSystem system;
    const bool loaded = RoundTrip(system, bytes);
    // Cell IDs from the record itself, as a script would pass them.
    for (int32_t id : {system.FaceIndex, system.MessageStretch, system.SaveCount, system.SwitchCount + 1}) {
      system.SetSwitch(id, !system.GetSwitch(id));
      system.SetVariable(id, system.GetVariable(id) + 1);
    }
    if (loaded && static_cast<size_t>(system.SwitchCount) != system.Switches.size()) std::abort();
  } else {
    TQelgMap map;
    RoundTrip(map, bytes);
    TQelMap unit;
    unit.LowerLayer.Assign(3, 2, {5000, 5143, 5150, 4020, 0, 9999});
    unit.UpperLayer.Assign(3, 2, {10000, 10143, 10150, 10001, 10002, 10003});
    unit.LowerLayer.WrapX = unit.UpperLayer.WrapX = true;
    TQelChipSetItem tileset;
    map.AttachMap(&unit, &tileset);
    for (int32_t y = -3; y < 5; ++y)
      for (int32_t x = -7; x < 7; ++x)
        for (int32_t direction = -1; direction < 9; ++direction) map.TileAllows(x, y, direction, 0);
    map.SetScrollX(static_cast<int64_t>(map.ScrollX) * 977);
    map.SetScrollY(map.ScrollY);
  }
  return 0;
}
