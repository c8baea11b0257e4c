/*
 * Moves records and lists to and from the chunk stream, driven by binding tables. The TBinding
 * constructor sorts and checks the rows, then builds the lookup arrays that TCatalogBaseItem walks
 * to reset, read and write a record. List and sub-record rows call Read and Write again on their
 * member, which is how nesting works. TCatalogBase keeps its elements in ascending ID order, and
 * its binary searches depend on that.
 */
#include "format/Catalog.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

namespace catalog_detail {

void WrongKind(const char* operation) {
  throw std::logic_error(std::string(operation) + " does not apply to this field kind");
}

}  // namespace catalog_detail

using catalog_detail::WrongKind;

// These defaults serve the kinds whose access class does not override them. WrongKind is declared
// noreturn, so the non-void ones need no return value.
int64_t TFieldAccess::GetInt(const TCatalogBaseItem&) const { WrongKind("GetInt"); }
void TFieldAccess::SetInt(TCatalogBaseItem&, int64_t) const { WrongKind("SetInt"); }
double TFieldAccess::GetReal(const TCatalogBaseItem&) const { WrongKind("GetReal"); }
void TFieldAccess::SetReal(TCatalogBaseItem&, double) const { WrongKind("SetReal"); }
const std::string& TFieldAccess::GetString(const TCatalogBaseItem&) const { WrongKind("GetString"); }
void TFieldAccess::SetString(TCatalogBaseItem&, std::string) const { WrongKind("SetString"); }
std::vector<int64_t> TFieldAccess::GetElements(const TCatalogBaseItem&) const { WrongKind("GetElements"); }
void TFieldAccess::SetElements(TCatalogBaseItem&, const std::vector<int64_t>&) const { WrongKind("SetElements"); }
TCatalogBase& TFieldAccess::GetList(TCatalogBaseItem&) const { WrongKind("GetList"); }
const TCatalogBase& TFieldAccess::GetList(const TCatalogBaseItem&) const { WrongKind("GetList"); }
TCatalogBaseItem& TFieldAccess::GetSub(TCatalogBaseItem&) const { WrongKind("GetSub"); }
const TCatalogBaseItem& TFieldAccess::GetSub(const TCatalogBaseItem&) const { WrongKind("GetSub"); }

// ---------------------------------------------------------------------------

TBinding::TBinding(std::vector<TFieldBinding> rows) : FieldRows(std::move(rows)) {
  // Sorting fixes the order in which chunks are written and puts equal IDs side by side for the
  // duplicate check below.
  std::stable_sort(FieldRows.begin(), FieldRows.end(),
                   [](const TFieldBinding& a, const TFieldBinding& b) { return a.ID < b.ID; });
  uint32_t maxId = 0;
  for (size_t i = 0; i < FieldRows.size(); ++i) {
    const TFieldBinding& row = FieldRows[i];
    if (row.ID < 1 || row.ID > 999) throw std::logic_error(std::string("chunk ID out of range: ") + row.Name);
    if (i > 0 && FieldRows[i - 1].ID == row.ID) throw std::logic_error(std::string("chunk ID bound twice: ") + row.Name);
    maxId = std::max(maxId, row.ID);
  }
  // Both arrays are indexed directly by chunk ID, with slot 0 unused: a highest ID of 28 gives 29
  // slots. The 999 limit keeps them small.
  Index.assign(FieldRows.empty() ? 0 : maxId + 1, -1);
  ById.assign(Index.size(), nullptr);
  for (size_t i = 0; i < FieldRows.size(); ++i) {
    const TFieldBinding& row = FieldRows[i];
    if (!row.Access) throw std::logic_error(std::string("row without access: ") + row.Name);
    Index[row.ID] = static_cast<int16_t>(i);
    // The raw pointer stays valid because the row's shared_ptr keeps the access object alive, also
    // when the table is copied or moved.
    ById[row.ID] = row.Access.get();
    CompactRows.push_back({row.ID, row.Access.get()});
  }
}

// Names are not checked for repeats; if two rows share one, the lower ID wins.
const TFieldBinding* TBinding::FindByName(std::string_view name) const {
  for (const TFieldBinding& row : FieldRows) {
    if (name == row.Name) return &row;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------

void TCatalogBaseItem::Reset() {
  for (const TBinding::TCompactRow& row : Binding().Compact()) row.Access->Reset(*this);
}

// Only what the stream carries arrives: a field dropped by an OmitIf predicate ends up at its
// default here.
void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  if (&source == this) return;
  TStreamWriter buffer;
  source.Write(buffer);
  TStreamReader reader(buffer.Bytes());
  Read(reader);
}

void TCatalogBaseItem::Read(TStreamReader& stream) {
  // An absent chunk means the default, so values from an earlier use must go first.
  Reset();
  const TBinding& binding = Binding();
  for (;;) {
    const uint32_t id = ReadBer(stream);
    if (id == 0) break;
    const uint32_t length = ReadBer(stream);
    // Taking the payload out before the lookup lets an undeclared ID be skipped whole.
    TStreamReader payload = stream.SubReader(length);
    if (const TFieldAccess* access = binding.AccessOf(id)) access->Read(*this, payload);
  }
  // Reached only through the end mark; a read error leaves the record partly filled and skips this
  // call.
  AfterRead();
}

void TCatalogBaseItem::Write(TStreamWriter& stream) const {
  for (const TBinding::TCompactRow& row : Binding().Compact()) {
    if (row.Access->Omitted(*this)) continue;
    WriteBer(stream, row.ID);
    row.Access->WriteBody(*this, stream);
  }
  // Chunk IDs start at 1, so a 0 in the ID position can only be the end mark.
  stream.WriteByte(0);
}

std::vector<uint8_t> TCatalogBaseItem::ToBytes() const {
  TStreamWriter stream;
  Write(stream);
  return stream.Take();
}

void TCatalogBaseItem::FromBytes(std::span<const uint8_t> bytes) {
  TStreamReader stream(bytes);
  Read(stream);
}

// ---------------------------------------------------------------------------

namespace {

bool IdLess(const std::unique_ptr<TCatalogItem>& item, int32_t id) { return item->ID < id; }

}  // namespace

int32_t TCatalogBase::IndexOf(int32_t id) const {
  // The last element has the highest ID, so a larger one is rejected without a search.
  if (Items.empty() || id > Items.back()->ID) return -1;
  // Lists are usually numbered 1..n: try the direct slot first.
  if (id >= 1 && id <= Count() && Items[static_cast<size_t>(id - 1)]->ID == id) return id - 1;
  // Gaps in the numbering end up here: with IDs 2, 5, 9, looking for 5 fails the direct test and
  // finds index 1.
  const auto at = std::lower_bound(Items.begin(), Items.end(), id, IdLess);
  if (at == Items.end() || (*at)->ID != id) return -1;
  return static_cast<int32_t>(at - Items.begin());
}

TCatalogItem* TCatalogBase::FindBase(int32_t id) const {
  const int32_t index = IndexOf(id);
  return index < 0 ? nullptr : Items[static_cast<size_t>(index)].get();
}

TCatalogItem& TCatalogBase::GetOrCreateBase(int32_t id) {
  if (Items.empty() || id > Items.back()->ID) {
    Items.push_back(CreateElement(id));
    return *Items.back();
  }
  const auto at = std::lower_bound(Items.begin(), Items.end(), id, IdLess);
  // The search cannot return end(), since id is at most the last ID here.
  if ((*at)->ID == id) return **at;
  // Inserting before the first larger ID keeps the order. Only the owning pointers shift, so
  // references to other elements stay valid.
  return **Items.insert(at, CreateElement(id));
}

TCatalogItem& TCatalogBase::AppendBase() {
  // Computed in 64 bits so that the step past the largest int32_t can be detected instead of
  // overflowing.
  const int64_t next = Items.empty() ? 1 : static_cast<int64_t>(Items.back()->ID) + 1;
  if (next > std::numeric_limits<int32_t>::max()) throw std::length_error("list ID overflow");
  Items.push_back(CreateElement(static_cast<int32_t>(next)));
  return *Items.back();
}

bool TCatalogBase::Remove(int32_t id) {
  const int32_t index = IndexOf(id);
  if (index < 0) return false;
  Items.erase(Items.begin() + index);
  // Gaps survive the renumbering: removing 4 from 1, 4, 7 leaves 1, 6. IDs of later elements held
  // elsewhere no longer match.
  for (size_t i = static_cast<size_t>(index); i < Items.size(); ++i) --Items[i]->ID;
  return true;
}

void TCatalogBase::Resize(int32_t n) {
  Clear();
  if (n <= 0) return;
  Items.reserve(static_cast<size_t>(n));
  for (int32_t id = 1; id <= n; ++id) Items.push_back(CreateElement(id));
}

void TCatalogBase::Read(TStreamReader& stream) {
  Clear();
  try {
    const uint32_t count = ReadBer(stream);
    // Every element takes at least two bytes (its ID and its end mark), so a
    // larger count cannot be satisfied by the bytes left.
    if (count > stream.Remaining() / 2) stream.FailHere();
    Items.reserve(count);
    bool ascending = true;
    for (uint32_t i = 0; i < count; ++i) {
      const auto id = static_cast<int32_t>(ReadBer(stream));
      std::unique_ptr<TCatalogItem> element = NewElement();
      element->ID = id;
      element->Read(stream);
      // An equal ID also clears the flag, so repeats reach the merge below.
      if (!Items.empty() && Items.back()->ID >= id) ascending = false;
      Items.push_back(std::move(element));
    }
    if (!ascending) {
      // Same result as inserting each element by ID, where a repeated ID
      // reads over the earlier element: sort by ID, keep the last of equals.
      std::stable_sort(Items.begin(), Items.end(),
                       [](const auto& a, const auto& b) { return a->ID < b->ID; });
      // Packs the survivors to the front. IDs 3, 1, 3 sort to 1, 3, 3; the middle one is skipped
      // because its successor matches, leaving 1 and the later 3. While out equals i, the
      // unique_ptr is moved onto itself, which keeps its element.
      size_t out = 0;
      for (size_t i = 0; i < Items.size(); ++i) {
        if (i + 1 < Items.size() && Items[i + 1]->ID == Items[i]->ID) continue;
        Items[out++] = std::move(Items[i]);
      }
      Items.resize(out);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TCatalogBase::Write(TStreamWriter& stream) const {
  WriteBer(stream, static_cast<uint32_t>(Items.size()));
  for (const auto& item : Items) {
    WriteBer(stream, static_cast<uint32_t>(item->ID));
    item->Write(stream);
  }
}

void TCatalogBase::Assign(const TCatalogBase& source) {
  // Without this check, Clear would empty the source before the loop reads it.
  if (&source == this) return;
  Clear();
  // Source IDs ascend, so each call appends without searching.
  for (const auto& item : source.Items) GetOrCreateBase(item->ID).Assign(*item);
}
