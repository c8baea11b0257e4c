/*
 * Reads and writes the map tree file and gives access to its maps and start positions. The file
 * holds a header, the map records, the display order as a list of IDs, the selected item and the
 * start record, and ReadFile and WriteFile must keep that same sequence. In memory the order is a
 * list of pointers into the catalog, so the records have to be there before it is built.
 */
#include "files/MapTree.h"

#include "files/FileIO.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"

const TBinding& TQelEncountItem::Binding() const {
  using E = TQelEncountItem;
  static const TBinding binding = TBindingOf<E>()
      .Int(1, "MonGroupID", &E::MonGroupID, 1)
      .OmitIf([](const E& e) { return e.MonGroupID == 0; })
      .Build();
  return binding;
}

const TBinding& TQelMapTreeItem::Binding() const {
  using T = TQelMapTreeItem;
  static const TBinding binding = TBindingOf<T>()
      .String(1, "Name", &T::Name)
      .Int(2, "ParentID", &T::ParentID, 0)
      .Int(3, "Depth", &T::Depth, 0)
      .Fixed(4, "ItemType", &T::ItemType)
      .Int(5, "EditorScrollX", &T::EditorScrollX, 0)
      .Int(6, "EditorScrollY", &T::EditorScrollY, 0)
      .Byte(7, "Expanded", &T::Expanded, 0)
      .Fixed(11, "MusicMode", &T::MusicMode)
      .Sub(12, "Music", &T::Music)
      .Fixed(21, "BackdropMode", &T::BackdropMode)
      .String(22, "Backdrop", &T::Backdrop)
      .Fixed(31, "TeleportAccess", &T::TeleportAccess)
      .Fixed(32, "EscapeAccess", &T::EscapeAccess)
      .Fixed(33, "SaveAccess", &T::SaveAccess)
      .List(41, "Encounters", &T::Encounters)
      .Int(44, "EncounterSteps", &T::EncounterSteps, 25)
      .Fixed(51, "AreaRect", &T::AreaRect)
      .Build();
  return binding;
}

const TBinding& TQelMapStartPosition::Binding() const {
  using S = TQelMapStartPosition;
  static const TBinding binding = TBindingOf<S>()
      .Int(1, "PartyMapID", &S::PartyMapID, 0)
      .Int(2, "PartyX", &S::PartyX, 0)
      .Int(3, "PartyY", &S::PartyY, 0)
      .Int(11, "BoatMapID", &S::BoatMapID, 0)
      .Int(12, "BoatX", &S::BoatX, 0)
      .Int(13, "BoatY", &S::BoatY, 0)
      .Int(21, "ShipMapID", &S::ShipMapID, 0)
      .Int(22, "ShipX", &S::ShipX, 0)
      .Int(23, "ShipY", &S::ShipY, 0)
      .Int(31, "AirshipMapID", &S::AirshipMapID, 0)
      .Int(32, "AirshipX", &S::AirshipX, 0)
      .Int(33, "AirshipY", &S::AirshipY, 0)
      .Build();
  return binding;
}

int32_t TQelMapStartPosition::StartMap(int vehicle) const {
  // Vehicle 0 is the party on foot, then boat, ship and airship; StartX and StartY use the same
  // numbers. Any other number gives 0, which is also the default of an unset position.
  switch (vehicle) {
    case 0: return PartyMapID;
    case 1: return BoatMapID;
    case 2: return ShipMapID;
    case 3: return AirshipMapID;
    default: return 0;
  }
}

int32_t TQelMapStartPosition::StartX(int vehicle) const {
  switch (vehicle) {
    case 0: return PartyX;
    case 1: return BoatX;
    case 2: return ShipX;
    case 3: return AirshipX;
    default: return 0;
  }
}

int32_t TQelMapStartPosition::StartY(int vehicle) const {
  switch (vehicle) {
    case 0: return PartyY;
    case 1: return BoatY;
    case 2: return ShipY;
    case 3: return AirshipY;
    default: return 0;
  }
}

TQelMapTreeItem& TQelMapTree::GetByIndex(int32_t index) const {
  // The index is a position in the catalog, not a map ID and not a place in Order.
  TQelMapTreeItem* item = ItemAt(index);
  if (item == nullptr) throw EReferenceError(kMissingMessage);
  return *item;
}

void TQelMapTree::Reset() {
  // Order points at items that the catalog holds, so it is emptied before Clear removes them.
  Order.clear();
  Clear();
  SelectedItem = 0;
  Start.Reset();
}

void TQelMapTree::AppendToOrder(int32_t id) { Order.push_back(&Get(id)); }

void TQelMapTree::Load() { Load(GameFolder()); }

void TQelMapTree::Load(const std::string& folder) {
  // No separator is added between folder and file name, so the two must already fit together.
  LoadDataFile(folder + kMapTreeFileName, [this](std::span<const uint8_t> bytes) { ReadFile(bytes); });
}

void TQelMapTree::ReadFile(std::span<const uint8_t> bytes) {
  // Without this a second load would append to the old order. The previous tree is gone from here
  // on, even if reading fails later.
  Reset();
  TStreamReader stream(bytes);
  CheckFileHeader(stream, kFileHeader);
  Read(stream);
  const uint32_t count = ReadBer(stream);
  // Each ID takes at least one byte.
  if (count > stream.Remaining()) stream.FailHere();
  Order.reserve(count);
  for (uint32_t i = 0; i < count; ++i) AppendToOrder(static_cast<int32_t>(ReadBer(stream)));
  SelectedItem = static_cast<int32_t>(ReadBer(stream));
  Start.Read(stream);
}

std::vector<uint8_t> TQelMapTree::WriteFile() const {
  TStreamWriter stream;
  WriteBerString(stream, kFileHeader);
  Write(stream);
  WriteBer(stream, static_cast<uint32_t>(Order.size()));
  // Pointers mean nothing in a file, so each one is written as its item's ID, which AppendToOrder
  // turns back into a pointer on loading.
  for (const TQelMapTreeItem* item : Order) WriteBer(stream, static_cast<uint32_t>(item->ID));
  WriteBer(stream, static_cast<uint32_t>(SelectedItem));
  Start.Write(stream);
  return stream.Take();
}
