// Why a database refused something, in the user's words: every failure of the
// database layer is sorted into one reason of the program's numbering
// (frame/failure.h: key collisions, names already used, missing types, values
// too long, a lost server, a file that holds no database, ...), and shown with
// the side it happened on and the object it concerns:
//
//   转换后主键重复 - 输出: /data/out.db.词汇对照，列 词，「乾」与「幹」转换后都成为「干」
//   值超出列的长度 - 输出: shop.T2Sgoods，列 s，值「隨身碟」 (value too long for ...)
//
// The database's own text follows in parentheses only where the reason does
// not already say it all (a lost server's cause, a length limit, a refusal the
// program does not sort).
//
// The layer throws a DbRefusal, which knows the reason and what it read of the
// database's answer; the code that knows which table of which database it was
// working on places it (PlacedFailure) before it is logged or shown.
#ifndef VOKAPP_DBCONV_DB_FAILURE_H_
#define VOKAPP_DBCONV_DB_FAILURE_H_

#include <QSqlError>
#include <QString>
#include <optional>
#include <utility>

#include "frame/failure.h"

namespace vok {

// What a database failure is about: the database (a file's path, a server
// database's name), the table, and where known the column and the value.
struct DbObject {
  DbObject() = default;
  DbObject(QString database, QString table = {})
      : database(std::move(database)), table(std::move(table)) {}
  static DbObject Column(QString column, QString note = {}) {
    DbObject detail;
    detail.column = std::move(column);
    detail.note = std::move(note);
    return detail;
  }
  static DbObject Value(QString value) {
    DbObject detail;
    detail.value = std::move(value);
    return detail;
  }

  QString database;
  QString table;
  QString column;
  QString value;
  QString note;  // a further word on the object, after the rest
  // "database.table，列 c，值「v」，note", as much of it as is known.
  QString text() const;
};

// A reason with its side and object; `own` is the database's own text, shown
// in parentheses.
Failure DbReason(int number, FailureSide side, const DbObject& object, const QString& own = {});

class DbRefusal : public AppFailure {
 public:
  // `detail`: the column, value or note the layer knows of the object;
  // `side` where the layer knows it (a COPY's reading or writing end).
  DbRefusal(int number, QString own, DbObject detail = {},
            std::optional<FailureSide> side = std::nullopt);

  int number() const { return number_; }
  const QString& own() const { return own_; }
  const std::optional<FailureSide>& side() const { return side_; }
  // The refusal placed: the side it knows, or `side`, and the object with
  // the detail it knows.
  Failure placed(FailureSide side, DbObject object) const;

 private:
  int number_;
  QString own_;
  DbObject detail_;
  std::optional<FailureSide> side_;
};

// The reason of a refusal: by the server's SQLSTATE ("23505"), or by SQLite's
// result code and text; kDatabase for the rest.
int DbReasonOf(const QString& sqlState, const QString& message);
int DbReasonOf(const QSqlError& error);

// Throws the refusal of a failed statement or open; `what` names the operation
// where the database's text would not say it.
[[noreturn]] void FailDb(const QSqlError& error, const QString& what = {});

// A refusal that was kept as a plain Failure (its text: the reason, then the
// detail it knew) placed on `side` and `object`.
Failure PlacedFailure(const Failure& unplaced, FailureSide side, const DbObject& object);

// Inside a catch block: the failure being handled, placed on `side` and
// `object` when it is a refusal of the database layer; any other failure as it is.
Failure PlacedFailure(FailureSide side, const DbObject& object);

// Runs `step` and gives back what it gives; a failure of the database layer
// leaves it placed on `side` and `object`.
template <class Step>
auto OnSide(FailureSide side, const DbObject& object, Step&& step) {
  try {
    return step();
  } catch (...) {
    Fail(PlacedFailure(side, object));
  }
}

}  // namespace vok

#endif  // VOKAPP_DBCONV_DB_FAILURE_H_
