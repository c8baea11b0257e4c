// The one message box of the game: up to four lines typed out unit by unit
// with inline control codes, an optional face, and below the text up to
// four choices or a number to enter; and the pool of lines the battle and
// the system's level-up and skill messages queue for it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "windows/GameWindows.h"
#include "windows/QelWindow.h"

class TQelMessageWindow : public TQelWindow {
 public:
  static constexpr int32_t kMaxLines = 4;
  static constexpr int32_t kMaxDigits = 9;
  static constexpr int32_t kMaxSpeed = 20;
  static constexpr int32_t kBlinkPeriod = 40;

  TQelMessageWindow();

  // Opens the window for an event message.
  void OpenMessage();
  // A one-line window 320 x 32 at the top, without animation (battle).
  void OpenSystemLine();
  // Expands and appends one line; ignored when the page holds 4 lines.
  void AddLine(std::string_view text);
  // Appends a choice line (indented by two spaces).
  void AddChoice(std::string_view text);
  int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
  // Opens the money box (on the field only).
  void ShowGold();
  // Asks for a number of digits (held to 1 .. 9) into the variable, below
  // the lines of the page.
  void SetNumberInput(int32_t digits, int32_t variable);

  // Back to the state of a new run: hidden with its gold box, no page, no
  // price, the next message opening with its animation.
  void Reset();

  void Close() override;
  void Hide() override;
  void Update() override;
  void Draw(TVesperBoard& board) override;

  // True when every line of the page has been typed.
  bool AllTyped() const { return TypedLine >= LineCount(); }
  bool ChoiceActive() const { return ItemCount > 0 && NumberDigits <= 0; }
  bool NumberActive() const { return NumberDigits > 0 && InputEnabled; }

  TQelGoldWindow GoldWindow;
  std::vector<std::string> Lines;
  int32_t TypedLine = 0;
  int32_t TypedByte = 0;
  int32_t TypedX = 0;
  int32_t Position = 0;  // 0 top, 1 middle, 2 bottom
  int32_t Colour = 0;
  int32_t Speed = 1;
  int32_t Wait = 0;
  bool WaitingForKey = false;
  bool AutoClose = false;
  int32_t CancelChoice = 0;   // 0 nothing, 1 to 4 that choice, 5 the cancel branch
  uint8_t* ChoiceResult = nullptr;  // where the chosen index goes (not owned)
  int32_t NumberValue = 0;
  int32_t NumberDigits = 0;
  int32_t NumberVariable = 0;
  bool PriceCheck = false;
  int32_t Price = 0;
  bool WasOpen = false;

 private:
  void ResetPage();
  void TypeLines();
  // Handles a control code at the typing position; false when the typing
  // stops for this frame.
  bool ControlCode(const std::string& line, bool& literal);
  void FinishTyping();
  void AfterTyping();
  void ShowNumberInput();
  void ChangeDigit(int32_t delta);
  void DrawDigits();
  bool FaceShown() const;
  bool FaceOnLeft() const;
  void WriteChoice(int32_t value);

  bool Instant = false;
  int32_t BlinkStart = 0;
};

class TQelMessagePool {
 public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Clear() { Items.clear(); }
  // An empty line marks a page break.
  void Add(std::string text) { Items.push_back(std::move(text)); }
  // Removes and returns the first line (empty when there is none).
  std::string TakeFirst();

 private:
  std::deque<std::string> Items;
};
