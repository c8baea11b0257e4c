/*
 * Keeps the running party: its members, inventory, gold, two timers and the figures worked out
 * from its heroes. Members holds hero IDs only, and the records behind them are looked up on
 * demand, so a listed member may have no record and callers of Member test for null. The inventory
 * is three parallel lists in ascending item order, searched by FindEntry and changed together by
 * GainItem and RemoveEntry. MemberCount and ItemEntryCount mirror the list sizes and are refreshed
 * after a change; AfterRead trims counts and lists to agree. Faces are pictures derived from the
 * members, so a change of members is followed by LoadFace for the positions it touches.
 */
#include "battlers/QelgPartyInfo.h"

#include <algorithm>
#include <cmath>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPlayer.h"
#include "files/BindingRows.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/SaveHeader.h"
#include "graphics/VesperBoard.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {

// Skills for which IsSubset holds are treated like normal ones: CanUseItem lets an item with such
// a skill be used in battle without asking for UsableInBattle.
bool IsNormalSkill(const TQelSkillItem& skill) { return skill.Type == TQelSkillItem::Normal || skill.IsSubset(); }

}  // namespace

// With a = 3 and b = 2 this holds on turns 2, 5, 8 and so on; turn 1 fails because it lies before
// b.
bool IsTurnOf(int32_t turn, int32_t a, int32_t b) {
  // Handled apart because the remainder below would divide by zero.
  if (a == 0) return turn == b;
  // The remainder is taken in 64 bits, since the lowest 32-bit value modulo -1 overflows in 32
  // bits.
  const int64_t wideA = a;
  return turn >= b && int64_t{turn} % wideA == int64_t{b} % wideA;
}

TQelgPartyInfo::TQelgPartyInfo(bool live) : Live(live) {
  // Set once for each position here; LoadFace fills the sheets later and does not set the flag
  // itself.
  for (TVesperSheet& face : Faces) face.Transparent = true;
}

const TBinding& TQelgPartyInfo::Binding() const {
  using C = TQelgPartyInfo;
  // Built on the first call and then shared by all party records, as it holds pointers to members
  // and not to one object. Faces and Live have no row: the faces are made again from the members
  // by AfterLoad.
  static const TBinding binding = [] {
    TBinding rows = TBindingOf<C>()
                        .Dynamic(2, "Members", &C::Members)
                        .Dynamic(12, "ItemIds", &C::ItemIds)
                        .Dynamic(13, "ItemCounts", &C::ItemCounts)
                        .Dynamic(14, "ItemUses", &C::ItemUses)
                        .Int(21, "Gold", &C::Gold)
                        .Int(23, "Timer1Frames", &C::Timer1Frames)
                        .Bool(24, "Timer1Active", &C::Timer1Active)
                        .Bool(25, "Timer1Visible", &C::Timer1Visible)
                        .Bool(26, "Timer1InBattle", &C::Timer1InBattle)
                        .Int(27, "Timer2Frames", &C::Timer2Frames)
                        .Bool(28, "Timer2Active", &C::Timer2Active)
                        .Bool(29, "Timer2Visible", &C::Timer2Visible)
                        .Bool(30, "Timer2InBattle", &C::Timer2InBattle)
                        .Int(32, "BattleCount", &C::BattleCount)
                        .Int(33, "DefeatCount", &C::DefeatCount)
                        .Int(34, "EscapeCount", &C::EscapeCount)
                        .Int(35, "VictoryCount", &C::VictoryCount)
                        .Int(41, "TurnCount", &C::TurnCount)
                        .Int(42, "StepCount", &C::StepCount)
                        .Build();
    rows = WithAlwaysIntRow<C>(rows, 1, "MemberCount", &C::MemberCount);
    return WithAlwaysIntRow<C>(rows, 11, "ItemEntryCount", &C::ItemEntryCount);
  }();
  return binding;
}

void TQelgPartyInfo::Reset() {
  TCatalogBaseItem::Reset();
  for (TVesperSheet& face : Faces) face.SetSize(0, 0);
  // The start party comes from the database, so without one nobody is added.
  if (!HasDataBase()) return;
  const TQelSystem& system = QelSystem();
  const int32_t heroes = QelPlayer().Count();
  for (int32_t i = 0; i < system.StartPartySize(); ++i) {
    const int32_t id = system.StartPartyMember(i);
    // Start members beyond the end of the hero table are skipped here; AddMember itself drops IDs
    // below 1, duplicates and anyone after the fourth.
    if (id <= heroes) AddMember(id);
  }
}

void TQelgPartyInfo::Read(TStreamReader& stream) {
  TCatalogBaseItem::Read(stream);
  // Has to follow the base read, because the faces are found through the Members and MemberCount
  // just read.
  if (Live) AfterLoad();
}

void TQelgPartyInfo::AfterRead() {
  // The counts follow the buffers, which a save may hold longer or shorter.
  MemberCount = std::clamp(MemberCount, 0, static_cast<int32_t>(std::min<size_t>(Members.size(), kMaxMembers)));
  // Count and list now agree: six stored IDs with a count of 5 end as four members, while four IDs
  // with a count of 2 keep the first two.
  Members.resize(static_cast<size_t>(MemberCount));
  // An entry needs an ID, a count and its spent uses at the same index, so the shortest list sets
  // the limit: 5 IDs, 5 counts and 3 uses leave at most 3 entries.
  const size_t entries = std::min({ItemIds.size(), ItemCounts.size(), ItemUses.size()});
  ItemEntryCount = std::clamp(ItemEntryCount, 0, static_cast<int32_t>(std::min<size_t>(entries, INT32_MAX)));
  ItemIds.resize(static_cast<size_t>(ItemEntryCount));
  ItemCounts.resize(static_cast<size_t>(ItemEntryCount));
  ItemUses.resize(static_cast<size_t>(ItemEntryCount));
}

void TQelgPartyInfo::AfterLoad() {
  // Runs over the empty positions too, so that a face left from a larger party before the load is
  // wiped.
  for (int32_t p = 0; p < kMaxMembers; ++p) LoadFace(p);
  LeaderSprite().LeaderChanged();
}

// --- Party.

void TQelgPartyInfo::AddMember(int32_t heroId) {
  // Members stores 16-bit IDs, so a larger number is refused before the cast could turn it into
  // another hero's ID.
  if (MemberCount >= kMaxMembers || heroId < 1 || heroId > 0xFFFF || IsMember(heroId)) return;
  Members.push_back(static_cast<uint16_t>(heroId));
  // The count must be raised before LoadFace, which reaches the hero through MemberId and would
  // get 0 for a position not yet counted.
  MemberCount = static_cast<int32_t>(Members.size());
  LoadFace(MemberCount - 1);
}

void TQelgPartyInfo::RemoveMember(int32_t heroId) {
  const auto at = std::find(Members.begin(), Members.end(), heroId);
  if (at == Members.end()) return;
  const int32_t position = static_cast<int32_t>(at - Members.begin());
  Members.erase(at);
  MemberCount = static_cast<int32_t>(Members.size());
  // Those behind the removed hero move up one place. Removing position 1 of 4 gives positions 1
  // and 2 the faces of the former 2 and 3, and position 3 is left blank.
  for (int32_t p = position; p < kMaxMembers; ++p) LoadFace(p);
}

bool TQelgPartyInfo::IsMember(int32_t heroId) const {
  return std::find(Members.begin(), Members.end(), heroId) != Members.end();
}

int32_t TQelgPartyInfo::MemberId(int32_t position) const {
  // 0 stands for nobody, in keeping with AddMember, which takes no ID below 1.
  return position >= 0 && position < MemberCount ? Members[static_cast<size_t>(position)] : 0;
}

TQelgPlayerItem* TQelgPartyInfo::Member(int32_t position) const {
  const int32_t id = MemberId(position);
  // The result is also null while the table of heroes does not exist or has no record for the ID,
  // so a valid position alone is no guarantee.
  return id != 0 && HasQelgPlayer() ? QelgPlayer().Find(id) : nullptr;
}

TVesperSheet& TQelgPartyInfo::Face(int32_t position) {
  // Unlike LoadFace and DrawFace, which ignore a bad position, this must return some sheet: -1
  // gives the first face and 9 the last.
  return Faces[static_cast<size_t>(std::clamp(position, 0, kMaxMembers - 1))];
}

void TQelgPartyInfo::LoadFace(int32_t position) {
  if (position < 0 || position >= kMaxMembers) return;
  TVesperSheet& face = Faces[static_cast<size_t>(position)];
  // Emptied first, so that every early return below leaves the position without a face; DrawFace
  // takes a width of 0 as the sign to draw nothing.
  face.SetSize(0, 0);
  const TQelgPlayerItem* hero = Member(position);
  // FaceIndex and FaceFile may fall back to the database hero, so that hero has to exist before
  // they are called.
  if (hero == nullptr || !HasDataBase() || QelPlayer().Find(hero->ID) == nullptr) return;
  const int32_t index = hero->FaceIndex();
  const std::string file = hero->FaceFile();
  if (file.empty() || index < 0) return;
  TVesperSheet picture;
  BattlersMedia().LoadPicture(picture, file, "FaceSet");
  // A face set has four faces to a row: index 6 lies in column 2 of row 1, at x = 96 and y = 48.
  // The 64-bit product keeps a huge index from overflowing.
  const int64_t x = static_cast<int64_t>(index % 4) * kFaceSize;
  const int64_t y = static_cast<int64_t>(index / 4) * kFaceSize;
  // An index past the edge of the picture leaves the face empty.
  if (x >= picture.Width() || y >= picture.Height()) return;
  face.SetSize(kFaceSize, kFaceSize);
  face.Clear();
  // The palette is copied over because the loaded picture is gone when this call ends.
  face.Palette = picture.Palette;
  face.Draw(0, 0, picture, TVesperRect::Sized(static_cast<int>(x), static_cast<int>(y), kFaceSize, kFaceSize));
  face.UpdateColors();
}

void TQelgPartyInfo::DrawFace(int32_t position, TVesperBoard& board, int x, int y) {
  if (position < 0 || position >= kMaxMembers) return;
  TVesperSheet& face = Faces[static_cast<size_t>(position)];
  if (face.Width() == 0) return;
  board.Draw(x, y, face, TVesperRect::Sized(0, 0, kFaceSize, kFaceSize));
}

// --- Inventory.

int32_t TQelgPartyInfo::FindEntry(int32_t itemId) const {
  // IDs outside 1 to 65535 cannot be in the 16-bit list and count as not carried, which is
  // reported as -1.
  if (itemId < 1 || itemId > 0xFFFF) return -1;
  // Bisection relies on ItemIds being ascending, the order GainItem keeps by inserting at the
  // place found in the same way.
  const auto at = std::lower_bound(ItemIds.begin(), ItemIds.end(), static_cast<uint16_t>(itemId));
  return at != ItemIds.end() && *at == itemId ? static_cast<int32_t>(at - ItemIds.begin()) : -1;
}

// The position must be valid, as it is when it comes from a successful FindEntry. Erasing from all
// three lists keeps one index pointing at one item.
void TQelgPartyInfo::RemoveEntry(int32_t position) {
  const auto p = static_cast<std::ptrdiff_t>(position);
  ItemIds.erase(ItemIds.begin() + p);
  ItemCounts.erase(ItemCounts.begin() + p);
  ItemUses.erase(ItemUses.begin() + p);
  ItemEntryCount = static_cast<int32_t>(ItemIds.size());
}

int32_t TQelgPartyInfo::ItemIdAt(int32_t position) const {
  return position >= 0 && position < ItemEntryCount ? ItemIds[static_cast<size_t>(position)] : 0;
}

int32_t TQelgPartyInfo::ItemCountAt(int32_t position) const {
  return position >= 0 && position < ItemEntryCount ? ItemCounts[static_cast<size_t>(position)] : 0;
}

void TQelgPartyInfo::GainItem(int32_t itemId, int32_t n) {
  if (itemId < 1 || itemId > 0xFFFF || n <= 0) return;
  const int32_t position = FindEntry(itemId);
  if (position >= 0) {
    uint8_t& count = ItemCounts[static_cast<size_t>(position)];
    // Added in 64 bits and then capped, so 95 held plus 10 gained makes 99 and the rest is lost.
    count = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, int64_t{count} + n));
    // Buying more starts the uses of the next unit again, as losing some does.
    ItemUses[static_cast<size_t>(position)] = 0;
    return;
  }
  // Kept as an offset so that it serves all three lists. With IDs 3, 7 and 9, a new item 8 goes to
  // offset 2, in front of 9.
  const auto at = std::lower_bound(ItemIds.begin(), ItemIds.end(), static_cast<uint16_t>(itemId)) - ItemIds.begin();
  ItemIds.insert(ItemIds.begin() + at, static_cast<uint16_t>(itemId));
  ItemCounts.insert(ItemCounts.begin() + at, static_cast<uint8_t>(std::min(kMaxItemCount, n)));
  ItemUses.insert(ItemUses.begin() + at, uint8_t{0});
  ItemEntryCount = static_cast<int32_t>(ItemIds.size());
}

void TQelgPartyInfo::LoseItem(int32_t itemId, int32_t n) {
  const int32_t position = FindEntry(itemId);
  if (n <= 0 || position < 0) return;
  uint8_t& count = ItemCounts[static_cast<size_t>(position)];
  // Losing more than is held ends at 0 instead of wrapping round in the 8-bit count.
  count = static_cast<uint8_t>(std::max<int64_t>(0, int64_t{count} - n));
  ItemUses[static_cast<size_t>(position)] = 0;
  // An item at 0 leaves the list. This comes last because count refers into ItemCounts and is no
  // longer valid after the erase.
  if (count == 0) RemoveEntry(position);
}

void TQelgPartyInfo::UseItemOnce(int32_t itemId) {
  const TQelItemItem* item = ItemRecord(itemId);
  // Items with Uses of 0 or less are not used up, and neither are those that invoke a skill.
  if (item == nullptr || item->Uses <= 0 || item->InvokesSkill) return;
  const int32_t position = FindEntry(itemId);
  if (position < 0) return;
  uint8_t& uses = ItemUses[static_cast<size_t>(position)];
  uses = static_cast<uint8_t>(std::min(255, uses + 1));
  // An item with 3 uses loses a unit on the third; LoseItem sets the spent uses back to 0, so the
  // next unit starts fresh.
  if (uses >= item->Uses) LoseItem(itemId, 1);
}

int32_t TQelgPartyInfo::ItemCount(int32_t itemId) const {
  const int32_t position = FindEntry(itemId);
  return position >= 0 ? ItemCounts[static_cast<size_t>(position)] : 0;
}

int32_t TQelgPartyInfo::ItemUsesSpent(int32_t itemId) const {
  const int32_t position = FindEntry(itemId);
  return position >= 0 ? ItemUses[static_cast<size_t>(position)] : 0;
}

int32_t TQelgPartyInfo::EquippedCount(int32_t itemId) const {
  // Empty slots hold 0, so an ID of 0 would otherwise count every bare slot.
  if (itemId < 1) return 0;
  int32_t count = 0;
  for (int32_t p = 0; p < MemberCount; ++p) {
    const TQelgPlayerItem* hero = Member(p);
    if (hero == nullptr) continue;
    // Counted slot by slot, so a hero wearing the same item in two slots adds 2.
    for (int32_t slot = 0; slot < TQelgPlayerItem::kSlots; ++slot) count += hero->EquipmentAt(slot) == itemId ? 1 : 0;
  }
  return count;
}

// Worn items have to be asked for separately, since Equip takes them out of the inventory.
bool TQelgPartyInfo::HasItem(int32_t itemId) const { return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0; }

// The answer depends on the running scene: menu and battle have their own rules, and in any other
// scene nothing can be used.
bool TQelgPartyInfo::CanUseItem(int32_t itemId) const {
  const TQelItemItem* item = ItemRecord(itemId);
  if (item == nullptr) return false;
  const TQelSkillItem* skill = item->SkillId > 0 ? QelSkill().Find(item->SkillId) : nullptr;
  using K = TQelItemItem::TKind;
  switch (CurrentSceneNumber()) {
    case snMenu: {
      // An item that invokes its skill is judged by the skill's target alone, and in the menu that
      // must be on the party's side.
      if (item->InvokesSkill) {
        return skill != nullptr && (skill->Scope == TQelSkillItem::User || skill->Scope == TQelSkillItem::OneAlly ||
                                    skill->Scope == TQelSkillItem::WholeParty);
      }
      if (item->Kind == K::Medicine || item->Kind == K::SkillBook || item->Kind == K::Seed) return true;
      if (item->Kind == K::SwitchItem) return item->SwitchOnMap;
      if (item->Kind != K::SkillItem || skill == nullptr) return false;
      switch (skill->Type) {
        case TQelSkillItem::Teleport:
          return TeleportSkillUsable();
        case TQelSkillItem::Escape:
          return EscapeSkillUsable();
        case TQelSkillItem::Switch:
          return skill->UsableOnMap;
        default:
          break;
      }
      // The comparison relies on WholeParty being the last scope accepted here in the order of the
      // enumeration.
      if (skill->AimsAtEnemies() || skill->Scope > TQelSkillItem::WholeParty) return false;
      // The skill must be able to do something outside battle: change HP or SP, or concern at
      // least one condition. The loop stops at the first condition found.
      bool changes = skill->AffectsHp || skill->AffectsSp;
      for (int32_t c = 1; !changes && c <= skill->ConditionCount; ++c) changes = skill->HasCondition(c);
      if (!changes) return false;
      for (int32_t p = 0; p < MemberCount; ++p) {
        const TQelgPlayerItem* hero = Member(p);
        // Asks MayUse and not the hero's own CanUseItem, which calls back into this method and
        // would recurse without end.
        if (hero != nullptr && QelPlayer().Find(hero->ID) != nullptr && hero->MayUse(*item) && hero->CanAct()) {
          return true;
        }
      }
      return false;
    }
    case snBattle:
      if (item->InvokesSkill) return true;
      if (item->Kind == K::Medicine) return !item->MapOnly;
      if (item->Kind == K::SwitchItem) return item->SwitchInBattle;
      if (item->Kind == K::SkillItem && skill != nullptr) {
        return IsNormalSkill(*skill) || (skill->Type == TQelSkillItem::Switch && skill->UsableInBattle);
      }
      return false;
    default:
      return false;
  }
}

// --- Money.

void TQelgPartyInfo::GainGold(int32_t n) {
  // The sum is formed in 64 bits, so no operand can overflow it; a negative n takes money away.
  Gold = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Gold} + n, 0, kMaxGold));
}

void TQelgPartyInfo::LoseGold(int32_t n) {
  // Subtracts directly instead of gaining -n, because negating the lowest 32-bit value would
  // overflow.
  Gold = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Gold} - n, 0, kMaxGold));
}

// --- Timers.

void TQelgPartyInfo::SetTimer(int32_t which, int32_t seconds) {
  // The extra 59 frames let the first second show in full: 10 seconds become 659 frames, and
  // TimerSeconds gives 10 until they fall below 600. The cap of 359999 frames is 99 minutes 59
  // seconds.
  const int32_t frames = static_cast<int32_t>(std::clamp<int64_t>(int64_t{seconds} * 60 + 59, 0, kMaxTimerFrames));
  (which == 0 ? Timer1Frames : Timer2Frames) = frames;
}

void TQelgPartyInfo::StartTimer(int32_t which, bool visible, bool inBattle) {
  if (which == 0) {
    Timer1Active = true;
    Timer1Visible = visible;
    Timer1InBattle = inBattle;
  } else {
    Timer2Active = true;
    Timer2Visible = visible;
    Timer2InBattle = inBattle;
  }
}

void TQelgPartyInfo::StopTimer(int32_t which) {
  if (which == 0) {
    // The frames are kept, so a later StartTimer without SetTimer goes on from the same count.
    Timer1Active = Timer1Visible = Timer1InBattle = false;
  } else {
    Timer2Active = Timer2Visible = Timer2InBattle = false;
  }
}

int32_t TQelgPartyInfo::TimerFrames(int32_t which) const { return which == 0 ? Timer1Frames : Timer2Frames; }
int32_t TQelgPartyInfo::TimerSeconds(int32_t which) const { return TimerFrames(which) / 60; }
bool TQelgPartyInfo::TimerActive(int32_t which) const { return which == 0 ? Timer1Active : Timer2Active; }

void TQelgPartyInfo::TickTimers(bool inBattle) {
  for (int32_t which = 0; which < 2; ++which) {
    int32_t& frames = which == 0 ? Timer1Frames : Timer2Frames;
    const bool active = which == 0 ? Timer1Active : Timer2Active;
    const bool runsInBattle = which == 0 ? Timer1InBattle : Timer2InBattle;
    if (!active || frames <= 0 || (inBattle && !runsInBattle)) continue;
    --frames;
    // True just after the whole seconds have dropped by one, as from 600 frames to 599, so events
    // are refreshed once a second and not on each frame.
    if (frames % 60 == 59) {
      BattlersWorld().RefreshEvents();
    }
    // The timer ends when the shown seconds reach 0, with 59 frames left. A 10-second timer goes
    // from 659 to 59, which is 600 ticks. The refresh above runs first and still finds it active.
    if (frames / 60 == 0) StopTimer(which);
  }
}

bool TQelgPartyInfo::IsTurn(int32_t a, int32_t b) const { return IsTurnOf(TurnCount, a, b); }

// --- Averages.

namespace {
// Sum of a value over the members div the member count; 1 for a result of 0.
template <class F>
int32_t MemberAverage(const TQelgPartyInfo& party, F&& value) {
  int64_t sum = 0;
  for (int32_t p = 0; p < party.MemberCount; ++p) {
    // A member without a record adds nothing to the sum but still counts in the divisor.
    if (const TQelgPlayerItem* hero = party.Member(p)) sum += value(*hero);
  }
  const int64_t average = party.MemberCount > 0 ? sum / party.MemberCount : 0;
  // The division drops the fraction: levels 10, 11 and 13 average 11. An empty party gives 1.
  return average == 0 ? 1 : static_cast<int32_t>(average);
}
}  // namespace

int32_t TQelgPartyInfo::AverageAgility() const {
  return MemberAverage(*this, [](const TQelgPlayerItem& hero) { return hero.EffectiveAgility(); });
}

int32_t TQelgPartyInfo::AverageLevel() const {
  return MemberAverage(*this, [](const TQelgPlayerItem& hero) { return hero.Level; });
}

int32_t TQelgPartyInfo::Fatigue() const {
  int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  for (int32_t p = 0; p < MemberCount; ++p) {
    const TQelgPlayerItem* hero = Member(p);
    if (hero == nullptr) continue;
    hp += hero->Hp;
    maxHp += hero->MaxHp();
    sp += hero->Sp;
    maxSp += hero->MaxSp();
  }
  // An empty party is not tired.
  if (maxHp == 0) return 0;
  // Avoids dividing by zero for a party without any SP. Its SP share is then 0, so at full HP it
  // still has a fatigue of 34.
  if (maxSp == 0) maxSp = 1;
  // HP weighs twice as much as SP. With 50 of 100 HP and 0 of 20 SP this is 33.3, which is cut to
  // 33 and gives a fatigue of 67.
  const double rest = (static_cast<double>(hp) / maxHp * 2 + static_cast<double>(sp) / maxSp) * 100 / 3;
  // Saved HP and SP may lie outside their maxima: the result is held in range.
  if (!std::isfinite(rest)) return 0;
  return static_cast<int32_t>(std::clamp(100.0 - std::trunc(rest), 0.0, 100.0));
}

void FillSaveHeaderFromParty(TQelgSaveHeader& header) {
  if (!HasQelgPartyInfo() || !HasDataBase()) return;
  const TQelgPartyInfo& party = QelgPartyInfo();
  for (int32_t p = 0; p < party.MemberCount; ++p) {
    const TQelgPlayerItem* hero = party.Member(p);
    // Name, FaceFile and FaceIndex may fall back to the database hero, so members missing there
    // are passed over.
    if (hero == nullptr || QelPlayer().Find(hero->ID) == nullptr) continue;
    // Only position 0 supplies the leader's data; if it was passed over, the next member does not
    // take its place.
    if (p == 0) {
      header.LeaderName = hero->Name();
      header.LeaderLevel = hero->Level;
      header.LeaderHp = hero->Hp;
    }
    header.SetMemberFace(p, hero->FaceFile(), hero->FaceIndex());
  }
}
