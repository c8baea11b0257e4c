// The selection windows several scenes share: the party's money, the help
// line and the item list (party inventory or a hero's battle items).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "windows/QelWindow.h"

// The party's money followed by the currency term.
class TQelGoldWindow : public TQelWindow {
 public:
  static constexpr int32_t kCurrencyTerm = 95;

  void Refresh() override;
  // Refreshes when the window becomes open or stops being open, so the
  // amount shows from the first fully open frame.
  void Update() override;
};

// One line of explanation.
class TQelHelpWindow : public TQelWindow {
 public:
  void Refresh() override;
  void Hide() override;
  // Single-byte spaces become narrow spaces; a changed text is redrawn.
  void SetText(std::string_view text);

  std::string Text;
};

// Byte 32 outside double-byte characters replaced by the narrow-space byte 1.
std::string NarrowSpaces(std::string_view text);

class TQelItemWindow : public TQelWindow {
 public:
  TQelItemWindow();

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;
  void Update() override;
  void Draw(TVesperBoard& board) override;

  // Lays out and fills the list: the party inventory when heroId is 0 or
  // less, else that hero's battle item list.
  void SetupFor(int32_t heroId);
  // The item ID under the cursor (0 outside the list).
  int32_t SelectedItem() const;
  bool IsValidSelection(int32_t itemId) const { return itemId >= 1 && Cursor < ListCount; }

  int32_t HeroId = 0;
  TQelHelpWindow Help;
  int32_t ListCount = 0;

 private:
  int32_t ItemIdAt(int32_t index) const;
  int32_t ItemCountAt(int32_t index) const;
  bool Usable(int32_t itemId) const;
  static int32_t Entries(int32_t heroId);
  void UpdateHelp();
};
