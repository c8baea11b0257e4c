// The JSON form of records and lists, driven by the binding tables.
//
// A record is an object keyed by field name, fields in chunk ID order. What
// the typed view cannot carry is kept in a few extra keys that appear only
// when needed:
//   "$id"        the element ID (list elements only)
//   "$explicit"  names of fields stored although they hold their default
//   "$absent"    names of always-written fields missing from the file
//   "$raw"       chunks kept verbatim: [{"id": n, "hex": "..."}], for IDs
//                the class does not declare, payloads that do not fit their
//                kind, repeated chunks
//   "$order"     the chunk order when it is not ascending: field names and
//                indexes into "$raw"
//   "$trailing"  hex of the bytes after the end mark
// Values: integers and bytes as numbers, reals as numbers (or {"hex"} of
// the 8 bytes for NaN and infinities), strings as UTF-8 converted from the
// game encoding (or {"hex"} when the bytes do not convert back exactly), buffers
// as arrays of numbers, command-list buffers ("ScriptData") as arrays of
// lines {"code", "indent", "text", "args"}, lists as arrays of records,
// sub-records as objects.
//
// Every dumped chunk is checked by building it again; a chunk that does not
// come back byte for byte goes to "$raw". So dump then build always gives
// the original bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "format/Catalog.h"

using TJson = nlohmann::ordered_json;

// A chunk position of a record, or of a file's top level (Row nullptr there:
// such chunks are written only when present).
struct TSlot {
  uint32_t ID = 0;
  std::string Name;
  TFieldKind Kind = TFieldKind::None;
  const TFieldBinding* Row = nullptr;
  const TBinding* Sub = nullptr;  // sub-record binding, or list element binding
};

class TSlotTable {
 public:
  // binding: the record class's table, when the slots describe one.
  explicit TSlotTable(std::vector<TSlot> slots, const TBinding* binding = nullptr);
  // The slots of a record class (built once per binding).
  static const TSlotTable& Of(const TBinding& binding);

  const std::vector<TSlot>& Slots() const { return AllSlots; }
  const TSlot* Find(uint32_t id) const;
  const TSlot* FindByName(const std::string& name) const;

  // A reset record of the class (nullptr when there is none), made once.
  const TCatalogBaseItem* Prototype() const;

 private:
  std::vector<TSlot> AllSlots;
  const TBinding* Binding = nullptr;
  mutable std::once_flag PrototypeOnce;
  mutable std::unique_ptr<TCatalogBaseItem> PrototypeRecord;
};

// A JSON document that does not describe a valid file.
class EJsonShape : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TChunkJson {
 public:
  // Reads chunks up to the end mark (withEndMark) or to the end of the
  // stream into target. With takeRest, bytes after the end mark become
  // "$trailing". Raises EReadError for a broken structure and
  // ENotCanonical for chunk framing that building would not reproduce.
  static void DumpRecord(TJson& target, TStreamReader& stream, const TSlotTable& slots, bool withEndMark,
                         bool takeRest);
  static void BuildRecord(const TJson& json, const TSlotTable& slots, bool withEndMark, TStreamWriter& out);

  static TJson DumpList(TStreamReader& stream, const TBinding& element);
  static void BuildList(const TJson& json, const TBinding& element, TStreamWriter& out);

  // Text in the game encoding as UTF-8, or {"hex"} when the bytes do not
  // convert back exactly; and back.
  static TJson TextToJson(std::string_view bytes);
  static std::string TextFromJson(const TJson& json);

  // The document with one field a line and flat arrays on few lines.
  static std::string Pretty(const TJson& json);

  static std::string Hex(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Unhex(const std::string& hex);
};

// Framing that is readable but not in the shortest form.
class ENotCanonical : public std::exception {
 public:
  const char* what() const noexcept override { return "not in canonical form"; }
};

// A BER integer that must be in its shortest form (raises ENotCanonical).
uint32_t ReadCanonicalBer(TStreamReader& stream);
