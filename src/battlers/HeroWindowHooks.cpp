/*
 * Fills the shared hooks object with functions that read the hero records. They capture nothing
 * and call QelgPlayer() anew each time, so heroes registered later are picked up without
 * connecting again.
 */
#include "battlers/HeroWindowHooks.h"

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPlayer.h"
#include "windows/SkillWindow.h"

void ConnectSkillWindow() {
  TSkillWindowHooks& h = SkillWindowHooks();
  h.SkillCount = [](int32_t hero) { return static_cast<int32_t>(QelgPlayer().Hero(hero).Skills.size()); };
  h.SkillAt = [](int32_t hero, int32_t index) { return QelgPlayer().Hero(hero).SkillAt(index); };
  h.CanUseSkill = [](int32_t hero, int32_t skill) { return QelgPlayer().Hero(hero).CanUseSkill(skill); };
  h.SpCost = [](int32_t hero, int32_t skill) { return QelgPlayer().Hero(hero).SkillSpCost(skill); };
  h.Figures = [](int32_t hero) {
    // The record is only referenced, while the figures are returned by value as a snapshot to be
    // fetched again after changes.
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
  };
}
