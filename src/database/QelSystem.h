// System settings: vehicle graphics, title and game-over pictures, the
// system graphics, the start party, the main menu's commands, the system
// music and sounds, screen transitions and the battle-test party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/QelSound.h"
#include "format/Catalog.h"

// One hero of the battle-test party.
class TQelTestPlayerItem : public TCatalogItem {
 public:
  static constexpr int32_t kSlots = 5;  // weapon, shield, armour, helmet, accessory

  int32_t HeroID = 1;
  int32_t Level = 1;
  // Each chunk carries 32 bits; only the low 16 belong to the slot.
  uint16_t Weapon = 0;
  uint16_t Shield = 0;
  uint16_t Armor = 0;
  uint16_t Helmet = 0;
  uint16_t Accessory = 0;

  const TBinding& Binding() const override;

  // Item ID of slot 0 to 4 (0 empty); 0 for any other slot.
  int32_t Equipment(int32_t slot) const;
  void SetEquipment(int32_t slot, uint16_t itemId);
};

using TQelTestPlayer = TCatalog<TQelTestPlayerItem>;

class TQelSystem : public TCatalogBaseItem {
 public:
  int32_t Reserved10 = 2000;
  std::string BoatCharSet;
  std::string ShipCharSet;
  std::string AirshipCharSet;
  int32_t BoatCharIndex = 0;
  int32_t ShipCharIndex = 0;
  int32_t AirshipCharIndex = 0;
  std::string TitlePicture;
  std::string GameOverPicture;
  std::string SystemGraphic;
  std::string SystemGraphic2;
  int32_t PartyCount = 1;
  std::vector<uint16_t> StartParty{1};
  int32_t MenuCommandCount = 1;
  // The reset entry names no menu command.
  std::vector<uint16_t> MenuCommands{0};
  TQelMusic TitleMusic;
  TQelMusic BattleMusic;
  TQelMusic VictoryMusic;
  TQelMusic InnMusic;
  TQelMusic BoatMusic;
  TQelMusic ShipMusic;
  TQelMusic AirshipMusic;
  TQelMusic GameOverMusic;
  TQelSound CursorSound;
  TQelSound DecisionSound;
  TQelSound CancelSound;
  TQelSound BuzzerSound;
  TQelSound BattleStartSound;
  TQelSound EscapeSound;
  TQelSound EnemyAttackSound;
  TQelSound EnemyDamageSound;
  TQelSound HeroDamageSound;
  TQelSound EvasionSound;
  TQelSound EnemyDeathSound;
  TQelSound ItemSound;
  uint8_t TeleportEraseTransition = 0;
  uint8_t TeleportShowTransition = 0;
  uint8_t BattleStartEraseTransition = 0;
  uint8_t BattleStartShowTransition = 0;
  uint8_t BattleEndEraseTransition = 0;
  uint8_t BattleEndShowTransition = 0;
  int32_t SystemGraphicOption1 = 0;
  int32_t SystemGraphicOption2 = 0;
  int32_t Reserved81 = 1;
  uint8_t Reserved82 = 1;
  std::string TestBattleBackdrop;
  TQelTestPlayer TestParty;
  int32_t SaveCount = 0;
  int32_t Reserved94 = 1;
  int32_t Reserved95 = 0;
  int32_t Reserved96 = 0;
  int32_t UseClasses = 0;
  int32_t Reserved98 = 0;
  int32_t ShowFrame = 0;
  std::string FramePicture;
  bool MirrorAnimations = false;

  const TBinding& Binding() const override;
  void AfterRead() override;

  // The hero ID at index of the start party; 0 outside 0 .. PartyCount - 1.
  int32_t StartPartyMember(int32_t index) const;
  // Entries of the start party that the count and the buffer both hold.
  int32_t StartPartySize() const;
  // The menu command at index; 0 outside 0 .. MenuCommandCount - 1.
  int32_t MenuCommand(int32_t index) const;
  int32_t MenuCommandsSize() const;
};
