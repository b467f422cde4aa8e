// Opening database connections for the database window, its connection dialog
// and a project's database side file, and the names of the tables they copy.
//
// Each routine puts a new connection into the caller's variable, opens it and
// returns true; on a failure it logs a record (which never holds the connection
// string or the password) and returns false, the variable holding the unopened
// connection.
#ifndef VOKAPP_DBCONV_CONNECT_H_
#define VOKAPP_DBCONV_CONNECT_H_

#include <QList>
#include <QString>
#include <memory>

#include "dbconv/db_connection.h"
#include "resources/resources.h"

namespace vok {

inline constexpr int kConnectADOTimeout = 7;
inline constexpr int kConnectSQLTimeout = 5;
inline constexpr int kConnectMDBTimeout = 5;

// A table of the table list: its database ("" unknown) and its exact name. The
// text form "database.table" is what the list shows and the side file keeps;
// a table name may itself hold ".", so the exact name travels with the row.
struct TableName {
  QString database;
  QString table;
  QString text() const { return database + '.' + table; }
  bool operator==(const TableName&) const = default;
};

// The table named by a text form whose database part is known: the text after
// "database."; when the text does not start with it, the part after the last ".".
TableName TableNameFromText(const QString& text, const QString& database);

using DbConnectionPtr = std::unique_ptr<DbConnection>;

// Shows a failure of a database open or run: the text of `what` followed by
// the failure's text, in a message box; nothing while gbSchedRun is set (the
// failure has been logged already).
void ShowDbFailure(StringId what, const Failure& failure);
// Logs the failure under the procedure's name, then shows it as above.
void LogAndShowDbFailure(const QString& procedure, StringId what,
                         const Failure& failure = CurrentFailure());

}  // namespace vok

// Opens a connection string (a stored one: its password may be protected).
// Time-out 7 s; a failure is logged quietly under "ConnectADO".
bool ConnectADO(const QString& connectionString, vok::DbConnectionPtr& cnt);

// Opens a server database. Time-out 5 s, the hourglass while it opens; a
// failure is logged under "ConnectSQL" + server + "-" + database with the
// question whether to go on (the answer is not used).
bool ConnectSQL(const QString& server, const QString& database, const QString& login,
                const QString& password, vok::DbConnectionPtr& cnt);

// Opens an existing database file. Time-out 5 s; a failure is logged under
// "ConnectMDB", naming the file on `side`, and, when asked for, handed back in
// `failure`.
bool ConnectMDB(const QString& path, vok::DbConnectionPtr& cnt, vok::Failure* failure = nullptr,
                vok::FailureSide side = vok::FailureSide::kInput);

// The part of a qualified name after its last "." ("" without a "."; a failure
// is logged under "Utility_getTableName" and gives "").
QString getTableName(const QString& qualified);

#endif  // VOKAPP_DBCONV_CONNECT_H_
