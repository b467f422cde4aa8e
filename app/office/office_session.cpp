#include "office/office_session.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <limits>
#include <thread>

#include "frame/event_wait.h"
#include "frame/failure.h"
#include "frame/program_folder.h"
#include "office/job_protocol.h"
#include "office/job_runner.h"
#include "office/office_bridge.h"
#include "office/office_process.h"
#include "office/profile_slot.h"

namespace vok {

// The component records its failures under the program's numbers.
static_assert(office::kNotFoundNumber == kFileNotFound &&
              office::kLockedNumber == kFileAlreadyOpen && office::kDeviceIONumber == kDeviceIO &&
              office::kDiskFullNumber == kDiskFull &&
              office::kNoPermissionNumber == kPermissionDenied &&
              office::kFileAccessNumber == kPathFileAccess &&
              office::kPathNotFoundNumber == kPathNotFound &&
              office::kReadOnlyNumber == kReadOnlyFileSystem &&
              office::kPasswordNumber == kPasswordProtected &&
              office::kDamagedNumber == kDamagedFile && office::kWrongKindNumber == kWrongKind &&
              office::kOfficeRefusedNumber == kOfficeRefused &&
              office::kRefusedCallNumber == kInternal);

namespace {

// A first start on a new profile ends with this status and asks to be started again.
constexpr int kRestartStatus = 81;
constexpr int kStopWaitMs = 5000;

}  // namespace

struct OfficeSession::Impl {
  explicit Impl(OfficeSessionSetup s) : setup(std::move(s)), process(setup.profile) {}

  OfficeSessionSetup setup;
  OfficeProcess process;
  OfficeBridge bridge;

  // The office answers over its bridge (a crashed office may not have ended yet).
  bool Answers() { return process.Pid() > 0 && !process.Ended() && bridge.Answers(); }

  void Kill() {
    bridge.Drop();
    process.Kill();
  }

  bool Start(QString* error) {
    if (Answers()) return true;
    Kill();
    process.RemoveLeftovers();
    if (!process.MakeProfile(error) || !process.WriteComponents(setup.component, error))
      return false;
    // The office is forked by the calling thread, which it dies with; the
    // seconds until it answers are waited for beside the windows' events, so
    // that the progress window and the main window paint meanwhile.
    const std::thread::id caller = std::this_thread::get_id();
    const auto spawn = [&] {
      if (std::this_thread::get_id() == caller) return process.Spawn(error);
      bool spawned = false;
      CallOnApplicationThread([&] { spawned = process.Spawn(error); });
      return spawned;
    };
    if (!spawn()) return false;
    bool answered = false;
    RunBesideEvents([&] { answered = AwaitAnswer(spawn, error); });
    return answered;
  }

  // Waits until the office just spawned answers over its pipe (starting it
  // again when a new profile asks to), at most the start's limit.
  template <typename Spawner>
  bool AwaitAnswer(const Spawner& spawn, QString* error) {
    QElapsedTimer timer;
    timer.start();
    int restarts = 0;
    QString lastFailure;
    while (timer.elapsed() < setup.startTimeoutMs) {
      if (const std::optional<int> status = process.Reap()) {
        if (WIFEXITED(*status) && WEXITSTATUS(*status) == kRestartStatus && restarts++ < 3) {
          if (!spawn()) return false;
          continue;
        }
        *error = WIFEXITED(*status)
                     ? QStringLiteral("the office ended with status %1").arg(WEXITSTATUS(*status))
                     : QStringLiteral("the office ended on signal %1").arg(WTERMSIG(*status));
        return false;
      }
      // An office that is ending (the first start on a new profile ends
      // itself) fails the call: the next round sees it end and starts it again.
      if (bridge.Connect(process.Pipe(), &lastFailure)) {
        process.NoteSockets();
        return true;
      }
      QThread::msleep(50);
    }
    *error =
        QStringLiteral("the office did not answer within %1 s").arg(setup.startTimeoutMs / 1000);
    if (!lastFailure.isEmpty()) *error += ": " + lastFailure;
    Kill();
    return false;
  }

  // Ends the office, and removes what an office of this session that was
  // killed before left.
  void Stop() {
    if (process.Pid() > 0) {
      bridge.Terminate();
      process.EndWithin(kStopWaitMs);
      bridge.Drop();
    }
    process.RemoveLeftovers();
  }
};

OfficeSession::OfficeSession(OfficeSessionSetup setup)
    : impl_(std::make_unique<Impl>(std::move(setup))) {}

OfficeSession::~OfficeSession() { Stop(); }

bool OfficeSession::Start(QString* error) {
  QString why;
  const bool started = impl_->Start(&why);
  if (error) *error = why;
  return started;
}

bool OfficeSession::IsRunning() { return impl_->Answers(); }

void OfficeSession::Stop() { impl_->Stop(); }

void OfficeSession::SetJobTimeout(int ms) { impl_->setup.jobTimeoutMs = ms; }

int OfficeSession::JobLimitMs(const std::string& input) const {
  const qint64 bytes = QFileInfo(QString::fromStdString(input)).size();
  const qint64 limit =
      impl_->setup.jobTimeoutMs + bytes * impl_->setup.jobMsPerMegabyte / (1 << 20);
  return static_cast<int>(std::min<qint64>(limit, std::numeric_limits<int>::max()));
}

qint64 OfficeSession::ProcessId() const { return impl_->process.Pid(); }

QString OfficeSession::ProductName() {
  QString why;
  if (!impl_->Start(&why)) Fail(kInvalidCall, why);
  return impl_->bridge.ProductName();
}

void OfficeSession::CloseDocuments() {
  if (IsRunning()) impl_->bridge.CloseDocuments();
}

office::JobResult OfficeSession::RunJob(const office::JobRequest& request,
                                        office::Converter& converter,
                                        office::ProgressSink* progress) {
  if (std::optional<office::JobResult> refused = RefuseUnwritableOutput(request)) return *refused;
  const int limitMs = JobLimitMs(request.input);
  QString why;
  if (!impl_->Start(&why)) return FailedJob(request, "the office cannot start: " + why);
  WatchedJob job =
      RunWatchedJob(impl_->bridge, impl_->process.Pid(), request, converter, progress, limitMs);
  if (job.officeLost) impl_->Kill();
  if (job.storeCutShort) RemoveStoreLeftovers(request.output);
  return std::move(job.result);
}

office::Office& OfficeSession::Remote() {
  QString why;
  if (!impl_->Start(&why)) Fail(kInvalidCall, "the office cannot start: " + why);
  return impl_->bridge.Remote();
}

OfficeSession& OfficeSession::Program() {
  static OfficeSession* session = [] {
    // A profile of this program's own, held while the program runs, so a
    // later run finds a warm profile.
    OfficeSessionSetup setup;
    setup.profile = TakeProfileSlot();
    setup.component = ProgramFile(QStringLiteral("libvokoffice.so"));
    auto* s = new OfficeSession(setup);
    qAddPostRoutine([] {
      Program().Stop();
      ReleaseProfileSlot();
    });
    return s;
  }();
  return *session;
}

}  // namespace vok
