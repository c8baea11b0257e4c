// The common base of every fighter (heroes and the monsters of a battle):
// HP and SP, the battle-time parameter changes, conditions with their turn
// counters, attribute resistance shifts, the queued action and the display
// state the battle animates. What differs between heroes and monsters comes
// through the virtual operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/Catalog.h"
#include "graphics/VesperSheet.h"

// One queued action.
class TQelgUnitActItem {
 public:
  enum TKind : uint8_t { Basic = 0, Skill = 1, Transform = 2, Item = 3, Nothing = 4, Automatic = 5 };
  enum TBasicKind : uint8_t {
    Attack = 0,
    DoubleAttack = 1,
    Defend = 2,
    Observe = 3,
    ChargeUp = 4,
    SelfDestruct = 5,
    Escape = 6,
    Wait = 7,
    ChangeRow = 8,
  };
  enum TTarget : uint8_t { NoTarget = 0, OneHero = 1, AllHeroes = 2, OneMonster = 3, AllMonsters = 4 };

  uint8_t Kind = Nothing;
  uint8_t BasicKind = Attack;
  int32_t SkillId = 0;
  int32_t TransformInto = 0;
  int32_t ItemId = 0;
  int32_t SwitchOnId = 0;
  int32_t SwitchOffId = 0;
  uint8_t TargetKind = NoTarget;
  int32_t TargetIndex = 0;

  void Clear() { *this = TQelgUnitActItem(); }
};

class TQelgUnitItem : public TCatalogItem {
 public:
  static constexpr int32_t kDeath = 1;
  static constexpr int32_t kMaxGauge = 300000;
  static constexpr int32_t kPopupWidth = 64;
  static constexpr int32_t kPopupHeight = 16;
  static constexpr int32_t kTopConditions = 5;
  // The term shown for a battler without conditions (one of the status labels).
  static constexpr int32_t kNormalStateTerm = 126;
  enum TParameterKind : int32_t { ParamAttack = 2, ParamDefence = 3, ParamSpirit = 4, ParamAgility = 5 };

  TQelgUnitItem();
  TQelgUnitItem(const TQelgUnitItem&) = delete;
  TQelgUnitItem& operator=(const TQelgUnitItem&) = delete;

  bool Present = true;
  TQelgUnitActItem Action;
  int32_t Hp = 0;
  int32_t Sp = 0;
  int32_t AttackChange = 0;
  int32_t DefenceChange = 0;
  int32_t SpiritChange = 0;
  int32_t AgilityChange = 0;
  int32_t AttributeShiftCount = 0;
  std::vector<int16_t> AttributeShifts;  // shift + 1 per attribute ID - 1
  int32_t ConditionCount = 0;
  std::vector<int16_t> ConditionTurns;  // per condition ID - 1: 0 or turns held
  bool Charged = false;
  int32_t Gauge = 0;
  int32_t Facing = 0;
  int32_t AnimFrame = 0;
  uint8_t Pose = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t HomeX = 0;
  int32_t HomeY = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  int32_t ShownRow = 0;
  int32_t Row = 0;
  int32_t PopupTimer = 0;
  TVesperSheet PopupImage;
  std::string PopupText;  // what PopupImage shows
  int32_t PopupColour = 0;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeStrength = 0;
  int32_t ShakeSpeed = 0;
  int32_t ShakeFrames = 0;
  int32_t ShakeOffsetX = 0;
  int32_t ShakeOffsetY = 0;
  int32_t TurnCounter = 0;
  uint8_t ActionPhase = 0;
  int32_t Acting = 0;
  int32_t StoredClassId = -1;  // heroes: -1 means the database hero's class
  uint8_t PoseRequest = 0;
  std::array<int32_t, kTopConditions> TopConditions{};

  // Virtual operations, in slot order.
  virtual std::string Name() const = 0;
  virtual int32_t MaxHp() const = 0;
  virtual int32_t MaxSp() const = 0;
  virtual int32_t BaseAttack() const = 0;
  virtual int32_t BaseDefence() const = 0;
  virtual int32_t BaseSpirit() const = 0;
  virtual int32_t BaseAgility() const = 0;
  virtual int32_t AgilityWithWeapon() const { return 0; }
  virtual int32_t AttributeRank(int32_t attributeId) const = 0;
  virtual int32_t ConditionRank(int32_t conditionId) const = 0;
  virtual bool WeaponHasAttribute(int32_t) const { return false; }
  virtual int32_t WeaponConditionChance(int32_t) const { return 0; }
  virtual int32_t ArmourConditionResistance(int32_t) const { return 0; }
  virtual double CriticalChance() const = 0;
  virtual int32_t HitRate() const = 0;
  virtual bool HasStrongDefence() const { return false; }
  virtual bool HasFirstStrike() const { return false; }
  virtual bool AttacksTwice() const { return false; }
  virtual bool AttacksAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCriticals() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesSpCost() const { return false; }
  virtual bool IgnoresTerrainDamage() const { return false; }
  virtual int32_t WeaponSpCost() const { return 0; }
  virtual bool IsSameSide(const TQelgUnitItem& other) const { return IsHero() == other.IsHero(); }
  virtual bool IsHero() const { return false; }
  virtual bool IsMonster() const { return false; }
  virtual bool CanUseItem(int32_t) const { return false; }
  virtual bool CanUseSkill(int32_t skillId) const;
  virtual void ChooseAction() {}

  // The hero's class ID (database class for -1); monsters give -1.
  virtual int32_t ClassId() const { return StoredClassId; }
  bool IsAlive() const { return Present && Hp > 0; }

  int32_t EffectiveAttack() const;
  int32_t EffectiveDefence() const;
  int32_t EffectiveSpirit() const;
  int32_t EffectiveAgility() const;
  int32_t ChangeParameter(int32_t which, int32_t delta);

  int32_t Heal(int32_t amount);
  int32_t Damage(int32_t amount, bool canKill);
  int32_t DamageQuiet(int32_t amount, bool canKill);
  int32_t DamageNonLethal(int32_t amount);
  int32_t GainSp(int32_t amount);
  int32_t LoseSp(int32_t amount);

  int32_t ConditionTurnsOf(int32_t id) const;
  void SetConditionTurns(int32_t id, int32_t turns);
  bool HasCondition(int32_t id) const { return ConditionTurnsOf(id) > 0; }
  void AddCondition(int32_t id);
  void RemoveCondition(int32_t id);
  int32_t MostImportantCondition() const;
  std::string ConditionName() const;
  int32_t ConditionColour() const;
  void UpdateTopConditions();

  bool CanAct() const;
  bool AttacksEnemiesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  bool IsIncapacitated() const;
  int32_t MinHitRate() const;
  bool HasConditionFlagA() const;
  bool HasConditionFlagB() const;
  bool HasConditionFlagC() const;

  int32_t AttributeShift(int32_t id) const;
  bool WeakenResistance(int32_t id);
  bool StrengthenResistance(int32_t id);
  int32_t EffectiveAttributeRank(int32_t id) const;

  void ResetForBattle();
  void FullRecovery();
  // The SP a skill costs this battler (halved by armour that halves costs).
  int32_t SkillSpCost(int32_t skillId) const;
  bool SkillWouldAffect(int32_t skillId) const;

  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  void Shake(int32_t strength, int32_t speed, int32_t frames);
  void UpdateEffects();
  bool IsTurn(int32_t a, int32_t b) const;

  void ShowNumber(int32_t value, int32_t colour);
  void ShowText(const std::string& text);
  // Once a battle frame: the popup runs down by 4.
  void UpdatePopup();
  bool PopupVisible() const { return PopupTimer > 0 && PopupTimer < 128; }

 protected:
  // Hooks for the subclasses: armour that keeps a condition, and what a hero
  // does after its conditions changed in battle.
  virtual bool KeepsCondition(int32_t) const { return false; }
  virtual void AfterFullRecovery() {}
  virtual void RecomputePose() {}
  static bool InBattle();
  // The halving and doubling rule of conditions applied to an attack value.
  int32_t AttackUnderConditions(int32_t value) const;
  // The fields that are not saved, back to their state before a battle.
  void ResetBattleState();

 private:
  void EnsureConditions();
  void EnsureAttributes();
  int32_t ApplyHpLoss(int32_t amount, bool canKill);
  void SetPopup(const std::string& text, int32_t colour);
};
