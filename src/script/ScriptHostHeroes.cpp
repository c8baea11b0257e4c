// The host's answers about heroes, monsters and vehicles, from the running
// hero records, the party, the battle in progress and the vehicles the
// composition root hands the scripts.
#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "script/ScriptHost.h"
#include "script/ScriptScenes.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"

bool TQelgScriptHost::HeroCondition(int32_t hero, int32_t subType, int32_t value, const std::string& text) {
  // Membership asks nothing of the hero's record; every other test needs it.
  if (subType == 0) return Party().IsMember(hero);
  // Unknown tests are turned away before the hero's record is fetched, which also leaves sub-type
  // 6 as the only one to reach the default below.
  if (subType < 1 || subType > 6) return false;
  const TQelgPlayerItem& h = QelgPlayer().Hero(hero);
  switch (subType) {
    case 1: return h.Name() == text;
    case 2: return h.Level >= value;
    case 3: return h.Hp >= value;
    case 4: return h.HasSkill(value);
    case 5: return h.IsEquipped(value);
    // A condition counts as present while its turn count is above 0.
    default: return h.ConditionTurnsOf(value) > 0;
  }
}

int32_t TQelgScriptHost::HeroValue(int32_t hero, int32_t which) {
  // Limits the default case below to 10 to 14, the five equipment slots.
  if (which < 0 || which > 14) return 0;
  const TQelgPlayerItem& h = QelgPlayer().Hero(hero);
  switch (which) {
    case 0: return h.Level;
    case 1: return h.Experience;
    case 2: return h.Hp;
    case 3: return h.Sp;
    case 4: return h.MaxHp();
    case 5: return h.MaxSp();
    case 6: return h.EffectiveAttack();
    case 7: return h.EffectiveDefence();
    case 8: return h.EffectiveSpirit();
    case 9: return h.EffectiveAgility();
    // Value 12, for example, reads slot 2.
    default: return h.EquipmentAt(which - 10);
  }
}

int32_t TQelgScriptHost::MonsterValue(int32_t index, int32_t which) {
  const TQelgBattleRoster* roster = BattleRoster();
  // Covers three cases with 0: no battle, a negative position and a position past the last
  // monster.
  if (roster == nullptr || index < 0 || index >= roster->MonsterCount()) return 0;
  const TQelgUnitItem* monster = roster->MonsterAt(index);
  if (monster == nullptr) return 0;
  switch (which) {
    case 0: return monster->Hp;
    case 1: return monster->Sp;
    case 2: return monster->MaxHp();
    case 3: return monster->MaxSp();
    case 4: return monster->EffectiveAttack();
    case 5: return monster->EffectiveDefence();
    case 6: return monster->EffectiveSpirit();
    case 7: return monster->EffectiveAgility();
    default: return 0;
  }
}

int32_t TQelgScriptHost::EquippedCount(int32_t itemId) { return Party().EquippedCount(itemId); }

void TQelgScriptHost::RefreshHeroSprite() {
  if (HasQelgParty()) QelgParty().RefreshSprite();
}

void TQelgScriptHost::ChangeVehicleSprite(int32_t vehicle, const std::string& file, int32_t index) {
  if (vehicle < 0 || vehicle > 2) return;
  // The command counts vehicles from 0 but the scenes count from 1, so airship 2 becomes kind 3.
  TQelgShip* ship = ScriptScenes().Vehicle(vehicle + 1);
  if (ship == nullptr) return;
  ship->ChangeSprite(file, index);
  // The new file and index are set first, so the refresh works from them.
  ship->RefreshSprite();
}
