// One conversion job inside the office, under a watchdog.
//
// The job waits on a thread of its own while the windows repaint
// (frame/event_wait.h); the texts and the progress the office sends back are
// handled on the calling thread. A job that outlasts its limit kills the
// office's process group, which makes the blocked call return with a failure.
#ifndef VOKAPP_OFFICE_JOB_RUNNER_H_
#define VOKAPP_OFFICE_JOB_RUNNER_H_

#include <sys/types.h>

#include <QString>
#include <optional>
#include <string>

#include "office/pass.h"

namespace vok {

class OfficeBridge;

struct WatchedJob {
  office::JobResult result;
  // The office failed the job or was killed by the watchdog: what is left of
  // it must be killed.
  bool officeLost = false;
  // A store may have been cut short: its temporary files lie beside the output.
  bool storeCutShort = false;
};

// Runs the request's pass in the office over the bridge, killing the process
// group `group` when the job outlasts `limitMs`.
WatchedJob RunWatchedJob(OfficeBridge& bridge, pid_t group, const office::JobRequest& request,
                         office::Converter& converter, office::ProgressSink* progress, int limitMs);

// A job the office did not answer: the document it was given is named.
office::JobResult FailedJob(const office::JobRequest& request, const QString& why);

// A job refused before the office is asked: the output's folder takes no new
// file (a file of its own made there fails, which also finds a read-only
// file system and, for root, an immutable folder). nullopt when it does.
std::optional<office::JobResult> RefuseUnwritableOutput(const office::JobRequest& request);

// Removes what a store cut short by a dead office left beside the output.
void RemoveStoreLeftovers(const std::string& output);

}  // namespace vok

#endif  // VOKAPP_OFFICE_JOB_RUNNER_H_
