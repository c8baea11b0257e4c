// Generating both layers of a 500 x 500 map in each layout (passages,
// rooms, maze, open area) with tall walls, wide passages, floor variants and
// decorations, from the same seed each time. Target: under 50 ms a map, so
// that entering a generated map costs at most a few frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "database/MapEvent.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "world/MapGenerator.h"

namespace {

TQelMap BenchMap(int32_t mode) {
  constexpr int32_t kSide = 500;
  TQelMap map;
  map.Reset();
  map.Width = map.Height = kSide;
  map.LowerLayer.Assign(kSide, kSide, std::vector<uint16_t>(kSide * kSide, 0));
  map.UpperLayer.Assign(kSide, kSide, std::vector<uint16_t>(kSide * kSide, 10000));
  map.GeneratorEnabled = true;
  map.GeneratorMode = mode;
  map.GeneratorWidePassages = 1;
  map.GeneratorTiles = {4000, 4050, 4100, 4150, 5010, 5011, 10001, 10002, 10003,
                        10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012};
  for (int32_t id = 1; id <= 20; ++id) {
    TQelEventItem& event = map.Events.GetOrCreate(id);
    event.X = id * 23;
    event.Y = id * 17;
  }
  return map;
}

void BM_GenerateMap(benchmark::State& state) {
  const int32_t mode = static_cast<int32_t>(state.range(0));
  TQelMap map = BenchMap(mode);
  TRandom rng;
  TQelMapGenerator generator(rng);
  for (auto _ : state) {
    rng.Seed(1);
    generator.GenerateLayers(map, TQelMapCell{250, 250}, {});
    benchmark::DoNotOptimize(map.LowerLayer.Tiles().data());
  }
}
BENCHMARK(BM_GenerateMap)->DenseRange(0, 3)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
