/*
 * Binds the sparse set of term chunks to one array of strings indexed by chunk ID. The run table
 * decides which IDs exist: the binding rows, the public ID list and the checks in Term and SetTerm
 * all derive from it. Shop and inn sets are only views that add an offset to a first chunk.
 */
#include "database/Vocabulary.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// Both ends of a run are inclusive, so 2 and 4 are terms but 3 is not. Runs must stay ascending
// and must not pass kLastChunk, since the IDs index Terms directly.
constexpr std::pair<int32_t, int32_t> kTermRuns[] = {
    {2, 2},     {4, 39},    {41, 51},   {54, 64},   {67, 77},   {80, 89},   {92, 93},
    {95, 95},   {101, 108}, {110, 110}, {112, 112}, {114, 115}, {117, 140}, {146, 148},
    {151, 153},
};

// Each set must lie wholly inside the runs above: 41 plus 11 terms ends at 51, and 85 plus 5 ends
// at 89.
constexpr int32_t kShopFirst[] = {41, 54, 67};
constexpr int32_t kInnFirst[] = {80, 85};

const std::vector<int32_t>& TermChunkList() {
  static const std::vector<int32_t> chunks = [] {
    std::vector<int32_t> ids;
    for (const auto& [first, last] : kTermRuns) {
      for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
  }();
  return chunks;
}

// One term chunk: an always-written string held in the Terms array.
class TTermAccess final : public TFieldAccess {
 public:
  explicit TTermAccess(int32_t id) : Index(static_cast<size_t>(id)) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    // The whole rest of the payload is the text; no inner length is read, and an empty payload
    // gives an empty term.
    const std::span<const uint8_t> bytes = payload.Rest();
    Text(r).assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  bool Omitted(const TCatalogBaseItem&) const override { return false; }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override { WriteBerString(s, Text(r)); }
  void Reset(TCatalogBaseItem& r) const override { Text(r).clear(); }
  bool IsDefault(const TCatalogBaseItem& r) const override { return Text(r).empty(); }
  const std::string& GetString(const TCatalogBaseItem& r) const override { return Text(r); }
  void SetString(TCatalogBaseItem& r, std::string v) const override { Text(r) = std::move(v); }

 private:
  // The cast is unchecked, so these accessors may only be used with a TQelVocabulary record.
  std::string& Text(TCatalogBaseItem& r) const { return static_cast<TQelVocabulary&>(r).Terms[Index]; }
  const std::string& Text(const TCatalogBaseItem& r) const {
    return static_cast<const TQelVocabulary&>(r).Terms[Index];
  }
  size_t Index;
};

TBinding BuildVocabularyBinding() {
  // Row names live as long as the binding: "Term2", "Term4", ...
  static std::vector<std::string> names;
  const std::vector<int32_t>& chunks = TermChunkList();
  // Reserving is required, not just faster: each row keeps a c_str pointer into this vector, and a
  // reallocation could move the strings and leave earlier rows with dangling names.
  names.reserve(chunks.size());
  std::vector<TFieldBinding> rows;
  for (int32_t id : chunks) {
    names.push_back("Term" + std::to_string(id));
    TFieldBinding& row = rows.emplace_back();
    row.ID = static_cast<uint32_t>(id);
    row.Name = names.back().c_str();
    row.Kind = TFieldKind::String;
    row.OmitEmpty = false;
    row.Access = std::make_shared<TTermAccess>(id);
  }
  return TBinding(std::move(rows));
}

}  // namespace

const TBinding& TQelVocabulary::Binding() const {
  static const TBinding binding = BuildVocabularyBinding();
  return binding;
}

bool TQelVocabulary::IsTermChunk(int32_t chunkId) {
  for (const auto& [first, last] : kTermRuns) {
    if (chunkId >= first && chunkId <= last) return true;
  }
  return false;
}

std::span<const int32_t> TQelVocabulary::TermChunks() { return TermChunkList(); }

const std::string& TQelVocabulary::Term(int32_t chunkId) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  return IsTermChunk(chunkId) ? Terms[static_cast<size_t>(chunkId)] : empty;
}

void TQelVocabulary::SetTerm(int32_t chunkId, std::string text) {
  if (IsTermChunk(chunkId)) Terms[static_cast<size_t>(chunkId)] = std::move(text);
}

std::optional<TQelVocabularyShop> TQelVocabulary::ShopTerms(int32_t style) const {
  if (style < 0 || style > 2) return std::nullopt;
  return TQelVocabularyShop(*this, kShopFirst[style]);
}

std::optional<TQelVocabularyInn> TQelVocabulary::InnTerms(int32_t style) const {
  if (style < 0 || style > 1) return std::nullopt;
  return TQelVocabularyInn(*this, kInnFirst[style]);
}
