// The commands that change the party and the heroes: party members,
// experience and levels, parameters, skills, equipment, HP, SP, conditions,
// recovery, the simulated attack, names, titles, sprites and faces, and the
// vehicles' sprites.
#pragma once

#include <cstdint>
#include <functional>

#include "script/Scripter.h"

// Hands every handler of this family to add (code, handler).
void AddHeroScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);

// The damage of a simulated attack on a battler with the given effective
// defence and spirit: power less the factored defence and spirit, never
// below 0; a variance above 0 spreads it by up to half its tenths either
// way, still never below 0. random(n) yields 0 .. n - 1.
int32_t SimulatedAttackDamage(int32_t power, int32_t defenceFactor, int32_t spiritFactor, int32_t variance,
                              int32_t defence, int32_t spirit, const std::function<int64_t(int64_t)>& random);

// The equipment slot an item goes to on a hero (0 weapon ... 4 accessory),
// the second hand for a second weapon when the hero may hold two and both
// weapons are one-handed; -1 for an item that is no equipment.
class TQelgPlayerItem;
class TQelItemItem;
int32_t EquipSlotFor(const TQelgPlayerItem& hero, const TQelItemItem& item);
