// The converted copy of one table: one pass in one transaction on the output
// connection that drops the output table, creates it again with the source's
// declared column types, defaults, NOT NULL and primary key (and a file
// table's WITHOUT ROWID and STRICT), and fills it with the rows,
// their text converted. A failure rolls the whole table back: the output keeps
// its earlier table (or none), never a half-converted one.
//
// Which values are converted: on a database file every value stored as text
// (a BLOB in a text column stays a BLOB); on a server the char, varchar and
// text columns, and arrays of them element by element. Nulls and empty texts stay as they are;
// every other value is copied unchanged. A file's column names are converted too.
//
// A value the engine cannot convert fails the table: a value is never replaced
// by "" nor copied half-converted.
#ifndef VOKAPP_DBCONV_TABLE_COPY_H_
#define VOKAPP_DBCONV_TABLE_COPY_H_

#include <QString>
#include <functional>

#include "dbconv/db_connection.h"
#include "frame/convert_option.h"

namespace vok {

// The conversion type and option the database runs hand to ConvertUString.
struct DbConvertOption {
  int type = 0;
  int option = 0;
};
DbConvertOption DbConvertOptionOf(const ConvertOptions& options);

// Called every so many values while a table's rows are copied, with the rows
// copied so far, so that the run's windows may repaint and its bar follow.
using CopyTicks = std::function<void(qint64 copied)>;

// The rows of table `from` of the file attached to `out` as "src", and of the
// source's server database: what the ticks count up to.
qint64 FileTableRows(DbConnection& out, const QString& from);
qint64 ServerTableRows(DbConnection& source, const QString& from);

// One text converted; throws AppFailure naming the engine's failure.
QString ConvertDbText(const QString& text, const DbConvertOption& option);

// Copies table `from` of the file attached to `out` as "src" into `to` of the
// output file. Throws AppFailure after rolling the table back.
void CopyFileTable(DbConnection& out, const QString& from, const QString& to,
                   const DbConvertOption& option, const CopyTicks& ticks = {});

// Copies table `from` of the source's server database into `to` of the output
// database, reading on `source` and writing on `out`. Returns the rows copied.
// Throws AppFailure after rolling the table back.
qint64 CopyServerTable(DbConnection& source, DbConnection& out, const QString& from,
                       const QString& to, const DbConvertOption& option,
                       const CopyTicks& ticks = {});

}  // namespace vok

// The per-table steps of the runs: copy and convert, log a failure under
// "Utility_ConvertADOTable" or "Utility_ConvSQLTable" (and hand it back in
// `failure` when asked for); true when the table was converted.
bool ConvertADOTable(vok::DbConnection& out, const QString& from, const QString& to,
                     const vok::ConvertOptions& options, const vok::CopyTicks& ticks = {},
                     vok::Failure* failure = nullptr);
bool ConvSQLTable(vok::DbConnection& source, vok::DbConnection& out, const QString& from,
                  const QString& to, const vok::ConvertOptions& options,
                  const vok::CopyTicks& ticks = {}, vok::Failure* failure = nullptr);

#endif  // VOKAPP_DBCONV_TABLE_COPY_H_
