// The commands that change the party and the heroes: party members,
// experience and levels, parameters, skills, equipment, HP, SP, conditions,
// recovery, the simulated attack, names, titles, sprites and faces, and the
// vehicles' sprites.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "script/Scripter.h"

// Hands every handler of this family to add (code, handler); add is the
// registering table's callback.
void AddHeroScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);

// The damage of a simulated attack on a battler with the given effective
// defence and spirit: power less the factored defence and spirit, never
// below 0; a variance above 0 spreads it by up to half its tenths either
// way, still never below 0. random(n) yields 0 .. n - 1; a callback so that
// the caller chooses the generator (tests fix the draws).
int32_t SimulatedAttackDamage(int32_t power, int32_t defenceFactor, int32_t spiritFactor, int32_t variance,
                              int32_t defence, int32_t spirit, const std::function<int64_t(int64_t)>& random);

// The heroes that arguments 0 and 1 of a hero command choose: 0 the party
// members in order, 1 the hero numbered argument 1, 2 the hero whose number
// variable argument 1 holds (raising the missing-hero error); any other
// choice none. Fills heroes and returns their count.
class TQelgPlayerItem;
int32_t ChosenHeroes(TQelgBaseScripter& scripter, const TQelEventScriptLine& line,
                     std::array<TQelgPlayerItem*, 4>& heroes);

// The equipment slot an item goes to on a hero (0 weapon ... 4 accessory),
// the second hand for a second weapon when the hero may hold two and both
// weapons are one-handed; -1 for an item that is no equipment.
class TQelItemItem;
int32_t EquipSlotFor(const TQelgPlayerItem& hero, const TQelItemItem& item);
