#include "dbconv/db_runs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

#include "batch/batch_file_list.h"
#include "batch/batch_list_model.h"
#include "batch/file_identity.h"
#include "batch/row_flags.h"
#include "batch/row_walk.h"
#include "dbconv/db_failure.h"
#include "dbconv/table_copy.h"
#include "dbconv/table_row.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

constexpr int kOutputServerTimeout = 5;
constexpr int kOutputFileTimeout = 3;

void Trace(const QString& text) {
  gvLastMsg = text;
  WriteLog(text);
}

// The exact names of a row, by its ordinal.
std::pair<QString, QString> RowTables(const vok::BatchListModel& rows, int row,
                                      const QList<vok::TableName>& in,
                                      const QList<vok::TableName>& out) {
  const int n = vok::RowOrdinal(rows, row, in, out);
  if (n == 0) vok::Fail(vok::kSubscriptRange, QStringLiteral("row %1").arg(row + 1));
  return {in[n - 1].table, out[n - 1].table};
}

// Which rows write which output table. Two rows never write one table: a
// pending row whose output table an earlier row writes, or a row already
// done, is refused, so that neither replaces the other's converted table.
class OutputWriters {
 public:
  OutputWriters(const vok::BatchListModel& rows, const QList<vok::TableName>& in,
                const QList<vok::TableName>& out, bool server, const QString& outDB)
      : server_(server) {
    // A server run writes into a database that may be the source's: a table
    // listed there as a source is never an output.
    if (server_)
      for (const vok::TableName& source : in)
        if (source.database == outDB) sources_.insert(source.table);
    for (int r = 0; r < rows.Count(); ++r) {
      const int n = vok::RowOrdinal(rows, r, in, out);
      if (n == 0) continue;
      const QString key = vok::TableNameKey(out[n - 1].table, server_);
      const Writer writer{r, in[n - 1].table};
      if (!first_.contains(key)) first_.insert(key, writer);
      if (vok::IsDone(rows.RowWord(r)) && !done_.contains(key)) done_.insert(key, writer);
    }
  }

  bool isListedSource(const QString& table) const { return sources_.contains(table); }

  // The input table of the row that holds `table` against row `row`: the
  // first row of the list that writes it, or a done row anywhere in the list
  // that does; nothing when the row may write it.
  std::optional<QString> heldBy(int row, const QString& table) const {
    const QString key = vok::TableNameKey(table, server_);
    for (const QHash<QString, Writer>* writers : {&first_, &done_}) {
      const auto it = writers->constFind(key);
      if (it != writers->constEnd() && it->row != row) return it->input;
    }
    return std::nullopt;
  }

 private:
  struct Writer {
    int row = 0;
    QString input;
  };
  bool server_;
  QHash<QString, Writer> first_;  // the first row writing each table
  QHash<QString, Writer> done_;   // the first done row writing each table
  QSet<QString> sources_;         // the listed source tables of the output database
};

// Refuses the row when its output table is a listed source table, or another
// row writes it: logged under the
// run's name. The refusal, or nothing when the row may go on.
std::optional<vok::Failure> OutputTaken(const OutputWriters& writers, int row, const QString& from,
                                        const QString& to, const QString& outDB,
                                        const char* procedure) {
  vok::DbObject object{outDB, to};
  if (writers.isListedSource(to)) {
    object.note = vok::ResString(vok::kDbIsListedInput);
  } else {
    const std::optional<QString> other = writers.heldBy(row, to);
    if (!other) return std::nullopt;
    object.note = vok::ResString(vok::kDbUsedBy).arg(*other);
  }
  const vok::Failure failure = vok::DbReason(vok::kDbNameUsed, vok::FailureSide::kOutput, object);
  vok::Failure logged = failure;
  logged.text += QStringLiteral(" [%1 -> %2]").arg(from, to);
  LogError(QString::fromLatin1(procedure), logged);
  return failure;
}

// The tables of a run that failed, each with its reason, for the end message.
class FailedTables {
 public:
  void add(const QString& table, const vok::Failure& failure) {
    lines_ << table + QStringLiteral(": ") + failure.text;
  }
  QString text() const {
    if (lines_.isEmpty()) return {};
    // A long list is cut: the error log keeps every record.
    constexpr int kShown = 10;
    QStringList shown = lines_.mid(0, kShown);
    if (lines_.size() > kShown) shown << QStringLiteral("...");
    return "\r\n" + vok::ResString(vok::kTablesFailed) + "\r\n" + shown.join("\r\n");
  }

 private:
  QStringList lines_;
};

// The grid stays still while the run goes, however it ends.
class StillGrid {
 public:
  explicit StillGrid(QWidget& grid) : grid_(grid) { grid_.setUpdatesEnabled(false); }
  ~StillGrid() { grid_.setUpdatesEnabled(true); }
  StillGrid(const StillGrid&) = delete;
  StillGrid& operator=(const StillGrid&) = delete;

 private:
  QWidget& grid_;
};

// While a table's rows are copied: the progress window repaints, and so do
// the other windows. A table that lasts till the next repaint moves the bar
// by its rows copied of its `rows` (when they were counted); one copied sooner
// leaves the bar at its place in the list. User input waits for the table's
// end, where the walk lets it through.
class CopyPacing {
 public:
  // The windows show the table before its first row is copied.
  CopyPacing(vok::RunProgress& progress, std::optional<qint64> rows)
      : progress_(progress), rows_(rows) {
    Now();
  }
  void operator()(qint64 copied) {
    if (since_.elapsed() < kEveryMs) return;
    if (rows_ && *rows_ > 0)
      progress_.ShowPercent(int(qBound<qint64>(0, copied, *rows_) * 100 / *rows_));
    Now();
  }
  void Now() {
    progress_.Refresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since_.start();
  }

 private:
  static constexpr int kEveryMs = 100;
  vok::RunProgress& progress_;
  std::optional<qint64> rows_;
  QElapsedTimer since_;
};

// The run's failure: logged under the run's name, and shown.
void RunFailed(const char* procedure) {
  vok::LogAndShowDbFailure(QString::fromLatin1(procedure), vok::kDbRunFailed);
}

// The list holds the tables of the other kind of database than the run's:
// the kind was switched after the source was opened.
[[noreturn]] void FailOtherKind(const vok::DbConnection& source) {
  const vok::ConnectionSettings& settings = source.settings();
  vok::Fail(vok::DbReason(vok::kDbOtherKind, vok::FailureSide::kInput,
                          {settings.isServer() ? settings.database : settings.dataSource}));
}

// The source connection of a server run; one that no longer answers (the
// server restarted, the connection was ended) is opened once more.
void EnsureSource(vok::DbConnectionPtr& cnt) {
  if (!cnt) vok::Fail(vok::kInvalidCall, QStringLiteral("no open server database"));
  if (!cnt->settings().isServer()) FailOtherKind(*cnt);
  if (cnt->answers()) return;
  const vok::ConnectionSettings settings = cnt->settings();
  vok::OnSide(vok::FailureSide::kInput, {settings.database},
              [&] { cnt->open(settings, kOutputServerTimeout); });
}

QString ReadOnlyUri(const QString& path) {
  return QStringLiteral("file:") +
         QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
         QStringLiteral("?mode=ro");
}

// What tells the two runs apart.
struct TableRun {
  const char* name;     // the run's name in the error log
  const char* trace;    // "SQLConv" or "MDBConv"
  vok::StringId title;  // the end message's first line
  bool server;          // table names compare as the server's do
  QString outDB;        // the output database, as failures name it
};

// Copies one table, logging its own failure; true when it was converted.
using TableCopy = std::function<bool(const QString& from, const QString& to,
                                     const vok::CopyTicks& ticks, vok::Failure* failure)>;
// The rows of a source table, for the bar.
using TableRows = std::function<qint64(const QString& from)>;

// The rows the bar counts up to; none in a scheduled run, which nobody
// watches, nor when they cannot be counted (the copy then says why).
std::optional<qint64> RowsToShow(const TableRows& rows, const QString& from) {
  if (gbSchedRun) return std::nullopt;
  try {
    return rows(from);
  } catch (...) {
    return std::nullopt;
  }
}

// The row walk over the table list: each row's tables shown, then copied.
vok::RunOutcome WalkTables(const TableRun& run, vok::BatchFileList& lstTables,
                           const QList<vok::TableName>& in, const QList<vok::TableName>& out,
                           const TableRows& sourceRows, const TableCopy& copy) {
  const vok::BatchListModel& rows = lstTables.rows();
  const OutputWriters writers(rows, in, out, run.server, run.outDB);
  FailedTables failed;
  const StillGrid still(lstTables);
  const vok::RunOutcome outcome = vok::WalkRows(
      lstTables, {.name = run.name,
                  .title = run.title,
                  .route = [&](const vok::WalkRow& row) -> std::optional<vok::Failure> {
                    const auto [t, t2] = RowTables(rows, row.row, in, out);
                    Trace(QString::fromLatin1(run.trace) + ':' + t + '-' + t2);
                    std::optional<vok::Failure> failure =
                        OutputTaken(writers, row.row, t, t2, run.outDB, run.name);
                    if (!failure) {
                      CopyPacing pacing(row.progress, RowsToShow(sourceRows, t));
                      vok::Failure copyFailure;
                      if (!copy(t, t2, std::ref(pacing), &copyFailure)) failure = copyFailure;
                    }
                    row.progress.Refresh();
                    if (failure) failed.add(t2, *failure);
                    return failure;
                  },
                  .catchRowFailures = true,
                  .outputsAreFiles = false,
                  .routeLogsFailures = true,
                  .endDetails = [&] { return failed.text(); }});
  if (outcome.completed) Trace(QString::fromLatin1(run.trace) + QStringLiteral(" Done."));
  return outcome;
}

}  // namespace

vok::RunOutcome ExecuteSQLConv(vok::BatchFileList& lstTables, const QList<vok::TableName>& mcollTbl,
                               const QList<vok::TableName>& mcollOutTbl,
                               const vok::ConvertOptions& options, vok::DbConnectionPtr& cnt,
                               const QString& outDB) {
  if (lstTables.rows().Count() == 0) return {.completed = true};
  try {
    vok::DbConnection out;
    {
      vok::WaitCursor hourglass;
      EnsureSource(cnt);
      vok::ConnectionSettings settings = cnt->settings();
      settings.database = outDB;
      vok::OnSide(vok::FailureSide::kOutput, {outDB},
                  [&] { out.open(settings, kOutputServerTimeout); });
    }
    const TableRows rows = [&](const QString& from) { return vok::ServerTableRows(*cnt, from); };
    return WalkTables({"Utility_ExecuteSQLConv", "SQLConv", vok::kMssqlConvTitle, true, outDB},
                      lstTables, mcollTbl, mcollOutTbl, rows,
                      [&](const QString& from, const QString& to, const vok::CopyTicks& ticks,
                          vok::Failure* failure) {
                        return ConvSQLTable(*cnt, out, from, to, options, ticks, failure);
                      });
  } catch (...) {
    RunFailed("Utility_ExecuteSQLConv");
    return {};
  }
}

vok::RunOutcome ExecuteMDBConv(vok::BatchFileList& lstTables, const QList<vok::TableName>& mcollTbl,
                               const QList<vok::TableName>& mcollOutTbl,
                               const vok::ConvertOptions& options, vok::DbConnectionPtr& cnt,
                               const QString& outPath, vok::OutputFile outputFile) {
  if (lstTables.rows().Count() == 0) return {.completed = true};
  try {
    if (cnt && cnt->isServer()) FailOtherKind(*cnt);
    if (!cnt || !cnt->isOpen())
      vok::Fail(vok::kInvalidCall, QStringLiteral("no open database file"));
    const QString sourceFile = cnt->settings().dataSource;
    vok::DbConnection out;
    if (outputFile == vok::OutputFile::kNew) {
      if (QFileInfo::exists(outPath)) {
        vok::MsgBox(QStringLiteral("输出数据库文件已存在"), vok::MsgButtons::kOK,
                    vok::MsgIcon::kNone, AppTitle());
        return {};
      }
      vok::OnSide(vok::FailureSide::kOutput, {outPath}, [&] { out.createFile(outPath); });
    } else {
      if (vok::IsSameFileOnDisk(outPath, sourceFile))
        vok::Fail(vok::kInvalidCall, vok::ResString(vok::kOutputIsInput));
      vok::OnSide(vok::FailureSide::kOutput, {outPath}, [&] {
        out.open({vok::kFileDriver, outPath, {}, {}, {}}, kOutputFileTimeout);
      });
    }
    // The source is attached read-only: the run can never change what it reads.
    vok::OnSide(vok::FailureSide::kInput, {sourceFile}, [&] {
      out.exec(QStringLiteral("ATTACH DATABASE ? AS src"), {ReadOnlyUri(sourceFile)});
    });
    const TableRows rows = [&](const QString& from) { return vok::FileTableRows(out, from); };
    return WalkTables({"Utility_ExecuteMDBConv", "MDBConv", vok::kMdbConvTitle, false, outPath},
                      lstTables, mcollTbl, mcollOutTbl, rows,
                      [&](const QString& from, const QString& to, const vok::CopyTicks& ticks,
                          vok::Failure* failure) {
                        return ConvertADOTable(out, from, to, options, ticks, failure);
                      });
  } catch (...) {
    RunFailed("Utility_ExecuteMDBConv");
    return {};
  }
}
