// Page choice, starting rules and the saved state of the map events.
#include <gtest/gtest.h>

#include "format/RecordChecks.h"
#include "world/EventFixture.h"

namespace {

// --- Page conditions ---------------------------------------------------------

struct TConditionCase {
  const char* Name;
  // The condition bit to switch on, or 0 for a page without conditions.
  uint8_t Flag;
  int32_t Compare;  // variable comparison code
  int32_t Target;   // variable value or timer seconds
  // The answer expected from ConditionsHold.
  bool Holds;
};

// Joins the event fixture with the case table, so each case starts from a newly built world.
class EventCondition : public EventTest, public ::testing::WithParamInterface<TConditionCase> {};

// Switch 3 is on, switch 4 off, variable 2 is 10, the party has item 6 and
// hero 7, timer 1 shows 30 seconds.
TEST_P(EventCondition, HoldsAsTheWorldStands) {
  System.SetSwitch(3, true);
  System.SetVariable(2, 10);
  World.Item = 6;
  World.Member = 7;
  World.Timer1 = 30;
  World.Timer2 = 30;
  TQelEventCondition c;
  const TConditionCase& p = GetParam();
  c.Flags = p.Flag;
  // One target fills every ID and threshold. That does no harm, since only the condition whose
  // flag is set is looked at: "item held" also puts 6 into the switch and hero fields, and they
  // are ignored.
  c.SwitchAID = p.Target;
  c.SwitchBID = p.Target;
  c.VariableID = 2;
  c.VariableCompare = p.Compare;
  c.VariableValue = p.Target;
  c.ItemID = p.Target;
  c.HeroID = p.Target;
  c.TimerSeconds = p.Target;
  c.Timer2Seconds = p.Target;
  EXPECT_EQ(TQelgEventItem::ConditionsHold(c), p.Holds) << p.Name;
}

using C = TQelEventCondition;
// With the variable at 10, the codes 0 to 5 stand for =, >=, <=, >, < and !=, and code 9 holds
// whatever the value. A timer condition holds while the seconds left are at most N, so 30 passes
// against 30 and fails against 29. A switch number with no entry counts as off.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventCondition,
    ::testing::Values(TConditionCase{"none", 0, 0, 0, true},
                      TConditionCase{"switch A on", C::kSwitchA, 0, 3, true},
                      TConditionCase{"switch A off", C::kSwitchA, 0, 4, false},
                      TConditionCase{"switch B off", C::kSwitchB, 0, 4, false},
                      TConditionCase{"switch beyond the table", C::kSwitchA, 0, 999, false},
                      TConditionCase{"V = N", C::kVariable, 0, 10, true},
                      TConditionCase{"V = N fails", C::kVariable, 0, 11, false},
                      TConditionCase{"V >= N", C::kVariable, 1, 10, true},
                      TConditionCase{"V >= N fails", C::kVariable, 1, 11, false},
                      TConditionCase{"V <= N", C::kVariable, 2, 10, true},
                      TConditionCase{"V <= N fails", C::kVariable, 2, 9, false},
                      TConditionCase{"V > N fails on equal", C::kVariable, 3, 10, false},
                      TConditionCase{"V < N", C::kVariable, 4, 11, true},
                      TConditionCase{"V != N fails", C::kVariable, 5, 10, false},
                      TConditionCase{"code 9 always", C::kVariable, 9, 12345, true},
                      TConditionCase{"item held", C::kItem, 0, 6, true},
                      TConditionCase{"item missing", C::kItem, 0, 5, false},
                      TConditionCase{"hero in party", C::kHero, 0, 7, true},
                      TConditionCase{"hero absent", C::kHero, 0, 8, false},
                      TConditionCase{"timer at most N", C::kTimer, 0, 30, true},
                      TConditionCase{"timer above N", C::kTimer, 0, 29, false},
                      TConditionCase{"timer 2 above N", C::kTimer2, 0, 29, false}));

// --- Page choice ----------------------------------------------------------------

TEST_F(EventTest, HigherValidPageWins) {
  // Page 1 has no condition and is the fallback; pages 2 and 3 each wait for a switch of their
  // own. The expected numbers show that the highest valid page is taken, not the first one found
  // from below.
  TQelEventItem& event = AddEvent(1, 2, 2);
  AddPage(event).CharIndex = 1;
  TQelEventPageItem& second = AddPage(event);
  second.CharIndex = 2;
  second.Condition.Flags = C::kSwitchA;
  second.Condition.SwitchAID = 1;
  TQelEventPageItem& third = AddPage(event);
  third.Condition.Flags = C::kSwitchA;
  third.Condition.SwitchAID = 2;
  CreateEvents();
  EXPECT_EQ(Running(1).PageNumber(), 1);
  EXPECT_EQ(Running(1).SpriteIndex, 1);
  System.SetSwitch(1, true);
  Map.Events.RefreshAll();
  EXPECT_EQ(Running(1).PageNumber(), 2);
  EXPECT_EQ(Running(1).SpriteIndex, 2);
  // Switch 1 is still on, so pages 1, 2 and 3 are all valid now.
  System.SetSwitch(2, true);
  Map.Events.RefreshAll();
  EXPECT_EQ(Running(1).PageNumber(), 3);
}

TEST_F(EventTest, NoValidPageMakesTheEventThroughAndUntriggerable) {
  TQelEventItem& event = AddEvent(1, 2, 2);
  TQelEventPageItem& page = AddPage(event);
  page.Condition.Flags = C::kSwitchA;
  page.Condition.SwitchAID = 1;
  // The switch is on before the events are created, so the event begins on page 1 and can be
  // started. Losing that page later must also clear the start that is still pending.
  System.SetSwitch(1, true);
  CreateEvents();
  TQelgEventItem& e = Running(1);
  e.Start();
  ASSERT_TRUE(e.Started);
  System.SetSwitch(1, false);
  Map.Events.RefreshAll();
  EXPECT_EQ(e.PageNumber(), 0);
  EXPECT_EQ(e.Trigger(), kTriggerNone);
  EXPECT_TRUE(e.Through);
  EXPECT_FALSE(e.Started);
  EXPECT_FALSE(e.Paused);
  // It blocks nobody: the hero walks onto its cell.
  Hero.X = 2;
  // The hero stands directly below the event at (2, 2), so a step up leads onto its cell. Through
  // is what lets him pass.
  Hero.Y = 3;
  Hero.Move(0);
  EXPECT_EQ(Hero.Y, 2);
}

TEST_F(EventTest, MissingPageNumberRaises) {
  TQelEventItem& event = AddEvent(1, 2, 2);
  AddPage(event);
  // Pages are looked up by number, so a gap is an error in the data and not the end of the list.
  event.Pages.GetOrCreate(3);  // pages 1 and 3: number 2 is missing
  EXPECT_THROW(CreateEvents(), EReferenceError);
}

// Values out of range are brought to the nearest limit: speed 99 becomes 6, frequency -4 becomes 1
// and layer 7 becomes the one above the hero. Animation type 2 shows up as a fixed direction, and
// the transparent flag as a transparency of 3.
TEST_F(EventTest, NewPageTakesItsSettingsAndClampsThem) {
  TQelEventItem& event = AddEvent(1, 2, 2);
  TQelEventPageItem& page = AddPage(event);
  page.Direction = 3;
  page.MoveSpeed = 99;
  page.MoveFrequency = -4;
  page.Layer = 7;
  page.AnimationType = 2;
  page.Transparent = 1;
  page.NoOverlap = 1;
  CreateEvents();
  const TQelgEventItem& e = Running(1);
  EXPECT_EQ(e.X, 2);
  EXPECT_EQ(e.MapId, 1);
  EXPECT_EQ(e.SpriteName, "People");
  EXPECT_EQ(e.SpriteDirection, 3);
  EXPECT_EQ(e.MoveSpeed, 6);
  EXPECT_EQ(e.MoveFrequency, 1);
  EXPECT_EQ(e.Layer, TQelgCharacter::kAboveHero);
  EXPECT_TRUE(e.DirectionFixed);
  EXPECT_EQ(e.Transparency, 3);
  EXPECT_TRUE(e.ForbidOverlap);
  // The limit must come from the clamped frequency 1, not from the stored -4.
  EXPECT_EQ(e.StopLimit, TQelgCharacter::FrequencyStopLimit(1));
}

TEST_F(EventTest, UnknownEventNumberRaisesTheMissingEventMessage) {
  CreateEvents();
  // A try block is used instead of EXPECT_THROW so that the message text can be compared too. FAIL
  // is reached only when nothing was thrown.
  try {
    Map.Events.ItemById(4);
    FAIL();
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
  }
}

// --- Start --------------------------------------------------------------------------

TEST_F(EventTest, StartTurnsTowardTheHeroButKeepsMoveDirection) {
  AddPage(AddEvent(1, 5, 2));  // two cells above the hero
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // Both directions begin at 1, so the test can tell them apart afterwards: the sprite turns to 2,
  // down toward the hero, while the move direction stays 1 and the event can go on as it was
  // walking.
  e.MoveDirection = e.SpriteDirection = 1;
  e.Start();
  EXPECT_TRUE(e.Started);
  EXPECT_TRUE(e.Paused);
  EXPECT_EQ(e.SpriteDirection, 2);
  EXPECT_EQ(e.MoveDirection, 1);
}

TEST_F(EventTest, EmptyListCannotStartAndDoesNotTurn) {
  TQelEventPageItem& page = AddPage(AddEvent(1, 5, 2));
  // The script holds nothing but its closing part, which counts as empty. Start must give up
  // before it turns the event, so the direction set below has to survive.
  page.Script = TQelBaseEventPageItem::ClosingScript();
  CreateEvents();
  TQelgEventItem& e = Running(1);
  e.SpriteDirection = 1;
  e.Start();
  EXPECT_FALSE(e.Started);
  EXPECT_EQ(e.SpriteDirection, 1);
}

// A trigger and an animation type that together must keep a started event from turning.
struct TNoTurnCase {
  uint8_t Trigger;
  uint8_t Animation;
};

class EventStartNoTurn : public EventTest, public ::testing::WithParamInterface<TNoTurnCase> {};

TEST_P(EventStartNoTurn, StartsFacingAsBefore) {
  // The event has the same place as in the turning test, with the hero below it. A turn would
  // change the direction from 1 to 2.
  TQelEventPageItem& page = AddPage(AddEvent(1, 5, 2), GetParam().Trigger);
  page.AnimationType = GetParam().Animation;
  page.Direction = 1;
  CreateEvents();
  TQelgEventItem& e = Running(1);
  e.Start();
  EXPECT_TRUE(e.Started);
  EXPECT_EQ(e.SpriteDirection, 1);
}

// The first two cases are held back by their trigger, the last two by their animation type.
INSTANTIATE_TEST_SUITE_P(Cases, EventStartNoTurn,
                         ::testing::Values(TNoTurnCase{kTriggerAutorun, 0}, TNoTurnCase{kTriggerParallel, 0},
                                           TNoTurnCase{kTriggerDecision, 2},   // direction fixed
                                           TNoTurnCase{kTriggerDecision, 5}));  // spinning

// --- Event touch -------------------------------------------------------------------

TEST_F(EventTest, TouchHereNeedsTheHeroOnTheCellOffHisLevel) {
  // All three events share the hero's cell. Event 2 fails because it is on his level, event 3
  // because its trigger is not event touch, so only event 1 meets both rules.
  AddPage(AddEvent(1, 5, 5), kTriggerEventTouch, TQelgCharacter::kBelowHero);
  AddPage(AddEvent(2, 5, 5), kTriggerEventTouch, TQelgCharacter::kHeroLevel);
  AddPage(AddEvent(3, 5, 5), kTriggerDecision, TQelgCharacter::kBelowHero);
  CreateEvents();
  EXPECT_TRUE(Running(1).CheckTouchHere());
  EXPECT_FALSE(Running(2).CheckTouchHere());
  EXPECT_FALSE(Running(3).CheckTouchHere());
  World.Idle = false;
  // Started is cleared so that the refusal below comes from the busy interpreter and not from a
  // start that is already pending.
  Running(1).Started = false;
  EXPECT_FALSE(Running(1).CheckTouchHere());
}

TEST_F(EventTest, BlockedStepTowardTheHeroStartsAnEventTouchPage) {
  AddPage(AddEvent(1, 5, 4), kTriggerEventTouch);  // just above the hero
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // The hero's cell blocks the step down, so the event stays idle, and the failed step itself
  // counts as the touch. No key was involved, hence StartedByKey is false.
  e.Move(2);
  EXPECT_TRUE(e.Idle());
  EXPECT_TRUE(e.Started);
  EXPECT_FALSE(e.StartedByKey);
}

TEST_F(EventTest, TouchAheadLooksAcrossALoopingEdge) {
  BuildMapUnit(Unit, 10, 10, 2, kEventFloor, kEventOpenUpper);  // loops horizontally
  Hero.X = 0;
  AddPage(AddEvent(1, 9, 5), kTriggerEventTouch);
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // The event looks to the right from column 9 of a map 10 cells wide: 9 + 1 = 10 wraps to column
  // 0, where the hero stands.
  e.MoveDirection = 1;
  e.CheckTouchAhead();
  EXPECT_TRUE(e.Started);
}

// --- Saving ---------------------------------------------------------------------------

// A saved event keeps what happened to it on its page, and always carries
// its interpreter's record.
TEST_F(EventTest, RecordKeepsItsStateOnTheSamePage) {
  AddPage(AddEvent(1, 2, 2));
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // These values differ from what the page would set, such as X 6 against 2. If reading applied
  // the page again, they would be lost.
  e.X = 6;
  e.MoveDirection = 5;
  e.SpriteName = "Changed";
  e.Started = e.Paused = true;
  e.StartedByKey = true;
  e.OwnRouteIndex = 4;
  e.StopCount = 9;
  const std::vector<uint8_t> bytes = e.ToBytes();
  const std::vector<uint32_t> ids = record_checks::ChunkIds(bytes);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 108u), ids.end());
  TQelgEventItem back;
  back.ID = 1;
  back.FromBytes(bytes);
  // Writing the copy again must give the same bytes, which checks every saved field at once,
  // including those not compared by name below.
  EXPECT_EQ(back.ToBytes(), bytes);
  EXPECT_EQ(back.SpriteName, "Changed");
  EXPECT_TRUE(back.StartedByKey);
  EXPECT_EQ(back.PageNumber(), 1);
}

TEST_F(EventTest, MapRecordWritesItsEventsAndTakesThemBackOnAnUnchangedMap) {
  AddPage(AddEvent(1, 2, 2));
  AddPage(AddEvent(3, 4, 4));
  Unit.SaveCount = 5;
  CreateEvents();
  Running(3).X = 7;
  Running(3).Started = true;
  Running(3).OwnRouteIndex = 2;
  // The saved count equals the map unit's count of 5. That match is what allows the saved events
  // to be taken.
  Hero.MapSaveCount = 5;
  const std::vector<uint8_t> bytes = Map.ToBytes();
  // Creating the events again puts event 3 back at X 4, so the 7 found below can only come from
  // the saved bytes.
  CreateEvents();  // the map load that precedes reading a save
  Map.FromBytes(bytes);
  ASSERT_EQ(Map.Events.Count(), 2);
  EXPECT_EQ(Running(3).X, 7);
  EXPECT_TRUE(Running(3).Started);
  EXPECT_EQ(Running(3).OwnRouteIndex, 2);
  EXPECT_EQ(Running(3).PageNumber(), 1);
  // The event must point at the record inside the map unit that is loaded now, which the bytes
  // cannot carry.
  EXPECT_EQ(Running(3).EventRecord, Unit.Events.Find(3));
}

TEST_F(EventTest, SaveMadeOnAnEditedMapLoadsFreshEvents) {
  AddPage(AddEvent(1, 2, 2));
  Unit.SaveCount = 5;
  CreateEvents();
  Running(1).X = 7;
  Hero.MapSaveCount = 5;
  const std::vector<uint8_t> bytes = Map.ToBytes();
  // The map's count is now 6 while the save holds 5. The whole saved list is dropped for that, so
  // event 1 is back at X 2 although 7 was saved.
  Unit.SaveCount = 6;  // the author saved the map again
  AddPage(AddEvent(2, 3, 3));
  CreateEvents();
  Map.FromBytes(bytes);
  ASSERT_EQ(Map.Events.Count(), 2);
  EXPECT_EQ(Running(1).X, 2);
  EXPECT_EQ(Running(2).X, 3);
}

TEST_F(EventTest, SavedListMissingAnEventOfTheMapGetsItFresh) {
  AddPage(AddEvent(1, 2, 2));
  CreateEvents();
  const std::vector<uint8_t> bytes = Map.ToBytes();
  // The map gains an event while its save count stays the same. The saved list is therefore still
  // accepted, and only the event it lacks is filled in.
  AddPage(AddEvent(2, 3, 3));
  CreateEvents();
  Map.FromBytes(bytes);
  ASSERT_EQ(Map.Events.Count(), 2);
  EXPECT_EQ(Running(2).PageNumber(), 1);
}

// Every change of one byte and every cut of a saved event list either loads
// or raises the read error, and what loads runs.
TEST_F(EventTest, DamagedSavedEventsLoadOrRaiseTheReadError) {
  // A walker with its own route and an autorun event with random movement are run for a few frames
  // and the walker is given a second route. The saved bytes then hold routes and movement in
  // progress, not just starting values.
  TQelEventPageItem& walker = AddPage(AddEvent(1, 2, 2));
  walker.MoveType = 6;
  walker.MoveFrequency = 8;
  walker.MoveRoute.Add(TQelgCharacter::rcMoveUp + 1);
  walker.MoveRoute.Add(TQelgCharacter::rcMoveUp + 3);
  AddPage(AddEvent(2, 4, 4), kTriggerAutorun).MoveType = 1;
  CreateEvents();
  Frames(5);
  TQelgEventItem& e = Running(1);
  e.StartRoute(walker.MoveRoute, 8);
  const std::vector<uint8_t> good = Map.ToBytes();
  int loaded = 0;
  auto attempt = [&](const std::vector<uint8_t>& bytes) {
    // Each attempt begins with new events, so damage loaded by one attempt cannot leak into the
    // next.
    CreateEvents();
    try {
      // Only EReadError is accepted. Another exception leaves the lambda and fails the test.
      Map.FromBytes(bytes);
    } catch (const EReadError&) {
      return;
    }
    ++loaded;
    // Bad values may pass the reading and do harm only when used, so whatever loads is also run
    // for three frames.
    Frames(3);
  };
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bytes = good;
    // Flipping all eight bits changes the byte whatever its value.
    bytes[i] ^= 0xFF;
    attempt(bytes);
    // The cut keeps the first i bytes, from an empty list at i = 0 to one that lacks only its last
    // byte.
    attempt(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(i)));
  }
  // If every attempt were refused, the frames above would never have run and the test would prove
  // little.
  EXPECT_GT(loaded, 0);
}

TEST_F(EventTest, MapListsItsEventsFirst) {
  AddPage(AddEvent(1, 2, 2));
  AddPage(AddEvent(2, 3, 3));
  CreateEvents();
  // Two events and the hero, who comes last. Code that walks the characters by index relies on
  // this order.
  ASSERT_EQ(Map.CharacterCount(), 3);
  EXPECT_EQ(Map.CharacterAt(0), &Running(1));
  EXPECT_EQ(Map.CharacterAt(1), &Running(2));
  EXPECT_EQ(Map.CharacterAt(2), &Hero);
  EXPECT_EQ(Map.EventIdAt(3, 3), 2);
}

}  // namespace
