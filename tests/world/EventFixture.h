// A small map with running map events on it: the map state owns the
// events, the hero is the real one, switches and variables are a real
// system state, and a world answers the questions of the interpreter and
// the party from plain fields.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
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
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

// The answers come straight from public fields, so a test can change what the world reports
// between two updates. Both pointers are borrowed, and the fixture fills them in.
class TEventWorld : public TQelgCharacterWorld {
 public:
  TQelgMap* Map() override { return MapState; }
  TQelgCharacter* Hero() override { return HeroCharacter; }
  bool InterpreterIdle() override { return Idle; }
  bool AutorunCommonEventReady() override { return CommonAutorun; }
  // Just one item can be held at a time. With the default 0, no id from 1 upwards matches;
  // HeroInParty works the same way.
  bool PartyHasItem(int32_t id) override { return id == Item; }
  bool HeroInParty(int32_t id) override { return id == Member; }
  // Any number other than 1 reads the second timer.
  int32_t TimerSeconds(int32_t timer) override { return timer == 1 ? Timer1 : Timer2; }

  TQelgMap* MapState = nullptr;
  TQelgCharacter* HeroCharacter = nullptr;
  bool Idle = true;
  bool CommonAutorun = false;
  int32_t Item = 0;
  int32_t Member = 0;
  int32_t Timer1 = 0;
  int32_t Timer2 = 0;
};

// Supplies the map with the characters it does not create itself. It reports no events, as those
// live in the map's own list.
class TEventCast : public TQelgMapCast {
 public:
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  // The kind is an index from 0 to 2 and is not checked. The airship's slot is 2, and an empty
  // slot gives null.
  TQelgMapCharacter* Vehicle(int32_t kind) const override { return Vehicles[static_cast<size_t>(kind)]; }
  TQelgParty* HeroCharacter = nullptr;
  std::array<TQelgCharacter*, 3> Vehicles{};
};

inline constexpr uint16_t kEventFloor = 5000;  // open every way
// Gets no passage bits in SetUp, so it keeps the 0 that the table is filled with.
inline constexpr uint16_t kEventRock = 5001;   // closed
inline constexpr uint16_t kEventOpenUpper = 10000;
// Upper tiles count from 10000, so this one uses passage entry 10002 - 10000 = 2.
inline constexpr uint16_t kEventCounter = 10002;  // open, counter bit

// Owns the whole small world as members and publishes it through the global accessors. A test adds
// events and pages to the map data first, then calls CreateEvents, and only afterwards asks for
// Running.
class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed gives the same random draws in each run.
    Randomize(7);
    System.SetSwitchCount(20);
    System.SetVariableCount(20);
    SetQelgSystem(&System);
    // Everything is closed at first, then single tiles are opened, so a tile without an entry here
    // blocks.
    Tileset.LowerPassage.fill(0);
    Tileset.UpperPassage.fill(0);
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kEventFloor)] = 0x0F;
    Tileset.UpperPassage[0] = 0x0F | kPassStar;
    Tileset.UpperPassage[2] = 0x0F | kPassCounter;
    Unit.ID = 1;
    BuildMapUnit(Unit, 10, 10, 0, kEventFloor, kEventOpenUpper);
    Map.AttachMap(&Unit, &Tileset);
    Map.AttachCast(&Cast);
    SetQelgMap(&Map);
    World.MapState = &Map;
    World.HeroCharacter = &Hero;
    SetCharacterWorld(&World);
    Hero.MapId = 1;
    Hero.X = 5;
    Hero.Y = 5;
    Cast.HeroCharacter = &Hero;
    SetQelgParty(&Hero);
  }
  // Clears the globals in the reverse order of SetUp, before the members they point to are
  // destroyed.
  void TearDown() override {
    SetQelgParty(nullptr);
    SetCharacterWorld(nullptr);
    SetQelgMap(nullptr);
    SetQelgSystem(nullptr);
  }

  // A map event with no pages yet; CreateEvents makes the running ones.
  TQelEventItem& AddEvent(int32_t id, int32_t x, int32_t y) {
    TQelEventItem& event = Unit.Events.GetOrCreate(id);
    event.X = x;
    event.Y = y;
    return event;
  }
  // A page that shows a sprite and runs one command.
  static TQelEventPageItem& AddPage(TQelEventItem& event, uint8_t trigger = kTriggerDecision,
                                    uint8_t layer = TQelgCharacter::kHeroLevel) {
    TQelEventPageItem& page = event.Pages.Append();
    page.CharSet = "People";
    page.Trigger = trigger;
    page.Layer = layer;
    // Clearing first leaves exactly two commands: the message and a default one after it.
    page.Script.Clear();
    page.Script.Add().Code = kCmdShowMessage;
    page.Script.Add();
    return page;
  }
  void CreateEvents() { Map.Events.CreateFromMap(); }
  TQelgEventItem& Running(int32_t id) { return Map.Events.ItemById(id); }

  void SetUpper(int32_t x, int32_t y, uint16_t tile) { Unit.UpperLayer.SetTile(x, y, tile); }

  // One field frame: flags cleared, every character updated.
  void Frame() {
    // Clearing takes a pass of its own, so no flag is reset once updating has begun. Entries that
    // are not a TQelgCharacter are left out.
    for (int32_t i = 0, n = Map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(Map.CharacterAt(i))) c->UpdatedThisFrame = false;
    }
    for (int32_t i = 0, n = Map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(Map.CharacterAt(i))) c->Update();
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  TQelgSystem System;
  TQelChipSetItem Tileset;
  // Declared before Map, like Tileset, so that both outlive the map state attached to them.
  TQelMap Unit;
  TQelgMap Map;
  TEventCast Cast;
  TEventWorld World;
  TQelgParty Hero;
};
