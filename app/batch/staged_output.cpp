#include "batch/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "vokc.h"

namespace vok {

namespace {

// Marks the temporary files of the runs, with the number of their process.
constexpr char kStagedTag[] = "vok";

// Free bytes of the folder holding `path`; -1 when unknown.
qint64 FreeBytesBeside(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? "/" : path.left(slash);
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return -1;
  return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

// The error of a read of the open file from its start to its end; 0 when it reads through.
int ReadError(int fd) {
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    at += got;
  }
}

// The number of a live process, or of one this process cannot signal (another
// user's): a reused number keeps a dead run's file, which is the safe side.
bool ProcessLives(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// The process of a staged file's name: ".<output>.vok<pid>-<n>", ".vok<pid>-<n>",
// and a scratch file's ".vok<pid>-<letters>.tmp"; of an earlier version's
// ".vok.<pid>-<n>", and ".<output>.<pid>-<n>" when <output> is a file of
// `folder`. 0 for any other name.
pid_t StagedFileProcess(const QString& folder, const QString& name) {
  static const QRegularExpression kOwn(
      QStringLiteral(R"(^\.(?:.+\.)?vok([0-9]{1,9})-[0-9A-Za-z]+(?:\.tmp)?$)"));
  static const QRegularExpression kEarlier(
      QStringLiteral(R"(^\.(?:vok|(.+))\.([0-9]{1,9})-[0-9]+$)"));
  if (const auto own = kOwn.match(name); own.hasMatch()) return own.captured(1).toInt();
  const auto earlier = kEarlier.match(name);
  if (!earlier.hasMatch()) return 0;
  if (!earlier.captured(1).isNull() &&
      !QFileInfo(folder + QLatin1Char('/') + earlier.captured(1)).isFile())
    return 0;
  return earlier.captured(2).toInt();
}

}  // namespace

Failure InputFailure(int number, const QString& path) {
  return SidedFailure(number, FailureSide::kInput, path);
}
Failure OutputFailure(int number, const QString& path) {
  return SidedFailure(number, FailureSide::kOutput, path);
}
Failure InputErrnoFailure(int err, const QString& path) {
  return SidedErrnoFailure(err, FailureSide::kInput, path);
}
Failure OutputErrnoFailure(int err, const QString& path) {
  return SidedErrnoFailure(err, FailureSide::kOutput, path);
}

namespace {

// This process's number as the staged names spell it.
const QByteArray& ProcessTag() {
  static const QByteArray tag = kStagedTag + QByteArray::number(::getpid()) + '-';
  return tag;
}

}  // namespace

StagedOutput::StagedOutput(const QString& output)
    : output_(output), outputBytes_(QFile::encodeName(output)) {
  const qsizetype slash = outputBytes_.lastIndexOf('/');
  const QByteArrayView folder(outputBytes_.constData(), slash + 1);
  QByteArray stem;
  stem.reserve(outputBytes_.size() + 24);
  stem.append(folder).append('.').append(QByteArrayView(outputBytes_).sliced(slash + 1));
  stem.append('.').append(ProcessTag());
  // A new name of this process's own; O_EXCL never opens what someone else
  // made (a link included), and the file gets the mode any new file gets.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0;; ++attempt) {
    QByteArray name = stem + QByteArray::number(counter.fetch_add(1));
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      staged_ = std::move(name);
      return;
    }
    // An output name near the longest a folder takes leaves no room for
    // more: the temporary file goes by a short name of its own.
    const qsizetype shortStem = folder.size() + 1 + ProcessTag().size();
    if (errno == ENAMETOOLONG && stem.size() != shortStem) {
      stem = folder.toByteArray() + '.' + ProcessTag();
      continue;
    }
    if (errno != EEXIST || attempt == 100) break;
  }
  failure_ = OutputErrnoFailure(errno, output);
}

StagedOutput::~StagedOutput() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !staged_.isEmpty()) ::unlink(staged_.constData());
}

QString StagedOutput::path() const { return QFile::decodeName(staged_); }

std::optional<Failure> StagedOutput::Commit(std::optional<FileStamp>* written) {
  if (failure_) return failure_;
  const QByteArray& staged = staged_;
  const QByteArray& output = outputBytes_;
  const int fd = std::exchange(fd_, -1);
  // The file as written: a rename keeps it, a new mode does not change it.
  struct stat st {};
  std::optional<FileStamp> stamp;
  if (written && fd >= 0 && ::fstat(fd, &st) == 0) stamp = StampOf(st);
  if (fd >= 0 && ::close(fd) != 0) return OutputErrnoFailure(errno, output_);
  // A new output takes its name in one step.
  if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, output.constData(), RENAME_NOREPLACE) ==
      0) {
    committed_ = true;
    if (written) *written = stamp;
    return std::nullopt;
  }
  // EINVAL: a file system that cannot rename so.
  if (errno != EEXIST && errno != EINVAL) return OutputErrnoFailure(errno, output_);
  // A replaced output keeps its mode (a file the user keeps private stays so).
  struct stat replaced {};
  if (::lstat(output.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
    const int again = ::open(staged.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (again < 0) return OutputErrnoFailure(errno, output_);
    const int err = ::fchmod(again, replaced.st_mode & 0777) == 0 ? 0 : errno;
    ::close(again);
    if (err) return OutputErrnoFailure(err, output_);
  }
  if (::rename(staged.constData(), output.constData()) != 0)
    return OutputErrnoFailure(errno, output_);
  committed_ = true;
  if (written) *written = stamp;
  return std::nullopt;
}

Failure WriteSideFailure(const QString& input, const QString& output) {
  const int in = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return InputErrnoFailure(errno, input);
  const auto closeInput = qScopeGuard([in] { ::close(in); });
  // A read that fails (a bad sector, a folder) is the input's failure.
  if (const int err = ReadError(in)) return InputErrnoFailure(err, input);
  struct stat st {};
  const bool sized = ::fstat(in, &st) == 0;
  const qint64 free = FreeBytesBeside(output);
  if (free >= 0 && (free == 0 || (sized && free < st.st_size)))
    return OutputErrnoFailure(ENOSPC, output);
  return OutputFailure(kDeviceIO, output);
}

std::optional<Failure> WriteStaged(const QString& input, const QString& output,
                                   const std::function<int(const QString& path)>& write) {
  StagedOutput staged(output);
  if (staged.failure()) return staged.failure();
  const int code = write(staged.path());
  if (code == VOK_E_OPEN) return WriteSideFailure(input, output);
  if (code != 0) return InputFailure(code, input);
  return staged.Commit();
}

std::optional<Failure> CopyStaged(const QString& input, const QString& output,
                                  std::optional<FileStamp>* written) {
  const int in = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return InputErrnoFailure(errno, input);
  const auto closeInput = qScopeGuard([in] { ::close(in); });
  StagedOutput staged(output);
  if (staged.failure()) return staged.failure();
  // Straight into the open temporary file: reopening it to write would
  // truncate it, which on ext4 makes its close flush it to disk.
  for (;;) {
    const ssize_t sent = ::sendfile(staged.fd(), in, nullptr, 1 << 30);
    if (sent == 0) break;
    if (sent < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      if (const int readErr = ReadError(in)) return InputErrnoFailure(readErr, input);
      return OutputErrnoFailure(err, output);
    }
  }
  return staged.Commit(written);
}

void RemoveDeadStagedFiles(const QString& folder) {
  DIR* listing = ::opendir(QFile::encodeName(folder).constData());
  if (!listing) return;
  const auto closeListing = qScopeGuard([listing] { ::closedir(listing); });
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
      continue;
    const pid_t pid = StagedFileProcess(folder, QFile::decodeName(entry->d_name));
    if (pid <= 0 || ProcessLives(pid)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == user)
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
}

}  // namespace vok
