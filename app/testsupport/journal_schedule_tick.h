// A scheduler for the main window's tick (frame/schedule_tick.h) that writes
// each call into a journal: "ChkSchedPrj hh:mm weekday" with the moment the
// check found on the clock, and "HoldFor <dialog>".
#ifndef VOKAPP_TESTSUPPORT_JOURNAL_SCHEDULE_TICK_H_
#define VOKAPP_TESTSUPPORT_JOURNAL_SCHEDULE_TICK_H_

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "frame/clock.h"
#include "frame/schedule_tick.h"

namespace vok::test {

class JournalScheduleTick final : public ScheduleTick {
 public:
  explicit JournalScheduleTick(QStringList& journal) : journal_(journal) {}

  bool ChkSchedPrj(frmMain&) override {
    const QDateTime now = Now();
    journal_ << QStringLiteral("ChkSchedPrj %1 %2")
                    .arg(now.toString(QStringLiteral("hh:mm")))
                    .arg(now.date().dayOfWeek());
    if (during) during();
    return true;
  }
  void HoldFor(const QString& dialog) override { journal_ << QStringLiteral("HoldFor ") + dialog; }

  // Runs inside the check (a test looks at the main window then, or throws).
  std::function<void()> during;

 private:
  QStringList& journal_;
};

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_JOURNAL_SCHEDULE_TICK_H_
