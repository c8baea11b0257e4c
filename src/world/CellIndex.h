// Which characters stand on a cell, without visiting every character of the
// map. The map files its characters by cell, each under its number in the
// map's enumeration, and refiles one whenever its cell changes; a cell's
// list stays in enumeration order, so that lookups give the same answers in
// the same order as a walk through the whole enumeration.
//
// Characters that are not TQelgCharacter (they announce no moves) and
// characters on cells outside the map are kept apart and checked on every
// lookup by their live cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TQelgMapCharacter;

class TQelgCellIndex {
 public:
  // Starts an empty index of a width x height map for count characters:
  // Add them in enumeration order, then Finish. A map too large for a cell
  // table leaves the index inactive.
  void Start(int32_t width, int32_t height, int32_t count);
  // Files the next character (orders ascend from 0; nullptr holds a place).
  void Add(TQelgMapCharacter* character, bool announcesMoves);
  void Finish();
  // Forgets everything; Active is false until the next Start.
  void Clear();
  bool Active() const { return Running; }
  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }

  // Moves a filed character to the list of its present cell. False when the
  // character is not filed or changed its map (the index no longer
  // describes the map's enumeration).
  bool Refile(const TQelgMapCharacter& character);

  // The lowest order above after whose character stands on the cell; -1 for
  // none.
  int32_t Next(int32_t x, int32_t y, int32_t after) const;
  // Calls visit(order) for each character on the cell with an order below
  // limit, in ascending order.
  template <typename TVisit>
  void ForEach(int32_t x, int32_t y, int32_t limit, TVisit&& visit) const {
    for (int32_t order = Next(x, y, -1); order >= 0 && order < limit; order = Next(x, y, order)) visit(order);
  }

 private:
  struct TEntry {
    TQelgMapCharacter* Character = nullptr;
    int32_t X = 0, Y = 0, MapId = 0;
    int32_t NextInCell = -1;  // next order on the same cell
    bool Loose = false;       // kept in the loose list, not in a cell
  };

  bool InGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  int32_t& Head(int32_t x, int32_t y) { return Heads[static_cast<size_t>(y) * Width + x]; }
  int32_t Head(int32_t x, int32_t y) const { return Heads[static_cast<size_t>(y) * Width + x]; }
  void Link(int32_t order);
  void Unlink(int32_t order);
  int32_t Find(const TQelgMapCharacter& character) const;

  bool Building = false, Running = false;
  int32_t Width = 0, Height = 0;
  std::vector<int32_t> Heads;  // first order on each cell, -1 for none
  std::vector<TEntry> Entries;
  std::vector<int32_t> Loose;  // ascending orders
  std::vector<std::pair<const TQelgMapCharacter*, int32_t>> ByAddress;  // sorted for Refile
};
