// The party and hero commands, checked on the hero records as a save reads
// them back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "battlers/BattlersFixture.h"
#include "database/EventCodes.h"
#include "script/HeroCommands.h"

namespace {

// The fake host over the battlers fixture's party and system state, counting
// the field's game-over checks and the sprite refreshes.
class THeroHost : public TFakeScriptHost {
 public:
  // Both records are borrowed. They stay null until SetUp points them at the fixture's own state,
  // and Party() and System() dereference them unchecked, so no command may run before that.
  TQelgPartyInfo* PartyRecord = nullptr;
  TQelgSystem* SystemRecord = nullptr;
  int32_t GameOverChecks = 0;
  int32_t SpriteRefreshes = 0;
  std::vector<std::string> VehicleSprites;

  TQelgPartyInfo& Party() override { return *PartyRecord; }
  TQelgSystem& System() override { return *SystemRecord; }
  void CheckGameOver() override { ++GameOverChecks; }
  void RefreshHeroSprite() override { ++SpriteRefreshes; }
  // Each call is kept as one "vehicle:file:index" string, so a test can compare the whole sequence
  // of calls, their order included.
  void ChangeVehicleSprite(int32_t vehicle, const std::string& file, int32_t index) override {
    VehicleSprites.push_back(std::to_string(vehicle) + ":" + file + ":" + std::to_string(index));
  }
};

class THeroCommandTest : public TBattlersTest {
 protected:
  // The base set-up runs first, then the host gets its records, and only then is it installed, so
  // a script never meets a host with null records.
  void SetUp() override {
    TBattlersTest::SetUp();
    Host.PartyRecord = &Party;
    Host.SystemRecord = &System;
    SetScriptHost(&Host);
  }
  // The host is a member of this fixture, so the global pointer to it is cleared before the
  // fixture goes away.
  void TearDown() override {
    SetScriptHost(nullptr);
    TBattlersTest::TearDown();
  }

  // Runs the list to its end on an interpreter of its own, started with event number 0. The cap of
  // 100 frames turns a script that never finishes into failed expectations instead of a hanging
  // test.
  void Run(const TQelEventScriptList& list) {
    TQelgScripter main;
    main.Start(0, list);
    for (int32_t frames = 0; main.IsRunning() && frames < 100; ++frames) main.Update();
  }
  void RunOne(int32_t code, std::vector<int32_t> args, std::string text = {}) {
    TScriptBuilder b;
    b.Cmd(code, std::move(args), std::move(text));
    Run(b.Build());
  }

  // The hero records as a save file holds them, read back into fresh ones.
  const TQelgPlayerItem& Saved(int32_t id) {
    // Going through Write and Read means that a value which a command changes in memory but the
    // save format does not carry would fail the checks.
    TStreamWriter out;
    Heroes.Write(out);
    const std::vector<uint8_t> bytes = out.Bytes();
    TStreamReader in(bytes);
    SavedHeroes.Read(in);
    // The reference points into SavedHeroes, which the next call reads over, so finish with one
    // result before asking for another.
    return SavedHeroes.Hero(id);
  }

  THeroHost Host;
  TQelgPlayer SavedHeroes;
};

// One hero command on hero 1 (a level-1 party leader with 110 HP, 21 SP,
// defence 21, spirit 31 and a sword, a dagger and a shield in the bag).
struct THeroCase {
  const char* Name;
  int32_t Code;
  std::vector<int32_t> Args;
  // Gets the hero as read back from the save but the live party, because Saved() writes and reads
  // only the hero records.
  std::function<void(const TQelgPlayerItem& saved, const TQelgPartyInfo& party)> Check;
  std::string Text = {};
};

TEST_F(THeroCommandTest, EachCommandChangesTheSavedHero) {
  using H = const TQelgPlayerItem&;
  using P = const TQelgPartyInfo&;
  // In most rows the first two arguments choose the heroes (0 the whole party, 1 a hero by number)
  // and the third is the operation, 0 to add and 1 to take away. The row with INT_MIN takes away
  // the most negative amount. Its negation, 2147483648, does not fit in an int32_t, and the bonus
  // must end at 999 instead of wrapping round to a negative value.
  const THeroCase cases[] = {
      {"gain experience", kCmdChangeExperience, {1, 1, 0, 0, 1500, 0},
       [](H h, P) { EXPECT_EQ(h.Level, 3); EXPECT_EQ(h.Experience, 1500); }},
      {"gain experience from a variable, whole party", kCmdChangeExperience, {0, 0, 0, 1, 7, 0},
       [](H h, P) { EXPECT_EQ(h.Experience, 600); EXPECT_EQ(h.Level, 2); }},
      {"lose experience stops at 0", kCmdChangeExperience, {1, 1, 1, 0, 100, 0},
       [](H h, P) { EXPECT_EQ(h.Experience, 0); EXPECT_EQ(h.Level, 1); }},
      {"gain levels learns the skills on the way", kCmdChangeLevel, {1, 1, 0, 0, 4, 0},
       [](H h, P) { EXPECT_EQ(h.Level, 5); EXPECT_EQ(h.Experience, 4200); EXPECT_TRUE(h.HasSkill(kHeal)); }},
      {"lose levels from level 1 stays at 1", kCmdChangeLevel, {1, 1, 1, 0, 3, 0}, [](H h, P) { EXPECT_EQ(h.Level, 1); }},
      {"raise max HP", kCmdChangeParameter, {1, 1, 0, 0, 0, 50},
       [](H h, P) { EXPECT_EQ(h.MaxHpBonus, 50); EXPECT_EQ(h.MaxHp(), 160); EXPECT_EQ(h.Hp, 110); }},
      {"lower attack", kCmdChangeParameter, {1, 1, 1, 2, 0, 5}, [](H h, P) { EXPECT_EQ(h.AttackBonus, -5); }},
      {"lower agility by the most negative amount", kCmdChangeParameter, {1, 1, 1, 5, 0, INT_MIN},
       [](H h, P) { EXPECT_EQ(h.AgilityBonus, 999); }},
      {"an unknown parameter changes nothing", kCmdChangeParameter, {1, 1, 0, 6, 0, 5},
       [](H h, P) { EXPECT_EQ(h.MaxHpBonus + h.AttackBonus + h.AgilityBonus, 0); }},
      {"learn a skill", kCmdChangeSkills, {1, 1, 0, 0, kBlaze}, [](H h, P) { EXPECT_TRUE(h.HasSkill(kBlaze)); }},
      {"forget a skill", kCmdChangeSkills, {1, 1, 1, 0, kFire}, [](H h, P) { EXPECT_FALSE(h.HasSkill(kFire)); }},
      {"equip a weapon from the bag", kCmdChangeEquipment, {1, 1, 0, 0, kSword},
       [](H h, P p) { EXPECT_EQ(h.EquipmentAt(0), kSword); EXPECT_EQ(p.ItemCount(kSword), 0); }},
      {"equip a shield by its kind", kCmdChangeEquipment, {1, 1, 0, 0, kShield}, [](H h, P) { EXPECT_EQ(h.EquipmentAt(1), kShield); }},
      {"something that is no equipment is ignored", kCmdChangeEquipment, {1, 1, 0, 0, kPotion},
       [](H h, P p) { EXPECT_FALSE(h.IsEquipped(kPotion)); EXPECT_EQ(p.ItemCount(kPotion), 1); }},
      {"lose HP", kCmdChangeHp, {1, 1, 1, 0, 30, 0}, [](H h, P) { EXPECT_EQ(h.Hp, 80); }},
      {"damage that may not kill leaves 1", kCmdChangeHp, {1, 1, 1, 0, 999, 0},
       [](H h, P) { EXPECT_EQ(h.Hp, 1); EXPECT_FALSE(h.HasCondition(kDeath)); }},
      {"damage that may kill", kCmdChangeHp, {1, 1, 1, 0, 999, 1},
       [](H h, P) { EXPECT_EQ(h.Hp, 0); EXPECT_TRUE(h.HasCondition(kDeath)); }},
      {"lose SP", kCmdChangeSp, {1, 1, 1, 0, 5}, [](H h, P) { EXPECT_EQ(h.Sp, 16); }},
      {"add a condition", kCmdChangeCondition, {1, 1, 0, kPoison}, [](H h, P) { EXPECT_EQ(h.ConditionTurnsOf(kPoison), 1); }},
      {"simulated attack: 100 - 21 - 31", kCmdSimulatedAttack, {1, 1, 100, 400, 800, 0, 1, 3},
       [](H h, P) { EXPECT_EQ(h.Hp, 110 - 48); }},
      {"simulated attack weaker than the defence does nothing", kCmdSimulatedAttack, {1, 1, 10, 400, 800, 0, 0, 0},
       [](H h, P) { EXPECT_EQ(h.Hp, 110); }},
      {"rename", kCmdChangeHeroName, {1}, [](H h, P) { EXPECT_EQ(h.Name(), "Alder"); }, "Alder"},
      {"the database name stores the stand-in", kCmdChangeHeroName, {1}, [](H h, P) { EXPECT_EQ(h.NameText, "\x01"); }, "Hero1"},
      {"title", kCmdChangeHeroTitle, {1}, [](H h, P) { EXPECT_EQ(h.Title(), "Ranger"); }, "Ranger"},
      {"sprite", kCmdChangeHeroSprite, {1, 3, 1},
       [](H h, P) { EXPECT_EQ(h.SpriteFile(), "Walker"); EXPECT_EQ(h.SpriteIndex(), 3); EXPECT_EQ(h.SpriteTransparency(), 3); },
       "Walker"},
      {"face", kCmdChangeHeroFace, {1, 6}, [](H h, P) { EXPECT_EQ(h.FaceFile(), "Faces2"); EXPECT_EQ(h.FaceIndex(), 6); }, "Faces2"},
  };
  for (const THeroCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row counts on a fresh hero and bag. If experience carried over, the row that loses 100
    // would start from the 1500 and 600 gained before it and never reach 0. The items are added
    // after the reset, one of each, which the checks for counts of 0 and 1 rely on.
    ResetWorld();
    for (int32_t item : {kSword, kDagger, kShield, kPotion}) Party.GainItem(item, 1);
    // Read by the row whose operand is a variable: {0, 0, 0, 1, 7, 0} gives the whole party the
    // value of variable 7, so hero 1 gets 600 experience and reaches level 2.
    System.SetVariable(7, 600);
    RunOne(c.Code, c.Args, c.Text);
    c.Check(Saved(1), Party);
  }
}

TEST_F(THeroCommandTest, AnUnknownOperationChangesNothing) {
  // Each line holds the command code followed by its arguments. The third argument, the operation,
  // is neither 0 nor 1 in any of them, while the rest would be a normal change.
  const std::vector<int32_t> lines[] = {
      {kCmdChangeExperience, 1, 1, 2, 0, 600, 0}, {kCmdChangeLevel, 1, 1, -1, 0, 3, 0}, {kCmdChangeParameter, 1, 1, 2, 0, 0, 50},
      {kCmdChangeSkills, 1, 1, 2, 0, kFire},  {kCmdChangeEquipment, 1, 1, 2, 0, 0},     {kCmdChangeHp, 1, 1, 2, 0, 30, 1},
      {kCmdChangeSp, 1, 1, 7, 0, 5},      {kCmdChangeCondition, 1, 1, 2, kPoison},
  };
  // Taken once, ahead of the loop. Comparing the full byte stream catches a change to any saved
  // field of any hero, not just the one that the command is about.
  TStreamWriter before;
  Heroes.Write(before);
  for (const std::vector<int32_t>& l : lines) {
    RunOne(l.front(), std::vector<int32_t>(l.begin() + 1, l.end()));
    TStreamWriter after;
    Heroes.Write(after);
    EXPECT_EQ(after.Bytes(), before.Bytes()) << l.front();
  }
  // The HP line has its may-kill flag set, and even so an unknown operation must not get as far as
  // the game-over check.
  EXPECT_EQ(Host.GameOverChecks, 0);
}

TEST_F(THeroCommandTest, SimulatedAttackStoresTheDamage) {
  // The last two arguments are a store flag and a variable number. With the flag at 1 the damage,
  // 100 - 21 - 31 = 48, goes to variable 3. The second attack has the flag at 0 and must leave
  // variable 4 at 0.
  RunOne(kCmdSimulatedAttack, {1, 1, 100, 400, 800, 0, 1, 3});
  EXPECT_EQ(System.GetVariable(3), 48);
  RunOne(kCmdSimulatedAttack, {1, 1, 100, 400, 800, 0, 0, 4});
  EXPECT_EQ(System.GetVariable(4), 0);
}

TEST_F(THeroCommandTest, HeroesChosenByNumberVariableOrParty) {
  // The party is now heroes 1 and 2. Hero 3 stays outside, so its SP must remain 21 when the whole
  // party loses 10, yet it can still be reached through a variable.
  Party.AddMember(2);
  System.SetVariable(9, 3);
  RunOne(kCmdChangeSp, {0, 0, 1, 0, 10});  // the whole party loses 10 SP
  RunOne(kCmdChangeHp, {2, 9, 1, 0, 7, 0});  // hero 3 by variable 9
  RunOne(kCmdChangeHp, {1, 2, 1, 0, 4, 0});  // hero 2 by number
  RunOne(kCmdChangeHp, {7, 1, 1, 0, 4, 0});  // no such selector
  EXPECT_EQ(Saved(1).Sp, 11);
  EXPECT_EQ(Saved(2).Sp, 11);
  EXPECT_EQ(Saved(3).Sp, 21);
  EXPECT_EQ(Saved(3).Hp, 103);
  EXPECT_EQ(Saved(2).Hp, 106);
  EXPECT_EQ(Saved(1).Hp, 110);
  // A hero number without a record is an error, whether it is given directly (42) or comes out of
  // a variable (0 below). This differs from the unknown selector 7 above, which is passed over
  // silently.
  EXPECT_THROW(RunOne(kCmdChangeHp, {1, 42, 1, 0, 4, 0}), EReferenceError);
  System.SetVariable(9, 0);
  EXPECT_THROW(RunOne(kCmdFullRecovery, {2, 9}), EReferenceError);
}

TEST_F(THeroCommandTest, TheFieldChecksForTheEndOfTheGame) {
  RunOne(kCmdChangeHp, {0, 0, 1, 0, 999, 1});
  EXPECT_EQ(Host.GameOverChecks, 1);
  // The same deadly command in the battle scene must leave the count at 1, since the check belongs
  // to the field.
  InScene(snBattle);
  RunOne(kCmdChangeHp, {0, 0, 1, 0, 999, 1});
  EXPECT_EQ(Host.GameOverChecks, 1);
  // An empty party and the whole party: nothing at all happens.
  InScene(snField);
  // Hero 1 was the only member, so the recovery has nobody to act on. Its HP stays 0 and no
  // further game-over check is made.
  Party.RemoveMember(1);
  RunOne(kCmdFullRecovery, {0, 0});
  EXPECT_EQ(Host.GameOverChecks, 1);
  EXPECT_EQ(Saved(1).Hp, 0);
}

TEST_F(THeroCommandTest, LevelUpMessagesOnlyWhenAsked) {
  // The last argument asks for messages. It is 0 here, so climbing from level 1 to 5 says nothing,
  // and the hero now stands at the 4200 experience of level 5, from which the next two sums start.
  RunOne(kCmdChangeLevel, {1, 1, 0, 0, 4, 0});
  EXPECT_TRUE(Messages.empty());
  RunOne(kCmdChangeExperience, {1, 1, 0, 0, 600, 1});  // 4800: level 6 needs 6000
  EXPECT_TRUE(Messages.empty());
  RunOne(kCmdChangeExperience, {1, 1, 0, 0, 1800, 1});  // 6600: level 6
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows, so
  // "\x016" would be read as one character instead of the control character and a 6.
  EXPECT_EQ(Messages, (std::vector<std::string>{"Hero1  Lv\x01" "6\x01 up!", ""}));
}

TEST_F(THeroCommandTest, RemovingEquipmentNamesAValidSlotOrAll) {
  Party.GainItem(kSword, 1);
  Party.GainItem(kArmour, 1);
  Party.GainItem(kRing, 1);
  RunOne(kCmdChangeEquipment, {1, 1, 0, 0, kSword});
  RunOne(kCmdChangeEquipment, {1, 1, 0, 0, kArmour});
  RunOne(kCmdChangeEquipment, {1, 1, 0, 0, kRing});
  // For removal the fourth argument is a slot from 0 to 4, or 5 for all of them. The four values
  // tried here lie outside that range and must leave sword, armour and ring in slots 0, 2 and 4.
  for (int32_t slot : {-1, 6, 9999, INT_MIN}) RunOne(kCmdChangeEquipment, {1, 1, 1, slot});
  EXPECT_EQ(Saved(1).Equipment, (std::array<uint16_t, 5>{kSword, 0, kArmour, 0, kRing}));
  RunOne(kCmdChangeEquipment, {1, 1, 1, 2});
  EXPECT_EQ(Saved(1).Equipment, (std::array<uint16_t, 5>{kSword, 0, 0, 0, kRing}));
  RunOne(kCmdChangeEquipment, {1, 1, 1, 5});
  EXPECT_EQ(Saved(1).Equipment, (std::array<uint16_t, 5>{}));
  // Removed items go back to the bag: one sword, one armour and one ring make 3, so nothing is
  // lost or doubled on the way.
  EXPECT_EQ(Party.ItemCount(kSword) + Party.ItemCount(kArmour) + Party.ItemCount(kRing), 3);
  // Item 77 must throw, unlike the potion in the table above, which has a record but is no
  // equipment and is therefore ignored.
  EXPECT_THROW(RunOne(kCmdChangeEquipment, {1, 1, 0, 0, 77}), EReferenceError);
}

TEST_F(THeroCommandTest, ASecondWeaponGoesToTheFreeHand) {
  TQelgPlayerItem& hero = Hero(2);  // may hold two weapons
  struct TCase {
    const char* Name;
    // Shield is what slot 1 holds. For a hero with two weapons that slot doubles as the second
    // hand, which is why one row puts a dagger there.
    int32_t Held, Shield, New, Slot;
  };
  const TCase cases[] = {
      {"empty hands: the first", 0, 0, kSword, 0},
      {"one-handed in the first: the second", kSword, 0, kDagger, 1},
      {"the second hand taken: the first", kSword, kDagger, kSword, 0},
      {"a two-handed new weapon: the first", kSword, 0, kAxe, 0},
      {"a two-handed held weapon: the first", kAxe, 0, kDagger, 0},
      {"armour keeps its own slot", kSword, 0, kArmour, 2},
  };
  for (const TCase& c : cases) {
    // Written straight into the record, so the slot choice is tested alone, with no item needed in
    // the bag and nothing left over from the previous row.
    hero.Equipment = {static_cast<uint16_t>(c.Held), static_cast<uint16_t>(c.Shield), 0, 0, 0};
    EXPECT_EQ(EquipSlotFor(hero, Db->Item.Get(c.New)), c.Slot) << c.Name;
  }
  EXPECT_EQ(EquipSlotFor(Hero(1), Db->Item.Get(kDagger)), 0);  // one hand only
  // -1 means that no slot fits, which is the answer for an item that cannot be worn.
  EXPECT_EQ(EquipSlotFor(Hero(1), Db->Item.Get(kPotion)), -1);
}

TEST_F(THeroCommandTest, PartyChangesRefreshTheSpriteAndTheEvents) {
  // The second argument of the party command tells whether the third is a hero number or a
  // variable. So {0, 1, 2} adds hero 3, and the members go from 1 to 1, 2, then 1, 2, 3, and after
  // the removal 2, 3.
  System.SetVariable(2, 3);
  RunOne(kCmdChangeParty, {0, 0, 2});
  RunOne(kCmdChangeParty, {0, 1, 2});
  RunOne(kCmdChangeParty, {1, 0, 1});
  RunOne(kCmdChangeParty, {5, 0, 2});  // no such operation
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{2, 3}));
  // Three valid changes give three of each refresh and check. The fourth command, with operation
  // 5, must not add to any of the counts.
  EXPECT_EQ(Host.SpriteRefreshes, 3);
  EXPECT_EQ(Host.Refreshes, 3);
  EXPECT_EQ(Host.GameOverChecks, 3);
  EXPECT_THROW(RunOne(kCmdChangeParty, {0, 0, 12}), EReferenceError);
  // The failed lookup of hero 12 must come before the party is touched, so the count is still 2
  // after the exception.
  EXPECT_EQ(Party.MemberCount, 2);
}

TEST_F(THeroCommandTest, FaceReloadsOnlyItsMembersAndVehiclesTakeTheirSprite) {
  RunOne(kCmdChangeHeroFace, {1, 2}, "Faces");
  EXPECT_EQ(Saved(1).FaceFile(), "Faces");
  RunOne(kCmdChangeHeroSprite, {1, 0, 0}, "Walker");
  // Exactly one refresh after both commands shows that the sprite change asked for it and the face
  // change did not.
  EXPECT_EQ(Host.SpriteRefreshes, 1);
  RunOne(kCmdChangeVehicleSprite, {2, 5}, "Ships");
  EXPECT_EQ(Host.VehicleSprites, (std::vector<std::string>{"2:Ships:5"}));
}

TEST_F(THeroCommandTest, FullRecoveryAfterDeath) {
  RunOne(kCmdChangeHp, {1, 1, 1, 0, 999, 1});
  RunOne(kCmdChangeCondition, {1, 1, 0, kPoison});
  // Takes 99 SP although the hero has only 21, so the recovery has to fill SP from an exhausted
  // state as well as lift death and poison.
  RunOne(kCmdChangeSp, {1, 1, 1, 0, 99});
  RunOne(kCmdFullRecovery, {1, 1});
  const TQelgPlayerItem& saved = Saved(1);
  EXPECT_EQ(saved.Hp, 110);
  EXPECT_EQ(saved.Sp, 21);
  EXPECT_FALSE(saved.HasCondition(kDeath));
  EXPECT_FALSE(saved.HasCondition(kPoison));
}

// --- The host's questions about heroes and monsters.

TEST_F(THeroCommandTest, ConditionalBranchOnAHero) {
  Party.GainItem(kSword, 1);
  // The state is set directly on the record, not by commands, so that a failure here points at the
  // host's answers.
  Hero(1).Equip(0, kSword);
  Hero(1).AddCondition(kPoison);
  Hero(1).Hp = 70;
  struct TCase {
    int32_t Hero, SubType, Value;
    const char* Text;
    bool Holds;
  };
  // Sub-type 0 asks for party membership, 1 for the name, 2 for at least a level, 3 for at least
  // an HP value, 4 for a skill, 5 for worn equipment and 6 for a condition. With 70 HP the value
  // 70 holds and 71 does not. Condition 0 and sub-types outside the range are false.
  const TCase cases[] = {
      {1, 0, 0, "", true},      {2, 0, 0, "", false},        {42, 0, 0, "", false},
      {1, 1, 0, "Hero1", true}, {1, 1, 0, "Hero2", false},   {1, 2, 1, "", true},
      {1, 2, 2, "", false},     {1, 3, 70, "", true},        {1, 3, 71, "", false},
      {1, 4, kFire, "", true},  {1, 4, kHeal, "", false},    {1, 5, kSword, "", true},
      {2, 5, kSword, "", false}, {1, 6, kPoison, "", true},  {1, 6, kSleep, "", false},
      {1, 6, 0, "", false},     {1, 7, 0, "", false},        {1, -1, 0, "", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Host.HeroCondition(c.Hero, c.SubType, c.Value, c.Text), c.Holds)
        << c.Hero << " " << c.SubType << " " << c.Value;
  }
  // Asking the level of hero 42 needs its record and throws, while asking whether 42 is in the
  // party is simply false.
  EXPECT_THROW(Host.HeroCondition(42, 2, 1, ""), EReferenceError);

  TScriptBuilder b;
  // The same question through the interpreter: 70 HP is at least 50, so the first branch sets
  // variable 1 to 1. It is not at least 90, so the next line takes its Else and sets variable 2 to
  // 2.
  b.If({5, 1, 3, 50}).SetVar(1, 0, 1).Else().SetVar(1, 0, 2).End();
  b.If({5, 1, 3, 90}).SetVar(2, 0, 1).Else().SetVar(2, 0, 2).End();
  Run(b.Build());
  EXPECT_EQ(System.GetVariable(1), 1);
  EXPECT_EQ(System.GetVariable(2), 2);
}

TEST_F(THeroCommandTest, VariablesReadHeroValues) {
  Party.GainItem(kSword, 1);
  // Two rings, one of which is put on below, so that the count of worn rings and the count in the
  // bag are each 1.
  Party.GainItem(kRing, 2);
  Hero(1).Equip(0, kSword);
  Hero(1).Equip(4, kRing);
  Hero(1).GainExp(700, false);
  Hero(1).Sp = 9;
  // Level 2: HP 120, SP 22, attack 12 + 10, defence 22, spirit 32, agility 42 + 3.
  const int32_t expected[] = {2, 700, 110, 9, 120, 22, 22, 22, 32, 45, kSword, 0, 0, 0, kRing, 0};
  for (int32_t which = 0; which <= 15; ++which) {
    TScriptBuilder b;
    b.Cmd(kCmdChangeVariables, {0, 5, 5, 0, 5, 1, which});
    Run(b.Build());
    EXPECT_EQ(System.GetVariable(5), expected[which]) << which;
  }
  TScriptBuilder b;
  b.Cmd(kCmdChangeVariables, {0, 6, 6, 0, 4, kRing, 1})    // rings worn by the party
      .Cmd(kCmdChangeVariables, {0, 7, 7, 0, 4, kRing, 0})  // rings in the bag
      .Cmd(kCmdChangeVariables, {0, 8, 8, 0, 5, 2, 0});     // a hero outside the party
  Run(b.Build());
  EXPECT_EQ(System.GetVariable(6), 1);
  EXPECT_EQ(System.GetVariable(7), 1);
  EXPECT_EQ(System.GetVariable(8), 1);
  TScriptBuilder missing;
  missing.Cmd(kCmdChangeVariables, {0, 8, 8, 0, 5, 99, 0});
  EXPECT_THROW(Run(missing.Build()), EReferenceError);
}

// A battle of one monster: hero 3's record stands in for it.
class TOneMonsterRoster : public TQelgBattleRoster {
 public:
  explicit TOneMonsterRoster(TQelgUnitItem* monster) : Monster(monster) {}
  // Counts one position more than there are monsters, so position 1 is within range but null and
  // the host has to cope with both kinds of absence.
  int32_t MonsterCount() const override { return 2; }
  TQelgUnitItem* MonsterAt(int32_t position) const override { return position == 0 ? Monster : nullptr; }
  int32_t AttackDamage(const TQelgUnitItem&, const TQelgUnitItem&) const override { return 0; }
  int32_t SkillDamage(const TQelgUnitItem&, const TQelgUnitItem&, int32_t) const override { return 0; }
  TQelgUnitItem* Monster;
};

TEST_F(THeroCommandTest, VariablesReadMonsterValuesInBattle) {
  TQelgUnitItem& monster = Hero(3);
  monster.Hp = 77;
  EXPECT_EQ(Host.MonsterValue(0, 0), 0);  // no battle
  TOneMonsterRoster roster(&monster);
  SetBattleRoster(&roster);
  // The order is HP, SP, maximum HP, maximum SP, attack, defence, spirit, agility. Unlike the
  // hero's list it has no level or experience, so the same number means something else here.
  // Number 8 is past the end.
  const int32_t expected[] = {77, 21, 110, 21, 11, 21, 31, 41, 0};
  for (int32_t which = 0; which <= 8; ++which) EXPECT_EQ(Host.MonsterValue(0, which), expected[which]) << which;
  EXPECT_EQ(Host.MonsterValue(1, 0), 0);  // an empty position
  EXPECT_EQ(Host.MonsterValue(2, 0), 0);
  EXPECT_EQ(Host.MonsterValue(-1, 0), 0);
}

// --- The damage of the simulated attack.

struct TAttackCase {
  const char* Name;
  int32_t Power, DefenceFactor, SpiritFactor, Variance, Defence, Spirit;
  bool Highest;  // the random draw is its highest value, else 0
  int32_t Expected;
};

TEST(SimulatedAttackDamage, Table) {
  // In the truncation row 399 / 400 and 799 / 800 each become 0, so 100 is left. Adding the
  // fractions first would give 1.99 and take away 1. Variance 10 spreads a damage of 10 from 5 to
  // 15. In the last row the damage falls to 0, and the smallest spread of 1 then lifts it to 1 at
  // the highest draw.
  const TAttackCase cases[] = {
      {"defence factor 400 subtracts the defence", 100, 400, 0, 0, 50, 0, false, 50},
      {"spirit factor 800 subtracts the spirit", 100, 0, 800, 0, 0, 30, false, 70},
      {"each product truncates on its own", 100, 1, 1, 0, 399, 799, false, 100},
      {"never below 0", 10, 400, 800, 0, 999, 999, false, 0},
      {"variance: lowest", 10, 0, 0, 10, 0, 0, false, 5},
      {"variance: highest", 10, 0, 0, 10, 0, 0, true, 15},
      {"variance on 0 damage still spreads by 1", 0, 0, 0, 5, 0, 0, true, 1},
      {"a wide spread never heals", 10, 0, 0, 1000, 0, 0, false, 0},
      {"a negative variance is none", 10, 0, 0, -50, 0, 0, true, 10},
      {"huge factors do not wrap", INT_MAX, INT_MIN, INT_MIN, 0, 999, 999, false, INT_MAX},
      {"huge products of the variance do not wrap", INT_MAX, 0, 0, INT_MAX, 0, 0, true, INT_MAX},
      {"huge negative products do not wrap", INT_MIN, INT_MAX, INT_MAX, INT_MAX, 999, 999, true, 1},
  };
  for (const TAttackCase& c : cases) {
    // Stays -1 unless the draw is called, which is how the check below proves that a variance of 0
    // or less uses no random number at all.
    int64_t asked = -1;
    const auto draw = [&](int64_t n) {
      asked = n;
      // The draw returns a value from 0 to n - 1, so these are its two ends and the results need
      // no real randomness.
      return c.Highest ? n - 1 : 0;
    };
    EXPECT_EQ(SimulatedAttackDamage(c.Power, c.DefenceFactor, c.SpiritFactor, c.Variance, c.Defence, c.Spirit, draw),
              c.Expected)
        << c.Name;
    if (c.Variance <= 0) {
      EXPECT_EQ(asked, -1) << c.Name;
    }
  }
}

}  // namespace
