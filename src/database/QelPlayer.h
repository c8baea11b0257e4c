// Heroes: name and pictures, levels, critical hits, initial equipment, battle
// position, and (from the shared growth data) curves, ranks and commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/QelGrowth.h"
#include "format/Catalog.h"

class TQelPlayerLearningItem : public TQelLearningItem {};
using TQelPlayerLearning = TCatalog<TQelPlayerLearningItem>;

class TQelPlayerItem : public TQelGrowthItem {
 public:
  static constexpr int32_t kSlots = 5;  // weapon, shield or second weapon, armour, helmet, accessory

  std::string Title;
  std::string SpriteFile;
  int32_t SpriteIndex = 0;
  bool SpriteTranslucent = false;
  int32_t InitialLevel = 1;
  int32_t MaxLevel = 99;
  bool CriticalFlag = true;
  int32_t CriticalRate = 30;
  std::string FaceFile;
  int32_t FaceIndex = 0;
  std::array<uint16_t, kSlots> InitialEquipment{};
  int32_t UnarmedAnimation = 1;
  int32_t ClassId = 0;
  int32_t Reserved58 = 0;
  int32_t BattleX = 220;
  int32_t BattleY = 120;
  TQelPlayerLearning Skills;
  int32_t Reserved64 = 0;
  uint8_t Reserved66 = 0;
  std::string Reserved67;

  const TBinding& Binding() const override;

  // Initial item ID of slot 0 to 4; 0 for an empty or outside slot.
  int32_t InitialEquipmentAt(int32_t slot) const;
};

class TQelPlayer : public TCatalog<TQelPlayerItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a hero that does not exist.";
  TQelPlayerItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
