// Process-wide access to the party and the hero records, and the services
// the battler rules need from the floors above (message pool, pictures, the
// hero's map state and the battle in progress). The composition root and the
// scenes register them.
#pragma once

#include <cstdint>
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

// What the battler rules ask of the world above the party: the teleport
// list, the hero's vehicle and the map events.
class TQelgBattlersWorld {
 public:
  virtual ~TQelgBattlersWorld() = default;
  // Entries of the teleport destination list.
  virtual int32_t TeleportCount() = 0;
  // The party is aboard a vehicle.
  virtual bool InVehicle() = 0;
  // Map ID of the escape destination (0 for none).
  virtual int32_t EscapeMapId() = 0;
  // A timer passed a whole second: the map events re-evaluate their pages.
  virtual void RefreshEvents() = 0;
};

// Where the battlers' words and pictures come from.
class TQelgBattlersMedia {
 public:
  virtual ~TQelgBattlersMedia() = default;
  // Queues one line in the message pool (level-up and skill messages).
  virtual void QueueMessage(const std::string& line) = 0;
  // Loads a picture of a resource folder ("FaceSet", "BattleCharSet", ...);
  // leaves the sheet empty when the picture cannot be had.
  virtual void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) = 0;
};

// Renders a popup text (damage, "Miss") onto a cleared 64 x 16 sheet in a
// font colour.
class TQelgPopupRenderer {
 public:
  virtual ~TQelgPopupRenderer() = default;
  virtual void RenderPopup(TVesperSheet& sheet, const std::string& text, int colour) = 0;
};

// A load changed the party: the hero's map sprite is refreshed from the
// new leader.
class TQelgLeaderSprite {
 public:
  virtual ~TQelgLeaderSprite() = default;
  virtual void LeaderChanged() = 0;
};

// The registered services; the battlers on their own (tools, tests) see no
// teleport list, no vehicle and no map events, queue no messages, load no
// pictures and render no popups. The setters take a non-owning pointer or
// nullptr; Has... tells whether a floor above registered one.
TQelgBattlersWorld& BattlersWorld();
void SetBattlersWorld(TQelgBattlersWorld* world);
bool HasBattlersWorld();
TQelgBattlersMedia& BattlersMedia();
void SetBattlersMedia(TQelgBattlersMedia* media);
bool HasBattlersMedia();
TQelgPopupRenderer& PopupRenderer();
void SetPopupRenderer(TQelgPopupRenderer* renderer);
bool HasPopupRenderer();
TQelgLeaderSprite& LeaderSprite();
void SetLeaderSprite(TQelgLeaderSprite* sprite);
bool HasLeaderSprite();

// A teleport or escape skill can be used on the map now: the system state
// allows it, there is a destination and the party walks.
bool TeleportSkillUsable();
bool EscapeSkillUsable();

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
