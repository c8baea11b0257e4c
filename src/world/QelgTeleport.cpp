/*
 * Keeps a list of destinations keyed by map number, with key 0 reserved for the escape point, and
 * carries out the transfer to one of them. Reset and Read both end by creating item 0, and Remove
 * refuses it, so it outlasts each of them. GoTo works without a party, map tree or mover, but
 * needs the character world.
 */
#include "world/QelgTeleport.h"

#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "world/CharacterWorld.h"
#include "world/QelgParty.h"

const TBinding& TQelgTeleportItem::Binding() const {
  using T = TQelgTeleportItem;
  static const TBinding binding = TBindingOf<T>()
                                      .Int(1, "MapId", &T::MapId, 0)
                                      .Int(2, "X", &T::X, 0)
                                      .Int(3, "Y", &T::Y, 0)
                                      .Bool(4, "SwitchOn", &T::SwitchOn, false)
                                      .Int(5, "SwitchId", &T::SwitchId, 0)
                                      .Build();
  return binding;
}

void TQelgTeleport::Reset() {
  Clear();
  GetOrCreate(0);
}

void TQelgTeleport::Read(TStreamReader& stream) {
  TCatalog<TQelgTeleportItem>::Read(stream);
  GetOrCreate(0);
}

void TQelgTeleport::SetItem(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId) {
  // An existing entry is overwritten, so a map has one destination. GoTo reads MapId, not the key,
  // hence both are set.
  TQelgTeleportItem& item = GetOrCreate(mapId);
  item.MapId = mapId;
  item.X = x;
  item.Y = y;
  item.SwitchOn = switchOn;
  item.SwitchId = switchId;
}

void TQelgTeleport::Remove(int32_t mapId) {
  if (mapId != 0) TCatalog<TQelgTeleportItem>::Remove(mapId);
}

void TQelgTeleport::GoTo(const TQelgTeleportItem& item) {
  // Copied: the transfer may change this list.
  const TQelgTeleportItem target = item;
  if (HasQelgParty()) QelgParty().LeaveVehicleNow();
  int32_t mapId = target.MapId;
  if (HasQelMapTree()) {
    const TQelMapTreeItem* entry = QelMapTree().Find(mapId);
    // An area (type 2) is replaced by its parent: area 12 under map 3 leads to map 3, with X and Y
    // unchanged.
    if (entry != nullptr && entry->ItemType == 2) mapId = entry->ParentID;
  }
  if (Mover != nullptr) {
    Mover->MoveHero(mapId, target.X, target.Y);
  } else if (HasQelgParty()) {
    QelgParty().SetPosition(mapId, target.X, target.Y);
  }
  if (HasQelgParty()) {
    TQelgParty& hero = QelgParty();
    hero.MoveDirection = 2;
    hero.UpdateSpriteDirection();
  }
  TQelgCharacterWorld& world = CharacterWorld();
  // The switch is set before the refresh, so event pages are chosen by its new state.
  if (target.SwitchOn) world.SetSwitch(target.SwitchId, true);
  world.RefreshEventPages();
}
