#include "dbconv/db_runs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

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

// The exact names of a row, by the ordinal in its column 4.
std::pair<QString, QString> RowTables(const vok::TableRunList& rows, int row,
                                      const QList<vok::TableName>& in,
                                      const QList<vok::TableName>& out) {
  bool ok = false;
  const int n = rows.text(row, 4).toInt(&ok);
  if (!ok || n < 1 || n > in.size() || n > out.size())
    vok::Fail(vok::kSubscriptRange, QStringLiteral("row %1").arg(row));
  return {in[n - 1].table, out[n - 1].table};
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
    for (int r = 1; r < lstTables.rowCount(); ++r) {
      if (vok::IsDone(lstTables.rowFlags(r))) continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("SQLConv:" + t + "-" + t2);
      vok::Failure failure;
      if (ConvSQLTable(lstTables.progress(), *cnt, out, t, t2, bCode, bPhrase, bB52GB, bL2R,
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
                    qint16 bB52GB, qint16 bL2R, vok::DbConnectionPtr& cnt, const QString& outPath) {
  RunEnd end(lstTables);
  try {
    if (lstTables.rowCount() <= 1) return;
    if (!cnt || !cnt->isOpen() || cnt->isServer())
      vok::Fail(vok::kInvalidCall, QStringLiteral("no open database file"));
    const QString sourceFile = cnt->settings().dataSource;
    if (QFileInfo::exists(outPath)) {
      vok::MsgBox(QStringLiteral("输出数据库文件已存在"), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                  AppTitle());
      return;
    }
    vok::DbConnection out;
    out.createFile(outPath);
    QCoreApplication::processEvents();
    // The source is attached read-only: the run can never change what it reads.
    out.exec(QStringLiteral("ATTACH DATABASE ? AS src"), {ReadOnlyUri(sourceFile)});

    end.redrawOff();
    FailedTables failed;
    for (int r = 1; r < lstTables.rowCount(); ++r) {
      if ((vok::IsDone(lstTables.rowFlags(r))) || lstTables.text(r, 2) == lstTables.text(r, 3))
        continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("MDBConv:" + t + "-" + t2);
      vok::Failure failure;
      const bool converted = ConvertADOTable(out, t, t2, bCode, bPhrase, bB52GB, bL2R, &failure);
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
