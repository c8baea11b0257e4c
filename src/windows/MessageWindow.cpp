/*
 * Types a page of message text into the box a unit at a time, then offers the choices or number
 * entry or waits for a key. An opening call must come first, since it clears the page; lines,
 * choices and the number request follow. From then on Update drives everything once a frame:
 * TypeLines advances the typing position it shares with ControlCode, FinishTyping readies the
 * finished page, and AfterTyping reads the answer and closes. Wait holds these steps back for a
 * number of frames.
 */
#include "windows/MessageWindow.h"

#include <algorithm>
#include <cstdio>

#include "graphics/GR_System.h"
#include "graphics/VesperBoard.h"
#include "input/MultiInput.h"
#include "shell/GameConfig.h"
#include "shell/TextEncoding.h"
#include "shell/Singletons.h"
#include "windows/MessageText.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

bool KeyTriggered(EButton button) { return HasMultiInput() && MultiInput().IsTriggered(button); }
bool KeyRepeated(EButton button) { return HasMultiInput() && MultiInput().IsRepeated(button); }
bool DecisionOrCancel() { return KeyTriggered(btDecision) || KeyTriggered(btCancel); }
bool ShiftTyping() { return TestPlayMode() && HasMultiInput() && MultiInput().IsHeld(btShift); }

bool IsLead(char c) { return GameEncoding().IsLeadByte(static_cast<unsigned char>(c)); }

}  // namespace

TQelMessageWindow::TQelMessageWindow() = default;

bool TQelMessageWindow::FaceShown() const { return HasQelgSystem() && QelgSystem().FaceVisible(); }
bool TQelMessageWindow::FaceOnLeft() const { return FaceShown() && QelgSystem().FaceRight == 0; }

// Runs after Setup, whose Width it needs and whose ItemCount it must undo: Setup leaves one item
// per visible row, which ChoiceActive would take for choices. Price is kept.
void TQelMessageWindow::ResetPage() {
  Lines.clear();
  Columns = 1;
  ColumnWidth = Width;
  ItemCount = 0;
  ItemLeft = 14;
  ItemWidth = Width - 28;
  TypedLine = TypedByte = TypedX = 0;
  Colour = 0;
  Speed = 1;
  Wait = 0;
  WaitingForKey = AutoClose = false;
  CancelChoice = 0;
  ChoiceResult = nullptr;
  NumberValue = NumberDigits = NumberVariable = 0;
  PriceCheck = false;
  Instant = false;
  BlinkStart = FrameCount;
}

void TQelMessageWindow::OpenMessage() {
  Columns = 1;
  if (WindowScene() != snField) {
    Position = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    const TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
    // A saved position outside top, middle and bottom counts as the nearest.
    Position = system ? std::clamp(system->MessagePosition, 0, 2) : 2;
    // Moves the box out of the hero's way. From the middle it goes to the top for heroY 120 or
    // more, else to the bottom; a top or bottom box keeps its place for heroY 113 to 151.
    if (system && system->MessageAvoidHero) {
      const int32_t heroY = WindowsParty().HeroScreenY();
      if (Position == 1)
        Position = heroY >= 120 ? 0 : 2;
      else if (heroY <= 112)
        Position = 2;
      else if (heroY > 151)
        Position = 0;
    }
    // WasOpen is cleared by Hide, so a page opened while the last one is still closing appears
    // without the opening animation.
    Setup(0, 80 * Position, 320, 80, !WasOpen);
    WasOpen = true;
    // Both sheets are cleared because DrawSlot and Refresh copy the background back from
    // SkinImage.
    if (system && system->MessageTransparent == 1) {
      Image.FillRect(Image.GetBounds(), 0);
      SkinImage.FillRect(SkinImage.GetBounds(), 0);
    }
  }
  ResetPage();
}

void TQelMessageWindow::OpenSystemLine() {
  Columns = 1;
  Position = 0;
  Setup(0, 0, 320, 32, false);
  ResetPage();
  Speed = 0;
}

void TQelMessageWindow::AddLine(std::string_view text) {
  if (LineCount() >= kMaxLines) return;
  if (Lines.empty() && text.substr(0, 2) == "\\$") ShowGold();
  // Variables go first so that a value can serve as a hero number: with variable 3 at 5,
  // "\N[\V[3]]" becomes "\N[5]" and then the name of hero 5.
  Lines.push_back(ExpandNames(ExpandVariables(text, MessageVariable), MessageHeroName));
}

void TQelMessageWindow::AddChoice(std::string_view text) {
  // A choice that finds no room on the page is not counted either: it could
  // be chosen but never seen.
  if (LineCount() >= kMaxLines) return;
  // The first choice fixes the top of the list below the text already there, 24 after one line, so
  // text lines have to be added before choices.
  if (ItemCount == 0) ItemTop = LineCount() * 16 + 8;
  std::string line = "  ";
  line += text;
  AddLine(line);
  ++ItemCount;
}

void TQelMessageWindow::ShowGold() {
  if (WindowScene() != snField) return;
  // A box that is up stays as it is; one whose closing was just asked for is hidden first, so that
  // it opens anew.
  if (GoldWindow.HasImage() && GoldWindow.CloseFrame == 0) return;
  if (GoldWindow.CloseFrame == 1) GoldWindow.Hide();
  GoldWindow.UseSystemGraphic(&SystemGraphic());
  GoldWindow.Open(232, Position == 0 ? 208 : 0, 88, 32, true);
}

void TQelMessageWindow::SetNumberInput(int32_t digits, int32_t variable) {
  // A command always asks for a number: no digit at all would leave a box
  // that closes without storing one, more than nine overflow the value.
  NumberDigits = std::clamp(digits, 1, kMaxDigits);
  NumberVariable = variable;
}

void TQelMessageWindow::Close() {
  GoldWindow.Close();
  if (WindowScene() == snBattle)
    Hide();
  else
    TQelWindow::Close();
}

// Also reached from the base Update when the closing animation ends; the lines and WasOpen last
// until then.
void TQelMessageWindow::Hide() {
  Lines.clear();
  GoldWindow.Hide();
  WasOpen = false;
  TQelWindow::Hide();
}

void TQelMessageWindow::Reset() {
  Hide();
  ResetPage();
  Position = 0;
  Price = 0;
  Cursor = TopRow = ScrollOffset = 0;
  FrameCount = BlinkStart = 0;
}

void TQelMessageWindow::Update() {
  if (!HasImage()) return;
  TQelWindow::Update();
  GoldWindow.Update();
  if (!HasImage() || OpenFrame != kOpenFrames || CloseFrame != 0) return;
  if (Wait > 0) {
    --Wait;
    return;
  }
  if (WaitingForKey) {
    if (!DecisionOrCancel()) return;
    WaitingForKey = false;
  }
  // Setting this afresh each frame does not cut a "\>" run short, because TypeLines leaves such a
  // run only at "\<" or the end of the page.
  Instant = ShiftTyping();
  if (!AllTyped()) {
    TypeLines();
    return;
  }
  AfterTyping();
}

// Moves TypedByte past the code. True lets typing go on in the same frame; with literal set,
// TypedByte rests on a backslash that is to be typed.
bool TQelMessageWindow::ControlCode(const std::string& line, bool& literal) {
  const auto at = static_cast<size_t>(TypedByte);
  const char code = line[at + 1];
  size_t end = at + 2;
  switch (code) {
    case 'C': case 'c': {
      const int32_t n = ReadCodeNumber(line, at + 2, end);
      // A number outside 0 to 19, or a code without a bracket (-1), leaves the colour as it was.
      if (n >= 0 && n < 20) Colour = n;
      TypedByte = static_cast<int32_t>(end);
      return true;
    }
    case 'S': case 's': {
      const int32_t n = ReadCodeNumber(line, at + 2, end);
      Speed = std::clamp(n, 1, kMaxSpeed);
      TypedByte = static_cast<int32_t>(end);
      return true;
    }
    case '\\':
      // The first backslash is skipped, the second typed as a character.
      TypedByte += 1;
      literal = true;
      return true;
    case '!':
      WaitingForKey = true;
      BlinkStart = FrameCount;
      break;
    case '$':
      ShowGold();
      break;
    case '.':
      if (!Instant) Wait = std::max(Wait, 15);
      break;
    case '|':
      if (!Instant) Wait = std::max(Wait, 60);
      break;
    case '<':
      Instant = false;
      break;
    case '>':
      Instant = true;
      break;
    case '^':
      AutoClose = true;
      break;
    default:
      // Any other character is skipped whole, a double-byte one too.
      end = at + 1 + GameEncoding().CharLength(line, at + 1);
      break;
  }
  TypedByte = static_cast<int32_t>(end);
  if (Instant) return true;
  // Outside an instant run a code takes time like text: at speed 5 Wait becomes at least 4, so
  // typing resumes on the fifth update at the earliest.
  Wait = std::max(Wait, Speed - 1);
  return false;
}

void TQelMessageWindow::TypeLines() {
  while (!AllTyped()) {
    const std::string& line = Lines[static_cast<size_t>(TypedLine)];
    if (TypedByte == 0 && ShiftTyping()) Instant = true;
    if (static_cast<size_t>(TypedByte) >= line.size()) {
      ++TypedLine;
      TypedByte = TypedX = 0;
      if (AllTyped()) {
        FinishTyping();
        return;
      }
      continue;
    }

    bool literal = false;
    const auto at = static_cast<size_t>(TypedByte);
    if (line[at] == '\\' && at + 1 < line.size()) {
      if (!ControlCode(line, literal)) return;
      if (!literal) continue;
    }

    // The unit to type.
    const size_t p = static_cast<size_t>(TypedByte);
    const char c = line[p];
    const bool hasNext = p + 1 < line.size();
    const char next = hasNext ? line[p + 1] : '\0';
    size_t len = 1;
    // A double-byte character is kept whole, "$" takes a following single-byte character with it
    // at any speed, and at speed 1 or less plain characters go in pairs: "Hello" is typed as "He",
    // "ll", "o".
    if (IsLead(c)) {
      len = GameEncoding().CharLength(line, p);
    } else if (c == '$' && !literal) {
      if (hasNext && !IsLead(next)) len = 2;
    } else if (Speed <= 1 && hasNext && next != '\\' && next != '$' && !IsLead(next)) {
      len = 2;
    }
    const std::string_view unit(line.data() + p, len);

    const bool faceLeft = FaceOnLeft();
    const int32_t limit = FaceShown() ? 226 : 298;
    if (TypedX <= limit) DrawText(TypedX + (faceLeft ? 80 : 8), TypedLine * 16 + 8, true, Colour, unit);

    TypedByte += static_cast<int32_t>(len);
    // A byte is 6 pixels wide, but "$$" takes 6 in all and a narrow-space byte 3: "A" typed
    // together with a narrow space advances 12 - 3 = 9.
    int32_t advance = 6 * static_cast<int32_t>(len);
    if (unit == "$$" && !literal) advance -= 6;
    for (char b : unit)
      if (b == '\x01') advance -= 3;
    TypedX += advance;

    if (static_cast<size_t>(TypedByte) >= line.size()) {
      ++TypedLine;
      TypedByte = TypedX = 0;
      if (AllTyped()) {
        FinishTyping();
        return;
      }
    }
    if (Instant) continue;
    // At speed 4 a single-byte character waits 2 frames, a double-byte one 4.
    if (Speed >= 2) Wait = std::max(Wait, static_cast<int32_t>(len) * Speed / 2);
    return;
  }
}

void TQelMessageWindow::FinishTyping() {
  BlinkStart = FrameCount;
  if (ChoiceActive()) {
    if (FaceShown()) {
      ItemWidth = Width - 100;
      ItemLeft = FaceOnLeft() ? 86 : 14;
    }
    SetInput(true);
  }
  Wait = 1;
}

// Makes each digit an item of a single row, so the base MoveCursor steps through them with Left
// and Right while Up and Down stay free for ChangeDigit.
void TQelMessageWindow::ShowNumberInput() {
  NumberDigits = std::min(NumberDigits, kMaxDigits);
  Columns = ItemCount = NumberDigits;
  ItemLeft = FaceOnLeft() ? 92 : 20;
  ItemTop = LineCount() * 16 + 8;
  ItemWidth = 6;
  ColumnWidth = 12;
  SetInput(true);
}

void TQelMessageWindow::WriteChoice(int32_t value) {
  if (ChoiceResult) *ChoiceResult = static_cast<uint8_t>(value);
}

// Turns the digit under the cursor without a carry: 195 with the cursor on the middle of three
// digits and delta +1 has place 10, digit 9, changed 0, and becomes 105.
void TQelMessageWindow::ChangeDigit(int32_t delta) {
  int32_t place = 1;
  for (int32_t i = Cursor + 1; i < NumberDigits; ++i) place *= 10;
  const int32_t digit = NumberValue / place % 10;
  const int32_t changed = (digit + delta + 10) % 10;
  NumberValue += (changed - digit) * place;
  PlayWindowSound(TSystemSoundSlot::Cursor);
}

void TQelMessageWindow::AfterTyping() {
  if (NumberDigits > 0 && !InputEnabled) ShowNumberInput();
  if (NumberActive()) {
    if (KeyRepeated(btDown))
      ChangeDigit(-1);
    else if (KeyRepeated(btUp))
      ChangeDigit(+1);
    if (KeyTriggered(btDecision)) {
      PlayWindowSound(TSystemSoundSlot::Decision);
      if (HasQelgSystem()) QelgSystem().SetVariable(NumberVariable, NumberValue);
      Close();
    }
    return;
  }
  if (ChoiceActive()) {
    if (KeyTriggered(btDecision)) {
      // Gold equal to the price is enough; with less, the first choice is refused and the window
      // stays open.
      if (PriceCheck && Cursor == 0 && PartyGold() < Price) {
        PlayWindowSound(TSystemSoundSlot::Buzzer);
        return;
      }
      PlayWindowSound(TSystemSoundSlot::Decision);
      WriteChoice(Cursor);
      Close();
    } else if (KeyTriggered(btCancel) && CancelChoice != 0) {
      PlayWindowSound(TSystemSoundSlot::Cancel);
      WriteChoice(CancelChoice - 1);
      Close();
    }
    return;
  }
  if (AutoClose || DecisionOrCancel()) Close();
}

void TQelMessageWindow::DrawDigits() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", NumberDigits, NumberValue);
  for (int32_t i = 0; i < NumberDigits; ++i) {
    Contents.FillRect(ContentRect(i), 0);
    DrawText(i * 12 + ItemLeft, TypedLine * 16 + 8, false, 0, std::string_view(digits + i, 1));
    DrawSlot(i, i == Cursor);
  }
}

void TQelMessageWindow::Draw(TVesperBoard& board) {
  if (HasImage()) {
    if (NumberActive()) DrawDigits();
    TQelWindow::Draw(board);
    if (IsOpen()) {
      TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
      if (system && system->FaceVisible() && system->FaceLoaded())
        board.Draw(X + (system->FaceRight ? 256 : 16), Y + 16, system->FaceSheet, system->FaceSheet.GetBounds());
      // ChoiceActive holds from the first choice added, so on such a page the arrow stays off even
      // while the text waits for a key.
      const bool inputShown = ChoiceActive() || NumberDigits > 0;
      if (!inputShown && !AutoClose && (WaitingForKey || AllTyped()) &&
          (FrameCount - BlinkStart) % kBlinkPeriod < kBlinkPeriod / 2)
        SystemGraphic().DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
    }
  }
  GoldWindow.Draw(board);
}

std::string TQelMessagePool::TakeFirst() {
  // An empty result can also be a stored page break; Count tells the two apart beforehand.
  if (Items.empty()) return {};
  std::string first = std::move(Items.front());
  Items.pop_front();
  return first;
}
