/*
 * Checks the input script parser and the events it yields. A script is lines of a frame or frame
 * range followed by button names; TInputScript turns them into ranges, StartEvents gives what must
 * be down before frame 0, and EventsAfterFrame gives the changes due before the next frame. Most
 * tests write those events as short strings with Trace and compare them with an expected list. The
 * others look at the parsed ranges, the name lookup and the exact error messages.
 */
#include "platform/headless/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Errors.h"

namespace {

// A compact trace of events: "+Enter" key down, "-Enter" key up, "+MouseLeft".
std::string KeyName(EKey key) {
  // Names the keys that the expected traces spell out. Other keys appear as "key" and their
  // number, so Up shows as "key1" in the last test.
  switch (key) {
    case EKey::Enter: return "Enter";
    case EKey::Escape: return "Escape";
    case EKey::LAlt: return "Alt";
    case EKey::Down: return "Down";
    case EKey::Right: return "Right";
    case EKey::D7: return "D7";
    case EKey::KpDecimal: return "KpDecimal";
    case EKey::F12: return "F12";
    case EKey::LCtrl: return "Ctrl";
    default: return "key" + std::to_string(static_cast<int>(key));
  }
}

std::string Trace(const std::vector<TPlatformEvent>& events) {
  std::string out;
  for (const TPlatformEvent& event : events) {
    if (!out.empty()) out += ' ';
    // A press is marked with + and a release with -. A quit event prints as "Close", the name
    // scripts use for it, and has no sign because it has no release.
    switch (event.Type) {
      case EPlatformEventType::KeyDown: out += "+" + KeyName(event.Key); break;
      case EPlatformEventType::KeyUp: out += "-" + KeyName(event.Key); break;
      case EPlatformEventType::MouseDown:
        out += event.Mouse == EMouseButton::Left ? "+MouseLeft" : "+MouseRight";
        break;
      case EPlatformEventType::MouseUp:
        out += event.Mouse == EMouseButton::Left ? "-MouseLeft" : "-MouseRight";
        break;
      case EPlatformEventType::Quit: out += "Close"; break;
      default: out += "?"; break;
    }
  }
  return out;
}

// Runs a script over `frames` frames; entry 0 holds the start events,
// entry k + 1 the events queued after frame k.
std::vector<std::string> RunScript(const std::string& text, int frames) {
  TInputScript script(text);
  std::vector<std::string> out;
  std::vector<TPlatformEvent> events;
  script.StartEvents(events);
  out.push_back(Trace(events));
  for (int frame = 0; frame < frames; ++frame) {
    // EventsAfterFrame appends to the vector, so it is emptied to keep each entry to one step.
    // Entry i then holds what arrives just before frame i.
    events.clear();
    script.EventsAfterFrame(static_cast<uint64_t>(frame), events);
    out.push_back(Trace(events));
  }
  return out;
}

// The mark, the comment, the blank lines, the CR and the blanks around commas leave no trace in
// the result. Ranges keep the order of the text and are not sorted by frame: 3, then 10 to 12,
// then 5.
TEST(InputScript, ParsesRangesSingleFramesCommentsAndBlanks) {
  TInputScript script(
      "\xEF\xBB\xBF# a comment after a byte-order mark\n"
      "\n"
      "   \t\n"
      "3 Decision\r\n"
      "  10-12   Alt, Decision  \n"
      "5-5 MouseRight,NumDecimal,Digit7");
  ASSERT_EQ(script.Ranges().size(), 3u);
  EXPECT_EQ(script.Ranges()[0].First, 3u);
  EXPECT_EQ(script.Ranges()[0].Last, 3u);
  EXPECT_EQ(script.Ranges()[1].First, 10u);
  EXPECT_EQ(script.Ranges()[1].Last, 12u);
  ASSERT_EQ(script.Ranges()[1].Controls.size(), 2u);
  EXPECT_EQ(script.Ranges()[1].Controls[0].Key, EKey::LAlt);
  EXPECT_EQ(script.Ranges()[1].Controls[1].Key, EKey::Enter);
  ASSERT_EQ(script.Ranges()[2].Controls.size(), 3u);
  EXPECT_TRUE(script.Ranges()[2].Controls[0].IsMouse);
  EXPECT_EQ(script.Ranges()[2].Controls[0].Mouse, EMouseButton::Right);
  EXPECT_EQ(script.Ranges()[2].Controls[1].Key, EKey::KpDecimal);
  EXPECT_EQ(script.Ranges()[2].Controls[2].Key, EKey::D7);
}

TEST(InputScript, EveryButtonNameMapsToOneControl) {
  const struct {
    const char* Name;
    EKey Key;
  } cases[] = {
      {"Down", EKey::Down},       {"Left", EKey::Left},         {"Right", EKey::Right},
      {"Up", EKey::Up},           {"Decision", EKey::Enter},    {"Cancel", EKey::Escape},
      {"Shift", EKey::LShift},    {"Ctrl", EKey::LCtrl},        {"Digit0", EKey::D0},
      {"Digit9", EKey::D9},       {"NumAdd", EKey::KpAdd},      {"NumSubtract", EKey::KpSubtract},
      {"NumMultiply", EKey::KpMultiply}, {"NumDivide", EKey::KpDivide}, {"NumDecimal", EKey::KpDecimal},
      {"F4", EKey::F4},           {"F5", EKey::F5},             {"F9", EKey::F9},
      {"F10", EKey::F10},         {"F12", EKey::F12},           {"Alt", EKey::LAlt},
  };
  for (const auto& c : cases) {
    TScriptControl control;
    ASSERT_TRUE(TInputScript::ControlByName(c.Name, control)) << c.Name;
    EXPECT_FALSE(control.IsMouse) << c.Name;
    EXPECT_EQ(control.Key, c.Key) << c.Name;
  }
  TScriptControl control;
  EXPECT_FALSE(TInputScript::ControlByName("decision", control)) << "names are case-sensitive";
}

// Close at frame 3 falls inside the range 2-4 and adds nothing, while frame 6 starts anew. Down,
// named beside Close, is released as usual before frame 5.
TEST(InputScript, CloseIsOneCloseEventBeforeItsFirstFrame) {
  TScriptControl control;
  ASSERT_TRUE(TInputScript::ControlByName("Close", control));
  EXPECT_TRUE(control.IsClose);
  EXPECT_FALSE(control.IsMouse);
  // Overlapping ranges close once; a later range closes again; keys around it go on.
  const auto events = RunScript("2-4 Close,Down\n3 Close\n6 Close", 7);
  const std::vector<std::string> expected = {"", "", "Close +Down", "", "", "-Down", "Close", ""};
  EXPECT_EQ(events, expected);
}

TEST(InputScript, HeldFromFrameZeroIsDownBeforeTheFirstFrame) {
  const auto events = RunScript("0-1 Decision\n2 MouseLeft", 4);
  // Where one control ends and another begins, the release comes first: frame 2 gets -Enter and
  // then +MouseLeft.
  const std::vector<std::string> expected = {"+Enter", "", "-Enter +MouseLeft", "-MouseLeft", ""};
  EXPECT_EQ(events, expected);
}

TEST(InputScript, OverlappingRangesHoldTheKeyUntilTheLastEnds) {
  const auto events = RunScript("1-4 Decision\n3-6 Decision\n2-3 Cancel,Decision", 8);
  // Frames 1..6 hold Enter with a single press and release.
  const std::vector<std::string> expected = {"", "+Enter", "+Escape", "", "-Escape", "", "", "-Enter", ""};
  EXPECT_EQ(events, expected);
}

// Ranges that touch without sharing a frame are not merged. The release and the new press arrive
// together before frame 1, so that frame sees a fresh press.
TEST(InputScript, AdjacentRangesAreTwoPresses) {
  const auto events = RunScript("0 Down\n1 Down", 2);
  const std::vector<std::string> expected = {"+Down", "-Down +Down", "-Down"};
  EXPECT_EQ(events, expected);
}

// Alt is down before Enter and goes up after it, so Enter is never down without Alt.
TEST(InputScript, CombinationsPressInOrderAndReleaseInReverse) {
  const auto events = RunScript("1 Alt,Decision", 2);
  const std::vector<std::string> expected = {"", "+Alt +Enter", "-Enter -Alt"};
  EXPECT_EQ(events, expected);
}

TEST(InputScript, SkippedFramesAreCaughtUp) {
  TInputScript script("1-2 F12\n4 Ctrl");
  std::vector<TPlatformEvent> events;
  script.StartEvents(events);
  // Jumps straight to frame 5, and the changes of all the frames between come out in frame order,
  // so no press or release is lost.
  script.EventsAfterFrame(5, events);
  EXPECT_EQ(Trace(events), "+F12 -F12 +Ctrl -Ctrl");
}

TEST(InputScript, MalformedLinesNameTheLineAndText) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"Decision", "input line 1: expected the first frame number in \"Decision\""},
      {"# ok\n\n3", "input line 3: expected a blank and the buttons after the frames in \"3\""},
      {"3-", "input line 1: expected the last frame number in \"3-\""},
      {"5-2 Decision", "input line 1: the last frame comes before the first in \"5-2 Decision\""},
      {"1 Jump", "input line 1: unknown button \"Jump\" in \"1 Jump\""},
      {"1 Decision,", "input line 1: missing button name in \"1 Decision,\""},
      {"1 Decision,,Cancel", "input line 1: missing button name in \"1 Decision,,Cancel\""},
      {"1 Decision Cancel", "input line 1: expected ',' between buttons in \"1 Decision Cancel\""},
      {"1x Decision", "input line 1: expected a blank and the buttons after the frames in \"1x Decision\""},
      {"-1 Decision", "input line 1: expected the first frame number in \"-1 Decision\""},
      {"99999999999999999999 Up", "input line 1: frame number too large in \"99999999999999999999 Up\""},
      {"0 Up\r\n1 Up\r\n2 Dwn\r\n", "input line 3: unknown button \"Dwn\" in \"2 Dwn\""},
  };
  for (const auto& c : cases) {
    try {
      TInputScript script(c.Text);
      // Reached when the constructor accepts the bad text. The failure is recorded and the loop
      // goes on, so one run shows each case that went wrong.
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const EKestrelError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

// The last frame is the largest 64-bit number, so the frame after it, where the release would be
// due, does not exist. Adding 1 would wrap round to 0; the key must stay down even after that last
// frame.
TEST(InputScript, HugeLastFrameNeverReleases) {
  TInputScript script("0-18446744073709551615 Up");
  std::vector<TPlatformEvent> events;
  script.StartEvents(events);
  script.EventsAfterFrame(1000000, events);
  script.EventsAfterFrame(18446744073709551615ull, events);
  EXPECT_EQ(Trace(events), "+key1");
}

}  // namespace
