// One field frame of 200 characters walking at random on a 500 x 500 map
// with scattered rock, crowded into a 40 x 40 corner so that they meet.
// Restless: every idle character tries a step every frame (passability of
// both cells, collision with whoever stands on the target), the worst case.
// Routed: each runs a repeating move-at-random route at a frequency of 1
// to 8, as map events do. Target: under 1 ms a frame for the worst case.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "database/ChipSet.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "world/CharacterRows.h"
#include "world/CharacterWorld.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"

namespace {

class TWanderer : public TQelgCharacter {
 public:
  explicit TWanderer(int32_t number) : TQelgCharacter(number) {}
  const TBinding& Binding() const override {
    static const TBinding binding = CharacterBinding(TBindingOf<TWanderer>());
    return binding;
  }
  int32_t EventNumber() const override { return ID; }
  void UpdateSelfMovement() override {
    if (RouteOverride) {
      RunRoute(Route, RouteIndex, true);
    } else {
      Move(Random(8));
    }
  }
};

class TCast : public TQelgMapCast {
 public:
  std::vector<std::unique_ptr<TWanderer>> Events;
  std::unique_ptr<TWanderer> HeroCharacter = std::make_unique<TWanderer>(0);
  int32_t EventCount() const override { return static_cast<int32_t>(Events.size()); }
  TQelgMapCharacter* EventAt(int32_t index) const override { return Events[static_cast<size_t>(index)].get(); }
  TQelgMapCharacter* Hero() const override { return HeroCharacter.get(); }
  TQelgMapCharacter* Vehicle(int32_t) const override { return nullptr; }
};

class TBenchWorld : public TQelgCharacterWorld {
 public:
  TQelgMap* Map() override { return MapState; }
  TQelgMap* MapState = nullptr;
};

void CharactersOneFrame(benchmark::State& state, bool routed) {
  constexpr int32_t kSize = 500;
  constexpr int32_t kCharacters = 200;
  Randomize(7);
  TQelChipSetItem tileset;
  tileset.LowerPassage.fill(0);
  tileset.UpperPassage.fill(0);
  tileset.LowerPassage[TQelChipSetItem::TileIndex(5000)] = 0x0F;
  tileset.UpperPassage[0] = 0x1F;  // the empty star chip
  TQelMap unit;
  unit.Width = kSize;
  unit.Height = kSize;
  std::vector<uint16_t> lower(static_cast<size_t>(kSize) * kSize, 5000);
  for (uint16_t& tile : lower) {
    if (Random(10) == 0) tile = 5001;  // rock
  }
  unit.LowerLayer.Assign(kSize, kSize, std::move(lower));
  unit.UpperLayer.Assign(kSize, kSize, std::vector<uint16_t>(static_cast<size_t>(kSize) * kSize, 10000));
  TQelgMap map;
  map.AttachMap(&unit, &tileset);
  TCast cast;
  map.AttachCast(&cast);
  TBenchWorld world;
  world.MapState = &map;
  SetCharacterWorld(&world);
  // Crowded in a 40 x 40 corner so that characters meet.
  for (int32_t i = 0; i < kCharacters; ++i) {
    auto& c = *cast.Events.emplace_back(std::make_unique<TWanderer>(i + 1));
    c.SetPosition(1, Random(40), Random(40));
    c.SetMoveSpeed(1 + Random(6));
    c.SetLayer(Random(3));
    if (routed) {
      TQelMoveRoute route;
      route.Add(TQelgCharacter::rcMoveRandom);
      c.StartRoute(route, 1 + Random(8));
    }
  }
  cast.HeroCharacter->SetPosition(1, 20, 20);
  std::vector<TWanderer*> all;
  for (auto& c : cast.Events) all.push_back(c.get());
  all.push_back(cast.HeroCharacter.get());
  for (auto _ : state) {
    for (TWanderer* c : all) c->UpdatedThisFrame = false;
    for (TWanderer* c : all) c->Update();
    benchmark::DoNotOptimize(all.front()->X);
  }
  SetCharacterWorld(nullptr);
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
void BM_CharactersRestless(benchmark::State& state) { CharactersOneFrame(state, false); }
void BM_CharactersRouted(benchmark::State& state) { CharactersOneFrame(state, true); }
BENCHMARK(BM_CharactersRestless);
BENCHMARK(BM_CharactersRouted);

}  // namespace
