/*
 * Walks the data of a game folder and prints a line for each failed load, missing file or dangling
 * ID. Run loads the database and the map tree first, because the ID checks look entries up in them
 * through the checker's Db and Tree pointers. It then settles the text encoding and goes through
 * the database, the tree, the map units and the saves. File names are found by a generic walk over
 * the record bindings, while IDs are checked by code written for each kind of script command,
 * condition and record. Problems are counted in Report, and that count decides the result.
 */
#include "GameCheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/DataFiles.h"
#include "app/GameEncoding.h"
#include "shell/TextEncoding.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/FileIO.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "world/MapGenerator.h"
#include "files/SaveData.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"
#include "shell/ResourceFinder.h"
#include "shell/ShiftJis.h"

namespace {

// A file named in the data: folder and the extensions tried.
struct TResourceKind {
  const char* Folder;
  const TExtensionList* Extensions;
};

// Each kind named here is used by a script command in TChecker::Command; kinds that only the field
// table needs are written out inside that table.
const TResourceKind kCharSet{"CharSet", &PictureExtensions};
const TResourceKind kFaceSet{"FaceSet", &PictureExtensions};
const TResourceKind kPicture{"Picture", &PictureExtensions};
const TResourceKind kPanorama{"Panorama", &PictureExtensions};
const TResourceKind kBackdrop{"Backdrop", &PictureExtensions};
const TResourceKind kMusic{"Music", &MusicExtensions};
const TResourceKind kSound{"Sound", &SoundExtensions};
const TResourceKind kSystem{"System", &PictureExtensions};
const TResourceKind kMovie{"Movie", &MovieExtensions};

// A string field of a record class that names a file.
struct TResourceField {
  // The binding's address stands for the record class: Resources compares it with the binding of
  // the record in hand.
  const TBinding* Record;
  const char* Field;
  TResourceKind Kind;
};

// Creates one default object of the class just to reach its binding, and keeps it static so the
// returned pointer stays valid. The match in Resources relies on all objects of a class returning
// the same binding object.
template <class T>
const TBinding* BindingOf() {
  static const T instance;
  return &instance.Binding();
}

// The generic walk checks only the fields listed here, so a new string field that names a file
// needs a row. Field must equal the binding's row name exactly; a misspelt name matches nothing
// and raises no error.
const std::vector<TResourceField>& ResourceFields() {
  static const std::vector<TResourceField> fields = {
      {BindingOf<TQelMusic>(), "FileName", kMusic},
      {BindingOf<TQelSound>(), "FileName", kSound},
      {BindingOf<TQelPlayerItem>(), "SpriteFile", kCharSet},
      {BindingOf<TQelPlayerItem>(), "FaceFile", kFaceSet},
      {BindingOf<TQelMonsterItem>(), "PictureFile", {"Monster", &PictureExtensions}},
      {BindingOf<TQelAnimationItem>(), "FileName", {"Battle", &PictureExtensions}},
      {BindingOf<TQelBattleMyCharacterItem>(), "FileName", {"BattleCharSet", &PictureExtensions}},
      {BindingOf<TQelCBAWeaponItem>(), "FileName", {"BattleWeapon", &PictureExtensions}},
      {BindingOf<TQelChipSetItem>(), "ChipSetFile", {"ChipSet", &PictureExtensions}},
      {BindingOf<TQelSystem>(), "BoatCharSet", kCharSet},
      {BindingOf<TQelSystem>(), "ShipCharSet", kCharSet},
      {BindingOf<TQelSystem>(), "AirshipCharSet", kCharSet},
      {BindingOf<TQelSystem>(), "TitlePicture", {"Title", &PictureExtensions}},
      {BindingOf<TQelSystem>(), "GameOverPicture", {"GameOver", &PictureExtensions}},
      {BindingOf<TQelSystem>(), "SystemGraphic", kSystem},
      {BindingOf<TQelSystem>(), "SystemGraphic2", {"System2", &PictureExtensions}},
      {BindingOf<TQelSystem>(), "FramePicture", {"Frame", &PictureExtensions}},
      {BindingOf<TQelSystem>(), "TestBattleBackdrop", kBackdrop},
      {BindingOf<TQelEventPageItem>(), "CharSet", kCharSet},
      {BindingOf<TQelMapTreeItem>(), "Backdrop", kBackdrop},
      {BindingOf<TQelMap>(), "PanoramaName", kPanorama},
  };
  return fields;
}

// The bytes are converted from the current game encoding, whatever the parameter name says. Run
// therefore puts the chosen encoding in force before it starts the walks that print names.
std::string Quoted(const std::string& sjis) {
  std::string text(1, '"');
  text += GameEncoding().ToUtf8(sjis);
  text += '"';
  return text;
}

// Holds the state of one run: where to read, where to report, the problem count and the tables
// that IDs are looked up in. The tables are borrowed from Run, which keeps them alive until it
// returns.
class TChecker {
 public:
  TChecker(std::string folder, std::ostream& out) : Folder(std::move(folder)), Out(out) {}

  // Counts report lines, not distinct causes: a missing picture named by two commands adds 2.
  int Problems = 0;

  void Report(const std::string& place, const std::string& problem) {
    Out << place << ": " << problem << '\n';
    ++Problems;
  }

  // Loads a file with load; reports the failure (on one line) and returns
  // false.
  bool Load(const std::string& file, const std::function<void(std::span<const uint8_t>)>& load) {
    // Errors from reading and from parsing both end here, so a broken file costs one report line
    // and the run goes on with the next file.
    try {
      // The name is appended directly, so Folder must already end in a delimiter; Run sees to
      // that.
      LoadDataFile(Folder + file, load);
      return true;
    } catch (const std::exception& e) {
      std::string message = e.what();
      std::replace(message.begin(), message.end(), '\r', ' ');
      Report(file, "cannot be loaded: " + message);
      return false;
    }
  }

  void Resource(const std::string& place, const std::string& name, const TResourceKind& kind) {
    // An empty name and the literal "(OFF)" both count as naming no file, so there is nothing to
    // look for.
    if (name.empty() || name == "(OFF)") return;
    const std::string found = FindResourceFile(name, kind.Folder, *kind.Extensions);
    // Getting the same name back is taken to mean that nothing was found; a hit is expected to
    // differ from the bare name.
    if (found == name) Report(place, std::string(kind.Folder) + " file " + Quoted(name) + " not found");
  }

  // Every named file of a record tree, by the resource field table.
  void Resources(const std::string& place, const TCatalogBaseItem& record) {
    // Recurses through sub-records and lists, adding the field name, and for list items the ID, to
    // place at each level. A report thus shows the whole path down to the field that holds the
    // name.
    const TBinding& binding = record.Binding();
    for (const TFieldBinding& row : binding.Rows()) {
      if (row.Kind == TFieldKind::String) {
        for (const TResourceField& field : ResourceFields()) {
          // The field name alone is not enough: FileName occurs in the music, sound and animation
          // records among others, and each looks in a different folder.
          if (field.Record == &binding && row.Name == std::string(field.Field)) {
            Resource(place + " " + row.Name, row.Access->GetString(record), field.Kind);
          }
        }
      } else if (row.Kind == TFieldKind::SubRecord) {
        Resources(place + " " + row.Name, row.Access->GetSub(record));
      } else if (row.Kind == TFieldKind::List) {
        const TCatalogBase& list = row.Access->GetList(record);
        for (int32_t i = 0; i < list.Count(); ++i) {
          // i is a position in the list, not an ID. The two can differ, so the report takes the
          // number from the item itself.
          const TCatalogItem* item = list.ItemAtBase(i);
          Resources(place + " " + row.Name + " " + std::to_string(item->ID), *item);
        }
      }
    }
  }

  template <class TList>
  void ResourcesOfList(const std::string& place, const TList& list) {
    for (const auto& item : list) Resources(place + " " + std::to_string(item.ID), item);
  }

  // -------------------------------------------------------------------------
  // References

  const TQelDataBase* Db = nullptr;
  // Run sets this, like Db, only after a successful load. While it is null, map references are not
  // checked.
  const TQelMapTree* Tree = nullptr;

  // Gives an id of 0 no special treatment. Callers for whom 0 means "none" have to test for it
  // first, as MapTree does with the start positions.
  template <class TList>
  void Exists(const std::string& place, const TList* list, int32_t id, const char* what) {
    // A null list means that its file failed to load, which has been reported already. Skipping
    // the lookup avoids both a null dereference and a false report for every reference.
    if (list != nullptr && list->Find(id) == nullptr) {
      Report(place, std::string(what) + " " + std::to_string(id) + " does not exist");
    }
  }
  // Turns a pointer to a database member into a pointer to that table, or null without a database,
  // which Exists then skips.
  template <class TList>
  const TList* Table(const TList TQelDataBase::*table) const {
    return Db != nullptr ? &(Db->*table) : nullptr;
  }
  // This and the similar checks below share one signature, so that Range and the operand helper in
  // Command can take any of them as a member pointer.
  void Switch(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::Switch), id, "switch"); }
  void Variable(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::Variable), id, "variable"); }
  void Item(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::Item), id, "item"); }
  void Hero(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::Player), id, "hero"); }
  void MonGroup(const std::string& place, int32_t id) {
    Exists(place, Table(&TQelDataBase::MonGroup), id, "monster group");
  }
  void Monster(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::Monster), id, "monster"); }
  void CommonEvent(const std::string& place, int32_t id) {
    Exists(place, Table(&TQelDataBase::CommonEvent), id, "common event");
  }
  void ChipSet(const std::string& place, int32_t id) { Exists(place, Table(&TQelDataBase::ChipSet), id, "tileset"); }
  void Map(const std::string& place, int32_t id) { Exists(place, Tree, id, "map"); }

  // A first..last range of switches or variables.
  void Range(const std::string& place, int32_t kind, int32_t first, int32_t last,
             void (TChecker::*check)(const std::string&, int32_t)) {
    // Kind 0 checks a single entry. Kind 1 checks just the two ends, so 5 to 9 looks up 5 and 9,
    // and a range whose last is below its first is skipped.
    if (kind == 0) {
      (this->*check)(place, first);
    } else if (kind == 1 && last >= first) {
      (this->*check)(place, first);
      (this->*check)(place, last);
    } else if (kind == 2) {
      // Here first is itself a variable's ID, whatever check was passed in; the entry it leads to
      // is known only at run time.
      Variable(place, first);
    }
  }

  void Script(const std::string& place, const TQelEventScriptList& script) {
    int32_t index = 0;
    for (const TQelEventScriptLine& line : script) {
      ++index;
      Command(place + " line " + std::to_string(index), line);
    }
  }

  // Checks the IDs and file names a single command carries. Codes without a case pass unchecked,
  // so a new command that names an entry or a file needs one here.
  void Command(const std::string& at, const TQelEventScriptLine& line) {
    auto arg = [&line](int32_t i) { return line.Arg(i); };
    // An operand pair (k, v): a constant when k is 0, a variable when k is 1.
    auto operand = [&](int32_t k, void (TChecker::*check)(const std::string&, int32_t)) {
      // operand(1, &TChecker::Item) reads arguments 1 and 2: the values 0 and 12 look up item 12,
      // while 1 and 12 look up variable 12. Other kinds are ignored.
      if (arg(k) == 0) (this->*check)(at, arg(k + 1));
      if (arg(k) == 1) Variable(at, arg(k + 1));
    };
    switch (line.Code) {
      case kCmdBattleCallCommonEvent: CommonEvent(at, arg(0)); break;
      // Argument 1 is a common event's ID only when argument 0 is 0; the other forms are not
      // looked up.
      case kCmdCallEvent: if (arg(0) == 0) CommonEvent(at, arg(1)); break;
      case kCmdChangeSwitches: Range(at, arg(0), arg(1), arg(2), &TChecker::Switch); break;
      case kCmdChangeVariables: Range(at, arg(0), arg(1), arg(2), &TChecker::Variable); break;
      case kCmdChangeItems: operand(1, &TChecker::Item); break;
      case kCmdChangeParty: operand(1, &TChecker::Hero); break;
      case kCmdChangeHeroName: case kCmdChangeHeroTitle: Hero(at, arg(0)); break;
      case kCmdChangeHeroSprite: Hero(at, arg(0)); Resource(at, line.Text, kCharSet); break;
      case kCmdChangeHeroFace: Hero(at, arg(0)); Resource(at, line.Text, kFaceSet); break;
      case kCmdChangeVehicleSprite: Resource(at, line.Text, kCharSet); break;
      case kCmdFace: Resource(at, line.Text, kFaceSet); break;
      case kCmdBattle:
        // The monster group is given directly or through a variable, depending on argument 0. The
        // text counts as a backdrop name only when argument 2 is 1.
        if (arg(0) == 0) MonGroup(at, arg(1));
        if (arg(0) == 1) Variable(at, arg(1));
        if (arg(2) == 1) Resource(at, line.Text, kBackdrop);
        break;
      case kCmdTransfer: Map(at, arg(0)); break;
      case kCmdChangeTileset: ChipSet(at, arg(0)); break;
      case kCmdShowPicture: Resource(at, line.Text, kPicture); break;
      case kCmdChangePanorama: Resource(at, line.Text, kPanorama); break;
      case kCmdPlayMusic: case kCmdSystemMusic: Resource(at, line.Text, kMusic); break;
      case kCmdPlaySound: case kCmdSystemSound: Resource(at, line.Text, kSound); break;
      case kCmdSystemGraphic: Resource(at, line.Text, kSystem); break;
      case kCmdPlayMovie: Resource(at, line.Text, kMovie); break;
      case kCmdChangeBattleBackdrop: Resource(at, line.Text, kBackdrop); break;
      default: break;
    }
  }

  void Condition(const std::string& place, const TQelEventCondition& c) {
    // An ID is looked up only when its flag is set, so a number left in a switched-off condition
    // causes no report.
    if (c.Has(TQelEventCondition::kSwitchA)) Switch(place + " condition", c.SwitchAID);
    if (c.Has(TQelEventCondition::kSwitchB)) Switch(place + " condition", c.SwitchBID);
    if (c.Has(TQelEventCondition::kVariable)) Variable(place + " condition", c.VariableID);
    if (c.Has(TQelEventCondition::kItem)) Item(place + " condition", c.ItemID);
    if (c.Has(TQelEventCondition::kHero)) Hero(place + " condition", c.HeroID);
  }

  void Trigger(const std::string& place, const TQelBattleEventTrigger& t) {
    if (t.Has(TQelBattleEventTrigger::kSwitchA)) Switch(place + " condition", t.SwitchAID);
    if (t.Has(TQelBattleEventTrigger::kSwitchB)) Switch(place + " condition", t.SwitchBID);
    if (t.Has(TQelBattleEventTrigger::kVariable)) Variable(place + " condition", t.VariableID);
    if (t.Has(TQelBattleEventTrigger::kHeroState)) Hero(place + " condition", t.HeroID);
  }

  // Works in two passes. The first follows IDs in common events and monster groups, which needs
  // code that knows the fields; the second runs the generic file name walk over every table.
  void DataBase(const TQelDataBase& db) {
    const std::string file = kDataBaseFileName;
    for (const TQelCommonEventItem& event : db.CommonEvent) {
      const std::string place = file + ": common event " + std::to_string(event.ID);
      if (event.SwitchCondition) Switch(place + " condition", event.SwitchID);
      Script(place, event.Script);
    }
    for (const TQelMonGroupItem& group : db.MonGroup) {
      const std::string place = file + ": monster group " + std::to_string(group.ID);
      for (const TQelMonGroupMonsterItem& member : group.Members) {
        Monster(place + " member " + std::to_string(member.ID), member.MonsterID);
      }
      for (const TQelBattleEventPageItem& page : group.BattleEvents) {
        const std::string at = place + " page " + std::to_string(page.ID);
        Trigger(at, page.Trigger);
        Script(at, page.Script);
      }
    }
    for (const TQelDataBase::TTableSlot& slot : db.Tables()) {
      const std::string place = file + ": " + TDataFiles::DataBaseTableName(slot.ID);
      // A slot holds either a single record or a list. The continue keeps List from being used for
      // a slot of the first sort.
      if (slot.Record != nullptr) {
        Resources(place, *slot.Record);
        continue;
      }
      for (int32_t i = 0; i < slot.List->Count(); ++i) {
        const TCatalogItem* item = slot.List->ItemAtBase(i);
        Resources(place + " " + std::to_string(item->ID), *item);
      }
    }
  }

  void MapTree(const TQelMapTree& tree) {
    const std::string file = kMapTreeFileName;
    for (const TQelMapTreeItem& item : tree) {
      const std::string place = file + ": map " + std::to_string(item.ID);
      for (const TQelEncountItem& encounter : item.Encounters) {
        MonGroup(place + " encounter " + std::to_string(encounter.ID), encounter.MonGroupID);
      }
      Resources(place, item);
    }
    const TQelMapStartPosition& start = tree.StartPositions();
    // Map ID 0 means that no start position is set, so it is not looked up.
    if (start.PartyMapID != 0) Map(file + ": party start", start.PartyMapID);
    if (start.BoatMapID != 0) Map(file + ": boat start", start.BoatMapID);
    if (start.ShipMapID != 0) Map(file + ": ship start", start.ShipMapID);
    if (start.AirshipMapID != 0) Map(file + ": airship start", start.AirshipMapID);
  }

  void MapUnit(const std::string& file, const TQelMap& map) {
    ChipSet(file + ": map", map.ChipSetID);
    Resources(file + ": map", map);
    if (map.GeneratorEnabled) Generator(file + ": map", map);
    for (const TQelEventItem& event : map.Events) {
      for (const TQelEventPageItem& page : event.Pages) {
        const std::string place = file + ": event " + std::to_string(event.ID) + " page " + std::to_string(page.ID);
        Condition(place, page.Condition);
        Script(place, page.Script);
      }
    }
  }

  // A generated map the player cannot build keeps its stored layers.
  void Generator(const std::string& place, const TQelMap& map) {
    // Reports without returning, so one map can be listed for its size and again for each bad
    // tile. The message spells the minimum out as text and has to change together with the two
    // constants.
    if (map.Width < TQelMapGenerator::kMinWidth || map.Height < TQelMapGenerator::kMinHeight)
      Report(place, "generated map of " + std::to_string(map.Width) + " x " + std::to_string(map.Height) +
                        " cells is too small to generate (3 x 4 at least); its stored layers are shown");
    // The bound is inclusive: kFloorB is the last entry checked.
    for (int32_t entry = 0; entry <= TQelMapGeneratorSettings::kFloorB; ++entry) {
      const int32_t tile = map.GeneratorTile(entry);
      if (tile > TQelMapGenerator::kHighestLowerTile)
        Report(place, "generator tile " + std::to_string(entry) + " is " + std::to_string(tile) +
                          ", which no lower-layer tile has; the stored layers are shown");
    }
  }

  std::string Folder;
  // Only a reference: the stream must outlive the checker.
  std::ostream& Out;
};

}  // namespace

bool TGameCheck::Run(const std::string& gameFolder, const std::string& runtimePackage, std::ostream& out,
                     const std::string& encodingOption) {
  const std::string folder = IncludeTrailingDelimiter(gameFolder);
  SetGameFolder(folder);
  SetRuntimePackageOverride(runtimePackage);
  // The game folder and the resource index are global and outlive a call, so entries from a folder
  // checked earlier must go before this one is searched.
  ClearResourceIndex();
  TChecker checker(folder, out);

  // Lives until Run returns, because checker.Db points to it during all the later checks.
  auto database = std::make_unique<TQelDataBase>();
  if (checker.Load(kDataBaseFileName, [&](std::span<const uint8_t> bytes) { database->LoadFromBytes(bytes); })) {
    checker.Db = database.get();
  }
  auto tree = std::make_unique<TQelMapTree>();
  // A tree that fails to load is still passed to the encoding choice below, but its pointer stays
  // null, so neither it nor any map unit is walked.
  if (checker.Load(kMapTreeFileName, [&](std::span<const uint8_t> bytes) { tree->ReadFile(bytes); })) {
    checker.Tree = tree.get();
  }
  // The code page of the game's text: names are shown and looked up in it.
  const TEncodingChoice encoding = ChooseGameEncoding(encodingOption, folder, *database, *tree);
  // Stays in force until Run returns, covering every lookup and quoted name below.
  const TScopedGameEncoding scoped(encoding.Encoding);
  // Cleared a second time because the encoding has changed since the first, and names are looked
  // up in it.
  ClearResourceIndex();
  out << "encoding: " << encoding.Encoding.Name() << " (" << encoding.Encoding.Description() << ") from "
      << encoding.Source << ": " << encoding.Reason << "\n";
  if (checker.Db != nullptr) checker.DataBase(*database);
  if (checker.Tree != nullptr) {
    checker.MapTree(*tree);
    for (const TQelMapTreeItem& item : *tree) {
      if (item.ItemType != 1) continue;  // the root and areas have no map unit
      const std::string file = MapUnitFileName(item.ID);
      // Tested before loading, so that a missing unit is reported against the tree entry that
      // needs it instead of as a failed load.
      if (!DataFileExists(folder + file)) {
        checker.Report(std::string(kMapTreeFileName) + ": map " + std::to_string(item.ID),
                       "map unit " + file + " is missing");
        continue;
      }
      TQelMap map;
      if (checker.Load(file, [&](std::span<const uint8_t> bytes) { map.ReadFile(bytes); })) checker.MapUnit(file, map);
    }
  }
  for (int slot = 1; slot <= 15; ++slot) {
    const std::string name = SaveFileName(slot);
    // An unused slot is normal and no problem. A save that exists is only test-loaded; the IDs
    // inside it are not looked up.
    if (!DataFileExists(folder + name)) continue;
    // The whole save, as loading it would read it.
    checker.Load(name, [](std::span<const uint8_t> bytes) { TDataFiles::Check(bytes); });
  }
  if (checker.Problems == 0) out << "no problems found\n";
  return checker.Problems == 0;
}
