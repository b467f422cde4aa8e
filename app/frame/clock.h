// The clock of the program: the local time of logs, the scheduler tick and
// file stamps, and the thread's sleep. Tests install a clock they set by hand
// (testsupport/manual_clock.h), whose sleep only moves its time on.
#ifndef VOKAPP_FRAME_CLOCK_H_
#define VOKAPP_FRAME_CLOCK_H_

#include <QDateTime>
#include <memory>

namespace vok {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // Suspends the thread for the milliseconds (no window events are handled meanwhile).
  virtual void sleep(int milliseconds) = 0;
};

// The installed clock (the system clock until another is installed).
Clock& clock();

// Installs a clock and returns the previous one (for restoring it).
std::unique_ptr<Clock> InstallClock(std::unique_ptr<Clock> implementation);

// The current local time of the installed clock.
inline QDateTime Now() { return clock().now(); }

}  // namespace vok

#endif  // VOKAPP_FRAME_CLOCK_H_
