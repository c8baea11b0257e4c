/*
 * Keeps the live state of the hero's map: it loads the map unit, places and moves the camera, and
 * answers lookups of tiles, passability and characters. LoadMap sets Unit and Tileset, on which
 * the later lookups rest; without a unit, sizes are 0 and passage is refused. Camera steps made
 * through Shift go on to the panorama and the screen effects. Overrides held here win over the map
 * unit's own settings. Lookups by cell use the Cells index while its count matches the
 * enumeration, and otherwise walk the characters in the same numbering.
 */
#include "world/QelgMap.h"

#include <algorithm>
#include <numeric>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "platform/Errors.h"
#include "world/MapLayerGenerator.h"
#include "world/QelgMapCharacter.h"
#include "world/QelgPanorama.h"
#include "world/ScreenEffects.h"
#include "world/WorldMath.h"

namespace {

using C = TQelgMap;

std::array<uint8_t, TQelgMap::kChips> Identity() {
  std::array<uint8_t, TQelgMap::kChips> table{};
  std::iota(table.begin(), table.end(), uint8_t{0});
  return table;
}

// Wall autotile shapes that a star tile above leaves passable.
bool OpenWallShape(int32_t lowerTile) {
  // The shape is the remainder within a block of 50 tile values: 4070 leaves 20 and counts as
  // open, 4074 leaves 24 and does not.
  switch (FloorMod(lowerTile, 50)) {
    case 20: case 21: case 22: case 23:
    case 33: case 34: case 35: case 36: case 37:
    case 42: case 43: case 45: case 46:
      return true;
    default:
      return false;
  }
}

constexpr uint8_t kDirectionBits = kPassDown | kPassLeft | kPassRight | kPassUp;

// One camera axis: wrapped on a looping map, else clamped to 0 .. the map
// size less the screen. A map smaller than the screen has a negative bound,
// which every value of 0 or more gives.
int32_t ClampOrWrap(int64_t value, int32_t cells, int32_t screenUnits, bool loops) {
  // On a looping map 40 cells wide the span is 10240, so -256 becomes 9984. Without looping -256
  // becomes 0, and values above 10240 - 5120 = 5120 stop there.
  const int64_t span = static_cast<int64_t>(cells) * TQelgMap::kCellUnits;
  if (loops && span > 0) return static_cast<int32_t>(FloorMod(value, span));
  if (value < 0) return 0;
  return static_cast<int32_t>(std::min(value, span - screenUnits));
}

// A layer value after substitution through table for values base .. base + 143.
int32_t Substituted(int32_t value, int32_t base, const std::array<uint8_t, TQelgMap::kChips>& table) {
  // A value of 5007 with base 5000 reads table entry 7; if that holds 12, the result is 5012.
  if (value >= base && value < base + TQelgMap::kChips) return base + table[static_cast<size_t>(value - base)];
  return value;
}

}  // namespace

// The header fills both tables with zeros, which would turn every chip into chip 0, so a new map
// needs the identity tables before its first tile lookup.
TQelgMap::TQelgMap() {
  LowerSubstitution = Identity();
  UpperSubstitution = Identity();
}

const TBinding& TQelgMap::Binding() const {
  // Built on the first call and shared by later ones. The defaults -1 for EncounterSteps and 0 for
  // TilesetOverride are the values that EncounterRate and EffectiveTileset take as "no override".
  static const TBinding binding = TBindingOf<C>()
      .Int(1, "ScrollX", &C::ScrollX, 0)
      .Int(2, "ScrollY", &C::ScrollY, 0)
      .Int(3, "EncounterSteps", &C::EncounterSteps, -1)
      .Int(5, "TilesetOverride", &C::TilesetOverride, 0)
      .List(11, "Events", &C::Events)
      .Fixed(21, "LowerSubstitution", &C::LowerSubstitution, Identity())
      .Fixed(22, "UpperSubstitution", &C::UpperSubstitution, Identity())
      .String(32, "PanoramaName", &C::PanoramaName)
      .Bool(33, "PanoramaHorizontalScroll", &C::PanoramaHorizontalScroll, false)
      .Bool(34, "PanoramaVerticalScroll", &C::PanoramaVerticalScroll, false)
      .Bool(35, "PanoramaHorizontalAuto", &C::PanoramaHorizontalAuto, false)
      .Int(36, "PanoramaHorizontalSpeed", &C::PanoramaHorizontalSpeed, 0)
      .Bool(37, "PanoramaVerticalAuto", &C::PanoramaVerticalAuto, false)
      .Int(38, "PanoramaVerticalSpeed", &C::PanoramaVerticalSpeed, 0)
      .Build();
  return binding;
}

void TQelgMap::Reset() {
  DropCharacterIndex();
  TCatalogBaseItem::Reset();
}

void TQelgMap::Read(TStreamReader& stream) {
  // Reading resets the record; the events the map load created stand unless
  // the saved ones are taken.
  DropCharacterIndex();
  TQelgEvent loaded = std::move(Events);
  Events.Clear();
  // Cleared before the read so that afterwards the flag tells whether this read took the saved
  // events.
  Events.TookSaved = false;
  TCatalogBaseItem::Read(stream);
  if (!Events.TookSaved) Events = std::move(loaded);
  if (Unit == nullptr) return;
  // A saved tileset change applies again; a save naming a tileset the
  // database lacks keeps the tileset in use (the map unit's after a load).
  if (HasDataBase()) {
    if (const TQelChipSetItem* found = QelChipSet().Find(EffectiveTileset())) {
      Tileset = found;
      if (Listener != nullptr) Listener->TilesetChanged(*Tileset);
    }
  }
  // Must follow the read of ScrollX and ScrollY, because a reload starts the panorama offsets from
  // them.
  if (Panorama != nullptr) ConfigurePanorama(true);
}

void TQelgMap::AttachMap(const TQelMap* unit, const TQelChipSetItem* tileset) {
  Unit = unit;
  Tileset = tileset;
}

// --- Loading.

void TQelgMap::LoadMap(bool reset) {
  // Without reset the overrides and substitution tables carry over to the new map. With it they
  // are already gone when a missing hero or map number 0 throws below.
  if (reset) Reset();
  const int32_t mapId = HeroMapId();
  if (mapId == 0) throw EReferenceError(kNoMapMessage);
  TQelMap& unit = QelMap();
  // The running events point into the map unit that is about to be replaced.
  DropCharacterIndex();
  Events.Clear();
  unit.LoadMap(mapId);
  if (unit.GeneratorEnabled && Generator != nullptr) Generator->GenerateLayers(unit);
  // Set before the calls below: EffectiveTileset falls back on the unit's ChipSetID, and the
  // camera limits come from its layer size.
  Unit = &unit;
  ResolveTileset();
  if (Listener != nullptr) Listener->MapLoaded();
  const TQelgMapCharacter* hero = Cast != nullptr ? Cast->Hero() : nullptr;
  const int64_t heroX = hero != nullptr ? hero->CellX() : 0;
  const int64_t heroY = hero != nullptr ? hero->CellY() : 0;
  // Puts the hero on screen column 9 and row 7 where the map's edges allow. Column 12 gives 3072 -
  // 2304 = 768, three cells in; column 4 gives -1280, which a map that does not loop turns into 0.
  SetScrollX(heroX * kCellUnits - kCentreX);
  SetScrollY(heroY * kCellUnits - kCentreY);
  if (Panorama != nullptr) ConfigurePanorama(true);
  Events.CreateFromMap();
}

void TQelgMap::ResolveTileset() {
  // Without a database Tileset is nullptr. The flag lookups then return 0, so TileAllows refuses
  // every cell.
  Tileset = HasDataBase() ? &QelChipSet().Get(EffectiveTileset()) : nullptr;
  if (Tileset != nullptr && Listener != nullptr) Listener->TilesetChanged(*Tileset);
}

// --- Size and wrapping.

int32_t TQelgMap::Width() const { return Unit != nullptr ? Unit->LowerLayer.Width() : 0; }
// The lower layer alone sets the map's size and wrapping; the upper layer is checked against its
// own bounds in UpperTileAt.
int32_t TQelgMap::Height() const { return Unit != nullptr ? Unit->LowerLayer.Height() : 0; }
bool TQelgMap::LoopsHorizontally() const { return Unit != nullptr && Unit->LowerLayer.WrapX; }
bool TQelgMap::LoopsVertically() const { return Unit != nullptr && Unit->LowerLayer.WrapY; }

// A looping axis accepts any coordinate, so a caller that goes on to use the cell still has to
// wrap it.
bool TQelgMap::InsideMap(int32_t x, int32_t y) const {
  if (Unit == nullptr) return false;
  return (LoopsHorizontally() || (x >= 0 && x < Width())) && (LoopsVertically() || (y >= 0 && y < Height()));
}

// On a looping map 20 cells wide, -1 becomes 19 and 20 becomes 0. Without looping the value comes
// back unchanged even when it is off the map, and the tile lookups then answer -1.
int32_t TQelgMap::WrapX(int32_t x) const {
  const int32_t w = Width();
  if (!LoopsHorizontally() || w <= 0 || (x >= 0 && x < w)) return x;
  return static_cast<int32_t>(FloorMod(x, w));
}

int32_t TQelgMap::WrapY(int32_t y) const {
  const int32_t h = Height();
  if (!LoopsVertically() || h <= 0 || (y >= 0 && y < h)) return y;
  return static_cast<int32_t>(FloorMod(y, h));
}

// --- Tiles and passability.

int32_t TQelgMap::LowerTile(int32_t x, int32_t y) const {
  if (Unit == nullptr) return -1;
  return LowerTileAt(WrapX(x), WrapY(y));
}

int32_t TQelgMap::UpperTile(int32_t x, int32_t y) const {
  if (Unit == nullptr) return -1;
  return UpperTileAt(WrapX(x), WrapY(y));
}

int32_t TQelgMap::LowerTileAt(int32_t x, int32_t y) const {
  if (!Unit->LowerLayer.Contains(x, y)) return -1;
  return Substituted(Unit->LowerLayer.Tile(x, y), kLowerChipBase, LowerSubstitution);
}

int32_t TQelgMap::UpperTileAt(int32_t x, int32_t y) const {
  if (!Unit->UpperLayer.Contains(x, y)) return -1;
  return Substituted(Unit->UpperLayer.Tile(x, y), kUpperChipBase, UpperSubstitution);
}

int32_t TQelgMap::LowerFlags(int32_t tile) const {
  return Tileset != nullptr && tile >= 0 ? Tileset->LowerPassageOf(tile) : 0;
}

int32_t TQelgMap::UpperFlags(int32_t tile) const {
  return Tileset != nullptr && tile >= 0 ? Tileset->UpperPassageOf(tile) : 0;
}

// Each match overwrites the one before it, so the scan in list order ends with the last. The
// filter tests the cell again, which lets the index and the full scan share it.
int32_t TQelgMap::TileEventAt(int32_t x, int32_t y, int32_t excludedEventId) const {
  x = WrapX(x);
  y = WrapY(y);
  int32_t result = 0;
  const auto consider = [&](const TQelgMapCharacter* event) {
    if (event == nullptr || event->ThroughMode() || event->CellX() != x || event->CellY() != y) return;
    if (event->DrawLayer() != TCharacterLayer::Below || event->TileGraphic() < 0) return;
    if (event->EventId() == excludedEventId) return;
    result = kUpperChipBase + event->TileGraphic();
  };
  const int32_t count = EventTotal();
  if (CellsUsable()) {
    Cells.ForEach(x, y, count, [&](int32_t order) { consider(EventEntry(order)); });
    return result;
  }
  for (int32_t i = 0; i < count; ++i) consider(EventEntry(i));
  return result;
}

bool TQelgMap::TileAllows(int32_t x, int32_t y, int32_t direction, int32_t excludedEventId) const {
  // Rejects bad directions before the value is used as a shift count below.
  if (direction < kDirDown || direction > kDirAny || Unit == nullptr) return false;
  x = WrapX(x);
  y = WrapY(y);
  const int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  // Cells off the map have no tiles and admit nobody.
  if (lower < 0 || upper < 0) return false;
  const int32_t tileEvent = TileEventAt(x, y, excludedEventId);
  // An event's tile replaces the map's upper tile only when it lacks the star bit. With the star
  // bit the map's own upper tile keeps deciding.
  if (tileEvent != 0 && (UpperFlags(tileEvent) & kPassStar) == 0) upper = tileEvent;
  const int32_t g = LowerFlags(lower);
  const int32_t f = UpperFlags(upper);
  // Directions number the flag bits: kDirLeft is 1 and 1 << 1 is 0x02, kPassLeft. kDirAny tests
  // all four bits together, so one open direction is enough.
  const int32_t mask = direction == kDirAny ? kDirectionBits : (1 << direction);
  // The upper tile can refuse on its own; the lower layer is asked only when the upper tile both
  // allows the direction and has the star bit.
  if ((f & mask) == 0) return false;
  if ((f & kPassStar) == 0) return true;
  // A star tile defers to the lower layer.
  if ((g & mask) != 0) return true;
  // Last chance for a lower tile whose direction bit is closed: a wall tile still admits when its
  // shape is one of the open ones.
  return (g & kPassWall) != 0 && OpenWallShape(lower);
}

// Looks at the map's upper layer alone; a tile shown by an event does not make a counter here.
bool TQelgMap::IsCounter(int32_t x, int32_t y) const {
  const int32_t upper = UpperTile(x, y);
  return upper >= 0 && (UpperFlags(upper) & kPassCounter) != 0;
}

// Compares the entries' present values, not their positions, so calls chain. From identity, 3 to 5
// and then 5 to 8 leaves entries 3 and 5 both at 8, and a later call from 3 finds nothing to
// change.
void TQelgMap::SubstituteTiles(int32_t layer, int32_t from, int32_t to) {
  if (from < 0 || from >= kChips || to < 0 || to >= kChips) return;
  if (layer != 0 && layer != 1) return;
  auto& table = layer == 0 ? LowerSubstitution : UpperSubstitution;
  for (uint8_t& entry : table)
    if (entry == from) entry = static_cast<uint8_t>(to);
}

// --- Characters.

int32_t TQelgMap::EventTotal() const { return Events.Count() + (Cast != nullptr ? Cast->EventCount() : 0); }

// Own events come first, then the cast's: with 4 own events, index 6 is the cast's event 2. This
// order defines the numbers stored in the index.
TQelgMapCharacter* TQelgMap::EventEntry(int32_t index) const {
  const int32_t own = Events.Count();
  if (index < own) return Events.ItemAt(index);
  return Cast != nullptr ? Cast->EventAt(index - own) : nullptr;
}

int32_t TQelgMap::EventIdAt(int32_t x, int32_t y) const {
  if (CellsUsable()) {
    const TQelgMapCharacter* last = nullptr;
    // The limit EventTotal keeps out the hero and the vehicles, which are numbered after the
    // events.
    Cells.ForEach(x, y, EventTotal(), [&](int32_t order) {
      if (const TQelgMapCharacter* event = EventEntry(order)) last = event;
    });
    return last != nullptr ? last->EventId() : 0;
  }
  // Walks backwards, so the first hit is the last event in list order, the same answer as the
  // indexed branch. The cell is compared as given, without wrapping.
  for (int32_t i = EventTotal() - 1; i >= 0; --i) {
    const TQelgMapCharacter* event = EventEntry(i);
    if (event != nullptr && event->CellX() == x && event->CellY() == y) return event->EventId();
  }
  return 0;
}

int32_t TQelgMap::HeroMapId() const {
  const TQelgMapCharacter* hero = Cast != nullptr ? Cast->Hero() : nullptr;
  return hero != nullptr ? hero->MapId() : 0;
}

// Must count exactly what CharacterAt enumerates, because CellsUsable compares this number with
// the index. Without a hero there is no map number to match, so vehicles are left out too.
int32_t TQelgMap::CharacterCount() const {
  int32_t count = EventTotal();
  if (Cast == nullptr || Cast->Hero() == nullptr) return count;
  ++count;
  const int32_t map = HeroMapId();
  for (int32_t kind = 0; kind < 3; ++kind) {
    const TQelgMapCharacter* vehicle = Cast->Vehicle(kind);
    if (vehicle != nullptr && vehicle->MapId() == map) ++count;
  }
  return count;
}

TQelgMapCharacter* TQelgMap::CharacterAt(int32_t index) const {
  if (index < 0) return nullptr;
  const int32_t events = EventTotal();
  if (index < events) return EventEntry(index);
  if (Cast == nullptr) return nullptr;
  TQelgMapCharacter* hero = Cast->Hero();
  if (hero == nullptr) return nullptr;
  if (index == events) return hero;
  // Vehicles on other maps take no number. With 5 events the hero is 5, and if only boat and
  // airship are here they are 6 and 7.
  int32_t at = events + 1;
  for (int32_t kind = 0; kind < 3; ++kind) {
    TQelgMapCharacter* vehicle = Cast->Vehicle(kind);
    if (vehicle == nullptr || vehicle->MapId() != hero->MapId()) continue;
    if (at == index) return vehicle;
    ++at;
  }
  return nullptr;
}

// Pass -1 to start and then the previous result to walk a cell's characters in ascending order. A
// lower value of after counts as -1.
int32_t TQelgMap::NextCharacterAt(int32_t x, int32_t y, int32_t after, int32_t limit) const {
  if (CellsUsable()) {
    const int32_t order = Cells.Next(x, y, std::max(after, int32_t{-1}));
    return order < limit ? order : -1;
  }
  for (int32_t i = std::max(after + 1, int32_t{0}); i < limit; ++i) {
    const TQelgMapCharacter* entry = CharacterAt(i);
    if (entry != nullptr && entry->CellX() == x && entry->CellY() == y) return i;
  }
  return -1;
}

void TQelgMap::IndexCharacters() {
  const int32_t count = CharacterCount();
  Cells.Start(Width(), Height(), count);
  // Entries are added in CharacterAt order, so an index number can be handed back to CharacterAt
  // or EventEntry.
  for (int32_t i = 0; i < count; ++i) {
    TQelgMapCharacter* entry = CharacterAt(i);
    Cells.Add(entry, TQelgCharacter::FromMapCharacter(entry) != nullptr);
  }
  Cells.Finish();
}

void TQelgMap::CharacterMoved(const TQelgMapCharacter& character) {
  // If the index cannot refile the character it is dropped, and lookups scan until IndexCharacters
  // runs again.
  if (Cells.Active() && !Cells.Refile(character)) DropCharacterIndex();
}

// --- Camera.

void TQelgMap::SetScrollX(int64_t value) { ScrollX = ClampOrWrap(value, Width(), kScreenUnitsX, LoopsHorizontally()); }

void TQelgMap::SetScrollY(int64_t value) { ScrollY = ClampOrWrap(value, Height(), kScreenUnitsY, LoopsVertically()); }

// Returns false, telling neither the panorama nor the screen effects, when the camera ends where
// it was, as when pushing against the map's edge.
bool TQelgMap::Shift(int32_t dx, int32_t dy) {
  const int32_t oldX = ScrollX;
  const int32_t oldY = ScrollY;
  if (dx != 0) SetScrollX(static_cast<int64_t>(ScrollX) + dx);
  if (dy != 0) SetScrollY(static_cast<int64_t>(ScrollY) + dy);
  if (ScrollX == oldX && ScrollY == oldY) return false;
  if (Panorama != nullptr) {
    // The camera goes in first, since the shifts below may place the picture from it.
    Panorama->SetCamera(ScrollX, ScrollY);
    if (dx > 0) Panorama->ShiftRight(dx);
    if (dx < 0) Panorama->ShiftLeft(-dx);
    if (dy > 0) Panorama->ShiftDown(dy);
    if (dy < 0) Panorama->ShiftUp(-dy);
  }
  // What the map moved by: a step cut short at the map's edge moves less.
  const int32_t movedX = LoopsHorizontally() ? dx : ScrollX - oldX;
  const int32_t movedY = LoopsVertically() ? dy : ScrollY - oldY;
  ScreenEffects().Scrolled(movedX, movedY);
  return true;
}

bool TQelgMap::ScrollRight(int32_t d) { return Shift(d, 0); }
bool TQelgMap::ScrollLeft(int32_t d) { return Shift(-d, 0); }
bool TQelgMap::ScrollDown(int32_t d) { return Shift(0, d); }
bool TQelgMap::ScrollUp(int32_t d) { return Shift(0, -d); }

// --- Encounters and tileset.

int32_t TQelgMap::EncounterRate() const {
  // Only -1 means "not overridden"; an override of 0 is returned as it is.
  if (EncounterSteps != -1) return EncounterSteps;
  if (!HasQelMapTree()) return 0;
  const TQelMapTreeItem* item = QelMapTree().Find(HeroMapId());
  return item != nullptr ? item->EncounterSteps : 0;
}

int32_t TQelgMap::EffectiveTileset() const {
  if (TilesetOverride != 0) return TilesetOverride;
  return Unit != nullptr ? Unit->ChipSetID : 0;
}

// An id of 0 removes the override and brings back the map unit's tileset.
void TQelgMap::ChangeTileset(int32_t id) {
  TilesetOverride = id;
  ResolveTileset();
}

// --- Panorama.

void TQelgMap::ChangePanorama(const std::string& name, bool hScroll, bool vScroll, bool hAuto, int32_t hSpeed,
                              bool vAuto, int32_t vSpeed) {
  // Compared before the name is overwritten. With the same name the new settings apply without
  // loading the picture again or restarting its offsets.
  const bool reload = name != PanoramaName;
  PanoramaName = name;
  PanoramaHorizontalScroll = hScroll;
  PanoramaVerticalScroll = vScroll;
  PanoramaHorizontalAuto = hAuto;
  PanoramaHorizontalSpeed = hSpeed;
  PanoramaVerticalAuto = vAuto;
  PanoramaVerticalSpeed = vSpeed;
  if (Panorama != nullptr) ConfigurePanorama(reload);
}

void TQelgMap::ConfigurePanorama(bool reload) {
  // The arguments run vertical before horizontal, height before width, and share types, so a
  // swapped pair would still compile.
  Panorama->Configure(EffectivePanoramaName(), PanoramaShown(), Height(), Width(), PanoramaSpeedVertically(),
                      PanoramaSpeedHorizontally(), true, false, LoopsVertically(), LoopsHorizontally(),
                      PanoramaAutoVertically(), PanoramaScrollsVertically(), PanoramaAutoHorizontally(),
                      PanoramaScrollsHorizontally());
  Panorama->SetCamera(ScrollX, ScrollY);
  if (reload) {
    // The offsets start at the camera, wrapped by the new picture's size.
    Panorama->Reload();
    Panorama->SetOffsetX(ScrollX);
    Panorama->SetOffsetY(ScrollY);
  }
  // Replaces the offsets just set on an axis that neither scrolls by itself nor loops.
  Panorama->Reposition();
}

bool TQelgMap::PanoramaShown() const {
  if (!PanoramaName.empty()) return true;
  return Unit != nullptr && Unit->PanoramaEnabled;
}

const std::string& TQelgMap::EffectivePanoramaName() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (!PanoramaName.empty()) return PanoramaName;
  return Unit != nullptr ? Unit->PanoramaName : none;
}

// The override's name decides for the whole group of settings: with an empty PanoramaName the
// stored flags and speeds here are ignored, even if set.
bool TQelgMap::PanoramaScrollsHorizontally() const {
  if (!PanoramaName.empty()) return PanoramaHorizontalScroll;
  return Unit != nullptr && Unit->PanoramaLoopX;
}

bool TQelgMap::PanoramaScrollsVertically() const {
  if (!PanoramaName.empty()) return PanoramaVerticalScroll;
  return Unit != nullptr && Unit->PanoramaLoopY;
}

bool TQelgMap::PanoramaAutoHorizontally() const {
  if (!PanoramaName.empty()) return PanoramaHorizontalAuto;
  return Unit != nullptr && Unit->PanoramaAutoX;
}

bool TQelgMap::PanoramaAutoVertically() const {
  if (!PanoramaName.empty()) return PanoramaVerticalAuto;
  return Unit != nullptr && Unit->PanoramaAutoY;
}

int32_t TQelgMap::PanoramaSpeedHorizontally() const {
  if (!PanoramaName.empty()) return PanoramaHorizontalSpeed;
  return Unit != nullptr ? Unit->PanoramaSpeedX : 0;
}

int32_t TQelgMap::PanoramaSpeedVertically() const {
  if (!PanoramaName.empty()) return PanoramaVerticalSpeed;
  return Unit != nullptr ? Unit->PanoramaSpeedY : 0;
}
