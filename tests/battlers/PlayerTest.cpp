/*
 * Checks heroes that are built from database records: experience and levels, parameters,
 * equipment, class changes, battle commands, automatic actions, poses and pictures. A test usually
 * edits the records first and then calls the hero, with ResetWorld in between where the starting
 * state has to be taken from the records anew. Equipment moves through the party's inventory, so
 * an item is gained before it is equipped and both sides are checked afterwards. Level,
 * experience, skills and the HP and SP limits are tied together, and several tests change one to
 * see the others follow. The last part replaces picture loading with a computed pattern to trace
 * how battle strips are cut.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "BattlersFixture.h"

namespace {

class TPlayerTest : public TBattlersTest {};

// Going from level L to L + 1 costs 300 + 300 x L here, and the function returns the running
// total: 600 for level 2, then 600 + 900 = 1500 for level 3. Level 1 and anything below it need
// nothing.
TEST_F(TPlayerTest, ExperienceCurve) {
  const TQelgPlayerItem& hero = Hero(1);  // base 300, inflation 300, correction 0
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},        {1, 0},        {2, 600},      {3, 1500},
                                               {10, 16200},   {50, 382200},  {99, 1484700}, {-5, 0}};
  for (auto [level, exp] : cases) EXPECT_EQ(hero.ExpForLevel(level), exp) << "level " << level;
}

TEST_F(TPlayerTest, MaxLevelStopsWhereTheCurvePassesTheLimit) {
  TQelPlayerItem& data = Db->Player.GetOrCreate(1);
  data.ExpBase = 205000;
  data.ExpInflation = 0;
  // Without inflation each level costs 205000. Level 49 needs 48 x 205000 = 9840000, which still
  // fits under the limit of 9999999.
  EXPECT_EQ(Hero(1).MaxLevel(), 49);  // level 50 would need 10045000
  data.ExpBase = 300;
  data.ExpInflation = 300;
  // The record's own maximum applies when the curve allows more, and is itself held between 1 and
  // 99.
  data.MaxLevel = 40;
  EXPECT_EQ(Hero(1).MaxLevel(), 40);
  data.MaxLevel = 0;
  EXPECT_EQ(Hero(1).MaxLevel(), 1);
  data.MaxLevel = 500;
  EXPECT_EQ(Hero(1).MaxLevel(), 99);
  data.MaxLevel = 99;
  // Even level 2 is out of reach with this base, so the hero stays at 1. Totals along the curve go
  // past 32 bits here and must not wrap round to a small number.
  data.ExpBase = INT_MAX;
  EXPECT_EQ(Hero(1).MaxLevel(), 1);
}

TEST_F(TPlayerTest, LevelsFollowExperienceAtTheBoundaries) {
  const std::pair<int32_t, int32_t> cases[] = {{599, 1},   {600, 2},         {1499, 2},
                                               {1500, 3},  {16199, 9},       {16200, 10},
                                               {9999999, 99}, {INT_MAX, 99}};
  for (auto [exp, level] : cases) {
    // Each amount is meant as a total counted from zero experience, so the hero has to start
    // afresh.
    ResetWorld();
    TQelgPlayerItem& hero = Hero(1);
    hero.GainExp(exp, false);
    EXPECT_EQ(hero.Level, level) << exp;
    EXPECT_LE(hero.Experience, 9999999);
  }
  TQelgPlayerItem& hero = Hero(1);
  // The last case left experience at its cap of 9999999, so exactly 1500 remains, the lowest total
  // for level 3. Losing one more point drops the hero to level 2.
  hero.LoseExp(9999999 - 1500);
  EXPECT_EQ(hero.Level, 3);
  hero.LoseExp(1);
  EXPECT_EQ(hero.Level, 2);
  hero.LoseExp(INT_MAX);
  EXPECT_EQ(hero.Level, 1);
  EXPECT_EQ(hero.Experience, 0);
  hero.GainLevels(4, false);
  EXPECT_EQ(hero.Level, 5);
  // Gaining levels sets experience to the start of the new level; otherwise the next change of
  // experience would work from a total that doesn't match the level.
  EXPECT_EQ(hero.Experience, hero.ExpForLevel(5));
  hero.LoseLevels(98);
  EXPECT_EQ(hero.Level, 1);
  // Adding INT_MAX to the current level would overflow, so the result has to be capped without
  // forming that sum in 32 bits.
  hero.GainLevels(INT_MAX, false);
  EXPECT_EQ(hero.Level, 99);
}

TEST_F(TPlayerTest, OneGainReportsTheLevelAndEachSkillLearned) {
  TQelgPlayerItem& hero = Hero(1);
  EXPECT_TRUE(hero.HasSkill(kFire));
  EXPECT_FALSE(hero.HasSkill(kHeal));
  hero.GainExp(9999999, true);
  EXPECT_EQ(hero.Level, 99);
  EXPECT_TRUE(hero.HasSkill(kHeal));
  // Although 98 levels are gained at once, one line reports the final level, followed by the skill
  // learned and an empty closing line. The literal is split because the compiler would otherwise
  // read the digits 99 as part of the \x01 escape.
  EXPECT_EQ(Messages, (std::vector<std::string>{"Hero1  Lv\x01" "99\x01 up!", "Heal learned.", ""}));
  Messages.clear();
  // Already at the top level, the hero gains nothing worth reporting, so not even the closing line
  // appears.
  hero.GainExp(100, true);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(TPlayerTest, GainedLevelsLowerNothingAndLostLevelsCapHpAndSp) {
  TQelgPlayerItem& hero = Hero(1);
  hero.GainLevels(9, false);
  hero.Hp = hero.MaxHp();
  hero.Sp = hero.MaxSp();
  // Level 10 allows 200 HP and level 5 only 150, so the full HP of before is cut to the new
  // maximum, and SP likewise to 25.
  hero.LoseLevels(5);
  EXPECT_EQ(hero.Level, 5);
  EXPECT_EQ(hero.Hp, 150);
  EXPECT_EQ(hero.Sp, 25);
  EXPECT_TRUE(hero.HasSkill(kHeal));  // skills stay learned
}

TEST_F(TPlayerTest, ParametersAddBonusesAndEquipment) {
  TQelgPlayerItem& hero = Hero(1);  // level 1: HP 110, SP 21, attack 11, defence 21, spirit 31, agility 41
  Party.GainItem(kSword, 1);
  Party.GainItem(kShield, 1);
  Party.GainItem(kArmour, 1);
  Party.GainItem(kRing, 1);
  // Equip draws on the inventory, which is why the four items are gained first.
  for (auto [slot, item] : {std::pair{0, kSword}, {1, kShield}, {2, kArmour}, {4, kRing}}) hero.Equip(slot, item);
  EXPECT_EQ(hero.BaseAttack(), 21);
  EXPECT_EQ(hero.BaseDefence(), 34);
  EXPECT_EQ(hero.BaseAgility(), 44);
  EXPECT_EQ(hero.EffectiveAttack(), 21);
  // The stored bonus and the resulting attack are limited separately: the bonus stops at 999, and
  // 11 + 10 + 999 is then cut to 999 as well.
  hero.ChangeBonus(TQelgPlayerItem::BonusAttack, 5000);
  EXPECT_EQ(hero.AttackBonus, 999);
  EXPECT_EQ(hero.BaseAttack(), 999);
  // With the bonus at -999 the sum would be 11 + 10 - 999 = -978, but attack never falls below 1.
  hero.ChangeBonus(TQelgPlayerItem::BonusAttack, INT_MIN);
  EXPECT_EQ(hero.AttackBonus, -999);
  EXPECT_EQ(hero.BaseAttack(), 1);
  hero.ChangeBonus(TQelgPlayerItem::BonusMaxHp, 20000);
  EXPECT_EQ(hero.MaxHpBonus, 9999);
  EXPECT_EQ(hero.MaxHp(), 9999);
  // HP is filled so that the check below shows current HP being pulled down together with the
  // maximum.
  hero.Hp = 9999;
  hero.ChangeBonus(TQelgPlayerItem::BonusMaxHp, -20000);
  EXPECT_EQ(hero.MaxHp(), 1);
  EXPECT_EQ(hero.Hp, 1);
  // Maximum SP may fall to 0, whereas maximum HP stops at 1.
  hero.ChangeBonus(TQelgPlayerItem::BonusMaxSp, -5000);
  EXPECT_EQ(hero.MaxSp(), 0);
  EXPECT_EQ(hero.Sp, 0);
}

TEST_F(TPlayerTest, EquippingMovesItemsThroughTheInventory) {
  TQelgPlayerItem& hero = Hero(1);
  Party.GainItem(kSword, 1);
  Party.GainItem(kDagger, 1);
  hero.Equip(0, kSword);
  EXPECT_EQ(hero.EquipmentAt(0), kSword);
  EXPECT_EQ(Party.ItemCount(kSword), 0);
  // Changing weapons is a swap: the dagger leaves the inventory and the sword goes back into it.
  hero.Equip(0, kDagger);
  EXPECT_EQ(Party.ItemCount(kSword), 1);
  EXPECT_EQ(Party.ItemCount(kDagger), 0);
  hero.Unequip(0);
  EXPECT_EQ(hero.EquipmentAt(0), 0);
  EXPECT_EQ(Party.ItemCount(kDagger), 1);
  // The sword is in the inventory again by now, so the refusal is about the slot and not about a
  // missing item.
  hero.Equip(1, kSword);  // not a shield for a one-weapon hero
  EXPECT_EQ(hero.EquipmentAt(1), 0);
}

// CanEquip judges whether the item suits the hero and slot, not whether the party owns it, so
// nothing is gained first. Item 0 fits because it empties the slot. Hero 2 fights with two
// weapons, so slot 1 takes a sword and refuses a shield.
TEST_F(TPlayerTest, ItemKindsFitTheirSlots) {
  struct TCase {
    int32_t Hero, Slot, Item;
    bool Expected;
  };
  const TCase cases[] = {
      {1, 0, 0, true},       {1, 0, kSword, true},  {1, 0, kShield, false}, {1, 1, kShield, true},
      {1, 1, kSword, false}, {2, 1, kSword, true},  {2, 1, kShield, false}, {1, 2, kArmour, true},
      {1, 3, kHelmet, true}, {1, 4, kRing, true},   {1, 4, kHelmet, false}, {1, 0, 999, false},
      {1, 0, kPotion, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Hero(c.Hero).CanEquip(c.Slot, c.Item), c.Expected) << c.Hero << " " << c.Slot << " " << c.Item;
  }
}

TEST_F(TPlayerTest, HeroAndClassListsDecideWhoMayEquip) {
  TQelItemItem& sword = Db->Item.GetOrCreate(kSword);
  // Marks hero 1 as not allowed. The list ends there, and a hero beyond its end counts as allowed,
  // which is why hero 3 passes.
  SetListed(sword.HeroCount, sword.Heroes, 1, 0);
  EXPECT_FALSE(Hero(1).CanEquip(0, kSword));
  EXPECT_TRUE(Hero(3).CanEquip(0, kSword));  // beyond the list
  // From here on the class list decides instead of the hero list. It starts with the entry for
  // having no class, so class 1 is found at index 2, one further along than hero 1 in the hero
  // list.
  Db->System.UseClasses = 1;
  EXPECT_TRUE(Hero(1).CanEquip(0, kSword));  // the hero list no longer counts
  SetListed(sword.ClassCount, sword.Classes, 1, 0);  // index 1 is class 0
  EXPECT_FALSE(Hero(1).CanEquip(0, kSword));
  SetListed(sword.ClassCount, sword.Classes, 2, 0);  // class 1
  Hero(2).StoredClassId = 1;
  EXPECT_FALSE(Hero(2).CanEquip(0, kSword));
}

TEST_F(TPlayerTest, TwoHandedWeaponsFreeTheOtherHand) {
  TQelgPlayerItem& hero = Hero(1);
  Party.GainItem(kShield, 1);
  Party.GainItem(kAxe, 1);
  Party.GainItem(kCursedAxe, 1);
  hero.Equip(1, kShield);
  // The shield isn't lost: it returns to the inventory, from where it is equipped again below.
  hero.Equip(0, kAxe);
  EXPECT_EQ(hero.EquipmentAt(0), kAxe);
  EXPECT_EQ(hero.EquipmentAt(1), 0);
  EXPECT_EQ(Party.ItemCount(kShield), 1);

  // A shield put on beside a two-handed weapon pushes the weapon off.
  hero.Equip(1, kShield);
  EXPECT_EQ(hero.EquipmentAt(0), 0);
  EXPECT_EQ(hero.EquipmentAt(1), kShield);

  // A cursed two-handed weapon still frees the other hand when put on.
  hero.Equip(0, kCursedAxe);
  EXPECT_EQ(hero.EquipmentAt(0), kCursedAxe);
  EXPECT_EQ(hero.EquipmentAt(1), 0);
  EXPECT_EQ(Party.ItemCount(kShield), 1);
}

TEST_F(TPlayerTest, CursedTwoHandedWeaponBlocksTheOtherHand) {
  TQelgPlayerItem& hero = Hero(2);  // two weapons
  Party.GainItem(kCursedAxe, 1);
  Party.GainItem(kSword, 1);
  // Hero 2 can hold a weapon in either hand, so the axe goes into slot 1 this time and slot 0 is
  // the hand it blocks.
  hero.Equip(1, kCursedAxe);
  ASSERT_EQ(hero.EquipmentAt(1), kCursedAxe);
  // Putting on the sword would mean pushing off the axe, which the curse forbids. The whole change
  // is refused and the sword stays in the inventory.
  hero.Equip(0, kSword);
  EXPECT_EQ(hero.EquipmentAt(0), 0);
  EXPECT_EQ(Party.ItemCount(kSword), 1);
}

TEST_F(TPlayerTest, ArmourThatInflictsKeepsItsCondition) {
  TQelgPlayerItem& hero = Hero(1);
  Party.GainItem(kCursingMail, 1);
  hero.Equip(2, kCursingMail);
  EXPECT_TRUE(hero.HasCondition(kPoison));
  // Neither removing the condition nor a full recovery gets rid of it while the mail is worn;
  // taking the mail off ends it.
  hero.RemoveCondition(kPoison);
  EXPECT_TRUE(hero.HasCondition(kPoison));
  hero.FullRecovery();
  EXPECT_TRUE(hero.HasCondition(kPoison));
  hero.Unequip(2);
  EXPECT_FALSE(hero.HasCondition(kPoison));
}

TEST_F(TPlayerTest, ResetEquipsWhatFitsAndClampsTheLevel) {
  TQelPlayerItem& data = Db->Player.GetOrCreate(1);
  // The five entries go to slots 0 to 4. The shield is dropped because the axe needs both hands,
  // and the ring and the mail because they don't fit slots 2 and 4. That leaves the axe and the
  // helmet.
  data.InitialEquipment = {kAxe, kShield, kRing, kHelmet, kCursingMail};
  data.InitialLevel = 150;
  data.MaxLevel = 20;
  ResetWorld();
  const TQelgPlayerItem& hero = Hero(1);
  EXPECT_EQ(hero.Equipment, (std::array<uint16_t, 5>{kAxe, 0, 0, kHelmet, 0}));
  EXPECT_EQ(hero.Level, 20);
  // Experience is set from the limited level 20, not from the 150 in the record.
  EXPECT_EQ(hero.Experience, hero.ExpForLevel(20));
  EXPECT_EQ(hero.Hp, 300);
  EXPECT_TRUE(hero.HasSkill(kHeal));
  data.InitialLevel = -3;
  ResetWorld();
  EXPECT_EQ(Hero(1).Level, 1);
}

// Mode 0 keeps the hero's parameters, 1 halves them, 2 takes those of the class at level 1 and 3
// those at the hero's current level. The level itself stays at 10 in all four.
TEST_F(TPlayerTest, ClassChangeModes) {
  struct TCase {
    int32_t ParameterMode;
    int32_t MaxHp, Attack;
  };
  // Level 10 hero: HP 200, attack 20. Knight at level 10: HP 500, attack 70; at level 1: 320, 52.
  const TCase cases[] = {{0, 200, 20}, {1, 100, 10}, {2, 320, 52}, {3, 500, 70}};
  for (const TCase& c : cases) {
    ResetWorld();
    TQelgPlayerItem& hero = Hero(1);
    hero.GainLevels(9, false);
    ASSERT_EQ(hero.MaxHp(), 200);
    // 150 HP exceeds only the halved maximum of 100, so mode 1 is the one case in which current HP
    // is cut.
    hero.Hp = 150;
    hero.ChangeClass(1, false, false, c.ParameterMode, 1);
    EXPECT_EQ(hero.Level, 10) << c.ParameterMode;
    EXPECT_EQ(hero.MaxHp(), c.MaxHp) << c.ParameterMode;
    EXPECT_EQ(hero.EffectiveAttack(), c.Attack) << c.ParameterMode;
    EXPECT_EQ(hero.Hp, std::min(150, c.MaxHp)) << c.ParameterMode;
    EXPECT_EQ(hero.ClassId(), 1);
    EXPECT_EQ(hero.CommandAt(1), 5);
  }
}

// Mode 0 keeps the learned skills, 1 replaces them with those of the class, and 2 adds the class
// skills to them. The sword is taken off and handed back to the inventory in every case, whatever
// the skill mode.
TEST_F(TPlayerTest, ClassChangeSkillModes) {
  struct TCase {
    int32_t SkillMode;
    bool StayAtLevel1;
    std::vector<uint16_t> Skills;
    int32_t Level;
  };
  const TCase cases[] = {
      {0, false, {kFire, kHeal}, 6},
      {1, false, {kSlash}, 6},
      {2, false, {kFire, kHeal, kSlash}, 6},
      {1, true, {kSlash}, 1},
  };
  for (const TCase& c : cases) {
    ResetWorld();
    TQelgPlayerItem& hero = Hero(1);
    Party.GainItem(kSword, 1);
    hero.Equip(0, kSword);
    hero.GainLevels(5, false);
    hero.ChangeClass(1, c.StayAtLevel1, false, 0, c.SkillMode);
    EXPECT_EQ(hero.Skills, c.Skills) << c.SkillMode;
    EXPECT_EQ(hero.Level, c.Level) << c.SkillMode;
    EXPECT_EQ(hero.EquipmentAt(0), 0) << c.SkillMode;
    EXPECT_EQ(Party.ItemCount(kSword), 1) << c.SkillMode;
    EXPECT_FALSE(hero.ClassJustChanged);
  }
  EXPECT_THROW(Hero(1).ChangeClass(9, false, false, 0, 0), EReferenceError);
}

TEST_F(TPlayerTest, BattleCommandEditing) {
  TQelgPlayerItem& hero = Hero(1);
  EXPECT_EQ(hero.CommandAt(0), 1);
  EXPECT_FALSE(hero.CustomCommands);
  // Removing a command closes the gap, and unused places at the end hold -1.
  hero.ChangeCommand(2, false);
  EXPECT_EQ(hero.BattleCommands, (std::array<int32_t, 7>{1, 3, 4, -1, -1, -1, -1}));
  hero.ChangeCommand(3, true);  // already present
  EXPECT_EQ(hero.CommandAt(1), 3);
  // Removing command 0 clears the whole list and leaves a single 0 as its first entry.
  hero.ChangeCommand(0, false);
  EXPECT_EQ(hero.CommandAt(0), 0);
  // New commands are placed in front of that 0, which stays last.
  hero.ChangeCommand(5, true);
  EXPECT_EQ(hero.BattleCommands, (std::array<int32_t, 7>{5, 0, -1, -1, -1, -1, -1}));
  hero.ChangeCommand(7, true);  // beyond the command table
  EXPECT_EQ(hero.CommandAt(1), 0);
  EXPECT_EQ(hero.CommandAt(6), -1);
  // Command 5 is already there and is skipped, so the others line up after it and the 0 ends in
  // the seventh and last place.
  for (int32_t id = 1; id <= 6; ++id) hero.ChangeCommand(id, true);
  EXPECT_EQ(hero.BattleCommands, (std::array<int32_t, 7>{5, 1, 2, 3, 4, 6, 0}));
}

TEST_F(TPlayerTest, CriticalChanceWithoutADivisionByZero) {
  TQelPlayerItem& data = Db->Player.GetOrCreate(1);
  Party.GainItem(kSword, 1);
  Db->Item.GetOrCreate(kSword).CriticalBonus = 5;
  struct TCase {
    bool Flag;
    int32_t Rate;
    bool Weapon;
    double Expected;
  };
  const TCase cases[] = {{true, 30, false, 100.0 / 30}, {true, 0, false, 0}, {true, -4, false, 0},
                         {false, 30, false, 0},        {true, 0, true, 5},  {true, 20, true, 10}};
  // Nothing takes the sword off between rows, so the rows without a weapon must come first. A rate
  // above 0 gives 100 / rate, and the weapon bonus is added on top: 100 / 20 + 5 = 10. Without a
  // usable rate the bonus stands alone.
  for (const TCase& c : cases) {
    data.CriticalFlag = c.Flag;
    data.CriticalRate = c.Rate;
    if (c.Weapon) Hero(1).Equip(0, kSword);
    EXPECT_DOUBLE_EQ(Hero(1).CriticalChance(), c.Expected) << c.Rate;
  }
  EXPECT_EQ(Hero(1).HitRate(), 90);
}

TEST_F(TPlayerTest, BattleItemsIncludeSkillInvokingEquipment) {
  TQelgPlayerItem& hero = Hero(1);
  Db->Item.GetOrCreate(kRing).InvokesSkill = true;
  Party.GainItem(kRing, 2);
  Party.GainItem(kPotion, 3);
  hero.Equip(4, kRing);
  hero.FillBattleItems();
  ASSERT_EQ(hero.BattleItemCount, 2);
  EXPECT_EQ(hero.BattleItemAt(0), kRing);
  // One ring is worn and one is in the inventory, and both count towards the same entry.
  EXPECT_EQ(hero.BattleItemCountAt(0), 2);
  EXPECT_EQ(hero.BattleItemAt(1), kPotion);
  EXPECT_EQ(hero.BattleItemAt(2), 0);
}

TEST_F(TPlayerTest, PoseTableAndStripFrames) {
  TQelgPlayerItem& hero = Hero(1);
  // The condition's own index, 12, is what pose number 9 must return below; an unknown number such
  // as 99 falls back to 0.
  Db->Status.GetOrCreate(kPoison).PoseIndex = 12;
  hero.AddCondition(kPoison);
  const std::pair<int32_t, int32_t> poses[] = {{0, 0}, {1, 1}, {2, 2}, {4, 8},  {6, 11}, {7, 4},
                                               {8, 5}, {9, 12}, {10, 7}, {13, 9}, {14, 10}, {99, 0}};
  for (auto [number, index] : poses) EXPECT_EQ(hero.PoseIndexFor(number), index) << number;
  // Facing changes the outcome for the same number: pose 1 gave index 1 before and gives 2 now.
  hero.Facing = 1;
  EXPECT_EQ(hero.PoseIndexFor(1), 2);
  struct TFrame {
    int32_t Pose, N, Speed, Frame;
  };
  const TFrame frames[] = {{1, 0, 10, 0}, {1, 25, 10, 2}, {1, 5, 0, 2}, {8, 60, 0, 2},
                           {8, 40, 0, 2}, {10, 45, 0, 2}, {0, 60, 0, 1}, {0, 80, 0, 0}};
  // With a speed of 10, count 25 gives 25 / 10 = 2, while a speed of 0 must not be divided by.
  // Pose 8 holds frame 2 at both 40 and 60, whereas pose 0 comes back down, from 1 at 60 to 0 at
  // 80.
  for (const TFrame& f : frames) EXPECT_EQ(TQelgPlayerItem::StripFrame(f.Pose, f.N, f.Speed), f.Frame);
}

// Monsters of a battle with fixed expected damage.
class TFakeRoster final : public TQelgBattleRoster {
 public:
  // The pointers are borrowed: the roster never deletes them, so whatever they point at must
  // outlive its use.
  std::vector<TQelgUnitItem*> Monsters;
  int32_t Attack = 0;
  int32_t Skill = 0;
  int32_t MonsterCount() const override { return static_cast<int32_t>(Monsters.size()); }
  TQelgUnitItem* MonsterAt(int32_t p) const override {
    return p >= 0 && p < MonsterCount() ? Monsters[static_cast<size_t>(p)] : nullptr;
  }
  // Damage is the same whoever attacks whom, so a test steers the choice of action through these
  // two numbers alone.
  int32_t AttackDamage(const TQelgUnitItem&, const TQelgUnitItem&) const override { return Attack; }
  int32_t SkillDamage(const TQelgUnitItem&, const TQelgUnitItem&, int32_t) const override { return Skill; }
};

TEST_F(TPlayerTest, AutomaticActionPrefersTheBetterRating) {
  InScene(snBattle);
  Db->Player.GetOrCreate(2);
  TFakeRoster roster;
  // Heroes 2 and 3 stand in as monsters: a dead one first, then a living one.
  Hero(2).Hp = 0;
  Hero(3).Hp = 100;
  roster.Monsters = {&Hero(2), &Hero(3)};
  SetBattleRoster(&roster);
  TQelgPlayerItem& hero = Hero(1);
  // Full SP makes sure the skill is never passed over for its cost.
  hero.Sp = hero.MaxSp();

  // An attack that hits and a skill that does nothing: attack the living one.
  roster.Attack = 10;
  hero.ChooseAction();
  EXPECT_EQ(hero.Action.Kind, TQelgUnitActItem::Basic);
  EXPECT_EQ(hero.Action.TargetKind, TQelgUnitActItem::OneMonster);
  // The index is the position in the roster, where 0 is the dead one that has to be skipped.
  EXPECT_EQ(hero.Action.TargetIndex, 1);

  // A skill that finishes the monster against an attack that does no damage.
  roster.Attack = 0;
  // 500 damage is more than the 100 HP of the living target.
  roster.Skill = 500;
  hero.ChooseAction();
  EXPECT_EQ(hero.Action.Kind, TQelgUnitActItem::Skill);
  EXPECT_EQ(hero.Action.SkillId, kFire);
  EXPECT_EQ(hero.Action.TargetIndex, 1);

  // Under a condition that makes it attack allies at random.
  Db->Status.GetOrCreate(kWeak).Restriction = 3;
  hero.AddCondition(kWeak);
  hero.ChooseAction();
  EXPECT_EQ(hero.Action.TargetKind, TQelgUnitActItem::OneHero);
  // The hero still has the condition, so changing its record is enough to alter the next choice:
  // now it can't act at all.
  Db->Status.GetOrCreate(kWeak).Restriction = 1;
  hero.ChooseAction();
  EXPECT_EQ(hero.Action.Kind, TQelgUnitActItem::Nothing);
}

TEST_F(TPlayerTest, PoseFollowsConditionsInBattle) {
  InScene(snBattle);
  TQelgPlayerItem& hero = Hero(1);
  // The requested pose is kept apart from the one shown. Poison and then death override it, and
  // once they are gone the request of 10 shows again.
  hero.PoseRequest = 10;
  hero.AddCondition(kPoison);
  EXPECT_EQ(hero.Pose, 9);
  hero.RemoveCondition(kPoison);
  EXPECT_EQ(hero.Pose, 10);
  hero.Damage(9999, true);
  EXPECT_EQ(hero.Pose, 7);
  hero.FullRecovery();
  EXPECT_EQ(hero.Pose, 10);
  EXPECT_EQ(hero.Hp, hero.MaxHp());
}

TEST_F(TPlayerTest, NameTitleSpriteAndFaceOverrides) {
  TQelgPlayerItem& hero = Hero(1);
  hero.SetName("Zed");
  EXPECT_EQ(hero.Name(), "Zed");
  hero.SetName("Hero1");
  // Setting the name from the database stores a marker instead of the text, so the name counts as
  // unchanged.
  EXPECT_EQ(hero.NameText, "\x01");
  Db->Player.GetOrCreate(1).SpriteFile = "Base";
  hero.SetSprite("Other", 2, true);
  EXPECT_EQ(hero.SpriteFile(), "Other");
  EXPECT_EQ(hero.SpriteTransparency(), 3);
  hero.SetSprite("Base", 0, false);
  // Likewise, choosing the record's own sprite file leaves no override behind.
  EXPECT_TRUE(hero.SpriteFileOverride.empty());
  hero.SetFace("Face2", 5);
  EXPECT_EQ(hero.FaceIndex(), 5);
  EXPECT_THROW(Heroes.Hero(44), EReferenceError);
}

}  // namespace

namespace {

class TBattleGraphicsTest : public TBattlersTest {};

TEST_F(TBattleGraphicsTest, PoseAndWeaponStripsWithMirroredCopies) {
  // Pictures whose pixel at (x, y) is (x + 3 y) mod 251 + 1, so every cut shows where it came from.
  std::vector<std::string> loaded;
  Services.Picture = [&loaded](TVesperSheet& sheet, const std::string& name, const std::string& folder) {
    // The list shows that a file used by two poses is loaded once and that the animation pose
    // loads none.
    loaded.push_back(folder + "/" + name);
    sheet.SetSize(192, 192);
    for (int y = 0; y < 192; ++y) {
      // The result lies between 1 and 251, so it fits a byte and a copied pixel is never 0.
      for (int x = 0; x < 192; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>((x + 3 * y) % 251 + 1);
    }
  };
  TQelAnimation2Item& set = Db->Animation2.GetOrCreate(1);
  ASSERT_GE(set.Poses.Count(), 32);
  set.Poses.ItemAt(0)->FileName = "Body";
  set.Poses.ItemAt(0)->Index = 1;
  set.Poses.ItemAt(5)->FileName = "Body";
  set.Poses.ItemAt(5)->Index = 2;
  set.Poses.ItemAt(7)->FileName = "Spell";
  set.Poses.ItemAt(7)->IsAnimation = 1;
  // WeaponIndex below is a position in the list, not an ID, so the first record is reused if there
  // is one.
  TQelCBAWeaponItem& blade = set.Weapons.GetOrCreate(set.Weapons.Count() > 0 ? set.Weapons.ItemAt(0)->ID : 1);
  blade.FileName = "Blade";
  blade.Index = 2;
  Db->Item.GetOrCreate(kSword).BattleData.GetOrCreate(1).WeaponIndex = 0;

  TQelgPlayerItem& hero = Hero(1);
  Party.GainItem(kSword, 1);
  hero.Equip(0, kSword);
  hero.LoadBattleGraphics();
  EXPECT_EQ(loaded, (std::vector<std::string>{"BattleCharSet/Body", "BattleWeapon/Blade"}));

  const TVesperSheet* idle = hero.PoseSheet(0);
  const TVesperSheet* idleMirrored = hero.PoseSheet(32);
  ASSERT_EQ(idle->Width(), 144);
  ASSERT_EQ(idle->Height(), 48);
  EXPECT_EQ(idle->ScanLine(0)[0], (0 + 3 * 48) % 251 + 1);
  // Mirrored poses follow the 32 normal ones. The strip is reversed as a whole, so its first pixel
  // comes from column 143 and not from column 47, the end of the first frame.
  EXPECT_EQ(idleMirrored->ScanLine(0)[0], (143 + 3 * 48) % 251 + 1);
  EXPECT_EQ(hero.PoseSheet(5)->ScanLine(1)[2], (2 + 3 * 97) % 251 + 1);
  EXPECT_EQ(hero.PoseSheet(7)->Width(), 0);  // an animation pose has no strip
  const TVesperSheet* weapon = hero.WeaponSheet(0, false);
  ASSERT_EQ(weapon->Width(), 192);
  // Weapon strips are 64 rows high, so index 2 starts at row 128. In the mirrored copy column 10
  // comes from 191 - 10 = 181.
  EXPECT_EQ(weapon->ScanLine(0)[10], (10 + 3 * 128) % 251 + 1);
  EXPECT_EQ(hero.WeaponSheet(0, true)->ScanLine(0)[10], (181 + 3 * 128) % 251 + 1);
  EXPECT_EQ(hero.WeaponSheet(1, false)->Width(), 0);
  // Sheets 0 to 63 cover both directions; past them the result is null, while a valid number
  // without a picture gives an empty sheet.
  EXPECT_EQ(hero.PoseSheet(64), nullptr);
  EXPECT_EQ(hero.AttackAnimationId(), 1);
  hero.Unequip(0);
  EXPECT_EQ(hero.AttackAnimationId(), Db->Player.GetOrCreate(1).UnarmedAnimation);
}

}  // namespace
