/*
 * Moves a map between its file bytes and memory and keeps both tile layers at the map's size. A
 * binding table lists the record's fields; the layers have an access class of their own because
 * their length depends on Width and Height. Loading takes two steps: a layer chunk is only
 * remembered while the record is read, then AfterRead checks the size and turns the remembered
 * bytes into tiles. The file's bytes must therefore stay alive until AfterRead has run. Writing
 * goes straight from the cells to the stream.
 */
#include "files/MapUnit.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "files/BindingRows.h"
#include "database/ChipSet.h"
#include "database/DataBaseAccess.h"
#include "files/FileIO.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"

// Builds the new grid beside the old one and swaps it in last, because Index and Cells must still
// describe the old width while the rows are copied. Going from 20 x 15 to 30 x 10 keeps 20 columns
// of 10 rows: row 1 is read from cell 20 and written to cell 30, and columns 20 to 29 stay
// FillTile.
void TQelMapLayer::Resize(int32_t width, int32_t height) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative layer size");
  std::vector<uint16_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), FillTile);
  const int32_t keepWidth = std::min(width, LayerWidth);
  const int32_t keepHeight = std::min(height, LayerHeight);
  for (int32_t row = 0; row < keepHeight; ++row) {
    const auto from = Cells.begin() + static_cast<std::ptrdiff_t>(Index(0, row));
    std::copy(from, from + keepWidth,
              cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * static_cast<size_t>(width)));
  }
  Cells = std::move(cells);
  LayerWidth = width;
  LayerHeight = height;
}

// Also drops a held chunk, so that a later TakeChunk cannot use the bytes of an earlier file. The
// wrap flags keep their values; AfterRead sets them.
void TQelMapLayer::Reset() {
  LayerWidth = kResetWidth;
  LayerHeight = kResetHeight;
  Cells.assign(static_cast<size_t>(kResetWidth * kResetHeight), FillTile);
  Held = {};
  HasHeld = false;
}

void TQelMapLayer::Assign(int32_t width, int32_t height, std::vector<uint16_t> tiles) {
  // The signs are tested before the product, since a negative side becomes a huge size_t: -1 x -1
  // would come out as 1 and match a list of one tile.
  if (width < 0 || height < 0 || tiles.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument("layer tiles do not match its size");
  }
  LayerWidth = width;
  LayerHeight = height;
  Cells = std::move(tiles);
}

// Does not test the sides itself; AfterRead does so before it calls this.
void TQelMapLayer::TakeChunk(int32_t width, int32_t height) {
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Two bytes make a tile, so a 20 x 15 layer needs exactly 600 bytes. A shorter or longer chunk
  // is not used in part: the whole layer becomes fill.
  if (HasHeld && Held.size() == cells * 2) {
    Cells.resize(cells);
    // The low byte comes first: the bytes 16 and 39 give 16 + 39 * 256 = 10000.
    for (size_t i = 0; i < cells; ++i) Cells[i] = static_cast<uint16_t>(Held[2 * i] | (Held[2 * i + 1] << 8));
  } else {
    Cells.assign(cells, FillTile);
  }
  LayerWidth = width;
  LayerHeight = height;
  // The span points into the file's buffer, which need not outlive the load. Once it is forgotten,
  // another call without a new HoldChunk fills the layer.
  Held = {};
  HasHeld = false;
}

namespace {

// Chunks 71 and 72. Reading only remembers where the chunk's bytes are; the
// map's AfterRead sizes the layer once Width and Height are known, so the
// result does not depend on the order of the chunks.
class TLayerAccess final : public TFieldAccess {
 public:
  explicit TLayerAccess(TQelMapLayer TQelMap::*layer) : Layer(layer) {}
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override {
    (Self(r).*Layer).HoldChunk(payload.Rest());
  }
  // A layer is not left out even when IsDefault holds for it.
  bool Omitted(const TCatalogBaseItem&) const override { return false; }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const std::vector<uint16_t>& cells = (Self(r).*Layer).Tiles();
    // The length counts bytes, 600 for 300 tiles, and comes from the cells, not from the map's
    // Width and Height. TakeChunk accepts only an exact match, so whoever changes those fields
    // must resize both layers before writing.
    WriteBer(s, static_cast<uint32_t>(cells.size() * 2));
    for (const uint16_t tile : cells) {
      const uint8_t bytes[2] = {static_cast<uint8_t>(tile), static_cast<uint8_t>(tile >> 8)};
      s.WriteBytes(bytes, 2);
    }
  }
  void Reset(TCatalogBaseItem& r) const override { (Self(r).*Layer).Reset(); }
  bool IsDefault(const TCatalogBaseItem& r) const override {
    const TQelMapLayer& layer = Self(r).*Layer;
    // Both the size and the tiles must match: a 30 x 15 layer full of fill tiles is not the
    // default.
    return layer.Width() == TQelMapLayer::kResetWidth && layer.Height() == TQelMapLayer::kResetHeight &&
           std::all_of(layer.Tiles().begin(), layer.Tiles().end(), [&](uint16_t t) { return t == layer.Fill(); });
  }
  std::vector<int64_t> GetElements(const TCatalogBaseItem& r) const override {
    const std::vector<uint16_t>& cells = (Self(r).*Layer).Tiles();
    return std::vector<int64_t>(cells.begin(), cells.end());
  }
  // Tools set the tiles after Width and Height: a list of Width x Height
  // tiles sizes the layer to them, one of the layer's own size keeps it.
  void SetElements(TCatalogBaseItem& r, const std::vector<int64_t>& values) const override {
    TQelMap& map = Self(r);
    TQelMapLayer& layer = map.*Layer;
    std::vector<uint16_t> tiles(values.begin(), values.end());
    // Limits the sides before they are multiplied, so a negative or oversized side never reaches
    // the comparison below.
    const bool validSize = map.Width >= 1 && map.Width <= TQelMap::kMaxSide && map.Height >= 1 &&
                           map.Height <= TQelMap::kMaxSide;
    // The map's size is tried first. If the map was set to 30 x 10 while the layer is still 20 x
    // 15, a list of 300 tiles fits both and the layer becomes 30 x 10.
    if (validSize && tiles.size() == static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height)) {
      layer.Assign(map.Width, map.Height, std::move(tiles));
    } else if (tiles.size() == layer.Tiles().size()) {
      // Reached when the map's size is out of range or does not fit the list; the layer keeps its
      // shape and only the tiles change.
      layer.Assign(layer.Width(), layer.Height(), std::move(tiles));
    } else {
      throw std::invalid_argument("layer tiles do not match the map's size");
    }
  }

 private:
  static TQelMap& Self(TCatalogBaseItem& r) { return static_cast<TQelMap&>(r); }
  static const TQelMap& Self(const TCatalogBaseItem& r) { return static_cast<const TQelMap&>(r); }

  TQelMapLayer TQelMap::*Layer;
};

// Builds by hand the row for a layer. The fill value must equal the one the layer is constructed
// with in TQelMap (0 below, 10000 above), or the row's default and TLayerAccess::IsDefault would
// disagree.
TFieldBinding LayerRow(uint32_t id, const char* name, TQelMapLayer TQelMap::*layer, uint16_t fill) {
  TFieldBinding row;
  row.ID = id;
  row.Name = name;
  row.Kind = TFieldKind::DynamicBuffer;
  row.ElementSize = 2;
  row.BufferDefault.assign(static_cast<size_t>(TQelMapLayer::kResetWidth * TQelMapLayer::kResetHeight), fill);
  row.Access = std::make_shared<TLayerAccess>(layer);
  return row;
}

}  // namespace

const TBinding& TQelMap::Binding() const {
  using M = TQelMap;
  // Built on the first call and shared by all maps; it holds member pointers, not data of one map.
  // The numbers are the chunk IDs in the file, so changing one makes existing files unreadable for
  // that field. The defaults repeat the initialisers in the class and must change with them.
  static const TBinding binding = WithRow(
      WithRow(TBindingOf<M>()
                  .Int(1, "ChipSetID", &M::ChipSetID, 1)
                  .Int(2, "Width", &M::Width, 20)
                  .Int(3, "Height", &M::Height, 15)
                  .Fixed(11, "ScrollType", &M::ScrollType)
                  .Bool(31, "PanoramaEnabled", &M::PanoramaEnabled)
                  .String(32, "PanoramaName", &M::PanoramaName)
                  .Bool(33, "PanoramaLoopX", &M::PanoramaLoopX)
                  .Bool(34, "PanoramaLoopY", &M::PanoramaLoopY)
                  .Bool(35, "PanoramaAutoX", &M::PanoramaAutoX)
                  .Int(36, "PanoramaSpeedX", &M::PanoramaSpeedX, 0)
                  .Bool(37, "PanoramaAutoY", &M::PanoramaAutoY)
                  .Int(38, "PanoramaSpeedY", &M::PanoramaSpeedY, 0)
                  .Bool(40, "GeneratorEnabled", &M::GeneratorEnabled)
                  .Int(41, "GeneratorMode", &M::GeneratorMode, 0)
                  .Byte(42, "GeneratorSetting42", &M::GeneratorSetting42, 0)
                  .Int(43, "GeneratorSetting43", &M::GeneratorSetting43, 0)
                  .Int(44, "GeneratorSetting44", &M::GeneratorSetting44, 0)
                  .Int(45, "GeneratorSetting45", &M::GeneratorSetting45, 0)
                  .Int(46, "GeneratorSetting46", &M::GeneratorSetting46, 0)
                  .Int(47, "GeneratorSetting47", &M::GeneratorSetting47, 0)
                  .Int(48, "GeneratorWidePassages", &M::GeneratorWidePassages, 0)
                  .Int(49, "GeneratorRoomWidth", &M::GeneratorRoomWidth, 4)
                  .Int(50, "GeneratorRoomHeight", &M::GeneratorRoomHeight, 2)
                  .OmitIf([](const M& m) { return m.GeneratorRoomHeight == 1; })
                  .Byte(51, "GeneratorClosedBorder", &M::GeneratorClosedBorder, 1)
                  .Byte(52, "GeneratorTallWalls", &M::GeneratorTallWalls, 1)
                  .Byte(53, "GeneratorFloorVariantA", &M::GeneratorFloorVariantA, 1)
                  .Byte(54, "GeneratorFloorVariantB", &M::GeneratorFloorVariantB, 1)
                  .Byte(55, "GeneratorDecorationB", &M::GeneratorDecorationB, 1)
                  .Byte(56, "GeneratorDecorationC", &M::GeneratorDecorationC, 1)
                  .Fixed(60, "GeneratorSetting60", &M::GeneratorSetting60)
                  .Fixed(61, "GeneratorSetting61", &M::GeneratorSetting61)
                  .Fixed(62, "GeneratorTiles", &M::GeneratorTiles)
                  .List(81, "Events", &M::Events)
                  .Int(91, "SaveCount", &M::SaveCount, 0)
                  .Build(),
              LayerRow(71, "LowerLayer", &M::LowerLayer, 0)),
      LayerRow(72, "UpperLayer", &M::UpperLayer, 10000));
  return binding;
}

void TQelMap::AfterRead() {
  // Runs before any cell is allocated, so a broken size cannot ask for more than 5000 x 5000
  // cells. Both layers are reset before raising, which also lets go of their held bytes.
  if (Width < 1 || Width > kMaxSide || Height < 1 || Height > kMaxSide) {
    LowerLayer.Reset();
    UpperLayer.Reset();
    throw EReadError::Because("map size " + std::to_string(Width) + " x " + std::to_string(Height) +
                              " tiles; width and height must be 1 to " + std::to_string(kMaxSide));
  }
  for (TQelMapLayer* layer : {&LowerLayer, &UpperLayer}) {
    layer->TakeChunk(Width, Height);
    // ScrollType 1 wraps vertically, 2 horizontally and 3 both ways; with any other value neither
    // flag is set.
    layer->WrapX = ScrollType == 2 || ScrollType == 3;
    layer->WrapY = ScrollType == 1 || ScrollType == 3;
  }
}

void TQelMap::ReadFile(std::span<const uint8_t> bytes) {
  TStreamReader stream(bytes);
  CheckFileHeader(stream, kFileHeader);
  // The layers hold spans into bytes from here until AfterRead takes them.
  Read(stream);
}

std::vector<uint8_t> TQelMap::WriteFile() const {
  TStreamWriter stream;
  WriteBerString(stream, kFileHeader);
  Write(stream);
  return stream.Take();
}

void TQelMap::LoadMap(int32_t mapId) { LoadMap(mapId, GameFolder()); }

void TQelMap::LoadMap(int32_t mapId, const std::string& folder) {
  // Clears the object before the file is opened, so a failed load does not leave the earlier map
  // in place.
  Reset();
  LoadDataFile(folder + MapUnitFileName(mapId), [this](std::span<const uint8_t> bytes) { ReadFile(bytes); });
  // The tileset must exist; its graphics are prepared by the world's map.
  if (HasDataBase()) QelChipSet().Get(ChipSetID);
  // Set last, so a load that raised does not get the new ID.
  ID = mapId;
}
