#include "dbconv/db_runs.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "batch/run_rows.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

bool IsSameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
      ::stat(QFile::encodeName(b).constData(), &sb) != 0)
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vok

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
    rows_.unloadProgress();
    if (redrawOff_) rows_.setRedraw(true);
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
};

QString ReadOnlyUri(const QString& path) {
  return QStringLiteral("file:") +
         QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
         QStringLiteral("?mode=ro");
}

}  // namespace

void ExecuteSQLConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, DbConnectionPtr& cnt, const QString& outDB) {
  RunEnd end(lstTables);
  try {
    if (lstTables.Rows() <= 1) return;
    vok::WaitCursor hourglass;
    if (!cnt || !cnt->isOpen() || !cnt->isServer())
      vok::Fail(vok::kInvalidCall, QStringLiteral("no open server database"));
    vok::ConnectionSettings settings = cnt->settings();
    settings.database = outDB;
    vok::DbConnection out;
    out.open(settings, kOutputServerTimeout);

    end.redrawOff();
    int failed = 0;
    for (int r = 1; r < lstTables.Rows(); ++r) {
      if (vok::IsDone(lstTables.rowFlags(r))) continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("SQLConv:" + t + "-" + t2);
      if (ConvSQLTable(lstTables.progress(), *cnt, out, t, t2, bCode, bPhrase, bB52GB, bL2R)) {
        lstTables.markDone(r);
      } else {
        lstTables.markFailed(r);
        ++failed;
      }
    }
    end.redrawOn();
    Trace("SQLConv Done.");
    vok::EndMessage(vok::kMssqlConvTitle, failed);
  } catch (...) {
    LogError("Utility_ExecuteSQLConv");
  }
}

void ExecuteMDBConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, DbConnectionPtr& cnt, const QString& outPath) {
  RunEnd end(lstTables);
  try {
    if (lstTables.Rows() <= 1) return;
    if (!cnt || !cnt->isOpen() || cnt->isServer())
      vok::Fail(vok::kInvalidCall, QStringLiteral("no open database file"));
    const QString sourceFile = cnt->settings().dataSource;
    if (QFileInfo::exists(outPath)) {
      vok::MsgBox(QStringLiteral("输出MDB档已存在"), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                  AppTitle());
      return;
    }
    vok::DbConnection out;
    out.createFile(outPath);
    QCoreApplication::processEvents();
    // The source is attached read-only: the run can never change what it reads.
    out.exec(QStringLiteral("ATTACH DATABASE ? AS src"), {ReadOnlyUri(sourceFile)});

    end.redrawOff();
    int failed = 0;
    for (int r = 1; r < lstTables.Rows(); ++r) {
      if ((vok::IsDone(lstTables.rowFlags(r))) || lstTables.text(r, 2) == lstTables.text(r, 3))
        continue;
      const auto [t, t2] = RowTables(lstTables, r, mcollTbl, mcollOutTbl);
      Trace("MDBConv:" + t + "-" + t2);
      const bool converted = ConvertADOTable(out, t, t2, bCode, bPhrase, bB52GB, bL2R);
      QCoreApplication::processEvents();
      if (converted) {
        lstTables.markDone(r);
      } else {
        lstTables.markFailed(r);
        ++failed;
      }
    }
    end.redrawOn();
    Trace("MDBConv Done.");
    vok::EndMessage(vok::kMdbConvTitle, failed);
  } catch (...) {
    LogError("Utility_ExecuteMDBConv");
  }
}
