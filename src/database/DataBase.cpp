/*
 * Reads and writes the database as a header string followed by one sized chunk per table. The
 * constructor lists the tables in Slots, and Reset, LoadFromBytes and SaveToBytes all work from
 * that list, so a table without a slot is neither reset, read nor written.
 */
#include "database/DataBase.h"

#include <algorithm>
#include <string_view>

#include "format/DataFile.h"
#include "format/StreamUtils.h"
#include "shell/GameFiles.h"
#include "platform/Errors.h"

TQelDataBase::TQelDataBase() {
  // The slots point into this object's own members, so a copied list would still refer to the
  // source object. Each slot sets exactly one of List and Record; the loops test List and
  // otherwise use Record.
  Slots = {
      {11, &Player, nullptr},
      {12, &Skill, nullptr},
      {13, &Item, nullptr},
      {14, &Monster, nullptr},
      {15, &MonGroup, nullptr},
      {16, &Ground, nullptr},
      {17, &Attrib, nullptr},
      {18, &Status, nullptr},
      {19, &Animation, nullptr},
      {20, &ChipSet, nullptr},
      {21, nullptr, &Vocabulary},
      {22, nullptr, &System},
      {23, &Switch, nullptr},
      {24, &Variable, nullptr},
      {25, &CommonEvent, nullptr},
      {29, nullptr, &Battle},
      {30, &Job, nullptr},
      {32, &Animation2, nullptr},
  };
  // This order is also the order in which SaveToBytes writes the chunks.
  std::sort(Slots.begin(), Slots.end(), [](const TTableSlot& a, const TTableSlot& b) { return a.ID < b.ID; });
  Reset();
}

void TQelDataBase::Reset() {
  for (const TTableSlot& slot : Slots) {
    if (slot.List != nullptr) {
      slot.List->Resize(1);
    } else {
      slot.Record->Reset();
    }
  }
}

void TQelDataBase::Load(const std::string& path) {
  LoadDataFile(path, [this](std::span<const uint8_t> bytes) { LoadFromBytes(bytes); });
}

void TQelDataBase::LoadFromFolder(const std::string& gameFolder) { Load(gameFolder + kDataBaseFileName); }

void TQelDataBase::LoadFromBytes(std::span<const uint8_t> bytes) {
  // Tables whose chunk is absent from the file keep these defaults. The reset comes before the
  // header check, so a wrong header leaves a default database, not the earlier one.
  Reset();
  TStreamReader stream(bytes);
  if (ReadBerString(stream) != kHeader) throw EReadError(kBadHeaderMessage);
  while (!stream.AtEnd()) {
    const uint32_t id = ReadBer(stream);
    const uint32_t length = ReadBer(stream);
    // Each table gets a reader of its own chunk, so an unknown ID can be passed over with a plain
    // continue.
    TStreamReader payload = stream.SubReader(length);
    const auto slot = std::find_if(Slots.begin(), Slots.end(), [id](const TTableSlot& s) { return s.ID == id; });
    if (slot == Slots.end()) continue;
    if (slot->List != nullptr) {
      slot->List->Read(payload);
    } else {
      slot->Record->Read(payload);
    }
  }
}

std::vector<uint8_t> TQelDataBase::SaveToBytes() const {
  TStreamWriter stream;
  // The header string: its length fits one BER byte.
  const std::string_view header = kHeader;
  stream.WriteByte(static_cast<uint8_t>(header.size()));
  stream.WriteBytes(header.data(), header.size());
  for (const TTableSlot& slot : Slots) {
    WriteBer(stream, slot.ID);
    catalog_detail::WriteSized(stream, [&slot](TStreamWriter& w) {
      if (slot.List != nullptr) {
        slot.List->Write(w);
      } else {
        slot.Record->Write(w);
      }
    });
  }
  return stream.Take();
}
