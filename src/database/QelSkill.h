// Skills: type, scope, cost, the value formula, effects, conditions,
// attributes, and per-hero battle data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/QelCBAData.h"
#include "database/QelSound.h"
#include "format/Catalog.h"

class TQelSkillItem : public TCatalogItem {
 public:
  enum TType : uint8_t { Normal = 0, Teleport = 1, Escape = 2, Switch = 3, FirstSubset = 4 };
  enum TScope : uint8_t { OneEnemy = 0, AllEnemies = 1, User = 2, OneAlly = 3, WholeParty = 4 };

  std::string Description;
  std::string Reserved3;
  std::string Reserved4;
  int32_t EvasionKind = 0;
  uint8_t Type = Normal;
  int32_t CostIsPercent = 0;
  int32_t CostPercent = 0;
  int32_t Cost = 0;
  uint8_t Scope = OneEnemy;
  int32_t SwitchId = 1;
  int32_t AnimationId = 1;
  TQelSound Sound;
  bool UsableOnMap = true;
  bool UsableInBattle = false;
  int32_t ReverseConditions = 0;
  int32_t AttackInfluence = 0;
  int32_t SpiritInfluence = 3;
  int32_t Variance = 4;
  int32_t Power = 0;
  int32_t HitRate = 100;
  bool AffectsHp = false;
  bool AffectsSp = false;
  bool AffectsAttack = false;
  bool AffectsDefence = false;
  bool AffectsSpirit = false;
  bool AffectsAgility = false;
  bool Absorb = false;
  bool IgnoreDefence = false;
  uint8_t Reserved39 = 0;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  bool AffectsAttributes = false;
  int32_t Reserved49 = -1;
  TQelCBAData BattleData;

  const TBinding& Binding() const override;
  void AfterRead() override;

  bool IsSubset() const { return Type >= FirstSubset; }
  bool AimsAtEnemies() const { return Scope == OneEnemy || Scope == AllEnemies; }
  // SP cost for a user with maxSp: the percentage of it when the cost is a
  // percentage, else the fixed cost (halving by armour is the caller's).
  int32_t SpCostFor(int32_t maxSp) const;
  // Whether the skill adds or removes condition conditionId.
  bool HasCondition(int32_t conditionId) const;
  bool HasAttribute(int32_t attributeId) const;
  // Whether the attribute list names at least one attribute.
  bool HasAnyAttribute() const;
};

class TQelSkill : public TCatalog<TQelSkillItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a skill that does not exist.";
  TQelSkillItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
