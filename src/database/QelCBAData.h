// Battle data of a weapon or a skill for one hero: how that hero moves,
// which weapon image or animation it shows and which pose it takes. A list
// of these hangs off every item and skill, keyed by hero ID.
#pragma once

#include <cstdint>

#include "format/Catalog.h"

class TQelCBADataItem : public TCatalogItem {
 public:
  int32_t Reserved2 = 0;
  int32_t AsAnimation = 0;
  int32_t WeaponIndex = 0;  // negative: no weapon image
  int32_t Movement = 0;     // 0 none, 1 step, 2 jump, 3 move up to the target
  int32_t Afterimage = 0;
  int32_t ExtraStrikes = 0;
  bool Ranged = false;
  int32_t ProjectileIndex = 0;
  int32_t RangedSpeed = 0;  // 0, 1 or 2
  int32_t AnimationId = 1;
  int32_t PoseIndex = 3;

  const TBinding& Binding() const override;
};

class TQelCBAData : public TCatalog<TQelCBADataItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a battle animation that does not exist.";
  // The entry of a hero; raises when the list holds none for it.
  TQelCBADataItem& Get(int32_t heroId) const { return FindOrRaise(heroId, kMissingMessage); }
};
