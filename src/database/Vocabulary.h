// Terms: the texts the game shows for battle messages, menus, status labels,
// shops, inns, the title menu and the save screen. Every term is addressed by
// its chunk ID; every term is always written, also when empty.
//
// The shop and inn dialogue sets are runs of consecutive chunk IDs within the
// record: three shop sets of 11 terms (first chunks 41, 54, 67) and two inn
// sets of 5 terms (first chunks 80, 85).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "format/Catalog.h"

class TQelVocabulary;

// A view of a run of terms of a vocabulary; Term (1 to Size) is the run's
// term of that number, empty outside the run.
template <int32_t TSize>
class TQelVocabularySet {
 public:
  static constexpr int32_t Size = TSize;
  TQelVocabularySet(const TQelVocabulary& owner, int32_t firstChunk) : Owner(&owner), FirstChunk(firstChunk) {}
  const std::string& Term(int32_t number) const;
  int32_t ChunkOf(int32_t number) const { return FirstChunk + number - 1; }

 private:
  const TQelVocabulary* Owner;
  int32_t FirstChunk;
};

using TQelVocabularyShop = TQelVocabularySet<11>;
using TQelVocabularyInn = TQelVocabularySet<5>;

class TQelVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int32_t kLastChunk = 153;

  const TBinding& Binding() const override;

  // The term of a chunk ID; empty for an ID that holds no term.
  const std::string& Term(int32_t chunkId) const;
  // Sets a term; an ID that holds no term is ignored.
  void SetTerm(int32_t chunkId, std::string text);
  static bool IsTermChunk(int32_t chunkId);
  // Every chunk ID that holds a term, ascending.
  static std::span<const int32_t> TermChunks();

  // Shop dialogue of style 0 to 2, inn dialogue of style 0 or 1; nothing for
  // any other style.
  std::optional<TQelVocabularyShop> ShopTerms(int32_t style) const;
  std::optional<TQelVocabularyInn> InnTerms(int32_t style) const;

  // Indexed by chunk ID; entries of IDs that hold no term stay empty.
  std::array<std::string, kLastChunk + 1> Terms;
};

template <int32_t TSize>
const std::string& TQelVocabularySet<TSize>::Term(int32_t number) const {
  static const std::string empty;
  if (number < 1 || number > TSize) return empty;
  return Owner->Term(ChunkOf(number));
}
