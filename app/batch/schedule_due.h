// When a row of the schedule is due.
//
// The scheduler's check works on wall-clock minutes: a local date with an hour
// and a minute, counted as one number (WallMinute). Each check covers the
// minutes after the last one it covered, up to now. A row is due in such a span
// when one of its run times in the span falls on one of its weekdays and not
// after its end date, and the row is active. So a row runs at most once for
// each scheduled minute, however often the check is called, and a minute that
// passed while the program was busy is caught up by the next check. When the
// clock is set back, the minutes already covered do not run again.
#ifndef VOKAPP_BATCH_SCHEDULE_DUE_H_
#define VOKAPP_BATCH_SCHEDULE_DUE_H_

#include <QDateTime>
#include <QString>

#include "batch/schedule_list.h"

namespace vok {

using WallMinute = qint64;

// The minute of a local date and time (its seconds dropped).
WallMinute ToWallMinute(const QDate& date, const QTime& time);
inline WallMinute ToWallMinute(const QDateTime& time) {
  return ToWallMinute(time.date(), time.time());
}

// A check that has covered nothing yet covers the minute it runs in alone; a
// span reaches back at most this many days (after a long sleep of the
// computer, each row catches up its latest missed run only, within a week).
inline constexpr int kLongestCatchUpDays = 7;

struct RowDue {
  enum State { kNotDue, kDue, kUnreadable };
  State state = kNotDue;
  QString problem;  // kUnreadable: the text that could not be read
};

// Whether the row is due in the minutes after `after` up to `upTo`. A row
// whose run time falls in the span but whose weekdays or end date cannot be
// read is kUnreadable; a run time other than "HH:MM" is never due.
RowDue RowDueIn(const SchedEntry& entry, WallMinute after, WallMinute upTo);

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHEDULE_DUE_H_
