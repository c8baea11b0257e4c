/*
 * Turns the text of an input script into press and release changes and hands them out as platform
 * events between display frames. The constructor parses the whole text, so a malformed line raises
 * before any event is produced, and sorts the changes by the frame they precede. StartEvents() and
 * EventsAfterFrame() then move one shared cursor, NextChange, through that list. The cursor does
 * not go back, so StartEvents() belongs before the first frame and one script object serves one
 * run.
 */
#include "platform/headless/InputScript.h"

#include <algorithm>
#include <limits>

#include "platform/Errors.h"

namespace {

// Hold counters share one index space: key values first, then two mouse buttons, then the close. A
// mouse button value of 2 or more would run into the close slot.
constexpr size_t kMouseSlot = static_cast<size_t>(EKey::Count);
constexpr size_t kCloseSlot = kMouseSlot + 2;

struct TNamedControl {
  const char* Name;
  TScriptControl Control;
};

constexpr TScriptControl KeyControl(EKey key) { return {false, key, EMouseButton::Left}; }

const TNamedControl kControls[] = {
    {"Down", KeyControl(EKey::Down)},
    {"Left", KeyControl(EKey::Left)},
    {"Right", KeyControl(EKey::Right)},
    {"Up", KeyControl(EKey::Up)},
    {"Decision", KeyControl(EKey::Enter)},
    {"Cancel", KeyControl(EKey::Escape)},
    {"Shift", KeyControl(EKey::LShift)},
    {"Ctrl", KeyControl(EKey::LCtrl)},
    {"Digit0", KeyControl(EKey::D0)},
    {"Digit1", KeyControl(EKey::D1)},
    {"Digit2", KeyControl(EKey::D2)},
    {"Digit3", KeyControl(EKey::D3)},
    {"Digit4", KeyControl(EKey::D4)},
    {"Digit5", KeyControl(EKey::D5)},
    {"Digit6", KeyControl(EKey::D6)},
    {"Digit7", KeyControl(EKey::D7)},
    {"Digit8", KeyControl(EKey::D8)},
    {"Digit9", KeyControl(EKey::D9)},
    {"NumAdd", KeyControl(EKey::KpAdd)},
    {"NumSubtract", KeyControl(EKey::KpSubtract)},
    {"NumMultiply", KeyControl(EKey::KpMultiply)},
    {"NumDivide", KeyControl(EKey::KpDivide)},
    {"NumDecimal", KeyControl(EKey::KpDecimal)},
    {"MouseLeft", {true, EKey::None, EMouseButton::Left}},
    {"MouseRight", {true, EKey::None, EMouseButton::Right}},
    {"F4", KeyControl(EKey::F4)},
    {"F5", KeyControl(EKey::F5)},
    {"F9", KeyControl(EKey::F9)},
    {"F10", KeyControl(EKey::F10)},
    {"F12", KeyControl(EKey::F12)},
    {"Alt", KeyControl(EKey::LAlt)},
    {"Close", {false, EKey::None, EMouseButton::Left, true}},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class TLineParser {
 public:
  TLineParser(const std::string& text, size_t number) : Text(text), Number(number) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw EKestrelError("input line " + std::to_string(Number) + ": " + why + " in \"" + Text + "\"");
  }

  void SkipBlanks() {
    while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
  }

  bool AtEnd() const { return Pos >= Text.size(); }
  bool NextBlank() const { return Pos < Text.size() && IsBlank(Text[Pos]); }
  bool Next(char c) const { return Pos < Text.size() && Text[Pos] == c; }
  void Skip() { ++Pos; }

  // Needs at least one digit and stops at the first other character, leaving it for the caller to
  // judge.
  uint64_t Frame(const char* what) {
    if (AtEnd() || Text[Pos] < '0' || Text[Pos] > '9') Fail(std::string("expected the ") + what + " frame number");
    uint64_t value = 0;
    while (!AtEnd() && Text[Pos] >= '0' && Text[Pos] <= '9') {
      const uint64_t digit = static_cast<uint64_t>(Text[Pos] - '0');
      // Tested before the multiplication so that the sum cannot wrap: after 1844674407370955161 a
      // digit 5 still fits and gives the largest 64-bit value, while a 6 fails.
      if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) Fail("frame number too large");
      value = value * 10 + digit;
      ++Pos;
    }
    return value;
  }

  // May return an empty string, when a comma or the end comes at once; ParseLine() reports that as
  // a missing name.
  std::string Name() {
    const size_t start = Pos;
    while (!AtEnd() && Text[Pos] != ',' && !IsBlank(Text[Pos])) ++Pos;
    return Text.substr(start, Pos - start);
  }

 private:
  // Only a reference is kept, so the line must outlive the parser.
  const std::string& Text;
  size_t Number;
  size_t Pos = 0;
};

}  // namespace

bool TInputScript::ControlByName(const std::string& name, TScriptControl& control) {
  for (const TNamedControl& entry : kControls)
    if (name == entry.Name) {
      control = entry.Control;
      return true;
    }
  return false;
}

namespace {

// Expects leading blanks to be gone already. "3-7 Up,Shift" gives First 3, Last 7 and two controls
// in the order written; "3 Up" gives First and Last 3.
TInputScript::TRange ParseLine(TLineParser& parser) {
  TInputScript::TRange range;
  range.First = range.Last = parser.Frame("first");
  if (parser.Next('-')) {
    parser.Skip();
    range.Last = parser.Frame("last");
    if (range.Last < range.First) parser.Fail("the last frame comes before the first");
  }
  if (!parser.NextBlank()) parser.Fail("expected a blank and the buttons after the frames");
  for (;;) {
    parser.SkipBlanks();
    const std::string name = parser.Name();
    if (name.empty()) parser.Fail("missing button name");
    TScriptControl control;
    if (!TInputScript::ControlByName(name, control)) parser.Fail("unknown button \"" + name + "\"");
    range.Controls.push_back(control);
    parser.SkipBlanks();
    // The end is accepted only right after a name. A trailing comma starts another round, which
    // fails on the empty name.
    if (parser.AtEnd()) break;
    if (!parser.Next(',')) parser.Fail("expected ',' between buttons");
    parser.Skip();
  }
  return range;
}

}  // namespace

TInputScript::TInputScript(const std::string& text) : HoldCount(kCloseSlot + 1, 0) {
  size_t number = 0;
  const size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a UTF-8 byte-order mark
  for (size_t lineStart = start; lineStart < text.size();) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    // Counted before blank and comment lines are skipped, so the number in an error message
    // matches the line in the text.
    ++number;
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    TLineParser parser(line, number);
    parser.SkipBlanks();
    if (parser.AtEnd() || parser.Next('#')) continue;
    TRange range = ParseLine(parser);
    // A press belongs before First and its release before Last + 1: "0-5 Up" gives changes at 0
    // and 6. A range reaching the largest frame number gets no release, because Last + 1 would
    // wrap to 0 and sort to the front.
    for (const TScriptControl& control : range.Controls) Changes.push_back({range.First, true, SlotOf(control)});
    // Releases go in reverse order, so "Alt,Decision" lets go of Enter before Alt.
    if (range.Last != std::numeric_limits<uint64_t>::max())
      for (auto it = range.Controls.rbegin(); it != range.Controls.rend(); ++it)
        Changes.push_back({range.Last + 1, false, SlotOf(*it)});
    Parsed.push_back(std::move(range));
  }
  // For ranges 0-5 and 6-9 of one key both changes fall on 6; with the release first, the count
  // drops to 0 and the key goes up and down again. The sort must be stable to keep the order in
  // which changes at one boundary were added.
  std::stable_sort(Changes.begin(), Changes.end(), [](const TChange& a, const TChange& b) {
    if (a.Before != b.Before) return a.Before < b.Before;
    return !a.Press && b.Press;
  });
}

size_t TInputScript::SlotOf(const TScriptControl& control) const {
  if (control.IsClose) return kCloseSlot;
  if (control.IsMouse) return kMouseSlot + static_cast<size_t>(control.Mouse);
  return static_cast<size_t>(control.Key);
}

// Only the first press and the last release of a slot become events. With ranges 0-5 and 3-8 of
// one key the count goes 1, 2, 1, 0 at frames 0, 3, 6 and 9, so events come at 0 and 9 alone.
void TInputScript::ApplyUntil(uint64_t boundary, std::vector<TPlatformEvent>& out) {
  for (; NextChange < Changes.size() && Changes[NextChange].Before <= boundary; ++NextChange) {
    const TChange& change = Changes[NextChange];
    int& count = HoldCount[change.Slot];
    const bool edge = change.Press ? count++ == 0 : --count == 0;
    if (!edge) continue;
    TPlatformEvent event;
    if (change.Slot == kCloseSlot) {
      // The release still lowers the count above, so a later, separate Close range sends a new
      // Quit.
      if (!change.Press) continue;
      event.Type = EPlatformEventType::Quit;
    } else if (change.Slot >= kMouseSlot) {
      event.Type = change.Press ? EPlatformEventType::MouseDown : EPlatformEventType::MouseUp;
      event.Mouse = static_cast<EMouseButton>(change.Slot - kMouseSlot);
    } else {
      event.Type = change.Press ? EPlatformEventType::KeyDown : EPlatformEventType::KeyUp;
      event.Key = static_cast<EKey>(change.Slot);
    }
    out.push_back(event);
  }
}

void TInputScript::StartEvents(std::vector<TPlatformEvent>& out) { ApplyUntil(0, out); }

void TInputScript::EventsAfterFrame(uint64_t frame, std::vector<TPlatformEvent>& out) {
  // Without this the boundary frame + 1 would wrap to 0.
  if (frame == std::numeric_limits<uint64_t>::max()) return;
  ApplyUntil(frame + 1, out);
}
