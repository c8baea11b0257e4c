// Passability tests as a frame of walking characters asks them: a grid of
// cells of a 500 x 500 looping map, in all five directions, with no events
// and with 50 tile events on the map (each test scans them all). Targets:
// under 30 ns per test without events and under 1 us with 50, so that a
// hundred characters stepping diagonally (four tests each) cost under half
// a millisecond of the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "database/ChipSet.h"
#include "files/MapUnit.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"

namespace {

class TBenchEvent : public TQelgMapCharacter {
 public:
  int32_t X = 0, Y = 0, Id = 0;
  int32_t MapId() const override { return 1; }
  int32_t CellX() const override { return X; }
  int32_t CellY() const override { return Y; }
  bool ThroughMode() const override { return false; }
  TCharacterLayer DrawLayer() const override { return TCharacterLayer::Below; }
  int32_t TileGraphic() const override { return Id % 3; }
  int32_t EventId() const override { return Id; }
};

class TBenchCast : public TQelgMapCast {
 public:
  std::vector<TBenchEvent> Events;
  int32_t EventCount() const override { return static_cast<int32_t>(Events.size()); }
  TQelgMapCharacter* EventAt(int32_t index) const override {
    return const_cast<TBenchEvent*>(&Events[static_cast<size_t>(index)]);
  }
  TQelgMapCharacter* Hero() const override { return nullptr; }
  TQelgMapCharacter* Vehicle(int32_t) const override { return nullptr; }
};

void BM_TileAllows(benchmark::State& state) {
  constexpr int32_t kSide = 500;
  TQelMap unit;
  std::vector<uint16_t> lower(kSide * kSide), upper(kSide * kSide);
  for (size_t i = 0; i < lower.size(); ++i) {
    lower[i] = static_cast<uint16_t>(i % 7 == 0 ? 4000 + i % 50 : 5000 + i % 144);
    upper[i] = static_cast<uint16_t>(10000 + i % 144);
  }
  unit.LowerLayer.Assign(kSide, kSide, std::move(lower));
  unit.UpperLayer.Assign(kSide, kSide, std::move(upper));
  unit.LowerLayer.WrapX = unit.UpperLayer.WrapX = true;
  TQelChipSetItem tileset;
  for (size_t i = 0; i < tileset.UpperPassage.size(); ++i) tileset.UpperPassage[i] = static_cast<uint8_t>(i % 3 ? 0x1F : 0x0F);
  TBenchCast cast;
  const int32_t events = static_cast<int32_t>(state.range(0));
  cast.Events.resize(static_cast<size_t>(events));
  for (int32_t i = 0; i < events; ++i) cast.Events[static_cast<size_t>(i)] = [i] {
      TBenchEvent e;
      e.X = i * 7;
      e.Y = i * 9;
      e.Id = i + 1;
      return e;
    }();
  TQelgMap map;
  map.AttachMap(&unit, &tileset);
  map.AttachCast(&cast);
  int64_t tests = 0;
  for (auto _ : state) {
    int32_t open = 0;
    for (int32_t y = 0; y < kSide; y += 5)
      for (int32_t x = -1; x < kSide; x += 5)
        for (int32_t direction = 0; direction <= 4; ++direction) open += map.TileAllows(x, y, direction, 0);
    benchmark::DoNotOptimize(open);
    tests += 100 * 101 * 5;
  }
  state.SetItemsProcessed(tests);
}
BENCHMARK(BM_TileAllows)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
