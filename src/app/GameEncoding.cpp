/*
 * Passes the option, the game's own setting and the text of the database and map tree to
 * ChooseEncoding; the folder form loads both files first.
 */
#include "app/GameEncoding.h"

#include <exception>
#include <string_view>
#include <vector>

#include "database/DataBase.h"
#include "database/RecordText.h"
#include "files/MapTree.h"
#include "shell/GameConfig.h"

TEncodingChoice ChooseGameEncoding(const std::string& option, const std::string& gameFolder,
                                   const TQelDataBase& database, const TQelMapTree& mapTree) {
  // Views own no text, so both objects must stay unchanged until ChooseEncoding returns.
  std::vector<std::string_view> texts;
  CollectDataBaseText(database, texts);
  CollectListText(mapTree, texts);
  return ChooseEncoding(option, ReadGameEncodingSetting(gameFolder), texts);
}

TEncodingChoice ChooseFolderEncoding(const std::string& option, const std::string& gameFolder) {
  const std::string folder = IncludeTrailingDelimiter(gameFolder);
  TQelDataBase database;
  TQelMapTree mapTree;
  // Separate try blocks, so one broken file does not cost the other's text.
  try {
    database.LoadFromFolder(folder);
  } catch (const std::exception&) {
    database.Reset();
  }
  try {
    mapTree.Load(folder);
  } catch (const std::exception&) {
    mapTree.Reset();
  }
  return ChooseGameEncoding(option, folder, database, mapTree);
}
