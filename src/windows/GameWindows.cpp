/*
 * Fills three shared windows: the party's money, a line of help and a list of items. The item
 * window owns a help window and drives it: after each update it looks up the item under the cursor
 * and passes on its description, and drawing and hiding are forwarded too. Item lists and counts
 * come from the party interface, names and descriptions from the database, and without a database
 * those texts are left out.
 */
#include "windows/GameWindows.h"

#include <cstdio>

#include "database/DataBaseAccess.h"
#include "database/QelBattle.h"
#include "database/QelItem.h"
#include "database/Vocabulary.h"
#include "shell/TextEncoding.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

// Returns a reference, so the case without a database needs a static empty string to refer to.
const std::string& CurrencyTerm() {
  static const std::string empty;
  return HasDataBase() ? QelVocabulary().Term(TQelGoldWindow::kCurrencyTerm) : empty;
}

const TQelItemItem* FindItem(int32_t id) { return HasDataBase() && id > 0 ? QelItem().Find(id) : nullptr; }

}  // namespace

// --- Gold window.

void TQelGoldWindow::Refresh() {
  TQelWindow::Refresh();
  if (!IsOpen()) return;
  const std::string& term = CurrencyTerm();
  const auto termWidth = static_cast<int32_t>(term.size()) * 6;
  char amount[16];
  std::snprintf(amount, sizeof amount, "%6d", PartyGold());
  // The amount is six characters of 6 pixels, 36 in all, plus the margin of 8: it ends exactly
  // where the term begins. Amounts of more than six characters run into the term.
  DrawText(Width - termWidth - 44, 8, true, 0, amount);
  DrawText(Width - termWidth - 8, 8, true, 1, term);
}

void TQelGoldWindow::Update() {
  const bool wasOpen = IsOpen();
  TQelWindow::Update();
  if (IsOpen() != wasOpen) Refresh();
}

// --- Help window.

std::string NarrowSpaces(std::string_view text) {
  std::string out(text);
  const TTextEncoding& encoding = GameEncoding();
  for (size_t i = 0; i < out.size();) {
    // Stepping by whole characters leaves a byte 32 that follows a lead byte untouched, since that
    // pair has length 2.
    const size_t n = encoding.CharLength(out, i);
    if (n == 1 && out[i] == ' ') out[i] = '\x01';
    i += n;
  }
  return out;
}

void TQelHelpWindow::Refresh() {
  TQelWindow::Refresh();
  DrawText(8, 8, true, 0, Text);
}

void TQelHelpWindow::Hide() {
  // With the text forgotten, the next non-empty SetText counts as a change and redraws, even if it
  // repeats the old line.
  Text.clear();
  TQelWindow::Hide();
}

// Text holds the narrowed form, so a single-byte space in the new text is compared as byte 1. The
// sizes are compared first, which keeps the indexing of Text in range.
void TQelHelpWindow::SetText(std::string_view text) {
  // Compared byte by byte first: the item and skill lists call this every frame.
  bool same = text.size() == Text.size();
  const TTextEncoding& encoding = GameEncoding();
  for (size_t i = 0; same && i < text.size();) {
    const size_t n = encoding.CharLength(text, i);
    if (n == 2)
      same = Text[i] == text[i] && Text[i + 1] == text[i + 1];
    else
      same = Text[i] == (text[i] == ' ' ? '\x01' : text[i]);
    i += n;
  }
  if (same) return;
  Text = NarrowSpaces(text);
  Refresh();
}

// --- Item window.

TQelItemWindow::TQelItemWindow() = default;

int32_t TQelItemWindow::ItemIdAt(int32_t index) const {
  return WindowsParty().ItemIdAt(HeroId, index);
}

int32_t TQelItemWindow::ItemCountAt(int32_t index) const {
  return WindowsParty().ItemCountAt(HeroId, index);
}

bool TQelItemWindow::Usable(int32_t itemId) const {
  return WindowsParty().CanUseItem(HeroId, itemId);
}

int32_t TQelItemWindow::Entries(int32_t heroId) {
  return WindowsParty().ItemEntries(heroId);
}

void TQelItemWindow::SetupFor(int32_t heroId) {
  HeroId = heroId;
  Columns = 2;
  Help.UseSystemGraphic(&SystemGraphic());
  Help.Setup(0, 0, 320, 32, false);
  if (WindowScene() == snMenu) {
    Setup(0, 32, 320, 208, false);
    ListCount = Entries(0);
  } else {
    const int32_t top = BattleLayout() == TQelBattle::Gauge ? 64 : 160;
    // The small layout starts 12 pixels lower and is 12 shorter, so both end at the same bottom
    // edge: 160 + 80 and 172 + 68 are both 240.
    if (SmallBattleWindows())
      Setup(0, top + 12, 320, 68, false);
    else
      Setup(0, top, 320, 80, false);
    ListCount = Entries(heroId);
  }
  ItemCount = ListCount;
  SetInput(true);
  Refresh();
  UpdateHelp();
}

void TQelItemWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index >= ListCount) return;
  const int32_t id = ItemIdAt(index);
  const TQelItemItem* item = FindItem(id);
  const int32_t colour = Usable(id) ? 0 : 3;
  if (item) DrawText(x, y, false, colour, item->Name);
  char count[16];
  std::snprintf(count, sizeof count, ": %2d", ItemCountAt(index));
  DrawText(x + 120, y, false, colour, count);
}

int32_t TQelItemWindow::SelectedItem() const {
  // A cursor outside the list gives 0, which FindItem turns into no item and UpdateHelp into an
  // empty line.
  return Cursor >= 0 && Cursor < ListCount ? ItemIdAt(Cursor) : 0;
}

void TQelItemWindow::UpdateHelp() {
  const int32_t id = Cursor < ItemCount ? SelectedItem() : 0;
  const TQelItemItem* item = FindItem(id);
  Help.SetText(item ? std::string_view(item->Description) : std::string_view());
}

void TQelItemWindow::Update() {
  // The base update runs first, so the help line describes the cursor position it leaves behind.
  TQelWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TQelItemWindow::Draw(TVesperBoard& board) {
  TQelWindow::Draw(board);
  Help.Draw(board);
}

void TQelItemWindow::Hide() {
  Help.Hide();
  TQelWindow::Hide();
}
