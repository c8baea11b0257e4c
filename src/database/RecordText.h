// The text a record holds, for finding the code page it was written in:
// every string field, the text of every event command, through lists and
// sub-records. The views point into the records and live as long as they do.
#pragma once

#include <string_view>
#include <vector>

class TCatalogBaseItem;
class TCatalogBase;
class TQelDataBase;

void CollectRecordText(const TCatalogBaseItem& record, std::vector<std::string_view>& out);
void CollectListText(const TCatalogBase& list, std::vector<std::string_view>& out);
// Every table of the database.
void CollectDataBaseText(const TQelDataBase& database, std::vector<std::string_view>& out);
