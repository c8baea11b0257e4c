// Process-wide access to the party and the hero records, and the services
// the battler rules need from the floors above (message pool, pictures, the
// hero's map state and the battle in progress). The composition root and the
// scenes fill them in; without them the rules fall back to quiet defaults
// (no messages, no pictures, no teleport list, no vehicle, no battle).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TQelItemItem;
class TQelSkillItem;
class TQelgPartyInfo;
class TQelgPlayer;
class TQelgUnitItem;
class TVesperSheet;

TQelgPartyInfo& QelgPartyInfo();
void SetQelgPartyInfo(TQelgPartyInfo* party);
bool HasQelgPartyInfo();

TQelgPlayer& QelgPlayer();
void SetQelgPlayer(TQelgPlayer* heroes);
bool HasQelgPlayer();

struct TBattlersHooks {
  // Queues one line in the message pool (level-up and skill messages).
  std::function<void(const std::string& line)> QueueMessage;
  // Loads a picture of a resource folder ("FaceSet", "BattleCharSet", ...);
  // leaves the sheet empty when the picture cannot be had.
  std::function<void(TVesperSheet& sheet, const std::string& name, const std::string& folder)> LoadPicture;
  // Renders a popup text onto a cleared 64 x 16 sheet in a font colour.
  std::function<void(TVesperSheet& sheet, const std::string& text, int colour)> RenderPopup;
  // Entries of the teleport destination list.
  std::function<int32_t()> TeleportCount;
  // The party is aboard a vehicle.
  std::function<bool()> InVehicle;
  // Map ID of the escape destination (0 for none).
  std::function<int32_t()> EscapeMapId;
  // A hero's map sprite must be refreshed from the new leader.
  std::function<void()> LeaderChanged;
  // A timer passed a whole second: the map events re-evaluate their pages.
  std::function<void()> RefreshEvents;
};

TBattlersHooks& BattlersHooks();

// The battle in progress, as the automatic hero action sees it: the
// monsters and the expected damage of an attack or a skill.
class TQelgBattleRoster {
 public:
  virtual ~TQelgBattleRoster() = default;
  virtual int32_t MonsterCount() const = 0;
  // The monster at a position, or nullptr.
  virtual TQelgUnitItem* MonsterAt(int32_t position) const = 0;
  virtual int32_t AttackDamage(const TQelgUnitItem& user, const TQelgUnitItem& target) const = 0;
  virtual int32_t SkillDamage(const TQelgUnitItem& user, const TQelgUnitItem& target, int32_t skillId) const = 0;
};

// Non-owning; nullptr outside battles.
TQelgBattleRoster* BattleRoster();
void SetBattleRoster(TQelgBattleRoster* roster);

// The scene number of the system state (the field scene without one).
uint8_t CurrentSceneNumber();

// The database's item and skill records: nullptr for an ID below 1, a
// record that does not exist, or no database.
const TQelItemItem* ItemRecord(int32_t id);
const TQelSkillItem* SkillRecord(int32_t id);
