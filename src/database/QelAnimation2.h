// Battler animation sets: the 32 battle poses of a hero (picture strips or
// battle animations) and the 32 weapon images.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"

// One pose: a strip of three 48 x 48 frames, or a battle animation.
class TQelBattleMyCharacterItem : public TCatalogItem {
 public:
  std::string FileName;
  int32_t Index = 0;
  int32_t IsAnimation = 0;
  int32_t AnimationId = 1;

  const TBinding& Binding() const override;
};
using TQelBattleMyCharacter = TCatalog<TQelBattleMyCharacterItem>;

// One weapon image: a strip of three 64 x 64 frames.
class TQelCBAWeaponItem : public TCatalogItem {
 public:
  std::string FileName;
  int32_t Index = 0;

  const TBinding& Binding() const override;
};
using TQelCBAWeapon = TCatalog<TQelCBAWeaponItem>;

class TQelAnimation2Item : public TCatalogItem {
 public:
  static constexpr int32_t kPoses = 32;
  static constexpr int32_t kWeapons = 32;
  static constexpr const char* kMissingPoseMessage = "Event script referenced a battle pose that does not exist.";
  static constexpr const char* kMissingWeaponMessage =
      "Event script referenced a weapon animation that does not exist.";

  int32_t AttackSpeed = 20;
  TQelBattleMyCharacter Poses;
  TQelCBAWeapon Weapons;

  static constexpr bool kResetByConstructor = true;
  TQelAnimation2Item() { Reset(); }
  const TBinding& Binding() const override;
  // 32 poses (the first twelve named) and 32 weapon images.
  void Reset() override;

  // The pose at position index of Poses; raises when there is none.
  TQelBattleMyCharacterItem& PoseAt(int32_t index) const;
  // The weapon image at position index of Weapons; raises when there is none.
  TQelCBAWeaponItem& WeaponAt(int32_t index) const;
};

class TQelAnimation2 : public TCatalog<TQelAnimation2Item> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a battle animation that does not exist.";
  // The set at position index; raises when index is not below Count().
  TQelAnimation2Item& ItemAt(int32_t index) const;
  TQelAnimation2Item& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
