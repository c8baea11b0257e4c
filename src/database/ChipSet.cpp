/*
 * Supplies the reset tables of a tileset, binds its fields to chunks and looks up terrain and
 * passage by tile ID. The lookups first turn the ID into a table index with TileIndex, then check
 * that index against the size of their own table.
 */
#include "database/ChipSet.h"

#include <algorithm>

std::array<uint16_t, TQelChipSetItem::kLowerTiles> TQelChipSetItem::DefaultTerrain() {
  std::array<uint16_t, kLowerTiles> entries;
  entries.fill(1);
  return entries;
}

std::array<uint8_t, TQelChipSetItem::kLowerTiles> TQelChipSetItem::DefaultLowerPassage() {
  std::array<uint8_t, kLowerTiles> entries;
  entries.fill(15);
  return entries;
}

std::array<uint8_t, TQelChipSetItem::kUpperTiles> TQelChipSetItem::DefaultUpperPassage() {
  std::array<uint8_t, kUpperTiles> entries;
  entries.fill(15);
  // Entry 0 differs from the rest by one more bit: 31 is 15 + 16.
  entries[0] = 31;
  return entries;
}

const TBinding& TQelChipSetItem::Binding() const {
  using C = TQelChipSetItem;
  // The three tables are left out of a written tileset while they hold only
  // their reset entries.
  static const TBinding binding = TBindingOf<C>()
      .String(1, "Name", &C::Name)
      .String(2, "ChipSetFile", &C::ChipSetFile)
      .Fixed(3, "Terrain", &C::Terrain, DefaultTerrain())
      .OmitIf([](const C& c) { return c.Terrain == DefaultTerrain(); })
      .Fixed(4, "LowerPassage", &C::LowerPassage, DefaultLowerPassage())
      .OmitIf([](const C& c) { return c.LowerPassage == DefaultLowerPassage(); })
      .Fixed(5, "UpperPassage", &C::UpperPassage, DefaultUpperPassage())
      .OmitIf([](const C& c) { return c.UpperPassage == DefaultUpperPassage(); })
      .Int(11, "AnimationType", &C::AnimationType, 0)
      .Int(12, "AnimationSpeed", &C::AnimationSpeed, 0)
      .Build();
  return binding;
}

// The index does not tell the layer: 3100 gives 100 / 50 + 3 = 5 and 10005 gives 5 too, so the
// caller must pick the lookup that fits the tile.
int32_t TQelChipSetItem::TileIndex(int32_t tileId) {
  if (tileId < 3000) return tileId / 1000;
  if (tileId < 4000) return (tileId - 3000) / 50 + 3;
  if (tileId < 5000) return (tileId - 4000) / 50 + 6;
  // 5000 becomes 18 and 5143 becomes 161, the last lower entry; 5144 to 9999 run past the table,
  // and the lookups answer 0 for them.
  if (tileId < 10000) return tileId - 4982;
  return std::clamp(tileId - 10000, 0, kUpperTiles - 1);
}

// The test for a negative index matters because TileIndex passes negative IDs on: -1000 gives -1.
int32_t TQelChipSetItem::TerrainOf(int32_t tileId) const {
  const int32_t index = TileIndex(tileId);
  return index >= 0 && index < kLowerTiles ? Terrain[static_cast<size_t>(index)] : 0;
}

int32_t TQelChipSetItem::LowerPassageOf(int32_t tileId) const {
  const int32_t index = TileIndex(tileId);
  return index >= 0 && index < kLowerTiles ? LowerPassage[static_cast<size_t>(index)] : 0;
}

int32_t TQelChipSetItem::UpperPassageOf(int32_t tileId) const {
  const int32_t index = TileIndex(tileId);
  return index >= 0 && index < kUpperTiles ? UpperPassage[static_cast<size_t>(index)] : 0;
}
