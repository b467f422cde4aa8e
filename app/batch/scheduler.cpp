#include "batch/scheduler.h"

#include <algorithm>

#include "batch/sched_conv.h"
#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/failure.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

int Scheduler::NextDueRow(WallMinute after, WallMinute upTo, QSet<int>& handled) const {
  for (int row = 0; row < rows_.rowCount(); ++row) {
    if (handled.contains(row)) continue;
    const SchedEntry& entry = rows_.entry(row);
    const RowDue due = RowDueIn(entry, after, upTo);
    if (due.state == RowDue::kDue) return row;
    if (due.state == RowDue::kUnreadable) {
      handled.insert(row);
      LogErrorQuiet(QStringLiteral("ChkSchedPrj"),
                    MakeFailure(kInvalidCall, entry.project + QStringLiteral(": ") + due.problem));
    }
  }
  return -1;
}

void Scheduler::HoldFor(const QString& dialog) {
  const WallMinute upTo = ToWallMinute(Now());
  // The minutes held are caught up when the dialog closes, also on the first check.
  if (!covered_) covered_ = upTo - 1;
  for (int row = 0; row < rows_.rowCount(); ++row) {
    const SchedEntry& entry = rows_.entry(row);
    if (waitLogged_.contains(row) || RowDueIn(entry, *covered_, upTo).state != RowDue::kDue)
      continue;
    waitLogged_.insert(row);
    WriteTEXT(QStringLiteral("SchedConv:") + entry.project + QStringLiteral(", ") +
                  ResString(kWaitingForDialog) + dialog + QStringLiteral(": ") +
                  LastRunText(Now(), true),
              SchedLogPath());
  }
}

int Scheduler::CatchUp(frmMain& main) {
  WallMinute upTo = ToWallMinute(Now());
  if (!covered_) covered_ = upTo - 1;
  const WallMinute after = *covered_;
  if (upTo <= after) return 0;  // the clock was set back: these minutes have run
  waitLogged_.clear();

  QSet<int> handled;
  int runs = 0;
  try {
    for (int row; (row = NextDueRow(after, upTo, handled)) >= 0;) {
      handled.insert(row);
      SchedEntry entry = rows_.entry(row);
      QString refusal;
      bool succeeded = false;
      {
        // Each project runs in windows of its own; the user's come back after it.
        UserSession session(main);
        succeeded = SchedConv(main, entry.project, &refusal);
      }
      const QDateTime ended = Now();
      entry.lastRun = LastRunText(ended, succeeded);
      rows_.SetEntry(row, entry);
      gvLastMsg = (runs == 0 ? QStringLiteral("SchedConv:") : QStringLiteral("SchedConv>")) +
                  entry.project + QStringLiteral(", ") + entry.lastRun;
      WriteTEXT(refusal.isEmpty() ? gvLastMsg : gvLastMsg + QStringLiteral(" - ") + refusal,
                SchedLogPath());
      ++runs;
      upTo = std::max(upTo, ToWallMinute(ended));
    }
  } catch (...) {
    LogErrorQuiet(QStringLiteral("ChkSchedPrj"));
  }
  covered_ = upTo;
  return runs;
}

}  // namespace vok
