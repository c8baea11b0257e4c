// Items: ordinary items, equipment, medicine, skill books, seeds, skill and
// switch items, with the hero, class, condition and attribute sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/QelCBAData.h"
#include "format/Catalog.h"

class TQelItemItem : public TCatalogItem {
 public:
  enum TKind : uint8_t {
    Ordinary = 0,
    Weapon = 1,
    Shield = 2,
    Armour = 3,
    Helmet = 4,
    Accessory = 5,
    Medicine = 6,
    SkillBook = 7,
    Seed = 8,
    SkillItem = 9,
    SwitchItem = 10,
  };

  std::string Description;
  uint8_t Kind = Ordinary;
  int32_t Price = 0;
  int32_t Uses = 1;  // 0 unlimited
  int32_t Attack = 0;
  int32_t Defence = 0;
  int32_t Spirit = 0;
  int32_t Agility = 0;
  uint8_t TwoHanded = 0;
  int32_t SpCost = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t AnimationId = 1;
  bool FirstStrike = false;
  bool AttacksTwice = false;
  bool AttacksAll = false;
  bool IgnoresEvasion = false;
  bool PreventsCriticals = false;
  bool RaisesEvasion = false;
  bool HalvesSpCost = false;
  bool NoTerrainDamage = false;
  bool Cursed = false;
  uint8_t WholeParty = 0;
  int32_t HpPercent = 0;
  int32_t HpAmount = 0;
  int32_t SpPercent = 0;
  int32_t SpAmount = 0;
  bool MapOnly = false;
  bool DeadOnly = false;
  int32_t MaxHpGain = 0;
  int32_t MaxSpGain = 0;
  int32_t AttackGain = 0;
  int32_t DefenceGain = 0;
  int32_t SpiritGain = 0;
  int32_t AgilityGain = 0;
  uint8_t ShowSkillMessage = 0;
  int32_t SkillId = 1;
  int32_t SwitchId = 1;
  bool SwitchOnMap = true;
  bool SwitchInBattle = false;
  int32_t HeroCount = 0;
  std::vector<uint8_t> Heroes;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  int32_t ConditionChance = 0;
  int32_t InflictsConditions = 0;
  int32_t Reserved69 = -1;
  TQelCBAData BattleData;
  bool InvokesSkill = false;
  int32_t ClassCount = 0;
  std::vector<uint8_t> Classes;
  int32_t ProjectileReturns = 0;
  int32_t RangedTargets = 0;

  const TBinding& Binding() const override;
  void AfterRead() override;

  // What a shop pays: half the price, rounded down.
  int32_t SellPrice() const { return Price / 2; }
  bool IsWeapon() const { return Kind == Weapon; }
  // Shield, armour, helmet or accessory.
  bool IsArmour() const { return Kind >= Shield && Kind <= Accessory; }
  bool IsEquipment() const { return Kind >= Weapon && Kind <= Accessory; }
  // The equipment slot of the kind: weapon 0, shield 1, armour 2, helmet 3,
  // accessory 4; -1 for items that are not worn.
  int32_t EquipSlot() const { return IsEquipment() ? Kind - 1 : -1; }
  // Whether hero heroId may use or equip the item; a list that does not reach
  // the hero allows it.
  bool AllowsHero(int32_t heroId) const;
  // The same for a class: the entry at class ID + 1, so that class 0 (none)
  // has an entry of its own.
  bool AllowsClass(int32_t classId) const;
  bool HasCondition(int32_t conditionId) const;
  bool HasAttribute(int32_t attributeId) const;
};

class TQelItem : public TCatalog<TQelItemItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced an item that does not exist.";
  TQelItemItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
