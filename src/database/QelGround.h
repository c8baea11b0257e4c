// Terrain: damage and encounters per step, vehicles, bush depth, footstep
// sound, the battle background and the grid of automatic placement.
#pragma once

#include <cstdint>
#include <string>

#include "database/QelSound.h"
#include "format/Catalog.h"

class TQelGroundItem : public TCatalogItem {
 public:
  // Bits of SpecialConditions.
  static constexpr int32_t kInitiative = 1;
  static constexpr int32_t kBackAttack = 2;
  static constexpr int32_t kSurround = 4;
  static constexpr int32_t kPincer = 8;

  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string BackdropName;
  bool BoatPasses = false;
  bool ShipPasses = false;
  bool AirshipPasses = true;
  bool AirshipLands = true;
  uint8_t BushDepth = 0;
  TQelSound FootstepSound;
  bool SoundOnDamageOnly = false;
  int32_t BackgroundKind = 0;  // 0 backdrop picture, 1 panorama layers
  std::string Layer1File;
  bool Layer1ScrollH = false;
  bool Layer1ScrollV = false;
  int32_t Layer1SpeedH = 0;
  int32_t Layer1SpeedV = 0;
  bool HasLayer2 = false;
  std::string Layer2File;
  bool Layer2ScrollH = false;
  bool Layer2ScrollV = false;
  int32_t Layer2SpeedH = 0;
  int32_t Layer2SpeedV = 0;
  int32_t SpecialConditions = 0;
  int32_t InitiativeChance = 15;
  int32_t BackAttackChance = 10;
  int32_t SurroundChance = 10;
  int32_t PincerChance = 5;
  int32_t Reserved45 = 0;
  int32_t GridTop = 120;
  int32_t GridSlope = 392;
  int32_t GridWidth = 16000;

  const TBinding& Binding() const override;

  // Percent chance of one special-condition bit (1, 2, 4 or 8); 0 when the
  // terrain does not allow it or bit names none.
  int32_t SpecialChance(int32_t bit) const;
};

class TQelGround : public TCatalog<TQelGroundItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced terrain that does not exist.";
  TQelGroundItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
