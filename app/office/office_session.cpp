#include "office/office_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include "frame/event_wait.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "office/document.h"
#include "office/job_protocol.h"
#include "office/uno_document.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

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

// In the profile folder: the office's lock of its profile, the pipes the
// running office listens on (noted by the session), its temporary folder.
constexpr char kProfileLock[] = ".lock";
constexpr char kSocketsFile[] = "office.sockets";
constexpr char kTemporaryFolder[] = "tmp";

OUString ToOU(const QString& text) { return office::ToOUString(text.toStdU16String()); }
QString FromOU(const OUString& text) {
  return QString::fromStdU16String(office::FromOUString(text));
}

// The program's own UNO runtime, bootstrapped once, with the office's types.
Reference<css::uno::XComponentContext> LocalContext() {
  static const Reference<css::uno::XComponentContext> context = [] {
    // A write to the pipe of an office that has just ended (the first start on
    // a new profile ends itself; a killed office) must fail, not end the program.
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VOK_LO_PROGRAM_DIR "/fundamentalrc", 0);
    return cppu::defaultBootstrap_InitialComponentContext();
  }();
  return context;
}

QString FileUrl(const QString& path) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// The program's converter as a UNO object the office calls back.
class StringMapping : public cppu::WeakImplHelper1<css::util::XStringMapping> {
 public:
  explicit StringMapping(office::Converter& converter) : converter_(converter) {}
  sal_Bool SAL_CALL mapStrings(Sequence<OUString>& strings) override {
    std::vector<office::Text> texts;
    texts.reserve(strings.getLength());
    for (sal_Int32 i = 0; i < strings.getLength(); ++i)
      texts.push_back(office::FromOUString(strings[i]));
    const std::vector<office::Text> converted = converter_.Convert(texts);
    if (converted.size() != texts.size()) return false;
    for (sal_Int32 i = 0; i < strings.getLength(); ++i)
      strings[i] = office::ToOUString(converted[i]);
    return true;
  }

 private:
  office::Converter& converter_;
};

class StatusIndicator : public cppu::WeakImplHelper1<css::task::XStatusIndicator> {
 public:
  explicit StatusIndicator(office::ProgressSink& sink) : sink_(sink) {}
  void SAL_CALL start(const OUString& text, sal_Int32) override { text_ = text; }
  void SAL_CALL end() override {}
  void SAL_CALL setText(const OUString& text) override { text_ = text; }
  void SAL_CALL setValue(sal_Int32 value) override {
    sink_.Progress(value, office::FromOUString(text_));
  }
  void SAL_CALL reset() override {}

 private:
  office::ProgressSink& sink_;
  OUString text_;
};

// A converter and a progress sink called from the thread that waits on the
// office, each call made on the application's thread (event_wait.h).
class HandedBackConverter final : public office::Converter {
 public:
  explicit HandedBackConverter(office::Converter& converter) : converter_(converter) {}
  std::vector<office::Text> Convert(const std::vector<office::Text>& texts) override {
    std::vector<office::Text> converted;
    CallOnApplicationThread([&] { converted = converter_.Convert(texts); });
    return converted;
  }

 private:
  office::Converter& converter_;
};

class HandedBackProgress final : public office::ProgressSink {
 public:
  explicit HandedBackProgress(office::ProgressSink* sink) : sink_(sink) {}
  void Progress(int value, const office::Text& label) override {
    if (sink_) CallOnApplicationThread([&] { sink_->Progress(value, label); });
  }

 private:
  office::ProgressSink* sink_;
};

// A job the office did not answer: the document it was given is named.
office::JobResult FailedJob(const office::JobRequest& request, const QString& why) {
  office::JobResult result;
  result.errors.push_back(
      {request.pass, kOfficeNoAnswer, why.toStdU16String(), office::Side::kInput});
  return result;
}

// Removes what a store cut short by a dead office left beside the output.
void RemoveStoreLeftovers(const std::string& output) {
  const QFileInfo target(QString::fromStdString(output));
  QDir folder = target.absoluteDir();
  const QStringList leftovers = folder.entryList(
      {QString::fromStdString(office::StoreTemporaryName(target.fileName().toStdString(), "*"))},
      QDir::Files | QDir::Hidden);
  for (const QString& name : leftovers) folder.remove(name);
}

// Why the output's folder takes no new file: the errno of a file of its own
// made there, which also finds a read-only file system and, for root, an
// immutable folder; 0 when it does.
int UnwritableFolder(const std::string& output) {
  const std::filesystem::path target(output);
  const std::filesystem::path probe =
      std::filesystem::absolute(target).parent_path() /
      office::StoreTemporaryName(target.filename().string(), std::to_string(::getpid()) + "p");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 0 : errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

// The program's hold on its profile slot while it runs.
std::unique_ptr<QLockFile> g_profile_lock;

// The paths of the unix sockets a process listens on: its descriptors'
// sockets looked up in the system's table of them (abstract names left out).
QStringList ListeningSockets(pid_t pid) {
  namespace fs = std::filesystem;
  QSet<QByteArray> inodes;
  std::error_code error;
  for (const fs::directory_entry& fd :
       fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with("socket:[") && target.ends_with("]"))
      inodes.insert(QByteArray::fromStdString(target.substr(8, target.size() - 9)));
  }
  QStringList paths;
  QFile table(QStringLiteral("/proc/%1/net/unix").arg(pid));
  if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly)) return paths;
  table.readLine();  // Num RefCount Protocol Flags Type St Inode Path
  while (!table.atEnd()) {
    const QList<QByteArray> fields = table.readLine().simplified().split(' ');
    if (fields.size() >= 8 && fields[7].startsWith('/') && inodes.contains(fields[6]))
      paths << QFile::decodeName(fields[7]);
  }
  return paths;
}

}  // namespace

struct OfficeSession::Impl {
  OfficeSessionSetup setup;
  pid_t pid = 0;
  QString pipe;
  Reference<css::uno::XComponentContext> remote;
  std::unique_ptr<office::UnoOffice> remoteOffice;

  // The process has ended (reaped) or never ran.
  bool ProcessEnded() {
    if (pid <= 0) return true;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  }

  void KillGroup() {
    if (pid <= 0) return;
    // An office killed before it answered has not had its pipes noted.
    const QStringList held = ListeningSockets(pid);
    ::kill(-pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Forget();
    RemoveLeftovers(held);
  }

  QString ProfileFile(const char* name) const {
    return QDir(setup.profile).filePath(QString::fromLatin1(name));
  }

  // Notes the office's pipes (its own and the one the program reaches it
  // by, in the system's temporary folder): an office that is killed leaves
  // them behind.
  void NoteSockets() {
    QFile file(ProfileFile(kSocketsFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      file.write(QFile::encodeName(ListeningSockets(pid).join('\n')));
  }

  // What an office that ended without stopping left: its pipes, the lock of
  // its profile and its temporary files. Only while no office of this
  // session runs; the profile is this session's alone.
  void RemoveLeftovers(const QStringList& held = {}) {
    if (setup.profile.isEmpty()) return;
    QList<QByteArray> sockets;
    for (const QString& path : held) sockets << QFile::encodeName(path);
    QFile noted(ProfileFile(kSocketsFile));
    if (noted.open(QIODevice::ReadOnly)) {
      sockets += noted.readAll().split('\n');
      noted.remove();
    }
    for (const QByteArray& path : sockets) {
      struct stat st {};
      if (!path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.constData());
    }
    QFile::remove(ProfileFile(kProfileLock));
    QDir(ProfileFile(kTemporaryFolder)).removeRecursively();
  }

  void Forget() {
    remoteOffice.reset();
    remote.clear();
    pid = 0;
  }

  bool WriteComponents(QString* error) {
    const QString library = QFileInfo(setup.component).absoluteFilePath();
    if (!QFileInfo::exists(library)) {
      *error = "the office component is missing: " + library;
      return false;
    }
    QFile file(QDir(setup.profile).filePath("vok.components"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      *error = "cannot write " + file.fileName();
      return false;
    }
    const QString name = QString::fromLatin1(office::kPassJobName);
    file.write(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<components xmlns=\"http://openoffice.org/2010/uno-components\">\n"
                       "  <component loader=\"com.sun.star.loader.SharedLibrary\" uri=\"%1\">\n"
                       "    <implementation name=\"%2\"><service name=\"%2\"/></implementation>\n"
                       "  </component>\n"
                       "</components>\n")
            .arg(FileUrl(library).toHtmlEscaped(), name)
            .toUtf8());
    return file.flush();
  }

  bool Spawn(QString* error) {
    static std::atomic<int> counter{0};
    pipe = QStringLiteral("vokoffice_%1_%2_%3")
               .arg(::getpid())
               .arg(++counter)
               .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    const std::vector<std::string> args = {
        VOK_LO_PROGRAM_DIR "/soffice.bin",
        "--headless",
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        "--nofirststartwizard",
        ("-env:UserInstallation=" + FileUrl(setup.profile)).toStdString(),
        ("--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext").toStdString(),
        ("-env:URE_MORE_SERVICES=<file://" VOK_LO_PROGRAM_DIR "/services>* " +
         FileUrl(QDir(setup.profile).filePath("vok.components")))
            .toStdString(),
    };
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = QDir(setup.profile).filePath("office.log").toStdString();
    const std::string temporary = ProfileFile(kTemporaryFolder).toStdString();
    // File names reach the office as UTF-8 URLs: it needs a UTF-8 locale to map them.
    const bool utf8Locale = QByteArray(::nl_langinfo(CODESET)) == "UTF-8";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
      *error = "cannot start the office: " + QString::fromLocal8Bit(::strerror(errno));
      return false;
    }
    if (child == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      const int nullFd = ::open("/dev/null", O_RDONLY);
      const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (nullFd >= 0) ::dup2(nullFd, 0);
      if (logFd >= 0) {
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
      }
      ::close_range(3, ~0U, 0);
      if (!utf8Locale) ::setenv("LC_ALL", "C.UTF-8", 1);
      // The office's temporary files in a folder of the session's, emptied
      // when an office that was killed is followed by the next one.
      ::setenv("TMPDIR", temporary.c_str(), 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::setpgid(child, child);  // also from here, so a kill right away reaches the group
    pid = child;
    return true;
  }

  // The office answers over its bridge (a crashed office may not have ended yet).
  bool Answers() {
    if (pid <= 0 || ProcessEnded() || !remote.is()) return false;
    try {
      return remote->getServiceManager().is();
    } catch (const css::uno::Exception&) {
      return false;
    }
  }

  bool Start(QString* error) {
    if (Answers()) return true;
    if (pid > 0) KillGroup();
    Forget();
    RemoveLeftovers();
    if (!QDir().mkpath(setup.profile) || !QDir().mkpath(ProfileFile(kTemporaryFolder))) {
      *error = "cannot create the office profile " + setup.profile;
      return false;
    }
    if (!WriteComponents(error)) return false;
    Reference<css::bridge::XUnoUrlResolver> resolver =
        css::bridge::UnoUrlResolver::create(LocalContext());
    // The office is forked by the calling thread, which it dies with; the
    // seconds until it answers are waited for beside the windows' events, so
    // that the progress window and the main window paint meanwhile.
    const std::thread::id caller = std::this_thread::get_id();
    const auto spawn = [&] {
      if (std::this_thread::get_id() == caller) return Spawn(error);
      bool spawned = false;
      CallOnApplicationThread([&] { spawned = Spawn(error); });
      return spawned;
    };
    if (!spawn()) return false;
    bool answered = false;
    RunBesideEvents([&] { answered = AwaitAnswer(resolver, spawn, error); });
    return answered;
  }

  // Waits until the office just spawned answers over its pipe (starting it
  // again when a new profile asks to), at most the start's limit.
  template <typename Spawner>
  bool AwaitAnswer(const Reference<css::bridge::XUnoUrlResolver>& resolver, const Spawner& spawn,
                   QString* error) {
    QElapsedTimer timer;
    timer.start();
    int restarts = 0;
    QString lastFailure;
    while (timer.elapsed() < setup.startTimeoutMs) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == kRestartStatus && restarts++ < 3) {
          if (!spawn()) return false;
          continue;
        }
        *error = WIFEXITED(status)
                     ? QStringLiteral("the office ended with status %1").arg(WEXITSTATUS(status))
                     : QStringLiteral("the office ended on signal %1").arg(WTERMSIG(status));
        return false;
      }
      try {
        remote.set(
            resolver->resolve(ToOU("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
            UNO_QUERY);
        if (remote.is()) {
          NoteSockets();
          DisableLockFiles();
          return true;
        }
      } catch (const css::connection::NoConnectException&) {
        // not listening yet
      } catch (const css::uno::Exception& e) {
        // Reached an office that is ending (the first start on a new profile
        // ends itself): the next round sees it end and starts it again.
        remote.clear();
        lastFailure = FromOU(e.Message);
      }
      QThread::msleep(50);
    }
    *error =
        QStringLiteral("the office did not answer within %1 s").arg(setup.startTimeoutMs / 1000);
    if (!lastFailure.isEmpty()) *error += ": " + lastFailure;
    KillGroup();
    return false;
  }

  // Documents are opened for editing (a read-only document refuses renaming
  // its sheets) but never stored to their own file: the office must not put
  // lock files beside them.
  void DisableLockFiles() {
    Reference<css::lang::XMultiServiceFactory> provider(
        remote->getServiceManager()->createInstanceWithContext(
            ToOU("com.sun.star.configuration.ConfigurationProvider"), remote),
        UNO_QUERY_THROW);
    Sequence<Any> args(1);
    args[0] <<=
        css::beans::NamedValue(ToOU("nodepath"), Any(ToOU("/org.openoffice.Office.Common/Misc")));
    Reference<css::container::XNameReplace> misc(
        provider->createInstanceWithArguments(
            ToOU("com.sun.star.configuration.ConfigurationUpdateAccess"), args),
        UNO_QUERY_THROW);
    // UseLocking is the switch loading reads; the two below alone still
    // leave a lock file beside the document while it is open.
    misc->replaceByName(ToOU("UseLocking"), Any(false));
    misc->replaceByName(ToOU("UseDocumentOOoLockFile"), Any(false));
    misc->replaceByName(ToOU("UseDocumentSystemFileLocking"), Any(false));
    Reference<css::util::XChangesBatch>(misc, UNO_QUERY_THROW)->commitChanges();
  }

  // Ends the office, and removes what an office of this session that was
  // killed before left.
  void Stop() {
    if (pid > 0) EndOffice();
    RemoveLeftovers();
  }

  void EndOffice() {
    if (remote.is()) {
      try {
        css::frame::Desktop::create(remote)->terminate();
      } catch (...) {
        // The bridge goes down with the office: an exception is the normal answer.
      }
    }
    QElapsedTimer timer;
    timer.start();
    while (!ProcessEnded() && timer.elapsed() < kStopWaitMs) QThread::msleep(20);
    // Whatever is left of the group (or the office itself when it did not end).
    const QStringList held = ListeningSockets(pid);
    ::kill(-pid, SIGKILL);
    if (!ProcessEnded()) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    Forget();
    RemoveLeftovers(held);
  }
};

OfficeSession::OfficeSession(OfficeSessionSetup setup) : impl_(std::make_unique<Impl>()) {
  impl_->setup = std::move(setup);
}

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

qint64 OfficeSession::ProcessId() const { return impl_->pid; }

QString OfficeSession::ProductName() {
  QString why;
  if (!impl_->Start(&why)) Fail(kInvalidCall, why);
  try {
    Reference<css::lang::XMultiServiceFactory> provider(
        impl_->remote->getServiceManager()->createInstanceWithContext(
            ToOU("com.sun.star.configuration.ConfigurationProvider"), impl_->remote),
        UNO_QUERY_THROW);
    Sequence<Any> args(1);
    args[0] <<=
        css::beans::NamedValue(ToOU("nodepath"), Any(ToOU("/org.openoffice.Setup/Product")));
    Reference<css::container::XNameAccess> product(
        provider->createInstanceWithArguments(
            ToOU("com.sun.star.configuration.ConfigurationAccess"), args),
        UNO_QUERY_THROW);
    OUString name, version;
    product->getByName(ToOU("ooName")) >>= name;
    product->getByName(ToOU("ooSetupVersion")) >>= version;
    return (FromOU(name) + " " + FromOU(version)).trimmed();
  } catch (const css::uno::Exception& e) {
    Fail(kInternal, FromOU(e.Message));
  }
}

void OfficeSession::CloseDocuments() {
  if (!IsRunning()) return;
  try {
    Reference<css::container::XEnumeration> documents =
        css::frame::Desktop::create(impl_->remote)->getComponents()->createEnumeration();
    std::vector<Reference<css::util::XCloseable>> open;
    while (documents->hasMoreElements()) open.emplace_back(documents->nextElement(), UNO_QUERY);
    for (const auto& document : open) {
      if (document.is()) document->close(true);
    }
  } catch (const css::uno::Exception& e) {
    Fail(kInternal, FromOU(e.Message));
  }
}

office::JobResult OfficeSession::RunJob(const office::JobRequest& request,
                                        office::Converter& converter,
                                        office::ProgressSink* progress) {
  if (const int err = UnwritableFolder(request.output); err != 0) {
    office::JobResult refused;
    refused.errors.push_back({request.pass, office::FileFailureNumber(err),
                              office::FromUtf8(office::FileFailureText(err)),
                              office::Side::kOutput});
    return refused;
  }
  const int limitMs = JobLimitMs(request.input);
  QString why;
  if (!impl_->Start(&why)) return FailedJob(request, "the office cannot start: " + why);
  // The office loads the component at the first job, which takes up to
  // seconds after a start: the windows repaint meanwhile.
  Reference<css::task::XJob> job;
  std::optional<QString> loadFailure;
  RunBesideEvents([&] {
    try {
      job.set(impl_->remote->getServiceManager()->createInstanceWithContext(
                  ToOU(office::kPassJobName), impl_->remote),
              UNO_QUERY);
    } catch (const css::uno::Exception& e) {
      loadFailure = FromOU(e.Message);
    }
  });
  if (loadFailure) {
    impl_->KillGroup();
    return FailedJob(request, "the office failed: " + *loadFailure);
  }
  if (!job.is()) return FailedJob(request, "the office did not load the conversion component");

  // The office waits on its own thread while the windows repaint; the texts
  // and the progress it sends back are handled on the calling thread.
  HandedBackConverter handedConverter(converter);
  HandedBackProgress handedProgress(progress);
  office::JobCallbacks callbacks;
  callbacks.converter = new StringMapping(handedConverter);
  if (progress) callbacks.progress = new StatusIndicator(handedProgress);

  // The watchdog: a job that outlasts its limit kills the office, which
  // makes the blocked call return with a failure.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool timedOut = false;
  const pid_t group = impl_->pid;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done; })) {
      timedOut = true;
      ::kill(-group, SIGKILL);
    }
  });
  // Ends the watchdog's wait as soon as the office has answered, before the
  // windows catch up: a limit reached after the answer kills nothing.
  const auto jobEnded = [&] {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    finished.notify_all();
  };
  office::JobResult result;
  bool officeFailed = false;
  try {
    RunBesideEvents([&] {
      try {
        result = office::UnpackJobResult(job->execute(office::JobArguments(request, callbacks)));
      } catch (const css::uno::Exception& e) {
        officeFailed = true;
        result = FailedJob(request, "the office failed: " + FromOU(e.Message));
      } catch (const std::exception& e) {
        result = FailedJob(request, QString::fromUtf8(e.what()));
      }
      jobEnded();
    });
  } catch (const std::exception& e) {  // no thread to wait on
    result = FailedJob(request, QString::fromUtf8(e.what()));
  }
  jobEnded();
  watchdog.join();
  if (timedOut) {
    result = FailedJob(request, ResString(kFailOfficeTimedOut).arg(limitMs / 1000));
  }
  if (timedOut || officeFailed) {
    impl_->KillGroup();
    RemoveStoreLeftovers(request.output);
  }
  return result;
}

office::Office& OfficeSession::Remote() {
  QString why;
  if (!impl_->Start(&why)) Fail(kInvalidCall, "the office cannot start: " + why);
  if (!impl_->remoteOffice)
    impl_->remoteOffice = std::make_unique<office::UnoOffice>(impl_->remote);
  return *impl_->remoteOffice;
}

OfficeSession& OfficeSession::Program() {
  static OfficeSession* session = [] {
    // A profile of this program's own: the first free slot, held by a lock
    // file while the program runs, so a later run finds a warm profile.
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/vokapp";
    QDir().mkpath(root);
    QString profile;
    for (int slot = 1; slot <= 100 && profile.isEmpty(); ++slot) {
      auto candidate =
          std::make_unique<QLockFile>(QStringLiteral("%1/office-%2.lock").arg(root).arg(slot));
      candidate->setStaleLockTime(0);
      if (candidate->tryLock(0)) {
        g_profile_lock = std::move(candidate);
        profile = QStringLiteral("%1/office-%2").arg(root).arg(slot);
      }
    }
    if (profile.isEmpty()) profile = QStringLiteral("%1/office-pid-%2").arg(root).arg(::getpid());
    OfficeSessionSetup setup;
    setup.profile = profile;
    setup.component = ProgramFile(QStringLiteral("libvokoffice.so"));
    auto* s = new OfficeSession(setup);
    qAddPostRoutine([] {
      Program().Stop();
      g_profile_lock.reset();
    });
    return s;
  }();
  return *session;
}

Failure JobFailure(const office::ErrorRecord& record, const office::JobRequest& request) {
  const QString own = QString::fromStdU16String(record.detail);
  switch (record.side) {
    case office::Side::kInput:
      return SidedFailure(record.number, FailureSide::kInput, QString::fromStdString(request.input),
                          own);
    case office::Side::kOutput:
      return SidedFailure(record.number, FailureSide::kOutput,
                          QString::fromStdString(request.output), own);
    case office::Side::kNone:
      break;
  }
  return MakeFailure(record.number, own);
}

std::optional<Failure> LogJobResult(const office::JobResult& result,
                                    const office::JobRequest& request) {
  for (const office::Text& line : result.traces) WriteLog(QString::fromStdU16String(line));
  std::optional<Failure> first;
  for (const office::ErrorRecord& e : result.errors) {
    const Failure failure = JobFailure(e, request);
    LogError(QString::fromStdString(e.procedure), failure);
    if (!first) first = failure;
  }
  if (!result.ok && !first)
    first =
        SidedFailure(kOfficeRefused, FailureSide::kInput, QString::fromStdString(request.input));
  return result.ok ? std::nullopt : first;
}

}  // namespace vok
