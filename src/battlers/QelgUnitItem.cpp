/*
 * Carries the battle rules that heroes and monsters share: parameters, HP and SP, conditions,
 * attribute shifts, skill checks and the popup, flash and shake effects. Held conditions live in
 * ConditionTurns at ID - 1, and their effects are looked up in the database through StatusOf
 * whenever they are needed. Damage goes through ApplyHpLoss to AddCondition on death, which purges
 * weaker conditions through RemoveCondition and then corrects the queued action and the pose.
 * Popups are drawn at once but appear by PopupTimer, which UpdatePopup has to run down.
 */
#include "battlers/QelgUnitItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "graphics/VesperMath.h"
#include "shell/Singletons.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"

namespace {

// Without a database the lookup gives null, so the rules built on it treat a condition as having
// no effect.
const TQelStatusItem* StatusOf(int32_t id) { return HasDataBase() ? QelStatus().Find(id) : nullptr; }
const TQelSkillItem* SkillOf(int32_t id) { return HasDataBase() ? QelSkill().Find(id) : nullptr; }

// Callers compute in 64 bits, so a sum beyond int32 is clamped instead of overflowing. Reversed
// bounds collapse to low, because std::clamp requires low <= high: bounds 1 and 0 give 1.
int32_t ClampWide(int64_t value, int64_t low, int64_t high) {
  if (high < low) high = low;
  return static_cast<int32_t>(std::clamp(value, low, high));
}

// The rule of halving and doubling conditions for attack and defence: one
// kind alone changes the value, both together cancel out.
int32_t HalveOrDoubleAny(int32_t v, bool halves, bool doubles) {
  // Halving never goes below 1, so a value of 1 stays 1.
  if (halves && !doubles) return std::max(1, v / 2);
  if (doubles && !halves) return v * 2;
  return v;
}

}  // namespace

TQelgUnitItem::TQelgUnitItem() { PopupImage.Transparent = true; }

bool TQelgUnitItem::InBattle() { return CurrentSceneNumber() == snBattle; }

// --- Effective parameters.

namespace {
enum class TAffected { Attack, Defence, Spirit, Agility };
bool Affects(const TQelStatusItem& s, TAffected which) {
  switch (which) {
    case TAffected::Attack: return s.AffectsAttack;
    case TAffected::Defence: return s.AffectsDefence;
    case TAffected::Spirit: return s.AffectsSpirit;
    case TAffected::Agility: return s.AffectsAgility;
  }
  return false;
}

// Applies the held conditions to a parameter value. For spirit and agility the affecting condition
// with the lowest ID decides alone; for attack and defence all affecting conditions are gathered
// first and may cancel out.
int32_t ApplyConditions(const TQelgUnitItem& unit, int32_t v, TAffected which) {
  const bool firstDecides = which == TAffected::Spirit || which == TAffected::Agility;
  bool halves = false;
  bool doubles = false;
  for (size_t i = 0; i < unit.ConditionTurns.size(); ++i) {
    if (unit.ConditionTurns[i] <= 0) continue;
    const TQelStatusItem* status = StatusOf(static_cast<int32_t>(i) + 1);
    if (status == nullptr || !Affects(*status, which)) continue;
    if (firstDecides) {
      if (status->ParameterMode == 0) return std::max(1, v / 2);
      if (status->ParameterMode == 1) return v * 2;
      // Any other ParameterMode leaves the value as it is and still stops the search, so later
      // conditions have no say.
      return v;
    }
    if (status->ParameterMode == 0) halves = true;
    if (status->ParameterMode == 1) doubles = true;
  }
  return HalveOrDoubleAny(v, halves, doubles);
}
}  // namespace

// The 1 to 9999 limit applies before the conditions, so a doubled value may reach 19998. A base of
// 100 with a change of -30 gives 70, and 35 under a halving condition.
int32_t TQelgUnitItem::EffectiveAttack() const {
  return ApplyConditions(*this, ClampWide(int64_t{BaseAttack()} + AttackChange, 1, 9999), TAffected::Attack);
}
int32_t TQelgUnitItem::EffectiveDefence() const {
  return ApplyConditions(*this, ClampWide(int64_t{BaseDefence()} + DefenceChange, 1, 9999), TAffected::Defence);
}
int32_t TQelgUnitItem::EffectiveSpirit() const {
  return ApplyConditions(*this, ClampWide(int64_t{BaseSpirit()} + SpiritChange, 1, 9999), TAffected::Spirit);
}
int32_t TQelgUnitItem::EffectiveAgility() const {
  return ApplyConditions(*this, ClampWide(int64_t{BaseAgility()} + AgilityChange, 1, 9999), TAffected::Agility);
}

// Applies only the condition rule; the value is not limited to 1 to 9999 here.
int32_t TQelgUnitItem::AttackUnderConditions(int32_t value) const {
  return ApplyConditions(*this, value, TAffected::Attack);
}

// Adds delta to one battle-time change and returns the part that took effect. The change stays
// between minus half the base and the full base: with base 101 and a change of 80, adding 50 stops
// at 101 and returns 21. An unknown parameter returns 0.
int32_t TQelgUnitItem::ChangeParameter(int32_t which, int32_t delta) {
  int32_t* field = nullptr;
  int32_t base = 0;
  switch (which) {
    case ParamAttack: field = &AttackChange; base = BaseAttack(); break;
    case ParamDefence: field = &DefenceChange; base = BaseDefence(); break;
    case ParamSpirit: field = &SpiritChange; base = BaseSpirit(); break;
    case ParamAgility: field = &AgilityChange; base = BaseAgility(); break;
    default: return 0;
  }
  // A negative base allows no change at all rather than reversed bounds.
  base = std::max(base, 0);
  const int32_t old = *field;
  *field = ClampWide(int64_t{old} + delta, -(base / 2), base);
  return *field - old;
}

// --- HP and SP.

int32_t TQelgUnitItem::Heal(int32_t amount) {
  // Healing does not revive; a battler at 0 Hp comes back through RemoveCondition of kDeath or
  // FullRecovery.
  if (Hp == 0) return 0;
  const int32_t old = Hp;
  Hp = ClampWide(int64_t{Hp} + amount, 1, MaxHp());
  // The popup shows the requested amount, the return value the real gain: 50 points at 90 of 100
  // Hp show 50 and return 10.
  ShowNumber(amount, 9);
  // PopupVisible needs a timer below 128, so 131 keeps the number hidden until the next
  // UpdatePopup brings it to 127.
  PopupTimer = 131;
  return Hp - old;
}

// Takes the loss without a popup and returns the Hp really lost. Callers must rule out Hp == 0
// first, since the non-lethal branch would lift a dead battler to 1.
int32_t TQelgUnitItem::ApplyHpLoss(int32_t amount, bool canKill) {
  const int32_t old = Hp;
  Hp = ClampWide(int64_t{Hp} - amount, 0, MaxHp());
  if (Hp == 0) {
    if (canKill) {
      AddCondition(kDeath);
      // Set again because the purge in AddCondition can remove the death condition itself, and
      // RemoveCondition then raises Hp to 1.
      Hp = 0;
    } else {
      // A non-lethal hit leaves 1 Hp: 20 points against 5 Hp return a loss of 4.
      Hp = 1;
    }
  }
  return old - Hp;
}

int32_t TQelgUnitItem::Damage(int32_t amount, bool canKill) {
  if (Hp == 0) return 0;
  // Worked out before ApplyHpLoss changes Hp. It is also true for a non-lethal hit that would have
  // reached zero.
  const bool reachesZero = int64_t{Hp} - amount <= 0;
  const int32_t lost = ApplyHpLoss(amount, canKill);
  ShowNumber(amount, 0);
  // 127 is visible at once, 131 only after the next UpdatePopup.
  PopupTimer = reachesZero ? 127 : 131;
  return lost;
}

// Unlike Damage, shows no popup when nothing was lost. A hit that can kill shows its full amount,
// a non-lethal one only the real loss.
int32_t TQelgUnitItem::DamageQuiet(int32_t amount, bool canKill) {
  if (Hp == 0) return 0;
  const int32_t lost = ApplyHpLoss(amount, canKill);
  if (lost > 0) {
    ShowNumber(canKill ? amount : lost, 0);
    PopupTimer = 127;
  }
  return lost;
}

int32_t TQelgUnitItem::DamageNonLethal(int32_t amount) {
  // A dead battler stays dead: the per-turn condition damage must not raise it.
  if (Hp == 0) return 0;
  const int32_t lost = ApplyHpLoss(amount, false);
  // At 1 Hp nothing can be lost and no number appears; at 3 Hp a damage of 10 shows 2.
  if (lost != 0) {
    ShowNumber(lost, 0);
    PopupTimer = 131;
  }
  return lost;
}

int32_t TQelgUnitItem::GainSp(int32_t amount) {
  const int32_t old = Sp;
  Sp = ClampWide(int64_t{Sp} + amount, 0, std::max(0, MaxSp()));
  return Sp - old;
}

// Returns the signed change, so a loss is negative, unlike the damage methods: losing 30 from 20
// Sp returns -20.
int32_t TQelgUnitItem::LoseSp(int32_t amount) {
  const int32_t old = Sp;
  Sp = ClampWide(int64_t{Sp} - amount, 0, std::max(0, MaxSp()));
  return Sp - old;
}

// --- Conditions.

void TQelgUnitItem::EnsureConditions() {
  if (HasDataBase()) {
    const size_t size = static_cast<size_t>(QelStatus().Count());
    // The list only grows, so turns already held are kept; new entries start at 0, not held.
    if (ConditionTurns.size() < size) ConditionTurns.resize(size, 0);
  }
  ConditionCount = static_cast<int32_t>(ConditionTurns.size());
}

int32_t TQelgUnitItem::ConditionTurnsOf(int32_t id) const {
  if (id < 1 || static_cast<size_t>(id) > ConditionTurns.size()) return 0;
  return ConditionTurns[static_cast<size_t>(id - 1)];
}

// Writes the counter alone: Hp, pose and the queued action are untouched even for kDeath. Use
// AddCondition or RemoveCondition for the side effects.
void TQelgUnitItem::SetConditionTurns(int32_t id, int32_t turns) {
  EnsureConditions();
  if (id < 1 || static_cast<size_t>(id) > ConditionTurns.size()) return;
  // The counter is 16 bits wide, so 40000 is stored as 32767 instead of wrapping.
  ConditionTurns[static_cast<size_t>(id - 1)] = static_cast<int16_t>(std::clamp(turns, 0, 32767));
}

// Gives a condition and brings the rest of the state in line with it. An ID outside the list
// changes nothing.
void TQelgUnitItem::AddCondition(int32_t id) {
  EnsureConditions();
  if (id < 1 || static_cast<size_t>(id) > ConditionTurns.size()) return;
  // A condition already held starts again at turn 1.
  ConditionTurns[static_cast<size_t>(id - 1)] = 1;
  if (id == kDeath) Hp = 0;

  // A new condition purges those ten or more priority levels below the top.
  int32_t top = INT32_MIN;
  // The top is taken over all held conditions, the new one included, so the new one may itself
  // fall to the purge below.
  for (size_t i = 0; i < ConditionTurns.size(); ++i) {
    if (ConditionTurns[i] <= 0) continue;
    const TQelStatusItem* status = StatusOf(static_cast<int32_t>(i) + 1);
    if (status != nullptr) top = std::max(top, status->Priority);
  }
  for (size_t i = 0; i < ConditionTurns.size(); ++i) {
    if (ConditionTurns[i] <= 0) continue;
    const TQelStatusItem* status = StatusOf(static_cast<int32_t>(i) + 1);
    // With a top priority of 50, conditions at 40 or less go. The 64-bit subtraction keeps a very
    // low top from wrapping. Conditions without a record are left alone.
    if (status != nullptr && int64_t{status->Priority} <= int64_t{top} - 10) {
      RemoveCondition(static_cast<int32_t>(i) + 1);
    }
  }

  if (!InBattle()) return;
  // Provisional: a battler at zero Hp gets pose 7 at the end.
  Pose = 9;
  // An action chosen earlier no longer fits random attacks, so a monster chooses again; an
  // Automatic action is left as it is.
  if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != TQelgUnitActItem::Automatic) {
    Charged = false;
    if (IsMonster()) ChooseAction();
  }
  // Comes after ChooseAction, so an action just chosen is dropped too if any condition forbids
  // acting.
  if (!CanAct()) {
    Charged = false;
    Action.Kind = TQelgUnitActItem::Nothing;
  }
  // The new condition may seal the queued skill, so it is checked again.
  if (Action.Kind == TQelgUnitActItem::Skill && !CanUseSkill(Action.SkillId)) {
    Charged = false;
    Action.Kind = TQelgUnitActItem::Nothing;
  }
  // Death wipes the parameter changes, the charge and the gauge; 1 is the stored form of "no
  // attribute shift".
  if (Hp == 0) {
    Pose = 7;
    AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
    std::fill(AttributeShifts.begin(), AttributeShifts.end(), int16_t{1});
    Charged = false;
    Gauge = 0;
  }
}

void TQelgUnitItem::RemoveCondition(int32_t id) {
  if (id < 1 || static_cast<size_t>(id) > ConditionTurns.size()) return;
  // A condition the subclass insists on stays, with no change to Hp or action.
  if (KeepsCondition(id)) return;
  // Must be read before the turns are cleared; otherwise the end of the random attacks could not
  // be noticed below.
  const bool randomBefore = AttacksEnemiesAtRandom() || AttacksAlliesAtRandom();
  ConditionTurns[static_cast<size_t>(id - 1)] = 0;
  // Removing death revives with at least 1 Hp, so Hp and the death condition do not contradict
  // each other.
  if (id == kDeath) Hp = std::max(Hp, 1);
  if (!InBattle()) return;
  // The queued action is dropped only when the last condition forcing random attacks has gone.
  if (randomBefore && !(AttacksEnemiesAtRandom() || AttacksAlliesAtRandom())) Action.Kind = TQelgUnitActItem::Nothing;
  RecomputePose();
}

// Returns the held condition of highest priority, or 0 when none is held. On a tie the higher ID
// wins: conditions 3 and 5 with equal priority give 5.
int32_t TQelgUnitItem::MostImportantCondition() const {
  int32_t best = 0;
  int32_t bestPriority = INT32_MIN;
  for (size_t i = 0; i < ConditionTurns.size(); ++i) {
    if (ConditionTurns[i] <= 0) continue;
    const int32_t id = static_cast<int32_t>(i) + 1;
    const TQelStatusItem* status = StatusOf(id);
    // A condition without a record ranks lowest but still counts as held.
    const int32_t priority = status != nullptr ? status->Priority : INT32_MIN;
    if (best == 0 || priority >= bestPriority) {
      best = id;
      bestPriority = priority;
    }
  }
  return best;
}

std::string TQelgUnitItem::ConditionName() const {
  const TQelStatusItem* status = StatusOf(MostImportantCondition());
  // With no condition record found, the name falls back to the normal-state term, or to an empty
  // string when there is no database.
  if (status != nullptr) return status->Name;
  return HasDataBase() ? QelVocabulary().Term(kNormalStateTerm) : std::string();
}

int32_t TQelgUnitItem::ConditionColour() const {
  const TQelStatusItem* status = StatusOf(MostImportantCondition());
  return status != nullptr ? status->Colour : 0;
}

// Fills the list from the highest priority down, one full search per place. The tie rule matches
// MostImportantCondition, so the first entry is the same condition; unused places stay 0.
void TQelgUnitItem::UpdateTopConditions() {
  TopConditions.fill(0);
  for (int32_t n = 0; n < kTopConditions; ++n) {
    int32_t best = 0;
    int32_t bestPriority = INT32_MIN;
    for (size_t i = 0; i < ConditionTurns.size(); ++i) {
      const int32_t id = static_cast<int32_t>(i) + 1;
      // Only the n places already filled are searched, so no condition is listed twice.
      if (ConditionTurns[i] <= 0 || std::find(TopConditions.begin(), TopConditions.begin() + n, id) !=
                                        TopConditions.begin() + n) {
        continue;
      }
      const TQelStatusItem* status = StatusOf(id);
      const int32_t priority = status != nullptr ? status->Priority : INT32_MIN;
      if (best == 0 || priority >= bestPriority) {
        best = id;
        bestPriority = priority;
      }
    }
    if (best == 0) break;
    TopConditions[static_cast<size_t>(n)] = best;
  }
}

namespace {
// Runs the test on the record of each held condition and stops at the first true. A test that
// always returns false therefore visits them all, which MinHitRate and CanUseSkill use to gather
// values.
template <class F>
bool AnyCondition(const TQelgUnitItem& unit, F&& test) {
  for (size_t i = 0; i < unit.ConditionTurns.size(); ++i) {
    if (unit.ConditionTurns[i] <= 0) continue;
    const TQelStatusItem* status = StatusOf(static_cast<int32_t>(i) + 1);
    if (status != nullptr && test(*status)) return true;
  }
  return false;
}
}  // namespace

bool TQelgUnitItem::CanAct() const {
  return !AnyCondition(*this, [](const TQelStatusItem& s) { return s.Restriction == 1; });
}
bool TQelgUnitItem::AttacksEnemiesAtRandom() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.Restriction == 2; });
}
bool TQelgUnitItem::AttacksAlliesAtRandom() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.Restriction == 3; });
}
// Stricter than !CanAct(): the condition must also have no chance of release.
bool TQelgUnitItem::IsIncapacitated() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.Restriction == 1 && s.ReleaseChance == 0; });
}
// The lowest factor counts, they are not multiplied: 50 and 80 give 50. Starting at 100 means a
// factor above 100 has no effect.
int32_t TQelgUnitItem::MinHitRate() const {
  int32_t rate = 100;
  AnyCondition(*this, [&rate](const TQelStatusItem& s) {
    rate = std::min(rate, s.HitRateFactor);
    return false;
  });
  return rate;
}
bool TQelgUnitItem::HasConditionFlagA() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.EvadeAll; });
}
bool TQelgUnitItem::HasConditionFlagB() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.Reflect; });
}
bool TQelgUnitItem::HasConditionFlagC() const {
  return AnyCondition(*this, [](const TQelStatusItem& s) { return s.LocksEquipment; });
}

// --- Attribute resistance.

void TQelgUnitItem::EnsureAttributes() {
  if (HasDataBase()) {
    const size_t size = static_cast<size_t>(QelAttrib().Count());
    // New entries get 1, the stored form of shift 0.
    if (AttributeShifts.size() < size) AttributeShifts.resize(size, 1);
  }
  AttributeShiftCount = static_cast<int32_t>(AttributeShifts.size());
}

// Entries are stored one higher than the shift, so 0, 1 and 2 mean -1, 0 and +1. An ID outside the
// list has shift 0.
int32_t TQelgUnitItem::AttributeShift(int32_t id) const {
  if (id < 1 || static_cast<size_t>(id) > AttributeShifts.size()) return 0;
  return AttributeShifts[static_cast<size_t>(id - 1)] - 1;
}

// Lowers the shift by one step and tells whether it did. A later StrengthenResistance undoes the
// step.
bool TQelgUnitItem::WeakenResistance(int32_t id) {
  EnsureAttributes();
  if (id < 1 || static_cast<size_t>(id) > AttributeShifts.size()) return false;
  // Refused when the base rank is already 0 or the shift is already -1, so the stored entry cannot
  // fall below 0.
  if (AttributeRank(id) < 1 || AttributeShift(id) < 0) return false;
  --AttributeShifts[static_cast<size_t>(id - 1)];
  return true;
}

bool TQelgUnitItem::StrengthenResistance(int32_t id) {
  EnsureAttributes();
  if (id < 1 || static_cast<size_t>(id) > AttributeShifts.size()) return false;
  // The mirror of the weakening rule: no step from base rank 4 or above, and none beyond shift +1.
  if (AttributeRank(id) > 3 || AttributeShift(id) > 0) return false;
  ++AttributeShifts[static_cast<size_t>(id - 1)];
  return true;
}

// A base rank of 2 with shift +1 gives 3; the result is kept within 0 to 4.
int32_t TQelgUnitItem::EffectiveAttributeRank(int32_t id) const {
  return std::clamp(AttributeRank(id) + AttributeShift(id), 0, 4);
}

// --- Battle bookkeeping.

void TQelgUnitItem::ResetForBattle() {
  Action.Clear();
  AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
  for (size_t i = 0; i < ConditionTurns.size(); ++i) {
    if (ConditionTurns[i] <= 0) continue;
    const TQelStatusItem* status = StatusOf(static_cast<int32_t>(i) + 1);
    // A condition survives only if its record exists, it lasts after battle and it has no release
    // chance.
    if (status == nullptr || !status->LastsAfterBattle() || status->ReleaseChance > 0) {
      // Going through RemoveCondition respects KeepsCondition and gives a battler freed from death
      // its 1 Hp.
      RemoveCondition(static_cast<int32_t>(i) + 1);
    }
  }
  std::fill(AttributeShifts.begin(), AttributeShifts.end(), int16_t{1});
  Charged = false;
  Acting = 0;
}

void TQelgUnitItem::FullRecovery() {
  // Clears the turns directly, so even conditions protected by KeepsCondition go. The
  // AfterFullRecovery hook runs later, before the pose is worked out from the final conditions.
  std::fill(ConditionTurns.begin(), ConditionTurns.end(), int16_t{0});
  Hp = std::max(1, MaxHp());
  Sp = std::max(0, MaxSp());
  AfterFullRecovery();
  if (InBattle()) RecomputePose();
}

// --- Skills.

int32_t TQelgUnitItem::SkillSpCost(int32_t skillId) const {
  const TQelSkillItem* skill = SkillOf(skillId);
  if (skill == nullptr) return 0;
  const int32_t cost = skill->SpCostFor(std::max(0, MaxSp()));
  if (!HalvesSpCost()) return cost;
  // The two halvings round differently: a cost of 5 becomes 2 for a percentage cost and 3 for a
  // fixed one.
  if (skill->CostIsPercent != 0) return cost / 2;
  return static_cast<int32_t>((int64_t{cost} + 1) / 2);
}

// Checks the Sp cost, the sealing conditions, a hero's weapon attributes and finally the current
// scene. Any scene other than menu and battle refuses.
bool TQelgUnitItem::CanUseSkill(int32_t skillId) const {
  if (skillId == 0) return false;
  const TQelSkillItem* skill = SkillOf(skillId);
  if (skill == nullptr) return false;
  if (SkillSpCost(skillId) > Sp) return false;

  // 11 stands for "no seal" here. The lowest level among the sealing conditions wins: with levels
  // 7 and 4, a skill with influence 4 or more is refused.
  int32_t attackSeal = 11;
  int32_t spiritSeal = 11;
  AnyCondition(*this, [&](const TQelStatusItem& s) {
    if (s.SealsAttackSkills) attackSeal = std::min(attackSeal, s.AttackSealLevel);
    if (s.SealsSpiritSkills) spiritSeal = std::min(spiritSeal, s.SpiritSealLevel);
    return false;
  });
  if (skill->AttackInfluence >= attackSeal || skill->SpiritInfluence >= spiritSeal) return false;

  // A hero needs a weapon with every physical attribute the skill has; skills that affect
  // attributes are exempt. QelAttrib needs no database check here, since SkillOf would have
  // returned null without one.
  if (IsHero() && !skill->AffectsAttributes) {
    for (int32_t a = 1; a <= skill->AttributeCount; ++a) {
      if (!skill->HasAttribute(a)) continue;
      const TQelAttribItem* attribute = QelAttrib().Find(a);
      if (attribute != nullptr && attribute->IsPhysical() && !WeaponHasAttribute(a)) return false;
    }
  }

  const bool normal = skill->Type == TQelSkillItem::Normal || skill->IsSubset();
  switch (CurrentSceneNumber()) {
    case snMenu: {
      if (skill->Type == TQelSkillItem::Teleport) return TeleportSkillUsable();
      if (skill->Type == TQelSkillItem::Escape) return EscapeSkillUsable();
      if (skill->Type == TQelSkillItem::Switch) return skill->UsableOnMap;
      // In the menu a normal skill must aim at the own side, and it must change HP or SP or touch
      // a condition that lasts after battle.
      if (!normal || skill->AimsAtEnemies() || skill->Scope > TQelSkillItem::WholeParty) return false;
      if (skill->AffectsHp || skill->AffectsSp) return true;
      for (int32_t c = 1; c <= skill->ConditionCount; ++c) {
        const TQelStatusItem* status = StatusOf(c);
        if (skill->HasCondition(c) && status != nullptr && status->LastsAfterBattle()) return true;
      }
      return false;
    }
    case snBattle:
      return normal || (skill->Type == TQelSkillItem::Switch && skill->UsableInBattle);
    default:
      return false;
  }
}

// Tells whether the skill makes sense on this battler as a target; whether it can be paid for or
// cast is CanUseSkill's question.
bool TQelgUnitItem::SkillWouldAffect(int32_t skillId) const {
  const TQelSkillItem* skill = SkillOf(skillId);
  if (skill == nullptr) return false;
  if (skill->Type == TQelSkillItem::Switch) return true;
  if (skill->Type == TQelSkillItem::Teleport || skill->Type == TQelSkillItem::Escape) return false;
  if (skill->AimsAtEnemies()) return IsAlive();
  // On a dead ally only a skill that includes the death condition has an effect.
  if (!IsAlive()) return skill->HasCondition(kDeath);
  if (skill->AffectsHp || skill->AffectsSp || skill->AffectsAttack || skill->AffectsDefence ||
      skill->AffectsSpirit || skill->AffectsAgility) {
    return true;
  }
  for (size_t i = 0; i < ConditionTurns.size(); ++i) {
    // A skill for conditions counts only if this battler holds one of them.
    if (ConditionTurns[i] > 0 && skill->HasCondition(static_cast<int32_t>(i) + 1)) return true;
  }
  return skill->AffectsAttributes && skill->HasAnyAttribute();
}

// --- Flash, shake, turns and the popup.

void TQelgUnitItem::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TQelgUnitItem::Shake(int32_t strength, int32_t speed, int32_t frames) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = frames;
}

void TQelgUnitItem::UpdateEffects() {
  if (FlashFrames > 0) --FlashFrames;
  // Dividing by the remaining frames plus one gives an even fade that ends at zero: level 30 over
  // 3 frames goes 20, 10, 0.
  FlashLevel -= FlashLevel / (static_cast<double>(std::max(FlashFrames, 0)) + 1.0);
  if (ShakeFrames <= 0) {
    ShakeOffsetX = 0;
    ShakeOffsetY = 0;
    return;
  }
  // The next offset builds on the current one and uses the frame count before it is lowered.
  ShakeOffsetX = TQelgScreen::NextShakeOffset(ShakeOffsetX, ShakeStrength, ShakeSpeed, ShakeFrames);
  ShakeOffsetY = 0;
  --ShakeFrames;
}

bool TQelgUnitItem::IsTurn(int32_t a, int32_t b) const { return IsTurnOf(TurnCounter, a, b); }

// Resets the battle-only fields. Hp, Sp, conditions, Row and StoredClassId keep their values, so
// this does not replace ResetForBattle, which also removes conditions.
void TQelgUnitItem::ResetBattleState() {
  Present = true;
  Action.Clear();
  AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
  std::fill(AttributeShifts.begin(), AttributeShifts.end(), int16_t{1});
  Charged = false;
  Gauge = 0;
  Facing = 0;
  AnimFrame = 0;
  Pose = 0;
  X = Y = HomeX = HomeY = TargetX = TargetY = 0;
  ShownRow = 0;
  PopupTimer = 0;
  PopupText.clear();
  PopupColour = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = 0;
  FlashFrames = 0;
  ShakeStrength = ShakeSpeed = ShakeFrames = ShakeOffsetX = ShakeOffsetY = 0;
  TurnCounter = 0;
  ActionPhase = 0;
  Acting = 0;
  PoseRequest = 0;
  TopConditions.fill(0);
}

// Redraws the popup picture but does not start it; callers set PopupTimer afterwards.
void TQelgUnitItem::SetPopup(const std::string& text, int32_t colour) {
  PopupText = text;
  PopupColour = colour;
  PopupImage.SetSize(kPopupWidth, kPopupHeight);
  PopupImage.Clear();
  PopupRenderer().RenderPopup(PopupImage, text, colour);
}

void TQelgUnitItem::ShowNumber(int32_t value, int32_t colour) {
  // Large enough for the longest 32-bit number, 11 characters with its sign, and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetPopup(text, colour);
}

void TQelgUnitItem::ShowText(const std::string& text) {
  SetPopup(text, 0);
  // Longer delay than for numbers: 24 updates bring 223 down to 127, where PopupVisible turns
  // true.
  PopupTimer = 223;
}

void TQelgUnitItem::UpdatePopup() {
  // From 127 the popup lasts 32 updates; the lower bound stops the last step from 3 at 0.
  if (PopupTimer > 0) PopupTimer = std::max(0, PopupTimer - 4);
}
