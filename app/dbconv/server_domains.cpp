/*
 * Recreates in the output database the domains a source table's columns rest on, and checks that
 * the column types exist there. CreateNeededDomains asks the source's catalog for the domains in
 * order of dependency and issues a CREATE DOMAIN for those the output lacks. CheckColumnTypes has
 * to run after it, since a column's type may be a domain just made.
 */
#include "dbconv/server_domains.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "dbconv/db_failure.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

struct Domain {
  qint64 oid = 0;
  QString name;
  QString base;
  bool notNull = false;
  QString defaultValue;
};

// The domains the table's columns reach through base types and array
// elements, those under others first.
QList<Domain> DomainsOf(DbConnection& source, const QString& from) {
  // The walk starts at the column types with depth 0 and goes one step deeper for a domain's base
  // type or an array's element type, stopping at depth 64. A type reached twice keeps its greatest
  // depth, and the deepest come first: for a column of domain b over domain a, b has 0 and a has
  // 1, so a is listed first. The default is null when the domain depends on an object with an oid
  // from 16384 up that is neither a type nor a schema.
  QSqlQuery q = source.query(
      QStringLiteral(
          "WITH RECURSIVE need(oid, depth) AS ("
          " SELECT a.atttypid, 0 FROM pg_attribute a"
          " WHERE a.attrelid = (quote_ident(current_schema()) || '.' || quote_ident(?))::regclass"
          " AND a.attnum > 0 AND NOT a.attisdropped"
          " UNION ALL"
          " SELECT x.next, n.depth + 1 FROM need n JOIN pg_type t ON t.oid = n.oid"
          " CROSS JOIN LATERAL (VALUES (t.typbasetype),"
          " (CASE WHEN t.typcategory = 'A' THEN t.typelem ELSE 0 END)) AS x(next)"
          " WHERE x.next <> 0 AND n.depth < 64) "
          "SELECT t.oid, t.typname, format_type(t.typbasetype, t.typtypmod), t.typnotnull,"
          " CASE WHEN NOT EXISTS (SELECT FROM pg_depend p WHERE p.classid = 'pg_type'::regclass"
          " AND p.objid = t.oid AND p.refobjid >= 16384 AND p.refclassid NOT IN"
          " ('pg_type'::regclass, 'pg_namespace'::regclass)) THEN t.typdefault END "
          "FROM pg_type t JOIN (SELECT oid, max(depth) AS depth FROM need GROUP BY oid) m"
          " ON m.oid = t.oid WHERE t.typtype = 'd' ORDER BY m.depth DESC, t.oid"),
      {from});
  QList<Domain> domains;
  while (q.next())
    domains.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toBool(), q.value(4).toString()});
  // next() returns false on an error too, so a read cut short would otherwise pass for the
  // complete list.
  if (q.lastError().isValid()) FailDb(q.lastError());
  return domains;
}

// The domain's CHECK constraints as the source server writes them.
QStringList ChecksOf(DbConnection& source, qint64 domain) {
  QSqlQuery q =
      source.query(QStringLiteral("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint "
                                  "WHERE contypid = ? AND contype = 'c' ORDER BY conname"),
                   {domain});
  // pg_get_constraintdef gives the CHECK part without the constraint's name, so the name is put in
  // front.
  QStringList checks;
  while (q.next())
    checks << QStringLiteral("CONSTRAINT ") + QuoteName(q.value(0).toString()) + ' ' +
                  q.value(1).toString();
  if (q.lastError().isValid()) FailDb(q.lastError());
  return checks;
}

bool TypeExists(DbConnection& db, const QString& type) {
  // to_regtype gives null for an unknown name, where a cast to regtype would raise an error and
  // spoil the output's transaction.
  QSqlQuery q = db.query(QStringLiteral("SELECT to_regtype(?) IS NOT NULL"), {type});
  return q.next() && q.value(0).toBool();
}

}  // namespace

void CreateNeededDomains(DbConnection& source, const QString& from, DbConnection& out) {
  for (const Domain& domain : DomainsOf(source, from)) {
    // Quoted, because to_regtype folds an unquoted name to lower case.
    if (TypeExists(out, QuoteName(domain.name))) continue;
    // The base type and the checks are the source server's own rendering of
    // its catalog, as a column's declared type is; the name is quoted here.
    QString sql = QStringLiteral("CREATE DOMAIN ") + QuoteName(domain.name) +
                  QStringLiteral(" AS ") + domain.base;
    if (!domain.defaultValue.isEmpty()) sql += QStringLiteral(" DEFAULT ") + domain.defaultValue;
    if (domain.notNull) sql += QStringLiteral(" NOT NULL");
    for (const QString& check : ChecksOf(source, domain.oid)) sql += ' ' + check;
    out.exec(sql);
  }
}

void CheckColumnTypes(DbConnection& out, const QList<DbColumn>& columns) {
  for (const DbColumn& column : columns) {
    if (!TypeExists(out, column.declaredType))
      throw DbRefusal(
          kDbTypeMissing, {},
          DbObject::Column(column.name, ResString(kDbTypeNamed).arg(column.declaredType)));
  }
}

}  // namespace vok
