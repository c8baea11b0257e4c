// The database: every table the author defined that is not a map, read once
// at start-up from GameFolder + "Kestrel.qdb".
//
// File: a BER header string "QelDataBase", then one chunk per table (BER ID,
// BER length, payload) until the end of the file, with no end mark. Chunks of
// IDs that name no table are skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/CommonEvent.h"
#include "database/QelAnimation.h"
#include "database/QelAnimation2.h"
#include "database/QelAttrib.h"
#include "database/QelBattle.h"
#include "database/QelGround.h"
#include "database/QelItem.h"
#include "database/QelJob.h"
#include "database/QelMonGroup.h"
#include "database/QelMonster.h"
#include "database/QelPlayer.h"
#include "database/QelSkill.h"
#include "database/QelStatus.h"
#include "database/QelSystem.h"
#include "database/SwitchVariable.h"
#include "database/Vocabulary.h"
#include "format/Catalog.h"

class TQelDataBase {
 public:
  static constexpr const char* kHeader = "QelDataBase";

  // The tables, in the order they are created: heroes, classes, skills,
  // items, monsters, monster groups, terrain, attributes, conditions,
  // animations, then the tables below, then battler animation sets and
  // battle settings. Each table also needs its slot in the constructor.
  TQelPlayer Player;
  TQelJob Job;
  TQelSkill Skill;
  TQelItem Item;
  TQelMonster Monster;
  TQelMonGroup MonGroup;
  TQelGround Ground;
  TQelAttrib Attrib;
  TQelStatus Status;
  TQelAnimation Animation;
  TQelChipSet ChipSet;
  TQelVocabulary Vocabulary;
  TQelSystem System;
  TQelSwitch Switch;
  TQelVariable Variable;
  TQelCommonEvent CommonEvent;
  TQelAnimation2 Animation2;
  TQelBattle Battle;

  TQelDataBase();
  TQelDataBase(const TQelDataBase&) = delete;
  TQelDataBase& operator=(const TQelDataBase&) = delete;

  // Every list gets one default element with ID 1; records are reset.
  void Reset();
  // Resets, then reads the file at path. A missing or unreadable file raises
  // EFileError "The file <path> cannot be opened."; a wrong header and a
  // broken file raise EReadError.
  void Load(const std::string& path);
  // Load from GameFolder + "Kestrel.qdb" (gameFolder ends with '/').
  void LoadFromFolder(const std::string& gameFolder);
  // Resets, then reads a whole database file held in memory.
  void LoadFromBytes(std::span<const uint8_t> bytes);
  // The file bytes of the database (test and tool use; the player never
  // writes it).
  std::vector<uint8_t> SaveToBytes() const;

  // One top-level chunk: a list table or a record table.
  struct TTableSlot {
    uint32_t ID;
    TCatalogBase* List;
    TCatalogBaseItem* Record;
  };
  // The tables by top-level chunk ID, ascending.
  const std::vector<TTableSlot>& Tables() const { return Slots; }

 private:
  std::vector<TTableSlot> Slots;
};
