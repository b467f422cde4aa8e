/*
 * Passes on a pass's percentage and label, refreshing once both are set.
 */
#include "office/window_progress.h"

#include <QString>

#include "batch/run_progress.h"

namespace vok {

void WindowProgress::Progress(int value, const office::Text& label) {
  run_.ShowPercent(value);
  run_.ShowPart(QString::fromStdU16String(label));
  run_.Refresh();
}

}  // namespace vok
