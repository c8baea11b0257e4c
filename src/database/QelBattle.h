// Battle settings: placement, layout, window style, the battle commands and
// what happens after a lost random encounter.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"

class TQelBattleCMDItem : public TCatalogItem {
 public:
  enum TKind : int32_t { Attack = 0, Skill = 1, SkillSubset = 2, Defend = 3, Item = 4, Escape = 5 };

  int32_t Kind = Attack;  // any value but 0, 3, 4, 5 opens a skill window

  bool OpensSkillWindow() const { return Kind != Attack && Kind != Defend && Kind != Item && Kind != Escape; }

  const TBinding& Binding() const override;
};

class TQelBattleCMD : public TCatalog<TQelBattleCMDItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a battle command that does not exist.";
  TQelBattleCMDItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};

class TQelBattle : public TCatalogBaseItem {
 public:
  enum TLayout : int32_t { Traditional = 0, Alternative = 1, Gauge = 2 };

  int32_t AutoPlacement = 0;
  // Stored twice, in chunks 4 and 15; a reader keeps the later one.
  int32_t DefeatContinues = 0;
  int32_t Reserved6 = 0;
  int32_t Layout = Traditional;
  uint8_t Reserved9 = 1;
  TQelBattleCMD Commands;
  int32_t DefeatCommonEvent = 1;
  int32_t SmallWindows = 0;
  bool TranslucentWindows = false;
  bool DefeatTeleport = false;
  int32_t DefeatMapId = 1;
  int32_t DefeatX = 0;
  int32_t DefeatY = 0;
  int32_t DefeatDirection = 0;

  const TBinding& Binding() const override;

  // The command with that ID; raises when absent.
  TQelBattleCMDItem& Command(int32_t id) const { return Commands.Get(id); }
  // For a skill-subset command: its position (from 0) among the subset
  // commands of the list, so that it shows the skills of type position + 4;
  // -1 for any other or a missing command.
  int32_t SubsetPosition(int32_t commandId) const;
};
