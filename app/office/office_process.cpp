#include "office/office_process.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "office/job_protocol.h"

namespace vok {

namespace {

// In the profile folder: the office's lock of its profile, the pipes the
// running office listens on (noted by the session), its temporary folder.
constexpr char kProfileLock[] = ".lock";
constexpr char kSocketsFile[] = "office.sockets";
constexpr char kTemporaryFolder[] = "tmp";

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

QString FileUrl(const QString& path) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString OfficeProcess::ProfileFile(const char* name) const {
  return QDir(profile_).filePath(QString::fromLatin1(name));
}

bool OfficeProcess::MakeProfile(QString* error) {
  if (QDir().mkpath(profile_) && QDir().mkpath(ProfileFile(kTemporaryFolder))) return true;
  *error = "cannot create the office profile " + profile_;
  return false;
}

bool OfficeProcess::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  return r == pid_ || (r < 0 && errno == ECHILD);
}

std::optional<int> OfficeProcess::Reap() {
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
  pid_ = 0;
  return status;
}

void OfficeProcess::Kill() {
  if (pid_ <= 0) return;
  // An office killed before it answered has not had its pipes noted.
  const QStringList held = ListeningSockets(pid_);
  ::kill(-pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
  RemoveLeftovers(held);
}

void OfficeProcess::EndWithin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!Ended() && timer.elapsed() < ms) QThread::msleep(20);
  // Whatever is left of the group (or the office itself when it did not end).
  const QStringList held = ListeningSockets(pid_);
  ::kill(-pid_, SIGKILL);
  if (!Ended()) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = 0;
  RemoveLeftovers(held);
}

void OfficeProcess::NoteSockets() {
  QFile file(ProfileFile(kSocketsFile));
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(QFile::encodeName(ListeningSockets(pid_).join('\n')));
}

void OfficeProcess::RemoveLeftovers(const QStringList& held) {
  if (profile_.isEmpty()) return;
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

bool OfficeProcess::WriteComponents(const QString& component, QString* error) {
  const QString library = QFileInfo(component).absoluteFilePath();
  if (!QFileInfo::exists(library)) {
    *error = "the office component is missing: " + library;
    return false;
  }
  QFile file(QDir(profile_).filePath("vok.components"));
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

bool OfficeProcess::Spawn(QString* error) {
  static std::atomic<int> counter{0};
  pipe_ = QStringLiteral("vokoffice_%1_%2_%3")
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
      ("-env:UserInstallation=" + FileUrl(profile_)).toStdString(),
      ("--accept=pipe,name=" + pipe_ + ";urp;StarOffice.ComponentContext").toStdString(),
      ("-env:URE_MORE_SERVICES=<file://" VOK_LO_PROGRAM_DIR "/services>* " +
       FileUrl(QDir(profile_).filePath("vok.components")))
          .toStdString(),
  };
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string log = QDir(profile_).filePath("office.log").toStdString();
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
  pid_ = child;
  return true;
}

}  // namespace vok
