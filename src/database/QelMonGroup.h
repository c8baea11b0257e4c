// Monster groups: the members with their battle positions, the terrain on
// which the group may be met, and the battle event pages.
#pragma once

#include <cstdint>
#include <vector>

#include "database/BattleEventPage.h"
#include "format/Catalog.h"

class TQelMonGroupMonsterItem : public TCatalogItem {
 public:
  int32_t MonsterID = 1;
  int32_t X = 0;
  int32_t Y = 0;
  bool Hidden = false;

  const TBinding& Binding() const override;
};
using TQelMonGroupMonster = TCatalog<TQelMonGroupMonsterItem>;

class TQelMonGroupItem : public TCatalogItem {
 public:
  TQelMonGroupMonster Members;
  int32_t AutoPlacement = 0;
  int32_t TerrainCount = 0;
  std::vector<uint8_t> TerrainSet;  // one byte per terrain ID from 1
  bool RandomAppearance = false;
  TQelBattleEventPage BattleEvents;

  static constexpr bool kResetByConstructor = true;
  TQelMonGroupItem() { Reset(); }
  const TBinding& Binding() const override;
  void AfterRead() override;

  // Whether the group may be met on a terrain; terrain IDs outside the set
  // always allow it.
  bool MetOnTerrain(int32_t terrainId) const;
};

class TQelMonGroup : public TCatalog<TQelMonGroupItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a monster group that does not exist.";
  TQelMonGroupItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
