/*
 * Turns local dates and times into one running count of minutes, and searches a span of them,
 * newest day first, for the latest minute at which a row should run.
 */
#include "batch/schedule_due.h"

#include <algorithm>

namespace vok {

namespace {
constexpr qint64 kMinutesPerDay = 24 * 60;
}  // namespace

WallMinute ToWallMinute(const QDate& date, const QTime& time) {
  // Each day counts 1440 minutes, so dividing by 1440 gives the day back, which RowDueIn relies
  // on.
  return date.toJulianDay() * kMinutesPerDay + time.hour() * 60 + time.minute();
}

RowDue RowDueIn(const SchedEntry& entry, WallMinute after, WallMinute upTo) {
  if (entry.active != 1 || upTo <= after) return {};
  const std::optional<QTime> runTime = ReadRunTime(entry.runTime);
  if (!runTime) return {};
  const qint64 minuteOfDay = runTime->hour() * 60 + runTime->minute();
  const qint64 lastDay = upTo / kMinutesPerDay;
  const qint64 firstDay = std::max(after / kMinutesPerDay, lastDay - kLongestCatchUpDays);
  // The latest time of the row in the span that its weekdays and end date allow.
  for (qint64 day = lastDay; day >= firstDay; --day) {
    const WallMinute at = day * kMinutesPerDay + minuteOfDay;
    if (at <= after || at > upTo) continue;
    // Tested only once the run time is known to fall in the span, so bad weekdays make a row
    // kUnreadable only when it would otherwise come up.
    if (!WeekdaysReadable(entry.weekdays)) return {RowDue::kUnreadable, entry.weekdays};
    const QDate date = QDate::fromJulianDay(day);
    if (!entry.weekdays.contains(QString::number(date.dayOfWeek()))) continue;
    const std::optional<QDate> endDate = ReadEndDate(entry.endDate);
    if (!endDate) return {RowDue::kUnreadable, entry.endDate};
    // The end date itself still runs; a null date sets no limit.
    if (endDate->isValid() && date > *endDate) continue;
    return {RowDue::kDue, {}};
  }
  return {};
}

}  // namespace vok
