/*
 * Keeps a linked list of orders for each cell, threaded through Entries: Heads has the first order
 * and NextInCell the following one. Orders that cannot be filed by cell go to Loose, and Next
 * merges both sources to find the lowest match. Start, one Add for each character and Finish must
 * come in that order; Refile works only after Finish, which sorts ByAddress for its binary search.
 */
#include "world/CellIndex.h"

#include <algorithm>

#include "world/QelgMapCharacter.h"

namespace {
// Larger maps are searched character by character (the cell table would
// outweigh the map's own layers).
constexpr int64_t kMaxCells = int64_t{1} << 22;

bool StandsOn(const TQelgMapCharacter& character, int32_t x, int32_t y) {
  return character.CellX() == x && character.CellY() == y;
}
}  // namespace

void TQelgCellIndex::Start(int32_t width, int32_t height, int32_t count) {
  // Comes before the size changes, because Clear finds the used cells with the old Width and
  // Height. It also leaves the index inactive if the next line returns.
  Clear();
  // The 64-bit product cannot wrap as 65536 x 65536 would in 32 bits. A map of 2048 x 2048 just
  // fits the limit.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxCells) return;
  // For an unchanged size Heads is kept, as Clear has already put its used cells back to -1.
  if (width != Width || height != Height) {
    Width = width;
    Height = height;
    Heads.assign(static_cast<size_t>(width) * height, -1);
  }
  Entries.reserve(static_cast<size_t>(std::max(0, count)));
  Loose.reserve(static_cast<size_t>(std::max(0, count)));
  ByAddress.reserve(static_cast<size_t>(std::max(0, count)));
  Building = true;
}

void TQelgCellIndex::Add(TQelgMapCharacter* character, bool announcesMoves) {
  if (!Building) return;
  TEntry entry;
  entry.Character = character;
  // A null character counts as loose so that Clear does not take its default position for a used
  // cell 0, 0.
  entry.Loose = character == nullptr || !announcesMoves;
  if (character != nullptr) {
    entry.X = character->CellX();
    entry.Y = character->CellY();
    entry.MapId = character->MapId();
  }
  Entries.push_back(entry);
  const int32_t order = Count() - 1;
  if (character != nullptr) ByAddress.emplace_back(character, order);
  Link(order);
}

void TQelgCellIndex::Clear() {
  // Only the cells in use go back to empty, so that a new start costs the
  // characters, not the map.
  for (const TEntry& entry : Entries)
    if (!entry.Loose && InGrid(entry.X, entry.Y)) Head(entry.X, entry.Y) = -1;
  Entries.clear();
  Loose.clear();
  ByAddress.clear();
  Building = Running = false;
}

void TQelgCellIndex::Finish() {
  if (!Building) return;
  std::sort(ByAddress.begin(), ByAddress.end());
  Building = false;
  Running = true;
}

void TQelgCellIndex::Link(int32_t order) {
  TEntry& entry = Entries[static_cast<size_t>(order)];
  // A held place enters no list, so Next can use Character without a null check.
  if (entry.Character == nullptr) return;
  if (entry.Loose || !InGrid(entry.X, entry.Y)) {
    Loose.insert(std::lower_bound(Loose.begin(), Loose.end(), order), order);
    return;
  }
  // Walks to the link that has to change, be it the head or a NextInCell. Filing 5 into 2, 7 stops
  // at the link of 2: 5 then points to 7 and 2 to 5.
  int32_t* link = &Head(entry.X, entry.Y);
  while (*link >= 0 && *link < order) link = &Entries[static_cast<size_t>(*link)].NextInCell;
  entry.NextInCell = *link;
  *link = order;
}

void TQelgCellIndex::Unlink(int32_t order) {
  TEntry& entry = Entries[static_cast<size_t>(order)];
  if (entry.Character == nullptr) return;
  if (entry.Loose || !InGrid(entry.X, entry.Y)) {
    const auto at = std::lower_bound(Loose.begin(), Loose.end(), order);
    if (at != Loose.end() && *at == order) Loose.erase(at);
    return;
  }
  int32_t* link = &Head(entry.X, entry.Y);
  while (*link >= 0 && *link != order) link = &Entries[static_cast<size_t>(*link)].NextInCell;
  if (*link == order) *link = entry.NextInCell;
  entry.NextInCell = -1;
}

int32_t TQelgCellIndex::Find(const TQelgMapCharacter& character) const {
  // Orders start at 0, so the -1 sorts before any real pair with this address.
  const auto at = std::lower_bound(ByAddress.begin(), ByAddress.end(), std::make_pair(&character, int32_t{-1}));
  return at != ByAddress.end() && at->first == &character ? at->second : -1;
}

bool TQelgCellIndex::Refile(const TQelgMapCharacter& character) {
  if (!Running) return false;
  const int32_t order = Find(character);
  if (order < 0) return false;
  TEntry& entry = Entries[static_cast<size_t>(order)];
  if (character.MapId() != entry.MapId) return false;
  const int32_t x = character.CellX(), y = character.CellY();
  if (x == entry.X && y == entry.Y) return true;
  // Must run before X and Y change, since Unlink finds the old list by them.
  Unlink(order);
  entry.X = x;
  entry.Y = y;
  Link(order);
  return true;
}

int32_t TQelgCellIndex::Next(int32_t x, int32_t y, int32_t after) const {
  int32_t best = -1;
  if (InGrid(x, y)) {
    for (int32_t order = Head(x, y); order >= 0; order = Entries[static_cast<size_t>(order)].NextInCell) {
      if (order <= after) continue;
      // Tests the live cell too, which skips a character that has moved but is not refiled yet.
      if (StandsOn(*Entries[static_cast<size_t>(order)].Character, x, y)) {
        best = order;
        break;
      }
    }
  }
  for (auto at = std::upper_bound(Loose.begin(), Loose.end(), after); at != Loose.end(); ++at) {
    // Loose ascends, so nothing further can beat best: with best 7 and loose orders 3 and 9, 3 is
    // tested and 9 is not.
    if (best >= 0 && *at >= best) break;
    if (StandsOn(*Entries[static_cast<size_t>(*at)].Character, x, y)) return *at;
  }
  return best;
}
