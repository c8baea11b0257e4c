// Reads arbitrary bytes as a map unit file. Any input must end in a loaded
// map or in the read error; a loaded map has layers of exactly Width x
// Height cells and writes bytes that load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/MapUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQelMap map;
  try {
    map.ReadFile({data, size});
  } catch (const EReadError&) {
    return 0;
  }
  const size_t cells = static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height);
  if (map.LowerLayer.Tiles().size() != cells || map.UpperLayer.Tiles().size() != cells) std::abort();
  const std::vector<uint8_t> bytes = map.WriteFile();
  TQelMap back;
  back.ReadFile(bytes);
  if (back.WriteFile() != bytes) std::abort();
  return 0;
}
