/*
 * Tells the program's own output tables from others by a mark computed from the table's name.
 * MarkedColumnList and MarkServerTable write it, OwnOutputTables and ClearOutputTable compute it
 * again from the name found in the database and compare. Both sides rely on OutputTableMark, so a
 * change to its text or hash would make every table marked before count as someone else's.
 */
#include "dbconv/output_tables.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include "dbconv/db_failure.h"

namespace vok {
namespace {

QString CommentOf(const QString& mark) {
  return QStringLiteral("/* ") + mark + QStringLiteral(" */");
}

bool FileTableIsOwn(const QString& name, const QString& sql) {
  // The parenthesis is part of the match and must join the comment exactly as MarkedColumnList
  // writes it; a changed space there would hide the mark.
  return sql.contains('(' + CommentOf(OutputTableMark(name, false)));
}

// The server relation a statement naming `table` reaches: its kind and
// comment; nothing when none.
struct ServerRelation {
  QString kind;
  QString comment;
};
std::optional<ServerRelation> ServerRelationAt(DbConnection& out, const QString& table) {
  // quote_ident keeps to_regclass from folding capitals to lower case, and an unknown name gives
  // NULL and so no row.
  QSqlQuery q = out.query(
      QStringLiteral("SELECT c.relkind, obj_description(c.oid, 'pg_class') FROM pg_class c "
                     "WHERE c.oid = to_regclass(quote_ident(?))"),
      {table});
  if (!q.next()) return std::nullopt;
  return ServerRelation{q.value(0).toString(), q.value(1).toString()};
}

}  // namespace

QString OutputTableMark(const QString& table, bool server) {
  const QByteArray digest =
      QCryptographicHash::hash(TableNameKey(table, server).toUtf8(), QCryptographicHash::Sha256);
  // 16 hex digits, the first 64 bits of the hash, whatever the name contains: no quote or comment
  // end can get into the SQL.
  return QStringLiteral("vokline output ") + QString::fromLatin1(digest.toHex().left(16));
}

QString MarkedColumnList(const QString& columnList, const QString& table) {
  return '(' + CommentOf(OutputTableMark(table, false)) + ' ' + columnList.mid(1);
}

void MarkServerTable(DbConnection& out, const QString& table) {
  // A statement of this kind takes no parameters: the mark is letters and digits.
  out.exec(QStringLiteral("COMMENT ON TABLE ") + QuoteName(table) + QStringLiteral(" IS '") +
           OutputTableMark(table, true) + '\'');
}

QSet<QString> OwnOutputTables(DbConnection& db) {
  QSet<QString> own;
  if (db.isServer()) {
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT c.relname, obj_description(c.oid, 'pg_class') FROM pg_class c "
        "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')"));
    while (q.next())
      if (q.value(1).toString() == OutputTableMark(q.value(0).toString(), true))
        own.insert(q.value(0).toString());
  } else {
    QSqlQuery q =
        db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
    while (q.next())
      if (FileTableIsOwn(q.value(0).toString(), q.value(1).toString()))
        own.insert(q.value(0).toString());
  }
  return own;
}

void ClearOutputTable(DbConnection& out, const QString& table) {
  if (!out.isServer()) {
    // Tables, views, indexes and triggers share one name space, whose names
    // compare without the case of ASCII letters.
    QSqlQuery q = out.query(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master "
                                           "WHERE name = ? COLLATE NOCASE"),
                            {table});
    if (!q.next()) return;
    const bool own = q.value(0).toString() == QLatin1String("table") &&
                     FileTableIsOwn(q.value(1).toString(), q.value(2).toString());
    // The stored spelling, which may differ from `table` in case, is the one checked and dropped.
    const QString name = q.value(1).toString();
    // SQLite refuses to drop a table while a SELECT is still open on the connection, so the values
    // are taken first.
    q.finish();
    if (!own) throw DbRefusal(kDbNotOwnTable, {});
    out.exec(QStringLiteral("DROP TABLE main.") + QuoteName(name));
    return;
  }
  std::optional<ServerRelation> there = ServerRelationAt(out, table);
  if (!there) return;
  const auto isTable = [](const ServerRelation& r) {
    return r.kind == QLatin1String("r") || r.kind == QLatin1String("p");
  };
  if (!isTable(*there)) throw DbRefusal(kDbNotOwnTable, {});
  // Held from here to the end of the transaction: what is checked is what is dropped.
  out.exec(QStringLiteral("LOCK TABLE ") + QuoteName(table) +
           QStringLiteral(" IN ACCESS EXCLUSIVE MODE"));
  // Another session may have changed the table while this one waited for the lock, so only this
  // second look, under the lock, compares the mark.
  there = ServerRelationAt(out, table);
  if (!there || !isTable(*there) || there->comment != OutputTableMark(table, true))
    throw DbRefusal(kDbNotOwnTable, {});
  // Without CASCADE the server refuses the drop while a view, say, depends on the table.
  out.exec(QStringLiteral("DROP TABLE ") + QuoteName(table));
}

}  // namespace vok
