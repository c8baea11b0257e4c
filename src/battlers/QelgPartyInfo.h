// Who is in the party and what it owns: up to four member heroes with their
// faces, the inventory (ascending item IDs, 1 to 99 of each, the spent uses
// of the next unit), the money, two count-down timers and the statistics
// counters of battles, turns and steps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format/Catalog.h"
#include "graphics/VesperSheet.h"

class TQelgPlayerItem;
class TQelgSaveHeader;
class TVesperBoard;

class TQelgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int32_t kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimerFrames = 359999;
  static constexpr int kFaceSize = 48;

  // live: the world's own record, which reloads the faces and refreshes the
  // hero's sprite after each read (scratch copies read quietly).
  explicit TQelgPartyInfo(bool live = false);
  TQelgPartyInfo(const TQelgPartyInfo&) = delete;
  TQelgPartyInfo& operator=(const TQelgPartyInfo&) = delete;

  int32_t MemberCount = 0;
  std::vector<uint16_t> Members;
  int32_t ItemEntryCount = 0;
  std::vector<uint16_t> ItemIds;
  std::vector<uint8_t> ItemCounts;
  std::vector<uint8_t> ItemUses;
  int32_t Gold = 0;
  std::array<TVesperSheet, kMaxMembers> Faces;
  int32_t Timer1Frames = 0;
  bool Timer1Active = false;
  bool Timer1Visible = false;
  bool Timer1InBattle = false;
  int32_t BattleCount = 0;
  int32_t VictoryCount = 0;
  int32_t DefeatCount = 0;
  int32_t EscapeCount = 0;
  int32_t TurnCount = 0;
  int32_t StepCount = 0;
  int32_t Timer2Frames = 0;
  bool Timer2Active = false;
  bool Timer2Visible = false;
  bool Timer2InBattle = false;

  const TBinding& Binding() const override;
  // New game: the database's start party, an empty inventory, no money.
  void Reset() override;
  void Read(TStreamReader& stream) override;
  // Counts brought in line with their buffers.
  void AfterRead() override;
  // After a save has been loaded into the live record: reloads the faces
  // and lets the hero take the new leader's sprite.
  void AfterLoad();

  // Party.
  void AddMember(int32_t heroId);
  void RemoveMember(int32_t heroId);
  bool IsMember(int32_t heroId) const;
  int32_t MemberId(int32_t position) const;
  // The hero's running record, or nullptr outside 0 .. MemberCount - 1.
  TQelgPlayerItem* Member(int32_t position) const;
  TVesperSheet& Face(int32_t position);
  void LoadFace(int32_t position);
  void DrawFace(int32_t position, TVesperBoard& board, int x, int y);

  // Inventory.
  int32_t ItemIdAt(int32_t position) const;
  int32_t ItemCountAt(int32_t position) const;
  void GainItem(int32_t itemId, int32_t n);
  void LoseItem(int32_t itemId, int32_t n);
  void UseItemOnce(int32_t itemId);
  int32_t ItemCount(int32_t itemId) const;
  int32_t ItemUsesSpent(int32_t itemId) const;
  int32_t EquippedCount(int32_t itemId) const;
  bool HasItem(int32_t itemId) const;
  bool CanUseItem(int32_t itemId) const;

  // Money, kept in 0 .. 999999 whatever the operand.
  void GainGold(int32_t n);
  void LoseGold(int32_t n);

  // Timers: which 0 is timer 1, anything else timer 2.
  void SetTimer(int32_t which, int32_t seconds);
  void StartTimer(int32_t which, bool visible, bool inBattle);
  void StopTimer(int32_t which);
  int32_t TimerSeconds(int32_t which) const;
  int32_t TimerFrames(int32_t which) const;
  bool TimerActive(int32_t which) const;
  // One frame of the field scene or (inBattle) of a battle, where only the
  // timers that run in battle count down.
  void TickTimers(bool inBattle = false);

  // Counters.
  void CountBattle() { ++BattleCount; }
  void CountVictory() { ++VictoryCount; }
  void CountDefeat() { ++DefeatCount; }
  void CountEscape() { ++EscapeCount; }
  void CountStep() { ++StepCount; }
  void ResetTurns() { TurnCount = 0; }
  void CountTurn() { ++TurnCount; }
  // Turn a x N + b.
  bool IsTurn(int32_t a, int32_t b) const;

  // Averages and fatigue of the members.
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t Fatigue() const;

 private:
  bool Live;
  int32_t FindEntry(int32_t itemId) const;
  void RemoveEntry(int32_t position);
};

// Fills a save header (already reset) with the leader's name, level and HP
// and the faces of the members.
void FillSaveHeaderFromParty(TQelgSaveHeader& header);

// Turn test shared by the party and the battlers: when a = 0, turn = b;
// otherwise turn >= b and turn mod a = b mod a.
bool IsTurnOf(int32_t turn, int32_t a, int32_t b);
