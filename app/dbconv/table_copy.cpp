#include "dbconv/table_copy.h"

#include <sqlite3.h>

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>

#include "dbconv/server_rows.h"
#include "frame/conversions.h"
#include "frame/convert_option.h"
#include "frame/logs.h"

namespace vok {
namespace {

// The name of the conversion function registered on a database file's connection.
constexpr char kFileFunction[] = "vok_convert";

// The column definitions and the primary key of a CREATE TABLE. A file's
// table numbering its rows with AUTOINCREMENT declares it on its key column
// (its only one, an INTEGER), as it must be.
QString ColumnList(const QList<DbColumn>& columns, const QStringList& names,
                   bool autoIncrement = false) {
  QStringList parts;
  QList<std::pair<int, QString>> keys;
  for (int i = 0; i < columns.size(); ++i) {
    QString part = QuoteName(names[i]);
    if (!columns[i].declaredType.isEmpty()) part += ' ' + columns[i].declaredType;
    if (columns[i].notNull) part += QStringLiteral(" NOT NULL");
    if (!columns[i].defaultValue.isEmpty())
      part += QStringLiteral(" DEFAULT (") + columns[i].defaultValue + ')';
    if (autoIncrement && columns[i].keyPosition > 0)
      part += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    parts << part;
    if (columns[i].keyPosition > 0) keys.append({columns[i].keyPosition, QuoteName(names[i])});
  }
  if (!keys.isEmpty() && !autoIncrement) {
    std::sort(keys.begin(), keys.end());
    QStringList keyNames;
    for (const auto& key : keys) keyNames << key.second;
    parts << QStringLiteral("PRIMARY KEY (") + keyNames.join(", ") + ')';
  }
  return '(' + parts.join(", ") + ')';
}

// Two source rows whose primary keys become equal once converted; "" when none.
// `keys` reads the key columns of every source row; `isText` says which to convert.
QString FindKeyCollision(QSqlQuery& keys, const QStringList& names, const QList<bool>& isText,
                         const DbConvertOption& option) {
  QHash<QString, QString> seen;
  while (keys.next()) {
    QStringList original;
    QStringList converted;
    for (int i = 0; i < names.size(); ++i) {
      const QVariant value = keys.value(i);
      const QString text = value.isNull() ? QStringLiteral("NULL") : value.toString();
      original << text;
      const bool convert = isText[i] && value.typeId() == QMetaType::QString && !text.isEmpty();
      converted << (convert ? ConvertDbText(text, option) : text);
    }
    const QString key = converted.join(QChar(0x1F));
    const QString shown = original.join(", ");
    const auto it = seen.constFind(key);
    if (it != seen.constEnd()) {
      return QStringLiteral("key (%1): \"%2\" and \"%3\" both become \"%4\"")
          .arg(names.join(", "), *it, shown, converted.join(", "));
    }
    seen.insert(key, shown);
  }
  return {};
}

// Adds the key collision, if the rows hold one, to a failure of the table.
Failure WithKeyCollision(Failure failure, const std::function<QString()>& diagnose) {
  try {
    const QString collision = diagnose();
    if (!collision.isEmpty()) failure.text += QStringLiteral("; ") + collision;
  } catch (...) {
    // the failure itself is what counts
  }
  return failure;
}

// The conversion function of a database file's copy: values stored as text
// are converted, everything else (null, numbers, BLOBs) passes unchanged.
struct FileFunctionState {
  DbConvertOption option;
  std::optional<Failure> failure;
  const CopyTicks* ticks = nullptr;
  qint64 columns = 1;  // the function's calls per row
  qint64 calls = 0;
};

// Values converted between two ticks of a copy.
constexpr int kValuesPerTick = 1024;

void FileFunction(sqlite3_context* context, int, sqlite3_value** values) {
  auto* state = static_cast<FileFunctionState*>(sqlite3_user_data(context));
  if (++state->calls % kValuesPerTick == 0 && state->ticks && *state->ticks)
    (*state->ticks)(state->calls / state->columns);
  sqlite3_value* value = values[0];
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    sqlite3_result_value(context, value);
    return;
  }
  const void* data = sqlite3_value_text16(value);
  const int bytes = sqlite3_value_bytes16(value);
  if (bytes == 0) {
    sqlite3_result_value(context, value);
    return;
  }
  try {
    const QString text =
        QString::fromRawData(static_cast<const QChar*>(data), qsizetype(bytes / 2));
    const QString converted = ConvertDbText(text, state->option);
    sqlite3_result_text16(context, converted.utf16(), int(converted.size() * 2), SQLITE_TRANSIENT);
  } catch (...) {
    if (!state->failure) state->failure = CurrentFailure();
    sqlite3_result_error(context, "text conversion failed", -1);
  }
}

sqlite3* NativeFileHandle(DbConnection& connection) {
  const QVariant handle = connection.database().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    Fail(kDatabase, QStringLiteral("no native database file handle"));
  return *static_cast<sqlite3* const*>(handle.constData());
}

// Registers the conversion function for the scope of one table.
class FileFunctionScope {
 public:
  FileFunctionScope(DbConnection& connection, FileFunctionState& state)
      : handle_(NativeFileHandle(connection)) {
    if (sqlite3_create_function_v2(handle_, kFileFunction, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                   &state, FileFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
      Fail(kDatabase, QString::fromUtf8(sqlite3_errmsg(handle_)));
  }
  ~FileFunctionScope() {
    sqlite3_create_function_v2(handle_, kFileFunction, 1, SQLITE_UTF16, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  }
  FileFunctionScope(const FileFunctionScope&) = delete;
  FileFunctionScope& operator=(const FileFunctionScope&) = delete;

 private:
  sqlite3* handle_;
};

QString KeySelect(const QList<DbColumn>& columns, const QString& source, QStringList* names,
                  QList<bool>* isText, bool server) {
  QList<std::pair<int, int>> keys;
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].keyPosition > 0) keys.append({columns[i].keyPosition, i});
  std::sort(keys.begin(), keys.end());
  QStringList selected;
  for (const auto& key : keys) {
    const DbColumn& column = columns[key.second];
    *names << column.name;
    *isText << column.isText;
    selected << (server && !column.isText ? QuoteName(column.name) + "::text"
                                          : QuoteName(column.name));
  }
  if (selected.isEmpty()) return {};
  return QStringLiteral("SELECT ") + selected.join(", ") + QStringLiteral(" FROM ") + source;
}

QString CurrentSchema(DbConnection& connection) {
  QSqlQuery q = connection.query(QStringLiteral("SELECT current_schema()"));
  if (!q.next() || q.value(0).isNull()) Fail(kDatabase, QStringLiteral("no current schema"));
  return q.value(0).toString();
}

}  // namespace

DbConvertOption DbConvertOptionOf(const ConvertOptions& options) {
  const ConvertState state = ConvertStateOf(options);
  return {state.type, state.option};
}

qint64 FileTableRows(DbConnection& out, const QString& from) {
  QSqlQuery q = out.query(QStringLiteral("SELECT count(*) FROM src.") + QuoteName(from));
  return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ServerTableRows(DbConnection& source, const QString& from) {
  QSqlQuery q = source.query(QStringLiteral("SELECT count(*) FROM ") +
                             QuoteName(CurrentSchema(source)) + '.' + QuoteName(from));
  return q.next() ? q.value(0).toLongLong() : 0;
}

QString ConvertDbText(const QString& text, const DbConvertOption& option) {
  if (text.isEmpty()) return text;
  int failure = 0;
  QString converted = ConvertUString(text, option.type, option.option, &failure);
  if (failure != 0 || converted.isEmpty()) {
    Fail(MakeFailure(failure != 0 ? failure : kInternal,
                     QStringLiteral("text conversion of \"%1\"").arg(text.left(40))));
  }
  return converted;
}

void CopyFileTable(DbConnection& out, const QString& from, const QString& to,
                   const DbConvertOption& option, const CopyTicks& ticks) {
  const QList<DbColumn> columns = out.columns(from, QStringLiteral("src"));
  const QString options = out.tableOptions(from, QStringLiteral("src"));
  const bool autoIncrement = out.autoIncrement(from, QStringLiteral("src"));
  QStringList names;
  for (const DbColumn& column : columns) names << ConvertDbText(column.name, option);
  const QString source = QStringLiteral("src.") + QuoteName(from);
  const QString target = QStringLiteral("main.") + QuoteName(to);
  QStringList converted;
  for (const DbColumn& column : columns)
    converted << QString::fromLatin1(kFileFunction) + '(' + QuoteName(column.name) + ')';

  FileFunctionState state{option, std::nullopt, &ticks, qMax<qint64>(1, columns.size())};
  FileFunctionScope function(out, state);
  out.begin();
  try {
    out.exec(QStringLiteral("DROP TABLE IF EXISTS ") + target);
    out.exec(QStringLiteral("CREATE TABLE ") + target + ' ' +
             ColumnList(columns, names, autoIncrement) +
             (options.isEmpty() ? QString() : ' ' + options));
    out.exec(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" SELECT ") +
             converted.join(", ") + QStringLiteral(" FROM ") + source);
    // The next number is the source's: numbers of rows deleted there stay used.
    if (autoIncrement) {
      QSqlQuery last =
          out.query(QStringLiteral("SELECT max(seq) FROM (SELECT seq FROM src.sqlite_sequence "
                                   "WHERE name = ? UNION ALL SELECT seq FROM "
                                   "main.sqlite_sequence WHERE name = ?)"),
                    {from, to});
      const QVariant seq = last.next() ? last.value(0) : QVariant();
      last.finish();
      out.exec(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), {to});
      if (!seq.isNull())
        out.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {to, seq});
    }
    out.commit();
  } catch (const AppFailure& failure) {
    out.rollback();
    if (state.failure) throw AppFailure(*state.failure);
    Fail(WithKeyCollision(failure.failure(), [&] {
      QStringList keyNames;
      QList<bool> isText;
      const QString sql = KeySelect(columns, source, &keyNames, &isText, false);
      if (sql.isEmpty()) return QString();
      QSqlQuery keys = out.query(sql);
      return FindKeyCollision(keys, keyNames, isText, option);
    }));
  }
}

qint64 CopyServerTable(DbConnection& source, DbConnection& out, const QString& from,
                       const QString& to, const DbConvertOption& option, const CopyTicks& ticks) {
  if (to.toUtf8().size() > kServerNameLimit)
    Fail(kDatabase, QStringLiteral("output table name longer than %1 bytes").arg(kServerNameLimit));
  const bool sameDatabase = source.settings().dataSource == out.settings().dataSource &&
                            source.settings().database == out.settings().database;
  if (sameDatabase && from == to)
    Fail(kInvalidCall, QStringLiteral("the output table is the table read"));

  const QList<DbColumn> columns = source.columns(from);
  const QString table = QuoteName(CurrentSchema(source)) + '.' + QuoteName(from);
  QStringList names, quoted;
  QList<ServerField> fields;
  for (const DbColumn& column : columns) {
    names << column.name;
    quoted << QuoteName(column.name);
    fields << (column.isText        ? ServerField::kText
               : column.isTextArray ? ServerField::kTextArray
                                    : ServerField::kCopied);
  }
  const QString select =
      QStringLiteral("SELECT ") + quoted.join(", ") + QStringLiteral(" FROM ") + table;
  const QString copyIn = QStringLiteral("COPY ") + QuoteName(to) + QStringLiteral(" (") +
                         quoted.join(", ") + QStringLiteral(") FROM STDIN");

  qint64 written = 0;
  out.begin();
  try {
    out.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(to));
    out.exec(QStringLiteral("CREATE TABLE ") + QuoteName(to) + ' ' + ColumnList(columns, names));
    written = CopyServerRows(
        source, select, out, copyIn, fields,
        [&](const QString& text) { return ConvertDbText(text, option); }, ticks);
    out.commit();
  } catch (const AppFailure& failure) {
    out.rollback();
    Fail(WithKeyCollision(failure.failure(), [&] {
      QStringList keyNames;
      QList<bool> isText;
      const QString sql = KeySelect(columns, table, &keyNames, &isText, true);
      if (sql.isEmpty()) return QString();
      QSqlQuery keys = source.query(sql);
      return FindKeyCollision(keys, keyNames, isText, option);
    }));
  }
  return written;
}

}  // namespace vok

namespace {

void LogTableFailure(const char* procedure, const QString& from, const QString& to,
                     vok::Failure* handedBack) {
  vok::Failure failure = vok::CurrentFailure();
  if (handedBack) *handedBack = failure;
  failure.text += QStringLiteral(" [%1 -> %2]").arg(from, to);
  LogError(QString::fromLatin1(procedure), failure);
}

}  // namespace

bool ConvertADOTable(vok::DbConnection& out, const QString& from, const QString& to,
                     const vok::ConvertOptions& options, const vok::CopyTicks& ticks,
                     vok::Failure* failure) {
  try {
    vok::CopyFileTable(out, from, to, vok::DbConvertOptionOf(options), ticks);
    return true;
  } catch (...) {
    LogTableFailure("Utility_ConvertADOTable", from, to, failure);
    return false;
  }
}

bool ConvSQLTable(vok::DbConnection& source, vok::DbConnection& out, const QString& from,
                  const QString& to, const vok::ConvertOptions& options,
                  const vok::CopyTicks& ticks, vok::Failure* failure) {
  try {
    vok::CopyServerTable(source, out, from, to, vok::DbConvertOptionOf(options), ticks);
    return true;
  } catch (...) {
    LogTableFailure("Utility_ConvSQLTable", from, to, failure);
    return false;
  }
}
