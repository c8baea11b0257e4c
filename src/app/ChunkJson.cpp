/*
 * Turns chunked binary records into JSON and back, so that data which is dumped and then built
 * gives the same bytes. DumpRecord splits a record into chunks, looks each ID up in a TSlotTable
 * and lets TryDump produce a typed value, recursing through DumpList and DumpRecord for nested
 * data. BuildRecord runs the same path in reverse through BuildPayload and BuildList. What the
 * typed fields can't express goes into keys that start with "$": raw chunks, unusual order, stored
 * defaults, missing chunks and trailing bytes. Text passes through GameEncoding(), so dumping and
 * building must run under the same encoding.
 */
#include "app/ChunkJson.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "database/EventCommands.h"
#include "shell/ShiftJis.h"
#include "shell/TextEncoding.h"

// ---------------------------------------------------------------------------
// Slots

TSlotTable::TSlotTable(std::vector<TSlot> slots, const TBinding* binding)
    : AllSlots(std::move(slots)), Binding(binding) {}

// The record is created on first use, and std::call_once makes concurrent callers share that one
// instance. The result is null without a binding or without a CreateRecord function, so callers
// must test it.
const TCatalogBaseItem* TSlotTable::Prototype() const {
  std::call_once(PrototypeOnce, [this] {
    if (Binding != nullptr && Binding->CreateRecord != nullptr) PrototypeRecord = Binding->CreateRecord();
  });
  return PrototypeRecord.get();
}

// Tables are cached by the address of the binding, and slots keep pointers to its rows, so both
// must stay in place for as long as the cache is used. Entries are never removed and sit behind
// unique_ptr, so a returned reference stays valid while the map grows.
const TSlotTable& TSlotTable::Of(const TBinding& binding) {
  static std::mutex mutex;
  static std::map<const TBinding*, std::unique_ptr<TSlotTable>> cache;
  // The lock is held while a table is built, so nothing called from the loop below may call Of
  // again: std::mutex is not recursive.
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<TSlotTable>& entry = cache[&binding];
  if (!entry) {
    std::vector<TSlot> slots;
    for (const TFieldBinding& row : binding.Rows()) {
      TSlot slot;
      slot.ID = row.ID;
      slot.Name = row.Name;
      slot.Kind = row.Kind;
      slot.Row = &row;
      // Only the address of the sub-binding is kept. Its own table is looked up when a nested
      // record or list is reached, so a record type that contains itself causes no endless
      // recursion here.
      if (row.SubBinding != nullptr) slot.Sub = &row.SubBinding();
      slots.push_back(std::move(slot));
    }
    entry = std::make_unique<TSlotTable>(std::move(slots), &binding);
  }
  return *entry;
}

// Returns the first slot with this ID, or null, which makes DumpRecord keep the chunk raw.
const TSlot* TSlotTable::Find(uint32_t id) const {
  for (const TSlot& slot : AllSlots) {
    if (slot.ID == id) return &slot;
  }
  return nullptr;
}

// Null means the name is unknown, which BuildRecord reports as an error.
const TSlot* TSlotTable::FindByName(const std::string& name) const {
  for (const TSlot& slot : AllSlots) {
    if (slot.Name == name) return &slot;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Helpers

uint32_t ReadCanonicalBer(TStreamReader& stream) {
  // The JSON keeps only the value, so a number stored in a length other than BerSize(value) could
  // not be restored. Comparing the bytes consumed with that size catches it.
  const uint64_t start = stream.Position();
  const uint32_t value = ReadBer(stream);
  if (stream.Position() - start != static_cast<uint64_t>(BerSize(value))) throw ENotCanonical();
  return value;
}

std::string TChunkJson::Hex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Accepts both cases and skips spaces, so "82 A0" and "82a0" give the same two bytes. Other white
// space counts as a bad digit, and the odd-length test applies after the spaces are gone.
std::vector<uint8_t> TChunkJson::Unhex(const std::string& hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex) {
    if (c != ' ') digits += c;
  }
  if (digits.size() % 2 != 0) throw EJsonShape("hex text of odd length");
  out.reserve(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int hi = nibble(digits[i]);
    const int lo = nibble(digits[i + 1]);
    if (hi < 0 || lo < 0) throw EJsonShape("bad hex digit in \"" + hex + "\"");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

namespace {

using TBytes = std::vector<uint8_t>;

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads the {"hex": ...} form that stands in for text, reals and raw chunks. Other keys in the
// object are ignored, which lets a "$raw" entry carry its "id" beside the hex.
TBytes HexOf(const TJson& json, const char* what) {
  if (!json.is_object() || !json.contains("hex") || !json["hex"].is_string()) {
    throw EJsonShape(std::string(what) + ": expected {\"hex\": \"...\"}");
  }
  return TChunkJson::Unhex(json["hex"].get<std::string>());
}

int64_t IntegerOf(const TJson& json, int64_t low, int64_t high, const std::string& what) {
  // Booleans are taken as 1 and 0 and return before the range test.
  if (json.is_boolean()) return json.get<bool>() ? 1 : 0;
  if (!json.is_number_integer()) throw EJsonShape(what + ": expected an integer");
  int64_t value = 0;
  if (json.is_number_unsigned()) {
    const uint64_t u = json.get<uint64_t>();
    // Must come before the cast: a value above the int64 maximum would turn negative and could
    // then pass the range test.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EJsonShape(what + ": out of range");
    value = static_cast<int64_t>(u);
  } else {
    value = json.get<int64_t>();
  }
  if (value < low || value > high) throw EJsonShape(what + ": " + std::to_string(value) + " out of range");
  return value;
}

// Reads little-endian bytes and extends the sign by filling the bits above the element. The signed
// two-byte element fe ff is first 0xfffe, its top bit is set, and the result is -2. Eight-byte
// elements skip that step because a shift by 64 is undefined.
int64_t DecodeElement(const uint8_t* bytes, uint32_t size, bool isSigned) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  if (isSigned && size < 8 && (value >> (8 * size - 1)) != 0) value |= ~uint64_t{0} << (8 * size);
  return static_cast<int64_t>(value);
}

// Writes the low bytes first and drops whatever lies above size, so -2 in two bytes becomes fe ff.
// A caller that must not lose bits has to check the range beforehand.
void EncodeElement(int64_t value, uint32_t size, TBytes& out) {
  for (uint32_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

// Two bytes give -32768 to 32767 when signed and 0 to 65535 when unsigned. Eight bytes use the
// int64 range for both: DecodeElement shows a large unsigned value as a negative number, and that
// number encodes to the same bytes again.
std::pair<int64_t, int64_t> ElementRange(uint32_t size, bool isSigned) {
  if (size >= 8) return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  const int bits = static_cast<int>(8 * size);
  if (isSigned) return {-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1};
  return {0, (int64_t{1} << bits) - 1};
}

// Needs a nonzero ElementSize, or the loop would not advance. An incomplete element at the end is
// left out, so DumpPayload checks the payload length before it calls this.
TJson ElementsToJson(std::span<const uint8_t> payload, const TFieldBinding& row) {
  TJson array = TJson::array();
  for (size_t at = 0; at + row.ElementSize <= payload.size(); at += row.ElementSize) {
    array.push_back(DecodeElement(payload.data() + at, row.ElementSize, row.ElementSigned));
  }
  return array;
}

// One element outside the range of its size rejects the whole array, so no value is cut down
// silently by EncodeElement.
TBytes ElementsFromJson(const TJson& json, const TFieldBinding& row) {
  if (!json.is_array()) throw EJsonShape(std::string(row.Name) + ": expected an array");
  const auto [low, high] = ElementRange(row.ElementSize, row.ElementSigned);
  TBytes out;
  out.reserve(json.size() * row.ElementSize);
  for (const TJson& element : json) EncodeElement(IntegerOf(element, low, high, row.Name), row.ElementSize, out);
  return out;
}

TBytes ElementsOf(const std::vector<int64_t>& values, uint32_t size) {
  TBytes out;
  for (int64_t v : values) EncodeElement(v, size, out);
  return out;
}

// Script data has no field kind of its own, so it is recognised by the slot name together with
// one-byte elements.
bool IsScriptBuffer(const TSlot& slot) {
  return slot.Kind == TFieldKind::DynamicBuffer && slot.Row != nullptr && slot.Row->ElementSize == 1 &&
         slot.Name == "ScriptData";
}

TJson ScriptToJson(std::span<const uint8_t> payload) {
  TQelEventScriptList script;
  script.Decode(payload);
  // The decoded lines are encoded again as a test. If the bytes differ, the exception makes
  // DumpPayload fall back to a plain array of numbers.
  if (script.Encode() != TBytes(payload.begin(), payload.end())) throw ENotCanonical();
  TJson lines = TJson::array();
  for (const TQelEventScriptLine& line : script) {
    TJson entry = TJson::object();
    entry["code"] = line.Code;
    entry["indent"] = line.Indent;
    entry["text"] = TChunkJson::TextToJson(line.Text);
    entry["args"] = std::vector<int32_t>(line.Args.begin(), line.Args.end());
    lines.push_back(std::move(entry));
  }
  return lines;
}

TBytes ScriptFromJson(const TJson& lines) {
  TQelEventScriptList script;
  // The limits cover both the signed and unsigned 32-bit ranges, so 4294967295 and -1 are both
  // accepted and store the same bits.
  const int64_t lo = std::numeric_limits<int32_t>::min();
  const int64_t hi = std::numeric_limits<uint32_t>::max();
  for (const TJson& entry : lines) {
    if (!entry.is_object()) throw EJsonShape("command line: expected an object");
    TQelEventScriptLine& line = script.Add();
    // A missing code or indent counts as 0, while missing text or args leave the new line's own
    // values alone.
    line.Code = static_cast<int32_t>(IntegerOf(entry.value("code", TJson(0)), lo, hi, "code"));
    line.Indent = static_cast<int32_t>(IntegerOf(entry.value("indent", TJson(0)), lo, hi, "indent"));
    if (entry.contains("text")) line.Text = TChunkJson::TextFromJson(entry["text"]);
    if (entry.contains("args")) {
      if (!entry["args"].is_array()) throw EJsonShape("args: expected an array");
      for (const TJson& arg : entry["args"]) line.Args.push_back(static_cast<int32_t>(IntegerOf(arg, lo, hi, "args")));
    }
  }
  return script.Encode();
}

// The bytes a record's writer produces; write is called back with the stream.
TBytes Written(const std::function<void(TStreamWriter&)>& write) {
  TStreamWriter out;
  write(out);
  return out.Take();
}

// The payload an absent always-written chunk gets.
TBytes DefaultPayload(const TSlot& slot, const TSlotTable& table) {
  // Row is not null here: Omittable() is true for a slot without a row, and BuildRecord asks for a
  // default payload only when it is false.
  const TFieldBinding& row = *slot.Row;
  switch (slot.Kind) {
    case TFieldKind::String: {
      // A string's default is the one its class resets it to ("(OFF)" for music).
      const TCatalogBaseItem* prototype = table.Prototype();
      if (prototype == nullptr || !row.Access) return {};
      const std::string& text = row.Access->GetString(*prototype);
      return TBytes(text.begin(), text.end());
    }
    case TFieldKind::FixedBuffer:
    case TFieldKind::DynamicBuffer:
      return ElementsOf(row.BufferDefault, row.ElementSize);
    case TFieldKind::List:
      return Written([&](TStreamWriter& out) {
        TJson elements = TJson::array();
        // Each default element carries nothing but its ID, counted from 1, so a DefaultCount of 2
        // gives records 1 and 2. BuildRecord then adds the chunks that may not be left out.
        for (int32_t id = 1; id <= row.DefaultCount; ++id) elements.push_back(TJson{{"$id", id}});
        TChunkJson::BuildList(elements, *slot.Sub, out);
      });
    case TFieldKind::SubRecord:
      return Written([&](TStreamWriter& out) {
        TChunkJson::BuildRecord(TJson::object(), TSlotTable::Of(*slot.Sub), true, out);
      });
    default:
      return {};
  }
}

// The payload of an omittable field holding its default.
TBytes DefaultValuePayload(const TFieldBinding& row) {
  // DumpRecord and BuildRecord compare payloads with this result byte by byte, so each kind must
  // be encoded exactly as BuildPayload encodes it.
  TStreamWriter out;
  switch (row.Kind) {
    case TFieldKind::Integer:
      WriteBer(out, static_cast<uint32_t>(row.IntDefault));
      break;
    case TFieldKind::Byte:
      out.WriteByte(row.ByteDefault);
      break;
    case TFieldKind::Real: {
      // Comparing the bits rather than the numbers keeps -0.0 apart from a default of 0.0,
      // although the two are equal as doubles.
      const uint64_t bits = std::bit_cast<uint64_t>(row.RealDefault);
      for (int i = 0; i < 8; ++i) out.WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
      break;
    }
    // Other kinds yield no bytes, so for them only an empty payload counts as the default.
    default:
      break;
  }
  return out.Take();
}

TJson DumpPayload(const TSlot& slot, std::span<const uint8_t> payload);
TBytes BuildPayload(const TSlot& slot, const TJson& json);

TJson DumpPayload(const TSlot& slot, std::span<const uint8_t> payload) {
  TStreamReader stream(payload);
  switch (slot.Kind) {
    case TFieldKind::Integer: {
      const uint32_t value = ReadCanonicalBer(stream);
      // Bytes left after the number have no place in the JSON value, so the chunk is refused and
      // stays raw.
      if (!stream.AtEnd()) throw ENotCanonical();
      // Shown as signed, so ff ff ff ff as a 32-bit value reads -1. BuildPayload casts it back to
      // the same unsigned number.
      return static_cast<int32_t>(value);
    }
    case TFieldKind::Byte:
      if (payload.size() != 1) throw ENotCanonical();
      return payload[0];
    case TFieldKind::Real: {
      if (payload.size() != 8) throw ENotCanonical();
      uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(payload[static_cast<size_t>(i)]) << (8 * i);
      const double value = std::bit_cast<double>(bits);
      // JSON has no literal for infinity or NaN, so these keep their eight bytes as hex, which
      // also preserves the exact NaN bits.
      if (!std::isfinite(value)) return TJson{{"hex", TChunkJson::Hex(payload)}};
      return value;
    }
    case TFieldKind::String:
      return TChunkJson::TextToJson(AsText(payload));
    case TFieldKind::FixedBuffer:
      if (payload.size() != slot.Row->FixedSize()) throw ENotCanonical();
      if (slot.Row->FixedCount == 1) return ElementsToJson(payload, *slot.Row)[0];  // a one-value buffer
      return ElementsToJson(payload, *slot.Row);
    case TFieldKind::DynamicBuffer:
      // Without this test ElementsToJson would drop an incomplete element at the end.
      if (payload.size() % slot.Row->ElementSize != 0) throw ENotCanonical();
      if (IsScriptBuffer(slot)) {
        try {
          // A script that fails to decode, or that encodes differently, is not an error: both
          // exceptions end in the plain element array below.
          return ScriptToJson(payload);
        } catch (const EReadError&) {
        } catch (const ENotCanonical&) {
        }
      }
      return ElementsToJson(payload, *slot.Row);
    case TFieldKind::List: {
      TJson list = TChunkJson::DumpList(stream, *slot.Sub);
      if (!stream.AtEnd()) throw ENotCanonical();
      return list;
    }
    case TFieldKind::SubRecord: {
      TJson record = TJson::object();
      // The payload has a known end, so whatever follows the end mark can be kept as "$trailing".
      TChunkJson::DumpRecord(record, stream, TSlotTable::Of(*slot.Sub), true, true);
      return record;
    }
    case TFieldKind::None:
      break;
  }
  throw ENotCanonical();
}

// The inverse of DumpPayload, which also accepts hand-written variants such as unsigned integers.
// Input of the wrong shape raises EJsonShape, and BuildRecord puts the field name in front of the
// message.
TBytes BuildPayload(const TSlot& slot, const TJson& json) {
  TStreamWriter out;
  switch (slot.Kind) {
    case TFieldKind::Integer:
      WriteBer(out, static_cast<uint32_t>(IntegerOf(json, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<uint32_t>::max(), slot.Name)));
      break;
    case TFieldKind::Byte:
      out.WriteByte(static_cast<uint8_t>(IntegerOf(json, 0, 255, slot.Name)));
      break;
    case TFieldKind::Real: {
      if (json.is_object()) return HexOf(json, slot.Name.c_str());
      if (!json.is_number()) throw EJsonShape(slot.Name + ": expected a number");
      const uint64_t bits = std::bit_cast<uint64_t>(json.get<double>());
      for (int i = 0; i < 8; ++i) out.WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
      break;
    }
    case TFieldKind::String: {
      const std::string text = TChunkJson::TextFromJson(json);
      out.WriteBytes(text.data(), text.size());
      break;
    }
    case TFieldKind::FixedBuffer: {
      // A single value is wrapped in an array to match the dump of a one-element buffer. The size
      // test below rejects it when the buffer holds more than one element.
      TBytes bytes = ElementsFromJson(json.is_array() ? json : TJson::array({json}), *slot.Row);
      if (bytes.size() != slot.Row->FixedSize()) {
        throw EJsonShape(slot.Name + ": expected " + std::to_string(slot.Row->FixedCount) + " elements");
      }
      return bytes;
    }
    case TFieldKind::DynamicBuffer:
      // The first element tells command lines from plain numbers. An empty array takes the element
      // path and gives an empty payload.
      if (IsScriptBuffer(slot) && json.is_array() && !json.empty() && json[0].is_object()) return ScriptFromJson(json);
      return ElementsFromJson(json, *slot.Row);
    case TFieldKind::List:
      TChunkJson::BuildList(json, *slot.Sub, out);
      break;
    case TFieldKind::SubRecord:
      if (!json.is_object()) throw EJsonShape(slot.Name + ": expected an object");
      TChunkJson::BuildRecord(json, TSlotTable::Of(*slot.Sub), true, out);
      break;
    case TFieldKind::None:
      throw EJsonShape(slot.Name + ": this chunk has no typed form; use \"$raw\"");
  }
  return out.Take();
}

// A chunk dumped to a field only when building it gives the same payload.
bool TryDump(const TSlot& slot, std::span<const uint8_t> payload, TJson& value) {
  try {
    value = DumpPayload(slot, payload);
    // These kinds are built again and compared because their JSON may not keep every detail. The
    // others are covered by the checks in DumpPayload. For nested data this happens at each level,
    // so an inner record is rebuilt once for every list or record around it.
    if (slot.Kind == TFieldKind::List || slot.Kind == TFieldKind::SubRecord || slot.Kind == TFieldKind::String ||
        slot.Kind == TFieldKind::Real) {
      if (BuildPayload(slot, value) != TBytes(payload.begin(), payload.end())) return false;
    }
    return true;
  } catch (const EReadError&) {
  } catch (const ENotCanonical&) {
  } catch (const EJsonShape&) {
  }
  return false;
}

// A slot without a row has no known default, so it counts as omittable and its absence is not
// recorded.
bool Omittable(const TSlot& slot) { return slot.Row == nullptr || slot.Row->Omittable(); }

// One chunk waiting to be written by BuildRecord. A field and several raw chunks may share an ID,
// so "$order" refers to entries by Name or RawIndex instead.
struct TEntry {
  uint32_t ID;
  bool IsField;
  std::string Name;   // field entries
  size_t RawIndex;    // raw entries
  TBytes Payload;
};

}  // namespace

// ---------------------------------------------------------------------------
// Printing

namespace {

bool IsFlat(const TJson& json) {
  for (const TJson& element : json) {
    if (element.is_structured()) return false;
  }
  return true;
}

// A short object of scalars and flat arrays (a command line) on one line.
bool PrintInline(const TJson& json, std::string& out) {
  // The text is collected apart from out, so giving up halfway leaves the output untouched and
  // Print can start over with the form of many lines.
  std::string line = "{";
  for (const auto& [key, value] : json.items()) {
    if (value.is_object() || (value.is_array() && !IsFlat(value))) return false;
    if (line.size() > 1) line += ", ";
    line += TJson(key).dump() + ": ";
    if (value.is_array()) {
      line += "[";
      for (size_t i = 0; i < value.size(); ++i) line += (i == 0 ? "" : ", ") + value[i].dump();
      line += "]";
    } else {
      line += value.dump();
    }
    // Tested after each pair, so a long object is abandoned early.
    if (line.size() > 100) return false;
  }
  out += line + "}";
  return true;
}

void Print(const TJson& json, std::string& out, int depth) {
  const std::string pad(static_cast<size_t>(depth) + 1, ' ');
  const std::string closePad(static_cast<size_t>(depth), ' ');
  // Objects with a "code" key are tried on one line first. If they are too long or too deeply
  // nested, they fall through to the general layout.
  if (json.is_object() && json.contains("code") && PrintInline(json, out)) return;
  if (json.is_object()) {
    if (json.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : json.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + TJson(key).dump() + ": ";
      Print(value, out, depth + 1);
    }
    out += "\n" + closePad + "}";
  } else if (json.is_array() && !json.empty() && !IsFlat(json)) {
    out += "[\n";
    bool first = true;
    for (const TJson& value : json) {
      if (!first) out += ",\n";
      first = false;
      out += pad;
      Print(value, out, depth + 1);
    }
    out += "\n" + closePad + "]";
  } else if (json.is_array()) {
    // Numbers and strings stay on one line, wrapped after about 100 columns.
    out += "[";
    // Counts only the indent and the elements, not the key printed before the bracket, so the
    // first line may run longer than the others.
    size_t column = pad.size();
    bool first = true;
    for (const TJson& value : json) {
      const std::string text = value.dump();
      if (!first) {
        out += ",";
        // With column at 95, an element of 6 characters makes 101 and moves to a new line, while
        // one of 5 still fits.
        if (column + text.size() > 100) {
          out += "\n" + pad;
          column = pad.size();
        } else {
          out += " ";
        }
      }
      first = false;
      out += text;
      // The 2 stands for the comma and the space after the element.
      column += text.size() + 2;
    }
    out += "]";
  } else {
    out += json.dump();
  }
}

}  // namespace

std::string TChunkJson::Pretty(const TJson& json) {
  std::string out;
  Print(json, out, 0);
  out += '\n';
  return out;
}

// ---------------------------------------------------------------------------
// Text

TJson TChunkJson::TextToJson(std::string_view bytes) {
  const TTextEncoding& encoding = GameEncoding();
  const std::string utf8 = encoding.ToUtf8(bytes);
  // Text is shown as a string only if it converts back to exactly the same bytes. Broken
  // sequences, and characters with more than one byte form, may fail this and are kept as hex.
  if (IsValidUtf8(utf8) && encoding.FromUtf8(utf8) == bytes) return utf8;
  return TJson{{"hex", Hex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})}};
}

std::string TChunkJson::TextFromJson(const TJson& json) {
  if (json.is_object()) {
    // The hex form bypasses the encoding, so it can carry bytes that are not valid text.
    const TBytes bytes = HexOf(json, "text");
    return std::string(bytes.begin(), bytes.end());
  }
  if (!json.is_string()) throw EJsonShape("expected a string");
  const std::string utf8 = json.get<std::string>();
  if (!IsValidUtf8(utf8)) throw EJsonShape("text is not valid UTF-8");
  const TTextEncoding& encoding = GameEncoding();
  std::string bytes = encoding.FromUtf8(utf8);
  // Converting back shows whether a character was lost or replaced, which is then reported instead
  // of being written as different text.
  if (encoding.ToUtf8(bytes) != utf8) {
    const std::string name = encoding.CodePage() == 932 ? "Shift-JIS" : encoding.Name();
    throw EJsonShape("text \"" + utf8 + "\" has characters without a " + name + " form");
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Records

void TChunkJson::DumpRecord(TJson& target, TStreamReader& stream, const TSlotTable& slots, bool withEndMark,
                            bool takeRest) {
  struct TChunk {
    uint32_t ID;
    // A view, not a copy, so the bytes behind the stream must stay in place until this call is
    // done.
    std::span<const uint8_t> Payload;
  };
  std::vector<TChunk> chunks;
  for (;;) {
    // Without an end mark the record runs to the end of the stream, and an ID of 0 is then read
    // like any other chunk. With one, an ID of 0 ends the record and has no length after it.
    if (!withEndMark && stream.AtEnd()) break;
    const uint32_t id = ReadCanonicalBer(stream);
    if (withEndMark && id == 0) break;
    const uint32_t length = ReadCanonicalBer(stream);
    chunks.push_back({id, stream.ReadSpan(length)});
  }

  // The last chunk of each field ID that dumps cleanly is the field; all
  // other chunks are kept raw.
  std::vector<TJson> values(chunks.size());
  std::vector<bool> isField(chunks.size(), false);
  std::set<uint32_t> taken;
  // Runs from the last chunk to the first. If ID 5 occurs twice, the later chunk becomes the field
  // and the earlier one stays raw. Should the later one fail to dump, its ID is not marked as
  // taken and the earlier one gets its turn.
  for (size_t i = chunks.size(); i-- > 0;) {
    const TSlot* slot = slots.Find(chunks[i].ID);
    if (slot == nullptr || taken.count(chunks[i].ID) != 0) continue;
    if (TryDump(*slot, chunks[i].Payload, values[i])) {
      isField[i] = true;
      taken.insert(chunks[i].ID);
    }
  }

  TJson explicitDefaults = TJson::array();
  TJson absent = TJson::array();
  for (const TSlot& slot : slots.Slots()) {
    size_t at = chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (isField[i] && chunks[i].ID == slot.ID) at = i;
    }
    if (at == chunks.size()) {
      // BuildRecord would fill in a default for this missing chunk, so its absence has to be
      // recorded.
      if (!Omittable(slot)) absent.push_back(slot.Name);
      continue;
    }
    target[slot.Name] = std::move(values[at]);
    if (slot.Row != nullptr && slot.Row->Omittable()) {
      const auto& p = chunks[at].Payload;  // values[at] was moved, the payload is still there
      // A stored value equal to the default would be left out by BuildRecord, so its name is
      // listed to have it written anyway.
      if (TBytes(p.begin(), p.end()) == DefaultValuePayload(*slot.Row)) explicitDefaults.push_back(slot.Name);
    }
  }
  if (!explicitDefaults.empty()) target["$explicit"] = explicitDefaults;
  if (!absent.empty()) target["$absent"] = absent;

  // Raw chunks in file order, and the order check.
  TJson raw = TJson::array();
  struct TKey {
    uint32_t ID;
    bool IsField;
    size_t RawIndex;
    std::string Name;
  };
  std::vector<TKey> fileOrder;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (isField[i]) {
      fileOrder.push_back({chunks[i].ID, true, 0, slots.Find(chunks[i].ID)->Name});
    } else {
      // raw.size() before the push is the index the chunk gets in "$raw", which "$order" uses to
      // refer to it.
      fileOrder.push_back({chunks[i].ID, false, raw.size(), {}});
      raw.push_back(TJson{{"id", chunks[i].ID}, {"hex", Hex(chunks[i].Payload)}});
    }
  }
  if (!raw.empty()) target["$raw"] = raw;
  std::vector<TKey> canonical = fileOrder;
  // Sorts by ID with raw chunks before the field of the same ID. This must match the sort in
  // BuildRecord, because a missing "$order" means that sort restores the file order.
  std::stable_sort(canonical.begin(), canonical.end(), [](const TKey& a, const TKey& b) {
    if (a.ID != b.ID) return a.ID < b.ID;
    return !a.IsField && b.IsField;
  });
  bool same = true;
  for (size_t i = 0; i < canonical.size(); ++i) {
    if (canonical[i].IsField != fileOrder[i].IsField || canonical[i].ID != fileOrder[i].ID ||
        canonical[i].RawIndex != fileOrder[i].RawIndex) {
      same = false;
    }
  }
  // Fields are listed by name and raw chunks by index: raw chunk 0 with ID 9, followed by field X
  // with ID 3, gives [0, "X"].
  if (!same) {
    TJson order = TJson::array();
    for (const TKey& key : fileOrder) {
      if (key.IsField) {
        order.push_back(key.Name);
      } else {
        order.push_back(key.RawIndex);
      }
    }
    target["$order"] = order;
  }
  if (takeRest && !stream.AtEnd()) target["$trailing"] = Hex(stream.ReadSpan(stream.Remaining()));
}

void TChunkJson::BuildRecord(const TJson& json, const TSlotTable& slots, bool withEndMark, TStreamWriter& out) {
  if (!json.is_object()) throw EJsonShape("expected a record object");
  std::set<std::string> explicitDefaults, absent;
  auto names = [](const TJson& list, std::set<std::string>& into, const char* key) {
    if (!list.is_array()) throw EJsonShape(std::string(key) + ": expected an array of field names");
    for (const TJson& name : list) into.insert(name.get<std::string>());
  };
  // Keys are checked before anything is built, so a misspelled field name is an error and not a
  // silently lost value. "$id", "$file" and "$encoding" are accepted but have no effect on the
  // chunks of this record.
  for (const auto& [key, value] : json.items()) {
    if (key == "$explicit") {
      names(value, explicitDefaults, "$explicit");
    } else if (key == "$absent") {
      names(value, absent, "$absent");
    } else if (key.empty() || key[0] != '$') {
      if (slots.FindByName(key) == nullptr) throw EJsonShape("unknown field \"" + key + "\"");
    } else if (key != "$id" && key != "$raw" && key != "$order" && key != "$trailing" && key != "$file" &&
               key != "$encoding") {
      throw EJsonShape("unknown key \"" + key + "\"");
    }
  }

  std::vector<TEntry> entries;
  // Follows the slot table, so the order of keys in the JSON object does not matter.
  for (const TSlot& slot : slots.Slots()) {
    if (json.contains(slot.Name)) {
      TBytes payload;
      try {
        payload = BuildPayload(slot, json[slot.Name]);
      } catch (const EJsonShape& e) {
        // Each level adds its name on the way out, so an error deep inside reads like "Outer >
        // Inner > message".
        throw EJsonShape(slot.Name + " > " + e.what());
      }
      // An omittable field that holds its default is not written unless "$explicit" names it.
      if (slot.Row != nullptr && slot.Row->Omittable() && explicitDefaults.count(slot.Name) == 0 &&
          payload == DefaultValuePayload(*slot.Row)) {
        continue;
      }
      entries.push_back({slot.ID, true, slot.Name, 0, std::move(payload)});
    } else if (!Omittable(slot) && absent.count(slot.Name) == 0) {
      // A chunk that may not be omitted is written with its default, so a short hand-written
      // record still comes out complete. Only "$absent" suppresses it.
      entries.push_back({slot.ID, true, slot.Name, 0, DefaultPayload(slot, slots)});
    }
  }
  size_t rawCount = 0;
  if (json.contains("$raw")) {
    const TJson& raw = json["$raw"];
    if (!raw.is_array()) throw EJsonShape("$raw: expected an array");
    for (const TJson& chunk : raw) {
      if (!chunk.is_object() || !chunk.contains("id")) throw EJsonShape("$raw: expected {\"id\", \"hex\"}");
      const auto id = static_cast<uint32_t>(IntegerOf(chunk["id"], 0, std::numeric_limits<uint32_t>::max(), "$raw id"));
      // rawCount follows the position in "$raw", which keeps the indexes in "$order" valid.
      entries.push_back({id, false, {}, rawCount++, HexOf(chunk, "$raw")});
    }
  }

  // Holds pointers into entries, so nothing may be added to entries from here on.
  std::vector<const TEntry*> sequence;
  if (json.contains("$order")) {
    // Marks entries already placed, so a name or index repeated in "$order" does not write its
    // chunk twice.
    std::vector<bool> used(entries.size(), false);
    for (const TJson& key : json["$order"]) {
      size_t found = entries.size();
      for (size_t i = 0; i < entries.size(); ++i) {
        if (used[i]) continue;
        if (key.is_string() ? (entries[i].IsField && entries[i].Name == key.get<std::string>())
                            : (!entries[i].IsField && key.is_number_unsigned() &&
                               entries[i].RawIndex == key.get<size_t>())) {
          found = i;
          break;
        }
      }
      if (found == entries.size()) continue;  // a field left out since
      used[found] = true;
      sequence.push_back(&entries[found]);
    }
    // Entries that "$order" does not mention, such as fields added by hand, follow at the end
    // instead of being lost.
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!used[i]) sequence.push_back(&entries[i]);
    }
  } else {
    for (const TEntry& entry : entries) sequence.push_back(&entry);
    // The same rule as in DumpRecord. The stable sort keeps raw chunks with equal IDs in their
    // "$raw" order.
    std::stable_sort(sequence.begin(), sequence.end(), [](const TEntry* a, const TEntry* b) {
      if (a->ID != b->ID) return a->ID < b->ID;
      return !a->IsField && b->IsField;
    });
  }

  for (const TEntry* entry : sequence) {
    WriteBer(out, entry->ID);
    WriteBer(out, static_cast<uint32_t>(entry->Payload.size()));
    out.WriteBytes(entry->Payload);
  }
  // The end mark is a chunk ID of 0, and trailing bytes come after it, where DumpRecord found
  // them.
  if (withEndMark) out.WriteByte(0);
  if (json.contains("$trailing")) out.WriteBytes(Unhex(json["$trailing"].get<std::string>()));
}

// ---------------------------------------------------------------------------
// Lists

TJson TChunkJson::DumpList(TStreamReader& stream, const TBinding& element) {
  const uint32_t count = ReadCanonicalBer(stream);
  // Each element takes at least two bytes, one for its ID and one for its end mark, so 10
  // remaining bytes can hold at most 5 elements. This refuses an impossible count before the loop
  // starts.
  if (count > stream.Remaining() / 2) stream.FailHere();
  const TSlotTable& slots = TSlotTable::Of(element);
  TJson list = TJson::array();
  for (uint32_t i = 0; i < count; ++i) {
    TJson item = TJson::object();
    item["$id"] = static_cast<int32_t>(ReadCanonicalBer(stream));
    // Bytes after the end mark belong to the next element, so they must not be taken as
    // "$trailing" here.
    DumpRecord(item, stream, slots, true, false);
    list.push_back(std::move(item));
  }
  return list;
}

void TChunkJson::BuildList(const TJson& json, const TBinding& element, TStreamWriter& out) {
  if (!json.is_array()) throw EJsonShape("expected a list (array of records)");
  const TSlotTable& slots = TSlotTable::Of(element);
  WriteBer(out, static_cast<uint32_t>(json.size()));
  // An element without "$id" gets the previous ID plus one, starting at 1: after an element with
  // ID 5 the next becomes 6. IDs are written in list order, with no test for duplicates.
  int64_t previous = 0;
  for (const TJson& item : json) {
    if (!item.is_object()) throw EJsonShape("list element: expected an object");
    const int64_t id = item.contains("$id") ? IntegerOf(item["$id"], std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<uint32_t>::max(), "$id")
                                            : previous + 1;
    previous = id;
    WriteBer(out, static_cast<uint32_t>(id));
    BuildRecord(item, slots, true, out);
  }
}
