/*
 * Implements the event-script commands that change the party, its heroes and the vehicles'
 * sprites. AddHeroScriptCommands hands each handler to the caller under its command code. Handlers
 * that can act on several heroes read their arguments and pass an operation to ForEachHero, which
 * gets the targets from ChosenHeroes and afterwards asks for the game-over check if the map scene
 * is current. The name, title, sprite and face commands address one hero by id instead.
 * SimulatedAttackDamage and EquipSlotFor hold the damage and slot rules that the handlers apply.
 */
#include "script/HeroCommands.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "database/QelItem.h"
#include "script/ScriptHost.h"
#include "shell/Random.h"
#include "world/QelgSystem.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

// In the removal command's slot argument, 0 to 4 name one slot and 5 names them all.
constexpr int32_t kAllSlots = 5;

int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A random value 0 .. n - 1 of the game's generator, also for spans wider
// than 31 bits.
int64_t GameRandomBelow(int64_t n) {
  if (n <= 0) return 0;
  if (n <= std::numeric_limits<int32_t>::max()) return Random(static_cast<int32_t>(n));
  const uint64_t wide = (uint64_t{GameRandom().Next()} << 32) | GameRandom().Next();
  return static_cast<int64_t>(wide % static_cast<uint64_t>(n));
}

// Applies an operation to every chosen hero, then lets the field check for
// the end of the game. A whole-party command on an empty party does nothing.
template <class F>
void ForEachHero(TScripter& s, const TLine& line, F&& apply) {
  std::array<TQelgPlayerItem*, TQelgPartyInfo::kMaxMembers> heroes{};
  const int32_t count = ChosenHeroes(s, line, heroes);
  // Also skips the game-over check, so an unknown target mode has no effect at all.
  if (count == 0) return;
  for (int32_t i = 0; i < count; ++i) apply(*heroes[static_cast<size_t>(i)]);
  if (s.Host().System().SceneNumber == snField) s.Host().CheckGameOver();
}

// Argument 2 of the two-way commands: 0 gain (raise, learn, heal, add) or
// 1 lose; any other operation does nothing.
bool KnownOperation(const TLine& line) { return line.Arg(2) == 0 || line.Arg(2) == 1; }

// Widened before negating, because -(-2147483648) does not fit in 32 bits; it becomes 2147483647.
int32_t Negated(int32_t amount) { return ClampToInt(-int64_t{amount}); }

// --- Party.

void ChangeParty(TScripter& s, TFrame&, const TLine& line) {
  TQelgScriptHost& host = s.Host();
  TQelgPartyInfo& party = host.Party();
  const int32_t hero = s.OperandPair(line.Arg(1), line.Arg(2));
  if (line.Arg(0) == 0) {
    QelgPlayer().Hero(hero);  // a hero that does not exist cannot join
    party.AddMember(hero);
  } else if (line.Arg(0) == 1) {
    party.RemoveMember(hero);
  } else {
    // With any operation but 0 and 1 the party is unchanged, so the refreshes are skipped.
    return;
  }
  host.RefreshHeroSprite();
  host.RefreshEvents();
  if (host.System().SceneNumber == snField) host.CheckGameOver();
}

// --- The hero family.

// Experience (kCmdChangeExperience) and levels (kCmdChangeLevel): gain with or without the level-up
// messages, or lose.
template <void (TQelgPlayerItem::*Gain)(int32_t, bool), void (TQelgPlayerItem::*Lose)(int32_t)>
void ChangeGrowth(TScripter& s, TFrame&, const TLine& line) {
  // The two member functions are template arguments, so each command registers its own instance
  // and this body only picks the gain or lose side. The message flag reaches the gain side alone.
  if (!KnownOperation(line)) return;
  const int32_t amount = s.OperandPair(line.Arg(3), line.Arg(4));
  const bool gain = line.Arg(2) == 0;
  const bool messages = line.Arg(5) != 0;
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    if (gain) (hero.*Gain)(amount, messages);
    else (hero.*Lose)(amount);
  });
}

void ChangeParameter(TScripter& s, TFrame&, const TLine& line) {
  if (!KnownOperation(line)) return;
  const int32_t which = line.Arg(3);
  const int32_t amount = s.OperandPair(line.Arg(4), line.Arg(5));
  // ChangeBonus takes one signed value, so losing passes the amount negated.
  const int32_t delta = line.Arg(2) == 0 ? amount : Negated(amount);
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) { hero.ChangeBonus(which, delta); });
}

void ChangeSkills(TScripter& s, TFrame&, const TLine& line) {
  if (!KnownOperation(line)) return;
  const int32_t skill = s.OperandPair(line.Arg(3), line.Arg(4));
  const bool learn = line.Arg(2) == 0;
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    if (learn) hero.LearnSkill(skill);
    else hero.ForgetSkill(skill);
  });
}

// Checks slots 0 and 1, and is false without a database, because the equipment ids cannot be
// looked up then.
bool HoldsWeaponGraphics(const TQelgPlayerItem& hero) {
  for (int32_t slot = 0; slot < 2; ++slot) {
    const TQelItemItem* item = HasDataBase() ? QelItem().Find(hero.EquipmentAt(slot)) : nullptr;
    if (item != nullptr && item->IsWeapon()) return true;
  }
  return false;
}

void ChangeEquipment(TScripter& s, TFrame&, const TLine& line) {
  const bool inBattle = s.Host().System().SceneNumber == snBattle;
  if (line.Arg(2) == 0) {
    const int32_t itemId = s.OperandPair(line.Arg(3), line.Arg(4));
    const TQelItemItem& item = QelItem().Get(itemId);
    ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
      // Chosen per hero, because it depends on what that hero already holds. The return below only
      // skips this hero; the others still get the item.
      const int32_t slot = EquipSlotFor(hero, item);
      if (slot < 0) return;  // not something to wear
      hero.Equip(slot, itemId);
      if (inBattle && HoldsWeaponGraphics(hero)) hero.LoadBattleGraphics();
    });
  } else if (line.Arg(2) == 1) {
    const int32_t slot = line.Arg(3);
    // Only the five slots and "all slots" name anything.
    if (slot < 0 || slot > kAllSlots) return;
    ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
      if (slot == kAllSlots) {
        for (int32_t each = 0; each < TQelgPlayerItem::kSlots; ++each) hero.Unequip(each);
      } else {
        hero.Unequip(slot);
      }
    });
  }
}

void ChangeHp(TScripter& s, TFrame&, const TLine& line) {
  if (!KnownOperation(line)) return;
  const int32_t amount = s.OperandPair(line.Arg(3), line.Arg(4));
  const bool heal = line.Arg(2) == 0;
  // Used only when taking hit points; healing ignores argument 5.
  const bool mayKill = line.Arg(5) != 0;
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    if (heal) hero.Heal(amount);
    else hero.DamageQuiet(amount, mayKill);
  });
}

void ChangeSp(TScripter& s, TFrame&, const TLine& line) {
  if (!KnownOperation(line)) return;
  const int32_t amount = s.OperandPair(line.Arg(3), line.Arg(4));
  const bool gain = line.Arg(2) == 0;
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    if (gain) hero.GainSp(amount);
    else hero.LoseSp(amount);
  });
}

void ChangeCondition(TScripter& s, TFrame&, const TLine& line) {
  if (!KnownOperation(line)) return;
  const int32_t condition = line.Arg(3);
  const bool add = line.Arg(2) == 0;
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    if (add) hero.AddCondition(condition);
    else hero.RemoveCondition(condition);
  });
}

void FullRecovery(TScripter& s, TFrame&, const TLine& line) {
  ForEachHero(s, line, [](TQelgPlayerItem& hero) { hero.FullRecovery(); });
}

// Each hero takes a separate roll against their own defence and spirit. The result variable, if
// asked for, is overwritten for each one, so with several targets it ends up holding the last
// hero's damage.
void SimulatedAttack(TScripter& s, TFrame&, const TLine& line) {
  ForEachHero(s, line, [&](TQelgPlayerItem& hero) {
    const int32_t damage = SimulatedAttackDamage(line.Arg(2), line.Arg(3), line.Arg(4), line.Arg(5),
                                                 hero.EffectiveDefence(), hero.EffectiveSpirit(), GameRandomBelow);
    if (line.Arg(6) != 0) s.Host().System().SetVariable(line.Arg(7), damage);
    hero.Damage(damage, true);
  });
}

// --- Names, sprites and faces.

void ChangeHeroName(TScripter&, TFrame&, const TLine& line) { QelgPlayer().Hero(line.Arg(0)).SetName(line.Text); }

void ChangeHeroTitle(TScripter&, TFrame&, const TLine& line) { QelgPlayer().Hero(line.Arg(0)).SetTitle(line.Text); }

void ChangeHeroSprite(TScripter& s, TFrame&, const TLine& line) {
  QelgPlayer().Hero(line.Arg(0)).SetSprite(line.Text, line.Arg(1), line.Arg(2) != 0);
  s.Host().RefreshHeroSprite();
}

void ChangeHeroFace(TScripter& s, TFrame&, const TLine& line) {
  const int32_t id = line.Arg(0);
  QelgPlayer().Hero(id).SetFace(line.Text, line.Arg(1));
  TQelgPartyInfo& party = s.Host().Party();
  // The new face is stored for the hero in either case; only party positions holding that hero
  // reload it.
  for (int32_t p = 0; p < party.MemberCount; ++p) {
    if (party.MemberId(p) == id) party.LoadFace(p);
  }
}

void ChangeVehicleSprite(TScripter& s, TFrame&, const TLine& line) {
  s.Host().ChangeVehicleSprite(line.Arg(0), line.Text, line.Arg(1));
}

}  // namespace

// Fills the front of heroes and returns how many entries were set; callers must not use the rest.
// Mode 0 takes the whole party, 1 the hero with the given id, 2 the hero whose id is in a
// variable. Modes 1 and 2 do not check party membership, and any other mode returns 0.
int32_t ChosenHeroes(TQelgBaseScripter& s, const TQelEventScriptLine& line,
                     std::array<TQelgPlayerItem*, 4>& heroes) {
  static_assert(TQelgPartyInfo::kMaxMembers == 4);
  int32_t count = 0;
  TQelgPartyInfo& party = s.Host().Party();
  switch (line.Arg(0)) {
    case 0:
      for (int32_t p = 0; p < party.MemberCount && count < TQelgPartyInfo::kMaxMembers; ++p) {
        heroes[static_cast<size_t>(count++)] = &QelgPlayer().Hero(party.MemberId(p));
      }
      break;
    case 1: heroes[static_cast<size_t>(count++)] = &QelgPlayer().Hero(line.Arg(1)); break;
    case 2: heroes[static_cast<size_t>(count++)] = &QelgPlayer().Hero(s.Host().System().GetVariable(line.Arg(1))); break;
    default: break;
  }
  return count;
}

// Power 100, defence 40 at factor 100 and spirit 50 at factor 80 give 100 - 10 - 5 = 85 before
// variance. A defence that would push this below zero leaves 0.
int32_t SimulatedAttackDamage(int32_t power, int32_t defenceFactor, int32_t spiritFactor, int32_t variance,
                              int32_t defence, int32_t spirit, const std::function<int64_t(int64_t)>& random) {
  // Each product is divided on its own, truncating, in 64 bits.
  int64_t damage = int64_t{power} - int64_t{defenceFactor} * defence / 400 - int64_t{spiritFactor} * spirit / 800;
  damage = std::clamp<int64_t>(damage, 0, std::numeric_limits<int32_t>::max());
  if (variance > 0) {
    // With damage 85 and variance 4, c is 34, the roll is 0 to 34 and the result lies between 68
    // and 102. The minimum of 1 for c means that a hit of 0 can come out as 0 or 1.
    const int64_t c = std::max<int64_t>(1, damage * variance / 10);
    damage += random(c + 1) - c / 2;
    // A wide spread must not turn the hit into healing.
    damage = std::clamp<int64_t>(damage, 0, std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(damage);
}

// Returns -1 for items that are not equipment, else the item's own slot, with one exception: a
// weapon for a hero with TwoWeapons goes to the shield slot when that slot is empty and both the
// held and the new weapon are one-handed. So a second one-handed weapon lands in the shield slot,
// while a two-handed one gets the weapon slot.
int32_t EquipSlotFor(const TQelgPlayerItem& hero, const TQelItemItem& item) {
  if (!item.IsEquipment()) return -1;
  const int32_t slot = item.EquipSlot();
  if (slot != TQelgPlayerItem::Weapon || !hero.TwoWeapons || hero.EquipmentAt(TQelgPlayerItem::Shield) != 0) {
    return slot;
  }
  const TQelItemItem* held = HasDataBase() ? QelItem().Find(hero.EquipmentAt(TQelgPlayerItem::Weapon)) : nullptr;
  if (held == nullptr || !held->IsWeapon()) return slot;
  return held->TwoHanded == 0 && item.TwoHanded == 0 ? TQelgPlayerItem::Shield : slot;
}

// ChangeGrowth is registered twice, once with the experience pair and once with the level pair.
void AddHeroScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdChangeParty, ChangeParty);
  add(kCmdChangeExperience, ChangeGrowth<&TQelgPlayerItem::GainExp, &TQelgPlayerItem::LoseExp>);
  add(kCmdChangeLevel, ChangeGrowth<&TQelgPlayerItem::GainLevels, &TQelgPlayerItem::LoseLevels>);
  add(kCmdChangeParameter, ChangeParameter);
  add(kCmdChangeSkills, ChangeSkills);
  add(kCmdChangeEquipment, ChangeEquipment);
  add(kCmdChangeHp, ChangeHp);
  add(kCmdChangeSp, ChangeSp);
  add(kCmdChangeCondition, ChangeCondition);
  add(kCmdFullRecovery, FullRecovery);
  add(kCmdSimulatedAttack, SimulatedAttack);
  add(kCmdChangeHeroName, ChangeHeroName);
  add(kCmdChangeHeroTitle, ChangeHeroTitle);
  add(kCmdChangeHeroSprite, ChangeHeroSprite);
  add(kCmdChangeHeroFace, ChangeHeroFace);
  add(kCmdChangeVehicleSprite, ChangeVehicleSprite);
}
