// The interpreter over running map events: the default host's answers
// about the map, started events taken by the main interpreter, parallel
// pages run by their own interpreter, page changes made by an event's own
// command, the restoring of an event when its script ends, the frames that
// outlive a map change, and an event's interpreter in the save.
#include <gtest/gtest.h>

#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "script/CommonEventState.h"
#include "script/ScriptAccess.h"
#include "script/ScriptBuilder.h"
#include "script/ScriptFixture.h"
#include "script/ScriptScenes.h"
#include "world/EventFixture.h"
#include "world/QelgShip.h"

namespace {

// The fake host with the map-event part of the default host: the questions
// about events, the hero and the vehicles reach the world objects.
class TWorldScriptHost : public TFakeScriptHost {
 public:
  TQelgSystem* World = nullptr;
  TQelgSystem& System() override { return *World; }
  void RefreshEvents() override { TQelgScriptHost::RefreshEvents(); }
  bool TakeStartedEvent(TQelEventScriptList& script, int32_t& id, bool& byKey) override {
    return TQelgScriptHost::TakeStartedEvent(script, id, byKey);
  }
  bool EventActive(int32_t id) override { return TQelgScriptHost::EventActive(id); }
  void EraseEvent(int32_t id) override { TQelgScriptHost::EraseEvent(id); }
  void EventScriptEnded(int32_t id) override { TQelgScriptHost::EventScriptEnded(id); }
  void EventPageScript(int32_t id, int32_t page, TQelEventScriptList& script) override {
    TQelgScriptHost::EventPageScript(id, page, script);
  }
  bool MapSaveCountMatches() override { return TQelgScriptHost::MapSaveCountMatches(); }
};

TQelEventScriptList SetVarScript(int32_t id, int32_t op, int32_t value) {
  TScriptBuilder b;
  b.SetVar(id, op, value);
  return b.Build();
}

class EventScriptTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    RegisterEventInterpreter();
    Host.World = &System;
    SetScriptHost(&Host);
    SetQelgScripter(&Main);
  }
  void TearDown() override {
    SetQelgScripter(nullptr);
    SetQelgCommonEvents(nullptr);
    SetScriptScenes(nullptr);
    SetScriptHost(nullptr);
    SetEventInterpreterFactory(nullptr);
    EventTest::TearDown();
  }

  // An event with one page running a script.
  TQelEventPageItem& EventWithScript(int32_t id, const TQelEventScriptList& script,
                                     uint8_t trigger = kTriggerDecision) {
    TQelEventPageItem& page = AddPage(AddEvent(id, id, 1), trigger);
    page.Script = script;
    return page;
  }
  TQelgRegularScripter& ParallelOf(int32_t id) {
    auto* scripter = dynamic_cast<TQelgRegularScripter*>(Running(id).Interpreter.get());
    EXPECT_NE(scripter, nullptr);
    return *scripter;
  }
  int32_t Var(int32_t id) { return System.GetVariable(id); }
  // Main interpreter frames until it is idle.
  void RunMainToEnd(int32_t limit = 100) {
    for (int32_t i = 0; i < limit; ++i) {
      Main.Update();
      if (!Main.IsRunning()) return;
    }
  }

  TWorldScriptHost Host;
  TQelgScripter Main;
};

TEST_F(EventScriptTest, StartedEventsAreTakenInListOrderPassingOverInactiveOnes) {
  TScriptBuilder waits;
  waits.Wait(10);
  for (int32_t id : {1, 2, 3, 4}) EventWithScript(id, waits.Build());
  CreateEvents();
  Running(1).Started = true;
  Running(1).Active = false;  // erased after it was started
  Running(3).Started = true;
  Running(3).StartedByKey = true;
  Running(4).Started = true;

  Main.Update();
  ASSERT_EQ(Main.Stack.Count(), 1);
  EXPECT_EQ(Main.TopFrame().EventId, 3);
  EXPECT_TRUE(Main.TopFrame().StartedByKey);
  EXPECT_FALSE(Running(1).Started);  // its request is dropped
  EXPECT_FALSE(Running(3).Started);
  EXPECT_TRUE(Running(4).Started);  // waits for the next idle frame
}

TEST_F(EventScriptTest, EventTurnsBackAndMovesAgainWhenItsScriptEnds) {
  EventWithScript(1, SetVarScript(1, 0, 9));
  CreateEvents();
  TQelgEventItem& event = Running(1);
  event.MoveDirection = event.SpriteDirection = 1;  // facing right, hero below
  Hero.X = 1;
  Hero.Y = 2;
  event.Start();
  ASSERT_TRUE(event.Paused);
  EXPECT_EQ(event.SpriteDirection, 2);  // turned toward the hero
  RunMainToEnd();
  EXPECT_EQ(Var(1), 9);
  EXPECT_FALSE(event.Paused);
  EXPECT_EQ(event.SpriteDirection, 1);
}

// An automatic common event and a started event in the same frame: the
// event's frame lies above the common event's, and may call further
// scripts; it restores the event whenever it ends.
TEST_F(EventScriptTest, EventFrameAboveACommonEventRestoresTheEvent) {
  TScriptBuilder common, called, page;
  common.Cmd(kCmdChangeSwitches, {0, 5, 5, 1}).Wait(1);  // switch 5 off: runs once
  called.Wait(1).SetVar(2, 1, 1);
  page.Cmd(kCmdCallEvent, {0, 2}).SetVar(3, 0, 4);
  TQelCommonEventItem& automatic = Host.AddCommon(1, common.Build(), TQelCommonEventItem::kAutomatic);
  automatic.SwitchCondition = true;
  automatic.SwitchID = 5;
  Host.AddCommon(2, called.Build());
  System.SetSwitch(5, true);
  EventWithScript(1, page.Build());
  CreateEvents();
  Running(1).Start();

  Main.Update();
  ASSERT_EQ(Main.Stack.Count(), 3);  // common, event, called common event
  EXPECT_TRUE(Running(1).Paused);
  RunMainToEnd();
  EXPECT_EQ(Var(2), 1);
  EXPECT_EQ(Var(3), 4);
  EXPECT_FALSE(Running(1).Paused);
}

TEST_F(EventScriptTest, ParallelPageRestartsItsListEachFrame) {
  EventWithScript(1, SetVarScript(1, 1, 1), kTriggerParallel);
  CreateEvents();
  Frames(3);
  EXPECT_EQ(Var(1), 3);
  EXPECT_TRUE(ParallelOf(1).IsRunning());
  EXPECT_EQ(ParallelOf(1).TopFrame().EventId, 1);
}

// A command that changes the pages and then looks at its own interpreter.
constexpr int32_t kProbeCode = 32000;
void RefreshAndProbe(TQelgBaseScripter& s, TQelgScriptData& frame, const TQelEventScriptLine& line) {
  s.Host().RefreshEvents();
  s.Host().System().SetVariable(line.Arg(0), s.Stack.Count() * 100 + frame.EventId);
}

// The event's own command switches its page: the old page's interpreter
// keeps its frame until that command has ended, then resets (its later
// lines do not run), and the new page starts fresh in the next frame.
TEST_F(EventScriptTest, PageChangeByTheEventsOwnCommandResetsAfterTheStep) {
  RegisterScriptCommand(kProbeCode, RefreshAndProbe);
  TScriptBuilder first, second;
  first.Cmd(kProbeCode, {4}).SetVar(2, 0, 7);
  second.SetVar(3, 1, 1);
  TQelEventItem& source = AddEvent(1, 1, 1);
  AddPage(source, kTriggerParallel).Script = first.Build();
  TQelEventPageItem& later = AddPage(source, kTriggerParallel);
  later.Script = second.Build();
  later.Condition.Flags = TQelEventCondition::kSwitchA;
  later.Condition.SwitchAID = 1;
  CreateEvents();
  System.SetSwitch(1, true);  // the probe's refresh changes the page

  Frame();
  RegisterScriptCommand(kProbeCode, nullptr);
  EXPECT_EQ(Running(1).PageNumber(), 2);
  EXPECT_EQ(Var(4), 101);  // one frame, event 1, still there inside the command
  EXPECT_EQ(Var(2), 0);
  EXPECT_FALSE(ParallelOf(1).IsRunning());
  for (int i = 0; i < 2; ++i) {
    Running(1).UpdatedThisFrame = false;
    Running(1).Update();
  }
  EXPECT_EQ(Var(3), 2);
}

// The same inside a loop of plain commands run back to back: the switch
// that changes the page ends the run at once.
TEST_F(EventScriptTest, PageChangeInsideALoopOfPlainCommandsEndsTheRun) {
  TScriptBuilder first;
  first.Loop().SetVar(1, 1, 1).If({1, 1, 0, 5, 0}).Cmd(kCmdChangeSwitches, {0, 1, 1, 0}).End().SetVar(2, 1, 1).End();
  TQelEventItem& source = AddEvent(1, 1, 1);
  AddPage(source, kTriggerParallel).Script = first.Build();
  TQelEventPageItem& later = AddPage(source, kTriggerParallel);
  later.Script = SetVarScript(3, 1, 1);
  later.Condition.Flags = TQelEventCondition::kSwitchA;
  later.Condition.SwitchAID = 1;
  CreateEvents();

  Frame();
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(Var(2), 4);
  EXPECT_EQ(Running(1).PageNumber(), 2);
  EXPECT_FALSE(ParallelOf(1).IsRunning());
}

TEST_F(EventScriptTest, PageChangeFromElsewhereResetsAtOnce) {
  TScriptBuilder looping;
  looping.Wait(100);
  TQelEventItem& source = AddEvent(1, 1, 1);
  AddPage(source, kTriggerParallel).Script = looping.Build();
  AddPage(source, kTriggerParallel).Condition.Flags = TQelEventCondition::kSwitchA;
  CreateEvents();
  Frame();
  ASSERT_TRUE(ParallelOf(1).IsRunning());
  System.SetSwitch(1, true);
  Map.Events.RefreshAll();
  EXPECT_FALSE(ParallelOf(1).IsRunning());
  EXPECT_EQ(ParallelOf(1).WaitCount, 0);
}

TEST_F(EventScriptTest, MapChangeDetachesEveryInterpreterFromTheOldEvents) {
  TScriptBuilder waits;
  waits.Wait(5);
  TQelgCommonEvent commons;
  commons.GetOrCreate(1).Interpreter.Start(4, waits.Build());
  commons.GetOrCreate(2).Interpreter.Start(0, waits.Build());
  commons.Find(2)->Interpreter.PushFrame(6, waits.Build());
  SetQelgCommonEvents(&commons);
  Main.Start(2, waits.Build());
  Main.PushFrame(3, waits.Build());

  ClearEventIdsAfterMapChange();
  for (const TQelgBaseScripter* s : {static_cast<const TQelgBaseScripter*>(&Main),
                                     static_cast<const TQelgBaseScripter*>(&commons.Find(1)->Interpreter),
                                     static_cast<const TQelgBaseScripter*>(&commons.Find(2)->Interpreter)}) {
    for (int32_t i = 0; i < s->Stack.Count(); ++i) EXPECT_EQ(s->Stack.FrameAt(i).EventId, 0);
  }
  // No event of the new map is touched when the frames end.
  EXPECT_NO_THROW(RunMainToEnd());
  EXPECT_FALSE(Main.IsRunning());
}

// The saved record of an event holds its interpreter mid-list; it is taken
// back only against the same map unit.
TEST_F(EventScriptTest, EventInterpreterSavedMidListAndTakenOnlyForTheSameMapUnit) {
  TScriptBuilder b;
  b.SetVar(1, 1, 1).Wait(2).SetVar(2, 1, 1);
  EventWithScript(1, b.Build(), kTriggerParallel);
  Unit.SaveCount = 12;
  Hero.MapSaveCount = 12;
  CreateEvents();
  Frame();
  ASSERT_EQ(ParallelOf(1).WaitCount, 11);
  const int32_t index = ParallelOf(1).TopFrame().CommandIndex;
  TStreamWriter writer;
  Map.Events.Write(writer);
  const std::vector<uint8_t> saved = writer.Bytes();

  for (const bool sameUnit : {true, false}) {
    SCOPED_TRACE(sameUnit);
    CreateEvents();
    Hero.MapSaveCount = sameUnit ? 12 : 11;
    TStreamReader reader(saved);
    Map.Events.Read(reader);
    TQelgRegularScripter& loaded = ParallelOf(1);
    if (sameUnit) {
      ASSERT_TRUE(loaded.IsRunning());
      EXPECT_EQ(loaded.TopFrame().CommandIndex, index);
      EXPECT_EQ(loaded.TopFrame().EventId, 1);
      EXPECT_EQ(loaded.WaitCount, 11);
    } else {
      EXPECT_FALSE(loaded.IsRunning());
    }
  }
}

TEST_F(EventScriptTest, InterpreterRecordStaysResetWhenTheMapUnitChanged) {
  TQelgRegularScripter source;
  source.Start(1, SetVarScript(1, 0, 1));
  source.WaitCount = 4;
  const std::vector<uint8_t> bytes = source.ToBytes();
  for (const int32_t heroCount : {3, 4}) {
    Unit.SaveCount = 3;
    Hero.MapSaveCount = heroCount;
    TQelgRegularScripter loaded;
    TStreamReader reader(bytes);
    loaded.Read(reader);
    EXPECT_EQ(loaded.IsRunning(), heroCount == 3);
    EXPECT_EQ(loaded.WaitCount, heroCount == 3 ? 4 : 0);
  }
}

TEST_F(EventScriptTest, MainInterpreterSavedWithAnEventAboveACommonEventRestoresIt) {
  TScriptBuilder waits;
  waits.Wait(1);
  EventWithScript(1, waits.Build());
  CreateEvents();
  Running(1).Paused = true;
  Main.Start(0, waits.Build());
  Main.PushFrame(1, waits.Build());
  TQelgScripter loaded;
  const std::vector<uint8_t> bytes = Main.ToBytes();
  TStreamReader reader(bytes);
  loaded.Read(reader);
  SetQelgScripter(&loaded);
  for (int i = 0; i < 20 && loaded.IsRunning(); ++i) loaded.Update();
  EXPECT_FALSE(Running(1).Paused);
}

TEST_F(EventScriptTest, CallEventTakesThePageOfTheMapUnit) {
  TScriptBuilder call;
  call.Cmd(kCmdCallEvent, {1, kThisEventCode, 2});
  TQelEventItem& source = AddEvent(1, 1, 1);
  AddPage(source).Script = call.Build();
  AddPage(source).Script = SetVarScript(4, 0, 8);
  CreateEvents();
  Main.Start(1, call.Build());
  RunMainToEnd();
  EXPECT_EQ(Var(4), 8);

  TScriptBuilder missing;
  missing.Cmd(kCmdCallEvent, {1, 1, 3});
  Main.Start(1, missing.Build());
  EXPECT_THROW(Main.Update(), EReferenceError);
}

TEST_F(EventScriptTest, EraseEventStopsItsParallelScript) {
  TScriptBuilder b;
  b.SetVar(1, 1, 1).Cmd(kCmdEraseEvent).SetVar(2, 1, 1);
  EventWithScript(1, b.Build(), kTriggerParallel);
  CreateEvents();
  Frames(2);
  EXPECT_FALSE(Running(1).Active);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(EventScriptTest, CharacterQueriesByCode) {
  EventWithScript(2, SetVarScript(1, 0, 1));
  CreateEvents();
  TQelgEventItem& event = Running(2);
  event.X = 6;
  event.Y = 7;
  event.SpriteDirection = 3;
  Hero.SpriteDirection = 1;
  Hero.X = 4;
  struct TCase {
    int32_t Code, Which, Expected;
  };
  for (const TCase& c : {TCase{kHeroCode, 0, 1}, TCase{kHeroCode, 1, 4}, TCase{kHeroCode, 3, 6}, TCase{2, 1, 6},
                         TCase{2, 2, 7}, TCase{2, 3, 4}, TCase{kThisEventCode, 2, 7}, TCase{kBoatCode, 1, 0},
                         TCase{2, 9, 0}}) {
    SCOPED_TRACE(testing::Message() << c.Code << "/" << c.Which);
    EXPECT_EQ(Host.TQelgScriptHost::CharacterValue(c.Code, c.Which, 2), c.Expected);
  }
  EXPECT_EQ(Host.TQelgScriptHost::CharacterFacing(kThisEventCode, 2), 3);
  EXPECT_EQ(Host.TQelgScriptHost::CharacterFacing(kHeroCode, 0), 1);
  EXPECT_EQ(Host.TQelgScriptHost::CharacterFacing(kShipCode, 0), -1);  // no ship
  EXPECT_THROW(Host.TQelgScriptHost::CharacterFacing(9, 0), EReferenceError);
  EXPECT_THROW(Host.TQelgScriptHost::CharacterValue(kThisEventCode, 1, 0), EReferenceError);
}

TEST_F(EventScriptTest, HeroRoutesAndVehicleTransitions) {
  TQelgShip airship(TQelgShip::kAirship);
  struct TAirshipOnly final : TQelgScriptScenesAlone {
    explicit TAirshipOnly(TQelgShip& ship) : Ship(ship) {}
    TQelgShip* Vehicle(int32_t kind) override { return kind == 3 ? &Ship : nullptr; }
    TQelgShip& Ship;
  } scenes(airship);
  SetScriptScenes(&scenes);
  TQelgScriptHost& base = Host;
  EXPECT_FALSE(base.TQelgScriptHost::HeroInTransition());
  airship.DescentCount = 8;
  EXPECT_TRUE(base.TQelgScriptHost::HeroInTransition());
  airship.DescentCount = 0;
  Hero.Leaving = true;
  EXPECT_TRUE(base.TQelgScriptHost::HeroInTransition());
  Hero.VehicleKind = 2;
  EXPECT_EQ(base.TQelgScriptHost::VehicleKind(), 2);

  EXPECT_FALSE(base.TQelgScriptHost::AnyRouteRunning());
  const std::vector<uint8_t> route{0, 0};
  Hero.StartRoute(route, 0, false, false);
  EXPECT_TRUE(base.TQelgScriptHost::AnyRouteRunning());
  base.TQelgScriptHost::EndHeroRoute();
  EXPECT_FALSE(base.TQelgScriptHost::AnyRouteRunning());
}

}  // namespace
