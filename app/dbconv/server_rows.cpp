/*
 * Streams rows from one PostgreSQL connection to another with libpq's COPY calls, changing only
 * text values on the way. CopyServerRows opens both COPYs, splits a row at its tabs, passes the
 * fields through AppendField and sends the result in batches. CopyOut and CopyIn own the running
 * COPYs; their active_ flags tell the destructors whether one was left early and must be ended
 * before its connection can take another command. Server refusals go through FailResult, which
 * marks the side they came from.
 */
#include "dbconv/server_rows.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <cctype>
#include <cstring>
#include <memory>

#include "dbconv/db_failure.h"

namespace vok {
namespace {

// Bytes gathered before they are handed to the output connection.
constexpr qsizetype kSendBytes = qsizetype(1) << 18;

PGconn* NativeServerHandle(DbConnection& connection) {
  const QVariant handle = connection.database().driver()->handle();
  // Qt names the type by the struct behind libpq's typedef.
  const char* type = handle.typeName();
  if (!handle.isValid() || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
    Fail(kDatabase, QStringLiteral("no native server connection"));
  return *static_cast<PGconn* const*>(handle.constData());
}

// The column and value a refused COPY FROM row names in its context
// ("COPY t, line 1, column c: \"value\"").
DbObject ContextDetail(const QString& context) {
  DbObject detail;
  const QString line = context.section('\n', 0, 0);
  const qsizetype column = line.indexOf(QLatin1String(", column "));
  const qsizetype colon = line.indexOf(QLatin1String(": \""), column);
  if (column < 0 || colon < 0 || !line.endsWith('"')) return detail;
  detail.column = line.mid(column + 9, colon - column - 9);
  detail.value = line.mid(colon + 3, line.size() - colon - 4).left(40);
  return detail;
}

// The refusal of a COPY's end: sorted by its SQLSTATE, or as a lost server
// when the connection is gone.
[[noreturn]] void FailResult(PGconn* connection, const PGresult* result, FailureSide side) {
  const auto field = [&](int code) {
    return result ? QString::fromUtf8(PQresultErrorField(result, code)) : QString();
  };
  QString message = field(PG_DIAG_MESSAGE_PRIMARY);
  if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
  const QString state = field(PG_DIAG_SQLSTATE);
  const int number =
      PQstatus(connection) == CONNECTION_BAD ? kDbServerLost : DbReasonOf(state, message);
  throw DbRefusal(number, message.section('\n', 0, 0),
                  number == kDbValueTooLong ? ContextDetail(field(PG_DIAG_CONTEXT)) : DbObject{},
                  side);
}

[[noreturn]] void FailOn(PGconn* connection, FailureSide side) {
  FailResult(connection, nullptr, side);
}

void DrainResults(PGconn* connection) {
  while (PGresult* result = PQgetResult(connection)) PQclear(result);
}

// Runs a COPY statement; fails unless the server enters the expected COPY state.
void StartCopy(PGconn* connection, const QString& sql, ExecStatusType expected, FailureSide side) {
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(
      PQexec(connection, sql.toUtf8().constData()), PQclear);
  if (PQresultStatus(result.get()) != expected) {
    const PGresult* refused = result.get();
    try {
      FailResult(connection, refused, side);
    } catch (...) {
      // The texts were read from the result before it is freed here; libpq needs the remaining
      // results read before the next command.
      result.reset();
      DrainResults(connection);
      throw;
    }
  }
}

// The result that ends a COPY: the rows it carried; the refusal when it failed.
qint64 EndResult(PGconn* connection, FailureSide side) {
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQgetResult(connection), PQclear);
  if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) {
    // PQcmdTuples returns text inside the result, such as "1200", so it is turned into a number
    // before the result is freed.
    const qint64 rows = QByteArray(PQcmdTuples(result.get())).toLongLong();
    result.reset();
    DrainResults(connection);
    return rows;
  }
  try {
    FailResult(connection, result.get(), side);
  } catch (...) {
    result.reset();
    DrainResults(connection);
    throw;
  }
}

// The source's COPY TO: rows one at a time; left early, the server is asked to
// stop and the rest is read away, so that the connection stays usable.
class CopyOut {
 public:
  CopyOut(PGconn* connection, const QString& select) : connection_(connection) {
    StartCopy(connection_, QStringLiteral("COPY (") + select + QStringLiteral(") TO STDOUT"),
              PGRES_COPY_OUT, FailureSide::kInput);
    active_ = true;
  }
  ~CopyOut() {
    // A connection gone needs no cancel (which would try to reach the server
    // anew, for as long as the system lets a connect wait).
    if (!active_ || PQstatus(connection_) != CONNECTION_OK) return;
    if (PGcancel* cancel = PQgetCancel(connection_)) {
      char message[256];
      PQcancel(cancel, message, int(sizeof message));
      PQfreeCancel(cancel);
    }
    // Rows already on their way have to be read before the results behind them, among these the
    // error a cancel causes.
    char* row = nullptr;
    while (PQgetCopyData(connection_, &row, 0) > 0) PQfreemem(row);
    DrainResults(connection_);
  }
  CopyOut(const CopyOut&) = delete;
  CopyOut& operator=(const CopyOut&) = delete;

  // The next row (its line, without the line end) in `row`; false after the last.
  bool next(std::unique_ptr<char, void (*)(void*)>& row, int& length) {
    char* data = nullptr;
    const int n = PQgetCopyData(connection_, &data, 0);
    if (n > 0) {
      row.reset(data);
      // The row's newline is left out of the length; otherwise it would become part of the last
      // field.
      length = data[n - 1] == '\n' ? n - 1 : n;
      return true;
    }
    // Cleared first, so that the destructor does not cancel a COPY that is over. -2 is an error;
    // -1 only ends the data, and the final result still tells whether the COPY succeeded.
    active_ = false;
    if (n == -2) FailOn(connection_, FailureSide::kInput);
    EndResult(connection_, FailureSide::kInput);
    return false;
  }

 private:
  PGconn* connection_;
  bool active_ = false;
};

// The output's COPY FROM; left early, it is ended with an error so that the
// transaction can be rolled back.
class CopyIn {
 public:
  CopyIn(PGconn* connection, const QString& copyIn) : connection_(connection) {
    StartCopy(connection_, copyIn, PGRES_COPY_IN, FailureSide::kOutput);
    active_ = true;
  }
  ~CopyIn() {
    if (!active_) return;
    // A message makes the server fail the COPY, where the null in finish() makes it accept the
    // rows sent.
    PQputCopyEnd(connection_, "copy abandoned");
    DrainResults(connection_);
  }
  CopyIn(const CopyIn&) = delete;
  CopyIn& operator=(const CopyIn&) = delete;

  void send(QByteArray& data) {
    if (data.isEmpty()) return;
    if (PQputCopyData(connection_, data.constData(), int(data.size())) != 1)
      FailOn(connection_, FailureSide::kOutput);
    data.clear();
  }
  // Ends the COPY; returns the rows the server took.
  qint64 finish() {
    // Cleared first, so that a failure below does not make the destructor end the COPY again.
    active_ = false;
    if (PQputCopyEnd(connection_, nullptr) != 1) {
      DrainResults(connection_);
      FailOn(connection_, FailureSide::kOutput);
    }
    return EndResult(connection_, FailureSide::kOutput);
  }

 private:
  PGconn* connection_;
  bool active_ = false;
};

// A value of the COPY text form, its backslash escapes undone.
QByteArray Unescape(const char* data, qsizetype length) {
  QByteArray bytes;
  bytes.reserve(length);
  for (qsizetype i = 0; i < length; ++i) {
    const char c = data[i];
    if (c != '\\' || i + 1 == length) {
      bytes += c;
      continue;
    }
    const char e = data[++i];
    switch (e) {
      case 'b':
        bytes += '\b';
        break;
      case 'f':
        bytes += '\f';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'v':
        bytes += '\v';
        break;
      case 'x': {
        // Takes up to two hex digits: \x4A gives 4 * 16 + 10 = 74. With no digit behind it, the x
        // stands for itself.
        int value = 0, digits = 0;
        while (digits < 2 && i + 1 < length && std::isxdigit(uchar(data[i + 1]))) {
          const char h = data[++i];
          value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
          ++digits;
        }
        bytes += digits ? char(value) : 'x';
        break;
      }
      default:
        // Takes up to three octal digits: \101 gives (1 * 8 + 0) * 8 + 1 = 65. Other characters,
        // the backslash among them, stand for themselves.
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int digits = 1;
               digits < 3 && i + 1 < length && data[i + 1] >= '0' && data[i + 1] <= '7'; ++digits)
            value = value * 8 + (data[++i] - '0');
          bytes += char(value);
        } else {
          bytes += e;
        }
    }
  }
  return bytes;
}

// The way back from Unescape: a raw tab or newline left in a converted text would split the field
// or the row. Going byte by byte works because UTF-8 has no ASCII byte inside a longer character.
void AppendEscaped(QByteArray& out, const QByteArray& bytes) {
  for (const char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        out += c;
    }
  }
}

void AppendField(QByteArray& out, const char* data, qsizetype length, ServerField field,
                 const TextConverter& convert) {
  // Null is recognized in the raw bytes: a text that really reads \N arrives as \\N, three bytes
  // long.
  const bool isNull = length == 2 && data[0] == '\\' && data[1] == 'N';
  if (field == ServerField::kCopied || isNull || length == 0) {
    out.append(data, length);
    return;
  }
  const QString text = std::memchr(data, '\\', size_t(length))
                           ? QString::fromUtf8(Unescape(data, length))
                           : QString::fromUtf8(data, length);
  const QString converted =
      field == ServerField::kText ? convert(text) : ConvertArrayLiteral(text, convert);
  AppendEscaped(out, converted.toUtf8());
}

[[noreturn]] void FailLiteral(const QString& literal) {
  Fail(kDatabase, QStringLiteral("malformed array: ") + literal.left(40));
}

void AppendQuoted(QString& out, const QString& text) {
  out += '"';
  for (const QChar c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

// Walks the literal once, copying braces and commas and rewriting the elements between them. With
// a converter that upper-cases, {a,"b c",NULL} becomes {"A","B C",NULL}. Nested arrays need no
// recursion, because depth alone tells whether the braces match.
QString ConvertArrayLiteral(const QString& literal, const TextConverter& convert) {
  QString out;
  out.reserve(literal.size() + 8);
  qsizetype i = 0;
  const qsizetype n = literal.size();
  // The bounds are copied up to and including the equals sign, so [0:1]={a,b} keeps its
  // subscripts.
  if (literal.startsWith('[')) {
    const qsizetype eq = literal.indexOf('=');
    if (eq < 0) FailLiteral(literal);
    out = literal.left(eq + 1);
    i = eq + 1;
  }
  int depth = 0;
  while (i < n) {
    const QChar c = literal[i];
    if (c == '{' || c == '}' || c == ',') {
      depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (depth < 0) FailLiteral(literal);
      out += c;
      ++i;
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (depth == 0) FailLiteral(literal);
    QString text;
    if (c == '"') {
      // A backslash makes the next character literal, so an escaped quote does not end the
      // element; the test after the loop catches a missing closing quote.
      for (++i; i < n && literal[i] != '"'; ++i) {
        if (literal[i] == '\\' && i + 1 < n) ++i;
        text += literal[i];
      }
      if (i >= n) FailLiteral(literal);
      ++i;
    } else {
      // The comma or brace that ends a bare element is left for the outer loop, which copies it
      // and counts the depth.
      for (; i < n && literal[i] != ',' && literal[i] != '}'; ++i) {
        if (literal[i] == '\\' && i + 1 < n) ++i;
        text += literal[i];
      }
      text = text.trimmed();
      // Only the bare word is null; "NULL" in quotes is a text and goes through convert.
      if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        out += QLatin1String("NULL");
        continue;
      }
    }
    // Quoted even if the source was bare, because the converted text may hold a comma, a brace or
    // the word NULL.
    AppendQuoted(out, convert(text));
  }
  if (depth != 0) FailLiteral(literal);
  return out;
}

qint64 CopyServerRows(DbConnection& source, const QString& select, DbConnection& out,
                      const QString& copyIn, const QList<ServerField>& fields,
                      const TextConverter& convert, const std::function<void(qint64 read)>& sent) {
  PGconn* reader = NativeServerHandle(source);
  PGconn* writer = NativeServerHandle(out);
  // Destruction runs backwards: on an exception the source is stopped first, then the output's
  // COPY is ended with an error, both before the caller gets to its rollback.
  CopyIn target(writer, copyIn);
  CopyOut rows(reader, select);
  QByteArray batch;
  // A batch goes out once it holds 262144 bytes, so it overshoots by at most one row; the extra
  // quarter is room for that row.
  batch.reserve(kSendBytes + kSendBytes / 4);
  std::unique_ptr<char, void (*)(void*)> row(nullptr, PQfreemem);
  int length = 0;
  qint64 read = 0;
  while (rows.next(row, length)) {
    const char* start = row.get();
    const char* const end = start + length;
    for (int field = 0;; ++field) {
      // A tab inside a value comes escaped as \t, so a raw one is a separator. In a row of 7, tab,
      // abc, field 0 is 7 and field 1 is abc, which reaches end and finishes the row.
      const char* tab = static_cast<const char*>(std::memchr(start, '\t', size_t(end - start)));
      if (!tab) tab = end;
      if (field >= fields.size()) Fail(kDatabase, QStringLiteral("read: more values than columns"));
      AppendField(batch, start, tab - start, fields[field], convert);
      if (tab == end) {
        if (field + 1 != fields.size())
          Fail(kDatabase, QStringLiteral("read: fewer values than columns"));
        break;
      }
      batch += '\t';
      start = tab + 1;
    }
    batch += '\n';
    ++read;
    if (batch.size() >= kSendBytes) {
      target.send(batch);
      if (sent) sent(read);
    }
  }
  target.send(batch);
  const qint64 written = target.finish();
  // Thrown before the caller can commit, so a count that does not match undoes the copy.
  if (read != written)
    Fail(kDatabase, QStringLiteral("%1 rows read, %2 written").arg(read).arg(written));
  return written;
}

}  // namespace vok
