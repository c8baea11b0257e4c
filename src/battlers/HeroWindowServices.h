// What the windows, which sit on a floor below the party and the heroes,
// read of them: the running party and hero records behind the windows'
// service interfaces.
#pragma once

#include "windows/SkillWindow.h"
#include "windows/WindowsAccess.h"

// The party's money, members and items, and the hero's row on the screen.
class TQelgPartyWindows final : public TWindowsParty {
 public:
  int32_t HeroScreenY() override;
  int32_t Gold() override;
  int32_t FirstMemberId() override;
  std::string HeroName(int32_t id) override;
  int32_t ItemEntries(int32_t heroId) override;
  int32_t ItemIdAt(int32_t heroId, int32_t position) override;
  int32_t ItemCountAt(int32_t heroId, int32_t position) override;
  bool CanUseItem(int32_t heroId, int32_t itemId) override;
};

// A hero's skill list and status figures from QelgPlayer().
class TQelgHeroSkills final : public TSkillWindowHeroes {
 public:
  int32_t SkillCount(int32_t heroId) override;
  int32_t SkillAt(int32_t heroId, int32_t index) override;
  bool CanUseSkill(int32_t heroId, int32_t skillId) override;
  int32_t SpCost(int32_t heroId, int32_t skillId) override;
  TSkillWindowFigures Figures(int32_t heroId) override;
};
