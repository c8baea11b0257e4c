// The three vehicles: boat, ship and airship. They stand on the map like
// other characters, never move by themselves (only an event's route moves
// them), follow the hero while he rides, and pass terrain by their own rules.
#pragma once

#include <cstdint>
#include <string>

#include "world/QelgCharacter.h"

class TQelgShip : public TQelgCharacter {
 public:
  static constexpr int32_t kBoat = 1;
  static constexpr int32_t kShip = 2;
  static constexpr int32_t kAirship = 3;

  // kind 1 boat, 2 ship, 3 airship; the character number is the same value.
  explicit TQelgShip(int32_t kind = kBoat);

  // --- Fields after the character's, in order (saved).
  int32_t Kind = kBoat;
  int32_t AscentCount = 0;
  int32_t DescentCount = 0;
  std::string SpriteOverrideName;
  int32_t SpriteOverrideIndex = 0;

  const TBinding& Binding() const override;
  // The map tree's start position for this vehicle, speed 4 (airship 5),
  // facing left, no sprite override; then the database's sprite.
  void Reset() override;
  void AfterRead() override;

  // --- Character overrides.
  bool IsOnScreen() const override;
  bool CollidesWith(const TQelgCharacter& other, bool solidTile) const override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void UpdateAnimation() override;
  void UpdateSelfMovement() override;

  // --- Vehicle operations.
  void RefreshSprite();
  // An event's sprite; the database's own clears the override.
  void ChangeSprite(const std::string& name, int32_t index);
  void FollowHero(const TQelgCharacter& hero);
  void FaceLeft();

 private:
  void DatabaseSprite(std::string& name, int32_t& index) const;
};
