#include "batch/end_message.h"

#include <QFileInfo>
#include <QStringList>

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/state_files.h"
#include "resources/resources.h"

namespace vok {

namespace {

// The logs and lists that could not be written since the last end message
// (the error log among them, so the user learns it here), with their folders.
QString UnwrittenStateFiles() {
  const QList<StateWriteFailure> failures = TakeStateWriteFailures();
  if (failures.isEmpty()) return {};
  QStringList folders;
  QString lines;
  for (const StateWriteFailure& failure : failures) {
    const QString folder = QFileInfo(failure.path).absolutePath();
    if (!folders.contains(folder)) folders << folder;
    lines += "\r\n" + failure.failure.text;
  }
  return "\r\n" + ResString(kStateFilesUnwritten).arg(folders.join(QStringLiteral(", "))) + lines;
}

}  // namespace

void EndMessage(StringId runString, int failedRows, const QString& details) {
  if (gbSchedRun) return;
  QString text = ResString(runString) + "\r\n" + ResString(kRunStopped);
  if (failedRows > 0)
    text += "\r\n" + ResString(kFailedRowCount) + QString::number(failedRows) + "\r\n" +
            ResString(kFailuresLoggedIn) + ErrFile();
  text += details;
  const QString unwritten = UnwrittenStateFiles();
  text += unwritten;
  const MsgIcon icon =
      failedRows > 0 || !unwritten.isEmpty() ? MsgIcon::kExclamation : MsgIcon::kInformation;
  const auto show = [text, icon] { MsgBox(text, MsgButtons::kOK, icon, AppTitle()); };
  if (frmMain* main = frmMain::Instance())
    main->AfterBatchRun(show);
  else
    show();
}

}  // namespace vok
