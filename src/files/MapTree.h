// The map tree: every map and area of the game with its settings (music,
// battle backdrop, what may be done there, encounters), the order in which
// the tree shows them, and the start positions of the party and the
// vehicles. File "Kestrel.qmt" in the game folder: the BER string
// "QelMapTree", the item list, the tree order (BER count, then the map IDs),
// the selected item (BER) and the start-position record, with no chunk
// framing at the top level.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/QelSound.h"
#include "format/Catalog.h"

// A monster group that may be met on a map.
class TQelEncountItem : public TCatalogItem {
 public:
  int32_t MonGroupID = 1;

  const TBinding& Binding() const override;
};

class TQelEncount : public TCatalog<TQelEncountItem> {};

// A map or area of the tree; its ID is the map ID.
class TQelMapTreeItem : public TCatalogItem {
 public:
  int32_t ParentID = 0;
  int32_t Depth = 0;
  uint8_t ItemType = 0;  // 0 root, 1 map, 2 area
  int32_t EditorScrollX = 0;
  int32_t EditorScrollY = 0;
  uint8_t Expanded = 0;
  uint8_t MusicMode = 0;  // 0 inherit, 1 keep playing, 2 play Music
  TQelMusic Music;
  uint8_t BackdropMode = 0;  // 0 inherit, 1 by terrain, 2 Backdrop
  std::string Backdrop;
  uint8_t TeleportAccess = 0;  // 0 inherit, 1 allow, 2 forbid
  uint8_t EscapeAccess = 0;
  uint8_t SaveAccess = 0;
  TQelEncount Encounters;
  int32_t EncounterSteps = 25;
  std::array<int32_t, 4> AreaRect{};  // left, top, right, bottom in tiles

  const TBinding& Binding() const override;
};

// Where a new game starts. Vehicle index 0 party, 1 boat, 2 ship, 3 airship.
class TQelMapStartPosition : public TCatalogBaseItem {
 public:
  int32_t PartyMapID = 0;  // 0: no start position set
  int32_t PartyX = 0;
  int32_t PartyY = 0;
  int32_t BoatMapID = 0;
  int32_t BoatX = 0;
  int32_t BoatY = 0;
  int32_t ShipMapID = 0;
  int32_t ShipX = 0;
  int32_t ShipY = 0;
  int32_t AirshipMapID = 0;
  int32_t AirshipX = 0;
  int32_t AirshipY = 0;

  const TBinding& Binding() const override;

  // 0 for an index outside 0 to 3.
  int32_t StartMap(int vehicle) const;
  int32_t StartX(int vehicle) const;
  int32_t StartY(int vehicle) const;
};

class TQelMapTree : public TCatalog<TQelMapTreeItem> {
 public:
  static constexpr const char* kFileHeader = "QelMapTree";
  static constexpr const char* kMissingMessage = "Event script referenced a map that does not exist.";

  TQelMapTree() = default;
  // The tree order points into the list, so a copy would point into the
  // original.
  TQelMapTree(const TQelMapTree&) = delete;
  TQelMapTree& operator=(const TQelMapTree&) = delete;

  TQelMapTreeItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
  TQelMapTreeItem& GetByIndex(int32_t index) const;
  // The items in the order in which the tree shows them.
  const std::vector<TQelMapTreeItem*>& TreeOrder() const { return Order; }
  TQelMapStartPosition& StartPositions() { return Start; }
  const TQelMapStartPosition& StartPositions() const { return Start; }
  int32_t SelectedItem = 0;  // the editor's, kept

  // Reads GameFolder + "Kestrel.qmt" (or that file in folder, with a
  // trailing '/'). EFileError "The file <path> cannot be opened." when it
  // is missing, EReadError for a broken file, EReferenceError when the tree
  // order names a missing item.
  void Load();
  void Load(const std::string& folder);
  void ReadFile(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteFile() const;
  // Empties the tree: no items, no order, start positions reset.
  void Reset();
  // Appends an existing item to the tree order (EReferenceError when absent).
  void AppendToOrder(int32_t id);

 private:
  std::vector<TQelMapTreeItem*> Order;
  TQelMapStartPosition Start;
};
