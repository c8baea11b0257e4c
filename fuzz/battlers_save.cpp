// Reads arbitrary bytes as a saved party (first byte even) or saved hero
// records (odd) against a small database: every input must load or raise
// the stream's read error, a loaded record must write bytes that read back
// to the same bytes, and the loaded state must stand the rules a running
// game applies to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "platform/Errors.h"

namespace {

// Built on the first call and kept until the process ends, so the inputs share one database
// instead of paying for the setup each time.
TQelDataBase& Database() {
  static const std::unique_ptr<TQelDataBase> db = [] {
    auto made = std::make_unique<TQelDataBase>();
    for (int32_t id = 1; id <= 2; ++id) {
      TQelPlayerItem& hero = made->Player.GetOrCreate(id);
      for (int32_t level = 1; level <= 99; ++level) hero.SetCurve(0, level, 50 * level);
      // Hero 1 has plain values. Hero 2 has a top level of 0, a negative critical rate and an
      // ExpBase close to the lowest int32_t, so the level and experience rules also meet extremes.
      hero.MaxLevel = id == 1 ? 99 : 0;
      hero.CriticalRate = id == 1 ? 0 : -5;
      hero.ExpBase = id == 1 ? 300 : -2000000000;
    }
    made->Job.GetOrCreate(1);
    // Exercise names these IDs: it equips items 1 and 2, adds condition 1 and changes to class 1,
    // so renumbering an entry here means changing it there.
    made->Item.GetOrCreate(1).Kind = TQelItemItem::Weapon;
    made->Item.GetOrCreate(2).Kind = TQelItemItem::Shield;
    made->Status.GetOrCreate(1).Priority = 100;
    made->Skill.GetOrCreate(1).AffectsHp = true;
    return made;
  }();
  return *db;
}

// Compares the first written form with the second, not with the input, so an accepted input may be
// written differently from how it came in.
template <class TRecord>
void CheckRoundTrip(const TRecord& record) {
  const std::vector<uint8_t> written = record.ToBytes();
  TRecord again;
  again.FromBytes(written);
  if (again.ToBytes() != written) std::abort();
}

// Results are dropped: the calls only have to survive. Most arguments come from the record's own
// loaded fields, which carries arbitrary values into the arithmetic; the masks keep the last two
// of ChangeClass to 0..3 and to 0 or 2.
void Exercise(TQelgPlayerItem& hero) {
  hero.MaxHp();
  hero.BaseAttack();
  hero.EffectiveAgility();
  hero.CriticalChance();
  hero.ExpForNextLevel();
  hero.GainExp(hero.Experience, false);
  hero.LoseLevels(hero.Level);
  hero.Equip(0, 1);
  hero.Equip(1, 2);
  hero.AddCondition(1);
  hero.DamageNonLethal(hero.Hp);
  hero.ChangeParameter(2, hero.AttackChange);
  hero.ChangeCommand(hero.CommandAt(0), true);
  hero.ChangeClass(1, false, false, hero.Row & 3, hero.Row & 2);
  hero.UpdateTopConditions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SetDataBase(&Database());
  TQelgPlayer heroes;
  heroes.Reset();
  TQelgPartyInfo party;
  SetQelgPlayer(&heroes);
  SetQelgPartyInfo(&party);
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  try {
    if (data[0] % 2 == 0) {
      party.FromBytes(bytes);
      CheckRoundTrip(party);
      party.GainItem(party.ItemIdAt(0), party.ItemCountAt(0));
      party.UseItemOnce(party.ItemIdAt(0));
      party.GainGold(party.Gold);
      party.LoseGold(party.StepCount);
      party.Fatigue();
      party.AverageLevel();
      party.TickTimers();
      for (int32_t p = 0; p < party.MemberCount; ++p) {
        if (TQelgPlayerItem* hero = party.Member(p)) Exercise(*hero);
      }
    } else {
      TStreamReader reader(bytes);
      heroes.Read(reader);
      TStreamWriter first;
      heroes.Write(first);
      TQelgPlayer again;
      TStreamReader back(first.Bytes());
      again.Read(back);
      TStreamWriter second;
      again.Write(second);
      if (first.Bytes() != second.Bytes()) std::abort();
      for (TQelgPlayerItem& hero : heroes) {
        // Records whose ID the look-up does not find are left out, since the rules in Exercise
        // work from the hero's database entry.
        if (QelPlayer().Find(hero.ID) != nullptr) Exercise(hero);
      }
    }
  } catch (const EReadError&) {
  }
  // Reached after a read error too. The party and heroes are locals, so the global pointers must
  // be cleared before they go out of scope.
  SetQelgPartyInfo(nullptr);
  SetQelgPlayer(nullptr);
  SetDataBase(nullptr);
  return 0;
}
