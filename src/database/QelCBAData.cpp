/*
 * Binds the battle data that a weapon or skill holds for one hero to chunk IDs, through a table
 * built once and shared by all entries.
 */
#include "database/QelCBAData.h"

const TBinding& TQelCBADataItem::Binding() const {
  using D = TQelCBADataItem;
  // IDs start at 2 and skip 10 and 11. AnimationId and PoseIndex are the two fields with a default
  // other than zero, 1 and 3, matching their initialisers in the class.
  static const TBinding binding = TBindingOf<D>()
                                      .Int(2, "Reserved2", &D::Reserved2)
                                      .Int(3, "AsAnimation", &D::AsAnimation)
                                      .Int(4, "WeaponIndex", &D::WeaponIndex)
                                      .Int(5, "Movement", &D::Movement)
                                      .Int(6, "Afterimage", &D::Afterimage)
                                      .Int(7, "ExtraStrikes", &D::ExtraStrikes)
                                      .Bool(8, "Ranged", &D::Ranged)
                                      .Int(9, "ProjectileIndex", &D::ProjectileIndex)
                                      .Int(12, "RangedSpeed", &D::RangedSpeed)
                                      .Int(13, "AnimationId", &D::AnimationId, 1)
                                      .Int(14, "PoseIndex", &D::PoseIndex, 3)
                                      .Build();
  return binding;
}
