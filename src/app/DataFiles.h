// The JSON form of whole data files. The file kind comes from its header
// string: "QelDataBase" (database), "QelMapTree" (map tree), "QelMapUnit"
// (map unit), "QelSaveData" (save file).
//
//   {"$file": "QelDataBase", "Heroes": [...], "System": {...}, ...}
//   {"$file": "QelMapTree", "Items": [...], "TreeOrder": [...],
//    "SelectedItem": 0, "StartPositions": {...}}
//   {"$file": "QelMapUnit", "Map": {...}}
//   {"$file": "QelSaveData", "Header": {...}, "System": {...}, ...}
// Text is converted in the game encoding; when that is not Shift-JIS the
// document names it in "$encoding" ("CP1252"), and Build writes the text in
// the code page the document names (Shift-JIS when it names none).
// A file that cannot be shown this way (unknown header, broken structure,
// framing not in its shortest form) is dumped whole as {"$file": header or
// null, "$hex": "..."}; Dump says so through its warning.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/ChunkJson.h"

class TDataFiles {
 public:
  // The JSON of a file; never fails. warning is set when the file had to be
  // kept as hex (with the reason).
  static TJson Dump(std::span<const uint8_t> bytes, std::string& warning);
  // The bytes of a file; raises EJsonShape for a document that does not
  // describe one.
  static std::vector<uint8_t> Build(const TJson& json);
  // The whole file as {"$file": header or null, "$hex": "..."}.
  static TJson Raw(std::span<const uint8_t> bytes);
  // Reads the file with the player's own reader for its kind (database, map
  // tree, map unit, save file) and raises what the player would raise on
  // loading it (EReadError); a header of no kind raises the header message.
  static void Check(std::span<const uint8_t> bytes);
  // The JSON key of a database table ("Heroes" for chunk 11).
  static std::string DataBaseTableName(uint32_t id);
};
