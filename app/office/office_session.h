// The program's office: one private LibreOffice process, headless, with its
// own user profile and pipe, started at the first use and stopped when the
// program ends. The session ties together the process (office_process.h),
// the UNO bridge to it (office_bridge.h) and the jobs run in it under a
// watchdog (job_runner.h); what a job leaves in the logs is job_log.h's.
//
// The conversion passes run inside that office, in the component the office
// loads from the program folder (libvokoffice.so, registered at start); each
// job opens its input read-only, converts it and stores the output, while the
// texts come back to the program for ConvertUString on the calling thread.
// A watchdog kills an office that does not finish a job in time; a dead office
// is started again at the next use. What a killed office leaves behind is
// removed when the next office starts and when the session stops. The office
// stores through the program's own writes, so a full disk fails the store at
// once.
//
// Every call is made from one thread, the one that started the office: the
// office is killed with that thread (so it never outlives the program). On
// the application's thread a job waits on a thread of its own while the
// windows repaint (frame/event_wait.h); its texts and progress still come
// back on the calling thread.
#ifndef VOKAPP_OFFICE_OFFICE_SESSION_H_
#define VOKAPP_OFFICE_OFFICE_SESSION_H_

#include <QString>
#include <memory>

#include "office/pass.h"

namespace vok {

struct OfficeSessionSetup {
  QString profile;    // the office's user profile folder, private to this session
  QString component;  // the component library (libvokoffice.so)
  int startTimeoutMs = 60000;
  // The watchdog's limit for one job: this much, and this much more per
  // megabyte of the input.
  int jobTimeoutMs = 120000;
  int jobMsPerMegabyte = 60000;
};

class OfficeSession {
 public:
  explicit OfficeSession(OfficeSessionSetup setup);
  ~OfficeSession();  // stops the office
  OfficeSession(const OfficeSession&) = delete;
  OfficeSession& operator=(const OfficeSession&) = delete;

  // Starts the office unless it runs; an office that died is started again.
  // False when it cannot start; what was started is then stopped and `error`
  // (when given) says why.
  bool Start(QString* error = nullptr);
  bool IsRunning();
  // Asks the office to end, and kills its process group when it has not ended
  // within 5 seconds; then removes what a killed office left.
  void Stop();
  // The watchdog's limit for the jobs to come, before the size of their input.
  void SetJobTimeout(int ms);
  // The watchdog's limit for a job on the input.
  int JobLimitMs(const std::string& input) const;
  // The office's process id; 0 when none runs.
  qint64 ProcessId() const;

  // "LibreOffice 7.4", the office's name and version. Throws vok::AppFailure.
  QString ProductName();
  // Closes every document open in the office.
  void CloseDocuments();

  // Runs a pass inside the office (starting it when needed). A failure is an
  // error record under the pass's name: an output folder that takes no file
  // (found before the office is asked), an office that cannot start, a crash
  // or a job over its limit (the office is then killed and started again at
  // the next use).
  // A failed job leaves no file of its own in the output folder.
  office::JobResult RunJob(const office::JobRequest& request, office::Converter& converter,
                           office::ProgressSink* progress = nullptr);

  // The office over its pipe: each call a round trip. For checks and
  // comparisons; conversions go through RunJob. Starts the office when needed;
  // throws vok::AppFailure when it cannot start.
  office::Office& Remote();

  // The program's session: a profile of its own under the user's cache folder
  // (profile_slot.h), the component from the program folder; stopped when
  // the application ends.
  static OfficeSession& Program();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vok

#endif  // VOKAPP_OFFICE_OFFICE_SESSION_H_
