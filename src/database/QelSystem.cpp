/*
 * Maps the system record and the battle-test heroes to their chunk IDs, and guards the two counted
 * arrays, the start party and the menu commands. Each array is stored as a count chunk and a
 * separate buffer chunk, so the two can disagree. AfterRead brings both counts within their
 * buffers, and the four accessors at the end apply the same limit again on each call, because the
 * fields are public and may change after reading.
 */
#include "database/QelSystem.h"

#include <algorithm>

namespace {

// The count limited to 0 .. the number of entries the buffer holds.
int32_t FitCount(int32_t count, size_t entries) {
  // Clamping in 64 bits gives the signed count and the unsigned size one common type. With 4
  // entries a count of 6 gives 4, and a count of -1 gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(entries)));
}

int32_t EntryAt(const std::vector<uint16_t>& entries, int32_t count, int32_t index) {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  // With a count of 3 over 2 entries, index 1 is read and index 2 gives 0.
  if (index < 0 || index >= FitCount(count, entries.size())) return 0;
  return entries[static_cast<size_t>(index)];
}

}  // namespace

const TBinding& TQelTestPlayerItem::Binding() const {
  using C = TQelTestPlayerItem;
  // Built on the first call and shared by all test heroes. The defaults repeat the member
  // initialisers in the header, so change both together.
  static const TBinding binding = TBindingOf<C>()
      .Int(1, "HeroID", &C::HeroID, 1)
      .Int(2, "Level", &C::Level, 1)
      .Int(11, "Weapon", &C::Weapon, 0)
      .Int(12, "Shield", &C::Shield, 0)
      .Int(13, "Armor", &C::Armor, 0)
      .Int(14, "Helmet", &C::Helmet, 0)
      .Int(15, "Accessory", &C::Accessory, 0)
      .Build();
  return binding;
}

int32_t TQelTestPlayerItem::Equipment(int32_t slot) const {
  // The slot numbers must stay the same as in SetEquipment. A result of 0 means either an empty
  // slot or a slot outside 0 to 4.
  switch (slot) {
    case 0: return Weapon;
    case 1: return Shield;
    case 2: return Armor;
    case 3: return Helmet;
    case 4: return Accessory;
    default: return 0;
  }
}

void TQelTestPlayerItem::SetEquipment(int32_t slot, uint16_t itemId) {
  switch (slot) {
    case 0: Weapon = itemId; break;
    case 1: Shield = itemId; break;
    case 2: Armor = itemId; break;
    case 3: Helmet = itemId; break;
    case 4: Accessory = itemId; break;
    // An unknown slot leaves the hero unchanged and gives the caller no sign of it.
    default: break;
  }
}

const TBinding& TQelSystem::Binding() const {
  using C = TQelSystem;
  // Defaults given here must agree with the initialisers in the header, for example 2000 for
  // Reserved10 and a one-entry StartParty holding 1.
  static const TBinding binding = TBindingOf<C>()
      .Int(10, "Reserved10", &C::Reserved10, 2000)
      .String(11, "BoatCharSet", &C::BoatCharSet)
      .String(12, "ShipCharSet", &C::ShipCharSet)
      .String(13, "AirshipCharSet", &C::AirshipCharSet)
      .Int(14, "BoatCharIndex", &C::BoatCharIndex, 0)
      .Int(15, "ShipCharIndex", &C::ShipCharIndex, 0)
      .Int(16, "AirshipCharIndex", &C::AirshipCharIndex, 0)
      .String(17, "TitlePicture", &C::TitlePicture)
      .String(18, "GameOverPicture", &C::GameOverPicture)
      .String(19, "SystemGraphic", &C::SystemGraphic)
      .String(20, "SystemGraphic2", &C::SystemGraphic2)
      .Int(21, "PartyCount", &C::PartyCount, 1)
      .Dynamic(22, "StartParty", &C::StartParty, std::vector<uint16_t>{1})
      .Int(26, "MenuCommandCount", &C::MenuCommandCount, 1)
      .Dynamic(27, "MenuCommands", &C::MenuCommands, std::vector<uint16_t>{0})
      .Sub(31, "TitleMusic", &C::TitleMusic)
      .Sub(32, "BattleMusic", &C::BattleMusic)
      .Sub(33, "VictoryMusic", &C::VictoryMusic)
      .Sub(34, "InnMusic", &C::InnMusic)
      .Sub(35, "BoatMusic", &C::BoatMusic)
      .Sub(36, "ShipMusic", &C::ShipMusic)
      .Sub(37, "AirshipMusic", &C::AirshipMusic)
      .Sub(38, "GameOverMusic", &C::GameOverMusic)
      .Sub(41, "CursorSound", &C::CursorSound)
      .Sub(42, "DecisionSound", &C::DecisionSound)
      .Sub(43, "CancelSound", &C::CancelSound)
      .Sub(44, "BuzzerSound", &C::BuzzerSound)
      .Sub(45, "BattleStartSound", &C::BattleStartSound)
      .Sub(46, "EscapeSound", &C::EscapeSound)
      .Sub(47, "EnemyAttackSound", &C::EnemyAttackSound)
      .Sub(48, "EnemyDamageSound", &C::EnemyDamageSound)
      .Sub(49, "HeroDamageSound", &C::HeroDamageSound)
      .Sub(50, "EvasionSound", &C::EvasionSound)
      .Sub(51, "EnemyDeathSound", &C::EnemyDeathSound)
      .Sub(52, "ItemSound", &C::ItemSound)
      .Fixed(61, "TeleportEraseTransition", &C::TeleportEraseTransition)
      .Fixed(62, "TeleportShowTransition", &C::TeleportShowTransition)
      .Fixed(63, "BattleStartEraseTransition", &C::BattleStartEraseTransition)
      .Fixed(64, "BattleStartShowTransition", &C::BattleStartShowTransition)
      .Fixed(65, "BattleEndEraseTransition", &C::BattleEndEraseTransition)
      .Fixed(66, "BattleEndShowTransition", &C::BattleEndShowTransition)
      .Int(71, "SystemGraphicOption1", &C::SystemGraphicOption1, 0)
      .Int(72, "SystemGraphicOption2", &C::SystemGraphicOption2, 0)
      .Int(81, "Reserved81", &C::Reserved81, 1)
      .Fixed(82, "Reserved82", &C::Reserved82, uint8_t{1})
      .String(84, "TestBattleBackdrop", &C::TestBattleBackdrop)
      .List(85, "TestParty", &C::TestParty)
      .Int(91, "SaveCount", &C::SaveCount, 0)
      .Int(94, "Reserved94", &C::Reserved94, 1)
      .Int(95, "Reserved95", &C::Reserved95, 0)
      .Int(96, "Reserved96", &C::Reserved96, 0)
      .Int(97, "UseClasses", &C::UseClasses, 0)
      .Int(98, "Reserved98", &C::Reserved98, 0)
      .Int(99, "ShowFrame", &C::ShowFrame, 0)
      .String(100, "FramePicture", &C::FramePicture)
      .Bool(101, "MirrorAnimations", &C::MirrorAnimations, false)
      .Build();
  return binding;
}

void TQelSystem::AfterRead() {
  // A count larger than its buffer (or negative) would index past the end.
  PartyCount = FitCount(PartyCount, StartParty.size());
  // The limit is the buffer's current size, so both chunks of a pair must have been read by now.
  // With the one-entry default buffer, a count of 5 becomes 1.
  MenuCommandCount = FitCount(MenuCommandCount, MenuCommands.size());
}

int32_t TQelSystem::StartPartyMember(int32_t index) const { return EntryAt(StartParty, PartyCount, index); }
// Computed afresh instead of returning PartyCount, so a loop up to this size stays inside
// StartParty even if the vector was shortened after reading.
int32_t TQelSystem::StartPartySize() const { return FitCount(PartyCount, StartParty.size()); }
// An entry that holds 0 looks the same as an index outside the list; compare the index with
// MenuCommandsSize to tell them apart.
int32_t TQelSystem::MenuCommand(int32_t index) const { return EntryAt(MenuCommands, MenuCommandCount, index); }
int32_t TQelSystem::MenuCommandsSize() const { return FitCount(MenuCommandCount, MenuCommands.size()); }
