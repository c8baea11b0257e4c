// Helpers of the world-state tests: recording services for the system
// state, hand-made characters and a map unit built in memory.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "files/MapUnit.h"
#include "graphics/VesperSheet.h"
#include "world/QelgMapCharacter.h"
#include "world/QelgSystemServices.h"

// Lets world tests run without real services or map files. gmock records the calls made to the
// system services, the fake characters answer from their public fields, and the fake cast hands
// those characters out through the cast interface. A test changes the fields and pointers directly
// and the next query sees the change, since the getters read them afresh. BuildMapUnit fills in a
// map's size, scroll type and both tile layers in memory.
class TMockSystemServices : public TQelgSystemServices {
 public:
  MOCK_METHOD(void, PlayMusic, (const std::string& name), (override));
  MOCK_METHOD(void, MusicFadeIn, (int ms), (override));
  MOCK_METHOD(void, MusicFadeOut, (int ms), (override));
  MOCK_METHOD(void, MusicVolume, (int percent), (override));
  MOCK_METHOD(void, MusicTempo, (int percent), (override));
  MOCK_METHOD(void, MusicBalance, (int percent), (override));
  MOCK_METHOD(void, StopMusic, (), (override));
  MOCK_METHOD(void, PlaySound, (const std::string& name, int volume, int tempo, int balance), (override));
  MOCK_METHOD(void, PreloadSound, (const std::string& name), (override));
  MOCK_METHOD(void, ReleaseSound, (const std::string& name), (override));
  MOCK_METHOD(void, ResetFrameClock, (), (override));
  MOCK_METHOD(void, LoadSystemGraphic,
              (const std::string& skin, const std::string& skin2, const std::string& frame, bool tiled, int font),
              (override));
  MOCK_METHOD(void, LoadPicture, (TVesperSheet & sheet, const std::string& name, const std::string& folder),
              (override));
};

// A character standing somewhere, with plain fields.
class TFakeCharacter : public TQelgMapCharacter {
 public:
  int32_t Map = 1;
  int32_t X = 0;
  int32_t Y = 0;
  bool Through = false;
  TCharacterLayer Layer = TCharacterLayer::Below;
  int32_t Tile = -1;
  int32_t Id = 0;

  int32_t MapId() const override { return Map; }
  int32_t CellX() const override { return X; }
  int32_t CellY() const override { return Y; }
  bool ThroughMode() const override { return Through; }
  TCharacterLayer DrawLayer() const override { return Layer; }
  int32_t TileGraphic() const override { return Tile; }
  int32_t EventId() const override { return Id; }
};

// Holds plain pointers and never deletes them: the test owns the characters and must keep them
// alive while the cast is in use.
class TFakeCast : public TQelgMapCast {
 public:
  std::vector<TFakeCharacter*> Events;
  TFakeCharacter* HeroCharacter = nullptr;
  TFakeCharacter* Vehicles[3] = {nullptr, nullptr, nullptr};

  int32_t EventCount() const override { return static_cast<int32_t>(Events.size()); }
  // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
  // throws too.
  TQelgMapCharacter* EventAt(int32_t index) const override { return Events.at(static_cast<size_t>(index)); }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  // kind is used as an array index without a check, so it must be 0, 1 or 2. A slot the test has
  // not set gives null.
  TQelgMapCharacter* Vehicle(int32_t kind) const override { return Vehicles[kind]; }
};

// A map unit of the given size and scroll type, lower layer filled with
// lower, upper layer with upper.
inline void BuildMapUnit(TQelMap& unit, int32_t width, int32_t height, uint8_t scrollType, uint16_t lower = 5000,
                         uint16_t upper = 10000) {
  unit.Width = width;
  unit.Height = height;
  unit.ScrollType = scrollType;
  // One value for each cell: a 20 by 15 map gets 300 copies of lower.
  unit.LowerLayer.Assign(width, height, std::vector<uint16_t>(static_cast<size_t>(width * height), lower));
  unit.UpperLayer.Assign(width, height, std::vector<uint16_t>(static_cast<size_t>(width * height), upper));
  // Scroll type 1 wraps vertically, 2 horizontally and 3 both ways; with another value neither
  // axis wraps.
  unit.LowerLayer.WrapX = unit.UpperLayer.WrapX = scrollType == 2 || scrollType == 3;
  unit.LowerLayer.WrapY = unit.UpperLayer.WrapY = scrollType == 1 || scrollType == 3;
}
