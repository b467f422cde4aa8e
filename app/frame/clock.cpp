/*
 * Keeps one process-wide clock, made as the system clock at first use, which InstallClock swaps
 * while handing the old one to its caller.
 */
#include "frame/clock.h"

#include <QThread>

namespace vok {

namespace {

class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  void sleep(int milliseconds) override {
    // The cast would turn a negative wait into a huge unsigned one.
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
  }
};

std::unique_ptr<Clock>& Installed() {
  static std::unique_ptr<Clock> installed = std::make_unique<SystemClock>();
  return installed;
}

}  // namespace

Clock& clock() { return *Installed(); }

std::unique_ptr<Clock> InstallClock(std::unique_ptr<Clock> implementation) {
  std::unique_ptr<Clock> previous = std::move(Installed());
  // Null puts a new system clock back.
  Installed() = implementation ? std::move(implementation) : std::make_unique<SystemClock>();
  return previous;
}

}  // namespace vok
