// A script host over a scratch system state and party, with a message
// window, map events and keys that the tests drive by hand.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battlers/QelgPartyInfo.h"
#include "database/CommonEvent.h"
#include "database/EventCommands.h"
#include "script/ScriptHost.h"
#include "script/Scripter.h"
#include "platform/Errors.h"
#include "world/QelgSystem.h"

// Stands in for the game around the interpreter: calls that would act on the window, the events or
// the inn change plain fields or counters, and queries answer from fields a test has set. Nothing
// moves on by itself, so a window stays shown until CloseMessage, Choose or the test clears Shown,
// and keys stay pressed until the test releases them. TScriptTest installs one such host for each
// test and steps the Main interpreter against it.
class TFakeScriptHost : public TQelgScriptHost {
 public:
  TQelgSystem SystemState;
  TQelgPartyInfo PartyState;
  TQelCommonEvent Commons;
  // Set to false to make CommonEvents return null, as if no common events were loaded.
  bool HasCommons = true;

  // Message window.
  bool Shown = false;
  int32_t CloseFrame = 0;
  bool WasOpen = false;
  std::vector<std::string> Lines;
  std::vector<std::string> ChoiceTexts;
  // Points into memory the interpreter side owns. It is kept after the answer, so a late Choose
  // still writes through it.
  uint8_t* ChoiceCell = nullptr;
  int32_t CancelRule = -1;
  int32_t Digits = 0, NumberVariable = 0;
  bool PriceFlag = false;
  int32_t PriceValue = 0;
  std::deque<std::string> Pool;
  // Counts every OpenMessage and is not reset by the host.
  int32_t Opened = 0;

  // Map events: pages by event ID (page 1 is index 0).
  struct TEvent {
    std::vector<TQelEventScriptList> Pages;
    bool Active = true;
    // A one-time request: TakeStartedEvent clears it when it picks the event up.
    bool Started = false;
    bool ByKey = false;
  };
  std::map<int32_t, TEvent> Events;
  int32_t Refreshes = 0;
  int32_t InnStays = 0;
  // IDs in the order in which their scripts ended.
  std::vector<int32_t> Ended;
  std::vector<std::string> InnTermTexts;

  // Bit masks, built with ButtonBit in the tests.
  uint32_t Triggered = 0, Held = 0;
  int32_t Direction = 0;
  bool F10 = false;
  bool MapCountMatches = true;
  bool DataBaseCountMatches = true;

  TQelgSystem& System() override { return SystemState; }
  TQelgPartyInfo& Party() override { return PartyState; }
  const TQelCommonEvent* CommonEvents() override { return HasCommons ? &Commons : nullptr; }

  bool MessageShown() override { return Shown; }
  int32_t MessageCloseFrame() override { return CloseFrame; }
  bool MessageWasOpen() override { return WasOpen; }
  int32_t MessageLineCount() override { return static_cast<int32_t>(Lines.size()); }
  void OpenMessage() override {
    Shown = true;
    CloseFrame = 0;
    Lines.clear();
    ChoiceTexts.clear();
    ++Opened;
  }
  void AddMessageLine(const std::string& text) override {
    // A fifth line is dropped silently, so Lines stays within the window's four.
    if (Lines.size() < 4) Lines.push_back(text);
  }
  void AddChoice(const std::string& text) override {
    // The text is recorded as given, even when the window is full. The indented copy counts as a
    // line, so a message line and three choices make four.
    ChoiceTexts.push_back(text);
    AddMessageLine("  " + text);
  }
  void CloseMessage() override { Shown = false; }
  void SetChoiceTarget(uint8_t* cell, int32_t cancelChoice) override {
    ChoiceCell = cell;
    CancelRule = cancelChoice;
  }
  void SetNumberInput(int32_t digits, int32_t variable) override {
    Digits = digits;
    NumberVariable = variable;
  }
  bool PriceCheck() override { return PriceFlag; }
  int32_t Price() override { return PriceValue; }
  void SetPriceCheck(bool on, int32_t price) override {
    PriceFlag = on;
    PriceValue = price;
  }
  int32_t PoolCount() override { return static_cast<int32_t>(Pool.size()); }
  std::string PoolTakeFirst() override {
    // The pool must not be empty here; callers check PoolCount first.
    std::string line = Pool.front();
    Pool.pop_front();
    return line;
  }

  void RefreshEvents() override { ++Refreshes; }
  // Goes through the events in ascending ID order and hands out the first page of the first one
  // that is started and active. With no such event it returns false and leaves the output
  // arguments untouched.
  bool TakeStartedEvent(TQelEventScriptList& script, int32_t& eventId, bool& byKey) override {
    for (auto& [id, event] : Events) {
      if (!event.Started) continue;
      // Cleared before the Active check, so an erased event loses its start request instead of
      // keeping it for later.
      event.Started = false;
      if (!event.Active) continue;
      script = event.Pages.at(0);
      eventId = id;
      byKey = event.ByKey;
      return true;
    }
    return false;
  }
  // Looking up the count first keeps operator[] from creating an event for an unknown ID.
  bool EventActive(int32_t id) override { return Events.count(id) && Events[id].Active; }
  void EraseEvent(int32_t id) override {
    if (Events.count(id)) Events[id].Active = false;
  }
  void EventScriptEnded(int32_t id) override { Ended.push_back(id); }
  void EventPageScript(int32_t id, int32_t page, TQelEventScriptList& script) override {
    auto found = Events.find(id);
    if (found == Events.end()) throw EReferenceError("Event script referenced an event that does not exist.");
    // Pages are numbered from 1: with two pages, 1 and 2 map to indexes 0 and 1, while 0 and 3
    // throw.
    if (page < 1 || page > static_cast<int32_t>(found->second.Pages.size()))
      throw EReferenceError("Event script referenced an event page that does not exist.");
    script = found->second.Pages[static_cast<size_t>(page - 1)];
  }
  std::vector<std::string> InnTerms(int32_t style) override {
    // Only style 0 has texts; other styles yield an empty list.
    return style == 0 ? InnTermTexts : std::vector<std::string>{};
  }
  std::string CurrencyUnit() override { return "G"; }
  void RunInn() override { ++InnStays; }

  uint32_t KeysTriggered() override { return Triggered; }
  uint32_t KeysHeld() override { return Held; }
  int32_t KeyDirection() override { return Direction; }
  void UpdateInput() override {}
  bool EndScriptKeyHeld() override { return F10; }
  bool MapSaveCountMatches() override { return MapCountMatches; }
  bool DataBaseSaveCountMatches() override { return DataBaseCountMatches; }

  // The window's decision on the choice shown.
  void Choose(uint8_t index) {
    // The cell is null until a script has asked for a choice; the window closes either way.
    if (ChoiceCell) *ChoiceCell = index;
    Shown = false;
  }
  TQelCommonEventItem& AddCommon(int32_t id, const TQelEventScriptList& script, uint8_t trigger = 5) {
    // Adding the same ID again replaces the script and trigger of the existing entry.
    TQelCommonEventItem& item = Commons.GetOrCreate(id);
    item.Script = script;
    item.Trigger = trigger;
    return item;
  }
};

class TScriptTest : public ::testing::Test {
 protected:
  // The interpreters reach the host through this global pointer, so it must be set before a script
  // runs.
  void SetUp() override { SetScriptHost(&Host); }
  void TearDown() override { SetScriptHost(nullptr); }

  int32_t Var(int32_t id) { return Host.SystemState.GetVariable(id); }
  bool Switch(int32_t id) { return Host.SystemState.GetSwitch(id); }
  // Runs the list to its end on the main interpreter; returns the frames taken.
  int32_t RunMain(const TQelEventScriptList& list, int32_t maxFrames = 1000) {
    Main.Start(0, list);
    int32_t frames = 0;
    // The limit keeps a script that waits for a key or an open window from hanging the test. A
    // list that ends in its first Update returns 1.
    while (Main.IsRunning() && frames < maxFrames) {
      Main.Update();
      ++frames;
    }
    return frames;
  }

  // Declared before Main so that it is destroyed after it.
  TFakeScriptHost Host;
  TQelgScripter Main;
};
