// The game's encoding for a run or a tool: the option, else the game's
// "Kestrel.ini", else detection over the database's and the map tree's text.
#pragma once

#include <string>

#include "shell/EncodingDetection.h"

class TQelDataBase;
class TQelMapTree;

// With the data files loaded.
TEncodingChoice ChooseGameEncoding(const std::string& option, const std::string& gameFolder,
                                   const TQelDataBase& database, const TQelMapTree& mapTree);
// Reads the folder's database and map tree for it; a file that is missing
// or broken adds no text.
TEncodingChoice ChooseFolderEncoding(const std::string& option, const std::string& gameFolder);
