// Generates the layers of a map from arbitrary generator settings: the
// bytes give the size (up to 64 x 64), the scroll type, the mode and every
// setting, the eighteen tile IDs, the SameAs table, the events, the hero and
// vehicle cells and the seed. Generation must end and leave every cell a
// tile the renderer draws, or keep the stored layers; the same seed must
// build the same layers again.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "database/MapEvent.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "world/MapGenerator.h"

namespace {

// A cursor over the input that yields 0 once the bytes run out, so an input of any length, even
// none, describes a complete map.
class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  uint8_t U8() { return At < Size ? Data[At++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  // The halves are widened to uint32_t before the shift, so a high half of 0x8000 or more does not
  // overflow a signed int. Four 0xFF bytes give -1.
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16)); }

 private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

// Accepts lower tiles 0..3149, 4000..4599 and 5000..5143, and upper tiles 10000..10143. So 3149
// passes and 3150 fails. The tiles come from uint16_t, so the first range needs no lower bound.
bool Drawable(int32_t lower, int32_t upper) {
  const bool lowerOk = lower < 3150 || (lower >= 4000 && lower < 4600) || (lower >= 5000 && lower <= 5143);
  return lowerOk && upper >= 10000 && upper <= 10143;
}

// The order of the reads is the input format: moving, adding or removing one gives stored inputs a
// different meaning.
TQelMap BuildMap(TBytes& in, std::array<int32_t, 18>& sameAs, std::optional<TQelMapCell>& hero,
                 std::array<std::optional<TQelMapCell>, 3>& vehicles, uint64_t& seed) {
  TQelMap map;
  map.Reset();
  // The remainder keeps each side in 1..64: byte 63 gives 64, byte 64 gives 1 again.
  const int32_t w = 1 + in.U8() % 64;
  const int32_t h = 1 + in.U8() % 64;
  map.Width = w;
  map.Height = h;
  map.LowerLayer.Assign(w, h, std::vector<uint16_t>(static_cast<size_t>(w * h), 0));
  map.UpperLayer.Assign(w, h, std::vector<uint16_t>(static_cast<size_t>(w * h), 10000));
  const uint8_t scroll = in.U8() % 4;
  // Scroll 0 wraps neither way, 1 only Y, 2 only X and 3 both. Both layers must get the same
  // flags.
  map.LowerLayer.WrapX = map.UpperLayer.WrapX = scroll >= 2;
  map.LowerLayer.WrapY = map.UpperLayer.WrapY = scroll == 1 || scroll == 3;
  map.GeneratorEnabled = true;
  // The mode and room settings go in unclamped, so negative and huge values reach the generator.
  map.GeneratorMode = in.I32();
  map.GeneratorWidePassages = in.I32();
  map.GeneratorRoomWidth = in.I32();
  map.GeneratorRoomHeight = in.I32();
  for (uint8_t* flag : {&map.GeneratorClosedBorder, &map.GeneratorTallWalls, &map.GeneratorFloorVariantA,
                        &map.GeneratorFloorVariantB, &map.GeneratorDecorationB, &map.GeneratorDecorationC})
    *flag = in.U8();
  for (uint16_t& tile : map.GeneratorTiles) tile = in.U16();
  // Sign-extended, so 0xFF becomes -1; rows may hold anything in -128..127, also values that are
  // no index into the eighteen.
  for (int32_t& row : sameAs) row = static_cast<int8_t>(in.U8());
  const int32_t events = in.U8() % 16;
  for (int32_t id = 1; id <= events; ++id) {
    TQelEventItem& event = map.Events.GetOrCreate(id);
    // Positions span -128..127 and so may lie outside the map.
    event.X = static_cast<int8_t>(in.U8());
    event.Y = static_cast<int8_t>(in.U8());
  }
  // With the low bit clear the hero stays unset and no position bytes are consumed, which shifts
  // what follows.
  if (in.U8() & 1) hero = TQelMapCell{static_cast<int8_t>(in.U8()), static_cast<int8_t>(in.U8())};
  for (auto& vehicle : vehicles)
    if (in.U8() & 1) vehicle = TQelMapCell{static_cast<int8_t>(in.U8()), static_cast<int8_t>(in.U8())};
  // Going through uint32_t stops sign extension: -1 becomes 4294967295.
  seed = static_cast<uint32_t>(in.I32());
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint16_t> first;
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass rebuilds the settings, map and random source from the bytes, so nothing carries
    // over from the first.
    TBytes in(data, size);
    std::array<int32_t, 18> sameAs;
    std::optional<TQelMapCell> hero;
    std::array<std::optional<TQelMapCell>, 3> vehicles;
    uint64_t seed = 0;
    TQelMap map = BuildMap(in, sameAs, hero, vehicles, seed);
    // Copies, because GenerateLayers works on the map in place; the references taken after it show
    // the result.
    const std::vector<uint16_t> storedLower = map.LowerLayer.Tiles();
    const std::vector<uint16_t> storedUpper = map.UpperLayer.Tiles();
    TRandom random(seed);
    TQelMapGenerator generator(random, sameAs);
    const bool generated = generator.GenerateLayers(map, hero, vehicles);
    const std::vector<uint16_t>& lower = map.LowerLayer.Tiles();
    const std::vector<uint16_t>& upper = map.UpperLayer.Tiles();
    if (!generated) {
      if (lower != storedLower || upper != storedUpper) std::abort();
      return 0;
    }
    for (size_t i = 0; i < lower.size(); ++i)
      if (!Drawable(lower[i], upper[i])) std::abort();
    // Joins the layers, lower first, so that one comparison covers both.
    std::vector<uint16_t> both = lower;
    both.insert(both.end(), upper.begin(), upper.end());
    if (pass == 0)
      first = both;
    else if (both != first)
      std::abort();
  }
  return 0;
}
