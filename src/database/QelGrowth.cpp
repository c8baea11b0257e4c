/*
 * Looks up and changes the growth values that heroes and classes share: parameter curves, ranks,
 * battle commands and experience. The six curves lie end to end in one array. Rank lookups use a
 * count stored apart from its bytes, so AfterRead passes both through FitCount first.
 */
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
  // Parameter 2 at level 10 is index 2 * 99 + 10 - 1 = 207; the last index is 593.
  const int32_t at = parameter * kLevels + std::clamp(level, 1, kLevels) - 1;
  return ParameterCurves[static_cast<size_t>(at)];
}

void TQelGrowthItem::SetCurve(int32_t parameter, int32_t level, int32_t value) {
  // Unlike Curve, this ignores an outside level, so writing level 120 cannot overwrite level 99.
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

int32_t TQelGrowthItem::ExpForLevel(int32_t level) const {
  // Levels beyond the table cannot be reached; the loop stays bounded.
  level = std::min(level, kLevels + 1);
  // Summing in double avoids int32_t overflow. By default, level 3 needs 600 + 900 = 1500.
  double total = 0;
  for (int32_t i = 2; i <= level; ++i) {
    total += static_cast<double>(ExpBase) + ExpCorrection + static_cast<double>(ExpInflation) * (i - 1);
    if (total > kMaxExp) return kMaxExp + 1;
  }
  return static_cast<int32_t>(total);
}

// An override in a derived class must call this one to keep the counts fitted.
void TQelGrowthItem::AfterRead() {
  ConditionRankCount = FitCount(ConditionRankCount, ConditionRanks);
  AttributeRankCount = FitCount(AttributeRankCount, AttributeRanks);
}
