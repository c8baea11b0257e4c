// The running hero records: one per hero of the database, each a battler
// that also keeps what the hero owns across the game (name and title,
// sprite and face overrides, level and experience, bonuses, skills,
// equipment, class, battle commands and flags). The poses and battle
// pictures are in QelgPlayerGraphics.cpp, the automatic action choice in
// QelgPlayerAction.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battlers/QelgUnitItem.h"
#include "format/Catalog.h"

class TQelPlayerItem;
class TQelGrowthItem;
class TQelItemItem;

class TQelgPlayerItem : public TQelgUnitItem {
 public:
  static constexpr int32_t kSlots = 5;
  static constexpr int32_t kCommands = 7;
  static constexpr int32_t kMaxLevel = 99;
  static constexpr int32_t kMaxExp = 9999999;
  static constexpr int32_t kPoses = 32;
  static constexpr const char* kDefaultText = "\x01";  // stands for the database text
  enum TSlot : int32_t { Weapon = 0, Shield = 1, Armour = 2, Helmet = 3, Accessory = 4 };
  enum TBonus : int32_t { BonusMaxHp = 0, BonusMaxSp = 1, BonusAttack = 2, BonusDefence = 3, BonusSpirit = 4, BonusAgility = 5 };

  std::string NameText = kDefaultText;
  std::string TitleText = kDefaultText;
  std::string SpriteFileOverride;
  int32_t SpriteIndexOverride = 0;
  int32_t SpriteTransparencyValue = 0;
  std::string FaceFileOverride;
  int32_t FaceIndexOverride = 0;
  int32_t Level = 0;
  int32_t Experience = 0;
  int32_t MaxHpBonus = 0;
  int32_t MaxSpBonus = 0;
  int32_t AttackBonus = 0;
  int32_t DefenceBonus = 0;
  int32_t SpiritBonus = 0;
  int32_t AgilityBonus = 0;
  int32_t SkillCount = 0;
  std::vector<uint16_t> Skills;
  std::array<uint16_t, kSlots> Equipment{};
  bool TwoWeapons = false;
  bool LockEquipment = false;
  bool AutoBattle = false;
  bool StrongDefence = false;
  int32_t BattlerAnimation = 0;
  bool CustomCommands = false;
  std::array<int32_t, kCommands> BattleCommands = EmptyCommands();
  int32_t BattleItemCount = 0;
  std::vector<uint16_t> BattleItemIds;
  std::vector<uint8_t> BattleItemCounts;
  bool ClassJustChanged = false;
  int32_t AttackingSlot = 0;
  std::vector<std::unique_ptr<TVesperSheet>> PoseSheets;
  std::array<std::unique_ptr<TVesperSheet>, 4> WeaponSheets;  // hand x 2 + mirrored
  std::array<std::unique_ptr<TVesperSheet>, 2> ProjectileSheets;

  const TBinding& Binding() const override;
  // New game: the database values of the hero with this record's ID (the
  // bound defaults only when there is no such hero).
  void Reset() override;
  void AfterRead() override;

  // The database hero (raises when it does not exist) and the growth data
  // in force: the class's when a class is set, else the hero's.
  const TQelPlayerItem& DataHero() const;
  const TQelGrowthItem& Growth() const;

  std::string Name() const override;
  std::string Title() const;
  void SetName(const std::string& text);
  void SetTitle(const std::string& text);
  std::string SpriteFile() const;
  int32_t SpriteIndex() const;
  int32_t SpriteTransparency() const;
  void SetSprite(const std::string& file, int32_t index, bool translucent);
  std::string FaceFile() const;
  int32_t FaceIndex() const;
  void SetFace(const std::string& file, int32_t index);

  // Experience and levels.
  int32_t ExpForLevel(int32_t level) const;
  int32_t MaxLevel() const;
  int32_t ExpForNextLevel() const { return ExpForLevel(Level + 1); }
  void GainExp(int32_t amount, bool showMessages);
  void LoseExp(int32_t amount);
  void GainLevels(int32_t n, bool showMessages);
  void LoseLevels(int32_t n);
  void ChangeBonus(int32_t which, int32_t delta);

  // Skills, ascending.
  int32_t SkillAt(int32_t index) const;
  bool HasSkill(int32_t id) const;
  void LearnSkill(int32_t id);
  void ForgetSkill(int32_t id);

  // Equipment.
  int32_t EquipmentAt(int32_t slot) const;
  bool IsEquipped(int32_t itemId) const;
  bool CanEquip(int32_t slot, int32_t itemId) const;
  void Equip(int32_t slot, int32_t itemId);
  void Unequip(int32_t slot) { Equip(slot, 0); }
  int32_t EquippableCount(int32_t slot) const;
  int32_t EquippableAt(int32_t slot, int32_t n) const;
  // The item's hero list (or class list when the database equips by class)
  // allows this hero.
  bool MayUse(const TQelItemItem& item) const;

  void ChangeClass(int32_t classId, bool stayAtLevel1, bool showMessages, int32_t parameterMode, int32_t skillMode);

  // Battle commands.
  int32_t CommandAt(int32_t index) const;
  void ChangeCommand(int32_t commandId, bool add);

  // Battle item list.
  void FillBattleItems();
  int32_t BattleItemAt(int32_t position) const;
  int32_t BattleItemCountAt(int32_t position) const;

  // The battler animation set in force and the pose index drawn for a pose
  // number; the frame of a strip pose for frame counter n.
  int32_t BattlerAnimationId() const;
  int32_t PoseIndexFor(int32_t poseNumber) const;
  static int32_t StripFrame(int32_t poseNumber, int32_t n, int32_t attackSpeed);
  // The battle animation of an attack: the attacking weapon's, the second
  // hand's when the first is empty, or the hero's unarmed one.
  int32_t AttackAnimationId() const;

  // Battle graphics: pose strips 0 to 31 (144 x 48, three frames) and their
  // mirrored copies at 32 to 63; per hand a weapon strip (192 x 64) with its
  // mirrored copy, and the projectile of a ranged weapon. Empty sheets where
  // the data names no picture.
  void LoadBattleGraphics();
  void FreeBattleGraphics();
  const TVesperSheet* PoseSheet(int32_t index) const;
  const TVesperSheet* WeaponSheet(int32_t hand, bool mirrored) const;
  const TVesperSheet* ProjectileSheet(int32_t hand) const;

  // The battler operations.
  int32_t ClassId() const override;
  int32_t MaxHp() const override;
  int32_t MaxSp() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefence() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  int32_t AttackWithWeapon() const;
  int32_t AgilityWithWeapon() const override;
  int32_t AttributeRank(int32_t attributeId) const override;
  int32_t ConditionRank(int32_t conditionId) const override;
  bool WeaponHasAttribute(int32_t attributeId) const override;
  int32_t WeaponConditionChance(int32_t conditionId) const override;
  int32_t ArmourConditionResistance(int32_t conditionId) const override;
  double CriticalChance() const override;
  int32_t HitRate() const override;
  bool HasStrongDefence() const override { return StrongDefence; }
  bool HasFirstStrike() const override;
  bool AttacksTwice() const override;
  bool AttacksAll() const override;
  bool IgnoresEvasion() const override;
  bool PreventsCriticals() const override;
  bool RaisesEvasion() const override;
  bool HalvesSpCost() const override;
  bool IgnoresTerrainDamage() const override;
  int32_t WeaponSpCost() const override;
  bool IsHero() const override { return true; }
  bool IsMonster() const override { return false; }
  bool CanUseItem(int32_t itemId) const override;
  void ChooseAction() override;
  // Adds the conditions that worn armour inflicts (those that last after
  // battle, or every one while a battle is under way).
  void AddArmourConditions();

  static constexpr std::array<int32_t, kCommands> EmptyCommands() { return {-1, -1, -1, -1, -1, -1, -1}; }

 protected:
  bool KeepsCondition(int32_t conditionId) const override;
  void AfterFullRecovery() override { AddArmourConditions(); }
  // In battle: the dead pose at 0 HP, the condition pose while a condition
  // is held, else the requested pose.
  void RecomputePose() override;

 private:
  int32_t CurveValue(int32_t parameter) const;
  int32_t EquipmentSum(int32_t (*value)(const TQelItemItem&)) const;
  const TQelItemItem* ItemInSlot(int32_t slot) const;
  void LearnFromList(int32_t fromLevel, int32_t toLevel, bool levelOneToo, bool showMessages);
  void LowerToMaxima();
  // Empties a slot: the item back to the inventory, its conditions removed.
  void TakeOff(int32_t slot);
  void SetBonusFor(int32_t which, int64_t value);
  int32_t EffectiveValue(int32_t which) const;
  void CopyGrowthFlags();
};

class TQelgPlayer : public TCatalog<TQelgPlayerItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a hero that does not exist.";

  TQelgPlayerItem& Hero(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
  // New game: one reset record per database hero.
  void Reset();
  // Reads the list, then creates the records a save lacks.
  void Read(TStreamReader& stream);

 private:
  void CreateMissing();
};
