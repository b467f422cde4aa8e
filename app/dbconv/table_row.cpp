/*
 * Parses the ordinal text; a failed parse, 0 or a number past the shorter list gives 0.
 */
#include "dbconv/table_row.h"

#include "batch/batch_list_model.h"

namespace vok {

int RowOrdinal(const BatchListModel& rows, int row, const QList<TableName>& in,
               const QList<TableName>& out) {
  bool ok = false;
  const int n = rows.Ordinal(row).trimmed().toInt(&ok);
  return ok && n >= 1 && n <= in.size() && n <= out.size() ? n : 0;
}

}  // namespace vok
