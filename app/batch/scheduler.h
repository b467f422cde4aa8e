// The scheduler's state and its catch-up loop: the rows of the schedule list,
// the last minute a check covered, and the rows whose wait for a dialog has
// been logged. frmSchedule is its view; the main window's tick reaches it
// through that window's check (frame/child_window.h, ScheduleCheck).
//
// A check runs each row due since the last check (schedule_due.h), in list
// order, and the rows that fall due while they run, each through SchedConv
// (sched_conv.h) in windows of its own, with the user's working state put
// back afterwards; it records the row's last-run text and a line in
// "SchedLog.txt". A clock set back runs no minute twice.
#ifndef VOKAPP_BATCH_SCHEDULER_H_
#define VOKAPP_BATCH_SCHEDULER_H_

#include <QSet>
#include <QString>
#include <optional>

#include "batch/schedule_due.h"
#include "batch/schedule_list.h"

class frmMain;

namespace vok {

class Scheduler {
 public:
  // The rows of the schedule list, which the window shows and edits.
  SchedListModel& rows() { return rows_; }

  // Runs the rows due since the last check up to now; the number of projects
  // run. A failure of the check itself is logged under "ChkSchedPrj".
  int CatchUp(frmMain& main);
  // Writes a line to "SchedLog.txt" for each row that falls due while the
  // dialog holds the check, once until the next check runs.
  void HoldFor(const QString& dialog);

 private:
  // The next row due after `after` up to `upTo` that this check has not
  // handled yet, in list order; -1 when none. Unreadable rows are logged and handled.
  int NextDueRow(WallMinute after, WallMinute upTo, QSet<int>& handled) const;

  SchedListModel rows_;
  // The last minute the check covered; none before the first check.
  std::optional<WallMinute> covered_;
  // The rows whose wait has been written to the log since the last check.
  QSet<int> waitLogged_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHEDULER_H_
