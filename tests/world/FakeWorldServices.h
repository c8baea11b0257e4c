// What the hero and the map ask of the floors above, answered by what a test
// sets; what it leaves unset answers as the world on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "world/MapLayerGenerator.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/ScreenEffects.h"

// Calls that need an answer go to a hook the test may set, and plain notices are counted or
// ignored.
struct TFakePartyServices final : public TQelgPartyServices {
  std::function<bool(int32_t)> Damage;
  std::function<void(const TQelgEncounter&)> Battle;
  bool Message = false;
  int Steps = 0;
  int MenuSounds = 0;

  bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) override {
    // Takes the leader's sprite from the database, so a test needs no party of its own.
    return TQelgParty::DatabaseLeaderSprite(name, index, transparency);
  }
  bool MessageShown() override { return Message; }
  void StepTaken() override { ++Steps; }
  void MenuSound() override { ++MenuSounds; }
  // Calling an empty std::function throws, so each hook is checked first. Without a hook the
  // answer is false.
  bool TerrainDamage(int32_t d) override { return Damage ? Damage(d) : false; }
  void StartBattle(const TQelgEncounter& encounter) override {
    if (Battle) Battle(encounter);
  }
};

// The hooks receive the arguments unchanged, so a test can compare the values of each flash or
// scroll step.
struct TFakeScreenEffects final : public TQelgScreenEffects {
  std::function<void(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames)> OnFlash;
  std::function<void(int32_t dx, int32_t dy)> OnScroll;
  int MapChanges = 0;

  void Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override {
    if (OnFlash) OnFlash(red, green, blue, strength, frames);
  }
  void Scrolled(int32_t dx, int32_t dy) override {
    if (OnScroll) OnScroll(dx, dy);
  }
  void MapChanged() override { ++MapChanges; }
};

// One object serves as both listener and layer generator, so a test can watch a map load and
// supply its layers together.
struct TFakeMapServices final : public TQelgMapListener, public TQelgMapLayerGenerator {
  std::function<void(const TQelChipSetItem&)> OnTileset;
  std::function<void(TQelMap&)> OnGenerate;
  int Loads = 0;

  void TilesetChanged(const TQelChipSetItem& tileset) override {
    if (OnTileset) OnTileset(tileset);
  }
  void MapLoaded() override { ++Loads; }
  // The unit is passed on as writable, so the hook can fill in the layers itself.
  void GenerateLayers(TQelMap& unit) override {
    if (OnGenerate) OnGenerate(unit);
  }
};
