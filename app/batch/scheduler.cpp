#include "batch/scheduler.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "batch/sched_conv.h"
#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

bool Scheduler::ReadList() {
  listRead_ = true;
  const QString path = SchedLstPath();
  // No list yet is the normal state of an account that has scheduled nothing.
  if (!QFileInfo::exists(path)) return false;
  try {
    rows_.SetFileRows(ReadSchedFile(path));
    if (!unreadableReported_) ReportUnreadableRows();
    return true;
  } catch (...) {
    LogErrorQuiet(QStringLiteral("SchedLstShow"));
    return false;
  }
}

void Scheduler::ReportUnreadableRows() {
  unreadableReported_ = true;
  for (int row = 0; row < rows_.rowCount(); ++row) {
    const QString problem = rows_.Problem(row);
    if (problem.isEmpty()) continue;
    const QString text = ResString(kUnreadableSchedRow) + problem;
    WriteTEXT(QStringLiteral("SchedLstShow:") + text, SchedLogPath());
    LogErrorQuiet(QStringLiteral("SchedLstShow"),
                  MakeFailure(kBadFileFormat, SchedLstPath() + QStringLiteral(": ") + text));
  }
}

bool Scheduler::WriteList(QString* shown) {
  try {
    WriteSchedFile(SchedLstPath(), rows_.FileRows());
    saveFailureShown_ = false;
    return true;
  } catch (...) {
    const Failure failure = CurrentFailure();
    LogError(QStringLiteral("SchedLstSave"), failure);
    if (shown)
      *shown = ResString(kScheduleSaveFailed) + SchedLstPath() + QLatin1Char('\n') + failure.text;
    return false;
  }
}

bool Scheduler::ChkSchedPrj(frmMain& main) {
  if (!listRead_) ReadList();
  if (CatchUp(main) == 0) return false;
  QString shown;
  // The check runs inside the tick: its message waits until the tick has
  // ended, so that it holds no scheduled run.
  if (!WriteList(&shown) && !saveFailureShown_) {
    saveFailureShown_ = true;
    QTimer::singleShot(0, &main, [&main, shown] {
      MsgBox(shown, MsgButtons::kOK, MsgIcon::kCritical, {}, &main);
    });
  }
  return true;
}

int Scheduler::NextDueRow(WallMinute after, WallMinute upTo, const QSet<int>& handled) const {
  for (int row = 0; row < rows_.rowCount(); ++row) {
    // An unreadable row was reported when the list was read; it never runs.
    if (handled.contains(row) || !rows_.Problem(row).isEmpty()) continue;
    if (RowDueIn(rows_.entry(row), after, upTo).state == RowDue::kDue) return row;
  }
  return -1;
}

void Scheduler::HoldFor(const QString& dialog) {
  if (!listRead_) ReadList();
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
