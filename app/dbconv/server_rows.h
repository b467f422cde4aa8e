// The rows of a server table carried from one server connection to another
// through the server's COPY protocol in its text form, each value passed on
// as the server wrote it except the text values, which go through a converter.
// The rows cross the program once, and nothing is parsed that is copied as is
// (numbers, dates, binary strings keep the server's own exact text).
//
// Both connections speak UTF-8 (Qt's PostgreSQL driver sets it on open). The
// output side runs inside the caller's transaction: a failure leaves the COPY
// ended with an error, so that the caller's rollback goes through.
#ifndef VOKAPP_DBCONV_SERVER_ROWS_H_
#define VOKAPP_DBCONV_SERVER_ROWS_H_

#include <QList>
#include <QString>
#include <functional>

#include "dbconv/db_connection.h"

namespace vok {

// How a column's values travel.
enum class ServerField {
  kCopied,     // as the server wrote it
  kText,       // one text, converted
  kTextArray,  // an array literal of texts, each element converted
};

using TextConverter = std::function<QString(const QString&)>;

// Reads the rows of `select` (a SELECT statement) on `source` and writes them
// with `copyIn` ("COPY table (columns) FROM STDIN") on `out`; `fields` gives one
// entry per selected column. Returns the rows written. Throws AppFailure (also
// what `convert` throws), after which `out` is ready for a rollback.
// `sent`, when given, is told the rows read so far each time a batch of them
// goes out.
qint64 CopyServerRows(DbConnection& source, const QString& select, DbConnection& out,
                      const QString& copyIn, const QList<ServerField>& fields,
                      const TextConverter& convert,
                      const std::function<void(qint64 read)>& sent = {});

// An array literal of the server ("{a,\"b c\",NULL}", nested braces, an optional
// "[1:2]=" bounds prefix) with every element that is not NULL converted. The
// elements come back in double quotes. Throws AppFailure on a malformed literal.
QString ConvertArrayLiteral(const QString& literal, const TextConverter& convert);

}  // namespace vok

#endif  // VOKAPP_DBCONV_SERVER_ROWS_H_
