/*
 * Binds the battle settings and the list of battle commands to chunk IDs, and works out which
 * skill type a skill-subset command shows. That type is not stored: it follows from the order of
 * the commands, so moving, adding or removing a subset command changes it for the ones behind.
 */
#include "database/QelBattle.h"

const TBinding& TQelBattleCMDItem::Binding() const {
  static const TBinding binding = TBindingOf<TQelBattleCMDItem>()
                                      .String(1, "Name", &TQelBattleCMDItem::Name, false)
                                      .Int(2, "Kind", &TQelBattleCMDItem::Kind)
                                      .Build();
  return binding;
}

const TBinding& TQelBattle::Binding() const {
  using B = TQelBattle;
  // Reserved9, DefeatCommonEvent and DefeatMapId default to 1 here as in the class.
  static const TBinding binding = TBindingOf<B>()
                                      .Int(2, "AutoPlacement", &B::AutoPlacement)
                                      .Int(4, "DefeatContinues", &B::DefeatContinues)
                                      .Int(6, "Reserved6", &B::Reserved6)
                                      .Int(7, "Layout", &B::Layout)
                                      .Byte(9, "Reserved9", &B::Reserved9, 1)
                                      .List(10, "Commands", &B::Commands)
                                      .Int(15, "DefeatContinues", &B::DefeatContinues)
                                      .Int(16, "DefeatCommonEvent", &B::DefeatCommonEvent, 1)
                                      .Int(20, "SmallWindows", &B::SmallWindows)
                                      .Bool(24, "TranslucentWindows", &B::TranslucentWindows)
                                      .Bool(25, "DefeatTeleport", &B::DefeatTeleport)
                                      .Int(26, "DefeatMapId", &B::DefeatMapId, 1)
                                      .Int(27, "DefeatX", &B::DefeatX)
                                      .Int(28, "DefeatY", &B::DefeatY)
                                      .Int(29, "DefeatDirection", &B::DefeatDirection)
                                      .Build();
  return binding;
}

int32_t TQelBattle::SubsetPosition(int32_t commandId) const {
  int32_t position = 0;
  for (const TQelBattleCMDItem& command : Commands) {
    // The kind is tested before the ID, so a command of another kind neither matches nor counts.
    // With Attack (ID 1), SkillSubset (ID 2), Defend (ID 3) and SkillSubset (ID 4), asking for 4
    // gives position 1, while asking for 3 runs through the list and gives -1.
    if (command.Kind != TQelBattleCMDItem::SkillSubset) continue;
    if (command.ID == commandId) return position;
    ++position;
  }
  return -1;
}
