#include "dbconv/db_runs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <optional>

#include "batch/run_rows.h"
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

// The 1-based ordinal of a row's names, from its column 4; 0 when it names none.
int RowOrdinal(const vok::TableRunList& rows, int row, const QList<vok::TableName>& in,
               const QList<vok::TableName>& out) {
  bool ok = false;
  const int n = rows.text(row, 4).toInt(&ok);
  return ok && n >= 1 && n <= in.size() && n <= out.size() ? n : 0;
}

// The exact names of a row, by the ordinal in its column 4.
std::pair<QString, QString> RowTables(const vok::TableRunList& rows, int row,
                                      const QList<vok::TableName>& in,
                                      const QList<vok::TableName>& out) {
  const int n = RowOrdinal(rows, row, in, out);
  if (n == 0) vok::Fail(vok::kSubscriptRange, QStringLiteral("row %1").arg(row));
  return {in[n - 1].table, out[n - 1].table};
}

// Which rows write which output table. Two rows never write one table: a
// pending row whose output table an earlier row writes, or a row already
// done, is refused, so that neither replaces the other's converted table.
class OutputWriters {
 public:
  OutputWriters(const vok::TableRunList& rows, const QList<vok::TableName>& in,
                const QList<vok::TableName>& out, bool server)
      : server_(server) {
    for (int r = 1; r < rows.rowCount(); ++r) {
      const int n = RowOrdinal(rows, r, in, out);
      if (n == 0) continue;
      const QString key = vok::TableNameKey(out[n - 1].table, server_);
      const Writer writer{r, in[n - 1].table};
      if (!first_.contains(key)) first_.insert(key, writer);
      if (vok::IsDone(rows.rowFlags(r)) && !done_.contains(key)) done_.insert(key, writer);
    }
  }

  // The input table of the row that has `table` before row `row` may write
  // it: an earlier row, or a done row anywhere in the list; nothing when the
  // row may write it.
  std::optional<QString> otherWriter(int row, const QString& table) const {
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
};

// Refuses the row when another row writes its output table: logged under the
// run's name and handed back for the end message. True when the row may go on.
bool OutputIsFree(const OutputWriters& writers, int row, const QString& from, const QString& to,
                  const char* procedure, vok::Failure* failure) {
  const std::optional<QString> other = writers.otherWriter(row, to);
  if (!other) return true;
  *failure = vok::MakeFailure(vok::kInvalidCall, vok::ResString(vok::kOutputTableUsed) + *other);
  vok::Failure logged = *failure;
  logged.text += QStringLiteral(" [%1 -> %2]").arg(from, to);
  LogError(QString::fromLatin1(procedure), logged);
  return false;
}

// The run's end steps, taken however it ends.
class RunEnd {
 public:
  explicit RunEnd(vok::TableRunList& rows) : rows_(rows) {}
  ~RunEnd() {
    if (!unloaded_) rows_.unloadProgress();
    if (redrawOff_) rows_.setRedraw(true);
  }
  // Ends the run's progress before its closing message.
  void unloadProgress() {
    rows_.unloadProgress();
    unloaded_ = true;
  }
  void redrawOff() {
    rows_.setRedraw(false);
    redrawOff_ = true;
  }
  void redrawOn() {
    rows_.setRedraw(true);
    redrawOff_ = false;
  }

 private:
  vok::TableRunList& rows_;
  bool redrawOff_ = false;
  bool unloaded_ = false;
};

// The tables of a run that failed, each with its reason, for the end message.
class FailedTables {
 public:
  void add(const QString& table, const vok::Failure& failure) {
    lines_ << table + QStringLiteral(": ") + failure.text;
  }
  int count() const { return static_cast<int>(lines_.size()); }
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

void EndMessage(vok::StringId runString, const FailedTables& failed) {
  vok::EndMessage(runString, failed.count(), failed.text());
}

// The run's failure: logged under the run's name, and shown.
void RunFailed(const char* procedure) {
  vok::LogAndShowDbFailure(QString::fromLatin1(procedure), vok::kDbRunFailed);
}

// The source connection of a server run; one that no longer answers (the
// server restarted, the connection was ended) is opened once more.
void EnsureSource(vok::DbConnectionPtr& cnt) {
  if (!cnt || !cnt->settings().isServer())
    vok::Fail(vok::kInvalidCall, QStringLiteral("no open server database"));
  if (cnt->answers()) return;
  const vok::ConnectionSettings settings = cnt->settings();
  cnt->open(settings, kOutputServerTimeout);
}

QString ReadOnlyUri(const QString& path) {
  return QStringLiteral("file:") +
         QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
         QStringLiteral("?mode=ro");
}

}  // namespace

void ExecuteSQLConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, vok::DbConnectionPtr& cnt, const QString& outDB) {
  RunEnd end(lstTables);
  try {
    if (lstTables.rowCount() <= 1) return;
    vok::WaitCursor hourglass;
    EnsureSource(cnt);
    vok::ConnectionSettings settings = cnt->settings();
    settings.database = outDB;
    vok::DbConnection out;
    out.open(settings, kOutputServerTimeout);

    end.redrawOff();
    FailedTables failed;
    const OutputWriters writers(lstTables, mcollTbl, mcollOutTbl, true);
    for (int r = 1; r < lstTables.rowCount(); ++r) {
      if (vok::IsDone(lstTables.rowFlags(r))) continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("SQLConv:" + t + "-" + t2);
      vok::Failure failure;
      if (OutputIsFree(writers, r, t, t2, "Utility_ExecuteSQLConv", &failure) &&
          ConvSQLTable(lstTables.progress(), *cnt, out, t, t2, bCode, bPhrase, bB52GB, bL2R,
                       &failure)) {
        lstTables.markDone(r);
      } else {
        lstTables.markFailed(r);
        failed.add(t2, failure);
      }
    }
    end.redrawOn();
    Trace("SQLConv Done.");
    // The run is over before its message shows: a scheduled project may run
    // while the message waits for the user.
    end.unloadProgress();
    EndMessage(vok::kMssqlConvTitle, failed);
  } catch (...) {
    RunFailed("Utility_ExecuteSQLConv");
  }
}

void ExecuteMDBConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, vok::DbConnectionPtr& cnt, const QString& outPath,
                    vok::OutputFile outputFile) {
  RunEnd end(lstTables);
  try {
    if (lstTables.rowCount() <= 1) return;
    if (!cnt || !cnt->isOpen() || cnt->isServer())
      vok::Fail(vok::kInvalidCall, QStringLiteral("no open database file"));
    const QString sourceFile = cnt->settings().dataSource;
    vok::DbConnection out;
    if (outputFile == vok::OutputFile::kNew) {
      if (QFileInfo::exists(outPath)) {
        vok::MsgBox(QStringLiteral("输出数据库文件已存在"), vok::MsgButtons::kOK,
                    vok::MsgIcon::kNone, AppTitle());
        return;
      }
      out.createFile(outPath);
    } else {
      if (vok::IsSameFileOnDisk(outPath, sourceFile))
        vok::Fail(vok::kInvalidCall, QStringLiteral("the output file is the input file"));
      out.open({vok::kFileDriver, outPath, {}, {}, {}}, kOutputFileTimeout);
    }
    QCoreApplication::processEvents();
    // The source is attached read-only: the run can never change what it reads.
    out.exec(QStringLiteral("ATTACH DATABASE ? AS src"), {ReadOnlyUri(sourceFile)});

    end.redrawOff();
    FailedTables failed;
    const OutputWriters writers(lstTables, mcollTbl, mcollOutTbl, false);
    for (int r = 1; r < lstTables.rowCount(); ++r) {
      if ((vok::IsDone(lstTables.rowFlags(r))) || lstTables.text(r, 2) == lstTables.text(r, 3))
        continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("MDBConv:" + t + "-" + t2);
      vok::Failure failure;
      const bool converted = OutputIsFree(writers, r, t, t2, "Utility_ExecuteMDBConv", &failure) &&
                             ConvertADOTable(out, t, t2, bCode, bPhrase, bB52GB, bL2R, &failure);
      QCoreApplication::processEvents();
      if (converted) {
        lstTables.markDone(r);
      } else {
        lstTables.markFailed(r);
        failed.add(t2, failure);
      }
    }
    end.redrawOn();
    Trace("MDBConv Done.");
    // The run is over before its message shows: a scheduled project may run
    // while the message waits for the user.
    end.unloadProgress();
    EndMessage(vok::kMdbConvTitle, failed);
  } catch (...) {
    RunFailed("Utility_ExecuteMDBConv");
  }
}
