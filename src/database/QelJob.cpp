#include "database/QelJob.h"

const TBinding& TQelJobItem::Binding() const {
  using J = TQelJobItem;
  static const TBinding binding = TBindingOf<J>()
                                      .String(1, "Name", &J::Name)
                                      .String(2, "Reserved2", &J::Reserved2)
                                      .Bool(21, "TwoWeapons", &J::TwoWeapons)
                                      .Bool(22, "LockEquipment", &J::LockEquipment)
                                      .Bool(23, "AutoBattle", &J::AutoBattle)
                                      .Bool(24, "StrongDefence", &J::StrongDefence)
                                      .Fixed(31, "ParameterCurves", &J::ParameterCurves)
                                      .Int(41, "ExpBase", &J::ExpBase, 300)
                                      .Int(42, "ExpInflation", &J::ExpInflation, 300)
                                      .Int(43, "ExpCorrection", &J::ExpCorrection)
                                      .Int(62, "BattlerAnimation", &J::BattlerAnimation, 1)
                                      .List(63, "Skills", &J::Skills)
                                      .Int(71, "ConditionRankCount", &J::ConditionRankCount)
                                      .Dynamic(72, "ConditionRanks", &J::ConditionRanks)
                                      .Int(73, "AttributeRankCount", &J::AttributeRankCount)
                                      .Dynamic(74, "AttributeRanks", &J::AttributeRanks)
                                      .Fixed(80, "BattleCommands", &J::BattleCommands, DefaultCommands())
                                      .Build();
  return binding;
}
