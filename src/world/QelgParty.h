// The hero: the character the player steers. Reads the direction keys
// while nothing else has the floor, turns the cancel key into a menu
// request, keeps the camera on itself (with a pan offset that events can
// move), and on a transfer to another map reloads the map and applies the
// map tree's music, access and battle-background settings.
#pragma once

#include <cstdint>
#include <string>

#include "world/QelgCharacter.h"

class TQelgShip;

// A random encounter as the hero rolled it: the battle to set up.
struct TQelgEncounter {
  int32_t MonsterGroupId = 0;
  // The map-forced background, else the terrain's picture and number.
  std::string BackgroundName;
  int32_t TerrainId = 0;
  bool FirstStrike = false;
};

// What the hero needs from the floors above it: the party, the message
// window, the system sounds and the battle.
class TQelgPartyServices {
 public:
  virtual ~TQelgPartyServices() = default;
  // The first party member's map sprite; false for an empty party.
  virtual bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) = 0;
  // True while the message window is shown.
  virtual bool MessageShown() = 0;
  // A step started: the party counts it and applies per-step effects.
  virtual void StepTaken() = 0;
  // The decision sound when the menu opens.
  virtual void MenuSound() = 0;
  // Terrain damage d > 0: every member not protected loses d hit points;
  // true when any did. d < 0: every member regains -d.
  virtual bool TerrainDamage(int32_t d) = 0;
  // Sets the battle up and lets the field start it (scene number 2).
  virtual void StartBattle(const TQelgEncounter& encounter) = 0;
};

class TQelgParty : public TQelgCharacter {
 public:
  static constexpr int32_t kHeroSpeed = 4;
  static constexpr int32_t kDefaultPanSpeed = 16;

  TQelgParty();

  // --- Fields after the character's, in order (saved).
  bool Boarding = false;
  bool InVehicle = false;
  int32_t VehicleKind = 0;
  bool Leaving = false;
  int32_t WalkSpeed = kHeroSpeed;
  bool MenuRequested = false;
  bool CameraFollows = true;
  int32_t PanX = 2304;
  int32_t PanY = 1792;
  int32_t PanTargetX = 2304;
  int32_t PanTargetY = 1792;
  int32_t PanSpeed = kDefaultPanSpeed;
  int32_t EncounterCounter = 0;
  bool EncounterPending = false;
  int32_t MapSaveCount = 0;
  int32_t DatabaseSaveCount = 0;

  // Not saved: reading the record reloads the hero's map unless cleared
  // (scratch copies that only check a save file must not touch the world).
  bool LoadsMapOnRead = true;

  const TBinding& Binding() const override;
  void Reset() override;
  // Stores the map unit's and database's save counters, then the record.
  void Write(TStreamWriter& stream) const override;
  // Reads the record, then reloads the hero's map.
  void Read(TStreamReader& stream) override;

  // --- Character overrides.
  bool CollidesWith(const TQelgCharacter& other, bool solidTile) const override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  // The base step, then the terrain's damage and footstep sound.
  void Move(int32_t direction) override;
  void AdvanceStep(int32_t units) override;
  void UpdateSelfMovement() override;
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void Draw() override;

  // --- Hero operations.
  void RefreshSprite();
  void ResetAnimation();
  // Before a teleport: a rider steps off at once and the music from before
  // the ride plays again.
  void LeaveVehicleNow();
  // Boards or leaves a vehicle in front of (or, for the airship, under) the
  // hero; true when it acted.
  bool VehicleAction();
  // Starts the events of a page trigger (0 decision key, 1 hero touch,
  // 2 event touch) under the hero off his level, or in front of him on his
  // level; the decision key reaches across up to three counter cells.
  void TriggerHere(int32_t trigger, bool byKey);
  void TriggerInFront(int32_t trigger, bool byKey);
  // Counts the step toward a random encounter (after a step started).
  void RollEncounter();
  // Picks a monster group of the hero's map and place and hands it to the
  // battle; nothing when no group may be met here.
  void StartEncounter();
  // Whether a draw (0 .. 65535) meets monsters, for the counter after the
  // step, the terrain rate (percent) and the encounter rate in steps.
  static bool EncounterHits(int64_t counter, int64_t terrainRate, int64_t steps, int32_t draw);

  // Pan direction 0 up, 1 right, 2 down, 3 left, by tiles, speed 1 .. 6.
  void Pan(int32_t direction, int32_t tiles, int32_t speed);
  void ResetPan(int32_t speed);
  int32_t PanFramesLeft() const;
  void SetPan(int32_t x, int32_t y);
  // The pan speed of speed 1 .. 6 (the nearest end outside).
  static int32_t PanSpeedOf(int32_t speed);

  // The services (not owned). Without them the hero is on his own (tools,
  // tests): the database's first hero stands in for the leader, no message
  // is shown, steps, menu sound and terrain damage go unnoticed and an
  // encounter starts no battle.
  void AttachServices(TQelgPartyServices* services) { Services = services; }
  TQelgPartyServices* PartyServices() const { return Services; }
  // The database's first hero's sprite, which stands in for the leader's
  // without services; false without heroes.
  static bool DatabaseLeaderSprite(std::string& name, int32_t& index, int32_t& transparency);

 private:
  void ApplyMapTreeSettings();
  // The vehicle the hero rides, nullptr on foot or when it is not on the map.
  TQelgShip* RiddenVehicle() const;
  void FollowCamera(int32_t units, bool jumped, bool jumpEnded);
  void StepPan();
  void UpdateAirship(TQelgShip& airship);
  void FaceLeftNow() { MoveDirection = SpriteDirection = 3; }
  void PlayVehicleMusic(int32_t kind);
  void PlayReturnMusic();
  // Starts an event for a trigger; true when it started.
  bool StartEvent(TQelgCharacter& character, int32_t trigger, bool byKey);
  bool InAirship() const { return VehicleKind == 3; }
  bool AnyEventStarted() const;

  TQelgPartyServices* Services = nullptr;
};

// The hero singleton; the composition root registers it.
TQelgParty& QelgParty();
void SetQelgParty(TQelgParty* party);
bool HasQelgParty();
