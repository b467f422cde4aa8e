#include "batch/run_rows.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <algorithm>

#include "batch/batch_file_list.h"
#include "batch/dlgProgress.h"
#include "batch/file_adders.h"
#include "batch/row_flags.h"
#include "batch/staged_output.h"
#include "batch/utility.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "resources/resources.h"

namespace vok {

bool IsSameFileOnDisk(const QString& a, const QString& b) {
  const QString cleanA = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
  const QString cleanB = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
  if (cleanA == cleanB) return true;
  const auto sameInode = [](const QString& x, const QString& y) {
    const auto idX = FileIdOf(x);
    return idX && idX == FileIdOf(y);
  };
  if (sameInode(a, b)) return true;
  // A folder of the path may not exist yet (the run creates it): the paths
  // as spelled may then fail where their cleaned forms name one file.
  return (cleanA != a || cleanB != b) && sameInode(cleanA, cleanB);
}

int TopRowAfter(int row, int firstHidden) {
  if (row > 2 && row > firstHidden - 2) return row - firstHidden + 4;
  return 1;
}

std::unique_ptr<RunProgress> ShowRunProgress() {
  auto window = std::make_unique<dlgProgress>();
  window->show();
  return window;
}

RunWindow::RunWindow() : progress(ShowRunProgress()) { progress->Refresh(); }

RunScroller::RunScroller(BatchFileList& list) : list_(list), autoScroll_(list.hasAutoScroll()) {
  list_.setAutoScroll(false);
  list_.verticalScrollBar()->setValue(0);
  const int rows = list_.rows().Count();
  const int height = list_.viewport()->height();
  firstHidden_ = rows + 1;
  for (int row = 0; row < rows; ++row) {
    if (list_.isRowHidden(row)) continue;
    if (list_.rowViewportPosition(row) + list_.rowHeight(row) > height) {
      firstHidden_ = row + 1;
      break;
    }
  }
}

RunScroller::~RunScroller() { list_.setAutoScroll(autoScroll_); }

void RunScroller::Follow(int row) {
  list_.SelectRow(row);
  top_ = std::min(TopRowAfter(row + 1, firstHidden_), list_.rows().Count());
}

void RunScroller::Show() {
  if (top_ < 1) return;
  list_.scrollTo(list_.rows().index(top_ - 1, 0), QAbstractItemView::PositionAtTop);
  top_ = 0;
}

void RowEvents::AfterRow() {
  if (since_.elapsed() < 100) return;
  AtEnd();
}

void RowEvents::AtEnd() {
  if (scroller_) scroller_->Show();
  QCoreApplication::processEvents();
  since_.restart();
}

void EndMessage(StringId runString, int failedRows, const QString& details) {
  if (gbSchedRun) return;
  QString text = ResString(runString) + "\r\n" + ResString(kRunStopped);
  if (failedRows > 0)
    text += "\r\n" + ResString(kFailedRowCount) + QString::number(failedRows) + "\r\n" +
            ResString(kFailuresLoggedIn) + ErrFile();
  text += details;
  const MsgIcon icon = failedRows > 0 ? MsgIcon::kExclamation : MsgIcon::kInformation;
  const auto show = [text, icon] { MsgBox(text, MsgButtons::kOK, icon, AppTitle()); };
  if (frmMain* main = frmMain::Instance())
    main->AfterBatchRun(show);
  else
    show();
}

void MarkDone(BatchFileList& list, int row) {
  list.rows().SetRowWord(row, list.rows().RowWord(row) | MASK_DONE);
}

void RefuseSameFile(BatchFileList& list, int row, const char* run) {
  SetRowFailed(list, row);
  MarkDone(list, row);
  LogErrorQuiet(QString::fromLatin1(run),
                OutputFailure(kPathFileAccess, list.rows().Output(row) +
                                                   QStringLiteral(" (与输入是同一文件: ") +
                                                   list.rows().Input(row) + ')'));
}

void FailRow(BatchFileList& list, int row, const char* run, const Failure& failure) {
  SetRowFailed(list, row);
  LogErrorQuiet(QString::fromLatin1(run), failure);
}

QString OutputFolderOf(const QString& output) {
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : output.left(slash);
}

std::optional<QString> PrepareOutputFolder(const QString& output) {
  const QString folder = OutputFolderOf(output);
  if (folder.isEmpty()) return std::nullopt;
  if (!QFileInfo(folder).isDir()) MakeDir(folder);
  return folder;
}

}  // namespace vok
