#include "database/QelGrowth.h"

#include <algorithm>

#include "database/CountedBytes.h"

const TBinding& TQelLearningItem::Binding() const {
  static const TBinding binding = TBindingOf<TQelLearningItem>()
                                      .Int(1, "Level", &TQelLearningItem::Level, 1)
                                      .Int(2, "SkillId", &TQelLearningItem::SkillId, 1)
                                      .Build();
  return binding;
}

int32_t TQelGrowthItem::Curve(int32_t parameter, int32_t level) const {
  if (parameter < 0 || parameter >= kParameters) return 0;
  const int32_t at = parameter * kLevels + std::clamp(level, 1, kLevels) - 1;
  return ParameterCurves[static_cast<size_t>(at)];
}

void TQelGrowthItem::SetCurve(int32_t parameter, int32_t level, int32_t value) {
  if (parameter < 0 || parameter >= kParameters || level < 1 || level > kLevels) return;
  ParameterCurves[static_cast<size_t>(parameter * kLevels + level - 1)] = static_cast<uint16_t>(value);
}

int32_t TQelGrowthItem::ConditionRank(int32_t conditionId) const {
  return CountedRankAt(ConditionRankCount, ConditionRanks, conditionId, 2);
}

int32_t TQelGrowthItem::AttributeRank(int32_t attributeId) const {
  return CountedRankAt(AttributeRankCount, AttributeRanks, attributeId, 2);
}

int32_t TQelGrowthItem::BattleCommandAt(int32_t index) const {
  if (index < 0 || index >= kCommands) return -1;
  return BattleCommands[static_cast<size_t>(index)];
}

void TQelGrowthItem::AfterRead() {
  ConditionRankCount = FitCount(ConditionRankCount, ConditionRanks);
  AttributeRankCount = FitCount(AttributeRankCount, AttributeRanks);
}
