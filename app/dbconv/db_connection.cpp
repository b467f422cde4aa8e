/*
 * Runs SQLite files and PostgreSQL servers through one class over Qt SQL, and reads and writes the
 * connection strings that describe them. The settings are applied by open() to a Qt connection
 * registered under a name unique to the object; later calls fetch that connection by name, so the
 * object keeps no QSqlDatabase of its own. Statements go through query(), which throws on failure,
 * and the methods that read the catalog check for an error again after their last row. A
 * successful open() or createFile() must come before any statement, and both first drop the
 * connection held until then.
 */
#include "dbconv/db_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include "dbconv/db_failure.h"
#include "frame/secret_store.h"

namespace vok {
namespace {

// Ties a key of the connection string to the settings member it fills. Writing and parsing both
// use the table below. Its order is the order of the written string, and
// ConnectionStringWithoutPassword needs Password to stay last.
struct Key {
  const char* name;
  QString ConnectionSettings::*field;
};
const Key kKeys[] = {{"Driver", &ConnectionSettings::driver},
                     {"Data Source", &ConnectionSettings::dataSource},
                     {"Initial Catalog", &ConnectionSettings::database},
                     {"User ID", &ConnectionSettings::user},
                     {"Password", &ConnectionSettings::password}};

// Quotes what SplitPairs would otherwise misread: a ";" would end the value, a leading quote would
// start a quoted one, and outer blanks would be trimmed away. The value p"q becomes "p""q", while
// an empty value stays bare.
QString QuoteValue(const QString& value) {
  const bool plain = !value.contains(';') && !value.contains('"') && !value.contains('\'') &&
                     value.trimmed() == value;
  if (plain) return value;
  QString quoted = value;
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

// Splits "key=value;key=value" with double-quoted values; nothing when malformed.
std::optional<QList<std::pair<QString, QString>>> SplitPairs(const QString& text) {
  QList<std::pair<QString, QString>> pairs;
  int i = 0;
  const int n = text.size();
  while (i < n) {
    const int eq = text.indexOf('=', i);
    if (eq < 0) {
      // Blank text after the last ";" is accepted, but other text without "=" makes the whole
      // string malformed: "Driver=QSQLITE; " parses, "Driver=QSQLITE;x" does not.
      if (text.mid(i).trimmed().isEmpty()) break;
      return std::nullopt;
    }
    const QString key = text.mid(i, eq - i).trimmed();
    i = eq + 1;
    while (i < n && text[i] == ' ') ++i;
    QString value;
    if (i < n && text[i] == '"') {
      ++i;
      for (;;) {
        // The text ended before the closing quote.
        if (i >= n) return std::nullopt;
        if (text[i] == '"') {
          // Two quotes in a row stand for one character of the value, so "p""q" reads as p"q; a
          // single quote closes the value.
          if (i + 1 < n && text[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      while (i < n && text[i] == ' ') ++i;
      // After the closing quote only blanks may come before the ";" or the end.
      if (i < n && text[i] != ';') return std::nullopt;
    } else {
      const int semi = text.indexOf(';', i);
      const int end = semi < 0 ? n : semi;
      value = text.mid(i, end - i).trimmed();
      i = end;
    }
    if (i < n) ++i;  // the ';'
    pairs.append({key, value});
  }
  return pairs;
}

// Qt keeps connections in a process-wide registry by name, and adding a name again replaces the
// connection that had it. The counter gives "vokdb-1", "vokdb-2" and so on; it is atomic, so
// objects made on different threads get different names too.
QString NextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("vokdb-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

QString ConnectionStringOf(const ConnectionSettings& settings, bool protectPassword) {
  QStringList parts;
  for (const Key& key : kKeys) {
    QString value = settings.*key.field;
    if (key.field == &ConnectionSettings::password) {
      // A file's string holds the driver and the path only; user, database and password are
      // skipped for it.
      if (!settings.isServer()) continue;
      if (protectPassword) value = ProtectSecret(value);
    } else if (!settings.isServer() && key.field != &ConnectionSettings::driver &&
               key.field != &ConnectionSettings::dataSource) {
      continue;
    }
    parts << QString::fromLatin1(key.name) + '=' + QuoteValue(value);
  }
  return parts.join(';');
}

QString ConnectionStringWithoutPassword(const ConnectionSettings& settings) {
  QString text = ConnectionStringOf(
      {settings.driver, settings.dataSource, settings.database, settings.user, {}}, false);
  // The empty password is the last part of a server's string, so cutting this ending removes the
  // key as well. A file's string cannot lose part of its path here: a path ending this way holds a
  // ";" and is therefore written with a closing quote.
  const QLatin1String emptyPassword(";Password=");
  if (text.endsWith(emptyPassword)) text.chop(emptyPassword.size());
  return text;
}

std::optional<ConnectionSettings> ParseConnectionString(const QString& text) {
  const auto pairs = SplitPairs(text);
  if (!pairs) return std::nullopt;
  ConnectionSettings settings;
  // Keys match in any case, unknown keys are ignored, and the last of a repeated key wins.
  for (const auto& [key, value] : *pairs) {
    for (const Key& known : kKeys) {
      if (key.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
        settings.*known.field = value;
    }
  }
  // The driver is stored in its exact spelling because isServer() compares case-sensitively:
  // "qpsql" would otherwise be taken for a file.
  if (settings.driver.compare(QLatin1String(kFileDriver), Qt::CaseInsensitive) == 0)
    settings.driver = kFileDriver;
  else if (settings.driver.compare(QLatin1String(kServerDriver), Qt::CaseInsensitive) == 0)
    settings.driver = kServerDriver;
  else
    return std::nullopt;
  const RevealedSecret password = RevealSecret(settings.password);
  // A password that cannot be opened makes the whole string unusable, so no connection is tried
  // with a wrong one.
  if (password.kind == RevealedSecret::kUnopenable) return std::nullopt;
  settings.password = password.text;
  return settings;
}

QString QuoteName(const QString& name) {
  QString quoted = name;
  quoted.replace('"', QLatin1String("\"\""));
  return '"' + quoted + '"';
}

QString TableNameKey(const QString& name, bool server) {
  if (server) return name;
  QString key = name;
  // QString's own lower-casing would also fold letters that SQLite keeps apart: "Orders" becomes
  // "orders", but "Ä" and "ä" stay two different names.
  for (QChar& c : key)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
  return key;
}

bool MayBeDatabaseFile(const QString& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;
  // Reads 16 bytes, the 15 characters and the zero, and all must match. A file with some content
  // but fewer bytes than that is therefore not a database.
  const QByteArray start = file.read(sizeof kHeader);
  return start.isEmpty() || start == QByteArray(kHeader, sizeof kHeader);
}

Failure DbFailure(const QSqlError& error, const QString& what) {
  QString detail = error.text().trimmed();
  if (detail.isEmpty()) detail = error.databaseText().trimmed();
  // The operation goes in front, as in "open: " and the database's text, or stands alone when the
  // database gave no text.
  if (!what.isEmpty()) detail = what + (detail.isEmpty() ? QString() : ": " + detail);
  return MakeFailure(DbReasonOf(error), detail);
}

ServerAddress ParseServer(const QString& dataSource) {
  ServerAddress address;
  address.host = dataSource.trimmed();
  // "host:5433" gives port 5433. When the part after the last colon is no number from 1 to 65535,
  // as in "host:abc" or "host:70000", the whole text stays the host and the port stays -1.
  const int colon = address.host.lastIndexOf(':');
  if (colon >= 0) {
    bool ok = false;
    const int port = address.host.mid(colon + 1).toInt(&ok);
    if (ok && port > 0 && port < 65536) {
      address.port = port;
      address.host.truncate(colon);
    }
  }
  return address;
}

namespace {

// A statement's refusal; on a server connection that the driver has closed
// meanwhile (the server ended it), the lost server.
[[noreturn]] void FailStatement(const DbConnection& connection, const QSqlError& error,
                                const QString& what = {}) {
  if (connection.isServer() && !connection.isOpen()) throw DbRefusal(kDbServerLost, {});
  FailDb(error, what);
}

}  // namespace

DbConnection::DbConnection() : name_(NextConnectionName()) {}

DbConnection::~DbConnection() { close(); }

// The false keeps Qt from opening a closed connection as a side effect, which would make isOpen()
// report a connection that open() never set up.
QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(name_, false); }

bool DbConnection::isOpen() const { return QSqlDatabase::contains(name_) && database().isOpen(); }

bool DbConnection::answers() {
  if (!isOpen()) return false;
  // The driver's open flag can outlive the server, so only a statement that makes the round trip
  // shows that the database is there.
  QSqlQuery probe(database());
  return probe.exec(QStringLiteral("SELECT 1")) && probe.next();
}

void DbConnection::close() {
  // Makes a repeated close harmless; the destructor, open() and createFile() call it without
  // checking.
  if (!QSqlDatabase::contains(name_)) return;
  {
    // The handle lives in its own block because removeDatabase needs every QSqlDatabase and
    // QSqlQuery of the connection to be gone. Queries returned by query() should likewise be
    // dropped before closing.
    QSqlDatabase db = database();
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(name_);
}

void DbConnection::open(const ConnectionSettings& settings, int timeoutSeconds) {
  close();
  // Stored before anything can fail, since the set-up statements below depend on isServer().
  settings_ = settings;
  if (!settings.isServer()) {
    const QFileInfo file(settings.dataSource);
    // SQLite would create a missing file when opening it, so a mistyped path has to be stopped
    // here. A folder is refused too.
    if (!file.isFile()) Fail(kFileNotFound, settings.dataSource);
  }
  {
    // The block ends this handle before the set-up statements run, so that the close() in their
    // handler can remove the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, name_);
    if (!db.isValid()) Fail(kDatabase, QStringLiteral("no Qt SQL driver ") + settings.driver);
    if (settings.isServer()) {
      const ServerAddress address = ParseServer(settings.dataSource);
      // An empty host is left unset, which leaves the choice to the PostgreSQL client library's
      // defaults.
      if (!address.host.isEmpty()) db.setHostName(address.host);
      if (address.port > 0) db.setPort(address.port);
      db.setDatabaseName(settings.database);
      db.setUserName(settings.user);
      db.setPassword(settings.password);
      // The client library takes 0 as waiting without limit, hence the minimum of one second.
      db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, timeoutSeconds)));
    } else {
      // An absolute path is never taken for a URI; URIs let a run attach its
      // source read-only.
      db.setDatabaseName(QFileInfo(settings.dataSource).absoluteFilePath());
      // SQLite counts its wait for a lock in milliseconds: a time-out of 5 becomes 5000.
      db.setConnectOptions(
          QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(timeoutSeconds * 1000));
    }
    if (!db.open()) {
      // The error is copied first, then the handle is emptied so that close() can remove the
      // connection; after that the error could no longer be read from it.
      const QSqlError error = db.lastError();
      db = QSqlDatabase();
      close();
      FailDb(error, QStringLiteral("open"));
    }
  }
  // SQLite reads the file only at the first statement that needs it, so a successful open does not
  // yet prove a database. A failure here closes the connection again, and the caller is not left
  // with a half-prepared one.
  try {
    if (settings.isServer())
      exec(QStringLiteral("SET client_min_messages TO warning"));
    else
      query(QStringLiteral("SELECT count(*) FROM sqlite_master"));  // "file is not a database"
  } catch (...) {
    close();
    throw;
  }
}

void DbConnection::createFile(const QString& path) {
  close();
  if (QFileInfo::exists(path)) Fail(kFileExists, path);
  // SQLite says only "unable to open database file": the file system says
  // which file and why (a folder without write access, a full disk).
  const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  // The file is created only to learn the error and is removed again, leaving SQLite to make its
  // own. O_EXCL fails if the path has been taken since the test above, so the unlink is reached
  // only for a file this call created.
  const int probe = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (probe < 0) Fail(SidedErrnoFailure(errno, FailureSide::kOutput, path));
  ::close(probe);
  ::unlink(name.constData());
  settings_ = ConnectionSettings{kFileDriver, path, {}, {}, {}};
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(kFileDriver, name_);
    db.setDatabaseName(QFileInfo(path).absoluteFilePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));  // read-only attachments
    if (!db.open()) {
      const QSqlError error = db.lastError();
      db = QSqlDatabase();
      close();
      FailDb(error);
    }
  }
  exec(QStringLiteral("PRAGMA user_version = 0"));  // writes the file's header now
}

void DbConnection::exec(const QString& sql, const QVariantList& values) {
  // The result is dropped on return, which ends the statement; a failure has already been thrown
  // by query().
  QSqlQuery q = query(sql, values);
}

QSqlQuery DbConnection::query(const QString& sql, const QVariantList& values, bool forwardOnly) {
  QSqlQuery q(database());
  // Must be set before the statement runs. Forward-only results are not cached for going back, so
  // callers step through them with next() alone.
  q.setForwardOnly(forwardOnly);
  bool ok = false;
  // A failed prepare skips the binding and leaves ok false, so it ends in the same throw as a
  // failed run.
  if (values.isEmpty()) {
    ok = q.exec(sql);
  } else if (q.prepare(sql)) {
    for (const QVariant& value : values) q.addBindValue(value);
    ok = q.exec();
  }
  if (!ok) FailStatement(*this, q.lastError());
  return q;
}

QStringList DbConnection::userTables() {
  // On the server a partitioned table is listed once, as the parent, and its partitions are left
  // out. In the file query the underscore is escaped because LIKE takes a bare one for any
  // character: "sqlite_sequence" is hidden, a user's "sqlitedata" is not.
  const QString sql =
      isServer() ? QStringLiteral(
                       "SELECT c.relname FROM pg_class c "
                       "WHERE c.relnamespace = current_schema()::regnamespace "
                       "AND c.relkind IN ('r', 'p') AND NOT c.relispartition ORDER BY c.relname")
                 : QStringLiteral(
                       "SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
  QSqlQuery q = query(sql);
  QStringList tables;
  while (q.next()) tables << q.value(0).toString();
  // next() returns false at the end and on an error alike; without this test a listing that broke
  // off would pass for a complete one.
  if (q.lastError().isValid()) FailDb(q.lastError());
  return tables;
}

namespace {

// The type under the domains of a column's type: the type itself when it is
// no domain. `type` is an SQL expression of a type's oid.
QString BaseTypeOf(const QString& type) {
  // Follows typbasetype from type to type until it is 0. For a domain over a domain over varchar
  // it takes three steps and yields varchar. When the expression yields no type there is no row,
  // and the result is NULL.
  return QStringLiteral(
             "(WITH RECURSIVE d(oid, base) AS (SELECT t.oid, t.typbasetype FROM pg_type t "
             "WHERE t.oid = %1 UNION ALL SELECT t.oid, t.typbasetype FROM d JOIN pg_type t "
             "ON t.oid = d.base) SELECT d.oid FROM d WHERE d.base = 0)")
      .arg(type);
}

// The SELECT list item telling whether a column's values are texts (char,
// varchar or text, or a domain over one of them) and whether they are arrays
// of such texts (an array type, an array of such a domain, or a domain over
// either).
QString TextColumnTests() {
  // The first test looks at the column's own base type, the second at the base type of its array
  // elements. For varchar[] they give false and true, for integer[] false twice. The category
  // check is needed because some types that are not arrays also have a typelem; for those the
  // element is NULL, which coalesce turns into false. The expression relies on "a" being
  // pg_attribute in the query around it.
  const QString base = BaseTypeOf(QStringLiteral("a.atttypid"));
  const QString element = BaseTypeOf(
      QStringLiteral("(SELECT e.typelem FROM pg_type e WHERE e.oid = %1 AND e.typcategory = 'A')")
          .arg(base));
  const QString texts = QStringLiteral("('bpchar'::regtype, 'varchar'::regtype, 'text'::regtype)");
  return base + QStringLiteral(" IN ") + texts + QStringLiteral(", coalesce(") + element +
         QStringLiteral(" IN ") + texts + QStringLiteral(", false), ");
}

}  // namespace

QList<DbColumn> DbConnection::columns(const QString& table, const QString& schema) {
  // Both queries must return the same eight values in the same order, since the loop below reads
  // them by index: name, type, not null, key position, text, text array, default, and whether the
  // default depends on a foreign object. A key over (b, a) gives b position 1 and a position 2.
  // Generated columns yield no default, as their expression is not one. The file query fills in
  // constants for what SQLite does not distinguish, and the server query ignores `schema`.
  QSqlQuery q =
      isServer()
          ? query(QStringLiteral(
                      "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                      "coalesce((SELECT k.n FROM unnest(i.indkey) WITH ORDINALITY AS k(attnum, n) "
                      "WHERE k.attnum = a.attnum), 0), ") +
                      TextColumnTests() +
                      QStringLiteral(
                          "CASE WHEN a.attgenerated = '' THEN pg_get_expr(d.adbin, d.adrelid) END, "
                          "EXISTS (SELECT FROM pg_depend p "
                          "WHERE p.classid = 'pg_attrdef'::regclass AND p.objid = d.oid AND "
                          "p.refobjid >= 16384 AND NOT (p.refclassid = 'pg_class'::regclass "
                          "AND p.refobjid = d.adrelid)) "
                          "FROM pg_attribute a LEFT JOIN pg_index i "
                          "ON i.indrelid = a.attrelid AND i.indisprimary "
                          "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                          "WHERE a.attrelid = (quote_ident(current_schema()) || '.' || "
                          "quote_ident(?))::regclass AND a.attnum > 0 AND NOT a.attisdropped "
                          "ORDER BY a.attnum"),
                  {table})
          : query(QStringLiteral("SELECT name, type, \"notnull\", pk, 1, 0, dflt_value, 0 "
                                 "FROM pragma_table_info(?, ?)"),
                  {table, schema});
  QList<DbColumn> result;
  while (q.next()) {
    DbColumn column{q.value(0).toString(),
                    q.value(1).toString(),
                    q.value(2).toBool(),
                    q.value(3).toInt(),
                    q.value(4).toBool(),
                    q.value(5).toBool(),
                    {}};
    // A default that refers to an object of the source database (the
    // sequence of a serial column, a function or type of its own: anything
    // but the built-in objects, numbered below 16384, and its own table)
    // would not be found in the output; the copy leaves it out.
    if (!q.value(7).toBool()) column.defaultValue = q.value(6).toString();
    result.append(column);
  }
  if (q.lastError().isValid()) FailDb(q.lastError());
  // For an unknown table SQLite's table_info gives no rows and no error, so an empty list has to
  // be turned into a failure here.
  if (result.isEmpty()) throw DbRefusal(kDbNoTable, {});
  return result;
}

QString DbConnection::tableOptions(const QString& table, const QString& schema) {
  if (isServer()) return {};
  QSqlQuery q = query(
      QStringLiteral("SELECT wr, strict FROM pragma_table_list WHERE schema = ? AND name = ?"),
      {schema, table});
  QStringList options;
  // A table that is not found gives no row and so no options, the same answer as for a plain
  // table.
  if (q.next()) {
    if (q.value(0).toBool()) options << QStringLiteral("WITHOUT ROWID");
    if (q.value(1).toBool()) options << QStringLiteral("STRICT");
  }
  if (q.lastError().isValid()) FailDb(q.lastError());
  return options.join(QStringLiteral(", "));
}

namespace {

// True when the statement holds the keyword outside its quoted names, texts
// and comments.
bool HoldsKeyword(const QString& sql, QLatin1String keyword) {
  // Digits, "_" and "$" belong to a word, so "AUTOINCREMENT_2" is read as one word and does not
  // match.
  const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // A bracketed name ends at "]"; the other quotes end at the same character. Without an end
      // the rest of the statement is quoted, and the keyword cannot follow.
      const QChar close = c == '[' ? QChar(']') : c;
      const qsizetype end = sql.indexOf(close, i + 1);
      if (end < 0) return false;
      i = end + 1;  // a doubled quote is two quoted parts in a row
    } else if (sql.mid(i, 2) == QLatin1String("--")) {
      const qsizetype end = sql.indexOf('\n', i);
      if (end < 0) return false;
      i = end + 1;
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) return false;
      i = end + 2;
    } else if (isWordChar(c)) {
      qsizetype end = i;
      while (end < n && isWordChar(sql[end])) ++end;
      // Whole words are compared, in any case, so a column called "autoincrement" in quotes was
      // already skipped above and only the bare keyword counts.
      if (QStringView(sql).mid(i, end - i).compare(keyword, Qt::CaseInsensitive) == 0) return true;
      i = end;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

bool DbConnection::autoIncrement(const QString& table, const QString& schema) {
  if (isServer()) return false;
  // A schema name cannot be a bound value, so it is quoted into the text, while the table name is
  // bound. SQLite keeps the CREATE TABLE statement as text, and the keyword is looked for there.
  QSqlQuery q = query(QStringLiteral("SELECT sql FROM ") + QuoteName(schema) +
                          QStringLiteral(".sqlite_master WHERE type = 'table' AND name = ?"),
                      {table});
  const bool holds =
      q.next() && HoldsKeyword(q.value(0).toString(), QLatin1String("AUTOINCREMENT"));
  if (q.lastError().isValid()) FailDb(q.lastError());
  return holds;
}

QStringList DbConnection::databases() {
  // Reads a PostgreSQL catalog, so it needs a server connection; on a file the query throws.
  QSqlQuery q = query(
      QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
                     "AND datname NOT IN ('postgres', 'template0', 'template1') ORDER BY oid"));
  QStringList names;
  while (q.next()) names << q.value(0).toString();
  if (q.lastError().isValid()) FailDb(q.lastError());
  return names;
}

void DbConnection::begin() {
  // Each database() call returns a handle to the same registered connection, so lastError() still
  // belongs to the call that just failed.
  if (!database().transaction())
    FailStatement(*this, database().lastError(), QStringLiteral("begin"));
}

void DbConnection::commit() {
  if (!database().commit()) FailStatement(*this, database().lastError(), QStringLiteral("commit"));
}

void DbConnection::rollback() {
  // The outcome is ignored, so a caller that rolls back while handling a failure keeps that first
  // failure. On a closed connection there is nothing to undo.
  if (isOpen()) database().rollback();
}

}  // namespace vok
