// What the batch runs share as they walk their list: the progress window,
// the same-file test, the output folder, the row marks, the scroll rule and
// the end message.
//
// A row a run reaches ends in one of three ways: done (done picture and done
// bit: skipped by the next run), refused because its output is its input
// file (failed picture and done bit: it can never succeed), or failed (failed
// picture, a record in the error log under the run's name, no done bit: the
// next run tries it again).
#ifndef VOKAPP_BATCH_RUN_ROWS_H_
#define VOKAPP_BATCH_RUN_ROWS_H_

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

#include "batch/run_progress.h"
#include "resources/string_ids.h"

namespace vok {

class BatchFileList;
struct Failure;

// How a batch run ended: whether it went through its list, and how many rows failed.
struct RunOutcome {
  bool completed = false;
  int failedRows = 0;
};

// What the scheduler needs of a batch window.
class ScheduledRun {
 public:
  virtual ~ScheduledRun() = default;
  // The rows of the window's list.
  virtual int ScheduledRows() const = 0;
  // Runs the window's batch as its IDM_FILE_RUN does, returning when the run
  // has ended; nullopt when the window has no run.
  virtual std::optional<RunOutcome> RunScheduled() = 0;
};

// True when the two paths name one file: the same cleaned absolute path, or
// the same device and inode (a symbolic or hard link, "./a.htm",
// "new/../a.htm" before the folder "new" exists).
bool IsSameFileOnDisk(const QString& a, const QString& b);

// The top row after row `row` was converted, both counted from 1 like the
// user sees them; `firstHidden` is the first row not wholly in sight when the
// list is at its top (the row count plus one when all are).
int TopRowAfter(int row, int firstHidden);

// A new progress window (dlgProgress), shown.
std::unique_ptr<RunProgress> ShowRunProgress();

// The progress window of a run, shown from its start to its end, however it ends.
struct RunWindow {
  RunWindow();
  std::unique_ptr<RunProgress> progress;
};

// Keeps the row in sight as the run goes: the first row not wholly in sight
// is found once, with the list at its top. The list scrolls only when the
// windows are about to repaint (Show), not at every row; selecting a row
// does not scroll it while the scroller lives.
class RunScroller {
 public:
  explicit RunScroller(BatchFileList& list);
  ~RunScroller();
  RunScroller(const RunScroller&) = delete;
  RunScroller& operator=(const RunScroller&) = delete;
  // After row `row` (from 0) was marked: the row is selected, and in sight
  // from the next Show.
  void Follow(int row);
  // Scrolls the list to the row followed last.
  void Show();

 private:
  BatchFileList& list_;
  int firstHidden_ = 1;
  int top_ = 0;  // the top row (from 1) to show; 0 when shown
  bool autoScroll_;
};

// Lets the program's events run between a run's rows, at most every 100 ms
// and once more at the end: the list scrolls to the run's row, the windows
// repaint and row marks show as rows end, while the commands that would
// change the list are refused (BatchWindow::MenuProc).
// A walk of files within a row (the folder run) lets events run the same way,
// with no list to scroll.
class RowEvents {
 public:
  explicit RowEvents(RunScroller* scroller = nullptr) : scroller_(scroller) { since_.start(); }
  void AfterRow();
  void AtEnd();

 private:
  RunScroller* scroller_;
  QElapsedTimer since_;
};

// The run's string and "运行退出！" in a box shown once the run has ended
// (frmMain::AfterBatchRun); nothing while gbSchedRun is set. When rows
// failed, how many and where their records are, in a warning box, then the
// run's own details (lines that begin with a line break).
void EndMessage(StringId runString, int failedRows = 0, const QString& details = {});

// The marks of a row (see above); MarkDone sets the done bit alone.
void MarkDone(BatchFileList& list, int row);
// Also logs the refusal under the run's name.
void RefuseSameFile(BatchFileList& list, int row, const char* run);
void FailRow(BatchFileList& list, int row, const char* run, const Failure& failure);

// The folder an output names ("" when it names none), without looking at the disk.
QString OutputFolderOf(const QString& output);
// Creates the output's folder when it is missing; the folder's path, or
// nullopt when the output names none.
std::optional<QString> PrepareOutputFolder(const QString& output);

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_ROWS_H_
