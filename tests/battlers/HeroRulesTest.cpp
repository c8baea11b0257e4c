// What the skill window reads of a hero, and the bounds a loaded or
// badly authored hero is held to.
#include <gtest/gtest.h>

#include "BattlersFixture.h"
#include "battlers/HeroWindowServices.h"
#include "format/StreamUtils.h"
#include "windows/SkillWindow.h"

namespace {

class THeroRulesTest : public TBattlersTest {
 protected:
  void SetUp() override {
    TBattlersTest::SetUp();
    SetSkillWindowHeroes(&Skills);
  }
  void TearDown() override {
    SetSkillWindowHeroes(nullptr);
    TBattlersTest::TearDown();
  }
  TQelgHeroSkills Skills;
};

TEST_F(THeroRulesTest, SkillCostsAreHalvedByArmourThatHalvesThem) {
  // Hero 1 at level 1 has 21 maximum SP.
  TQelSkillItem& fire = Db->Skill.GetOrCreate(kFire);
  struct TCase {
    int32_t Percent;  // 0: a fixed cost
    int32_t Cost;
    int32_t Whole, Halved;
  };
  const TCase cases[] = {
      {0, 5, 5, 3},   // a fixed cost rounds up
      {0, 1, 1, 1},   {0, 0, 0, 0}, {0, 8, 8, 4},
      {25, 0, 5, 2},  // 21 x 25 div 100 = 5, halved rounding down
      {100, 0, 21, 10},
  };
  Db->Item.GetOrCreate(kHelmet).HalvesSpCost = true;
  Party.GainItem(kHelmet, 1);
  TSkillWindowHeroes& hooks = SkillWindowHeroes();
  for (const TCase& c : cases) {
    fire.CostIsPercent = c.Percent > 0;
    fire.CostPercent = c.Percent;
    fire.Cost = c.Cost;
    Hero(1).Unequip(3);
    EXPECT_EQ(hooks.SpCost(1, kFire), c.Whole) << c.Percent << " " << c.Cost;
    Hero(1).Equip(3, kHelmet);
    EXPECT_EQ(hooks.SpCost(1, kFire), c.Halved) << c.Percent << " " << c.Cost;
  }
}

TEST_F(THeroRulesTest, TheSkillWindowSeesTheHerosListAndFigures) {
  TSkillWindowHeroes& hooks = SkillWindowHeroes();
  EXPECT_EQ(hooks.SkillCount(1), 1);
  EXPECT_EQ(hooks.SkillAt(1, 0), kFire);
  EXPECT_EQ(hooks.SkillAt(1, 1), 0);
  EXPECT_EQ(hooks.SkillCount(2), 0);
  EXPECT_EQ(hooks.SkillAt(2, 0), 0);
  Hero(1).AddCondition(kPoison);
  Db->Status.GetOrCreate(kPoison).Colour = 2;
  Hero(1).Hp = 30;
  const TSkillWindowFigures f = hooks.Figures(1);
  EXPECT_EQ(f.Name, "Hero1");
  EXPECT_EQ(f.Level, 1);
  EXPECT_EQ(f.Hp, 30);
  EXPECT_EQ(f.MaxHp, 110);
  EXPECT_EQ(f.MaxSp, 21);
  EXPECT_EQ(f.ConditionName, "Cond6");
  EXPECT_EQ(f.ConditionColour, 2);
  EXPECT_THROW(hooks.Figures(9), EReferenceError);
  // Fire aims at a foe: usable in battle, not from the menu.
  InScene(snBattle);
  EXPECT_TRUE(hooks.CanUseSkill(1, kFire));
  InScene(snMenu);
  EXPECT_FALSE(hooks.CanUseSkill(1, kFire));
}

TEST_F(THeroRulesTest, ALoadedLevelStaysWithinTheHerosLevels) {
  Db->Player.GetOrCreate(1).MaxLevel = 30;
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-5, 1}, {31, 30}, {150, 30}, {12, 12}};
  for (auto [stored, loaded] : cases) {
    Hero(1).Level = stored;
    TStreamWriter out;
    Heroes.Write(out);
    const std::vector<uint8_t> bytes = out.Bytes();
    TQelgPlayer copy;
    TStreamReader in(bytes);
    copy.Read(in);
    EXPECT_EQ(copy.Hero(1).Level, loaded) << stored;
  }
}

TEST_F(THeroRulesTest, RanksStayBetweenAAndE) {
  TQelPlayerItem& data = Db->Player.GetOrCreate(1);
  data.ConditionRankCount = 2;
  data.ConditionRanks = {9, 3};
  data.AttributeRankCount = 2;
  data.AttributeRanks = {4, 200};
  EXPECT_EQ(Hero(1).ConditionRank(1), 4);
  EXPECT_EQ(Hero(1).ConditionRank(2), 3);
  EXPECT_EQ(Hero(1).ConditionRank(3), 2);  // outside the list
  EXPECT_EQ(Hero(1).AttributeRank(2), 4);
  // Armour with the attribute raises the rank by one, never past E.
  TQelItemItem& shield = Db->Item.GetOrCreate(kShield);
  SetListed(shield.AttributeCount, shield.Attributes, 1);
  Party.GainItem(kShield, 1);
  Hero(1).Equip(1, kShield);
  EXPECT_EQ(Hero(1).AttributeRank(1), 4);
  data.AttributeRanks = {1, 200};
  EXPECT_EQ(Hero(1).AttributeRank(1), 2);
}

}  // namespace
