// The types a server table's columns need in another database. The column
// types are copied as the source declares them; a domain (a type with its own
// checks over a base type) exists only in the database that made it, so the
// copy makes it in the output database first: same name, base type, NOT NULL,
// CHECK constraints and default (a default that needs other objects of the
// source database is left out, as a column's is). A domain over another domain,
// and one used through an array, brings that one along. A type of the name
// that the output database has already is used as it is.
#ifndef VOKAPP_DBCONV_SERVER_DOMAINS_H_
#define VOKAPP_DBCONV_SERVER_DOMAINS_H_

#include <QList>
#include <QString>

#include "dbconv/db_connection.h"

namespace vok {

// Makes in `out` (inside its transaction) the domains the columns of `from`
// (a table of the source's current schema) need and `out` lacks. Throws AppFailure.
void CreateNeededDomains(DbConnection& source, const QString& from, DbConnection& out);

// Throws DbRefusal kDbTypeMissing, naming the column and its type, for the
// first column whose declared type `out` does not know.
void CheckColumnTypes(DbConnection& out, const QList<DbColumn>& columns);

}  // namespace vok

#endif  // VOKAPP_DBCONV_SERVER_DOMAINS_H_
