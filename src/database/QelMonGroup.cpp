/*
 * Describes monster groups and their members as binding tables, and decides on which terrain a
 * group may be met. The group's table nests the member list and the battle event pages as lists of
 * their own. AfterRead fits the terrain count that MetOnTerrain later uses.
 */
#include "database/QelMonGroup.h"

#include "database/CountedBytes.h"

const TBinding& TQelMonGroupMonsterItem::Binding() const {
  using M = TQelMonGroupMonsterItem;
  static const TBinding binding = TBindingOf<M>()
                                      .Int(1, "MonsterID", &M::MonsterID, 1)
                                      .Int(2, "X", &M::X)
                                      .Int(3, "Y", &M::Y)
                                      .Bool(4, "Hidden", &M::Hidden)
                                      .Build();
  return binding;
}

const TBinding& TQelMonGroupItem::Binding() const {
  using G = TQelMonGroupItem;
  static const TBinding binding = TBindingOf<G>()
                                      .String(1, "Name", &G::Name)
                                      .List(2, "Members", &G::Members)
                                      .Int(3, "AutoPlacement", &G::AutoPlacement)
                                      .Int(4, "TerrainCount", &G::TerrainCount)
                                      .Dynamic(5, "TerrainSet", &G::TerrainSet)
                                      .Bool(6, "RandomAppearance", &G::RandomAppearance)
                                      .List(11, "BattleEvents", &G::BattleEvents, 1)
                                      .Build();
  return binding;
}

// Needs TerrainSet to be loaded first, as the count is fitted against it.
void TQelMonGroupItem::AfterRead() { TerrainCount = FitCount(TerrainCount, TerrainSet); }

bool TQelMonGroupItem::MetOnTerrain(int32_t terrainId) const {
  // The fallback of 1 lets a group appear on terrain its set does not reach: with TerrainSet {1,
  // 0} and a count of 2, terrain 2 is refused but terrain 3 is allowed.
  return CountedByteAt(TerrainCount, TerrainSet, terrainId, 1) != 0;
}
