// Records and lists of the chunk format.
//
// On the stream a record is a sequence of chunks (BER ID 1 to 999, BER
// length L, L payload bytes) ended by a single 00 byte; a list is a BER
// count followed by (BER item ID, record) pairs. Readers skip chunks they do
// not know and keep defaults for chunks that are absent; writers emit the
// chunks in ascending ID order and leave out every field equal to its
// default.
//
// A record class describes its layout once, in a binding table returned by
// Binding(). Each row is: chunk ID, field name, kind, default, omission rule.
//
//   const TBinding& TQelSkillItem::Binding() const {
//     static const TBinding binding = TBindingOf<TQelSkillItem>()
//         .String(1, "Name", &TQelSkillItem::Name)        // omitted when empty
//         .Int(8, "SpCost", &TQelSkillItem::SpCost, 0)    // omitted when equal to default
//         .Byte(9, "Flag", &TQelSkillItem::Flag, 0)
//         .Bool(10, "Ranged", &TQelSkillItem::Ranged, false)
//         .Real(11, "Scale", &TQelSkillItem::Scale, 1.0)
//         .Fixed(12, "Pose", &TQelSkillItem::Pose)        // always written
//         .Dynamic(13, "Attributes", &TQelSkillItem::Attributes)
//         .List(14, "Frames", &TQelSkillItem::Frames)
//         .Sub(15, "Sound", &TQelSkillItem::Sound)
//         .Build();
//     return binding;
//   }
//
// Kinds and their members:
//   Int      (0) any integral member (int32_t usually), BER payload, default given.
//   Fixed    (1) an integral scalar (a 1-, 2- or 4-byte buffer) or a
//                std::array<T, N> of an integral T; little-endian; always
//                written; on reading taken only when L is exactly the size.
//                Optional default of the member's type (zero otherwise).
//   Dynamic  (2) std::vector<T> of an integral T; little-endian; always
//                written (also when empty); on reading sized to L / sizeof(T)
//                elements (a trailing partial element is ignored).
//                Optional default vector (empty otherwise).
//   String   (3) std::string of raw bytes in the game's code page; String(id, name, ptr)
//                omits an empty string, String(id, name, ptr, false) always
//                writes it.
//   List     (4) a TCatalog<TElement> member; always written; an optional
//                default count makes Reset fill IDs 1 to n with default
//                elements.
//   Sub      (5) a member derived from TCatalogBaseItem; always written.
//   Byte     (6) uint8_t (or any integral) member; Bool binds a bool. L must be 1.
//   Real     (7) double; L must be 8; omitted when bit-for-bit equal to its default.
//
// OmitIf(predicate) applies to the row added last: the row is also left out
// on writing whenever predicate(record) is true. The predicate is a plain
// function (a lambda without captures) taking const TClass&.
//
// The same table drives Read, Write, Reset and Assign, and is walkable
// generically (Rows(), each row's metadata and its TFieldAccess) by tools.
// A row the builder cannot express may be made by hand (a TFieldBinding
// with its own TFieldAccess) and added to the rows of a built table; every
// row needs its Access, and its metadata (kind, element size, defaults)
// must describe the payload it reads and writes, since tools rely on it.
//
// Reading is bounded: each payload is read through a sub-reader of exactly L
// bytes, so a sub-record can never run past its chunk; all lengths are
// checked against the bytes left before anything is allocated; a broken
// stream raises EReadError ("Stream read error"). A list whose read fails is
// emptied before the error propagates.
//
// A new record must equal its reset state once constructed: lists call
// Reset() on the elements they create (unless the element class says its
// constructor did, kResetByConstructor), but a record used as a plain member
// should set its defaults in its member initialisers (or call Reset() in its
// constructor).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "format/StreamUtils.h"

class TCatalogBaseItem;
class TCatalogItem;
class TCatalogBase;
class TBinding;

enum class TFieldKind : uint8_t {
  Integer = 0,
  FixedBuffer = 1,
  DynamicBuffer = 2,
  String = 3,
  List = 4,
  SubRecord = 5,
  Byte = 6,
  Real = 7,
  None = 8,
};

// Typed access to one field of a record, behind a generic interface. The
// record passed in must be of the class the row was bound for.
class TFieldAccess {
 public:
  virtual ~TFieldAccess() = default;
  // Reads the field from its chunk payload (a reader over exactly L bytes).
  virtual void Read(TCatalogBaseItem& record, TStreamReader& payload) const = 0;
  // True when the row is left out on writing.
  virtual bool Omitted(const TCatalogBaseItem& record) const = 0;
  // Writes BER length and payload (the chunk ID is written by the caller).
  virtual void WriteBody(const TCatalogBaseItem& record, TStreamWriter& stream) const = 0;
  virtual void Reset(TCatalogBaseItem& record) const = 0;
  // True when the field holds its reset value.
  virtual bool IsDefault(const TCatalogBaseItem& record) const = 0;
  // True when the write-time omission predicate holds (false without one).
  virtual bool OmitPredicate(const TCatalogBaseItem&) const { return false; }

  // Generic value access (tools and tests). Each works for its kinds only and
  // raises std::logic_error for the others.
  // Integer and Byte kinds.
  virtual int64_t GetInt(const TCatalogBaseItem& record) const;
  virtual void SetInt(TCatalogBaseItem& record, int64_t value) const;
  // Real kind.
  virtual double GetReal(const TCatalogBaseItem& record) const;
  virtual void SetReal(TCatalogBaseItem& record, double value) const;
  // String kind.
  virtual const std::string& GetString(const TCatalogBaseItem& record) const;
  virtual void SetString(TCatalogBaseItem& record, std::string value) const;
  // Fixed and dynamic buffers, element by element (fixed: exactly the
  // element count is required).
  virtual std::vector<int64_t> GetElements(const TCatalogBaseItem& record) const;
  virtual void SetElements(TCatalogBaseItem& record, const std::vector<int64_t>& values) const;
  // List kind.
  virtual TCatalogBase& GetList(TCatalogBaseItem& record) const;
  virtual const TCatalogBase& GetList(const TCatalogBaseItem& record) const;
  // Sub-record kind.
  virtual TCatalogBaseItem& GetSub(TCatalogBaseItem& record) const;
  virtual const TCatalogBaseItem& GetSub(const TCatalogBaseItem& record) const;
};

// One row of a binding table.
struct TFieldBinding {
  uint32_t ID = 0;
  const char* Name = "";
  TFieldKind Kind = TFieldKind::None;
  int32_t IntDefault = 0;      // Integer
  uint8_t ByteDefault = 0;     // Byte
  double RealDefault = 0;      // Real
  bool OmitEmpty = false;      // String: leave out when empty
  bool HasOmitIf = false;      // a write-time omission predicate is set
  uint32_t ElementSize = 0;    // buffers: bytes per element (1, 2, 4 or 8)
  bool ElementSigned = false;  // buffers: elements are signed
  uint32_t FixedCount = 0;     // fixed buffer: number of elements
  std::vector<int64_t> BufferDefault;  // buffers: default elements
  int32_t DefaultCount = 0;    // list: elements IDs 1..n of a reset list
  // List and sub-record rows: the binding of the element or sub-record class.
  const TBinding& (*SubBinding)() = nullptr;
  // List rows: a new reset element of the element class, with the given ID.
  std::unique_ptr<TCatalogItem> (*CreateElement)(int32_t id) = nullptr;
  std::shared_ptr<const TFieldAccess> Access;

  // Payload size of a fixed buffer (ElementSize * FixedCount).
  uint32_t FixedSize() const { return ElementSize * FixedCount; }
  // True for kinds that are left out when equal to their default.
  bool Omittable() const {
    return Kind == TFieldKind::Integer || Kind == TFieldKind::Byte || Kind == TFieldKind::Real ||
           (Kind == TFieldKind::String && OmitEmpty);
  }
};

// The binding table of a record class: rows in ascending ID order.
class TBinding {
 public:
  TBinding() = default;
  explicit TBinding(std::vector<TFieldBinding> rows);

  const std::vector<TFieldBinding>& Rows() const { return FieldRows; }
  // The row of a chunk ID, or nullptr when the record does not declare it.
  const TFieldBinding* Find(uint32_t id) const {
    if (id >= Index.size()) return nullptr;
    const int16_t at = Index[id];
    return at < 0 ? nullptr : &FieldRows[static_cast<size_t>(at)];
  }
  const TFieldBinding* FindByName(std::string_view name) const;

  // The hot paths: the access of a chunk ID (nullptr when not declared), and
  // every row's ID and access in ascending ID order, in compact arrays.
  const TFieldAccess* AccessOf(uint32_t id) const { return id < ById.size() ? ById[id] : nullptr; }
  struct TCompactRow {
    uint32_t ID;
    const TFieldAccess* Access;
  };
  const std::vector<TCompactRow>& Compact() const { return CompactRows; }

  // A new record of the bound class in its reset state (nullptr for classes
  // that cannot be made without arguments). Tools take the defaults that the
  // table does not carry, such as strings, from it.
  std::unique_ptr<TCatalogBaseItem> (*CreateRecord)() = nullptr;

 private:
  std::vector<TFieldBinding> FieldRows;
  std::vector<int16_t> Index;  // chunk ID -> row, -1 for none
  std::vector<const TFieldAccess*> ById;
  std::vector<TCompactRow> CompactRows;
};

class TCatalogBaseItem {
 public:
  virtual ~TCatalogBaseItem() = default;

  virtual const TBinding& Binding() const = 0;
  // Sets every bound field to its default. A class with fields that are
  // never written overrides it and calls this one.
  virtual void Reset();
  // Reset, then read the source through a temporary stream, so that the
  // result is what writing and reading the source would give.
  virtual void Assign(const TCatalogBaseItem& source);
  // Reset, then read chunks up to the end mark.
  virtual void Read(TStreamReader& stream);
  virtual void Write(TStreamWriter& stream) const;
  // Called at the end of Read (count-and-buffer fixups, decoding).
  virtual void AfterRead() {}

  // The record's bytes (Write into a fresh buffer).
  std::vector<uint8_t> ToBytes() const;
  // Reads the record from bytes; bytes after the end mark are ignored.
  void FromBytes(std::span<const uint8_t> bytes);

  // True in a class whose constructor calls Reset() (and that adds nothing
  // to Reset after construction): a list then takes a new element as it is
  // built instead of resetting it once more.
  static constexpr bool kResetByConstructor = false;

 protected:
  TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = default;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = default;
};

// An element of a list. Name is persisted only where a class binds it.
class TCatalogItem : public TCatalogBaseItem {
 public:
  int32_t ID = 0;
  std::string Name;
};

// The untyped part of a list: elements owned, in strictly ascending ID order.
class TCatalogBase {
 public:
  virtual ~TCatalogBase() = default;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  bool Empty() const { return Items.empty(); }
  // The element at index, or nullptr when index is outside 0 .. Count() - 1.
  TCatalogItem* ItemAtBase(int32_t index) const {
    return index >= 0 && index < Count() ? Items[static_cast<size_t>(index)].get() : nullptr;
  }
  TCatalogItem* FindBase(int32_t id) const;
  // Index of the element with that ID, or -1.
  int32_t IndexOf(int32_t id) const;
  TCatalogItem& GetOrCreateBase(int32_t id);
  // New element with ID = last ID + 1 (1 for an empty list) at the end.
  TCatalogItem& AppendBase();
  // Frees the element with that ID and renumbers every element after it one
  // lower. Returns false when there is no such element.
  bool Remove(int32_t id);
  void Clear() { Items.clear(); }
  // Clear, then default elements with IDs 1 to n.
  void Resize(int32_t n);

  void Read(TStreamReader& stream);
  void Write(TStreamWriter& stream) const;
  // Clear, then for each source element get-or-create the same ID and Assign.
  void Assign(const TCatalogBase& source);

  // A new element of the element class, reset, with the given ID.
  virtual std::unique_ptr<TCatalogItem> CreateElement(int32_t id) const = 0;
  virtual const TBinding& ElementBinding() const = 0;

 protected:
  TCatalogBase() = default;
  TCatalogBase(TCatalogBase&&) noexcept = default;
  TCatalogBase& operator=(TCatalogBase&&) noexcept = default;
  // A new element before Reset (Read resets it anyway).
  virtual std::unique_ptr<TCatalogItem> NewElement() const = 0;

  std::vector<std::unique_ptr<TCatalogItem>> Items;
};

template <class TElement>
class TCatalog : public TCatalogBase {
  static_assert(std::is_base_of_v<TCatalogItem, TElement>, "list elements derive from TCatalogItem");

 public:
  TCatalog() = default;
  TCatalog(const TCatalog& other) { CopyFrom(other); }
  TCatalog& operator=(const TCatalog& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  TCatalog(TCatalog&&) noexcept = default;
  TCatalog& operator=(TCatalog&&) noexcept = default;

  TElement* ItemAt(int32_t index) const { return static_cast<TElement*>(ItemAtBase(index)); }
  TElement* Find(int32_t id) const { return static_cast<TElement*>(FindBase(id)); }
  TElement& GetOrCreate(int32_t id) { return static_cast<TElement&>(GetOrCreateBase(id)); }
  TElement& Append() { return static_cast<TElement&>(AppendBase()); }
  // The element with that ID; raises EReferenceError with message when absent.
  TElement& FindOrRaise(int32_t id, const std::string& message) const {
    TElement* found = Find(id);
    if (found == nullptr) throw EReferenceError(message);
    return *found;
  }

  class Iterator {
   public:
    using Inner = std::vector<std::unique_ptr<TCatalogItem>>::const_iterator;
    explicit Iterator(Inner at) : At(at) {}
    TElement& operator*() const { return static_cast<TElement&>(**At); }
    TElement* operator->() const { return static_cast<TElement*>(At->get()); }
    Iterator& operator++() {
      ++At;
      return *this;
    }
    bool operator==(const Iterator& other) const { return At == other.At; }
    bool operator!=(const Iterator& other) const { return At != other.At; }

   private:
    Inner At;
  };
  Iterator begin() const { return Iterator(Items.begin()); }
  Iterator end() const { return Iterator(Items.end()); }

  std::unique_ptr<TCatalogItem> CreateElement(int32_t id) const override {
    auto element = std::make_unique<TElement>();
    if constexpr (!TElement::kResetByConstructor) element->Reset();
    element->ID = id;
    return element;
  }
  const TBinding& ElementBinding() const override { return TElement().Binding(); }

 protected:
  std::unique_ptr<TCatalogItem> NewElement() const override { return std::make_unique<TElement>(); }

 private:
  void CopyFrom(const TCatalog& other) {
    Items.clear();
    Items.reserve(other.Items.size());
    for (const auto& item : other.Items) {
      Items.push_back(std::make_unique<TElement>(static_cast<const TElement&>(*item)));
    }
  }
};

// ---------------------------------------------------------------------------
// Binding rows, typed per kind. Implementation details of TBindingOf.

namespace catalog_detail {

template <class T>
inline constexpr bool kIsStdArray = false;
template <class T, size_t N>
inline constexpr bool kIsStdArray<std::array<T, N>> = true;

template <class T>
struct TVectorElement {};
template <class T, class A>
struct TVectorElement<std::vector<T, A>> {
  using Type = T;
};

// Element type and count of a fixed buffer member.
template <class M>
struct TFixedTraits {
  static_assert(std::is_integral_v<M>, "fixed buffers are integral scalars or std::array of integers");
  using Element = M;
  static constexpr size_t Count = 1;
  static Element* Data(M& m) { return &m; }
  static const Element* Data(const M& m) { return &m; }
};
template <class T, size_t N>
struct TFixedTraits<std::array<T, N>> {
  static_assert(std::is_integral_v<T>, "fixed buffers are integral scalars or std::array of integers");
  using Element = T;
  static constexpr size_t Count = N;
  static Element* Data(std::array<T, N>& m) { return m.data(); }
  static const Element* Data(const std::array<T, N>& m) { return m.data(); }
};

// Little-endian element coding.
template <class T>
inline void DecodeElements(const uint8_t* bytes, T* out, size_t count) {
  if constexpr (std::is_same_v<T, bool>) {
    for (size_t i = 0; i < count; ++i) out[i] = bytes[i] != 0;
  } else if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
    if (count != 0) std::memcpy(out, bytes, count * sizeof(T));
  } else {
    using U = std::make_unsigned_t<T>;
    for (size_t i = 0; i < count; ++i) {
      U value = 0;
      for (size_t b = 0; b < sizeof(T); ++b) value |= static_cast<U>(static_cast<U>(bytes[i * sizeof(T) + b]) << (8 * b));
      out[i] = static_cast<T>(value);
    }
  }
}

template <class T>
inline void EncodeElements(const T* values, size_t count, TStreamWriter& stream) {
  if constexpr (std::is_same_v<T, bool>) {
    for (size_t i = 0; i < count; ++i) stream.WriteByte(values[i] ? 1 : 0);
  } else if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
    stream.WriteBytes(values, count * sizeof(T));
  } else {
    using U = std::make_unsigned_t<T>;
    for (size_t i = 0; i < count; ++i) {
      const U value = static_cast<U>(values[i]);
      for (size_t b = 0; b < sizeof(T); ++b) stream.WriteByte(static_cast<uint8_t>(value >> (8 * b)));
    }
  }
}

// Writes a sub-object as BER length + payload without a temporary buffer:
// the payload is written in place and its length inserted before it.
template <class F>
inline void WriteSized(TStreamWriter& stream, F&& writePayload) {
  const size_t start = stream.Size();
  writePayload(stream);
  const size_t length = stream.Size() - start;
  uint8_t ber[5];
  const int count = EncodeBer(static_cast<uint32_t>(length), ber);
  std::vector<uint8_t>& buffer = stream.Buffer();
  buffer.insert(buffer.begin() + static_cast<std::ptrdiff_t>(start), ber, ber + count);
}

[[noreturn]] void WrongKind(const char* operation);

template <class C>
class TTypedAccess : public TFieldAccess {
 public:
  bool (*OmitIf)(const C&) = nullptr;
  bool OmitPredicate(const TCatalogBaseItem& record) const override {
    return OmitIf != nullptr && OmitIf(static_cast<const C&>(record));
  }

 protected:
  static C& Self(TCatalogBaseItem& record) { return static_cast<C&>(record); }
  static const C& Self(const TCatalogBaseItem& record) { return static_cast<const C&>(record); }
};

template <class C, class M>
class TIntAccess final : public TTypedAccess<C> {
 public:
  TIntAccess(M C::*field, int32_t def) : Field(field), Default(def) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    this->Self(r).*Field = static_cast<M>(static_cast<int32_t>(ReadBer(payload)));
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return IsDefault(r) || this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    WriteBer(s, static_cast<uint32_t>(static_cast<int32_t>(this->Self(r).*Field)), true);
  }
  void Reset(TCatalogBaseItem& r) const override { this->Self(r).*Field = static_cast<M>(Default); }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    return static_cast<int32_t>(this->Self(r).*Field) == Default;
  }
  int64_t GetInt(const TCatalogBaseItem& r) const override { return static_cast<int64_t>(this->Self(r).*Field); }
  void SetInt(TCatalogBaseItem& r, int64_t v) const override { this->Self(r).*Field = static_cast<M>(v); }

 private:
  M C::*Field;
  int32_t Default;
};

template <class C, class M>
class TByteAccess final : public TTypedAccess<C> {
 public:
  TByteAccess(M C::*field, uint8_t def) : Field(field), Default(def) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    if (payload.Size() != 1) return;
    const uint8_t value = payload.ReadByte();
    if constexpr (std::is_same_v<M, bool>) {
      this->Self(r).*Field = value != 0;
    } else {
      this->Self(r).*Field = static_cast<M>(value);
    }
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return IsDefault(r) || this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    s.WriteByte(1);
    s.WriteByte(static_cast<uint8_t>(this->Self(r).*Field));
  }
  void Reset(TCatalogBaseItem& r) const override {
    if constexpr (std::is_same_v<M, bool>) {
      this->Self(r).*Field = Default != 0;
    } else {
      this->Self(r).*Field = static_cast<M>(Default);
    }
  }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    return static_cast<uint8_t>(this->Self(r).*Field) == Default;
  }
  int64_t GetInt(const TCatalogBaseItem& r) const override {
    return static_cast<uint8_t>(this->Self(r).*Field);
  }
  void SetInt(TCatalogBaseItem& r, int64_t v) const override {
    if constexpr (std::is_same_v<M, bool>) {
      this->Self(r).*Field = v != 0;
    } else {
      this->Self(r).*Field = static_cast<M>(v);
    }
  }

 private:
  M C::*Field;
  uint8_t Default;
};

template <class C>
class TRealAccess final : public TTypedAccess<C> {
 public:
  TRealAccess(double C::*field, double def) : Field(field), Default(def) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    if (payload.Size() != 8) return;
    uint8_t bytes[8];
    payload.ReadBytes(bytes, 8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    this->Self(r).*Field = std::bit_cast<double>(bits);
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return IsDefault(r) || this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const uint64_t bits = std::bit_cast<uint64_t>(this->Self(r).*Field);
    uint8_t bytes[9];
    bytes[0] = 8;
    for (int i = 0; i < 8; ++i) bytes[i + 1] = static_cast<uint8_t>(bits >> (8 * i));
    s.WriteBytes(bytes, 9);
  }
  void Reset(TCatalogBaseItem& r) const override { this->Self(r).*Field = Default; }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    return std::bit_cast<uint64_t>(this->Self(r).*Field) == std::bit_cast<uint64_t>(Default);
  }
  double GetReal(const TCatalogBaseItem& r) const override { return this->Self(r).*Field; }
  void SetReal(TCatalogBaseItem& r, double v) const override { this->Self(r).*Field = v; }

 private:
  double C::*Field;
  double Default;
};

template <class C>
class TStringAccess final : public TTypedAccess<C> {
 public:
  TStringAccess(std::string C::*field, bool omitEmpty) : Field(field), OmitEmpty(omitEmpty) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    const std::span<const uint8_t> bytes = payload.Rest();
    this->Self(r).*Field = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  bool Omitted(const TCatalogBaseItem& r) const override {
    return (OmitEmpty && (this->Self(r).*Field).empty()) || this->OmitPredicate(r);
  }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override { WriteBerString(s, this->Self(r).*Field); }
  void Reset(TCatalogBaseItem& r) const override { (this->Self(r).*Field).clear(); }
  bool IsDefault(const TCatalogBaseItem& r) const override { return (this->Self(r).*Field).empty(); }
  const std::string& GetString(const TCatalogBaseItem& r) const override { return this->Self(r).*Field; }
  void SetString(TCatalogBaseItem& r, std::string v) const override { this->Self(r).*Field = std::move(v); }

 private:
  std::string C::*Field;
  bool OmitEmpty;
};

template <class C, class M>
class TFixedAccess final : public TTypedAccess<C> {
  using Traits = TFixedTraits<M>;
  using E = typename Traits::Element;
  static constexpr size_t kBytes = Traits::Count * sizeof(E);

 public:
  TFixedAccess(M C::*field, M def) : Field(field), Default(def) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    if (payload.Size() != kBytes) return;
    DecodeElements(payload.ReadSpan(kBytes).data(), Traits::Data(this->Self(r).*Field), Traits::Count);
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    WriteBer(s, static_cast<uint32_t>(kBytes));
    EncodeElements(Traits::Data(this->Self(r).*Field), Traits::Count, s);
  }
  void Reset(TCatalogBaseItem& r) const override { this->Self(r).*Field = Default; }
  bool IsDefault(const TCatalogBaseItem& r) const override { return this->Self(r).*Field == Default; }
  std::vector<int64_t> GetElements(const TCatalogBaseItem& r) const override {
    const E* data = Traits::Data(this->Self(r).*Field);
    return std::vector<int64_t>(data, data + Traits::Count);
  }
  void SetElements(TCatalogBaseItem& r, const std::vector<int64_t>& values) const override {
    if (values.size() != Traits::Count) throw std::invalid_argument("fixed buffer: wrong element count");
    E* data = Traits::Data(this->Self(r).*Field);
    for (size_t i = 0; i < values.size(); ++i) data[i] = static_cast<E>(values[i]);
  }

 private:
  M C::*Field;
  M Default;
};

template <class C, class V>
class TDynamicAccess final : public TTypedAccess<C> {
  using E = typename TVectorElement<V>::Type;

 public:
  TDynamicAccess(V C::*field, V def) : Field(field), Default(std::move(def)) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    V& target = this->Self(r).*Field;
    const size_t count = static_cast<size_t>(payload.Size() / sizeof(E));
    target.resize(count);
    DecodeElements(payload.ReadSpan(count * sizeof(E)).data(), target.data(), count);
  }
  bool Omitted(const TCatalogBaseItem& r) const override { return this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const V& source = this->Self(r).*Field;
    WriteBer(s, static_cast<uint32_t>(source.size() * sizeof(E)));
    EncodeElements(source.data(), source.size(), s);
  }
  void Reset(TCatalogBaseItem& r) const override { this->Self(r).*Field = Default; }
  bool IsDefault(const TCatalogBaseItem& r) const override { return this->Self(r).*Field == Default; }
  std::vector<int64_t> GetElements(const TCatalogBaseItem& r) const override {
    const V& source = this->Self(r).*Field;
    return std::vector<int64_t>(source.begin(), source.end());
  }
  void SetElements(TCatalogBaseItem& r, const std::vector<int64_t>& values) const override {
    V& target = this->Self(r).*Field;
    target.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) target[i] = static_cast<E>(values[i]);
  }

 private:
  V C::*Field;
  V Default;
};

template <class C, class L>
class TListAccess final : public TTypedAccess<C> {
 public:
  TListAccess(L C::*field, int32_t defaultCount) : Field(field), DefaultCount(defaultCount) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override { (this->Self(r).*Field).Read(payload); }
  bool Omitted(const TCatalogBaseItem& r) const override { return this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const L& list = this->Self(r).*Field;
    WriteSized(s, [&list](TStreamWriter& w) { list.Write(w); });
  }
  void Reset(TCatalogBaseItem& r) const override {
    L& list = this->Self(r).*Field;
    if (DefaultCount > 0) {
      list.Resize(DefaultCount);
    } else {
      list.Clear();
    }
  }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    const L& list = this->Self(r).*Field;
    if (list.Count() != (DefaultCount > 0 ? DefaultCount : 0)) return false;
    L fresh;
    if (DefaultCount > 0) fresh.Resize(DefaultCount);
    TStreamWriter a, b;
    list.Write(a);
    fresh.Write(b);
    return a.Bytes() == b.Bytes();
  }
  TCatalogBase& GetList(TCatalogBaseItem& r) const override { return this->Self(r).*Field; }
  const TCatalogBase& GetList(const TCatalogBaseItem& r) const override { return this->Self(r).*Field; }

 private:
  L C::*Field;
  int32_t DefaultCount;
};

template <class C, class S>
class TSubAccess final : public TTypedAccess<C> {
 public:
  explicit TSubAccess(S C::*field) : Field(field) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override { (this->Self(r).*Field).Read(payload); }
  bool Omitted(const TCatalogBaseItem& r) const override { return this->OmitPredicate(r); }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const S& sub = this->Self(r).*Field;
    WriteSized(s, [&sub](TStreamWriter& w) { sub.Write(w); });
  }
  void Reset(TCatalogBaseItem& r) const override { (this->Self(r).*Field).Reset(); }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    S fresh;
    fresh.Reset();
    return (this->Self(r).*Field).ToBytes() == fresh.ToBytes();
  }
  TCatalogBaseItem& GetSub(TCatalogBaseItem& r) const override { return this->Self(r).*Field; }
  const TCatalogBaseItem& GetSub(const TCatalogBaseItem& r) const override { return this->Self(r).*Field; }

 private:
  S C::*Field;
};

template <class T>
std::vector<int64_t> ToInt64(const T* data, size_t count) {
  return std::vector<int64_t>(data, data + count);
}

}  // namespace catalog_detail

// Builds the binding table of record class TClass (see the top of the file).
template <class TClass>
class TBindingOf {
 public:
  template <class M, class Owner>
  TBindingOf& Int(uint32_t id, const char* name, M Owner::*field, int32_t defaultValue = 0) {
    static_assert(std::is_integral_v<M> && std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::Integer);
    row.IntDefault = defaultValue;
    row.Access = std::make_shared<catalog_detail::TIntAccess<TClass, M>>(static_cast<M TClass::*>(field), defaultValue);
    return *this;
  }

  template <class M, class Owner>
  TBindingOf& Byte(uint32_t id, const char* name, M Owner::*field, uint8_t defaultValue = 0) {
    static_assert(std::is_integral_v<M> && std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::Byte);
    row.ByteDefault = defaultValue;
    row.Access = std::make_shared<catalog_detail::TByteAccess<TClass, M>>(static_cast<M TClass::*>(field), defaultValue);
    return *this;
  }

  template <class Owner>
  TBindingOf& Bool(uint32_t id, const char* name, bool Owner::*field, bool defaultValue = false) {
    return Byte(id, name, field, static_cast<uint8_t>(defaultValue ? 1 : 0));
  }

  template <class Owner>
  TBindingOf& Real(uint32_t id, const char* name, double Owner::*field, double defaultValue = 0.0) {
    static_assert(std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::Real);
    row.RealDefault = defaultValue;
    row.Access = std::make_shared<catalog_detail::TRealAccess<TClass>>(static_cast<double TClass::*>(field), defaultValue);
    return *this;
  }

  template <class Owner>
  TBindingOf& String(uint32_t id, const char* name, std::string Owner::*field, bool omitEmpty = true) {
    static_assert(std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::String);
    row.OmitEmpty = omitEmpty;
    row.Access = std::make_shared<catalog_detail::TStringAccess<TClass>>(static_cast<std::string TClass::*>(field), omitEmpty);
    return *this;
  }

  template <class M, class Owner>
  TBindingOf& Fixed(uint32_t id, const char* name, M Owner::*field, M defaultValue = M{}) {
    static_assert(std::is_base_of_v<Owner, TClass>);
    using Traits = catalog_detail::TFixedTraits<M>;
    using E = typename Traits::Element;
    TFieldBinding& row = Add(id, name, TFieldKind::FixedBuffer);
    row.ElementSize = sizeof(E);
    row.ElementSigned = std::is_signed_v<E>;
    row.FixedCount = static_cast<uint32_t>(Traits::Count);
    row.BufferDefault = catalog_detail::ToInt64(Traits::Data(defaultValue), Traits::Count);
    row.Access = std::make_shared<catalog_detail::TFixedAccess<TClass, M>>(static_cast<M TClass::*>(field), defaultValue);
    return *this;
  }

  template <class V, class Owner>
  TBindingOf& Dynamic(uint32_t id, const char* name, V Owner::*field, V defaultValue = V{}) {
    static_assert(std::is_base_of_v<Owner, TClass>);
    using E = typename catalog_detail::TVectorElement<V>::Type;
    static_assert(std::is_integral_v<E> && !std::is_same_v<E, bool>, "dynamic buffers are std::vector of integers");
    TFieldBinding& row = Add(id, name, TFieldKind::DynamicBuffer);
    row.ElementSize = sizeof(E);
    row.ElementSigned = std::is_signed_v<E>;
    row.BufferDefault = catalog_detail::ToInt64(defaultValue.data(), defaultValue.size());
    row.Access = std::make_shared<catalog_detail::TDynamicAccess<TClass, V>>(static_cast<V TClass::*>(field), std::move(defaultValue));
    return *this;
  }

  template <class L, class Owner>
  TBindingOf& List(uint32_t id, const char* name, L Owner::*field, int32_t defaultCount = 0) {
    static_assert(std::is_base_of_v<TCatalogBase, L> && std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::List);
    row.DefaultCount = defaultCount;
    row.SubBinding = []() -> const TBinding& { return L().ElementBinding(); };
    row.CreateElement = [](int32_t elementId) { return L().CreateElement(elementId); };
    row.Access = std::make_shared<catalog_detail::TListAccess<TClass, L>>(static_cast<L TClass::*>(field), defaultCount);
    return *this;
  }

  template <class S, class Owner>
  TBindingOf& Sub(uint32_t id, const char* name, S Owner::*field) {
    static_assert(std::is_base_of_v<TCatalogBaseItem, S> && std::is_base_of_v<Owner, TClass>);
    TFieldBinding& row = Add(id, name, TFieldKind::SubRecord);
    row.SubBinding = []() -> const TBinding& { return S().Binding(); };
    row.Access = std::make_shared<catalog_detail::TSubAccess<TClass, S>>(static_cast<S TClass::*>(field));
    return *this;
  }

  // The last row is also left out on writing when predicate(record) holds.
  TBindingOf& OmitIf(bool (*predicate)(const TClass&)) {
    if (Rows.empty()) throw std::logic_error("OmitIf without a row");
    auto& access = const_cast<catalog_detail::TTypedAccess<TClass>&>(
        static_cast<const catalog_detail::TTypedAccess<TClass>&>(*Rows.back().Access));
    access.OmitIf = predicate;
    Rows.back().HasOmitIf = true;
    return *this;
  }

  TBinding Build() {
    TBinding binding(std::move(Rows));
    if constexpr (std::is_default_constructible_v<TClass> && !std::is_abstract_v<TClass>) {
      binding.CreateRecord = []() -> std::unique_ptr<TCatalogBaseItem> {
        auto record = std::make_unique<TClass>();
        record->Reset();
        return record;
      };
    }
    return binding;
  }

 private:
  TFieldBinding& Add(uint32_t id, const char* name, TFieldKind kind) {
    TFieldBinding& row = Rows.emplace_back();
    row.ID = id;
    row.Name = name;
    row.Kind = kind;
    return row;
  }

  std::vector<TFieldBinding> Rows;
};
