// The map tree of a one-map game: the root and map 1, where the party starts.
#pragma once

#include "files/MapTree.h"

inline void OneMapTree(TQelMapTree& tree) {
  tree.Reset();
  tree.GetOrCreate(0);
  tree.GetOrCreate(1).ItemType = 1;
  tree.AppendToOrder(0);
  tree.AppendToOrder(1);
  tree.StartPositions().PartyMapID = 1;
}
