// The automatic action of a hero who acts alone: every usable skill and
// the plain attack are rated against the battle's targets, and the best
// rating (with a random share) wins.
#include "battlers/QelgPlayer.h"

#include <algorithm>
#include <vector>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "shell/Random.h"

// --- Automatic action.

namespace {

// Both lists keep the positions of the roster and the party, null entries included, so an index
// into them can be stored directly as Action.TargetIndex. FirstLivingMonster stays -1 when no
// monster lives, which matches no position.
struct TTargets {
  std::vector<TQelgUnitItem*> Monsters;
  std::vector<TQelgUnitItem*> Party;
  int32_t FirstLivingMonster = -1;
};

double AllyRating(const TQelgPlayerItem& user, const TQelSkillItem& skill, const TQelgUnitItem& target,
                  const TQelgBattleRoster* roster) {
  // A fallen ally counts only for a skill that carries the death condition. Power 50 gives 1.05,
  // above the 1.0 that healing a living ally can reach, so before the random share revival
  // outranks healing one ally.
  if (!target.IsAlive()) return skill.HasCondition(TQelgUnitItem::kDeath) ? skill.Power / 1000.0 + 1.0 : 0.0;
  if (!skill.AffectsHp) return 0.0;
  const double maxHp = std::max(1, target.MaxHp());
  const double damage = roster != nullptr ? roster->SkillDamage(user, target, skill.ID) : 0;
  // Healing beyond the missing HP earns nothing. With 150 of 200 HP and an effect of 80 the rating
  // is 50 / 200 = 0.25; a cost of 10 from 40 maximum SP then takes off 0.03125.
  double r = std::min(damage, maxHp - target.Hp) / maxHp;
  if (user.MaxSp() > 0) r -= 0.125 * (static_cast<double>(skill.SpCostFor(user.MaxSp())) / user.MaxSp());
  return std::max(r, 0.0);
}

double EnemyRating(const TQelgPlayerItem& user, const TQelSkillItem& skill, const TQelgUnitItem& target, bool first,
                   const TQelgBattleRoster* roster) {
  if (!target.IsAlive() || !skill.AffectsHp) return 0.0;
  const double hp = target.Hp;
  const double damage = roster != nullptr ? roster->SkillDamage(user, target, skill.ID) : 0;
  double r = std::min(damage, hp) / hp;
  // The exact comparison holds because damage of at least the target's HP makes the division hp /
  // hp. A kill thus rates 1.5, while a hit leaving one HP stays below 1.
  if (r == 1.0) r = 1.5;
  if (user.MaxSp() > 0) r -= 0.25 * (static_cast<double>(skill.SpCostFor(user.MaxSp())) / user.MaxSp());
  r = std::max(r, 0.0);
  // The added 0.5 applies even to a rating of 0, which draws actions to the first living monster.
  // A kill costing 10 of 40 SP gives 1.5 - 0.0625 = 1.4375, then 2.65625 here.
  if (first) r = r * 1.5 + 0.5;
  return r;
}

// Best rating over targets and its position (the first on ties), or the sum.
struct TRated {
  double Value = 0;
  int32_t Best = 0;
};

template <class F>
TRated RateOver(const std::vector<TQelgUnitItem*>& targets, bool sum, F&& rate) {
  TRated result;
  // Starting below zero lets the first target win even when it rates 0; an empty list leaves -1,
  // which is raised to 0 at the end.
  double best = -1;
  for (size_t i = 0; i < targets.size(); ++i) {
    const double r = targets[i] != nullptr ? rate(*targets[i], static_cast<int32_t>(i)) : 0.0;
    if (sum) result.Value += r;
    if (r > best) {
      best = r;
      result.Best = static_cast<int32_t>(i);
    }
  }
  if (!sum) result.Value = std::max(best, 0.0);
  return result;
}

}  // namespace

// The action is cleared first, so a hero who cannot act keeps an empty one. Forced random attacks
// return before any rating, and attacking enemies takes precedence over attacking allies.
void TQelgPlayerItem::ChooseAction() {
  Action.Clear();
  if (!CanAct()) return;
  const TQelgBattleRoster* roster = BattleRoster();
  TTargets targets;
  if (roster != nullptr) {
    for (int32_t i = 0; i < roster->MonsterCount(); ++i) {
      TQelgUnitItem* monster = roster->MonsterAt(i);
      targets.Monsters.push_back(monster);
      if (targets.FirstLivingMonster < 0 && monster != nullptr && monster->IsAlive()) targets.FirstLivingMonster = i;
    }
  }
  int32_t selfPosition = 0;
  if (HasQelgPartyInfo()) {
    const TQelgPartyInfo& party = QelgPartyInfo();
    for (int32_t p = 0; p < party.MemberCount; ++p) {
      targets.Party.push_back(party.Member(p));
      if (party.MemberId(p) == ID) selfPosition = p;
    }
  }

  if (AttacksEnemiesAtRandom()) {
    Action.Kind = TQelgUnitActItem::Basic;
    Action.BasicKind = TQelgUnitActItem::Attack;
    Action.TargetKind = TQelgUnitActItem::OneMonster;
    Action.TargetIndex = Random(static_cast<int32_t>(targets.Monsters.size()));
    return;
  }
  if (AttacksAlliesAtRandom()) {
    Action.Kind = TQelgUnitActItem::Basic;
    Action.BasicKind = TQelgUnitActItem::Attack;
    Action.TargetKind = TQelgUnitActItem::OneHero;
    Action.TargetIndex = Random(static_cast<int32_t>(targets.Party.size()));
    return;
  }

  double bestSkill = 0;
  int32_t bestSkillId = 0;
  int32_t bestSkillTarget = 0;
  for (uint16_t skillId : Skills) {
    const TQelSkillItem* skill = SkillRecord(skillId);
    if (skill == nullptr || !(skill->Type == TQelSkillItem::Normal || skill->IsSubset()) || !CanUseSkill(skillId)) {
      continue;
    }
    TRated rated;
    auto enemy = [&](const TQelgUnitItem& t, int32_t i) {
      return EnemyRating(*this, *skill, t, i == targets.FirstLivingMonster, roster);
    };
    auto ally = [&](const TQelgUnitItem& t, int32_t) { return AllyRating(*this, *skill, t, roster); };
    switch (skill->Scope) {
      case TQelSkillItem::OneEnemy: rated = RateOver(targets.Monsters, false, enemy); break;
      case TQelSkillItem::AllEnemies: rated = RateOver(targets.Monsters, true, enemy); break;
      case TQelSkillItem::User: rated.Value = AllyRating(*this, *skill, *this, roster); break;
      case TQelSkillItem::OneAlly: rated = RateOver(targets.Party, false, ally); break;
      case TQelSkillItem::WholeParty: rated = RateOver(targets.Party, true, ally); break;
      default: break;
    }
    double rating = rated.Value;
    // Only a positive rating gets the random share, so luck cannot select a useless skill. It is
    // drawn once per skill, after the target is settled.
    if (rating > 0) rating += Random(100) / 100.0;
    if (rating > bestSkill) {
      bestSkill = rating;
      bestSkillId = skillId;
      bestSkillTarget = rated.Best;
    }
  }

  const TRated attack = RateOver(targets.Monsters, false, [&](const TQelgUnitItem& t, int32_t i) {
    if (!t.IsAlive()) return 0.0;
    const double hp = t.Hp;
    const double damage = roster != nullptr ? roster->AttackDamage(*this, t) : 0;
    double r = std::min(damage, hp) / hp;
    if (r == 1.0) r = 1.5;
    if (i == targets.FirstLivingMonster) r = r * 1.5 + 0.5;
    // Here the share is drawn per target, so it also sways which monster is hit. Half the HP of
    // the first living monster gives 0.5, then 1.25, then 1.875 plus the share.
    if (r > 0) r = Random(100) / 100.0 + r * 1.5;
    return r;
  });

  // Ties go to the attack. Past this point bestSkillId names a skill whose record was found
  // non-null in the loop, so dereferencing it below relies on this return.
  if (attack.Value >= bestSkill || bestSkillId == 0) {
    Action.Kind = TQelgUnitActItem::Basic;
    Action.BasicKind = TQelgUnitActItem::Attack;
    if (AttacksAll()) {
      Action.TargetKind = TQelgUnitActItem::AllMonsters;
    } else {
      Action.TargetKind = TQelgUnitActItem::OneMonster;
      Action.TargetIndex = attack.Best;
    }
    return;
  }
  const TQelSkillItem& skill = *SkillRecord(bestSkillId);
  Action.Kind = TQelgUnitActItem::Skill;
  Action.SkillId = bestSkillId;
  switch (skill.Scope) {
    case TQelSkillItem::OneEnemy:
      Action.TargetKind = TQelgUnitActItem::OneMonster;
      Action.TargetIndex = bestSkillTarget;
      break;
    case TQelSkillItem::AllEnemies: Action.TargetKind = TQelgUnitActItem::AllMonsters; break;
    case TQelSkillItem::User:
      Action.TargetKind = TQelgUnitActItem::OneHero;
      Action.TargetIndex = selfPosition;
      break;
    case TQelSkillItem::OneAlly:
      Action.TargetKind = TQelgUnitActItem::OneHero;
      Action.TargetIndex = bestSkillTarget;
      break;
    // Only WholeParty arrives here, since scopes the rating switch does not handle keep a rating
    // of 0 and cannot win.
    default: Action.TargetKind = TQelgUnitActItem::AllHeroes; break;
  }
}
