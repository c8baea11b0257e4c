// Move routes: a sequence of movement commands for a character, with the
// flags that say whether the route repeats and whether a blocked command is
// skipped.
//
// Encoding of the command buffer: the commands one after another until the
// buffer ends, each a BER code followed by the arguments that only four
// codes carry (32, 33: a switch ID; 34: a character-set name and index;
// 35: a sound file name, volume, tempo and balance).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/Catalog.h"

class TQelMoveRouteItem {
 public:
  static constexpr int32_t kSwitchOn = 32;
  static constexpr int32_t kSwitchOff = 33;
  static constexpr int32_t kChangeGraphic = 34;
  static constexpr int32_t kPlaySound = 35;

  int32_t Code = 0;
  int32_t IntArg = 0;
  std::string CharSetName;
  int32_t CharIndex = 0;
  std::string SoundName;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;

  bool operator==(const TQelMoveRouteItem&) const = default;
};

class TQelMoveRoute : public TCatalogBaseItem {
 public:
  // The command buffer is the encoding of Items, refreshed on every Write.
  mutable int32_t RouteSize = 0;
  mutable std::vector<uint8_t> RouteData;
  bool Repeat = true;
  bool Skippable = false;
  std::vector<TQelMoveRouteItem> Items;

  const TBinding& Binding() const override;
  void Reset() override;
  void AfterRead() override;
  void Write(TStreamWriter& stream) const override;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // nullptr for an index outside the route.
  const TQelMoveRouteItem* Item(int32_t index) const {
    return index >= 0 && index < Count() ? &Items[static_cast<size_t>(index)] : nullptr;
  }
  TQelMoveRouteItem& Add(int32_t code);
  // The same number of commands with the same codes in the same order;
  // arguments are not compared.
  bool SameAs(const TQelMoveRoute& other) const;

  // The command buffer codec. Decoding replaces items; a command cut short
  // raises the stream read error.
  static void DecodeCommands(std::span<const uint8_t> bytes, std::vector<TQelMoveRouteItem>& items);
  static void EncodeCommands(const std::vector<TQelMoveRouteItem>& items, TStreamWriter& stream);
};
