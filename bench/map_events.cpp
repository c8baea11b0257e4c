// One field frame of 200 running map events on a 60 x 60 map: random,
// toward-the-hero, up-and-down and custom-route movement at the highest
// frequency, event-touch pages, and a page refresh of every event each
// frame (as after a switch change). Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "database/ChipSet.h"
#include "database/EventCodes.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "world/CharacterWorld.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {

// A cast that knows the hero alone. It reports no events because the 200 under test live in the
// map's own Events list, which CreateFromMap fills.
class TCast : public TQelgMapCast {
 public:
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t) const override { return nullptr; }
  TQelgParty* HeroCharacter = nullptr;
};

// Gives the characters their map and hero. Both pointers are borrowed and start null, so they are
// set before SetCharacterWorld registers the object.
class TBenchWorld : public TQelgCharacterWorld {
 public:
  TQelgMap* Map() override { return MapState; }
  TQelgCharacter* Hero() override { return HeroCharacter; }
  TQelgMap* MapState = nullptr;
  TQelgCharacter* HeroCharacter = nullptr;
};

void BM_MapEventsFrame(benchmark::State& state) {
  constexpr int32_t kSize = 60;
  constexpr int32_t kEvents = 200;
  // Seeded before the first Random call, so that terrain, positions, speeds, layers and triggers
  // repeat from run to run.
  Randomize(11);
  TQelgSystem system;
  system.SetSwitchCount(10);
  SetQelgSystem(&system);
  TQelChipSetItem tileset;
  tileset.LowerPassage.fill(0);
  tileset.UpperPassage.fill(0);
  // Tile 5000 gets passage bits while 5001 keeps the 0 from the fill, which makes it the obstacle
  // scattered below over about one cell in twelve.
  tileset.LowerPassage[TQelChipSetItem::TileIndex(5000)] = 0x0F;
  tileset.UpperPassage[0] = 0x1F;
  TQelMap unit;
  unit.ID = 1;
  unit.Width = unit.Height = kSize;
  std::vector<uint16_t> lower(static_cast<size_t>(kSize) * kSize, 5000);
  for (uint16_t& tile : lower) {
    if (Random(12) == 0) tile = 5001;  // rock
  }
  unit.LowerLayer.Assign(kSize, kSize, std::move(lower));
  unit.UpperLayer.Assign(kSize, kSize, std::vector<uint16_t>(static_cast<size_t>(kSize) * kSize, 10000));
  for (int32_t id = 1; id <= kEvents; ++id) {
    TQelEventItem& event = unit.Events.GetOrCreate(id);
    event.X = Random(kSize);
    event.Y = Random(kSize);
    // Page 0 carries no condition, while pages 1 and 2 ask for switches 1 and 2 through SwitchAID
    // = n.
    for (int32_t n = 0; n < 3; ++n) {
      TQelEventPageItem& page = event.Pages.Append();
      page.CharSet = "People";
      page.MoveFrequency = 8;
      page.MoveSpeed = 1 + Random(6);
      page.Layer = static_cast<uint8_t>(Random(3));
      page.Trigger = static_cast<uint8_t>(Random(3));
      // Yields types 1 to 6, shifted by one per page: event 5 gets 1 + 5 % 6 = 6 on page 0 and 1 +
      // 6 % 6 = 1 on page 1.
      page.MoveType = static_cast<uint8_t>(1 + (id + n) % 6);
      page.MoveRoute.Add(TQelgCharacter::rcMoveRandom);
      page.MoveRoute.Add(TQelgCharacter::rcMoveTowardHero);
      page.Script.Add().Code = kCmdShowMessage;
      page.Condition.Flags = n == 0 ? 0 : TQelEventCondition::kSwitchA;
      page.Condition.SwitchAID = n;
    }
  }
  TQelgMap map;
  map.AttachMap(&unit, &tileset);
  TCast cast;
  TQelgParty hero;
  hero.SetPosition(1, kSize / 2, kSize / 2);
  cast.HeroCharacter = &hero;
  map.AttachCast(&cast);
  TBenchWorld world;
  world.MapState = &map;
  world.HeroCharacter = &hero;
  SetCharacterWorld(&world);
  map.Events.CreateFromMap();
  bool on = false;
  for (auto _ : state) {
    on = !on;
    system.SetSwitch(1 + static_cast<int32_t>(on), on);
    map.Events.RefreshAll();
    // The flags are cleared in a pass of their own, so that one set while an earlier character
    // updates is not wiped before the loop reaches its owner.
    for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) c->UpdatedThisFrame = false;
    }
    for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) c->Update();
    }
    // No interpreter is set up here to take up started events, so the marks are cleared by hand
    // and do not carry over into the next frame.
    for (TQelgEventItem& event : map.Events) event.Started = event.Paused = false;
    benchmark::DoNotOptimize(map.Events.ItemAt(0)->X);
  }
  // Both globals point at locals of this function and must be reset before those go out of scope.
  SetCharacterWorld(nullptr);
  SetQelgSystem(nullptr);
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_MapEventsFrame);

}  // namespace
