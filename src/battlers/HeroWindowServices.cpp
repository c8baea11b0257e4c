/*
 * Answers the windows' questions by forwarding each call to the party or hero records. Nothing is
 * cached here, so an answer reflects the records at the moment of the call. Apart from the screen
 * row, which has a default, the party and the heroes must be registered before the methods that
 * read them are called.
 */
#include "battlers/HeroWindowServices.h"

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "world/QelgParty.h"
#include "world/WorldAccess.h"

// --- Party.

int32_t TQelgPartyWindows::HeroScreenY() { return HasQelgParty() ? QelgParty().ScreenY() : 120; }

int32_t TQelgPartyWindows::Gold() { return QelgPartyInfo().Gold; }

int32_t TQelgPartyWindows::FirstMemberId() {
  const TQelgPartyInfo& party = QelgPartyInfo();
  // An empty party gives 0, which the item methods below take as the party's own inventory, not a
  // hero's.
  return party.MemberCount > 0 ? party.MemberId(0) : 0;
}

std::string TQelgPartyWindows::HeroName(int32_t id) { return QelgPlayer().Hero(id).Name(); }

int32_t TQelgPartyWindows::ItemEntries(int32_t hero) {
  // A hero ID of 0 or less selects the party's inventory, a positive one that hero's battle items.
  // The three methods below split the same way, so a position is only meaningful with the same
  // hero ID.
  return hero <= 0 ? QelgPartyInfo().ItemEntryCount : QelgPlayer().Hero(hero).BattleItemCount;
}

int32_t TQelgPartyWindows::ItemIdAt(int32_t hero, int32_t i) {
  return hero <= 0 ? QelgPartyInfo().ItemIdAt(i) : QelgPlayer().Hero(hero).BattleItemAt(i);
}

int32_t TQelgPartyWindows::ItemCountAt(int32_t hero, int32_t i) {
  return hero <= 0 ? QelgPartyInfo().ItemCountAt(i) : QelgPlayer().Hero(hero).BattleItemCountAt(i);
}

bool TQelgPartyWindows::CanUseItem(int32_t hero, int32_t id) {
  return hero <= 0 ? QelgPartyInfo().CanUseItem(id) : QelgPlayer().Hero(hero).CanUseItem(id);
}

// --- Skills.

int32_t TQelgHeroSkills::SkillCount(int32_t hero) {
  return static_cast<int32_t>(QelgPlayer().Hero(hero).Skills.size());
}

int32_t TQelgHeroSkills::SkillAt(int32_t hero, int32_t index) { return QelgPlayer().Hero(hero).SkillAt(index); }

bool TQelgHeroSkills::CanUseSkill(int32_t hero, int32_t skill) { return QelgPlayer().Hero(hero).CanUseSkill(skill); }

int32_t TQelgHeroSkills::SpCost(int32_t hero, int32_t skill) { return QelgPlayer().Hero(hero).SkillSpCost(skill); }

TSkillWindowFigures TQelgHeroSkills::Figures(int32_t hero) {
  // The reference avoids copying the whole record; the window gets a separate set of figures.
  const TQelgPlayerItem& record = QelgPlayer().Hero(hero);
  TSkillWindowFigures f;
  f.Name = record.Name();
  f.Level = record.Level;
  f.Hp = record.Hp;
  f.MaxHp = record.MaxHp();
  f.Sp = record.Sp;
  f.MaxSp = record.MaxSp();
  f.ConditionName = record.ConditionName();
  f.ConditionColour = record.ConditionColour();
  return f;
}
