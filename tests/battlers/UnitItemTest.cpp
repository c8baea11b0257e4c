/*
 * Tests the rules shared by battlers through a minimal subclass with fixed base values, so that a
 * result depends on the rule and not on hero or monster data. Conditions live in ConditionTurns,
 * where the entry at ID - 1 is above 0 while the condition is held, and their effects are looked
 * up in the database records. A test therefore sets up the Status records before it acts on Unit.
 * Tables of cases reuse one Unit, so each row first restores the state that the row before it may
 * have changed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "BattlersFixture.h"

namespace {

// A battler whose base parameters the test sets directly.
class TFakeUnit final : public TQelgUnitItem {
 public:
  int32_t Base = 100;
  int32_t Max = 50;
  // Attribute ranks by ID - 1, running from 0 for rank A to 4 for rank E. The 2 used throughout is
  // the middle rank, which leaves room to move either way.
  std::array<int32_t, 8> Ranks{2, 2, 2, 2, 2, 2, 2, 2};

  const TBinding& Binding() const override {
    // Static, because the method returns a reference that has to outlive the call.
    static const TBinding none;
    return none;
  }
  std::string Name() const override { return "Fake"; }
  int32_t MaxHp() const override { return Max; }
  int32_t MaxSp() const override { return Max; }
  int32_t BaseAttack() const override { return Base; }
  int32_t BaseDefence() const override { return Base; }
  int32_t BaseSpirit() const override { return Base; }
  int32_t BaseAgility() const override { return Base; }
  // The range check comes before the index is formed, so ID 0 or 9 gives rank 2 instead of
  // reaching outside the array.
  int32_t AttributeRank(int32_t id) const override { return id >= 1 && id <= 8 ? Ranks[static_cast<size_t>(id - 1)] : 2; }
  int32_t ConditionRank(int32_t) const override { return 2; }
  double CriticalChance() const override { return 0; }
  int32_t HitRate() const override { return 90; }
  bool IsMonster() const override { return true; }
};

class TUnitItemTest : public TBattlersTest {
 protected:
  TQelStatusItem& Status(int32_t id) { return Db->Status.GetOrCreate(id); }
  TFakeUnit Unit;
};

TEST_F(TUnitItemTest, ConditionsHalveAndDoubleParameters) {
  // Conditions 2 and 3 halve, 4 and 5 double; each affects every parameter.
  for (int32_t id = 2; id <= 5; ++id) {
    TQelStatusItem& s = Status(id);
    s.ParameterMode = id <= 3 ? 0 : 1;
    s.AffectsAttack = s.AffectsDefence = s.AffectsSpirit = s.AffectsAgility = true;
  }
  struct TCase {
    std::vector<int32_t> Conditions;
    int32_t Attack, Spirit;
  };
  // Conditions of one kind do not add up: 2 and 3 together give 50, not 25. The first ID means the
  // lowest, not the first one listed, so {4, 5, 2} gives spirit 50 because condition 2 halves.
  const TCase cases[] = {
      {{}, 100, 100},
      {{2}, 50, 50},
      {{4}, 200, 200},
      {{2, 3}, 50, 50},
      {{2, 4}, 100, 50},   // attack: both kinds cancel; spirit: the first ID decides
      {{3, 5}, 100, 50},
      {{4, 5, 2}, 100, 50},
  };
  for (const TCase& c : cases) {
    Unit.ConditionTurns.assign(6, 0);
    // Written straight into the array instead of through AddCondition, so that priorities cannot
    // remove one condition while another is set up.
    for (int32_t id : c.Conditions) Unit.ConditionTurns[static_cast<size_t>(id - 1)] = 1;
    EXPECT_EQ(Unit.EffectiveAttack(), c.Attack) << c.Conditions.size();
    EXPECT_EQ(Unit.EffectiveSpirit(), c.Spirit) << c.Conditions.size();
  }
  // Halving never gives 0; the change is added before the conditions.
  Unit.ConditionTurns.assign(6, 0);
  Unit.ConditionTurns[1] = 1;
  // Half of 1 is 0 in whole numbers, and the result is raised to 1.
  Unit.Base = 1;
  EXPECT_EQ(Unit.EffectiveAttack(), 1);
  Unit.Base = 100;
  Unit.AttackChange = 20;
  // (100 + 20) / 2 = 60; halving first would give 50 + 20 = 70.
  EXPECT_EQ(Unit.EffectiveAttack(), 60);
}

TEST_F(TUnitItemTest, ParameterChangesStayBetweenHalfAndDoubleTheBase) {
  Unit.Base = 120;
  struct TStep {
    int32_t Which, Delta, Returned, Field;
  };
  // The steps build on each other, so their order matters. With base 120 the change may run from
  // -60 to 120. The first step stops at 120; the second goes from there to -60 and returns the
  // difference, -180. The INT_MAX step returns 180 for the way back up, which also shows that the
  // sum does not overflow. Parameter numbers 1 and 6 are not known and return 0.
  const TStep steps[] = {
      {TQelgUnitItem::ParamAttack, 500, 120, 120},  {TQelgUnitItem::ParamAttack, -500, -180, -60},
      {TQelgUnitItem::ParamAttack, -10, 0, -60},    {TQelgUnitItem::ParamAttack, INT_MAX, 180, 120},
      {TQelgUnitItem::ParamAgility, INT_MIN, -60, -60}, {1, 50, 0, 0}, {6, 50, 0, 0},
  };
  for (const TStep& s : steps) {
    EXPECT_EQ(Unit.ChangeParameter(s.Which, s.Delta), s.Returned) << s.Which << " " << s.Delta;
    const int32_t field = s.Which == TQelgUnitItem::ParamAgility ? Unit.AgilityChange : Unit.AttackChange;
    if (s.Which == TQelgUnitItem::ParamAttack || s.Which == TQelgUnitItem::ParamAgility) {
      EXPECT_EQ(field, s.Field);
    }
  }
  // A base below zero allows no change (and no reversed bounds).
  Unit.Base = -7;
  Unit.DefenceChange = 0;
  EXPECT_EQ(Unit.ChangeParameter(TQelgUnitItem::ParamDefence, 5), 0);
}

TEST_F(TUnitItemTest, HpChangesAtTheirBounds) {
  enum TOp { Damage, DamageKill, Quiet, QuietKill, NonLethal, Heal };
  struct TCase {
    const char* Name;
    TOp Op;
    int32_t Hp, Amount, Returned, HpAfter;
    bool Dead;
    int32_t Timer;
  };
  // The return value is the HP really lost, not the amount asked for: 999 against 50 HP returns 49
  // when one point must remain. A negative result from damage means a gain, so -20 at 45 HP
  // returns -5. Heal returns its gain as a positive number. A timer of 0 means that no popup was
  // started.
  const TCase cases[] = {
      {"damage that cannot kill stops at 1", Damage, 50, 999, 49, 1, false, 127},
      {"damage that can kill adds death", DamageKill, 50, 999, 50, 0, true, 127},
      {"ordinary damage", Damage, 50, 20, 20, 30, false, 131},
      {"negative damage heals up to the maximum", Damage, 45, -20, -5, 50, false, 131},
      {"damage on the dead does nothing", DamageKill, 0, 10, 0, 0, false, 0},
      {"quiet damage shows nothing when nothing was lost", Quiet, 1, 5, 0, 1, false, 0},
      {"quiet damage that kills", QuietKill, 10, 15, 10, 0, true, 127},
      {"non-lethal damage leaves 1", NonLethal, 10, 99, 9, 1, false, 131},
      {"non-lethal damage leaves the dead alone", NonLethal, 0, 5, 0, 0, false, 0},
      {"healing stops at the maximum", Heal, 40, 30, 10, 50, false, 131},
      {"the dead cannot be healed", Heal, 0, 30, 0, 0, false, 0},
      {"a huge heal does not overflow", Heal, 40, INT_MAX, 10, 50, false, 131},
      {"a huge hit does not overflow", Damage, 40, INT_MIN, -10, 50, false, 131},
  };
  for (const TCase& c : cases) {
    // A row that kills leaves the death condition behind, and a popup leaves its timer running;
    // either would spoil the next row.
    Unit.ConditionTurns.assign(6, 0);
    // The rows for the dead set HP to 0 without adding the death condition, so it is HP alone that
    // bars them from healing.
    Unit.Hp = c.Hp;
    Unit.PopupTimer = 0;
    int32_t returned = 0;
    switch (c.Op) {
      case Damage: returned = Unit.Damage(c.Amount, false); break;
      case DamageKill: returned = Unit.Damage(c.Amount, true); break;
      case Quiet: returned = Unit.DamageQuiet(c.Amount, false); break;
      case QuietKill: returned = Unit.DamageQuiet(c.Amount, true); break;
      case NonLethal: returned = Unit.DamageNonLethal(c.Amount); break;
      case Heal: returned = Unit.Heal(c.Amount); break;
    }
    EXPECT_EQ(returned, c.Returned) << c.Name;
    EXPECT_EQ(Unit.Hp, c.HpAfter) << c.Name;
    EXPECT_EQ(Unit.HasCondition(kDeath), c.Dead) << c.Name;
    EXPECT_EQ(Unit.PopupTimer, c.Timer) << c.Name;
  }
  Unit.Hp = 20;
  Unit.Heal(7);
  EXPECT_EQ(Unit.PopupText, "7");
  EXPECT_EQ(Unit.PopupColour, 9);
}

TEST_F(TUnitItemTest, SpChangesAtTheirBounds) {
  Unit.Sp = 10;
  EXPECT_EQ(Unit.GainSp(100), 40);
  // Both methods return the signed change in SP, so a loss of 50 is -50. The amount 70 is cut to
  // the 50 points there are.
  EXPECT_EQ(Unit.LoseSp(70), -50);
  EXPECT_EQ(Unit.Sp, 0);
  EXPECT_EQ(Unit.GainSp(INT_MIN), 0);
  // A negative loss is a gain. INT_MIN has no positive counterpart in 32 bits, so simply negating
  // it would overflow; the result must still stop at the maximum of 50.
  EXPECT_EQ(Unit.LoseSp(INT_MIN), 50);
}

TEST_F(TUnitItemTest, NewConditionPurgesThoseTenBelowIt) {
  Status(2).Priority = 80;
  Status(3).Priority = 81;
  Status(4).Priority = 90;
  Unit.Hp = 30;
  Unit.AddCondition(2);
  Unit.AddCondition(3);
  // Priority 90 removes conditions at 80 or below, so 2 goes and 3, at 81, stays. Adding 3 before
  // had removed nothing, since 80 is just one below it.
  Unit.AddCondition(4);
  EXPECT_FALSE(Unit.HasCondition(2));
  EXPECT_TRUE(Unit.HasCondition(3));
  EXPECT_TRUE(Unit.HasCondition(4));
  EXPECT_EQ(Unit.MostImportantCondition(), 4);
  EXPECT_EQ(Unit.ConditionName(), "Cond4");

  // Death (priority 100) purges 90 and below and sets HP to 0; removing it revives.
  Unit.AddCondition(kDeath);
  EXPECT_EQ(Unit.Hp, 0);
  EXPECT_FALSE(Unit.HasCondition(3));
  EXPECT_FALSE(Unit.HasCondition(4));
  Unit.RemoveCondition(kDeath);
  EXPECT_EQ(Unit.Hp, 1);

  // Outside IDs are ignored.
  Unit.AddCondition(0);
  Unit.AddCondition(99);
  Unit.SetConditionTurns(99, 3);
  EXPECT_EQ(Unit.ConditionTurnsOf(99), 0);
  EXPECT_EQ(Unit.MostImportantCondition(), 0);
}

TEST_F(TUnitItemTest, ImportanceBreaksTiesByHigherId) {
  Status(2).Priority = 60;
  Status(3).Priority = 60;
  // 55 is less than ten below 60, so all three conditions stay and can be ranked.
  Status(5).Priority = 55;
  for (int32_t id : {2, 3, 5}) Unit.AddCondition(id);
  EXPECT_EQ(Unit.MostImportantCondition(), 3);
  // TopConditions is a stored ranking that this call refreshes. Equal priorities put 3 before 2,
  // and unused places hold 0.
  Unit.UpdateTopConditions();
  EXPECT_EQ(Unit.TopConditions, (std::array<int32_t, 5>{3, 2, 5, 0, 0}));
}

// Restriction 1 stops the battler from acting, 2 turns it on random enemies and 3 on random
// allies. It counts as incapacitated when restriction 1 comes with a release chance of 0, so
// condition 3, with a chance of 50, blocks acting without incapacitating.
TEST_F(TUnitItemTest, RestrictionsDecideHowTheBattlerActs) {
  Status(2).Restriction = 1;
  Status(2).ReleaseChance = 0;
  Status(3).Restriction = 1;
  Status(3).ReleaseChance = 50;
  Status(4).Restriction = 2;
  Status(5).Restriction = 3;
  Status(5).HitRateFactor = 40;
  struct TCase {
    int32_t Condition;
    bool CanAct, Enemies, Allies, Incapacitated;
  };
  const TCase cases[] = {
      {0, true, false, false, false}, {2, false, false, false, true}, {3, false, false, false, false},
      {4, true, true, false, false},  {5, true, false, true, false},
  };
  for (const TCase& c : cases) {
    Unit.ConditionTurns.assign(6, 0);
    if (c.Condition != 0) Unit.ConditionTurns[static_cast<size_t>(c.Condition - 1)] = 1;
    EXPECT_EQ(Unit.CanAct(), c.CanAct) << c.Condition;
    EXPECT_EQ(Unit.AttacksEnemiesAtRandom(), c.Enemies) << c.Condition;
    EXPECT_EQ(Unit.AttacksAlliesAtRandom(), c.Allies) << c.Condition;
    EXPECT_EQ(Unit.IsIncapacitated(), c.Incapacitated) << c.Condition;
  }
  // Relies on the last row of the table, which leaves condition 5 and its factor of 40 in place.
  EXPECT_EQ(Unit.MinHitRate(), 40);
}

TEST_F(TUnitItemTest, ConditionsInBattleCancelWhatTheBattlerCanNoLongerDo) {
  InScene(snBattle);
  Status(kSleep).Restriction = 1;
  Unit.Hp = 30;
  Unit.Action.Kind = TQelgUnitActItem::Basic;
  Unit.Charged = true;
  Unit.AddCondition(kSleep);
  EXPECT_EQ(Unit.Action.Kind, TQelgUnitActItem::Nothing);
  EXPECT_FALSE(Unit.Charged);
  EXPECT_EQ(Unit.Pose, 9);

  // Sleep is lifted first, so that the pose and the cleared values below come from death alone.
  Unit.RemoveCondition(kSleep);
  Unit.AttackChange = 12;
  Unit.Gauge = 5000;
  Unit.AddCondition(kDeath);
  EXPECT_EQ(Unit.Pose, 7);
  EXPECT_EQ(Unit.AttackChange, 0);
  EXPECT_EQ(Unit.Gauge, 0);
}

TEST_F(TUnitItemTest, ResistanceMovesOneStepEachWay) {
  // Attribute 1 starts at the lowest rank, 2 in the middle and 3 at the highest. Strengthening
  // raises the rank number by one and weakening lowers it.
  Unit.Ranks = {0, 2, 4, 2, 2, 2, 2, 2};
  EXPECT_FALSE(Unit.WeakenResistance(1));  // rank A
  EXPECT_TRUE(Unit.StrengthenResistance(1));
  EXPECT_EQ(Unit.EffectiveAttributeRank(1), 1);
  EXPECT_TRUE(Unit.StrengthenResistance(2));
  // The shift may be at most one step from the base rank, even though rank 4 is still free. From
  // +1, two weakenings lead through 0 to -1, giving rank 2 - 1 = 1, and a third is refused.
  EXPECT_FALSE(Unit.StrengthenResistance(2));
  EXPECT_EQ(Unit.AttributeShift(2), 1);
  EXPECT_TRUE(Unit.WeakenResistance(2));
  EXPECT_TRUE(Unit.WeakenResistance(2));
  EXPECT_FALSE(Unit.WeakenResistance(2));
  EXPECT_EQ(Unit.EffectiveAttributeRank(2), 1);
  EXPECT_FALSE(Unit.StrengthenResistance(3));  // rank E
  EXPECT_FALSE(Unit.StrengthenResistance(9));  // no such attribute
}

TEST_F(TUnitItemTest, SealsAndCostsRefuseSkills) {
  InScene(snBattle);
  TQelSkillItem& fire = Db->Skill.GetOrCreate(kFire);
  fire.AttackInfluence = 5;
  Status(kSilence).SealsAttackSkills = true;
  Status(kSilence).AttackSealLevel = 5;
  Unit.Sp = 5;
  EXPECT_TRUE(Unit.CanUseSkill(kFire));
  // A skill is sealed when its influence reaches the seal level: 5 against 5 is refused, while 5
  // against the 6 set below is allowed. The condition stays on throughout, so the changed record
  // takes effect at once.
  Unit.AddCondition(kSilence);
  EXPECT_FALSE(Unit.CanUseSkill(kFire));
  Status(kSilence).AttackSealLevel = 6;
  EXPECT_TRUE(Unit.CanUseSkill(kFire));
  Unit.Sp = 4;
  EXPECT_FALSE(Unit.CanUseSkill(kFire));
  EXPECT_FALSE(Unit.CanUseSkill(0));
  EXPECT_FALSE(Unit.CanUseSkill(77));
  InScene(snField);
  // Ample SP, so the refusal comes from the scene and not from the cost.
  Unit.Sp = 50;
  EXPECT_FALSE(Unit.CanUseSkill(kFire));
}

TEST_F(TUnitItemTest, WhichTargetsASkillWouldAffect) {
  TQelSkillItem& revive = Db->Skill.GetOrCreate(10);
  revive.Scope = TQelSkillItem::OneAlly;
  SetListed(revive.ConditionCount, revive.Conditions, kDeath);
  TQelSkillItem& cure = Db->Skill.GetOrCreate(11);
  cure.Scope = TQelSkillItem::OneAlly;
  SetListed(cure.ConditionCount, cure.Conditions, kPoison);
  TQelSkillItem& warp = Db->Skill.GetOrCreate(12);
  warp.Type = TQelSkillItem::Teleport;
  Db->Skill.GetOrCreate(13).Type = TQelSkillItem::Switch;
  struct TCase {
    int32_t Skill;
    bool Alive, Poisoned, Expected;
  };
  // Healing and attack skills need a living target, while skill 10, which lifts death, needs a
  // dead one. Skill 11 affects a living target if it has the poison to cure. The teleport skill
  // affects no battler, and the switch skill passes even on a dead one.
  const TCase cases[] = {
      {kFire, true, false, true},  {kFire, false, false, false}, {kHeal, true, false, true},
      {kHeal, false, false, false}, {10, false, false, true},    {10, true, false, false},
      {11, true, false, false},     {11, true, true, true},      {12, true, false, false},
      {13, false, false, true},
  };
  for (const TCase& c : cases) {
    Unit.ConditionTurns.assign(6, 0);
    Unit.Hp = c.Alive ? 10 : 0;
    if (c.Poisoned) Unit.ConditionTurns[kPoison - 1] = 1;
    EXPECT_EQ(Unit.SkillWouldAffect(c.Skill), c.Expected) << "skill " << c.Skill << " alive " << c.Alive;
  }
}

TEST_F(TUnitItemTest, FlashFadesLinearlyAndShakeSettles) {
  // Level 10 spread over 10 updates drops by 1 each time: 9 after the first, 5 after the fifth and
  // 0 after the tenth.
  Unit.SetFlash(31, 31, 31, 10, 10);
  std::vector<double> levels;
  for (int i = 0; i < 10; ++i) {
    Unit.UpdateEffects();
    levels.push_back(Unit.FlashLevel);
  }
  EXPECT_NEAR(levels[0], 9, 1e-9);
  EXPECT_NEAR(levels[4], 5, 1e-9);
  EXPECT_NEAR(levels[9], 0, 1e-9);
  Unit.Shake(3, 4, 30);
  for (int i = 0; i < 30; ++i) {
    Unit.UpdateEffects();
    EXPECT_LE(std::abs(Unit.ShakeOffsetX), 7);
  }
  // The offset is back at 0 by the update after the thirty that were asked for.
  Unit.UpdateEffects();
  EXPECT_EQ(Unit.ShakeOffsetX, 0);
}

TEST_F(TUnitItemTest, PopupTimersRunDown) {
  Unit.ShowText("Miss");
  EXPECT_EQ(Unit.PopupTimer, 223);
  EXPECT_FALSE(Unit.PopupVisible());
  // The timer does not fall by one per call: 223 is down to 0 after 24 + 40 = 64 updates. Code
  // that sets it cannot treat the value as a plain number of updates.
  for (int i = 0; i < 24; ++i) Unit.UpdatePopup();
  EXPECT_TRUE(Unit.PopupVisible());
  for (int i = 0; i < 40; ++i) Unit.UpdatePopup();
  EXPECT_EQ(Unit.PopupTimer, 0);
}

TEST_F(TUnitItemTest, ResetForBattleDropsWhatEndsWithTheBattle) {
  Status(kWeak).Persistent = 0;
  Status(kStrong).Persistent = 1;
  // Being persistent is not enough to outlast the battle: with a release chance above 0 the
  // condition is dropped as well.
  Status(kStrong).ReleaseChance = 10;
  Unit.Hp = 20;
  for (int32_t id : {kWeak, kStrong, kPoison}) Unit.AddCondition(id);
  Unit.DefenceChange = 9;
  Unit.Charged = true;
  Unit.ResetForBattle();
  EXPECT_FALSE(Unit.HasCondition(kWeak));
  EXPECT_FALSE(Unit.HasCondition(kStrong));
  EXPECT_TRUE(Unit.HasCondition(kPoison));
  EXPECT_EQ(Unit.DefenceChange, 0);
  EXPECT_FALSE(Unit.Charged);
  EXPECT_EQ(Unit.Action.Kind, TQelgUnitActItem::Nothing);
}

TEST(UnitActItem, ClearLeavesNothingQueued) {
  TQelgUnitActItem action;
  action.Kind = TQelgUnitActItem::Skill;
  action.SkillId = 4;
  action.TargetKind = TQelgUnitActItem::AllMonsters;
  action.Clear();
  EXPECT_EQ(action.Kind, TQelgUnitActItem::Nothing);
  EXPECT_EQ(action.SkillId, 0);
  EXPECT_EQ(action.TargetKind, TQelgUnitActItem::NoTarget);
}

}  // namespace
