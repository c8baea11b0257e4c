// The map events' own movement and their automatic start.
#include <gtest/gtest.h>

#include <set>

#include "world/EventFixture.h"

namespace {

using C = TQelEventCondition;

// The four limits are 64 times 0.6, 0.8, 1.0 and 1.2 with the fraction dropped: 38.4, 51.2, 64 and
// 76.8 become 38, 51, 64 and 76.
TEST_F(EventTest, RandomMovementAtFrequencyThreeWaits38To76Frames) {
  TQelEventPageItem& page = AddPage(AddEvent(1, 2, 2));
  page.MoveType = 1;
  page.MoveFrequency = 3;  // F = 64
  CreateEvents();
  TQelgEventItem& e = Running(1);
  std::set<int32_t> limits;
  int32_t idle = 0;
  int32_t shortest = 1000;
  int32_t steps = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    // Idle is read before the frame and again after it. Standing then walking marks the start of a
    // step, standing twice counts as one waited frame. The frame that starts the step is left out,
    // which is why the shortest wait equals the smallest limit.
    const bool wasIdle = e.Idle();
    Frame();
    if (wasIdle && !e.Idle()) {
      ++steps;
      shortest = std::min(shortest, idle);
      limits.insert(e.StopLimit);
      idle = 0;
    } else if (wasIdle && e.Idle()) {
      ++idle;  // a whole frame standing
    }
  }
  // With too few steps the set below could lack one of the four limits by chance.
  EXPECT_GT(steps, 40);
  EXPECT_EQ(shortest, 38);
  EXPECT_EQ(limits, (std::set<int32_t>{38, 51, 64, 76}));
}

TEST_F(EventTest, HighestFrequencyRandomPauseDrawsNoRandomBelowZero) {
  TQelEventPageItem& page = AddPage(AddEvent(1, 2, 2));
  page.MoveType = 1;
  page.MoveFrequency = 8;  // no wait at all
  CreateEvents();
  TQelgEventItem& e = Running(1);
  EXPECT_EQ(e.StopLimit, 0);
  // The check sits inside the loop because a count that dipped below zero could have risen again
  // by the last frame.
  for (int frame = 0; frame < 400; ++frame) {
    Frame();
    ASSERT_GE(e.StopCount, 0);
  }
}

TEST_F(EventTest, UpAndDownTurnsBackAfterStandingTwentyFramesPastItsWait) {
  TQelEventPageItem& page = AddPage(AddEvent(1, 2, 5));
  page.MoveType = 2;
  page.MoveFrequency = 3;  // F = 64: turns at a stop count of 84
  page.Direction = 2;
  SetUpper(2, 6, 10001);   // blocked below
  // Entry 1 belongs to tile 10001, so the cell below the event is closed and its steps down fail.
  Tileset.UpperPassage[1] = 0;
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // The wait of 64 and 20 more frames of blocked tries pass without a turn. Frame 85 turns the
  // event, and Y is 4 as soon as that step starts.
  Frames(84);
  EXPECT_EQ(e.Y, 5);
  EXPECT_EQ(e.SpriteDirection, 2);  // the blocked tries leave it facing down
  Frame();
  EXPECT_EQ(e.Y, 4);
  EXPECT_EQ(e.MoveDirection, 0);
}

TEST_F(EventTest, CustomRouteRunsFromOwnRouteIndexAndAPageChangeRestartsIt) {
  TQelEventItem& event = AddEvent(1, 2, 2);
  TQelEventPageItem& first = AddPage(event);
  first.MoveType = 6;
  first.MoveFrequency = 8;
  first.MoveRoute.Add(TQelgCharacter::rcMoveUp + 1);  // right
  first.MoveRoute.Add(TQelgCharacter::rcMoveUp + 2);  // down
  first.MoveRoute.Add(TQelgCharacter::rcMoveUp + 1);  // right
  TQelEventPageItem& same = AddPage(event);  // the same route: the place in it stays
  same.MoveType = 6;
  same.MoveFrequency = 8;
  same.MoveRoute = first.MoveRoute;
  same.Condition.Flags = C::kSwitchA;
  same.Condition.SwitchAID = 1;
  TQelEventPageItem& other = AddPage(event);
  // Type and frequency match the other pages, so the route is what sets this page's movement
  // apart.
  other.MoveType = 6;
  other.MoveFrequency = 8;
  other.MoveRoute.Add(TQelgCharacter::rcMoveUp);
  other.Condition.Flags = C::kSwitchA;
  other.Condition.SwitchAID = 2;
  CreateEvents();
  TQelgEventItem& e = Running(1);
  // The cell and the route index advance when a step starts, not when it ends. The loop below lets
  // the step finish, so that the next frame takes the second command.
  Frames(1);
  EXPECT_EQ(e.X, 3);
  EXPECT_EQ(e.OwnRouteIndex, 1);
  while (!e.Idle()) Frame();
  Frame();
  EXPECT_EQ(e.Y, 3);
  EXPECT_EQ(e.OwnRouteIndex, 2);
  System.SetSwitch(1, true);
  Map.Events.RefreshAll();
  EXPECT_EQ(e.PageNumber(), 2);
  EXPECT_EQ(e.OwnRouteIndex, 2);
  // Switch 1 stays on, so all three pages are valid and the highest one is taken.
  System.SetSwitch(2, true);
  Map.Events.RefreshAll();
  EXPECT_EQ(e.PageNumber(), 3);
  EXPECT_EQ(e.OwnRouteIndex, 0);
}

TEST_F(EventTest, FixedEventStandsStill) {
  // Frequency 8 has no wait, so a long pause cannot be what keeps the event in place.
  AddPage(AddEvent(1, 2, 2)).MoveFrequency = 8;
  CreateEvents();
  Frames(300);
  EXPECT_EQ(Running(1).X, 2);
  EXPECT_EQ(Running(1).Y, 2);
}

TEST_F(EventTest, WalkingEventsStandWhileTheMainInterpreterRunsUnlessTheMessageKeepsThemMoving) {
  TQelEventPageItem& page = AddPage(AddEvent(1, 2, 2));
  page.MoveType = 3;  // left and right
  page.MoveFrequency = 8;
  CreateEvents();
  World.Idle = false;
  Frames(50);
  EXPECT_EQ(Running(1).X, 2);
  System.MessageKeepEventsMoving = true;
  // World.Idle is still false here. Two frames are enough because frequency 8 has no wait.
  Frames(2);
  EXPECT_NE(Running(1).X, 2);
}

TEST_F(EventTest, AutorunPageStartsOnItsNextUpdateEvenWhileTheHeroWalks) {
  TQelEventItem& event = AddEvent(1, 2, 2);
  AddPage(event);
  TQelEventPageItem& autorun = AddPage(event, kTriggerAutorun);
  autorun.Condition.Flags = C::kSwitchA;
  autorun.Condition.SwitchAID = 4;
  CreateEvents();
  Hero.Move(1);
  // The hero must be in mid-step, or the test would not show that an event can start during his
  // walk.
  ASSERT_FALSE(Hero.Idle());
  System.SetSwitch(4, true);
  Map.Events.RefreshAll();
  // RefreshAll changes the page but does not start it; the start comes with the event's update in
  // the next frame.
  EXPECT_FALSE(Running(1).Started);
  Frame();
  EXPECT_FALSE(Hero.Idle());
  EXPECT_TRUE(Running(1).Started);
  EXPECT_FALSE(Running(1).StartedByKey);
}

class TCountRecord final : public TCatalogBaseItem {
 public:
  int32_t Count = 0;
  const TBinding& Binding() const override {
    // One static binding serves all instances, so its address can stand for the record type in a
    // comparison.
    static const TBinding binding = TBindingOf<TCountRecord>().Int(1, "Count", &TCountRecord::Count, 0).Build();
    return binding;
  }
};

// An interpreter that records what the event asks of it.
class TRecordingInterpreter final : public TQelgEventInterpreter {
 public:
  // Static, because the event creates its interpreter through the factory and a test can read the
  // counts without holding the object.
  static inline int Runs = 0;
  static inline int PageResets = 0;
  TCatalogBaseItem& Record() override { return State; }
  void RunForEvent(int32_t eventId, const TQelEventScriptList& list) override {
    ++Runs;
    LastEvent = eventId;
    LastCount = list.Count();
  }
  void ResetForPageChange() override { ++PageResets; }
  // No list is carried out here, so there is nothing that could still be running.
  bool IsRunning() const override { return false; }
  static inline int32_t LastEvent = 0;
  static inline int32_t LastCount = 0;

 private:
  TCountRecord State;
};

class EventParallel : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    // The counts are static and would carry over from the test before.
    TRecordingInterpreter::Runs = TRecordingInterpreter::PageResets = 0;
  }
  void TearDown() override {
    // The factory is set outside the fixture and would outlive the test, so it is put back to
    // null.
    SetEventInterpreterFactory(nullptr);
    EventTest::TearDown();
  }
  static std::unique_ptr<TQelgEventInterpreter> Make() { return std::make_unique<TRecordingInterpreter>(); }
};

TEST_F(EventParallel, ParallelPageRunsItsInterpreterOncePerFrame) {
  // The factory has to be in place before CreateEvents, which builds the events that use it.
  SetEventInterpreterFactory(&Make);
  TQelEventItem& event = AddEvent(2, 2, 2);
  AddPage(event, kTriggerParallel);
  TQelEventPageItem& second = AddPage(event, kTriggerDecision);
  second.Condition.Flags = C::kSwitchA;
  second.Condition.SwitchAID = 1;
  CreateEvents();
  Frames(3);
  EXPECT_EQ(TRecordingInterpreter::Runs, 3);
  EXPECT_EQ(TRecordingInterpreter::LastEvent, 2);
  EXPECT_EQ(TRecordingInterpreter::LastCount, 2);
  // A page change tells the running interpreter rather than replacing it.
  const int resets = TRecordingInterpreter::PageResets;
  // The address is kept to show that the page change leaves the same object in place. The run
  // count then stays at 3, since page 2 is not parallel.
  TQelgEventInterpreter* before = Running(2).Interpreter.get();
  System.SetSwitch(1, true);
  Map.Events.RefreshAll();
  EXPECT_EQ(TRecordingInterpreter::PageResets, resets + 1);
  EXPECT_EQ(Running(2).Interpreter.get(), before);
  Frames(2);
  EXPECT_EQ(TRecordingInterpreter::Runs, 3);
}

TEST_F(EventParallel, InterpreterRecordTravelsWithTheEventSave) {
  SetEventInterpreterFactory(&Make);
  AddPage(AddEvent(1, 2, 2), kTriggerParallel);
  CreateEvents();
  // The cast holds because the factory makes only recording interpreters, whose record is a
  // TCountRecord. 41 differs from the field's default of 0, so it can only come back through the
  // bytes.
  static_cast<TCountRecord&>(Running(1).Interpreter->Record()).Count = 41;
  const std::vector<uint8_t> bytes = Running(1).ToBytes();
  TQelgEventItem back;
  back.ID = 1;
  back.FromBytes(bytes);
  EXPECT_EQ(static_cast<TCountRecord&>(back.Interpreter->Record()).Count, 41);
  EXPECT_EQ(&EventInterpreterBinding(), &TCountRecord().Binding());
}

}  // namespace
