// The scheduler: the rows of the schedule list and its file "Sched.lst", the
// last minute a check covered, and the rows whose wait for a dialog has been
// logged. The main window's tick drives it (frame/schedule_tick.h); the
// program owns one (RegisterScheduler, frmSchedule.h) and frmSchedule is its
// view, which shows and edits the same rows.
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
#include "frame/schedule_tick.h"

class frmMain;

namespace vok {

class Scheduler final : public ScheduleTick {
 public:
  // The rows of the schedule list, which the window shows and edits.
  SchedListModel& rows() { return rows_; }

  // Replaces the rows with those of "Sched.lst"; false when there is no list
  // yet, or it could not be read (logged under "SchedLstShow", the rows kept).
  // The first read of a program's life writes each row it cannot read to
  // "SchedLog.txt" and the error log; those rows never run.
  bool ReadList();
  // Writes every row to "Sched.lst" (a line it could not read as it was);
  // false when it could not be written: the failure is logged under
  // "SchedLstSave" and `shown` gets the message for the user.
  bool WriteList(QString* shown);

  // Runs the rows due since the last check up to now. The first check reads
  // the list when no window has; a check that ran a project saves the list,
  // and a save that failed is shown once the tick has ended, and once until a
  // save succeeds. A failure of the check itself is logged under "ChkSchedPrj".
  bool ChkSchedPrj(frmMain& main) override;
  // Writes a line to "SchedLog.txt" for each row that falls due while the
  // dialog holds the check, once until the next check runs; the list is read
  // first when nothing has read it yet.
  void HoldFor(const QString& dialog) override;

 private:
  void ReportUnreadableRows();
  // Runs the due rows; the number of projects run.
  int CatchUp(frmMain& main);
  // The next row due after `after` up to `upTo` that this check has not
  // handled yet, in list order; -1 when none.
  int NextDueRow(WallMinute after, WallMinute upTo, const QSet<int>& handled) const;

  SchedListModel rows_;
  bool listRead_ = false;
  bool unreadableReported_ = false;
  // A failed save of a check has been shown since the last save that succeeded.
  bool saveFailureShown_ = false;
  // The last minute the check covered; none before the first check.
  std::optional<WallMinute> covered_;
  // The rows whose wait has been written to the log since the last check.
  QSet<int> waitLogged_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHEDULER_H_
