/*
 * Binds battler animation sets, with their poses and weapon images, to chunk IDs, names the first
 * twelve poses, and looks up sets, poses and weapons by position. Constructing a set runs Reset,
 * so a new set has its named poses before a caller sees it. The three lookups share one pattern:
 * ask the list for a pointer, raise EReferenceError on null, otherwise return a reference into the
 * list.
 */
#include "database/QelAnimation2.h"

#include <array>

#include "platform/Errors.h"

const TBinding& TQelBattleMyCharacterItem::Binding() const {
  using P = TQelBattleMyCharacterItem;
  static const TBinding binding = TBindingOf<P>()
                                      .String(1, "Name", &P::Name)
                                      .String(2, "FileName", &P::FileName)
                                      .Int(3, "Index", &P::Index)
                                      .Int(4, "IsAnimation", &P::IsAnimation)
                                      .Int(5, "AnimationId", &P::AnimationId, 1)
                                      .Build();
  return binding;
}

const TBinding& TQelCBAWeaponItem::Binding() const {
  using W = TQelCBAWeaponItem;
  static const TBinding binding = TBindingOf<W>()
                                      .String(1, "Name", &W::Name)
                                      .String(2, "FileName", &W::FileName)
                                      .Int(3, "Index", &W::Index)
                                      .Build();
  return binding;
}

const TBinding& TQelAnimation2Item::Binding() const {
  using S = TQelAnimation2Item;
  static const TBinding binding = TBindingOf<S>()
                                      .String(1, "Name", &S::Name)
                                      .Int(2, "AttackSpeed", &S::AttackSpeed, 20)
                                      .List(10, "Poses", &S::Poses, kPoses)
                                      .List(11, "Weapons", &S::Weapons, kWeapons)
                                      .Build();
  return binding;
}

void TQelAnimation2Item::Reset() {
  // The base reset has to come first: the loop below writes through the pointers from Poses.ItemAt
  // without a null test, so at least twelve poses must exist by then. The Poses row passes kPoses,
  // 32, which leaves room for all the names.
  TCatalogBaseItem::Reset();
  static constexpr std::array<const char*, 12> kPoseNames = {
      "Idle Stance", "Right Hand", "Left Hand", "Skill",         "Dead",    "Damage",
      "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item"};
  // The place in the array is the pose position, so position 4 becomes "Dead" and position 11
  // "Item". Positions 12 to 31 get no name here. Reordering the array would rename the poses.
  for (size_t i = 0; i < kPoseNames.size(); ++i) Poses.ItemAt(static_cast<int32_t>(i))->Name = kPoseNames[i];
}

TQelBattleMyCharacterItem& TQelAnimation2Item::PoseAt(int32_t index) const {
  TQelBattleMyCharacterItem* pose = Poses.ItemAt(index);
  if (pose == nullptr) throw EReferenceError(kMissingPoseMessage);
  return *pose;
}

TQelCBAWeaponItem& TQelAnimation2Item::WeaponAt(int32_t index) const {
  TQelCBAWeaponItem* weapon = Weapons.ItemAt(index);
  if (weapon == nullptr) throw EReferenceError(kMissingWeaponMessage);
  return *weapon;
}

TQelAnimation2Item& TQelAnimation2::ItemAt(int32_t index) const {
  // The base version is named explicitly, since this method hides it and returns a reference
  // instead of a pointer.
  TQelAnimation2Item* set = TCatalog<TQelAnimation2Item>::ItemAt(index);
  if (set == nullptr) throw EReferenceError(kMissingMessage);
  return *set;
}
