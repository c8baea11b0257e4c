// A tiny map with characters on it: a test subclass of the character base,
// a world that records what the characters ask of the game, and a map
// state over a small map unit with a tileset of open, rock and one-way
// cells.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/QelSound.h"
#include "files/MapUnit.h"
#include "world/CharacterRows.h"
#include "world/CharacterWorld.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/WorldTestUtil.h"

// Steered by Held (a direction, -1 for none); runs an override route when
// one is set.
class TTestCharacter : public TQelgCharacter {
 public:
  explicit TTestCharacter(int32_t number = 0) : TQelgCharacter(number) {}
  const TBinding& Binding() const override {
    static const TBinding binding = CharacterBinding(TBindingOf<TTestCharacter>());
    return binding;
  }
  int32_t EventNumber() const override { return IsEvent ? ID : 0; }
  void UpdateSelfMovement() override {
    if (RouteOverride) {
      RunRoute(Route, RouteIndex, true);
    } else if (Held >= 0) {
      Move(Held);
    }
  }
  int32_t Held = -1;
  bool IsEvent = true;  // false: a vehicle-like character with a number
};

class TTestWorld : public TQelgCharacterWorld {
 public:
  TQelgMap* Map() override { return MapState; }
  TQelgCharacter* Hero() override { return HeroCharacter; }
  bool InterpreterIdle() override { return Idle; }
  void SetSwitch(int32_t id, bool on) override { Switches.push_back(on ? id : -id); }
  void RefreshEventPages() override {
    ++Refreshes;
    if (OnRefresh) OnRefresh();
  }
  void PlaySound(const TQelSound& sound) override { Sounds.push_back(sound.FileName); }

  TQelgMap* MapState = nullptr;
  TQelgCharacter* HeroCharacter = nullptr;
  bool Idle = true;
  std::vector<int32_t> Switches;
  int Refreshes = 0;
  std::function<void()> OnRefresh;
  std::vector<std::string> Sounds;
};

class TTestCast : public TQelgMapCast {
 public:
  std::vector<TQelgCharacter*> Events;
  TQelgCharacter* HeroCharacter = nullptr;
  int32_t EventCount() const override { return static_cast<int32_t>(Events.size()); }
  TQelgMapCharacter* EventAt(int32_t index) const override { return Events.at(static_cast<size_t>(index)); }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t) const override { return nullptr; }
};

// Tiles of the test tileset.
inline constexpr uint16_t kFloorTile = 5000;    // open every way
inline constexpr uint16_t kRockTile = 5001;     // closed
inline constexpr uint16_t kDownOnlyTile = 5002; // open downward only
inline constexpr uint16_t kOpenUpper = 10000;   // empty star chip
inline constexpr uint16_t kBlockUpper = 10001;  // closed

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tileset.LowerPassage.fill(0);
    Tileset.UpperPassage.fill(0);
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kFloorTile)] = 0x0F;
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kDownOnlyTile)] = kPassDown;
    Tileset.UpperPassage[0] = 0x0F | kPassStar;  // the empty chip: the lower layer decides
    Tileset.UpperPassage[1] = 0x00;
    Build(8, 8, 0);
    Map.AttachCast(&Cast);
    World.MapState = &Map;
    SetCharacterWorld(&World);
    Hero.MapId = 1;
    Hero.X = 2;
    Hero.Y = 2;
    Hero.SetMoveSpeed(4);
    Cast.HeroCharacter = &Hero;
    World.HeroCharacter = &Hero;
  }
  void TearDown() override { SetCharacterWorld(nullptr); }

  void Build(int32_t w, int32_t h, uint8_t scrollType) {
    BuildMapUnit(Unit, w, h, scrollType, kFloorTile, kOpenUpper);
    Map.AttachMap(&Unit, &Tileset);
  }
  void SetLower(int32_t x, int32_t y, uint16_t tile) { Unit.LowerLayer.SetTile(x, y, tile); }
  void SetUpper(int32_t x, int32_t y, uint16_t tile) { Unit.UpperLayer.SetTile(x, y, tile); }

  // A map event at a cell.
  TTestCharacter& AddEvent(int32_t x, int32_t y, uint8_t layer = TQelgCharacter::kHeroLevel) {
    auto& event = *Owned.emplace_back(std::make_unique<TTestCharacter>(static_cast<int32_t>(Owned.size()) + 1));
    event.MapId = 1;
    event.X = x;
    event.Y = y;
    event.Layer = layer;
    event.SpriteName = "Sprite";
    Cast.Events.push_back(&event);
    return event;
  }

  // One field frame for every character: flags cleared, then updated.
  void Frame() {
    for (TQelgCharacter* c : Cast.Events) c->UpdatedThisFrame = false;
    Hero.UpdatedThisFrame = false;
    for (TQelgCharacter* c : Cast.Events) c->Update();
    Hero.Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TTestCast Cast;
  TTestWorld World;
  TTestCharacter Hero{0};
  std::vector<std::unique_ptr<TTestCharacter>> Owned;
};
