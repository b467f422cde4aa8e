// The database layer of the database window: a connection to a database file
// (SQLite, the file kind) or to a server database (PostgreSQL, the server kind)
// over Qt SQL, with what the runs and dialogs need of it: opening with a
// time-out, the user tables, their columns, quoting, and the server's databases.
//
// Names never go through Qt's own introspection (record(), primaryIndex(),
// tables(), escapeIdentifier()): those lose names that hold "." or a quote.
// Names are read by catalog queries with bound parameters and quoted here.
//
// A connection string names its driver, so that stored strings stay readable
// when more drivers join:
//   Driver=QSQLITE;Data Source=/path/file.db
//   Driver=QPSQL;Data Source=host:port;Initial Catalog=db;User ID=user;Password=...
// A value holding ";", a quote or outer blanks is written in double quotes,
// with any double quote inside doubled.
#ifndef VOKAPP_DBCONV_DB_CONNECTION_H_
#define VOKAPP_DBCONV_DB_CONNECTION_H_

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "frame/failure.h"

class QSqlQuery;

namespace vok {

inline constexpr char kFileDriver[] = "QSQLITE";
inline constexpr char kServerDriver[] = "QPSQL";

// The longest identifier the server keeps, in bytes of UTF-8; longer names
// would be cut silently by the server.
inline constexpr int kServerNameLimit = 63;

// What a connection string holds. The password lives only in memory.
struct ConnectionSettings {
  QString driver;      // kFileDriver or kServerDriver
  QString dataSource;  // the file's path, or the server: "host", "host:port", a socket folder
  QString database;    // the server database ("Initial Catalog")
  QString user;
  QString password;
  bool isServer() const { return driver == QLatin1String(kServerDriver); }
};

// The connection string; with protectPassword the password is stored in its
// protected form (secret_store.h), which may throw AppFailure.
QString ConnectionStringOf(const ConnectionSettings& settings, bool protectPassword);
// The connection string without its password, for showing.
QString ConnectionStringWithoutPassword(const ConnectionSettings& settings);
// The settings of a connection string; a protected password is opened. Nothing
// for a string without a known driver, or whose password cannot be opened.
std::optional<ConnectionSettings> ParseConnectionString(const QString& text);

// An identifier in double quotes, any double quote inside doubled.
QString QuoteName(const QString& name);

// A table name as the database compares it: a file folds the case of the
// ASCII letters only (as SQLite does), a server compares quoted names exactly.
// Two names with the same key name one table.
QString TableNameKey(const QString& name, bool server);

// False when the file holds something else than an SQLite database: it is
// not empty (an empty file is an empty database) and its header is not a
// database's. A file that cannot be read counts as a database, so that
// opening it tells why it cannot be used.
bool MayBeDatabaseFile(const QString& path);

// A database failure: its reason (db_failure.h), the operation and the database's own text.
Failure DbFailure(const QSqlError& error, const QString& what = {});

// One column of a table, in column order.
struct DbColumn {
  QString name;
  QString declaredType;  // as the table declares it ("" for an untyped file column)
  bool notNull = false;
  int keyPosition = 0;       // 1-based position in the primary key; 0 outside it
  bool isText = false;       // server: char, varchar or text; file: every column may hold text
  bool isTextArray = false;  // server: an array of char, varchar or text
  // The default as an SQL expression, "" for none. A server default that draws
  // from a sequence is left out: the sequence belongs to the source database.
  QString defaultValue;
};

class DbConnection {
 public:
  DbConnection();
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Opens the database the settings name; a file must exist already and be a
  // database. The time-out bounds the connection's opening (server) or the wait
  // for a locked file. Throws AppFailure.
  void open(const ConnectionSettings& settings, int timeoutSeconds);
  // Makes a new, empty database file; an existing file is refused. Throws AppFailure.
  void createFile(const QString& path);
  void close();

  bool isOpen() const;
  // True when the database still answers (a server may have gone away since).
  bool answers();
  bool isServer() const { return settings_.isServer(); }
  const ConnectionSettings& settings() const { return settings_; }
  // The connection string with the password protected (for files that keep it).
  QString connectionString() const { return ConnectionStringOf(settings_, true); }
  QSqlDatabase database() const;

  // Runs a statement; values are bound in order. Throws AppFailure.
  void exec(const QString& sql, const QVariantList& values = {});
  // Runs a query and returns it positioned before its first row. Throws AppFailure.
  QSqlQuery query(const QString& sql, const QVariantList& values = {}, bool forwardOnly = true);

  // The user tables: a file's tables without SQLite's own, or the tables of the
  // server database's current schema without views, partitions and foreign tables.
  QStringList userTables();
  // The columns of a table (of the attached database `schema` for a file).
  QList<DbColumn> columns(const QString& table, const QString& schema = QStringLiteral("main"));
  // The options a database file's table is declared with after its columns
  // ("WITHOUT ROWID", "STRICT", comma-separated), "" for none or on a server.
  QString tableOptions(const QString& table, const QString& schema = QStringLiteral("main"));
  // True when a database file's table numbers its rows with AUTOINCREMENT
  // (never reusing a number); false on a server.
  bool autoIncrement(const QString& table, const QString& schema = QStringLiteral("main"));
  // The server's user databases, in the server's order.
  QStringList databases();

  void begin();
  void commit();
  void rollback();  // never throws

 private:
  QString name_;
  ConnectionSettings settings_;
};

// The server's host and port of a "Data Source": "host", "host:port", a socket folder
// (optionally with ":port" naming its socket file).
struct ServerAddress {
  QString host;
  int port = -1;
};
ServerAddress ParseServer(const QString& dataSource);

}  // namespace vok

#endif  // VOKAPP_DBCONV_DB_CONNECTION_H_
