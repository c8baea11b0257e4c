// Classes (jobs): a name and the growth data that replaces the hero's own
// while a hero has the class.
#pragma once

#include <cstdint>
#include <string>

#include "database/QelGrowth.h"
#include "format/Catalog.h"

class TQelJobLearningItem : public TQelLearningItem {};
using TQelJobLearning = TCatalog<TQelJobLearningItem>;

class TQelJobItem : public TQelGrowthItem {
 public:
  std::string Reserved2;
  TQelJobLearning Skills;

  const TBinding& Binding() const override;
};

class TQelJob : public TCatalog<TQelJobItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a job class that does not exist.";
  TQelJobItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};
