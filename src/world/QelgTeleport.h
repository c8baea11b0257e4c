// The escape point (item 0, always present) and the destinations of
// teleport skills, keyed by their map number.
#pragma once

#include <cstdint>

#include "format/Catalog.h"

class TQelgTeleportItem : public TCatalogItem {
 public:
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  // Arriving turns switch SwitchId on when set.
  bool SwitchOn = false;
  int32_t SwitchId = 0;

  const TBinding& Binding() const override;
};

// How a teleport moves the hero to a map and cell.
class TQelgHeroMover {
 public:
  virtual ~TQelgHeroMover() = default;
  virtual void MoveHero(int32_t mapId, int32_t x, int32_t y) = 0;
};

class TQelgTeleport : public TCatalog<TQelgTeleportItem> {
 public:
  TQelgTeleport() { Reset(); }

  // Empty but for the escape point.
  void Reset();
  // Reads the list; a save without the escape point gets one.
  void Read(TStreamReader& stream);

  TQelgTeleportItem& EscapePoint() { return GetOrCreate(0); }
  TQelgTeleportItem* Item(int32_t mapId) const { return Find(mapId); }
  // Creates or replaces the destination of a map.
  void SetItem(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId);
  // Removes a destination; the escape point stays.
  void Remove(int32_t mapId);
  // Leaves any vehicle, transfers the hero to the item (an area's parent
  // map for an area), faces him down, turns the item's switch on and
  // refreshes the event pages.
  void GoTo(const TQelgTeleportItem& item);

  // How GoTo moves the hero (not owned); without a mover the hero is placed
  // at once.
  void AttachMover(TQelgHeroMover* mover) { Mover = mover; }

 private:
  TQelgHeroMover* Mover = nullptr;
};
