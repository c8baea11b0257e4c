/*
 * Describes a job class as two strings of its own followed by the shared growth rows.
 */
#include "database/QelJob.h"

const TBinding& TQelJobItem::Binding() const {
  using J = TQelJobItem;
  // The lambda gives BindGrowth a named builder to add its rows to before Build makes the table.
  static const TBinding binding = [] {
    TBindingOf<J> rows;
    rows.String(1, "Name", &J::Name).String(2, "Reserved2", &J::Reserved2);
    BindGrowth(rows);
    return rows.Build();
  }();
  return binding;
}
