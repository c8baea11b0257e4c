// What heroes and classes both define: the six parameter curves, the
// experience curve values, the equipment and battle flags, the battler
// animation set, the condition and attribute ranks and the battle commands;
// and the learning-list entry both use. A hero with a class takes these from
// the class.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format/Catalog.h"

// One entry of a learning list: a skill learned at a level.
class TQelLearningItem : public TCatalogItem {
 public:
  int32_t Level = 1;
  int32_t SkillId = 1;

  const TBinding& Binding() const override;
};

class TQelGrowthItem : public TCatalogItem {
 public:
  static constexpr int32_t kLevels = 99;
  static constexpr int32_t kParameters = 6;  // max HP, max SP, attack, defence, spirit, agility
  static constexpr int32_t kCommands = 7;
  static constexpr int32_t kMaxExp = 9999999;
  enum TParameter : int32_t { MaxHp = 0, MaxSp = 1, Attack = 2, Defence = 3, Spirit = 4, Agility = 5 };

  bool TwoWeapons = false;
  bool LockEquipment = false;
  bool AutoBattle = false;
  bool StrongDefence = false;
  // Curve p, level L (1 to 99) at index p * 99 + L - 1.
  std::array<uint16_t, kParameters * kLevels> ParameterCurves{};
  int32_t ExpBase = 300;
  int32_t ExpInflation = 300;
  int32_t ExpCorrection = 0;
  int32_t BattlerAnimation = 1;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  std::array<int32_t, kCommands> BattleCommands = DefaultCommands();

  // Value of parameter curve p (0 to 5) at a level; levels outside 1 to 99
  // are clamped, a parameter outside gives 0.
  int32_t Curve(int32_t parameter, int32_t level) const;
  void SetCurve(int32_t parameter, int32_t level, int32_t value);
  // Rank 0 (A) to 4 (E); 2 (C) for an ID outside the list.
  int32_t ConditionRank(int32_t conditionId) const;
  int32_t AttributeRank(int32_t attributeId) const;
  // Battle command ID at position 0 to 6; -1 for an empty or outside position.
  int32_t BattleCommandAt(int32_t index) const;
  // Experience needed for a level by the experience curve: 0 below level 2,
  // else the sum over levels 2 to level of base + correction + inflation x
  // (i - 1); 10000000 as soon as the sum passes 9999999.
  int32_t ExpForLevel(int32_t level) const;

  void AfterRead() override;

  // Adds the rows that heroes and classes bind at the same chunk IDs (the
  // table sorts rows by ID, so they mix with the class's own).
  template <class TClass>
  static void BindGrowth(TBindingOf<TClass>& rows) {
    rows.Bool(21, "TwoWeapons", &TClass::TwoWeapons)
        .Bool(22, "LockEquipment", &TClass::LockEquipment)
        .Bool(23, "AutoBattle", &TClass::AutoBattle)
        .Bool(24, "StrongDefence", &TClass::StrongDefence)
        .Fixed(31, "ParameterCurves", &TClass::ParameterCurves)
        .Int(41, "ExpBase", &TClass::ExpBase, 300)
        .Int(42, "ExpInflation", &TClass::ExpInflation, 300)
        .Int(43, "ExpCorrection", &TClass::ExpCorrection)
        .Int(62, "BattlerAnimation", &TClass::BattlerAnimation, 1)
        .List(63, "Skills", &TClass::Skills)
        .Int(71, "ConditionRankCount", &TClass::ConditionRankCount)
        .Dynamic(72, "ConditionRanks", &TClass::ConditionRanks)
        .Int(73, "AttributeRankCount", &TClass::AttributeRankCount)
        .Dynamic(74, "AttributeRanks", &TClass::AttributeRanks)
        .Fixed(80, "BattleCommands", &TClass::BattleCommands, DefaultCommands());
  }

  static constexpr std::array<int32_t, kCommands> DefaultCommands() { return {-1, -1, -1, -1, -1, -1, -1}; }
};
