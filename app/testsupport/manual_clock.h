// A clock that tests set by hand (frame/clock.h). Its sleep returns at once and
// moves its time on by the milliseconds asked, which it records.
#ifndef VOKAPP_TESTSUPPORT_MANUAL_CLOCK_H_
#define VOKAPP_TESTSUPPORT_MANUAL_CLOCK_H_

#include <QList>

#include "frame/clock.h"

namespace vok {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime start) : time_(std::move(start)) {}
  QDateTime now() const override { return time_; }
  void sleep(int milliseconds) override {
    slept << milliseconds;
    time_ = time_.addMSecs(milliseconds);
  }
  void set(const QDateTime& time) { time_ = time; }

  QList<int> slept;  // every sleep asked, in order

 private:
  QDateTime time_;
};

// Installs a ManualClock for the scope and puts the previous clock back.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(const QDateTime& start);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  ManualClock* operator->() const { return clock_; }

 private:
  ManualClock* clock_;
  std::unique_ptr<Clock> previous_;
};

}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_MANUAL_CLOCK_H_
