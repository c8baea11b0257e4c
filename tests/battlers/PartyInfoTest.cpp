/*
 * Drives the party object that the shared fixture supplies and checks its inventory, gold, timers,
 * turn test, membership, face pictures and averages. Several tests walk a table of cases: they put
 * the party in a start state, make the calls and compare what it then reports. The tests also
 * change heroes directly, and the party's figures, such as fatigue or equipped counts, must follow
 * those heroes. The party starts with hero 1 alone, and the expected member lists count on that.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "BattlersFixture.h"

namespace {

class TPartyInfoTest : public TBattlersTest {};

// Copies the entries by position rather than looking items up by ID, so a comparison also catches
// a wrong order, a duplicate entry or one left behind with a count of 0.
std::vector<std::pair<int32_t, int32_t>> Inventory(const TQelgPartyInfo& party) {
  std::vector<std::pair<int32_t, int32_t>> entries;
  for (int32_t p = 0; p < party.ItemEntryCount; ++p) entries.emplace_back(party.ItemIdAt(p), party.ItemCountAt(p));
  return entries;
}

TEST_F(TPartyInfoTest, InventoryCapsCountsAndKeepsIdsAscending) {
  struct TStep {
    bool Gain;
    int32_t Id;
    int32_t N;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    std::vector<std::pair<int32_t, int32_t>> Expected;
  };
  const TCase cases[] = {
      {"gains add up to the cap", {{true, 3, 60}, {true, 3, 50}}, {{3, 99}}},
      {"a first gain is capped too", {{true, 3, 500}}, {{3, 99}}},
      {"losing more than held removes the entry", {{true, 3, 60}, {true, 3, 50}, {false, 3, 100}}, {}},
      {"new entries go in ID order", {{true, 5, 1}, {true, 2, 1}, {true, 9, 1}}, {{2, 1}, {5, 1}, {9, 1}}},
      {"a removed entry closes the gap", {{true, 5, 1}, {true, 2, 1}, {true, 9, 1}, {false, 5, 1}}, {{2, 1}, {9, 1}}},
      {"item 0 and counts below 1 change nothing", {{true, 0, 5}, {true, 4, 0}, {true, 4, -3}, {false, 8, 1}}, {}},
      {"a huge gain does not overflow", {{true, 4, 1}, {true, 4, INT_MAX}}, {{4, 99}}},
      {"a negative loss changes nothing", {{true, 4, 2}, {false, 4, -5}}, {{4, 2}}},
  };
  for (const TCase& c : cases) {
    // The cases share one party, so each must start from an empty inventory or entries of the case
    // before would show up in the result.
    Party.Reset();
    for (const TStep& step : c.Steps) {
      if (step.Gain) {
        Party.GainItem(step.Id, step.N);
      } else {
        Party.LoseItem(step.Id, step.N);
      }
    }
    EXPECT_EQ(Inventory(Party), c.Expected) << c.Name;
  }
  // The last case leaves a single entry, so position 7 lies past the end just as -1 lies before
  // the start; both read as 0.
  EXPECT_EQ(Party.ItemIdAt(-1), 0);
  EXPECT_EQ(Party.ItemCountAt(7), 0);
}

TEST_F(TPartyInfoTest, UsesOfAUnitAreSpentBeforeItGoes) {
  Db->Item.GetOrCreate(kPotion).Uses = 2;
  Party.GainItem(kPotion, 3);
  // With two uses per unit, the first use leaves all 3 units and marks one use spent; the second
  // takes a unit away and sets the mark back to 0.
  Party.UseItemOnce(kPotion);
  EXPECT_EQ(Party.ItemCount(kPotion), 3);
  EXPECT_EQ(Party.ItemUsesSpent(kPotion), 1);
  Party.UseItemOnce(kPotion);
  EXPECT_EQ(Party.ItemCount(kPotion), 2);
  EXPECT_EQ(Party.ItemUsesSpent(kPotion), 0);

  // Buying or losing some in between starts the count of uses again.
  Party.UseItemOnce(kPotion);
  // The count of units goes from 2 to 3 here and back to 2 with the loss below, which is the count
  // the later checks expect.
  Party.GainItem(kPotion, 1);
  EXPECT_EQ(Party.ItemUsesSpent(kPotion), 0);
  Party.UseItemOnce(kPotion);
  Party.LoseItem(kPotion, 1);
  EXPECT_EQ(Party.ItemUsesSpent(kPotion), 0);

  // Unlimited items and skill-invoking items are never used up.
  Db->Item.GetOrCreate(kPotion).Uses = 0;
  // Uses of 0 stands for no limit, so five uses take nothing from the 2 units.
  for (int i = 0; i < 5; ++i) Party.UseItemOnce(kPotion);
  EXPECT_EQ(Party.ItemCount(kPotion), 2);
  // A single use would normally cost a unit here, so the unchanged count comes from InvokesSkill
  // alone.
  Db->Item.GetOrCreate(kPotion).Uses = 1;
  Db->Item.GetOrCreate(kPotion).InvokesSkill = true;
  Party.UseItemOnce(kPotion);
  EXPECT_EQ(Party.ItemCount(kPotion), 2);
}

// Gold stays within 0 and 999999, and a negative operand works in the other direction: gaining -5
// from 3 gives 0, not -2. Losing INT_MIN from 999999 has a true result beyond 32 bits, so it can't
// be reached by plainly negating or subtracting in int32_t.
TEST_F(TPartyInfoTest, MoneyStaysInRangeWhateverTheOperand) {
  struct TCase {
    int32_t Start;
    bool Gain;
    int32_t N;
    int32_t Expected;
  };
  const TCase cases[] = {
      {100, true, 50, 150},          {999990, true, 50, 999999},   {3, true, -5, 0},
      {5, true, INT_MAX, 999999},    {5, true, INT_MIN, 0},        {100, false, 30, 70},
      {10, false, 30, 0},            {0, false, -2000000, 999999}, {999999, false, INT_MIN, 999999},
      {500, false, INT_MAX, 0},
  };
  for (const TCase& c : cases) {
    Party.Gold = c.Start;
    if (c.Gain) {
      Party.GainGold(c.N);
    } else {
      Party.LoseGold(c.N);
    }
    EXPECT_EQ(Party.Gold, c.Expected) << c.Start << (c.Gain ? " + " : " - ") << c.N;
  }
}

TEST_F(TPartyInfoTest, TimerRunsDownAndStopsAtZeroSeconds) {
  // Held by reference so that the check after the loop sees the refreshes counted during it.
  int& refreshes = Services.Refreshes;
  Party.SetTimer(0, 10);
  // A timer is set with 59 extra frames: 10 x 60 + 59 = 659. It therefore ends at 59 frames, where
  // the whole seconds reach 0, after exactly 600 ticks.
  EXPECT_EQ(Party.TimerFrames(0), 659);
  Party.StartTimer(0, true, false);
  int ticks = 0;
  // The bound of 1000 ends the loop if the timer never stops; the tick count then fails the test
  // instead of hanging it.
  while (Party.TimerActive(0) && ticks < 1000) {
    Party.TickTimers();
    ++ticks;
  }
  EXPECT_EQ(Party.TimerFrames(0), 59);
  EXPECT_EQ(ticks, 600);
  EXPECT_EQ(refreshes, 10);  // at 599, 539, ... 59
  EXPECT_FALSE(Party.Timer1Visible);

  // A timer that does not run in battle stands still there.
  Party.SetTimer(1, 2);
  Party.StartTimer(1, false, false);
  // The argument true marks a tick in battle. The timer keeps its full 2 x 60 + 59 = 179 frames.
  Party.TickTimers(true);
  EXPECT_EQ(Party.TimerFrames(1), 179);

  // The longest time is 5999 seconds, 99 minutes and 59 seconds: 5999 x 60 + 59 = 359999 frames. A
  // negative time gives 0 frames, without the extra 59.
  Party.SetTimer(1, INT_MAX);
  EXPECT_EQ(Party.TimerFrames(1), 359999);
  Party.SetTimer(1, -1);
  EXPECT_EQ(Party.TimerFrames(1), 0);
}

// The condition holds on turns A x N + B with N from 0 up. So 2N + 3 leaves out turn 1, although 1
// is also odd, and A = 0 means turn B alone, with no division by zero.
TEST_F(TPartyInfoTest, TurnConditions) {
  struct TCase {
    int32_t A, B;
    std::vector<int32_t> TrueOn;
  };
  const TCase cases[] = {
      {0, 3, {3}},
      {2, 1, {1, 3, 5, 7}},
      {2, 3, {3, 5, 7}},
      {3, 0, {0, 3, 6}},
  };
  for (const TCase& c : cases) {
    std::vector<int32_t> on;
    for (int32_t turn = 0; turn <= 7; ++turn) {
      Party.TurnCount = turn;
      if (Party.IsTurn(c.A, c.B)) on.push_back(turn);
    }
    EXPECT_EQ(on, c.TrueOn) << c.A << "N + " << c.B;
  }
}

TEST_F(TPartyInfoTest, MembersAreUniqueAtMostFourAndMoveUpOnRemoval) {
  // Hero 1 is already in. The second 2 is a duplicate, and 0 and 70000 name no hero; narrowed to
  // the uint16_t of the list, 70000 would turn into 4464, so the refusal must come before that.
  for (int32_t id : {2, 2, 3, 0, 70000}) Party.AddMember(id);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 2, 3}));
  // Both heroes get records first, so that hero 5 is turned away for lack of room and not for
  // missing data.
  Db->Player.GetOrCreate(4);
  Db->Player.GetOrCreate(5);
  Party.AddMember(4);
  Party.AddMember(5);
  EXPECT_EQ(Party.MemberCount, 4);
  EXPECT_FALSE(Party.IsMember(5));
  Party.RemoveMember(2);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 3, 4}));
  Party.RemoveMember(9);
  EXPECT_EQ(Party.MemberCount, 3);
  // Three members fill positions 0 to 2, so 3 is the first position past the end and gives null.
  EXPECT_EQ(Party.Member(3), nullptr);
  EXPECT_EQ(Party.Member(-1), nullptr);
  ASSERT_NE(Party.Member(1), nullptr);
  EXPECT_EQ(Party.Member(1)->ID, 3);
}

TEST_F(TPartyInfoTest, FacesFollowTheirMembers) {
  // Each face file is a 4 x 4 grid of cells filled with the hero's ID.
  Services.Picture = [](TVesperSheet& sheet, const std::string& name, const std::string& folder) {
    ASSERT_EQ(folder, "FaceSet");
    sheet.SetSize(192, 192);
    // The digit in the file name becomes the pixel value, so one pixel is enough to tell whose
    // face a sheet holds.
    std::fill(sheet.Pixels(), sheet.Pixels() + 192 * 192, static_cast<uint8_t>(name[1] - '0'));
  };
  for (int32_t id = 1; id <= 3; ++id) Db->Player.GetOrCreate(id).FaceFile = "F" + std::to_string(id);
  ResetWorld();
  Party.AddMember(2);
  Party.AddMember(3);
  EXPECT_EQ(Party.Face(1).Pixels()[0], 2);
  // Hero 3 moves up from position 2 to 1, and its face must move along; the sheet at the old
  // position is left empty.
  Party.RemoveMember(2);
  ASSERT_EQ(Party.Face(1).Width(), 48);
  EXPECT_EQ(Party.Face(1).Pixels()[0], 3);
  EXPECT_EQ(Party.Face(2).Width(), 0);
}

TEST_F(TPartyInfoTest, ResetTakesTheStartPartyThatExists) {
  Db->System.PartyCount = 3;
  // Hero 9 has no record and is skipped without leaving a gap, while the others keep the order of
  // the list.
  Db->System.StartParty = {3, 9, 1};
  Party.Gold = 50;
  Party.GainItem(1, 1);
  Party.BattleCount = 4;
  Party.Reset();
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{3, 1}));
  EXPECT_EQ(Party.Gold, 0);
  EXPECT_EQ(Party.ItemEntryCount, 0);
  EXPECT_EQ(Party.BattleCount, 0);
}

// The share of HP counts twice and that of SP once, and the sum is scaled to 100 and taken from
// it. Both shares are held between 0 and 1, so stored values far outside the range can't push
// fatigue below 0 or above 100.
TEST_F(TPartyInfoTest, FatigueFromHpAndSp) {
  TQelgPlayerItem& hero = Hero(1);
  struct TCase {
    int32_t Hp, Sp, Expected;
  };
  const int32_t maxHp = hero.MaxHp();  // 110
  const int32_t maxSp = hero.MaxSp();  // 21
  const TCase cases[] = {
      {maxHp, maxSp, 0},
      {0, 0, 100},
      {maxHp / 2, maxSp, 34},  // 100 - trunc((0.5 x 2 + 1) x 100 / 3)
      {maxHp * 5, maxSp * 5, 0},  // saved values past the maxima
      {-maxHp * 5, 0, 100},
  };
  for (const TCase& c : cases) {
    hero.Hp = c.Hp;
    hero.Sp = c.Sp;
    EXPECT_EQ(Party.Fatigue(), c.Expected) << c.Hp << " HP, " << c.Sp << " SP";
  }
  Party.RemoveMember(1);
  // An empty party has nobody to average over and counts as rested.
  EXPECT_EQ(Party.Fatigue(), 0);
}

TEST_F(TPartyInfoTest, AveragesOfTheMembers) {
  Party.AddMember(2);
  Hero(1).Level = 3;
  Hero(2).Level = 6;
  // The average is cut to a whole number: (3 + 6) / 2 gives 4. Without members both averages are 1
  // rather than 0.
  EXPECT_EQ(Party.AverageLevel(), 4);
  EXPECT_EQ(Party.AverageAgility(), (Hero(1).EffectiveAgility() + Hero(2).EffectiveAgility()) / 2);
  Party.RemoveMember(1);
  Party.RemoveMember(2);
  EXPECT_EQ(Party.AverageLevel(), 1);
  EXPECT_EQ(Party.AverageAgility(), 1);
}

TEST_F(TPartyInfoTest, EquippedItemsCountAsHeld) {
  Party.AddMember(2);
  Party.GainItem(kSword, 2);
  Hero(1).Equip(0, kSword);
  Hero(2).Equip(0, kSword);
  // Equipping takes the swords out of the inventory, so ItemCount alone would report none; HasItem
  // has to look at the members' equipment too.
  EXPECT_EQ(Party.ItemCount(kSword), 0);
  EXPECT_EQ(Party.EquippedCount(kSword), 2);
  EXPECT_TRUE(Party.HasItem(kSword));
  EXPECT_FALSE(Party.HasItem(kAxe));
}

TEST_F(TPartyInfoTest, UsableItemsDependOnTheScene) {
  Item(20, TQelItemItem::SwitchItem).SwitchOnMap = false;
  Db->Item.GetOrCreate(20).SwitchInBattle = true;
  TQelItemItem& healItem = Item(21, TQelItemItem::SkillItem);
  healItem.SkillId = kHeal;
  // Fire aims at a foe, so its item works in battle alone, while the healing item above works in
  // the menu as well.
  Item(22, TQelItemItem::SkillItem).SkillId = kFire;
  Item(23, TQelItemItem::Seed);
  Db->Item.GetOrCreate(kPotion).MapOnly = true;
  struct TCase {
    int32_t ItemId;
    bool Menu, Battle, Field;
  };
  const TCase cases[] = {
      {0, false, false, false},      {kPotion, true, false, false}, {20, false, true, false},
      {21, true, true, false},       {22, false, true, false},     {23, true, false, false},
      {kSword, false, false, false}, {999, false, false, false},
  };
  for (const TCase& c : cases) {
    InScene(snMenu);
    EXPECT_EQ(Party.CanUseItem(c.ItemId), c.Menu) << "menu, item " << c.ItemId;
    InScene(snBattle);
    EXPECT_EQ(Party.CanUseItem(c.ItemId), c.Battle) << "battle, item " << c.ItemId;
    InScene(snField);
    EXPECT_EQ(Party.CanUseItem(c.ItemId), c.Field) << "field, item " << c.ItemId;
  }

  // The healing skill item needs a member who may use it and can act.
  InScene(snMenu);
  Db->Status.GetOrCreate(kSleep).Restriction = 1;
  Hero(1).AddCondition(kSleep);
  EXPECT_FALSE(Party.CanUseItem(21));
  // The condition goes first, so that the second refusal can come only from the item's hero list,
  // which now shuts out hero 1, the one member.
  Hero(1).RemoveCondition(kSleep);
  SetListed(healItem.HeroCount, healItem.Heroes, 1, 0);
  EXPECT_FALSE(Party.CanUseItem(21));
}

}  // namespace
