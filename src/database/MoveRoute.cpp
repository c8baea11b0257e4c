/*
 * Converts a move route between its stored bytes and a list of editable items. After a read,
 * RouteData is decoded into Items; before a write, RouteData and RouteSize are rebuilt from Items.
 * Items is therefore what counts in between, and changes made directly to RouteData are lost on
 * the next write.
 */
#include "database/MoveRoute.h"

const TBinding& TQelMoveRoute::Binding() const {
  static const TBinding binding = TBindingOf<TQelMoveRoute>()
      .Int(11, "RouteSize", &TQelMoveRoute::RouteSize, 0)
      .Dynamic(12, "RouteData", &TQelMoveRoute::RouteData)
      .Bool(21, "Repeat", &TQelMoveRoute::Repeat, true)
      .Bool(22, "Skippable", &TQelMoveRoute::Skippable, false)
      .Build();
  return binding;
}

void TQelMoveRoute::Reset() {
  TCatalogBaseItem::Reset();
  // Items has no entry in Binding, so it is emptied here separately.
  Items.clear();
}

void TQelMoveRoute::AfterRead() {
  // The buffer, not the size chunk, says how many bytes there are.
  DecodeCommands(RouteData, Items);
  // If the size chunk said 10 but the buffer holds 7 bytes, RouteSize becomes 7.
  RouteSize = static_cast<int32_t>(RouteData.size());
}

void TQelMoveRoute::Write(TStreamWriter& stream) const {
  // Emptied first because the encoder is to produce the whole buffer anew; the base Write must
  // come last so that it sees the fresh bytes and size.
  RouteData.clear();
  TStreamWriter encoder(RouteData);
  EncodeCommands(Items, encoder);
  RouteSize = static_cast<int32_t>(RouteData.size());
  TCatalogBaseItem::Write(stream);
}

TQelMoveRouteItem& TQelMoveRoute::Add(int32_t code) {
  TQelMoveRouteItem& item = Items.emplace_back();
  item.Code = code;
  return item;
}

bool TQelMoveRoute::SameAs(const TQelMoveRoute& other) const {
  if (Items.size() != other.Items.size()) return false;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i].Code != other.Items[i].Code) return false;
  }
  return true;
}

void TQelMoveRoute::DecodeCommands(std::span<const uint8_t> bytes, std::vector<TQelMoveRouteItem>& items) {
  items.clear();
  TStreamReader stream(bytes);
  auto readInt = [&stream] { return static_cast<int32_t>(ReadBer(stream)); };
  try {
    while (!stream.AtEnd()) {
      // The item joins the list before its fields are read, so a read that fails midway leaves a
      // half-filled entry for the handler below to remove.
      TQelMoveRouteItem& item = items.emplace_back();
      item.Code = readInt();
      // The code alone decides which arguments follow, and nothing marks their length. A code
      // without a case is taken to have none; if it had some, their bytes would be read as further
      // codes.
      switch (item.Code) {
        case TQelMoveRouteItem::kSwitchOn:
        case TQelMoveRouteItem::kSwitchOff:
          item.IntArg = readInt();
          break;
        case TQelMoveRouteItem::kChangeGraphic:
          item.CharSetName = ReadBerString(stream);
          item.CharIndex = readInt();
          break;
        case TQelMoveRouteItem::kPlaySound:
          item.SoundName = ReadBerString(stream);
          item.Volume = readInt();
          item.Tempo = readInt();
          item.Balance = readInt();
          break;
        default:
          break;
      }
    }
  } catch (...) {
    // Callers get either the full route or an empty one together with the original exception.
    items.clear();
    throw;
  }
}

void TQelMoveRoute::EncodeCommands(const std::vector<TQelMoveRouteItem>& items, TStreamWriter& stream) {
  auto writeInt = [&stream](int32_t value) { WriteBer(stream, static_cast<uint32_t>(value)); };
  for (const TQelMoveRouteItem& item : items) {
    writeInt(item.Code);
    // Must mirror the switch in DecodeCommands, with the same cases and the same field order;
    // otherwise a written route would not read back.
    switch (item.Code) {
      case TQelMoveRouteItem::kSwitchOn:
      case TQelMoveRouteItem::kSwitchOff:
        writeInt(item.IntArg);
        break;
      case TQelMoveRouteItem::kChangeGraphic:
        WriteBerString(stream, item.CharSetName);
        writeInt(item.CharIndex);
        break;
      case TQelMoveRouteItem::kPlaySound:
        WriteBerString(stream, item.SoundName);
        writeInt(item.Volume);
        writeInt(item.Tempo);
        writeInt(item.Balance);
        break;
      default:
        break;
    }
  }
}
