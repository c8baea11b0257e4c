// Attributes: name, physical or magical kind, and the damage rate in percent
// for each of the five resistance ranks A to E.
#pragma once

#include <cstdint>

#include "format/Catalog.h"

class TQelAttribItem : public TCatalogItem {
 public:
  uint8_t Kind = 0;  // 0 physical, 1 magical
  int32_t RateA = 300;
  int32_t RateB = 200;
  int32_t RateC = 100;
  int32_t RateD = 50;
  int32_t RateE = 0;

  const TBinding& Binding() const override;

  bool IsPhysical() const { return Kind == 0; }
  bool IsMagical() const { return Kind == 1; }
  // Damage percent at rank 0 (A) to 4 (E); a rank outside is clamped.
  int32_t RateForRank(int32_t rank) const;
};

class TQelAttrib : public TCatalog<TQelAttribItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced an attribute that does not exist.";
  TQelAttribItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
