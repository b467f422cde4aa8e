/*
 * Keeps a plain pointer to the clock for operator->, taken before ownership moves into
 * InstallClock.
 */
#include "testsupport/manual_clock.h"

namespace vok {

ScopedManualClock::ScopedManualClock(const QDateTime& start) {
  auto clock = std::make_unique<ManualClock>(start);
  clock_ = clock.get();
  previous_ = InstallClock(std::move(clock));
}

ScopedManualClock::~ScopedManualClock() { InstallClock(std::move(previous_)); }

}  // namespace vok
