/*
 * Sorts what the database drivers report into the program's reason numbers and builds the text
 * shown for them. FailDb starts the path: it trims the database's message, gets a number from
 * DbReasonOf and throws a DbRefusal. A catch block further up calls PlacedFailure, which adds the
 * side and the object through DbRefusal::placed and DbReason. A failure already reduced to plain
 * text goes through the other PlacedFailure, which takes the reason off and rebuilds the line.
 */
#include "dbconv/db_failure.h"

#include <QRegularExpression>
#include <QStringList>

#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

// The database's own text says more than the reason only for these: why the
// server went away, the limit a value exceeded, a refusal left unsorted.
bool OwnTextAdds(int number) {
  return number == kDatabase || number == kDbServerLost || number == kDbValueTooLong;
}

bool ServerGone(const QString& sqlState, const QString& message) {
  if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
      sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
    return true;
  // The phrases catch a lost server when no state tells of it, as with the driver's text in
  // DbReasonOf.
  for (const char* text :
       {"server closed the connection", "no connection to the server", "terminating connection"})
    if (message.contains(QLatin1String(text), Qt::CaseInsensitive)) return true;
  return false;
}

// The detail and the own text of a refusal not placed yet.
QString UnplacedDetail(int number, const QString& own, const DbObject& detail) {
  QString text = detail.text();
  // A note "n" with the own text "x" gives "n (x)"; without any detail it gives "(x)", the form
  // PlacedFailure looks for.
  if (OwnTextAdds(number) && !own.isEmpty())
    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + '(' + own + ')';
  return text;
}

// The database's message: the first line of a server's text, without its
// severity ("ERROR:  ...").
QString OwnText(const QSqlError& error) {
  QString own = error.databaseText().trimmed();
  if (own.isEmpty()) own = error.text().trimmed();
  // The severity goes as well as the later lines, because DbReasonOf tests how a message starts:
  // "ERROR:  type ..." would miss its "type " test.
  own = own.section('\n', 0, 0).trimmed();
  static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
  return own.remove(severity);
}

}  // namespace

QString DbObject::text() const {
  QStringList parts;
  parts << (table.isEmpty() ? database : database + '.' + table);
  // With neither database nor table, the empty entry would put a separator before the column.
  if (parts.first().isEmpty()) parts.clear();
  if (!column.isEmpty()) parts << ResString(kDbColumnNamed).arg(column);
  if (!value.isEmpty()) parts << ResString(kDbValueNamed).arg(value);
  if (!note.isEmpty()) parts << note;
  return parts.join(QStringLiteral("，"));
}

Failure DbReason(int number, FailureSide side, const DbObject& object, const QString& own) {
  return SidedFailure(number, side, object.text(), OwnTextAdds(number) ? own : QString());
}

// The base is initialised before the members, so UnplacedDetail reads own and detail before they
// are moved from.
DbRefusal::DbRefusal(int number, QString own, DbObject detail, std::optional<FailureSide> side)
    : AppFailure(MakeFailure(number, UnplacedDetail(number, own, detail))),
      number_(number),
      own_(std::move(own)),
      detail_(std::move(detail)),
      side_(side) {}

Failure DbRefusal::placed(FailureSide side, DbObject object) const {
  // What the refusal knows replaces the caller's value; an empty field leaves it. Database and
  // table stay the caller's.
  for (QString DbObject::*field : {&DbObject::column, &DbObject::value, &DbObject::note})
    if (!(detail_.*field).isEmpty()) object.*field = detail_.*field;
  return DbReason(number_, side_.value_or(side), object, own_);
}

// The first match wins, so a lost server goes before whatever else the message says.
int DbReasonOf(const QString& sqlState, const QString& message) {
  if (ServerGone(sqlState, message)) return kDbServerLost;
  if (sqlState == QLatin1String("23505") || message.startsWith(QLatin1String("UNIQUE constraint")))
    return kDbKeyCollision;
  // The text counts only without a state; otherwise the state decides.
  if (sqlState == QLatin1String("42P07") || sqlState == QLatin1String("42710") ||
      (sqlState.isEmpty() && message.contains(QLatin1String("already exists"))))
    return kDbNameUsed;
  if (sqlState == QLatin1String("42704") && message.startsWith(QLatin1String("type ")))
    return kDbTypeMissing;
  if (sqlState == QLatin1String("22001")) return kDbValueTooLong;
  if (sqlState == QLatin1String("42P01") ||
      (sqlState.isEmpty() && message.startsWith(QLatin1String("no such table"))))
    return kDbNoTable;
  if (message.contains(QLatin1String("file is not a database"))) return kDbNotDatabase;
  return kDatabase;
}

int DbReasonOf(const QSqlError& error) {
  // The server driver gives the SQLSTATE as the native code, SQLite its result
  // code (a number), which sorts nothing here: its text does.
  QString state = error.nativeErrorCode();
  bool numeric = false;
  state.toInt(&numeric);
  if (numeric) state.clear();
  const int number = DbReasonOf(state, OwnText(error));
  // An unsorted connection error gets a second look, at the driver's text; with an empty state
  // only the phrases can match.
  if (number == kDatabase && error.type() == QSqlError::ConnectionError &&
      ServerGone({}, error.driverText()))
    return kDbServerLost;
  return number;
}

void FailDb(const QSqlError& error, const QString& what) {
  QString own = OwnText(error);
  // The prefix changes only the text carried along: DbReasonOf reads the error itself, so its
  // tests on the message's start still hold.
  if (!what.isEmpty()) own = what + (own.isEmpty() ? QString() : QStringLiteral(": ") + own);
  throw DbRefusal(DbReasonOf(error), own);
}

Failure PlacedFailure(const Failure& unplaced, FailureSide side, const DbObject& object) {
  const QString reason = FailureText(unplaced.number);
  if (!unplaced.text.startsWith(reason)) return unplaced;
  QString rest = unplaced.text.mid(reason.size());
  // With the object "shop.T", a text of reason + " - n (x)" leaves "n (x)" and gives "shop.T，n
  // (x)"; a bare "(x)" gives "shop.T (x)".
  if (rest.startsWith(QLatin1String(" - "))) rest.remove(0, 3);
  QString where = object.text();
  if (!rest.isEmpty())
    where += (rest.startsWith('(') ? QStringLiteral(" ") : QStringLiteral("，")) + rest;
  return SidedFailure(unplaced.number, side, where);
}

Failure PlacedFailure(FailureSide side, const DbObject& object) {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight this ends the
    // program through std::terminate.
    throw;
  } catch (const DbRefusal& refusal) {
    return refusal.placed(side, object);
  } catch (...) {
    return CurrentFailure();
  }
}

}  // namespace vok
