// A row of the database window's table list names its two tables by the
// 1-based ordinal in its hidden column into the window's two name lists (the
// input tables and the output tables); removing rows never removes names, so
// the ordinals of the other rows stay valid.
#ifndef VOKAPP_DBCONV_TABLE_ROW_H_
#define VOKAPP_DBCONV_TABLE_ROW_H_

#include <QList>

#include "dbconv/connect.h"

namespace vok {

class BatchListModel;

// The row's ordinal, checked against both name lists; 0 when it names none.
int RowOrdinal(const BatchListModel& rows, int row, const QList<TableName>& in,
               const QList<TableName>& out);

}  // namespace vok

#endif  // VOKAPP_DBCONV_TABLE_ROW_H_
