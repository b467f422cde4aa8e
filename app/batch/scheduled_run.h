// What the scheduler asks of a batch window, and how a batch run ended.
#ifndef VOKAPP_BATCH_SCHEDULED_RUN_H_
#define VOKAPP_BATCH_SCHEDULED_RUN_H_

#include <optional>

namespace vok {

// How a batch run ended: whether it went through its list, and how many rows failed.
struct RunOutcome {
  bool completed = false;
  int failedRows = 0;
};

// What the scheduler needs of a batch window.
class ScheduledRun {
 public:
  virtual ~ScheduledRun() = default;
  // The rows of the window's list.
  virtual int ScheduledRows() const = 0;
  // Runs the window's batch as its IDM_FILE_RUN does, returning when the run
  // has ended; nullopt when the window has no run.
  virtual std::optional<RunOutcome> RunScheduled() = 0;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHEDULED_RUN_H_
