#include "batch/end_message.h"

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "resources/resources.h"

namespace vok {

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

}  // namespace vok
