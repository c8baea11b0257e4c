/*
 * Ties the fields of battle event pages and of their start conditions to numbered chunks, which
 * the catalog base classes work from. The page nests the condition record as one sub-record and
 * stores its commands through the size and buffer fields that the base class keeps in step with
 * Script.
 */
#include "database/BattleEventPage.h"

const TBinding& TQelBattleEventTrigger::Binding() const {
  using C = TQelBattleEventTrigger;
  // Built on the first call and shared by all instances after that. The last argument of an Int
  // row repeats the member's initializer in the header, such as 100 for FatigueMax, so change the
  // two together.
  static const TBinding binding = TBindingOf<C>()
      .Fixed(1, "Flags", &C::Flags)
      .Int(2, "SwitchAID", &C::SwitchAID, 1)
      .Int(3, "SwitchBID", &C::SwitchBID, 1)
      .Int(4, "VariableID", &C::VariableID, 1)
      .Int(5, "VariableValue", &C::VariableValue, 0)
      .Int(6, "TurnA", &C::TurnA, 0)
      .Int(7, "TurnB", &C::TurnB, 0)
      .Int(8, "FatigueMin", &C::FatigueMin, 0)
      .Int(9, "FatigueMax", &C::FatigueMax, 100)
      .Int(10, "MonsterIndex", &C::MonsterIndex, 0)
      .Int(11, "MonsterMin", &C::MonsterMin, 0)
      .Int(12, "MonsterMax", &C::MonsterMax, 100)
      .Int(13, "HeroID", &C::HeroID, 1)
      .Int(14, "HeroMin", &C::HeroMin, 0)
      .Int(15, "HeroMax", &C::HeroMax, 100)
      .Int(16, "MonsterTurnIndex", &C::MonsterTurnIndex, 0)
      .Int(17, "MonsterTurnA", &C::MonsterTurnA, 0)
      .Int(18, "MonsterTurnB", &C::MonsterTurnB, 0)
      .Int(19, "HeroTurnID", &C::HeroTurnID, 1)
      .Int(20, "HeroTurnA", &C::HeroTurnA, 0)
      .Int(21, "HeroTurnB", &C::HeroTurnB, 0)
      .Int(22, "CommandHeroID", &C::CommandHeroID, 1)
      .Int(23, "CommandID", &C::CommandID, 1)
      .Build();
  return binding;
}

const TBinding& TQelBattleEventPageItem::Binding() const {
  using C = TQelBattleEventPageItem;
  // The default size 4 is the length of the four zero bytes in DefaultScriptData.
  static const TBinding binding = TBindingOf<C>()
      .Sub(2, "Trigger", &C::Trigger)
      .Int(11, "ScriptSize", &C::ScriptSize, 4)
      .Dynamic(12, "ScriptData", &C::ScriptData, DefaultScriptData())
      .Build();
  return binding;
}
