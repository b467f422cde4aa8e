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
// The user's own project file is never written by a scheduled run, and the
// user's windows are never touched by one (UserSession).
#ifndef VOKAPP_BATCH_SCHED_CONV_H_
#define VOKAPP_BATCH_SCHED_CONV_H_

#include <QString>
#include <memory>

#include "batch/batch_kinds.h"
#include "batch/scheduled_run.h"

class frmMain;

namespace vok {

class Dialogs;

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

// Runs the project unattended: true when the project loaded and every window
// with rows ran through its list with no failed row, and no message of a run
// went unanswered. A load that only warned (a phrase table or side file the
// disk lacks, a connection that does not open) is logged and the project runs;
// a project that was refused or could not be read runs nothing, and
// `refusal` (when given) says why. Leaves gvPrjFile, the caption and the
// windows on the scheduled project. Failures of its own are logged under
// "SchedConv".
bool SchedConv(frmMain& main, const QString& project, QString* refusal = nullptr);

// The user's session, put aside while scheduled projects run, and put back
// exactly as it was when the scope ends. The windows that hold the user's work
// (every batch kind, and the dialogs whose boxes a project sets) are taken out
// of the main window whole (their lists, boxes, connections and toolbars
// untouched); the scheduled projects load and run in windows made for them,
// which are removed afterwards. What the windows share, the session value
// (frame/session.h), is kept aside whole and the scheduled projects run in a
// fresh one; at the end the user's value is put back whole, with the caption
// and the status text, and the phrase-table manager shows its current table
// again. The window on screen stays the one on screen, and its commands are
// enabled again as its list requires.
class UserSession {
 public:
  explicit UserSession(frmMain& main);
  ~UserSession();
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

 private:
  struct State;
  frmMain& main_;
  std::unique_ptr<State> state_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHED_CONV_H_
