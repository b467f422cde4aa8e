// The progress window of a batch run. What else a run shares as it walks its
// list lives in a file of its own: the walk (row_walk.h), the row marks
// (row_marks.h), the same-file test (file_identity.h), the output folder
// (output_folder.h), the scroll rule (run_scroller.h), the pace of events
// between rows (row_events.h), the end message (end_message.h) and what the
// scheduler asks of a window (scheduled_run.h).
#ifndef VOKAPP_BATCH_RUN_ROWS_H_
#define VOKAPP_BATCH_RUN_ROWS_H_

#include <QString>
#include <QtGlobal>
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

// The bar around the one step in which the engine converts a text file and
// tells nothing of how far it is: for a large file, 25 and 50 shown during the
// step and 75 and 100 after it, however it ends; a smaller file, done before
// the window would paint again, leaves the bar at its place in the run.
class TextFileSteps {
 public:
  static constexpr qint64 kLargeBytes = 1 << 20;
  TextFileSteps(RunProgress& progress, const QString& input);
  ~TextFileSteps();
  TextFileSteps(const TextFileSteps&) = delete;
  TextFileSteps& operator=(const TextFileSteps&) = delete;

 private:
  RunProgress* progress_;  // null for a small file
};

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_ROWS_H_
