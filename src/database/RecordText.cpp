/*
 * Gathers the non-empty strings of a record by walking its binding rows, so a newly bound string
 * field is picked up without a change here. Records and lists call each other recursively, and the
 * database walk starts them for each table.
 */
#include "database/RecordText.h"

#include "database/BaseEventPage.h"
#include "database/DataBase.h"
#include "format/Catalog.h"

void CollectRecordText(const TCatalogBaseItem& record, std::vector<std::string_view>& out) {
  for (const TFieldBinding& row : record.Binding().Rows()) {
    if (!row.Access) continue;
    switch (row.Kind) {
      case TFieldKind::String: {
        // This must stay a reference: the view pushed below points into the stored string, and a
        // local copy would leave it dangling.
        const std::string& text = row.Access->GetString(record);
        if (!text.empty()) out.push_back(text);
        break;
      }
      case TFieldKind::List:
        CollectListText(row.Access->GetList(record), out);
        break;
      case TFieldKind::SubRecord:
        CollectRecordText(row.Access->GetSub(record), out);
        break;
      default:
        break;
    }
  }
  if (const auto* page = dynamic_cast<const TQelBaseEventPageItem*>(&record))
    for (const TQelEventScriptLine& line : page->Script)
      if (!line.Text.empty()) out.push_back(line.Text);
}

void CollectListText(const TCatalogBase& list, std::vector<std::string_view>& out) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (const TCatalogItem* item = list.ItemAtBase(i)) CollectRecordText(*item, out);
}

void CollectDataBaseText(const TQelDataBase& database, std::vector<std::string_view>& out) {
  for (const TQelDataBase::TTableSlot& slot : database.Tables()) {
    if (slot.List) CollectListText(*slot.List, out);
    if (slot.Record) CollectRecordText(*slot.Record, out);
  }
}
