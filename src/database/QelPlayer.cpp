/*
 * Describes heroes as a binding table made of their own rows plus the shared growth rows, and
 * gives the initial item of an equipment slot. The table is built once, on first use, and shared
 * by the heroes.
 */
#include "database/QelPlayer.h"

const TBinding& TQelPlayerItem::Binding() const {
  using P = TQelPlayerItem;
  static const TBinding binding = [] {
    TBindingOf<P> rows;
    rows.String(1, "Name", &P::Name)
        .String(2, "Title", &P::Title)
        .String(3, "SpriteFile", &P::SpriteFile)
        .Int(4, "SpriteIndex", &P::SpriteIndex)
        .Bool(5, "SpriteTranslucent", &P::SpriteTranslucent)
        .Int(7, "InitialLevel", &P::InitialLevel, 1)
        .Int(8, "MaxLevel", &P::MaxLevel, 99)
        .Bool(9, "CriticalFlag", &P::CriticalFlag, true)
        .Int(10, "CriticalRate", &P::CriticalRate, 30)
        .String(15, "FaceFile", &P::FaceFile)
        .Int(16, "FaceIndex", &P::FaceIndex)
        .Fixed(51, "InitialEquipment", &P::InitialEquipment)
        .Int(56, "UnarmedAnimation", &P::UnarmedAnimation, 1)
        .Int(57, "ClassId", &P::ClassId)
        .Int(58, "Reserved58", &P::Reserved58)
        .Int(59, "BattleX", &P::BattleX, 220)
        .Int(60, "BattleY", &P::BattleY, 120)
        .Int(64, "Reserved64", &P::Reserved64)
        .Byte(66, "Reserved66", &P::Reserved66)
        .String(67, "Reserved67", &P::Reserved67);
    // Must come before Build, which makes the table from the rows gathered so far.
    BindGrowth(rows);
    return rows.Build();
  }();
  return binding;
}

int32_t TQelPlayerItem::InitialEquipmentAt(int32_t slot) const {
  // std::array does not check its index, and a negative slot cast to size_t would become a huge
  // one. Slots -1 and 5 therefore give 0, the same as an empty slot.
  if (slot < 0 || slot >= kSlots) return 0;
  return InitialEquipment[static_cast<size_t>(slot)];
}
