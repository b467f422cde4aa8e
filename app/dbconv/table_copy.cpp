/*
 * Copies one table into an output database and converts its texts, either between SQLite files or
 * between PostgreSQL servers. CopyFileTable has the database do it in one INSERT from a SELECT
 * over the input attached as src, which calls FileFunction for the values; CopyServerTable creates
 * the table and streams the rows through CopyServerRows. Both write in one transaction, roll back
 * when a step in it fails and only then look for the reason, rereading the source's keys after a
 * key collision. ConvertADOTable and ConvSQLTable wrap them for callers that want a bool instead
 * of an exception.
 */
#include "dbconv/table_copy.h"

#include <sqlite3.h>

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "dbconv/db_failure.h"
#include "dbconv/output_tables.h"
#include "dbconv/server_domains.h"
#include "dbconv/server_rows.h"
#include "dbconv/utf8_units.h"
#include "frame/conversions.h"
#include "frame/convert_option.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

// The name of the conversion function registered on a database file's connection.
constexpr char kFileFunction[] = "vok_convert";

// The column definitions and the primary key of a CREATE TABLE. A file's
// table numbering its rows with AUTOINCREMENT declares it on its key column
// (its only one, an INTEGER), as it must be.
QString ColumnList(const QList<DbColumn>& columns, const QStringList& names,
                   bool autoIncrement = false) {
  // names runs parallel to columns and holds the output's names, which may differ from the
  // source's.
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
  // The key follows keyPosition, not the order in the table: a at position 2 and b at 1 give
  // PRIMARY KEY (b, a). With AUTOINCREMENT the key already stands on its column, and a second
  // clause would be refused.
  if (!keys.isEmpty() && !autoIncrement) {
    std::sort(keys.begin(), keys.end());
    QStringList keyNames;
    for (const auto& key : keys) keyNames << key.second;
    parts << QStringLiteral("PRIMARY KEY (") + keyNames.join(", ") + ')';
  }
  return '(' + parts.join(", ") + ')';
}

// Two source rows whose primary keys become equal once converted: the key
// columns and the three values; nothing when none. `keys` reads the key
// columns of every source row; `isText` says which to convert.
std::optional<DbObject> FindKeyCollision(QSqlQuery& keys, const QStringList& names,
                                         const QList<bool>& isText, const DbConvertOption& option) {
  // Maps a converted key to the original that first produced it; the keys read so far stay in
  // memory until the first collision or the end.
  QHash<QString, QString> seen;
  while (keys.next()) {
    QStringList original;
    QStringList converted;
    for (int i = 0; i < names.size(); ++i) {
      const QVariant value = keys.value(i);
      const QString text = value.isNull() ? QStringLiteral("NULL") : value.toString();
      original << text;
      // A file's text column can also hold numbers or BLOBs; the copy leaves those unconverted, so
      // the comparison must too.
      const bool convert = isText[i] && value.typeId() == QMetaType::QString && !text.isEmpty();
      converted << (convert ? ConvertDbText(text, option) : text);
    }
    // The separator keeps the columns apart: without it ("ab", "c") and ("a", "bc") would both
    // read abc.
    const QString key = converted.join(QChar(0x1F));
    const QString shown = original.join(", ");
    const auto it = seen.constFind(key);
    if (it != seen.constEnd()) {
      DbObject detail;
      detail.column = names.join(", ");
      detail.note = ResString(kDbKeysBecomeOne).arg(*it, shown, converted.join(", "));
      return detail;
    }
    seen.insert(key, shown);
  }
  return std::nullopt;
}

// The failure being handled, placed on the output table (on the input table
// when it happened on that side); a key collision names the key and the rows
// that collide, when the rows show them.
Failure CopyFailure(const DbObject& input, const DbObject& output,
                    const std::function<std::optional<DbObject>()>& diagnose) {
  // Has to be called from a catch block: the bare throw raises the exception being handled once
  // more, to sort it by its type.
  try {
    throw;
  } catch (const DbRefusal& refusal) {
    // When the diagnosis finds nothing or fails itself, control goes on to the plain refusal
    // below.
    if (refusal.number() == kDbKeyCollision) {
      try {
        if (const std::optional<DbObject> detail = diagnose()) {
          DbObject object = output;
          object.column = detail->column;
          object.note = detail->note;
          return DbReason(kDbKeyCollision, FailureSide::kOutput, object);
        }
      } catch (...) {
        // the refusal itself is what counts
      }
    }
    const bool read = refusal.side() == FailureSide::kInput;
    return refusal.placed(FailureSide::kOutput, read ? input : output);
  } catch (...) {
    return CurrentFailure();
  }
}

// The file attached to the output connection as `schema`.
QString AttachedFile(DbConnection& out, const QString& schema) {
  // The name only describes the input in failures, so an error here falls back to the schema's
  // name instead of stopping the copy.
  try {
    QSqlQuery q =
        out.query(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = ?"), {schema});
    return q.next() ? q.value(0).toString() : schema;
  } catch (...) {
    return schema;
  }
}

// The failure of a text the engine did not convert (its code, or none).
[[noreturn]] void FailTextConversion(int code, QStringView text) {
  throw DbRefusal(code != 0 ? code : kInternal, {}, DbObject::Value(text.left(40).toString()),
                  FailureSide::kInput);
}

// The engine's export of that name, looked up once.
template <class Function>
Function* EngineEntry(const EngineExport<Function*>& entry) {
  return reinterpret_cast<Function*>(EngineLibrary::instance().resolve(entry.name()));
}

// The conversion of a database file's text values, as ConvertUString does it,
// made for a million calls: the values come and go as UTF-8, the file's own
// encoding, through buffers kept from value to value, so that no text object
// is made per value.
class FileTextConverter {
 public:
  explicit FileTextConverter(const DbConvertOption& option)
      : mode_(UStringModeOf(option.type, option.option)),
        convert_(EngineEntry(VokC::_VokConvertStringUU)),
        length_(EngineEntry(VokC::_VokGetUniLen)),
        read_(EngineEntry(VokC::_VokGetUniStr)),
        close_(EngineEntry(VokC::_VokCloseHandle)) {}
  ~FileTextConverter() { release(); }
  FileTextConverter(const FileTextConverter&) = delete;
  FileTextConverter& operator=(const FileTextConverter&) = delete;

  // The converted text of a non-empty one, valid until the next call. Throws
  // AppFailure naming the engine's failure.
  std::string_view convert(std::string_view utf8) {
    const std::u16string_view units = Utf8ToUnits(utf8, units_);
    // The previous result is closed first, so at most one handle is held; the destructor closes
    // the last.
    release();
    int code = convert_(ghStmt, reinterpret_cast<const VokWChar*>(units.data()), int(units.size()),
                        mode_.direction, mode_.phrase ? -1 : 0, &result_);
    int length = code == VOK_OK ? length_(result_) : 0;
    if (length > 0) {
      // The buffer only grows, so length, not its size, says how much of it belongs to this value.
      if (converted_.size() < size_t(length)) converted_.resize(size_t(length));
      code = read_(result_, reinterpret_cast<VokWChar*>(converted_.data()), &length);
    }
    // An empty result for a non-empty text counts as a failure even when the code is VOK_OK.
    if (code != VOK_OK || length <= 0) FailTextConversion(code, units);
    return UnitsToUtf8(std::u16string_view(converted_.data(), size_t(length)), bytes_);
  }

 private:
  void release() {
    if (result_) close_(result_);
    result_ = nullptr;
  }

  UStringMode mode_;
  decltype(&::_VokConvertStringUU) convert_;
  decltype(&::_VokGetUniLen) length_;
  decltype(&::_VokGetUniStr) read_;
  decltype(&::_VokCloseHandle) close_;
  VokHandle result_ = nullptr;
  std::u16string units_;
  std::u16string converted_;
  std::string bytes_;
};

// The conversion function of a database file's copy: values stored as text
// are converted, everything else (null, numbers, BLOBs) passes unchanged.
struct FileFunctionState {
  DbConvertOption option;
  // SQLite passes on only a message, so the first real failure is kept here for CopyFileTable to
  // raise once the statement has failed.
  std::optional<Failure> failure;
  const CopyTicks* ticks = nullptr;
  qint64 columns = 1;  // the function's calls per row
  qint64 calls = 0;
  std::optional<FileTextConverter> converter = std::nullopt;  // made at the first text
};

// Values converted between two ticks of a copy.
constexpr int kValuesPerTick = 1024;

void FileFunction(sqlite3_context* context, int, sqlite3_value** values) {
  auto* state = static_cast<FileFunctionState*>(sqlite3_user_data(context));
  // Calls are counted by value and reported as rows: with 4 columns, call 1024 reports 1024 / 4 =
  // 256.
  if (++state->calls % kValuesPerTick == 0 && state->ticks && *state->ticks) {
    // Nothing may unwind through the database's own frames.
    try {
      (*state->ticks)(state->calls / state->columns);
    } catch (...) {
      // This is how a throwing tick stops the copy: the error result ends the INSERT, and the
      // stored failure tells why.
      if (!state->failure) state->failure = CurrentFailure();
      sqlite3_result_error(context, "text conversion failed", -1);
      return;
    }
  }
  sqlite3_value* value = values[0];
  // The type is tested first, because asking a number for its text would convert the value itself.
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    sqlite3_result_value(context, value);
    return;
  }
  // The text is asked for before the length, so that the length is that of the UTF-8 form.
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const int bytes = sqlite3_value_bytes(value);
  if (bytes == 0) {
    sqlite3_result_value(context, value);
    return;
  }
  try {
    // Made only here, so that a table without texts looks up no engine functions.
    if (!state->converter) state->converter.emplace(state->option);
    const std::string_view converted =
        state->converter->convert(std::string_view(data, size_t(bytes)));
    // SQLITE_TRANSIENT makes SQLite copy the text at once, which it must, as the converter reuses
    // its buffers for the next value.
    sqlite3_result_text64(context, converted.data(), sqlite3_uint64(converted.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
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
    // SQLite keeps the address of state, so state must outlive this object; CopyFileTable declares
    // it first, and it is therefore destroyed last.
    if (sqlite3_create_function_v2(handle_, kFileFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   &state, FileFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
      Fail(kDatabase, QString::fromUtf8(sqlite3_errmsg(handle_)));
  }
  ~FileFunctionScope() {
    // Null callbacks remove the function; name, argument count and encoding have to match the
    // registration.
    sqlite3_create_function_v2(handle_, kFileFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  }
  FileFunctionScope(const FileFunctionScope&) = delete;
  FileFunctionScope& operator=(const FileFunctionScope&) = delete;

 private:
  sqlite3* handle_;
};

// Fills names and isText in key order, so that they match the selected columns by index, as
// FindKeyCollision needs. Returns an empty string for a table without a primary key.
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
    // The cast has the server write the value, so that keys are compared and shown in its exact
    // text, not in the driver's rendering.
    selected << (server && !column.isText ? QuoteName(column.name) + "::text"
                                          : QuoteName(column.name));
  }
  if (selected.isEmpty()) return {};
  return QStringLiteral("SELECT ") + selected.join(", ") + QStringLiteral(" FROM ") + source;
}

QString CurrentSchema(DbConnection& connection) {
  QSqlQuery q = connection.query(QStringLiteral("SELECT current_schema()"));
  // current_schema() is null when the search path names no existing schema.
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
  // Qualified with the schema, so that a temporary table of the same name is not counted instead.
  QSqlQuery q = source.query(QStringLiteral("SELECT count(*) FROM ") +
                             QuoteName(CurrentSchema(source)) + '.' + QuoteName(from));
  return q.next() ? q.value(0).toLongLong() : 0;
}

QString ConvertDbText(const QString& text, const DbConvertOption& option) {
  // Returned before the engine is asked, since an empty result below means failure.
  if (text.isEmpty()) return text;
  int failure = 0;
  QString converted = ConvertUString(text, option.type, option.option, &failure);
  if (failure != 0 || converted.isEmpty()) FailTextConversion(failure, text);
  return converted;
}

// The input file must already be attached to out as src. Column names are converted along with the
// values, and a failure while reading the definitions or converting those names is placed on the
// input table.
void CopyFileTable(DbConnection& out, const QString& from, const QString& to,
                   const DbConvertOption& option, const CopyTicks& ticks) {
  const DbObject input{AttachedFile(out, QStringLiteral("src")), from};
  const DbObject output{out.settings().dataSource, to};
  const auto [columns, options, autoIncrement, names] = OnSide(FailureSide::kInput, input, [&] {
    const QList<DbColumn> read = out.columns(from, QStringLiteral("src"));
    QStringList converted;
    for (const DbColumn& column : read) converted << ConvertDbText(column.name, option);
    return std::tuple{read, out.tableOptions(from, QStringLiteral("src")),
                      out.autoIncrement(from, QStringLiteral("src")), converted};
  });
  const QString source = QStringLiteral("src.") + QuoteName(from);
  const QString target = QStringLiteral("main.") + QuoteName(to);
  QStringList converted;
  for (const DbColumn& column : columns)
    converted << QString::fromLatin1(kFileFunction) + '(' + QuoteName(column.name) + ')';

  // The column count is at least 1 because FileFunction divides by it.
  FileFunctionState state{option, std::nullopt, &ticks, qMax<qint64>(1, columns.size())};
  FileFunctionScope function(out, state);
  try {
    out.begin();
    // Runs inside the transaction, so that the rollback undoes it when the copy fails.
    ClearOutputTable(out, to);
    out.exec(QStringLiteral("CREATE TABLE ") + target + ' ' +
             MarkedColumnList(ColumnList(columns, names, autoIncrement), to) +
             (options.isEmpty() ? QString() : ' ' + options));
    // There is no column list, so the expressions must come in the order of the columns just
    // created: ID and NAME are read as vok_convert(ID), vok_convert(NAME).
    out.exec(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" SELECT ") +
             converted.join(", ") + QStringLiteral(" FROM ") + source);
    // The next number is the source's: numbers of rows deleted there stay used.
    if (autoIncrement) {
      // The INSERT leaves the highest number copied, but the source may have counted further. With
      // 75 as the highest row and 90 in the source, the greater, 90, is stored and the next row
      // gets 91. The result is null when neither file has an entry.
      QSqlQuery last =
          out.query(QStringLiteral("SELECT max(seq) FROM (SELECT seq FROM src.sqlite_sequence "
                                   "WHERE name = ? UNION ALL SELECT seq FROM "
                                   "main.sqlite_sequence WHERE name = ?)"),
                    {from, to});
      const QVariant seq = last.next() ? last.value(0) : QVariant();
      last.finish();
      // sqlite_sequence has no unique key on name, so the old entry is deleted instead of being
      // replaced by the insert.
      out.exec(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), {to});
      if (!seq.isNull())
        out.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {to, seq});
    }
    out.commit();
  } catch (...) {
    // The rollback comes first, so that the key query of the diagnosis does not run in the failed
    // transaction.
    out.rollback();
    // A failure kept by FileFunction is the real cause; the exception caught here stems from the
    // generic message given to SQLite.
    if (state.failure) Fail(PlacedFailure(*state.failure, FailureSide::kInput, input));
    Fail(CopyFailure(input, output, [&]() -> std::optional<DbObject> {
      QStringList keyNames;
      QList<bool> isText;
      const QString sql = KeySelect(columns, source, &keyNames, &isText, false);
      if (sql.isEmpty()) return std::nullopt;
      QSqlQuery keys = out.query(sql);
      std::optional<DbObject> collision = FindKeyCollision(keys, keyNames, isText, option);
      // The output table's columns carry the converted names.
      if (collision) {
        QStringList converted;
        for (const QString& name : keyNames) converted << ConvertDbText(name, option);
        collision->column = converted.join(", ");
      }
      return collision;
    }));
  }
}

qint64 CopyServerTable(DbConnection& source, DbConnection& out, const QString& from,
                       const QString& to, const DbConvertOption& option, const CopyTicks& ticks) {
  const DbObject input{source.settings().database, from};
  const DbObject output{out.settings().database, to};
  // Measured in UTF-8 bytes, as the server measures names, so a two-byte letter counts twice.
  // PostgreSQL would cut a longer name short instead of refusing it.
  if (to.toUtf8().size() > kServerNameLimit)
    Fail(DbReason(kDbNameTooLong, FailureSide::kOutput, output));
  const bool sameDatabase = source.settings().dataSource == out.settings().dataSource &&
                            source.settings().database == out.settings().database;
  // Copying a table onto itself would clear the source before its rows are read.
  if (sameDatabase && from == to) {
    DbObject same = output;
    same.note = ResString(kDbIsInputTable);
    Fail(DbReason(kDbNameUsed, FailureSide::kOutput, same));
  }

  const auto [columns, table] = OnSide(FailureSide::kInput, input, [&] {
    return std::pair{source.columns(from),
                     QuoteName(CurrentSchema(source)) + '.' + QuoteName(from)};
  });
  QStringList names, quoted;
  QList<ServerField> fields;
  for (const DbColumn& column : columns) {
    // Unlike a file's, a server table's column names are carried over unchanged, so the diagnosis
    // below need not convert them either.
    names << column.name;
    quoted << QuoteName(column.name);
    fields << (column.isText        ? ServerField::kText
               : column.isTextArray ? ServerField::kTextArray
                                    : ServerField::kCopied);
  }
  const QString select =
      QStringLiteral("SELECT ") + quoted.join(", ") + QStringLiteral(" FROM ") + table;
  // Uses the same list as the SELECT, so that values, columns and the entries of fields line up by
  // position.
  const QString copyIn = QStringLiteral("COPY ") + QuoteName(to) + QStringLiteral(" (") +
                         quoted.join(", ") + QStringLiteral(") FROM STDIN");

  qint64 written = 0;
  try {
    out.begin();
    ClearOutputTable(out, to);
    // The order matters: the declared types may be these domains, so they are made before the
    // check, and the check precedes CREATE TABLE so that a missing type is reported with its
    // column.
    CreateNeededDomains(source, from, out);
    CheckColumnTypes(out, columns);
    out.exec(QStringLiteral("CREATE TABLE ") + QuoteName(to) + ' ' + ColumnList(columns, names));
    MarkServerTable(out, to);
    written = CopyServerRows(
        source, select, out, copyIn, fields,
        [&](const QString& text) { return ConvertDbText(text, option); }, ticks);
    out.commit();
  } catch (...) {
    out.rollback();
    Fail(CopyFailure(input, output, [&]() -> std::optional<DbObject> {
      QStringList keyNames;
      QList<bool> isText;
      const QString sql = KeySelect(columns, table, &keyNames, &isText, true);
      if (sql.isEmpty()) return std::nullopt;
      // Read from the source's connection, which the output's rollback does not touch.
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
  // Has to be called while the exception is being handled. The caller gets the failure as it was;
  // only the logged one gains the table names, for example " [a -> b]".
  vok::Failure failure = vok::CurrentFailure();
  if (handedBack) *handedBack = failure;
  failure.text += QStringLiteral(" [%1 -> %2]").arg(from, to);
  LogError(QString::fromLatin1(procedure), failure);
}

}  // namespace

// A failure of the copy is logged and turned into false, and is also stored in failure when the
// caller gave a pointer.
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

// Reports like ConvertADOTable; the row count that CopyServerTable returns is dropped here.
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
