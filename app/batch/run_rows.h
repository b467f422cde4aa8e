// The progress window of a batch run. What else a run shares as it walks its
// list lives in a file of its own: the walk (row_walk.h), the row marks
// (row_marks.h), the same-file test (file_identity.h), the output folder
// (output_folder.h), the scroll rule (run_scroller.h), the pace of events
// between rows (row_events.h), the end message (end_message.h) and what the
// scheduler asks of a window (scheduled_run.h).
#ifndef VOKAPP_BATCH_RUN_ROWS_H_
#define VOKAPP_BATCH_RUN_ROWS_H_

#include <memory>

#include "batch/run_progress.h"

namespace vok {

// A new progress window (dlgProgress), shown.
std::unique_ptr<RunProgress> ShowRunProgress();

// The progress window of a run, shown from its start to its end, however it ends.
struct RunWindow {
  RunWindow();
  std::unique_ptr<RunProgress> progress;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_ROWS_H_
