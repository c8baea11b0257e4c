/*
 * Converts whole data files between bytes and JSON, and checks them by running the player's
 * readers over them. Dump reads the header string, lets DumpTyped choose the layout from it, then
 * runs Build on the result; the typed document is returned only when Build gives the same bytes,
 * otherwise the file goes out as hex. Build must therefore write the parts in the order DumpTyped
 * reads them. Dump works in the current game encoding, while Build sets the one the document
 * names. Both directions share the same slot tables.
 */
#include "app/DataFiles.h"

#include <limits>

#include <memory>

#include "database/DataBase.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "files/SaveHeader.h"
#include "shell/EncodingDetection.h"
#include "shell/TextEncoding.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "script/CommonEventState.h"
#include "script/Scripter.h"
#include "world/QelgMap.h"
#include "world/QelgPanorama.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"
#include "world/QelgTeleport.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Compared with a std::string, so the match is by content and must be exact.
const char* const kDataBaseHeader = "QelDataBase";
const char* const kMapTreeHeader = "QelMapTree";
const char* const kMapUnitHeader = "QelMapUnit";
const char* const kSaveHeader = "QelSaveData";

struct TTopName {
  uint32_t ID;
  const char* Name;
};

// These names are the document's keys, so renaming one changes the JSON format.
const TTopName kDataBaseNames[] = {
    {11, "Heroes"},      {12, "Skills"},     {13, "Items"},          {14, "Monsters"},     {15, "MonsterGroups"},
    {16, "Terrain"},     {17, "Attributes"}, {18, "Conditions"},     {19, "Animations"},   {20, "ChipSets"},
    {21, "Vocabulary"},  {22, "System"},     {23, "Switches"},       {24, "Variables"},    {25, "CommonEvents"},
    {29, "Battle"},      {30, "Classes"},    {32, "BattlerAnimations"},
};

// For a save this table is also the list of slots: an ID left out here gets no slot at all.
const TTopName kSaveNames[] = {
    {100, "Header"},   {101, "System"},   {102, "Screen"},     {103, "Pictures"},      {104, "Hero"},
    {105, "Boat"},     {106, "Ship"},     {107, "Airship"},    {108, "HeroRecords"},   {109, "Party"},
    {110, "Teleports"}, {111, "MapState"}, {112, "Panorama"}, {113, "MapInterpreter"}, {114, "CommonEventInterpreters"},
};

// The array is taken by reference so that its length is deduced. In kDataBaseNames ID 11 gives
// "Heroes", while 26 has no entry and gives "Chunk26".
template <size_t N>
std::string TopName(const TTopName (&names)[N], uint32_t id) {
  for (const TTopName& n : names) {
    if (n.ID == id) return n.Name;
  }
  return "Chunk" + std::to_string(id);
}

const TSlotTable& DataBaseSlots() {
  static const TSlotTable table = [] {
    // Needed only while the slots are filled. They keep the addresses of bindings, not of tables,
    // so a binding has to outlive this object.
    const TQelDataBase database;
    std::vector<TSlot> slots;
    for (const TQelDataBase::TTableSlot& table : database.Tables()) {
      TSlot slot;
      slot.ID = table.ID;
      slot.Name = TopName(kDataBaseNames, table.ID);
      // A table without a List must have a Record, which is used below without a check.
      if (table.List != nullptr) {
        slot.Kind = TFieldKind::List;
        slot.Sub = &table.List->ElementBinding();
      } else {
        slot.Kind = TFieldKind::SubRecord;
        slot.Sub = &table.Record->Binding();
      }
      slots.push_back(std::move(slot));
    }
    return TSlotTable(std::move(slots));
  }();
  return table;
}

const TSlotTable& SaveSlots() {
  static const TSlotTable table = [] {
    std::vector<TSlot> slots;
    for (const TTopName& n : kSaveNames) {
      TSlot slot;
      slot.ID = n.ID;
      slot.Name = n.Name;
      slots.push_back(std::move(slot));
    }
    // The world-state classes that exist so far; the other chunks stay raw.
    auto record = [&slots](uint32_t id, const TBinding& binding) {
      // An ID that is not in kSaveNames matches no slot and is passed over without an error, so a
      // new chunk needs its name there first.
      for (TSlot& slot : slots) {
        if (slot.ID == id) {
          slot.Kind = TFieldKind::SubRecord;
          slot.Sub = &binding;
        }
      }
    };
    // The binding describes one element, not the list as a whole.
    auto list = [&slots](uint32_t id, const TBinding& element) {
      for (TSlot& slot : slots) {
        if (slot.ID == id) {
          slot.Kind = TFieldKind::List;
          slot.Sub = &element;
        }
      }
    };
    // Static, so the binding addresses taken from these objects stay valid as long as the table
    // does. The save header below is a temporary, so its binding must not be part of the object.
    static const TQelgSystem system;
    static const TQelgPartyInfo party;
    static const TQelgPlayer heroes;
    static const TQelgMap map;
    static const TQelgPanorama panorama;
    static const TQelgScreen screen;
    static const TQelgPicture pictures;
    record(100, TQelgSaveHeader().Binding());
    record(101, system.Binding());
    record(102, screen.Binding());
    list(103, pictures.ElementBinding());
    list(108, heroes.ElementBinding());
    record(109, party.Binding());
    record(111, map.Binding());
    record(112, panorama.Binding());
    return TSlotTable(std::move(slots));
  }();
  return table;
}

// The object is gone when the function returns, so this holds only for a binding stored outside
// it; MapBinding keeps a static object instead.
const TBinding& MapTreeItemBinding() { return TQelMapTreeItem().Binding(); }
const TBinding& StartPositionBinding() { return TQelMapStartPosition().Binding(); }
const TBinding& MapBinding() {
  static const TQelMap map;
  return map.Binding();
}

// Expects the stream just behind the header string. Errors are thrown, and Dump turns them into a
// warning.
TJson DumpTyped(TStreamReader& stream, const std::string& header) {
  TJson json = TJson::object();
  json["$file"] = header;
  if (GameEncoding().CodePage() != 932) json["$encoding"] = GameEncoding().Name();
  if (header == kDataBaseHeader || header == kSaveHeader) {
    // These files run to the end of the stream without an end mark, and their chunks become keys
    // right beside "$file".
    TChunkJson::DumpRecord(json, stream, header == kDataBaseHeader ? DataBaseSlots() : SaveSlots(), false, false);
  } else if (header == kMapTreeHeader) {
    json["Items"] = TChunkJson::DumpList(stream, MapTreeItemBinding());
    const uint32_t count = ReadCanonicalBer(stream);
    // Each ID takes at least one byte, so a count of 11 with 10 bytes left must be wrong and is
    // refused before the loop starts.
    if (count > stream.Remaining()) stream.FailHere();
    TJson order = TJson::array();
    // The cast shows 4294967295 as -1; Build casts it back to the same 32 bits.
    for (uint32_t i = 0; i < count; ++i) order.push_back(static_cast<int32_t>(ReadCanonicalBer(stream)));
    json["TreeOrder"] = order;
    json["SelectedItem"] = static_cast<int32_t>(ReadCanonicalBer(stream));
    TJson start = TJson::object();
    // Takes the rest of the stream as "$trailing", so nothing can be read after it.
    TChunkJson::DumpRecord(start, stream, TSlotTable::Of(StartPositionBinding()), true, true);
    json["StartPositions"] = std::move(start);
  } else if (header == kMapUnitHeader) {
    TJson map = TJson::object();
    TChunkJson::DumpRecord(map, stream, TSlotTable::Of(MapBinding()), true, true);
    json["Map"] = std::move(map);
  } else {
    throw EJsonShape("unknown file header \"" + header + "\"");
  }
  return json;
}

// A header string longer than this is no header.
constexpr uint32_t kMaxHeaderLength = 64;

// The file's header string as JSON, or null when it has none.
TJson HeaderJson(std::span<const uint8_t> bytes) {
  // Raw is Dump's last resort, so a broken header has to end as null here and not as an exception.
  TStreamReader stream(bytes);
  try {
    const uint32_t length = ReadCanonicalBer(stream);
    // The length is checked before the read; 65 already gives JSON null.
    if (length > kMaxHeaderLength || length > stream.Remaining()) return nullptr;
    const auto text = stream.ReadSpan(length);
    return TChunkJson::TextToJson(std::string(text.begin(), text.end()));
  } catch (const EReadError&) {
    return nullptr;
  } catch (const ENotCanonical&) {
    return nullptr;
  }
}

// The world-state classes the player saves, each a fresh object, behind a
// save container: its check reads a file as loading it would.
class TSaveCheck {
 public:
  TSaveCheck() : Save(Tree) {
    Save.Register(101, System);
    Save.Register(104, Hero, [] {
      auto scratch = std::make_unique<TQelgParty>();
      scratch->LoadsMapOnRead = false;
      return scratch;
    });
    for (TQelgShip* vehicle : {&Boat, &Ship, &Airship}) {
      // Copied into a local so that the factory holds the number itself, not the loop's pointer.
      // Kind 1 registers as chunk 105.
      const int32_t kind = vehicle->Kind;
      Save.Register(static_cast<uint32_t>(104 + kind), *vehicle, [kind] { return std::make_unique<TQelgShip>(kind); });
    }
    Save.Register(108, Heroes);
    Save.Register(109, Party);
    Save.Register(110, Teleports);
    Save.Register(111, Map);
    Save.Register(112, Panorama);
    Save.Register(113, Scripter);
    Save.Register(114, CommonEvents);
  }
  void Check(std::span<const uint8_t> bytes) const { Save.CheckBytes(bytes); }

 private:
  // Must stay declared before Save, whose constructor takes it: members are built in declaration
  // order, whatever the initializer list says.
  TQelMapTree Tree;
  TQelgSaveData Save;
  TQelgSystem System;
  TQelgParty Hero;
  TQelgShip Boat{TQelgShip::kBoat};
  TQelgShip Ship{TQelgShip::kShip};
  TQelgShip Airship{TQelgShip::kAirship};
  TQelgPlayer Heroes;
  TQelgPartyInfo Party;
  TQelgTeleport Teleports;
  TQelgMap Map;
  TQelgPanorama Panorama;
  TQelgScripter Scripter;
  TQelgCommonEvent CommonEvents;
};

// Accepts the signed and the unsigned reading of 32 bits: -1 and 4294967295 both pass, and the
// caller's cast makes them the same number.
int64_t Int32Of(const TJson& json, const char* what) {
  if (!json.is_number_integer()) throw EJsonShape(std::string(what) + ": expected an integer");
  const int64_t value = json.is_number_unsigned() ? static_cast<int64_t>(json.get<uint64_t>()) : json.get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<uint32_t>::max()) {
    throw EJsonShape(std::string(what) + ": out of range");
  }
  return value;
}

}  // namespace

TJson TDataFiles::Dump(std::span<const uint8_t> bytes, std::string& warning) {
  warning.clear();
  TStreamReader stream(bytes);
  try {
    const uint32_t length = ReadCanonicalBer(stream);
    if (length <= kMaxHeaderLength && length <= stream.Remaining()) {
      const auto text = stream.ReadSpan(length);
      TJson json = DumpTyped(stream, std::string(text.begin(), text.end()));
      // Catches differences that raised no error while reading. An EJsonShape from Build also
      // lands in the handlers below, so each of these failures ends in Raw with a reason in
      // warning.
      if (Build(json) == TBytes(bytes.begin(), bytes.end())) return json;
      warning = "the file does not come back from its typed form";
    } else {
      warning = "no header string";
    }
  } catch (const EReadError&) {
    warning = "the file is broken (Stream read error)";
  } catch (const ENotCanonical&) {
    warning = "the file's framing is not in its shortest form";
  } catch (const EJsonShape& e) {
    warning = e.what();
  }
  return Raw(bytes);
}

void TDataFiles::Check(std::span<const uint8_t> bytes) {
  TStreamReader stream(bytes);
  // Read only to choose the reader; each reader then gets the whole file again, header included.
  // The loaded objects are dropped, as only an exception counts.
  const std::string header = ReadBerString(stream);
  if (header == kDataBaseHeader) {
    std::make_unique<TQelDataBase>()->LoadFromBytes(bytes);
  } else if (header == kMapTreeHeader) {
    TQelMapTree().ReadFile(bytes);
  } else if (header == kMapUnitHeader) {
    TQelMap().ReadFile(bytes);
  } else if (header == kSaveHeader) {
    std::make_unique<TSaveCheck>()->Check(bytes);
  } else {
    throw EReadError(kBadHeaderMessage);
  }
}

TJson TDataFiles::Raw(std::span<const uint8_t> bytes) {
  TJson json = TJson::object();
  json["$file"] = HeaderJson(bytes);
  json["$hex"] = TChunkJson::Hex(bytes);
  return json;
}

std::string TDataFiles::DataBaseTableName(uint32_t id) { return TopName(kDataBaseNames, id); }

std::vector<uint8_t> TDataFiles::Build(const TJson& json) {
  if (!json.is_object()) throw EJsonShape("expected a file object");
  // "$hex" wins over every other key, so a raw document builds even when its "$file" is null.
  if (json.contains("$hex")) return TChunkJson::Unhex(json["$hex"].get<std::string>());
  if (!json.contains("$file") || !json["$file"].is_string()) throw EJsonShape("missing \"$file\"");
  // The text is in the code page the document names, Shift-JIS when it names none.
  TTextEncoding encoding;
  if (json.contains("$encoding")) {
    // A value that is not a string and a name that is not known both end as an empty optional and
    // share one error; dump() can print either.
    const auto named = json["$encoding"].is_string() ? TTextEncoding::FromName(json["$encoding"].get<std::string>())
                                                    : std::nullopt;
    if (!named) throw EJsonShape("\"$encoding\": " + UnknownEncodingMessage(json["$encoding"].dump()));
    encoding = *named;
  }
  // Must come before the first text conversion and live until the last builder call, since they
  // work in the current game encoding.
  const TScopedGameEncoding scoped(encoding);
  const std::string header = TChunkJson::TextFromJson(json["$file"]);
  TStreamWriter out;
  WriteBerString(out, header);
  const TJson& body = json;  // "$file" is passed over by the record builder
  if (header == kDataBaseHeader || header == kSaveHeader) {
    TChunkJson::BuildRecord(body, header == kDataBaseHeader ? DataBaseSlots() : SaveSlots(), false, out);
  } else if (header == kMapTreeHeader) {
    // The parts below fall back to defaults when absent, so a misspelt "TreeOrder" would quietly
    // give an empty order if unknown keys were let through.
    for (const auto& [key, value] : body.items()) {
      if (key != "$file" && key != "$encoding" && key != "Items" && key != "TreeOrder" && key != "SelectedItem" && key != "StartPositions") {
        throw EJsonShape("unknown key \"" + key + "\" in a map tree");
      }
    }
    // Same sequence as in DumpTyped: items, count, IDs, selected item, start positions. Without
    // any of these keys the result is an empty list, a count of 0, item 0 and an empty record.
    TChunkJson::BuildList(body.value("Items", TJson::array()), MapTreeItemBinding(), out);
    const TJson order = body.value("TreeOrder", TJson::array());
    if (!order.is_array()) throw EJsonShape("TreeOrder: expected an array of map IDs");
    WriteBer(out, static_cast<uint32_t>(order.size()));
    for (const TJson& id : order) WriteBer(out, static_cast<uint32_t>(Int32Of(id, "TreeOrder")));
    WriteBer(out, static_cast<uint32_t>(Int32Of(body.value("SelectedItem", TJson(0)), "SelectedItem")));
    TChunkJson::BuildRecord(body.value("StartPositions", TJson::object()), TSlotTable::Of(StartPositionBinding()),
                            true, out);
  } else if (header == kMapUnitHeader) {
    for (const auto& [key, value] : body.items()) {
      if (key != "$file" && key != "$encoding" && key != "Map") throw EJsonShape("unknown key \"" + key + "\" in a map unit");
    }
    TChunkJson::BuildRecord(body.value("Map", TJson::object()), TSlotTable::Of(MapBinding()), true, out);
  } else {
    throw EJsonShape("unknown file kind \"" + header + "\"");
  }
  return out.Take();
}
