// The running state of the map the hero stands on: the camera, the
// per-game overrides of tileset, encounter rate and panorama, the two
// tile-substitution tables and the running map events. Answers the
// questions every moving character asks: which tile lies at a cell, may a
// cell be left or entered in a direction, how looping maps wrap, and who
// shares the map.
//
// Units: cells are 16 x 16 pixels; the camera is in 1/16 pixel (one cell
// is 256 units).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/Catalog.h"
#include "world/CellIndex.h"
#include "world/QelgEvent.h"

class TQelMap;
class TQelChipSetItem;
class TQelgPanorama;
class TQelgMapCast;
class TQelgMapCharacter;
class TQelgMapLayerGenerator;

// Passability flag bits of a tileset row.
enum : uint8_t {
  kPassDown = 0x01,
  kPassLeft = 0x02,
  kPassRight = 0x04,
  kPassUp = 0x08,
  kPassStar = 0x10,
  kPassWall = 0x20,
  kPassCounter = 0x40,
};

// The direction argument of the passability test.
enum : int32_t {
  kDirDown = 0,
  kDirLeft = 1,
  kDirRight = 2,
  kDirUp = 3,
  kDirAny = 4,
};

// What the map tells the floors above when it changes.
class TQelgMapListener {
 public:
  virtual ~TQelgMapListener() = default;
  // The effective tileset changed: the tileset graphic takes it.
  virtual void TilesetChanged(const TQelChipSetItem& tileset) = 0;
  // The map unit is loaded, before the camera is placed and the running
  // events are created.
  virtual void MapLoaded() = 0;
};

class TQelgMap : public TCatalogBaseItem {
 public:
  static constexpr int32_t kCellUnits = 256;
  static constexpr int32_t kScreenUnitsX = 5120;  // 320 pixels
  static constexpr int32_t kScreenUnitsY = 3840;  // 240 pixels
  static constexpr int32_t kChips = 144;
  static constexpr int32_t kLowerChipBase = 5000;
  static constexpr int32_t kUpperChipBase = 10000;
  // Camera origin of a hero at the screen centre: column 9, row 7.
  static constexpr int32_t kCentreX = 2304;
  static constexpr int32_t kCentreY = 1792;
  static constexpr const char* kNoMapMessage = "Event script referenced a map that does not exist.";

  TQelgMap();

  // --- Saved fields.
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t EncounterSteps = -1;
  int32_t TilesetOverride = 0;
  // The running map events, by event number (created on map load).
  TQelgEvent Events;
  std::array<uint8_t, kChips> LowerSubstitution{};
  std::array<uint8_t, kChips> UpperSubstitution{};
  std::string PanoramaName;
  bool PanoramaHorizontalScroll = false;
  bool PanoramaVerticalScroll = false;
  bool PanoramaHorizontalAuto = false;
  int32_t PanoramaHorizontalSpeed = 0;
  bool PanoramaVerticalAuto = false;
  int32_t PanoramaVerticalSpeed = 0;

  // --- Not saved: what the map works on (not owned).
  const TQelChipSetItem* Tileset = nullptr;

  const TBinding& Binding() const override;
  // Scroll 0, 0, no overrides, identity substitution.
  void Reset() override;
  // Reads the record (the saved events only when the map unit is the one
  // the game was saved against; otherwise the events keep the state the map
  // load gave them), then hands the effective panorama settings to the
  // panorama.
  void Read(TStreamReader& stream) override;

  // Wiring. The map unit and tileset the lookups use (LoadMap sets them),
  // the panorama the camera drives, the characters, who hears of changes
  // and who builds generated maps (not owned; nullptr: nobody listens, a
  // generated map keeps its stored layers).
  void AttachMap(const TQelMap* unit, const TQelChipSetItem* tileset);
  void AttachPanorama(TQelgPanorama* panorama) { Panorama = panorama; }
  void AttachCast(TQelgMapCast* cast) { Cast = cast; }
  const TQelgMapCast* AttachedCast() const { return Cast; }
  void AttachListener(TQelgMapListener* listener) { Listener = listener; }
  void AttachLayerGenerator(TQelgMapLayerGenerator* generator) { Generator = generator; }
  TQelgMapListener* MapListener() const { return Listener; }
  TQelgMapLayerGenerator* LayerGenerator() const { return Generator; }
  const TQelMap* MapUnit() const { return Unit; }

  // Loads the hero's map (resetting this record first when reset is set).
  void LoadMap(bool reset);

  // --- Size and wrapping.
  int32_t Width() const;
  int32_t Height() const;
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;
  bool InsideMap(int32_t x, int32_t y) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;

  // --- Tiles and passability.
  // Layer value at a cell after substitution; -1 outside the map.
  int32_t LowerTile(int32_t x, int32_t y) const;
  int32_t UpperTile(int32_t x, int32_t y) const;
  // 10000 + the tile of the last tile-showing event below the hero at the
  // cell (not in through mode, not the excluded event); 0 for none.
  int32_t TileEventAt(int32_t x, int32_t y, int32_t excludedEventId) const;
  // Whether the cell can be left or entered in a direction (kDir*).
  bool TileAllows(int32_t x, int32_t y, int32_t direction, int32_t excludedEventId) const;
  // True when the upper tile at the cell has the counter bit.
  bool IsCounter(int32_t x, int32_t y) const;
  // Flags of a tile value (0 without a tileset or outside its tables).
  int32_t LowerFlags(int32_t tile) const;
  int32_t UpperFlags(int32_t tile) const;
  // Layer 0 lower, 1 upper: every entry equal to from becomes to; values
  // outside 0 .. 143 are ignored.
  void SubstituteTiles(int32_t layer, int32_t from, int32_t to);

  // --- Characters.
  // The number of the last event in list order at the cell, 0 for none.
  int32_t EventIdAt(int32_t x, int32_t y) const;
  // The map's events (Events, then any the cast adds), then the hero, then
  // boat, ship and airship when they stand on the hero's map.
  int32_t CharacterCount() const;
  TQelgMapCharacter* CharacterAt(int32_t index) const;
  int32_t HeroMapId() const;
  // The number of the first character after `after` and below limit (in
  // CharacterAt numbering) that stands on the cell; -1 for none.
  int32_t NextCharacterAt(int32_t x, int32_t y, int32_t after, int32_t limit) const;

  // --- Cell index. While it is in use, the lookups by cell above ask it
  // instead of visiting every character; the characters announce their
  // moves through CharacterMoved. Any change of the enumeration itself
  // (events created, read or cleared, a vehicle arriving or leaving) drops
  // it, and the lookups visit every character until it is built again.
  void IndexCharacters();
  void DropCharacterIndex() { Cells.Clear(); }
  void CharacterMoved(const TQelgMapCharacter& character);

  // --- Camera.
  void SetScrollX(int64_t value);
  void SetScrollY(int64_t value);
  bool ScrollRight(int32_t d);
  bool ScrollLeft(int32_t d);
  bool ScrollDown(int32_t d);
  bool ScrollUp(int32_t d);

  // --- Encounters and tileset.
  int32_t EncounterRate() const;
  void SetEncounterRate(int32_t steps) { EncounterSteps = steps; }
  int32_t EffectiveTileset() const;
  // Stores the override and resolves the tileset from the database.
  void ChangeTileset(int32_t id);

  // --- Panorama settings: the override's when PanoramaName is set, else
  // the map unit's.
  void ChangePanorama(const std::string& name, bool hScroll, bool vScroll, bool hAuto, int32_t hSpeed, bool vAuto,
                      int32_t vSpeed);
  bool PanoramaShown() const;
  const std::string& EffectivePanoramaName() const;
  bool PanoramaScrollsHorizontally() const;
  bool PanoramaScrollsVertically() const;
  bool PanoramaAutoHorizontally() const;
  bool PanoramaAutoVertically() const;
  int32_t PanoramaSpeedHorizontally() const;
  int32_t PanoramaSpeedVertically() const;

 private:
  // Layer values of an in-range (already wrapped) cell; Unit must be set.
  int32_t LowerTileAt(int32_t x, int32_t y) const;
  int32_t UpperTileAt(int32_t x, int32_t y) const;
  void ConfigurePanorama(bool reload);
  void ResolveTileset();
  bool Shift(int32_t dx, int32_t dy);
  // Events then the cast's events.
  int32_t EventTotal() const;
  TQelgMapCharacter* EventEntry(int32_t index) const;

  const TQelMap* Unit = nullptr;
  TQelgPanorama* Panorama = nullptr;
  TQelgMapCast* Cast = nullptr;
  TQelgMapListener* Listener = nullptr;
  TQelgMapLayerGenerator* Generator = nullptr;
  TQelgCellIndex Cells;
  bool CellsUsable() const { return Cells.Active() && Cells.Count() == CharacterCount(); }
};
