// Unattended runs of saved projects.
//
// SchedConv loads a project and runs the batch of each batch window whose list
// holds rows, in the order Word, Excel, PowerPoint, HTML, database, folder;
// the text-file window never runs. A batch window takes part through
// ScheduledRun, and is found by its name among the main window's windows
// (created for the run when it was never used).
//
// While a scheduled run lasts (UnattendedRun), gbSchedRun is set and nothing
// waits for a user: every message, question, picker and dialog of the run is
// written to the error log and answered negatively (Cancel or No, nothing
// chosen, the dialog rejected), and so the run counts as failed.
//
// The user's own project file is never written by a scheduled run: the
// working state goes to a temporary project file (ProjectSnapshot), which is
// loaded back afterwards with the project path and the caption.
#ifndef VOKAPP_BATCH_SCHED_CONV_H_
#define VOKAPP_BATCH_SCHED_CONV_H_

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "batch/run_rows.h"

class frmMain;

namespace vok {

class Dialogs;

// The batch windows a scheduled project runs, in their order.
inline constexpr const char* kScheduledWindows[] = {
    "frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmDBConv", "frmPathConv",
};

// Sets gbSchedRun and answers every message and dialog for the scope; puts
// both back as they were at its end. Scopes nest.
class UnattendedRun {
 public:
  UnattendedRun();
  ~UnattendedRun();
  UnattendedRun(const UnattendedRun&) = delete;
  UnattendedRun& operator=(const UnattendedRun&) = delete;

 private:
  bool previousFlag_;
  std::unique_ptr<Dialogs> previous_;
};

// Runs the project unattended: true when the file exists, the project loaded,
// and every window with rows ran through its list with no failed row, and
// nothing was logged meanwhile (the runs log their failures, and the loader
// what it cannot read). A project that did not load runs nothing. Leaves
// gvPrjFile, the caption and the windows' lists on the scheduled project.
// Failures of its own are logged under "SchedConv".
bool SchedConv(frmMain& main, const QString& project);

// The user's working state, kept in a temporary project file for the time
// scheduled projects run.
class ProjectSnapshot {
 public:
  // Writes the working state; taken() says whether that worked (a failure is logged).
  explicit ProjectSnapshot(frmMain& main);
  bool taken() const { return taken_; }
  // Loads the working state back and names the user's project again in
  // gvPrjFile and the caption.
  void Restore();

 private:
  frmMain& main_;
  QString project_;  // gvPrjFile when taken
  QTemporaryDir folder_;
  bool taken_ = false;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHED_CONV_H_
