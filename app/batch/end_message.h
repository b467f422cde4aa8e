// The box that tells the user a batch run has ended.
#ifndef VOKAPP_BATCH_END_MESSAGE_H_
#define VOKAPP_BATCH_END_MESSAGE_H_

#include <QString>

#include "resources/string_ids.h"

namespace vok {

// The run's string and "运行退出！" in a box shown once the run has ended
// (frmMain::AfterBatchRun); nothing while gbSchedRun is set. When rows
// failed, how many and where their records are, in a warning box, then the
// run's own details (lines that begin with a line break).
void EndMessage(StringId runString, int failedRows = 0, const QString& details = {});

}  // namespace vok

#endif  // VOKAPP_BATCH_END_MESSAGE_H_
