// The hero's triggers, random encounters and terrain effects.
#include <gtest/gtest.h>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "input/MultiInput.h"
#include "world/QelgShip.h"
#include "world/EventFixture.h"
#include "world/FakeWorldServices.h"

namespace {

// Adds what the hero needs beyond the map: keys, database, map tree, party services and screen
// effects. Tests call Hero.Update directly, after clearing UpdatedThisFrame, so the events
// themselves do not run and their Started flags can be read.
class EventHero : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    SetMultiInput(&Input);
    SetDataBase(&Db);
    SetQelMapTree(&Tree);
    // The entry has the id of the fixture's map, 1. Item type 1 is used for a map here, while the
    // areas further down have type 2.
    TQelMapTreeItem& entry = Tree.GetOrCreate(1);
    entry.ItemType = 1;
    entry.EncounterSteps = 25;
    Db.Ground.GetOrCreate(1);  // plain terrain under every floor cell
    Hero.AttachServices(&HeroServices);
    SetScreenEffects(&Screen);
  }
  // The services must be detached before the base class part goes: the fakes are members of this
  // class and are destroyed earlier than Hero, which is a member of the base.
  void TearDown() override {
    SetScreenEffects(nullptr);
    Hero.AttachServices(nullptr);
    SetQelMapTree(nullptr);
    SetDataBase(nullptr);
    SetMultiInput(nullptr);
    EventTest::TearDown();
  }
  // Input.Update turns the event into key state at once. A key that was pressed stays held over
  // later hero updates until it is released here.
  void Key(EKey key, bool down) {
    TPlatformEvent event;
    event.Type = down ? EPlatformEventType::KeyDown : EPlatformEventType::KeyUp;
    event.Key = key;
    Input.HandleEvent(event);
    Input.Update();
  }
  // The hero's own frame with the decision key just pressed.
  void PressDecision() {
    Key(EKey::Enter, true);
    Hero.UpdatedThisFrame = false;
    Hero.Update();
    Key(EKey::Enter, false);
  }

  TMultiInput Input;
  TQelDataBase Db;
  TQelMapTree Tree;
  TFakePartyServices HeroServices;
  TFakeScreenEffects Screen;
};

// --- Decision key across counters ------------------------------------------------

struct TCounterCase {
  int32_t Counters;  // counter cells in a row in front of the hero
  bool Starts;       // the event just beyond them starts
};

class EventHeroCounter : public EventHero, public ::testing::WithParamInterface<TCounterCase> {};

// The hero stands at (5, 8) facing up, with n counters from Y 7 upwards and the event right behind
// them. With three counters they fill Y 7, 6 and 5 and the event at Y 4 still starts; with four it
// is at Y 3, out of reach.
TEST_P(EventHeroCounter, DecisionKeyReachesAcrossAtMostThreeCounters) {
  const int32_t n = GetParam().Counters;
  Hero.X = 5;
  Hero.Y = 8;
  Hero.MoveDirection = Hero.SpriteDirection = 0;
  for (int32_t i = 1; i <= n; ++i) SetUpper(5, 8 - i, kEventCounter);
  AddPage(AddEvent(1, 5, 8 - n - 1));
  CreateEvents();
  PressDecision();
  EXPECT_EQ(Running(1).Started, GetParam().Starts);
  EXPECT_EQ(Running(1).StartedByKey, GetParam().Starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventHeroCounter,
                         ::testing::Values(TCounterCase{0, true}, TCounterCase{1, true}, TCounterCase{2, true},
                                           TCounterCase{3, true}, TCounterCase{4, false}));

// The event is two cells up, behind the counter. A touch trigger checks just the cell next to the
// hero, so it finds nothing there.
TEST_F(EventHero, OnlyTheDecisionKeyLooksAcrossACounter) {
  Hero.MoveDirection = 0;
  SetUpper(5, 4, kEventCounter);
  AddPage(AddEvent(1, 5, 3), kTriggerHeroTouch);
  CreateEvents();
  Hero.TriggerInFront(kTriggerHeroTouch, false);
  EXPECT_FALSE(Running(1).Started);
}

// Both events share the hero's cell. The one on his own level is left alone here, since such
// events are triggered from the cell in front. Starting an event also cancels an encounter that
// was waiting, so no battle comes between.
TEST_F(EventHero, DecisionKeyStartsTheEventUnderTheHeroOffHisLevel) {
  AddPage(AddEvent(1, 5, 5), kTriggerDecision, TQelgCharacter::kBelowHero);
  AddPage(AddEvent(2, 5, 5), kTriggerDecision, TQelgCharacter::kHeroLevel);
  CreateEvents();
  Hero.EncounterPending = true;
  Hero.TriggerHere(kTriggerDecision, true);
  EXPECT_TRUE(Running(1).Started);
  EXPECT_TRUE(Running(1).StartedByKey);
  EXPECT_FALSE(Running(2).Started);
  EXPECT_FALSE(Hero.EncounterPending);
}

// The two events cover both ways of triggering, the hero's own cell and the one ahead. Vehicle
// kind 3 has to suppress each of them.
TEST_F(EventHero, NoTriggersFromTheAirship) {
  AddPage(AddEvent(1, 5, 5), kTriggerDecision, TQelgCharacter::kBelowHero);
  AddPage(AddEvent(2, 5, 4), kTriggerDecision);
  CreateEvents();
  Hero.VehicleKind = 3;
  Hero.MoveDirection = 0;
  Hero.TriggerHere(kTriggerDecision, true);
  Hero.TriggerInFront(kTriggerDecision, true);
  EXPECT_FALSE(Running(1).Started);
  EXPECT_FALSE(Running(2).Started);
}

// An event below the hero does not block, so he enters its cell. X is already 6 after the first
// update although the step is still in progress, and the event may start only when it is finished.
// Releasing the key early keeps him from walking on during the loop.
TEST_F(EventHero, WalkingOntoAHeroTouchEventStartsItWhenTheStepEnds) {
  AddPage(AddEvent(1, 6, 5), kTriggerHeroTouch, TQelgCharacter::kBelowHero);
  CreateEvents();
  Key(EKey::Right, true);
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  Key(EKey::Right, false);
  EXPECT_EQ(Hero.X, 6);
  EXPECT_FALSE(Running(1).Started);
  while (!Hero.Idle()) {
    Hero.UpdatedThisFrame = false;
    Hero.Update();
  }
  EXPECT_TRUE(Running(1).Started);
  EXPECT_FALSE(Running(1).StartedByKey);
}

// On the hero's level the event is an obstacle. The step fails and X stays 5, but bumping into it
// counts as a touch and starts it at once.
TEST_F(EventHero, WalkingIntoAHeroTouchEventStartsIt) {
  AddPage(AddEvent(1, 6, 5), kTriggerHeroTouch);
  CreateEvents();
  Key(EKey::Right, true);
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_EQ(Hero.X, 5);
  EXPECT_TRUE(Running(1).Started);
}

// The event is far away at (1, 1), so only its Started flag can be what holds the hero. The key
// stays down throughout, and the two causes are removed one after the other: he moves in the first
// update in which neither applies.
TEST_F(EventHero, AStartedEventOrAReadyCommonEventHoldsTheHero) {
  AddPage(AddEvent(1, 1, 1));
  CreateEvents();
  Running(1).Start();
  Key(EKey::Right, true);
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_EQ(Hero.X, 5);
  Running(1).Started = false;
  World.CommonAutorun = true;
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_EQ(Hero.X, 5);
  World.CommonAutorun = false;
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_EQ(Hero.X, 6);
}

// --- Encounters --------------------------------------------------------------------

// Draws (of 65536) that meet monsters.
int32_t Hits(int64_t counter, int64_t rate, int64_t steps) {
  // Trying every possible draw gives an exact count instead of an estimate, so the odds can be
  // compared as whole numbers.
  int32_t hits = 0;
  for (int32_t draw = 0; draw < 65536; ++draw) hits += TQelgParty::EncounterHits(counter, rate, steps, draw) ? 1 : 0;
  return hits;
}

struct TOddsCase {
  int64_t Step;   // plain terrain: the counter is 100 per step
  int64_t Steps;  // encounter rate
  // Rounded up because draws start at 0: a chance worth 163.84 is met by the draws 0 to 163, which
  // makes 164.
  int32_t Hits;   // ceil(p x 65536)
};

class EventEncounterOdds : public ::testing::TestWithParam<TOddsCase> {};

// At rate 25 the base chance is 1/25, and the expected counts show how it grows with the counter:
// 1/16 of it at step 4, 1/8 at 5, 1/4 at 10, 1/2 at 15 and 20, twice at 25, 8 times at 44 and 16
// times from 45 on. A rate of 0 gives no encounter at all.
TEST_P(EventEncounterOdds, ChanceByStep) {
  EXPECT_EQ(Hits(GetParam().Step * 100, 100, GetParam().Steps), GetParam().Hits);
}

// Rate 25: step 4 1/400 (163.84), step 5 1/200 (327.68), step 45 16/25
// (41943.04); rate 1: 16 times the whole range means certain.
INSTANTIATE_TEST_SUITE_P(Cases, EventEncounterOdds,
                         ::testing::Values(TOddsCase{4, 25, 164}, TOddsCase{5, 25, 328}, TOddsCase{10, 25, 656},
                                           TOddsCase{15, 25, 1311}, TOddsCase{20, 25, 1311}, TOddsCase{25, 25, 5243},
                                           TOddsCase{44, 25, 20972}, TOddsCase{45, 25, 41944},
                                           TOddsCase{1000, 25, 41944}, TOddsCase{2, 1, 65536},
                                           TOddsCase{5, 0, 0}));

TEST(EventEncounter, TerrainRateScalesAndZeroNeverMeets) {
  // The counter is the same as for step 4 on plain terrain; half of 163.84 is 81.92, rounded up to
  // 82.
  EXPECT_EQ(Hits(400, 50, 25), 82);  // half of 1/400
  EXPECT_EQ(Hits(400, 0, 25), 0);
}

// The terrain's value is added as it is, 30 + 30 = 60, and not turned into whole steps.
TEST_F(EventHero, EveryStepRaisesTheCounterByTheTerrainRate) {
  Db.Ground.GetOrCreate(1).EncounterRate = 30;
  Hero.RollEncounter();
  Hero.RollEncounter();
  EXPECT_EQ(Hero.EncounterCounter, 60);
}

// With a rate of 0 the counter is not even raised, so walking here saves nothing up for later.
TEST_F(EventHero, MapWithoutEncountersNeverRolls) {
  Tree.GetOrCreate(1).EncounterSteps = 0;
  for (int i = 0; i < 500; ++i) Hero.RollEncounter();
  EXPECT_EQ(Hero.EncounterCounter, 0);
  EXPECT_FALSE(Hero.EncounterPending);
}

// On plain terrain two steps bring the counter to 200, where rate 1 leaves no draw that misses.
// Meeting monsters resets the counter, so the odds build up from the start again.
TEST_F(EventHero, LongWalkMeetsMonstersAndClearsTheCounter) {
  Tree.GetOrCreate(1).EncounterSteps = 1;  // certain from the second step
  Hero.RollEncounter();
  Hero.RollEncounter();
  EXPECT_TRUE(Hero.EncounterPending);
  EXPECT_EQ(Hero.EncounterCounter, 0);
}

// Records each battle the hero asks for in place of fighting it, so tests can look at the chosen
// group, background and terrain.
class EventHeroBattle : public EventHero {
 protected:
  void SetUp() override {
    EventHero::SetUp();
    HeroServices.Battle = [this](const TQelgEncounter& e) { Battles.push_back(e); };
    // Terrain 1 under the hero; group 2 may be met only on terrain 2.
    Db.MonGroup.GetOrCreate(1);
    TQelMonGroupItem& picky = Db.MonGroup.GetOrCreate(2);
    // The entry for terrain t is at index t - 1, so {0, 1} forbids terrain 1 and allows terrain 2.
    picky.TerrainSet = {0, 1};
    picky.TerrainCount = 2;
    Db.Ground.GetOrCreate(1).BackdropName = "Meadow";
  }
  // Adding the same group twice is allowed and makes two entries.
  void Meet(TQelMapTreeItem& entry, int32_t group) { entry.Encounters.Append().MonGroupID = group; }

  std::vector<TQelgEncounter> Battles;
};

// Both areas belong to map 1, but only the first rectangle holds the hero at (5, 5). The map has
// no groups of its own, so the battle has to come from an area. Background and terrain id are
// those of the ground under him.
TEST_F(EventHeroBattle, GroupsOfTheMapAndOfAreasAroundTheHeroAreCandidates) {
  TQelMapTreeItem& area = Tree.GetOrCreate(2);
  area.ItemType = 2;
  area.ParentID = 1;
  area.AreaRect = {4, 4, 6, 6};  // holds the hero at 5, 5
  Meet(area, 1);
  TQelMapTreeItem& far = Tree.GetOrCreate(3);
  far.ItemType = 2;
  far.ParentID = 1;
  far.AreaRect = {0, 0, 2, 2};
  Meet(far, 1);
  Meet(far, 1);
  Hero.EncounterPending = true;
  Hero.StartEncounter();
  ASSERT_EQ(Battles.size(), 1u);
  EXPECT_FALSE(Hero.EncounterPending);
  EXPECT_EQ(Battles[0].MonsterGroupId, 1);
  EXPECT_EQ(Battles[0].BackgroundName, "Meadow");
  EXPECT_EQ(Battles[0].TerrainId, 1);
}

// Unsuitable groups are removed before the draw, not after it. If one could be drawn and then
// dropped, the second loop would give fewer than 50 battles, because group 2 is in the list twice.
TEST_F(EventHeroBattle, GroupNotMetOnThisTerrainIsNeverChosen) {
  Meet(Tree.GetOrCreate(1), 2);
  Meet(Tree.GetOrCreate(1), 2);
  for (int i = 0; i < 50; ++i) Hero.StartEncounter();
  EXPECT_TRUE(Battles.empty());
  Meet(Tree.GetOrCreate(1), 1);
  for (int i = 0; i < 50; ++i) Hero.StartEncounter();
  ASSERT_EQ(Battles.size(), 50u);
  for (const TQelgEncounter& b : Battles) EXPECT_EQ(b.MonsterGroupId, 1);
}

// The name set in the system replaces the terrain's "Meadow". The terrain id is then passed as 0,
// so the battle does not refer to the ground as well.
TEST_F(EventHeroBattle, MapForcedBackgroundWins) {
  Meet(Tree.GetOrCreate(1), 1);
  System.BattleBackgroundName = "Cave";
  Hero.StartEncounter();
  ASSERT_EQ(Battles.size(), 1u);
  EXPECT_EQ(Battles[0].BackgroundName, "Cave");
  EXPECT_EQ(Battles[0].TerrainId, 0);
}

// The pending flag is used up even when no battle can be started; otherwise it would come up again
// at each update. The scene is unchanged and the same update goes on to the key, so the hero takes
// his step.
TEST_F(EventHeroBattle, PendingEncounterWithoutABattleLeavesTheHeroOnTheMap) {
  Meet(Tree.GetOrCreate(1), 1);
  HeroServices.Battle = nullptr;
  Hero.EncounterPending = true;
  Key(EKey::Right, true);
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_FALSE(Hero.EncounterPending);
  EXPECT_EQ(System.SceneNumber, snField);
  EXPECT_EQ(Hero.X, 6);
}

// --- Terrain damage and footsteps -----------------------------------------------------

struct TTerrainCase {
  const char* Name;
  int32_t Damage;
  bool AnyHurt;      // what the party reports for a positive damage
  bool OnDamageOnly;
  bool Airship;
  int32_t Dealt;     // damage handed to the party, 0 for none
  bool Flash;
  bool Sound;
};

class EventHeroTerrain : public EventHero, public ::testing::WithParamInterface<TTerrainCase> {};

// Calls Move directly, as the terrain acts as soon as the step is accepted and no further frame is
// needed. The fake party notes the damage and answers whether anyone was hurt, which decides about
// the flash.
TEST_P(EventHeroTerrain, StepOntoTheCell) {
  const TTerrainCase& p = GetParam();
  TQelGroundItem& ground = Db.Ground.GetOrCreate(1);
  ground.Damage = p.Damage;
  ground.FootstepSound.FileName = "Splash";
  ground.SoundOnDamageOnly = p.OnDamageOnly;
  int32_t dealt = 0;
  int flashes = 0;
  HeroServices.Damage = [&](int32_t d) {
    dealt = d;
    return p.AnyHurt;
  };
  Screen.OnFlash = [&](int32_t r, int32_t g, int32_t b, int32_t strength, int32_t frames) {
    EXPECT_EQ(r, 31);
    EXPECT_EQ(g, 10);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(strength, 20);
    EXPECT_EQ(frames, 6);
    ++flashes;
  };
  std::vector<std::string> sounds;
  // A world that also records sounds. It replaces the fixture's world for the step only and
  // therefore needs the same map and hero.
  struct TSoundWorld : TEventWorld {
    std::vector<std::string>* Out = nullptr;
    void PlaySound(const TQelSound& s) override { Out->push_back(s.FileName); }
  } world;
  world.MapState = &Map;
  world.HeroCharacter = &Hero;
  world.Out = &sounds;
  SetCharacterWorld(&world);
  if (p.Airship) Hero.VehicleKind = 3;
  Hero.Move(1);
  // The local world is destroyed at the end of the test, so the global must point to the fixture's
  // again before that.
  SetCharacterWorld(&World);
  EXPECT_EQ(dealt, p.Dealt) << p.Name;
  EXPECT_EQ(flashes, p.Flash ? 1 : 0) << p.Name;
  EXPECT_EQ(sounds.size(), p.Sound ? 1u : 0u) << p.Name;
}

// The flash appears only if someone was really hurt. The footstep sound is played in any case
// unless it is limited to damage, and then it needs the same condition. Healing reaches the party
// as a negative amount and never counts as damage; the airship touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventHeroTerrain,
    ::testing::Values(TTerrainCase{"hurts", 5, true, false, false, 5, true, true},
                      TTerrainCase{"everyone protected", 5, false, false, false, 5, false, true},
                      TTerrainCase{"sound on damage, dealt", 5, true, true, false, 5, true, true},
                      TTerrainCase{"sound on damage, none dealt", 5, false, true, false, 5, false, false},
                      TTerrainCase{"heals", -3, false, false, false, -3, false, true},
                      TTerrainCase{"healing is no damage", -3, false, true, false, -3, false, false},
                      TTerrainCase{"plain", 0, false, false, false, 0, false, true},
                      TTerrainCase{"airship flies over", 5, true, false, true, 0, false, false}));

// The map is 10 cells wide, so X 9 is its last column and the step right is refused. The party
// must not be asked at all, whatever the damage.
TEST_F(EventHero, BlockedStepHasNoTerrainEffect) {
  Db.Ground.GetOrCreate(1).Damage = 5;
  int calls = 0;
  HeroServices.Damage = [&](int32_t) { return ++calls > 0; };
  Hero.X = 9;
  Hero.Move(1);  // off the map
  EXPECT_EQ(calls, 0);
}

// --- Vehicles --------------------------------------------------------------------------

TEST_F(EventHero, LeavingAtOnceClearsEveryRideState) {
  // Sets more flags than a real ride would have at one time, to show that leaving clears each of
  // them without regard to the others. The walking speed saved for the ride becomes the moving
  // speed again.
  Hero.InVehicle = true;
  Hero.VehicleKind = 3;
  Hero.Boarding = true;
  Hero.Leaving = true;
  Hero.Flying = true;
  Hero.WalkSpeed = 2;
  Hero.LeaveVehicleNow();
  EXPECT_FALSE(Hero.InVehicle);
  EXPECT_FALSE(Hero.Boarding);
  EXPECT_FALSE(Hero.Leaving);
  EXPECT_FALSE(Hero.Flying);
  EXPECT_EQ(Hero.VehicleKind, 0);
  EXPECT_EQ(Hero.MoveSpeed, 2);
  // A step off that is still under way ends too.
  Hero.Leaving = true;
  // InVehicle is already false at this point, so the call may not return early on that flag alone.
  Hero.LeaveVehicleNow();
  EXPECT_FALSE(Hero.Leaving);
}

// An airship may land only on a cell without an active event, even one below the hero. A count of
// 8 lets a single update complete the descent, so the outcome shows at once: either it climbs
// again with a count of 256 and the hero still aboard, or he gets off.
TEST_F(EventHero, AirshipRisesAgainOverAnEventOfAnyLevel) {
  TQelgShip airship(TQelgShip::kAirship);
  airship.MapId = 1;
  airship.X = Hero.X;
  airship.Y = Hero.Y;
  airship.Flying = Hero.Flying = true;
  // Slot 2 is where the map looks for the airship; without it the hero's ride would have no
  // vehicle.
  Cast.Vehicles[2] = &airship;
  Hero.InVehicle = true;
  Hero.VehicleKind = TQelgShip::kAirship;
  AddPage(AddEvent(1, Hero.X, Hero.Y), kTriggerDecision, TQelgCharacter::kBelowHero);
  CreateEvents();
  airship.DescentCount = 8;
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_TRUE(Hero.InVehicle);
  EXPECT_EQ(airship.AscentCount, 256);
  // Without a page the event is no obstacle.
  System.SetSwitch(1, true);
  Unit.Events.Find(1)->Pages.ItemAt(0)->Condition.Flags = TQelEventCondition::kSwitchA;
  // The page now asks for switch 2, which is off, so the refresh leaves the event without a page.
  Unit.Events.Find(1)->Pages.ItemAt(0)->Condition.SwitchAID = 2;
  Map.Events.RefreshAll();
  // Ends the climb from the first attempt, so that the second one is a plain descent again.
  airship.AscentCount = 0;
  airship.DescentCount = 8;
  Hero.UpdatedThisFrame = false;
  Hero.Update();
  EXPECT_FALSE(Hero.InVehicle);
  // The airship is a local object, so the cast must not keep its address after the test.
  Cast.Vehicles[2] = nullptr;
}

}  // namespace
