/*
 * Lists a hero's skills and surrounds the list with a help line, a status line and an SP box.
 * SetupFor drives it: it resets the filter, places the child windows for the scene and battle
 * layout, settles ItemCount and then refreshes; afterwards Update renews the help from the cursor.
 * Rows and help find their skill through SkillAt, which reads the hero's own list or SubsetSkills,
 * depending on Filtered. Figures, costs and usability come from the registered heroes, or from a
 * default without skills.
 */
#include "windows/SkillWindow.h"

#include <cstdio>

#include "database/DataBaseAccess.h"
#include "database/QelBattle.h"
#include "database/QelSkill.h"
#include "database/Vocabulary.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

// ID 0 means "no skill" in the lists above, so it gives nullptr here and callers need only the one
// check.
const TQelSkillItem* FindSkill(int32_t id) { return HasDataBase() && id > 0 ? QelSkill().Find(id) : nullptr; }

std::string Term(int32_t chunk) { return HasDataBase() ? QelVocabulary().Term(chunk) : std::string(); }

template <typename... TArgs>
std::string Format(const char* format, TArgs... args) {
  // The longest use, "%3d/%3d" with two int32_t values, needs at most 23 characters and the
  // terminator.
  char text[32];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The window on its own: heroes who know no skill.
class TNoSkillWindowHeroes final : public TSkillWindowHeroes {
 public:
  int32_t SkillCount(int32_t) override { return 0; }
  int32_t SkillAt(int32_t, int32_t) override { return 0; }
  bool CanUseSkill(int32_t, int32_t) override { return false; }
  int32_t SpCost(int32_t, int32_t) override { return 0; }
  TSkillWindowFigures Figures(int32_t) override { return {}; }
};

TSkillWindowHeroes* gHeroes = nullptr;

}  // namespace

// The pointer is read at each call, so a later registration takes effect at once; a reference kept
// from before it would still mean the old heroes.
TSkillWindowHeroes& SkillWindowHeroes() {
  static TNoSkillWindowHeroes alone;
  return gHeroes != nullptr ? *gHeroes : alone;
}
void SetSkillWindowHeroes(TSkillWindowHeroes* heroes) { gHeroes = heroes; }
bool HasSkillWindowHeroes() { return gHeroes != nullptr; }

std::vector<TSkillWindowText> SkillStatusTexts(const TSkillWindowFigures& f) {
  // With MaxHp 50 the limit is 50 / 4 = 12: 13 HP draw in colour 0, 12 in colour 4 and 0 in colour
  // 5.
  const int32_t hpColour = f.Hp == 0 ? 5 : f.Hp > f.MaxHp / 4 ? 0 : 4;
  // Testing MaxSp first keeps a hero who has no SP at all out of the low colour, since 0 <= 0 / 4
  // would hold.
  const int32_t spColour = f.MaxSp > 0 && f.Sp <= f.MaxSp / 4 ? 4 : 0;
  return {
      {8, 0, f.Name},
      {88, 1, Term(TQelSkillWindow::kLevelTerm)},
      {100, 0, Format("%2d", f.Level)},
      {132, f.ConditionColour, f.ConditionName},
      {186, 1, Term(TQelSkillWindow::kHpTerm)},
      {198, hpColour, Format("%4d", f.Hp)},
      {222, 0, Format("/%4d", f.MaxHp)},
      {258, 1, Term(TQelSkillWindow::kSpTerm)},
      {270, spColour, Format("%3d", f.Sp)},
      {288, 0, Format("/%3d", f.MaxSp)},
  };
}

TQelSkillWindow::TQelSkillWindow() = default;

int32_t TQelSkillWindow::HeroSkillCount() const {
  return SkillWindowHeroes().SkillCount(HeroId);
}

int32_t TQelSkillWindow::HeroSkillAt(int32_t index) const {
  // Outside the list there is no skill, also for a hero who knows none.
  if (index < 0 || index >= HeroSkillCount()) return 0;
  return SkillWindowHeroes().SkillAt(HeroId, index);
}

int32_t TQelSkillWindow::SkillAt(int32_t index) const {
  if (!Filtered) return HeroSkillAt(index);
  return index >= 0 && static_cast<size_t>(index) < SubsetSkills.size() ? SubsetSkills[static_cast<size_t>(index)] : 0;
}

// The text is written once for each SetupFor and keeps the SP of that moment.
void TQelSkillWindow::SetupSpBox() {
  SpBox.UseSystemGraphic(&SystemGraphic());
  const TSkillWindowFigures figures = SkillWindowHeroes().Figures(HeroId);
  const std::string text = Format("%3d/%3d", figures.Sp, figures.MaxSp);
  // Both sizes end at the list's right edge (260 + 60 = 320) and reach a little over its top: 168
  // against 160, or 174 against 172 with small windows.
  if (SmallBattleWindows()) {
    SpBox.Setup(260, 154, 60, 20);
    SpBox.DrawText(8, 2, true, 0, text);
  } else {
    SpBox.Setup(260, 136, 60, 32);
    SpBox.DrawText(8, 8, true, 0, text);
  }
}

void TQelSkillWindow::SetupStatusLine() {
  StatusLine.UseSystemGraphic(&SystemGraphic());
  StatusLine.Setup(0, 32, 320, 32);
  const TSkillWindowFigures figures = SkillWindowHeroes().Figures(HeroId);
  for (const TSkillWindowText& text : SkillStatusTexts(figures)) {
    StatusLine.DrawText(text.X, 8, true, text.Colour, text.Text);
  }
}

// Expects SetupFor to have cleared SubsetSkills and Filtered. The early returns leave Filtered
// false, so the whole list stays.
void TQelSkillWindow::FilterBySubset(int32_t battleCommandId) {
  if (!HasDataBase()) return;
  const TQelBattleCMD& commands = QelBattle().Commands;
  const TQelBattleCMDItem* command = commands.Find(battleCommandId);
  if (command == nullptr || command->Kind != TQelBattleCMDItem::SkillSubset) return;
  // The subset is the command's place among the subset commands.
  int32_t k = 0;
  // Counts the subset commands before this one. In a list of attack, subset, subset, the last
  // command gets k = 1 and so matches skills of type FirstSubset + 1.
  for (const TQelBattleCMDItem& each : commands) {
    if (each.ID == battleCommandId) break;
    if (each.Kind == TQelBattleCMDItem::SkillSubset) ++k;
  }
  // Set even if no skill matches, so that an empty subset shows an empty list and not the whole
  // one. From here on SkillAt reads SubsetSkills, which is why the loop goes through HeroSkillAt.
  Filtered = true;
  for (int32_t i = 0, n = HeroSkillCount(); i < n; ++i) {
    const int32_t id = HeroSkillAt(i);
    const TQelSkillItem* skill = FindSkill(id);
    if (skill != nullptr && skill->IsSubset() && skill->Type == k + TQelSkillItem::FirstSubset) {
      SubsetSkills.push_back(id);
    }
  }
}

void TQelSkillWindow::SetupFor(int32_t heroId, int32_t battleCommandId) {
  HeroId = heroId;
  SubsetSkills.clear();
  Filtered = false;
  Columns = 2;
  Help.UseSystemGraphic(&SystemGraphic());
  Help.Setup(0, 0, 320, 32, false);
  // Boxes of an earlier layout go away.
  if (BattleLayout() == TQelBattle::Traditional) SetupSpBox();
  else SpBox.Hide();
  // The menu shows the whole list and ignores battleCommandId.
  if (WindowScene() == snMenu) {
    SetupStatusLine();
    Setup(0, 64, 320, 176);
    ItemCount = HeroSkillCount();
  } else {
    StatusLine.Hide();
    // Small windows start 12 lower and are 12 shorter, so the bottom edge stays put: 172 + 68 and
    // 160 + 80 are both 240.
    const int32_t top = BattleLayout() == TQelBattle::Gauge ? 64 : 160;
    if (SmallBattleWindows())
      Setup(0, top + 12, 320, 68);
    else
      Setup(0, top, 320, 80);
    ItemCount = HeroSkillCount();
    FilterBySubset(battleCommandId);
    if (Filtered) ItemCount = static_cast<int32_t>(SubsetSkills.size());
  }
  SetInput(true);
  Refresh();
  // Compares Cursor with ItemCount, so it has to follow the final count.
  UpdateHelp();
}

void TQelSkillWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const int32_t id = SkillAt(index);
  const TQelSkillItem* skill = FindSkill(id);
  if (skill == nullptr) return;
  TSkillWindowHeroes& heroes = SkillWindowHeroes();
  // An unusable skill stays in the list; its name and cost are both drawn in colour 3.
  const int32_t colour = heroes.CanUseSkill(HeroId, id) ? 0 : 3;
  const int32_t cost = heroes.SpCost(HeroId, id);
  DrawText(x, y, false, colour, skill->Name);
  char text[16];
  std::snprintf(text, sizeof text, "-%3d", cost);
  DrawText(x + 120, y, false, colour, text);
}

// A skill that is not in the list leaves the cursor where it was. The search runs to the end, so
// the last of several matches would win.
void TQelSkillWindow::SelectSkill(int32_t skillId) {
  if (Filtered) {
    for (size_t i = 0; i < SubsetSkills.size(); ++i) {
      if (SubsetSkills[i] == skillId) SetCursor(static_cast<int32_t>(i));
    }
    return;
  }
  for (int32_t i = 0, n = HeroSkillCount(); i < n; ++i) {
    if (HeroSkillAt(i) == skillId) SetCursor(i);
  }
}

void TQelSkillWindow::UpdateHelp() {
  // In an empty list even Cursor 0 is not below ItemCount, and the help goes blank.
  const TQelSkillItem* skill = Cursor < ItemCount ? FindSkill(SelectedSkill()) : nullptr;
  Help.SetText(skill ? std::string_view(skill->Description) : std::string_view());
}

void TQelSkillWindow::Update() {
  TQelWindow::Update();
  // Runs after the base Update, so that a cursor moved there gets its help in the same call.
  if (IsOpen()) UpdateHelp();
}

void TQelSkillWindow::Draw(TVesperBoard& board) {
  TQelWindow::Draw(board);
  Help.Draw(board);
  StatusLine.Draw(board);
  // Drawn last because the box overlaps the top of the list.
  if (WindowScene() == snBattle && BattleLayout() == TQelBattle::Traditional) SpBox.Draw(board);
}

void TQelSkillWindow::Hide() {
  Help.Hide();
  StatusLine.Hide();
  SpBox.Hide();
  TQelWindow::Hide();
}
