// Monsters: picture, parameters, rewards, critical hits, ranks and the rated
// action list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/Catalog.h"

class TQelMonsterActItem : public TCatalogItem {
 public:
  uint8_t Kind = 0;           // 0 basic action, 1 skill, 2 transformation
  uint8_t BasicKind = 0;      // 0 attack ... 7 wait
  int32_t SkillId = 1;
  int32_t TransformInto = 1;
  uint8_t ConditionType = 0;  // 0 always ... 7 party fatigue
  int32_t ConditionA = 0;
  int32_t ConditionB = 0;
  int32_t ConditionSwitch = 1;
  bool SwitchOn = false;
  int32_t SwitchOnId = 1;
  bool SwitchOff = false;
  int32_t SwitchOffId = 1;
  int32_t Rating = 50;

  const TBinding& Binding() const override;
};
using TQelMonsterAct = TCatalog<TQelMonsterActItem>;

class TQelMonsterItem : public TCatalogItem {
 public:
  std::string PictureFile;
  int32_t Hue = 0;
  int32_t MaxHp = 10;
  int32_t MaxSp = 10;
  int32_t Attack = 10;
  int32_t Defence = 10;
  int32_t Spirit = 10;
  int32_t Agility = 10;
  bool Transparent = false;
  int32_t Experience = 0;
  int32_t Money = 0;
  int32_t DropItem = 0;
  int32_t DropChance = 100;
  bool CriticalFlag = false;
  int32_t CriticalRate = 30;
  bool OftenMisses = false;
  bool Floats = false;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  TQelMonsterAct Actions;

  const TBinding& Binding() const override;
  void AfterRead() override;

  // Rank 0 (A) to 4 (E); 1 (B) for a condition outside the list.
  int32_t ConditionRank(int32_t conditionId) const;
  // Rank 0 to 4; 2 (C) for an attribute outside the list.
  int32_t AttributeRank(int32_t attributeId) const;
};

class TQelMonster : public TCatalog<TQelMonsterItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a monster that does not exist.";
  TQelMonsterItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
