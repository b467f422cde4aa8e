// Which tables at the output names a run may replace: only those the program
// wrote itself. Every table a run creates carries a mark made from its name:
// in a database file a comment at the head of its column list (SQLite keeps
// it in the table's definition), on a server the table's COMMENT. A table
// made by anyone else lacks it, and so does a table of the program renamed
// since (the mark names the old name): the run never drops such a table.
// Copying a mark by hand is the only way to make a table look the program's.
#ifndef VOKAPP_DBCONV_OUTPUT_TABLES_H_
#define VOKAPP_DBCONV_OUTPUT_TABLES_H_

#include <QSet>
#include <QString>

#include "dbconv/db_connection.h"

namespace vok {

// The mark of an output table named `table` (letters and digits only).
QString OutputTableMark(const QString& table, bool server);

// A file table's column list "(...)" with the mark of `table` at its head.
QString MarkedColumnList(const QString& columnList, const QString& table);

// Gives a server table just created its mark. Throws AppFailure.
void MarkServerTable(DbConnection& out, const QString& table);

// The user tables of the database (userTables()) that carry their mark.
QSet<QString> OwnOutputTables(DbConnection& db);

// Inside the caller's transaction, before a run creates `table` in the output
// database (the main database of a file): drops the table there when it is
// the program's own, and throws DbRefusal kDbNotOwnTable when any other table
// or object holds the name. Nothing when the name is free.
void ClearOutputTable(DbConnection& out, const QString& table);

}  // namespace vok

#endif  // VOKAPP_DBCONV_OUTPUT_TABLES_H_
