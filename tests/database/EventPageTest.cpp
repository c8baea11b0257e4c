/*
 * Checks the records that carry event scripts (map pages, battle pages and common events) together
 * with their lookups and start rules. PageKinds lets the same script tests run over the three
 * classes through their shared base: FromBytes decodes the buffer chunk into Script, and ToBytes
 * encodes Script back into the buffer and its size. Other tests cover conditions, page order,
 * errors for missing entries and when a common event may start. IDs and list indexes are separate:
 * Get takes an ID, GetByIndex a position from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "database/BattleEventPage.h"
#include "database/CombatChunks.h"
#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

TQelEventScriptList TwoLineScript() {
  TQelEventScriptList script;
  TQelEventScriptLine& line = script.Add();
  line.Code = kCmdShowMessage;
  line.Text = "Hi";
  // A line added without any values has code 0 and indent 0 and serves as the closing line.
  script.Add();
  return script;
}

// The encoded form of TwoLineScript(): 7 bytes for the message line and 4 for the closing line.
// The 11 expected as ScriptSize below comes from here.
const TBytes kTwoLineScript{0xCE, 0x7E, 0x00, 0x02, 0x48, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00};

// Every page class keeps its command list in a size chunk and a buffer
// chunk of its own IDs.
struct TPageKind {
  const char* Name;
  uint32_t SizeChunk;
  uint32_t DataChunk;
  // Returns the base type, so a test can reach Script, ScriptSize and ScriptData without knowing
  // the class.
  std::function<std::unique_ptr<TQelBaseEventPageItem>()> Make;
};

std::vector<TPageKind> PageKinds() {
  return {
      {"map page", 51, 52, [] { return std::make_unique<TQelEventPageItem>(); }},
      {"battle page", 11, 12, [] { return std::make_unique<TQelBattleEventPageItem>(); }},
      {"common event", 21, 22, [] { return std::make_unique<TQelCommonEventItem>(); }},
  };
}

TEST(EventPages, AbsentScriptChunksGiveOneClosingLine) {
  for (const TPageKind& kind : PageKinds()) {
    auto page = kind.Make();
    // Filled beforehand to show that a read without script chunks resets the old script. The
    // single closing line that replaces it encodes to 4 bytes, hence the size below.
    page->Script = TwoLineScript();
    page->FromBytes(Record({}));
    ASSERT_EQ(page->Script.Count(), 1) << kind.Name;
    EXPECT_EQ(page->Script.Line(0)->Code, 0);
    EXPECT_EQ(page->ScriptSize, 4);
  }
}

TEST(EventPages, ScriptIsDecodedFromItsBufferAndEncodedOnWrite) {
  for (const TPageKind& kind : PageKinds()) {
    auto page = kind.Make();
    page->FromBytes(Record({Int(kind.SizeChunk, 11), Raw(kind.DataChunk, kTwoLineScript)}));
    EXPECT_EQ(page->Script, TwoLineScript()) << kind.Name;

    auto written = kind.Make();
    // Sets just the list and leaves ScriptData and ScriptSize alone, so writing has to derive both
    // from Script. If it wrote the stored buffer instead, the new commands would be lost.
    written->Script = TwoLineScript();
    const TBytes bytes = written->ToBytes();
    auto back = kind.Make();
    back->FromBytes(bytes);
    EXPECT_EQ(back->Script, TwoLineScript()) << kind.Name;
    EXPECT_EQ(back->ScriptData, kTwoLineScript);
    EXPECT_EQ(back->ScriptSize, 11);
  }
}

TEST(EventPages, SizeChunkDisagreeingWithTheBufferFollowsTheBuffer) {
  for (const TPageKind& kind : PageKinds()) {
    // Zero, too small, too large and negative sizes are all overruled by the 11 bytes in the
    // buffer.
    for (int32_t size : {0, 4, 1000, -5}) {
      auto page = kind.Make();
      page->FromBytes(Record({Int(kind.SizeChunk, size), Raw(kind.DataChunk, kTwoLineScript)}));
      EXPECT_EQ(page->Script.Count(), 2) << kind.Name << " size " << size;
      EXPECT_EQ(page->ScriptSize, 11);
    }
    // A size chunk without its buffer keeps the reset buffer.
    auto page = kind.Make();
    page->FromBytes(Record({Int(kind.SizeChunk, 500)}));
    EXPECT_EQ(page->Script.Count(), 1);
    EXPECT_EQ(page->ScriptSize, 4);
  }
}

TEST(EventPages, ScriptBufferCutInsideALineRaisesTheReadError) {
  for (const TPageKind& kind : PageKinds()) {
    auto page = kind.Make();
    // Keeps CE 7E 00 02 48: the line announces two text bytes and the buffer ends after the first.
    const TBytes cut(kTwoLineScript.begin(), kTwoLineScript.begin() + 5);
    EXPECT_THROW(page->FromBytes(Record({Raw(kind.DataChunk, cut)})), EReadError) << kind.Name;
  }
}

TEST(EventPages, AssignCopiesTheScript) {
  TQelEventPageItem source;
  source.Script = TwoLineScript();
  source.CharSet = "hero";
  TQelEventPageItem copy;
  copy.Assign(source);
  // Assign has to carry the decoded list along with plain fields such as CharSet.
  EXPECT_EQ(copy.Script, TwoLineScript());
  EXPECT_EQ(copy.CharSet, "hero");
}

TEST(EventCondition, HeroChunkIsLeftOutForHeroZero) {
  struct TCase {
    int32_t HeroID;
    bool Written;
  };
  // Hero 1 is left out just like hero 0, so the two give the same bytes and cannot be told apart
  // after reading. Chunk 1 is written in all three cases.
  for (const TCase c : {TCase{0, false}, TCase{1, false}, TCase{5, true}}) {
    TQelEventCondition condition;
    condition.HeroID = c.HeroID;
    const TBytes expected = c.Written ? Record({Raw(1, {0}), Int(7, c.HeroID)}) : Record({Raw(1, {0})});
    EXPECT_EQ(condition.ToBytes(), expected) << c.HeroID;
  }
}

TEST(EventPages, MapPageDefaults) {
  TQelEventPageItem page;
  page.FromBytes(Record({}));
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.Pattern, 1);
  EXPECT_EQ(page.MoveFrequency, 3);
  EXPECT_EQ(page.MoveSpeed, 3);
  EXPECT_EQ(page.Condition.SwitchAID, 1);
  EXPECT_EQ(page.Condition.VariableCompare, 1);
  EXPECT_TRUE(page.MoveRoute.Repeat);
  // One-byte buffers are taken only at their size.
  page.FromBytes(Record({Raw(23, {3, 3})}));
  EXPECT_EQ(page.Direction, 2);
  page.FromBytes(Record({Raw(23, {3})}));
  EXPECT_EQ(page.Direction, 3);
}

TEST(EventLookups, MissingEntriesRaiseTheirMessages) {
  TQelEvent events;
  // The event has ID 3 but sits at index 0, so Get(3) and GetByIndex(0) must reach the same
  // object. A mix-up of ID and index would show here.
  events.GetOrCreate(3).Pages.GetOrCreate(1);
  EXPECT_EQ(&events.Get(3), events.ItemAt(0));
  EXPECT_EQ(&events.GetByIndex(0), events.ItemAt(0));
  const TQelEventPage& pages = events.Get(3).Pages;
  EXPECT_EQ(&pages.Get(1), pages.ItemAt(0));

  const char* const eventMessage = "Event script referenced an event that does not exist.";
  const char* const pageMessage = "Event script referenced an event page that does not exist.";
  struct TCase {
    std::function<void()> Lookup;
    const char* Message;
  };
  // The lookups are wrapped in lambdas so that one loop can check both the exception type and its
  // text. events.Get(1) fails although an event exists, because the single one has ID 3.
  const TCase cases[] = {
      {[&] { events.Get(1); }, eventMessage},
      {[&] { events.GetByIndex(1); }, eventMessage},
      {[&] { events.GetByIndex(-1); }, eventMessage},
      {[&] { pages.Get(2); }, pageMessage},
      {[&] { pages.GetByIndex(1); }, pageMessage},
  };
  for (const TCase& c : cases) {
    try {
      c.Lookup();
      // Reached when the lookup returned normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const EReferenceError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

TEST(MapEvent, ReadsPagesInIdOrder) {
  const TBytes pageRecord = Record({Str(21, "npc")});
  TQelEventItem event;
  // The page list stores ID 2 ahead of ID 1. Reading puts them in ID order, so the page with "npc"
  // ends up at index 1.
  event.FromBytes(Record({Str(1, "Guard"), Int(2, 4), Int(3, 9), Raw(5, List({{2, pageRecord}, {1, Record({})}}))}));
  EXPECT_EQ(event.Name, "Guard");
  EXPECT_EQ(event.X, 4);
  EXPECT_EQ(event.Y, 9);
  ASSERT_EQ(event.Pages.Count(), 2);
  EXPECT_EQ(event.Pages.ItemAt(0)->ID, 1);
  EXPECT_EQ(event.Pages.ItemAt(1)->CharSet, "npc");
}

TEST(CommonEvent, StartRules) {
  struct TCase {
    uint8_t Trigger;
    bool SwitchCondition;
    bool SwitchOn;
    bool LongScript;
    bool Parallel;
    bool Automatic;
  };
  // Trigger 4 makes an event parallel and trigger 3 automatic. With SwitchCondition set, the
  // switch must also be on: {3, true, false} does not start, {3, true, true} does. An automatic
  // event further needs a script longer than its closing line, while a parallel one does not.
  const TCase cases[] = {
      {4, false, false, true, true, false},
      {4, true, true, true, true, false},
      {4, true, false, true, false, false},
      {4, false, false, false, true, false},  // a parallel event runs even when its list is empty
      {3, false, false, true, false, true},
      {3, true, false, true, false, false},
      {3, true, true, true, false, true},
      {3, false, false, false, false, false},  // only the closing line: never starts
      {5, false, false, true, false, false},   // called only
  };
  for (const TCase& c : cases) {
    TQelCommonEventItem event;
    event.Trigger = c.Trigger;
    event.SwitchCondition = c.SwitchCondition;
    event.SwitchID = 7;
    if (c.LongScript) event.Script = TwoLineScript();
    // Counts the calls of the switch callback. Without a switch condition neither method may ask
    // for the switch. With one, the count is left open, since a trigger that does not fit can
    // settle the answer first.
    int asked = 0;
    auto isOn = [&](int32_t id) {
      ++asked;
      EXPECT_EQ(id, 7);
      return c.SwitchOn;
    };
    EXPECT_EQ(event.CanRunParallel(isOn), c.Parallel) << int(c.Trigger) << c.SwitchCondition << c.SwitchOn;
    EXPECT_EQ(event.CanStartAutomatically(isOn), c.Automatic) << int(c.Trigger) << c.SwitchCondition;
    if (!c.SwitchCondition) {
      EXPECT_EQ(asked, 0);
    }
  }
}

TEST(CommonEvent, DefaultsAndLookups) {
  TQelCommonEventItem event;
  event.FromBytes(Record({}));
  EXPECT_EQ(event.Trigger, 5);
  EXPECT_EQ(event.SwitchID, 1);
  EXPECT_FALSE(event.SwitchCondition);

  TQelCommonEvent events;
  // Resize hands out IDs from 1, so two entries have IDs 1 and 2, and ID 2 is at index 1.
  events.Resize(2);
  EXPECT_EQ(&events.Get(2), events.ItemAt(1));
  EXPECT_EQ(&events.GetByIndex(1), events.ItemAt(1));
  const std::string message = "Event script referenced a common event that does not exist.";
  // 0 would be a valid index but is no valid ID, and 3 is the first ID past the end.
  for (int32_t bad : {0, 3, -1}) {
    try {
      events.Get(bad);
      ADD_FAILURE();
    } catch (const EReferenceError& error) {
      // message is a std::string, so this compares the text and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_THROW(events.GetByIndex(2), EReferenceError);
}

// Script buffers follow the command lists, so the checks set lists instead.
TRecordCheckOptions PageOptions() {
  TRecordCheckOptions options;
  options.Skip = {"ScriptSize", "ScriptData", "RouteSize", "RouteData"};
  return options;
}

template <class TPage>
void CheckPageClass() {
  TRecordCheckOptions options = PageOptions();
  // The cast relies on CheckRecordClass<TPage> passing in records of type TPage. A template is
  // needed because the fixup receives the common record base, which has to be cast to reach
  // Script.
  options.Fixup = [](TCatalogBaseItem& record) { static_cast<TPage&>(record).Script = TwoLineScript(); };
  CheckRecordClass<TPage>(options);
}

TEST(EventPages, RecordLayouts) {
  CheckRecordClass<TQelEventCondition>();
  CheckRecordClass<TQelBattleEventTrigger>();
  CheckPageClass<TQelEventPageItem>();
  CheckPageClass<TQelBattleEventPageItem>();
  CheckPageClass<TQelCommonEventItem>();
  // The event itself gets no script fixup, as its scripts lie in its pages, but the derived fields
  // of those pages still have to be skipped.
  CheckRecordClass<TQelEventItem>(PageOptions());
}

}  // namespace
