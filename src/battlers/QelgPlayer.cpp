/*
 * Works out what a hero is at the moment. The record stores level, experience, skills, equipment
 * and bonuses, while maxima and fighting values are computed on each call from a growth curve, the
 * bonuses and the worn items. Growth chooses the curve, from the class if one is set and exists,
 * otherwise from the database hero. Names and pictures are overrides that fall back to the
 * database. Equipping moves units between the hero and the party's inventory, so Equip and TakeOff
 * call into TQelgPartyInfo, which in turn asks MayUse here. The table at the end makes sure that
 * each database hero has a record.
 */
#include "battlers/QelgPlayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "files/BindingRows.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {

using TItemKind = TQelItemItem::TKind;

int32_t Clamp64(int64_t value, int64_t low, int64_t high) {
  // std::clamp is undefined when the upper bound lies below the lower one, so the upper bound is
  // raised first.
  if (high < low) high = low;
  return static_cast<int32_t>(std::clamp(value, low, high));
}

// Relies on the order of the enumeration: a kind placed between Shield and Accessory would count
// as armour everywhere below.
bool IsArmourKind(const TQelItemItem& item) { return item.Kind >= TItemKind::Shield && item.Kind <= TItemKind::Accessory; }
// Accepts null, so the item of an empty slot can be passed in unchecked.
bool IsTwoHandedWeapon(const TQelItemItem* item) {
  return item != nullptr && item->Kind == TItemKind::Weapon && item->TwoHanded != 0;
}

void Queue(const std::string& line) {
  BattlersMedia().QueueMessage(line);
}

}  // namespace

// --- Record.

const TBinding& TQelgPlayerItem::Binding() const {
  using C = TQelgPlayerItem;
  // Built once and shared by all heroes. ClassId defaults to -1, which ClassId() tells apart from
  // 0: -1 means the class was not changed, 0 that the hero was given none. The battle item list
  // has no row, as FillBattleItems makes it anew.
  static const TBinding binding = [] {
    TBinding rows = TBindingOf<C>()
                        .String(1, "Name", &C::NameText, false)
                        .String(2, "Title", &C::TitleText, false)
                        .String(11, "SpriteFile", &C::SpriteFileOverride)
                        .Int(12, "SpriteIndex", &C::SpriteIndexOverride)
                        .Int(13, "SpriteTransparency", &C::SpriteTransparencyValue)
                        .String(21, "FaceFile", &C::FaceFileOverride)
                        .Int(22, "FaceIndex", &C::FaceIndexOverride)
                        .Int(41, "AttackBonus", &C::AttackBonus)
                        .Int(42, "DefenceBonus", &C::DefenceBonus)
                        .Int(43, "SpiritBonus", &C::SpiritBonus)
                        .Int(44, "AgilityBonus", &C::AgilityBonus)
                        .Dynamic(52, "Skills", &C::Skills)
                        .Fixed(61, "Equipment", &C::Equipment)
                        .Fixed(80, "BattleCommands", &C::BattleCommands, EmptyCommands())
                        .Int(81, "ConditionCount", &C::ConditionCount)
                        .Dynamic(82, "ConditionTurns", &C::ConditionTurns)
                        .Bool(83, "CustomCommands", &C::CustomCommands)
                        .Int(90, "ClassId", &C::StoredClassId, -1)
                        .Int(91, "Row", &C::Row)
                        .Bool(92, "TwoWeapons", &C::TwoWeapons)
                        .Bool(93, "LockEquipment", &C::LockEquipment)
                        .Bool(94, "AutoBattle", &C::AutoBattle)
                        .Bool(95, "StrongDefence", &C::StrongDefence)
                        .Int(96, "BattlerAnimation", &C::BattlerAnimation)
                        .Build();
    rows = WithAlwaysIntRow<C>(rows, 31, "Level", &C::Level);
    rows = WithAlwaysIntRow<C>(rows, 32, "Experience", &C::Experience);
    rows = WithAlwaysIntRow<C>(rows, 33, "MaxHpBonus", &C::MaxHpBonus);
    rows = WithAlwaysIntRow<C>(rows, 34, "MaxSpBonus", &C::MaxSpBonus);
    rows = WithAlwaysIntRow<C>(rows, 51, "SkillCount", &C::SkillCount);
    rows = WithAlwaysIntRow<C>(rows, 71, "Hp", &C::Hp);
    return WithAlwaysIntRow<C>(rows, 72, "Sp", &C::Sp);
  }();
  return binding;
}

void TQelgPlayerItem::Reset() {
  TCatalogBaseItem::Reset();
  // The marker makes Name and Title return the database text until another one is set.
  NameText = kDefaultText;
  TitleText = kDefaultText;
  ResetBattleState();
  // These fields have no row in the binding and are cleared by hand here.
  BattleItemCount = 0;
  BattleItemIds.clear();
  BattleItemCounts.clear();
  ClassJustChanged = false;
  AttackingSlot = 0;
  FreeBattleGraphics();
  // The start values are found through ID, so ID must be set before Reset; for an unknown hero the
  // record simply stays cleared.
  const TQelPlayerItem* hero = HasDataBase() ? QelPlayer().Find(ID) : nullptr;
  if (hero == nullptr) return;

  const int32_t finalLevel = std::clamp(hero->MaxLevel, 1, kMaxLevel);
  Level = std::clamp(hero->InitialLevel, 1, finalLevel);
  // The hero starts at the exact threshold of its level, which is 0 at level 1.
  Experience = std::clamp(ExpForLevel(Level), 0, kMaxExp);
  Hp = hero->Curve(TQelGrowthItem::MaxHp, Level);
  Sp = hero->Curve(TQelGrowthItem::MaxSp, Level);
  // TwoWeapons has to be set before the equipment below, because CanEquip uses it to decide
  // whether slot 1 takes a weapon or a shield.
  TwoWeapons = hero->TwoWeapons;
  LockEquipment = hero->LockEquipment;
  AutoBattle = hero->AutoBattle;
  StrongDefence = hero->StrongDefence;

  for (const TQelPlayerLearningItem& entry : hero->Skills) {
    // Entries up to and including the start level are learned; those whose skill no longer exists
    // in the database are passed over.
    if (entry.Level <= Level && SkillRecord(entry.SkillId) != nullptr) LearnSkill(entry.SkillId);
  }

  std::array<int32_t, kSlots> initial{};
  for (int32_t slot = 0; slot < kSlots; ++slot) initial[static_cast<size_t>(slot)] = hero->InitialEquipmentAt(slot);
  if (initial[0] != 0 && initial[1] != 0 &&
      (IsTwoHandedWeapon(ItemRecord(initial[0])) || IsTwoHandedWeapon(ItemRecord(initial[1])))) {
    // A two-handed weapon in either hand keeps slot 0 and empties slot 1. It is settled here
    // because the slots are then written without Equip, which otherwise sees to this.
    initial[1] = 0;
  }
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const int32_t id = initial[static_cast<size_t>(slot)];
    // Written directly and not through Equip, which would take the item from the party's
    // inventory. An item the hero may not wear leaves the slot empty.
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(CanEquip(slot, id) ? id : 0);
  }
  // The direct writes above did not bring in the conditions that armour inflicts.
  AddArmourConditions();
}

void TQelgPlayerItem::AfterRead() {
  // HasSkill, LearnSkill and ForgetSkill bisect this list, so it must be ascending and without
  // duplicates whatever order was read.
  std::sort(Skills.begin(), Skills.end());
  Skills.erase(std::unique(Skills.begin(), Skills.end()), Skills.end());
  SkillCount = static_cast<int32_t>(Skills.size());
  ConditionCount = static_cast<int32_t>(ConditionTurns.size());
  Experience = std::clamp(Experience, 0, kMaxExp);
  const TQelPlayerItem* hero = HasDataBase() ? QelPlayer().Find(ID) : nullptr;
  // The level is held to the hero's own limit, which is itself first brought into 1 to kMaxLevel.
  if (hero != nullptr) Level = std::clamp(Level, 1, std::clamp(hero->MaxLevel, 1, kMaxLevel));
}

// Returns a reference, so ID must name a hero in the database; code that cannot be sure of that
// uses Find and tests for null.
const TQelPlayerItem& TQelgPlayerItem::DataHero() const { return QelPlayer().Get(ID); }

// Both -1 and 0 in StoredClassId lead to the hero's own curves, and so does a class that no longer
// exists.
const TQelGrowthItem& TQelgPlayerItem::Growth() const {
  if (StoredClassId > 0) {
    if (const TQelJobItem* job = QelJob().Find(StoredClassId)) return *job;
  }
  return DataHero();
}

// --- Name, title, sprite and face.

std::string TQelgPlayerItem::Name() const { return NameText == kDefaultText ? DataHero().Name : NameText; }
std::string TQelgPlayerItem::Title() const { return TitleText == kDefaultText ? DataHero().Title : TitleText; }
// A text equal to the database's is stored as the marker, so the hero goes on following the
// database.
void TQelgPlayerItem::SetName(const std::string& text) { NameText = text == DataHero().Name ? kDefaultText : text; }
void TQelgPlayerItem::SetTitle(const std::string& text) {
  TitleText = text == DataHero().Title ? kDefaultText : text;
}

// An empty file override switches off all three sprite overrides, so SpriteIndex and
// SpriteTransparency test the file and not their own fields.
std::string TQelgPlayerItem::SpriteFile() const {
  return SpriteFileOverride.empty() ? DataHero().SpriteFile : SpriteFileOverride;
}
int32_t TQelgPlayerItem::SpriteIndex() const {
  return SpriteFileOverride.empty() ? DataHero().SpriteIndex : SpriteIndexOverride;
}
int32_t TQelgPlayerItem::SpriteTransparency() const {
  return SpriteFileOverride.empty() ? (DataHero().SpriteTranslucent ? 3 : 0) : SpriteTransparencyValue;
}
void TQelgPlayerItem::SetSprite(const std::string& file, int32_t index, bool translucent) {
  const TQelPlayerItem& hero = DataHero();
  // Asking for the database look clears the override instead of storing a copy. All three parts
  // must match: the same file with another index is kept as an override.
  if (file == hero.SpriteFile && index == hero.SpriteIndex && translucent == hero.SpriteTranslucent) {
    SpriteFileOverride.clear();
    SpriteIndexOverride = 0;
    SpriteTransparencyValue = 0;
    return;
  }
  SpriteFileOverride = file;
  SpriteIndexOverride = index;
  SpriteTransparencyValue = translucent ? 3 : 0;
}

std::string TQelgPlayerItem::FaceFile() const {
  return FaceFileOverride.empty() ? DataHero().FaceFile : FaceFileOverride;
}
int32_t TQelgPlayerItem::FaceIndex() const {
  return FaceFileOverride.empty() ? DataHero().FaceIndex : FaceIndexOverride;
}
// As with the sprite, the index counts only while a file override is set, so both are stored or
// cleared together.
void TQelgPlayerItem::SetFace(const std::string& file, int32_t index) {
  const TQelPlayerItem& hero = DataHero();
  if (file == hero.FaceFile && index == hero.FaceIndex) {
    FaceFileOverride.clear();
    FaceIndexOverride = 0;
    return;
  }
  FaceFileOverride = file;
  FaceIndexOverride = index;
}

// --- Experience and levels.

int32_t TQelgPlayerItem::ExpForLevel(int32_t level) const {
  if (level < 2) return 0;
  const TQelGrowthItem& growth = Growth();
  // One level past the limit is allowed because GainLevels and LoseLevels clamp their target to
  // kMaxLevel + 1.
  level = std::min(level, kMaxLevel + 1);
  // Summed in floating point like the editor's table; a partial sum past the
  // limit ends the curve, and a sum far below zero is held at the bottom.
  double total = 0;
  for (int32_t i = 2; i <= level; ++i) {
    // Each level adds its own step to the total. With base 30, inflation 10 and correction 0,
    // level 2 needs 40 and level 3 needs 40 + 50 = 90.
    total += static_cast<double>(growth.ExpBase) + growth.ExpCorrection + static_cast<double>(growth.ExpInflation) * (i - 1);
    // One more than Experience can hold, so the level can never be reached and MaxLevel passes
    // over it.
    if (total > kMaxExp) return kMaxExp + 1;
  }
  return static_cast<int32_t>(std::max(total, -static_cast<double>(kMaxExp) - 1));
}

// Searches downwards from the hero's limit for the highest level whose threshold Experience can
// hold; level 1 needs nothing and is the last resort.
int32_t TQelgPlayerItem::MaxLevel() const {
  const int32_t finalLevel = std::clamp(DataHero().MaxLevel, 1, kMaxLevel);
  for (int32_t level = finalLevel; level > 1; --level) {
    if (ExpForLevel(level) <= kMaxExp) return level;
  }
  return 1;
}

void TQelgPlayerItem::LearnFromList(int32_t fromLevel, int32_t toLevel, bool levelOneToo, bool showMessages) {
  auto consider = [&](int32_t at, int32_t skillId) {
    // The start of the range is left out and the end included: going from 3 to 5 teaches the
    // entries of 4 and 5. Entries of level 1 lie outside any climb from level 1, so a class change
    // asks for them through levelOneToo.
    if (!((fromLevel < at && at <= toLevel) || (levelOneToo && at == 1))) return;
    const TQelSkillItem* skill = SkillRecord(skillId);
    // Skills already known are passed over, so no message is queued for them.
    if (skill == nullptr || HasSkill(skillId)) return;
    LearnSkill(skillId);
    if (showMessages) Queue(skill->Name + QelVocabulary().Term(37));
  };
  // The list of an existing class replaces the hero's own; the two are not combined.
  const TQelJobItem* job = StoredClassId > 0 ? QelJob().Find(StoredClassId) : nullptr;
  if (job != nullptr) {
    for (const TQelJobLearningItem& entry : job->Skills) consider(entry.Level, entry.SkillId);
  } else {
    for (const TQelPlayerLearningItem& entry : DataHero().Skills) consider(entry.Level, entry.SkillId);
  }
}

// Cuts Hp and Sp down but does not fill them, so a rise in level or bonus leaves them as they are.
void TQelgPlayerItem::LowerToMaxima() {
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

void TQelgPlayerItem::GainExp(int32_t amount, bool showMessages) {
  const int32_t oldLevel = Level;
  // Summed in 64 bits and held at kMaxExp, so a large gain cannot overflow.
  Experience = Clamp64(int64_t{Experience} + amount, 0, kMaxExp);
  const int32_t maxLevel = MaxLevel();
  while (Level < maxLevel && Experience >= ExpForLevel(Level + 1)) ++Level;
  // A class change runs the learning list even when the level stays the same, because entries of
  // level 1 may be due.
  if (Level > oldLevel || ClassJustChanged) {
    if (showMessages) {
      Queue(Name() + "  " + QelVocabulary().Term(123) + "\x01" + std::to_string(Level) + "\x01" +
            QelVocabulary().Term(36));
    }
    // Passing the old level covers several levels gained at once, so skills of the levels in
    // between are learned too.
    LearnFromList(oldLevel, Level, ClassJustChanged, showMessages);
    if (showMessages) Queue(std::string());
  }
  LowerToMaxima();
}

void TQelgPlayerItem::LoseExp(int32_t amount) {
  // Subtracted in 64 bits, like the sum in GainExp. The level then falls as long as Experience is
  // below its threshold; skills learned on the way up are kept.
  Experience = Clamp64(int64_t{Experience} - amount, 0, kMaxExp);
  while (Level > 1 && Experience < ExpForLevel(Level)) --Level;
  LowerToMaxima();
}

void TQelgPlayerItem::GainLevels(int32_t n, bool showMessages) {
  const int32_t target = Clamp64(int64_t{Level} + n, 1, kMaxLevel + 1);
  // Levels are gained as experience, up to the exact threshold of the target. With thresholds 40
  // and 90, a hero of level 2 with 60 gains 30 and stands at 90.
  GainExp(Clamp64(int64_t{ExpForLevel(target)} - Experience, INT32_MIN, INT32_MAX), showMessages);
}

void TQelgPlayerItem::LoseLevels(int32_t n) {
  const int32_t target = Clamp64(int64_t{Level} - n, 0, kMaxLevel + 1);
  // Also lands on the threshold: from level 3 with 95, losing one level takes 55 and leaves 40.
  // Targets 0 and 1 both mean no experience at all.
  LoseExp(Clamp64(int64_t{Experience} - ExpForLevel(target), INT32_MIN, INT32_MAX));
}

// Takes a 64-bit value so that callers can pass unchecked sums and differences. HP has the wider
// range of 9999 either way, the other bonuses 999.
void TQelgPlayerItem::SetBonusFor(int32_t which, int64_t value) {
  switch (which) {
    case BonusMaxHp: MaxHpBonus = Clamp64(value, -9999, 9999); break;
    case BonusMaxSp: MaxSpBonus = Clamp64(value, -999, 999); break;
    case BonusAttack: AttackBonus = Clamp64(value, -999, 999); break;
    case BonusDefence: DefenceBonus = Clamp64(value, -999, 999); break;
    case BonusSpirit: SpiritBonus = Clamp64(value, -999, 999); break;
    case BonusAgility: AgilityBonus = Clamp64(value, -999, 999); break;
    default: break;
  }
}

void TQelgPlayerItem::ChangeBonus(int32_t which, int32_t delta) {
  // Indexed by which, so the order must match the Bonus constants that SetBonusFor switches on.
  const int32_t bonuses[] = {MaxHpBonus, MaxSpBonus, AttackBonus, DefenceBonus, SpiritBonus, AgilityBonus};
  if (which < 0 || which > 5) return;
  SetBonusFor(which, int64_t{bonuses[which]} + delta);
  // A smaller HP or SP bonus lowers the maximum, and the current value has to follow.
  LowerToMaxima();
}

// --- Skills.

int32_t TQelgPlayerItem::SkillAt(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < Skills.size() ? Skills[static_cast<size_t>(index)] : 0;
}

bool TQelgPlayerItem::HasSkill(int32_t id) const {
  // The range test matters because of the cast: 65537 would become 1 and be taken for skill 1.
  return id > 0 && id <= 0xFFFF && std::binary_search(Skills.begin(), Skills.end(), static_cast<uint16_t>(id));
}

void TQelgPlayerItem::LearnSkill(int32_t id) {
  if (id < 1 || id > 0xFFFF || HasSkill(id)) return;
  // Inserted at its sorted place, which the bisection in HasSkill depends on.
  Skills.insert(std::lower_bound(Skills.begin(), Skills.end(), static_cast<uint16_t>(id)), static_cast<uint16_t>(id));
  SkillCount = static_cast<int32_t>(Skills.size());
}

void TQelgPlayerItem::ForgetSkill(int32_t id) {
  if (!HasSkill(id)) return;
  // HasSkill has already succeeded, so lower_bound points at the skill itself and not at its
  // neighbour.
  Skills.erase(std::lower_bound(Skills.begin(), Skills.end(), static_cast<uint16_t>(id)));
  SkillCount = static_cast<int32_t>(Skills.size());
}

// --- Parameters.

int32_t TQelgPlayerItem::CurveValue(int32_t parameter) const { return Growth().Curve(parameter, Level); }

const TQelItemItem* TQelgPlayerItem::ItemInSlot(int32_t slot) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  return ItemRecord(Equipment[static_cast<size_t>(slot)]);
}

int32_t TQelgPlayerItem::EquipmentSum(int32_t (*value)(const TQelItemItem&)) const {
  int64_t sum = 0;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (const TQelItemItem* item = ItemInSlot(slot)) sum += value(*item);
  }
  return Clamp64(sum, INT32_MIN / 2, INT32_MAX / 2);
}

// Equipment does not enter into the two maxima. HP cannot go below 1, while a hero may have no SP
// at all.
int32_t TQelgPlayerItem::MaxHp() const { return Clamp64(int64_t{CurveValue(0)} + MaxHpBonus, 1, 9999); }
int32_t TQelgPlayerItem::MaxSp() const { return Clamp64(int64_t{CurveValue(1)} + MaxSpBonus, 0, 999); }
// The base values count whatever is worn, both weapons included; AttackWithWeapon counts only the
// weapon of the attacking hand.
int32_t TQelgPlayerItem::BaseAttack() const {
  return Clamp64(int64_t{CurveValue(2)} + AttackBonus + EquipmentSum([](const TQelItemItem& i) { return i.Attack; }), 1, 999);
}
int32_t TQelgPlayerItem::BaseDefence() const {
  return Clamp64(int64_t{CurveValue(3)} + DefenceBonus + EquipmentSum([](const TQelItemItem& i) { return i.Defence; }), 1,
                 999);
}
int32_t TQelgPlayerItem::BaseSpirit() const {
  return Clamp64(int64_t{CurveValue(4)} + SpiritBonus + EquipmentSum([](const TQelItemItem& i) { return i.Spirit; }), 1, 999);
}
int32_t TQelgPlayerItem::BaseAgility() const {
  return Clamp64(int64_t{CurveValue(5)} + AgilityBonus + EquipmentSum([](const TQelItemItem& i) { return i.Agility; }), 1,
                 999);
}

namespace {
// The items counted for an attack with one weapon: slots 2 to 4, armour in
// the hand slots, and the weapon of the attacking hand.
template <class F>
int64_t OneWeaponSum(const TQelgPlayerItem& hero, F&& value) {
  int64_t sum = 0;
  for (int32_t slot = 0; slot < TQelgPlayerItem::kSlots; ++slot) {
    const TQelItemItem* item = ItemRecord(hero.EquipmentAt(slot));
    if (item == nullptr) continue;
    // With a weapon of 30 in slot 0, one of 20 in slot 1 and AttackingSlot 0, only the 30 is
    // counted. A shield in slot 1 counts whichever hand attacks.
    const bool counts = slot >= 2 || IsArmourKind(*item) || (slot == hero.AttackingSlot && item->Kind == TItemKind::Weapon);
    if (counts) sum += value(*item);
  }
  return sum;
}
}  // namespace

int32_t TQelgPlayerItem::AttackWithWeapon() const {
  const int64_t v = int64_t{CurveValue(2)} + AttackChange + AttackBonus +
                    OneWeaponSum(*this, [](const TQelItemItem& i) { return i.Attack; });
  // The sum is limited before the conditions act on it and once more afterwards, so the result
  // stays at 1 or above whatever they do.
  return std::clamp(AttackUnderConditions(Clamp64(v, -9999, 9999)), 1, 9999);
}

int32_t TQelgPlayerItem::AgilityWithWeapon() const {
  const int64_t v = int64_t{CurveValue(5)} + AgilityChange + AgilityBonus +
                    OneWeaponSum(*this, [](const TQelItemItem& i) { return i.Agility; });
  return Clamp64(v, 1, 999);
}

int32_t TQelgPlayerItem::AttributeRank(int32_t attributeId) const {
  int32_t rank = Growth().AttributeRank(attributeId);
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    if (item != nullptr && item->Kind != TItemKind::Weapon && item->HasAttribute(attributeId)) {
      ++rank;
      // One matching piece is enough: a second one with the same attribute gives no further step,
      // and a rank of 4 stays at 4.
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int32_t TQelgPlayerItem::ConditionRank(int32_t conditionId) const {
  return std::clamp(Growth().ConditionRank(conditionId), 0, 4);
}

bool TQelgPlayerItem::WeaponHasAttribute(int32_t attributeId) const {
  // Only the two hand slots are searched, as KindFitsSlot lets weapons into no others.
  for (int32_t slot = 0; slot < 2; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    if (item != nullptr && item->Kind == TItemKind::Weapon && item->HasAttribute(attributeId)) return true;
  }
  return false;
}

int32_t TQelgPlayerItem::WeaponConditionChance(int32_t conditionId) const {
  int32_t chance = 0;
  for (int32_t slot = 0; slot < 2; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    if (item != nullptr && item->Kind == TItemKind::Weapon && item->HasCondition(conditionId)) {
      // The better weapon decides and chances are not added: 20 and 35 give 35.
      chance = std::max(chance, item->ConditionChance);
    }
  }
  return chance;
}

int32_t TQelgPlayerItem::ArmourConditionResistance(int32_t conditionId) const {
  int32_t chance = 0;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    // Armour whose InflictsConditions is 0 protects against its conditions, while a value of 1
    // makes it cause them, as AddArmourConditions shows. Here too the best piece counts, not the
    // sum.
    if (item != nullptr && IsArmourKind(*item) && item->HasCondition(conditionId) && item->InflictsConditions == 0) {
      chance = std::max(chance, item->ConditionChance);
    }
  }
  return chance;
}

namespace {
// Null means the attacking hand holds no weapon, be it empty or carrying a shield; the methods
// below then use their unarmed values. Any other AttackingSlot is brought to hand 0 or 1.
const TQelItemItem* AttackingWeapon(const TQelgPlayerItem& hero) {
  const TQelItemItem* item = ItemRecord(hero.EquipmentAt(std::clamp(hero.AttackingSlot, 0, 1)));
  return item != nullptr && item->Kind == TItemKind::Weapon ? item : nullptr;
}
// Looks at either the weapons or the armour, so a flag set on the wrong kind of item has no
// effect. First strike and attacking all count from either hand, whereas double attacks, ignored
// evasion and SP cost ask only the attacking weapon.
template <class F>
bool AnyEquipped(const TQelgPlayerItem& hero, bool armour, F&& flag) {
  for (int32_t slot = 0; slot < TQelgPlayerItem::kSlots; ++slot) {
    const TQelItemItem* item = ItemRecord(hero.EquipmentAt(slot));
    if (item == nullptr) continue;
    const bool kindMatches = armour ? IsArmourKind(*item) : item->Kind == TItemKind::Weapon;
    if (kindMatches && flag(*item)) return true;
  }
  return false;
}
}  // namespace

double TQelgPlayerItem::CriticalChance() const {
  const TQelPlayerItem& hero = DataHero();
  // A rate of 0 or below means the hero lands no critical hits of its own.
  const double own = hero.CriticalFlag && hero.CriticalRate > 0 ? 100.0 / hero.CriticalRate : 0.0;
  const TQelItemItem* weapon = AttackingWeapon(*this);
  // A CriticalRate of 20 means one hit in 20, or 5 percent; a weapon bonus of 10 is added as
  // points and gives 15.
  return own + (weapon != nullptr ? weapon->CriticalBonus : 0);
}

int32_t TQelgPlayerItem::HitRate() const {
  const TQelItemItem* weapon = AttackingWeapon(*this);
  // A weapon with -1 has no rate of its own and hits like bare hands, at 90.
  return weapon == nullptr || weapon->HitRate == -1 ? 90 : weapon->HitRate;
}

bool TQelgPlayerItem::HasFirstStrike() const {
  return AnyEquipped(*this, false, [](const TQelItemItem& i) { return i.FirstStrike; });
}
bool TQelgPlayerItem::AttacksAll() const {
  return AnyEquipped(*this, false, [](const TQelItemItem& i) { return i.AttacksAll; });
}
bool TQelgPlayerItem::PreventsCriticals() const {
  return AnyEquipped(*this, true, [](const TQelItemItem& i) { return i.PreventsCriticals; });
}
bool TQelgPlayerItem::RaisesEvasion() const {
  return AnyEquipped(*this, true, [](const TQelItemItem& i) { return i.RaisesEvasion; });
}
bool TQelgPlayerItem::HalvesSpCost() const {
  return AnyEquipped(*this, true, [](const TQelItemItem& i) { return i.HalvesSpCost; });
}
bool TQelgPlayerItem::IgnoresTerrainDamage() const {
  return AnyEquipped(*this, true, [](const TQelItemItem& i) { return i.NoTerrainDamage; });
}
bool TQelgPlayerItem::AttacksTwice() const {
  const TQelItemItem* weapon = AttackingWeapon(*this);
  return weapon != nullptr && weapon->AttacksTwice;
}
bool TQelgPlayerItem::IgnoresEvasion() const {
  const TQelItemItem* weapon = AttackingWeapon(*this);
  return weapon != nullptr && weapon->IgnoresEvasion;
}
int32_t TQelgPlayerItem::WeaponSpCost() const {
  const TQelItemItem* weapon = AttackingWeapon(*this);
  return weapon != nullptr ? weapon->SpCost : 0;
}

// A stored 0 is returned as it is, so a hero put out of its class does not slip back into the
// database's.
int32_t TQelgPlayerItem::ClassId() const { return StoredClassId == -1 ? DataHero().ClassId : StoredClassId; }

bool TQelgPlayerItem::MayUse(const TQelItemItem& item) const {
  // Only one of the two tests applies: with classes in use, the item's list of heroes is not
  // consulted.
  if (QelSystem().UseClasses != 0) return item.AllowsClass(ClassId());
  return item.AllowsHero(ID);
}

bool TQelgPlayerItem::CanUseItem(int32_t itemId) const {
  const TQelItemItem* item = ItemRecord(itemId);
  if (item == nullptr) return false;
  // Medicine skips the hero's own restriction; it still has to pass the party's test for the
  // current scene.
  if (item->Kind != TItemKind::Medicine && !MayUse(*item)) return false;
  return HasQelgPartyInfo() && QelgPartyInfo().CanUseItem(itemId);
}

int32_t TQelgPlayerItem::AttackAnimationId() const {
  if (const TQelItemItem* weapon = AttackingWeapon(*this)) return weapon->AnimationId;
  // When the attacking hand has no weapon, a hero who can carry two weapons and has slot 0 free
  // uses the animation of the weapon in slot 1.
  if (EquipmentAt(0) == 0 && TwoWeapons) {
    const TQelItemItem* second = ItemInSlot(1);
    if (second != nullptr && second->Kind == TItemKind::Weapon) return second->AnimationId;
  }
  return DataHero().UnarmedAnimation;
}

// --- Equipment.

int32_t TQelgPlayerItem::EquipmentAt(int32_t slot) const {
  return slot >= 0 && slot < kSlots ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TQelgPlayerItem::IsEquipped(int32_t itemId) const {
  // Empty slots hold 0, so without the first test an ID of 0 would seem to be worn.
  return itemId > 0 && std::find(Equipment.begin(), Equipment.end(), itemId) != Equipment.end();
}

namespace {
// Slots are hand, second hand, body, head and accessory. The second hand takes a weapon instead of
// a shield, not as well as one, when twoWeapons is set.
bool KindFitsSlot(const TQelItemItem& item, int32_t slot, bool twoWeapons) {
  switch (slot) {
    case 0: return item.Kind == TItemKind::Weapon;
    case 1: return item.Kind == (twoWeapons ? TItemKind::Weapon : TItemKind::Shield);
    case 2: return item.Kind == TItemKind::Armour;
    case 3: return item.Kind == TItemKind::Helmet;
    case 4: return item.Kind == TItemKind::Accessory;
    default: return false;
  }
}
}  // namespace

bool TQelgPlayerItem::CanEquip(int32_t slot, int32_t itemId) const {
  assert(slot >= 0 && slot < kSlots);
  // Repeats the assertion for builds with NDEBUG, where assert does nothing.
  if (slot < 0 || slot >= kSlots) return false;
  // 0 means an empty slot and fits anywhere, which is how Equip is asked to bare a slot.
  if (itemId == 0) return true;
  const TQelItemItem* item = ItemRecord(itemId);
  if (item == nullptr || itemId > 0xFFFF) return false;
  return MayUse(*item) && KindFitsSlot(*item, slot, TwoWeapons);
}

void TQelgPlayerItem::Equip(int32_t slot, int32_t itemId) {
  if (!CanEquip(slot, itemId) || Equipment[static_cast<size_t>(slot)] == itemId) return;
  auto cursedTwoHanded = [this](int32_t s) {
    const TQelItemItem* item = ItemInSlot(s);
    return IsTwoHandedWeapon(item) && item->Cursed;
  };
  // Putting anything in one hand would push out a two-handed weapon in the other, so a cursed one
  // there blocks the change before anything moves.
  if ((slot == 0 && cursedTwoHanded(1)) || (slot == 1 && cursedTwoHanded(0))) return;

  // The old item goes back to the inventory before the new one is taken out. LoseItem does nothing
  // for 0 or for an item the party does not carry, so such an item is put on all the same.
  TakeOff(slot);
  if (HasQelgPartyInfo()) QelgPartyInfo().LoseItem(itemId, 1);
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
  AddArmourConditions();

  // A two-handed weapon leaves no room for the other hand. The other hand is
  // emptied even when the weapon just put on is cursed.
  const TQelItemItem* first = ItemInSlot(0);
  const TQelItemItem* second = ItemInSlot(1);
  if (first != nullptr && second != nullptr && (IsTwoHandedWeapon(first) || IsTwoHandedWeapon(second))) {
    TakeOff(slot == 0 ? 1 : 0);
  }
}

// Does not check the slot, so callers pass 0 to kSlots - 1. An empty slot is left alone, and a
// stack already at the inventory's limit does not grow.
void TQelgPlayerItem::TakeOff(int32_t slot) {
  const int32_t id = Equipment[static_cast<size_t>(slot)];
  if (id == 0) return;
  if (HasQelgPartyInfo()) QelgPartyInfo().GainItem(id, 1);
  // Emptied before the conditions are removed, so that KeepsCondition no longer finds this piece
  // of armour.
  Equipment[static_cast<size_t>(slot)] = 0;
  const TQelItemItem* item = ItemRecord(id);
  // Only armour that inflicts conditions takes them away again; a weapon leaves the hero's
  // conditions as they are.
  if (item == nullptr || !IsArmourKind(*item) || item->InflictsConditions != 1) return;
  for (int32_t c = 1; c <= item->ConditionCount; ++c) {
    if (item->HasCondition(c)) RemoveCondition(c);
  }
}

void TQelgPlayerItem::AddArmourConditions() {
  const bool inBattle = InBattle();
  // Slot 0 takes weapons only, so the search for armour starts at the second hand.
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    if (item == nullptr || !IsArmourKind(*item) || item->InflictsConditions != 1) continue;
    for (int32_t c = 1; c <= item->ConditionCount; ++c) {
      // Conditions the hero already has are not added a second time, so calling this after each
      // change of equipment is harmless.
      if (!item->HasCondition(c) || HasCondition(c)) continue;
      const TQelStatusItem* status = QelStatus().Find(c);
      // A condition that ends with the battle is put on only during one; the others are put on
      // anywhere.
      if (status != nullptr && (status->LastsAfterBattle() || inBattle)) AddCondition(c);
    }
  }
}

bool TQelgPlayerItem::KeepsCondition(int32_t conditionId) const {
  if (!HasDataBase()) return false;
  const TQelStatusItem* status = QelStatus().Find(conditionId);
  // The same rule as in AddArmourConditions, so a condition is kept only where the armour would
  // also have put it on.
  if (status == nullptr || !(status->LastsAfterBattle() || InBattle())) return false;
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TQelItemItem* item = ItemInSlot(slot);
    if (item != nullptr && IsArmourKind(*item) && item->InflictsConditions == 1 && item->HasCondition(conditionId)) {
      return true;
    }
  }
  return false;
}

int32_t TQelgPlayerItem::EquippableCount(int32_t slot) const {
  // Starts at 1 for the choice of wearing nothing, which EquippableAt answers with 0. Two fitting
  // items give a count of 3: n = 0 and 1 name the items and n = 2 the empty slot.
  int32_t count = 1;
  if (!HasQelgPartyInfo() || slot < 0 || slot >= kSlots) return count;
  const TQelgPartyInfo& party = QelgPartyInfo();
  for (int32_t p = 0; p < party.ItemEntryCount; ++p) {
    const TQelItemItem* item = ItemRecord(party.ItemIdAt(p));
    if (item != nullptr && MayUse(*item) && KindFitsSlot(*item, slot, TwoWeapons)) ++count;
  }
  return count;
}

int32_t TQelgPlayerItem::EquippableAt(int32_t slot, int32_t n) const {
  if (!HasQelgPartyInfo() || slot < 0 || slot >= kSlots || n < 0) return 0;
  const TQelgPartyInfo& party = QelgPartyInfo();
  for (int32_t p = 0; p < party.ItemEntryCount; ++p) {
    const TQelItemItem* item = ItemRecord(party.ItemIdAt(p));
    // n is counted down last in the chain, so only fitting items use it up. The tests before it
    // must stay the same as in EquippableCount, or count and entries drift apart.
    if (item != nullptr && MayUse(*item) && KindFitsSlot(*item, slot, TwoWeapons) && n-- == 0) return item->ID;
  }
  return 0;
}

// --- Class change.

int32_t TQelgPlayerItem::EffectiveValue(int32_t which) const {
  // The numbering is that of the curve parameters and of the bonuses, which lets ChangeClass run
  // one index through all three.
  switch (which) {
    case 0: return MaxHp();
    case 1: return MaxSp();
    case 2: return EffectiveAttack();
    case 3: return EffectiveDefence();
    case 4: return EffectiveSpirit();
    case 5: return EffectiveAgility();
    default: return 0;
  }
}

void TQelgPlayerItem::CopyGrowthFlags() {
  // The casts give both branches one common type, which the conditional operator needs.
  const TQelGrowthItem& source = StoredClassId > 0 ? static_cast<const TQelGrowthItem&>(QelJob().Get(StoredClassId))
                                                   : static_cast<const TQelGrowthItem&>(DataHero());
  TwoWeapons = source.TwoWeapons;
  LockEquipment = source.LockEquipment;
  AutoBattle = source.AutoBattle;
  StrongDefence = source.StrongDefence;
  BattlerAnimation = source.BattlerAnimation;
  BattleCommands = source.BattleCommands;
  // From here on CommandAt reads the commands copied above and no longer those of the database.
  CustomCommands = true;
}

// Remembers skills, HP, SP and the six values, switches the class, sinks to the bottom and climbs
// again on the new curve, then settles skills and bonuses by their modes. The order matters: the
// old values must be read before the class changes, and the bonuses set after the level is final.
void TQelgPlayerItem::ChangeClass(int32_t classId, bool stayAtLevel1, bool showMessages, int32_t parameterMode,
                                  int32_t skillMode) {
  classId = std::max(classId, 0);
  if (classId > 0) QelJob().Get(classId);  // a missing class is an error before anything changes

  const std::vector<uint16_t> oldSkills = Skills;
  const int32_t oldHp = Hp;
  const int32_t oldSp = Sp;
  std::array<int32_t, 6> oldValues{};
  for (int32_t i = 0; i < 6; ++i) oldValues[static_cast<size_t>(i)] = EffectiveValue(i);
  const int32_t oldLevel = Level;
  // Compared before StoredClassId is overwritten, since ClassId() reads it.
  const bool changed = classId != ClassId();
  ClassJustChanged = changed;
  StoredClassId = classId;

  CopyGrowthFlags();
  if (changed) {
    // The new class may not be allowed the old equipment, so it goes back to the inventory.
    // Choosing the class the hero already has leaves equipment and skills in place.
    for (int32_t slot = 0; slot < kSlots; ++slot) TakeOff(slot);
    Skills.clear();
    SkillCount = 0;
  }

  // For a level up to 99 the target is 0 or 1, and both mean no experience, so the climb below
  // starts from nothing on the new curve.
  LoseLevels(98);
  // In skill mode 0 the learned skills are thrown away again below, so they are not announced.
  const bool learnMessages = showMessages && skillMode > 0 && changed;
  if (!stayAtLevel1) {
    GainLevels(oldLevel - 1, learnMessages);
  } else if (skillMode > 0 && changed) {
    // A hero that stays at level 1 does not pass through GainExp, so the entries of level 1 are
    // learned here.
    LearnFromList(1, 1, true, showMessages);
  }

  if (skillMode == 0) {
    // Mode 0 puts the old list back and mode 2 adds it to the new one. Any other mode keeps what
    // the steps above have left.
    Skills = oldSkills;
  } else if (skillMode == 2) {
    for (uint16_t id : oldSkills) LearnSkill(id);
  }
  SkillCount = static_cast<int32_t>(Skills.size());

  int32_t* bonuses[] = {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenceBonus, &SpiritBonus, &AgilityBonus};
  switch (parameterMode) {
    case 0:
    case 1:
      for (int32_t i = 0; i < 6; ++i) {
        const int64_t remembered = oldValues[static_cast<size_t>(i)];
        const int64_t target = parameterMode == 0 ? remembered : remembered / 2;
        // Shifts the bonus by the gap to the target. If attack was 120 and is now 90 with a bonus
        // of 10, mode 0 sets 10 + 120 - 90 = 40; mode 1 aims at 60 and sets -20.
        SetBonusFor(i, int64_t{*bonuses[i]} + target - EffectiveValue(i));
      }
      break;
    case 2: {
      // One function for each parameter; the first two give 0 because equipment does not count
      // towards maximum HP and SP.
      static int32_t (*const kEquipValue[])(const TQelItemItem&) = {
          [](const TQelItemItem&) { return 0; },          [](const TQelItemItem&) { return 0; },
          [](const TQelItemItem& i) { return i.Attack; }, [](const TQelItemItem& i) { return i.Defence; },
          [](const TQelItemItem& i) { return i.Spirit; }, [](const TQelItemItem& i) { return i.Agility; }};
      const TQelGrowthItem& growth = Growth();
      for (int32_t i = 0; i < 6; ++i) {
        const int64_t raw = int64_t{growth.Curve(i, Level)} + EquipmentSum(kEquipValue[i]);
        // Brings the value down to the curve at level 1, equipment included. With 80 on the curve
        // now, 20 at level 1 and 5 from equipment, the bonus is 20 - 85 = -65.
        SetBonusFor(i, int64_t{growth.Curve(i, 1)} - raw);
      }
      break;
    }
    case 3:
      for (int32_t i = 0; i < 6; ++i) SetBonusFor(i, 0);
      break;
    default:
      break;
  }

  // Uses the remembered values, because sinking to level 1 has cut Hp and Sp to the small maxima
  // there.
  Hp = std::clamp(oldHp, 1, MaxHp());
  Sp = std::clamp(oldSp, 0, MaxSp());
  // Left set, it would make the next GainExp go through the learning list again with the entries
  // of level 1.
  ClassJustChanged = false;
}

// --- Battle commands.

int32_t TQelgPlayerItem::CommandAt(int32_t index) const {
  if (index < 0 || index > 5) return -1;
  return CustomCommands ? BattleCommands[static_cast<size_t>(index)] : DataHero().BattleCommandAt(index);
}

void TQelgPlayerItem::ChangeCommand(int32_t commandId, bool add) {
  // 0 is let through because removing command 0 clears the whole list; adding it does nothing.
  if (commandId < 0 || commandId > QelBattle().Commands.Count()) return;
  // The first change starts from a copy of the database's commands, so the hero keeps the ones not
  // touched.
  if (!CustomCommands) {
    for (int32_t i = 0; i < kCommands; ++i) BattleCommands[static_cast<size_t>(i)] = DataHero().BattleCommandAt(i);
    CustomCommands = true;
  }
  if (add) {
    if (commandId < 1) return;
    for (int32_t i = 0; i < 6; ++i) {
      if (BattleCommands[static_cast<size_t>(i)] == commandId) return;
    }
    for (int32_t i = 0; i < 6; ++i) {
      // Anything below 1 is a free place. Adding 5 to 1, 2, 0, -1 gives 1, 2, 5, 0: the 0 moves on
      // by one. For the sixth command it lands at index 6, so the array needs at least seven
      // entries.
      if (BattleCommands[static_cast<size_t>(i)] < 1) {
        BattleCommands[static_cast<size_t>(i)] = commandId;
        BattleCommands[static_cast<size_t>(i) + 1] = 0;
        return;
      }
    }
    return;
  }
  if (commandId == 0) {
    BattleCommands = EmptyCommands();
    BattleCommands[0] = 0;
    return;
  }
  auto at = std::find(BattleCommands.begin(), BattleCommands.end(), commandId);
  if (at == BattleCommands.end()) return;
  // Closes the gap and fills up at the end: removing 2 from 1, 2, 3, 0, -1 gives 1, 3, 0, -1, -1.
  std::move(at + 1, BattleCommands.end(), at);
  BattleCommands.back() = -1;
}

// --- Battle item list.

void TQelgPlayerItem::FillBattleItems() {
  // The list is a copy of the inventory plus worn items, so later changes to either show only
  // after another call.
  BattleItemIds.clear();
  BattleItemCounts.clear();
  auto add = [this](int32_t id, int32_t count) {
    if (id < 1 || id > 0xFFFF || count < 1) return;
    auto at = std::lower_bound(BattleItemIds.begin(), BattleItemIds.end(), static_cast<uint16_t>(id));
    const auto index = at - BattleItemIds.begin();
    // An item both carried and worn becomes one entry: two in the inventory and one in a slot make
    // 3, capped at 99.
    if (at != BattleItemIds.end() && *at == id) {
      uint8_t& held = BattleItemCounts[static_cast<size_t>(index)];
      held = static_cast<uint8_t>(std::min(99, held + count));
      return;
    }
    BattleItemIds.insert(at, static_cast<uint16_t>(id));
    BattleItemCounts.insert(BattleItemCounts.begin() + index, static_cast<uint8_t>(std::min(99, count)));
  };
  if (HasQelgPartyInfo()) {
    const TQelgPartyInfo& party = QelgPartyInfo();
    for (int32_t p = 0; p < party.ItemEntryCount; ++p) add(party.ItemIdAt(p), party.ItemCountAt(p));
  }
  for (uint16_t id : Equipment) {
    const TQelItemItem* item = ItemRecord(id);
    // Worn items join the list only if they invoke a skill, since those can be used in battle
    // without being taken off.
    if (item != nullptr && item->InvokesSkill) add(id, 1);
  }
  BattleItemCount = static_cast<int32_t>(BattleItemIds.size());
}

int32_t TQelgPlayerItem::BattleItemAt(int32_t position) const {
  return position >= 0 && position < BattleItemCount ? BattleItemIds[static_cast<size_t>(position)] : 0;
}

int32_t TQelgPlayerItem::BattleItemCountAt(int32_t position) const {
  return position >= 0 && position < BattleItemCount ? BattleItemCounts[static_cast<size_t>(position)] : 0;
}

// --- The table of heroes.

void TQelgPlayer::Reset() {
  Clear();
  CreateMissing();
}

void TQelgPlayer::Read(TStreamReader& stream) {
  TCatalogBase::Read(stream);
  // A save may lack heroes that the database has; these get fresh records with their start values.
  CreateMissing();
}

void TQelgPlayer::CreateMissing() {
  if (!HasDataBase()) return;
  for (const TQelPlayerItem& hero : QelPlayer()) {
    // Heroes already read keep their state.
    if (Find(hero.ID) != nullptr) continue;
    TQelgPlayerItem& record = GetOrCreate(hero.ID);
    // Must come before Reset, which looks up the start values in the database by this ID.
    record.ID = hero.ID;
    record.Reset();
  }
}
