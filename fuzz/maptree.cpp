// Reads arbitrary bytes as a map tree file. Any input must end in a loaded
// tree or in the system's error (a broken stream, a wrong header, a tree
// order naming a missing map); a loaded tree must write bytes that load
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQelMapTree tree;
  try {
    tree.ReadFile({data, size});
  } catch (const EReadError&) {
    return 0;
  } catch (const EReferenceError&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = tree.WriteFile();
  TQelMapTree back;
  back.ReadFile(bytes);
  if (back.WriteFile() != bytes) std::abort();
  return 0;
}
