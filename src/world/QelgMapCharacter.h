// What the map state needs to know about the characters on it. The hero,
// the vehicles and the map events implement TQelgMapCharacter; whoever owns
// them gives the map a TQelgMapCast to enumerate them.
#pragma once

#include <cstdint>

class TQelgCharacter;

// Drawing layers of a character relative to the hero.
enum class TCharacterLayer : uint8_t { Below = 0, Same = 1, Above = 2 };

class TQelgMapCharacter {
 public:
  virtual ~TQelgMapCharacter() = default;
  // Map number and cell.
  virtual int32_t MapId() const = 0;
  virtual int32_t CellX() const = 0;
  virtual int32_t CellY() const = 0;
  // Through mode: passes everything and blocks nothing.
  virtual bool ThroughMode() const = 0;
  virtual TCharacterLayer DrawLayer() const = 0;
  // The tile number (0 .. 143, an upper-layer chip) when the character is
  // shown as a tile (no character-set name), -1 otherwise.
  virtual int32_t TileGraphic() const = 0;
  // The map event number; 0 for the hero and the vehicles.
  virtual int32_t EventId() const = 0;
  // The walking character behind the entry; nullptr for anything else.
  virtual TQelgCharacter* WalkingCharacter() { return nullptr; }
};

// The characters of the current map.
class TQelgMapCast {
 public:
  virtual ~TQelgMapCast() = default;
  // The map events in list order.
  virtual int32_t EventCount() const = 0;
  virtual TQelgMapCharacter* EventAt(int32_t index) const = 0;
  virtual TQelgMapCharacter* Hero() const = 0;
  // Boat 0, ship 1, airship 2; nullptr when there is none.
  virtual TQelgMapCharacter* Vehicle(int32_t kind) const = 0;
};
