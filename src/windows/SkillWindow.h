// A hero's skill list with its help line: in the menu under a status line
// of the hero's figures, in battle at the bottom (or middle) of the screen
// with an SP box in the traditional layout. A battle command of the
// skill-subset kind shows only the skills of its subset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/GameWindows.h"
#include "windows/QelWindow.h"

// The figures of a hero that the status line shows.
struct TSkillWindowFigures {
  std::string Name;
  int32_t Level = 0;
  int32_t Hp = 0, MaxHp = 0;
  int32_t Sp = 0, MaxSp = 0;
  // The most important condition's name and colour, or the normal state's
  // term in colour 0.
  std::string ConditionName;
  int32_t ConditionColour = 0;
};

// What the skill window reads of a hero, who lives on a floor above: the
// composition root registers the heroes' implementation.
class TSkillWindowHeroes {
 public:
  virtual ~TSkillWindowHeroes() = default;
  virtual int32_t SkillCount(int32_t heroId) = 0;
  // The hero's skill at a position of its list (ascending IDs); 0 outside.
  virtual int32_t SkillAt(int32_t heroId, int32_t index) = 0;
  // The hero can use the skill now (menu or battle rules).
  virtual bool CanUseSkill(int32_t heroId, int32_t skillId) = 0;
  // The SP the skill costs the hero, halved by armour that halves costs.
  virtual int32_t SpCost(int32_t heroId, int32_t skillId) = 0;
  virtual TSkillWindowFigures Figures(int32_t heroId) = 0;
};

// The registered heroes; the window on its own (tools, tests) shows heroes
// without skills or figures. The setter takes a non-owning pointer or nullptr.
TSkillWindowHeroes& SkillWindowHeroes();
void SetSkillWindowHeroes(TSkillWindowHeroes* heroes);
bool HasSkillWindowHeroes();

// One text of the menu's status line, all drawn at y = 8.
struct TSkillWindowText {
  int32_t X = 0;
  int32_t Colour = 0;
  std::string Text;
};

// The status line's texts for a hero's figures.
std::vector<TSkillWindowText> SkillStatusTexts(const TSkillWindowFigures& figures);

class TQelSkillWindow : public TQelWindow {
 public:
  // The status labels of the vocabulary.
  static constexpr int32_t kLevelTerm = 123;
  static constexpr int32_t kHpTerm = 124;
  static constexpr int32_t kSpTerm = 125;

  TQelSkillWindow();

  void DrawItem(int32_t x, int32_t y, int32_t index) override;
  void Hide() override;
  void Update() override;
  void Draw(TVesperBoard& board) override;

  // Lays out and fills the list for the hero; in battle, a command of the
  // skill-subset kind keeps only the skills of its subset.
  void SetupFor(int32_t heroId, int32_t battleCommandId);
  // The skill shown at a position (0 outside the list).
  int32_t SkillAt(int32_t index) const;
  int32_t SelectedSkill() const { return SkillAt(Cursor); }
  // Puts the cursor on the skill in the list shown.
  void SelectSkill(int32_t skillId);

  int32_t HeroId = 0;
  TQelHelpWindow Help;
  TQelWindow StatusLine;
  std::vector<int32_t> SubsetSkills;
  bool Filtered = false;
  TQelWindow SpBox;

 private:
  int32_t HeroSkillCount() const;
  int32_t HeroSkillAt(int32_t index) const;
  void SetupSpBox();
  void SetupStatusLine();
  void FilterBySubset(int32_t battleCommandId);
  void UpdateHelp();
};
