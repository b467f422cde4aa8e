#include "batch/staged_output.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <utility>

#include "vokc.h"

namespace vok {

namespace {

QString Sided(const char* side, const QString& path) {
  return QString::fromUtf8(side) + QStringLiteral(": ") + path;
}

// Free bytes of the folder holding `path`; -1 when unknown.
qint64 FreeBytesBeside(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? "/" : path.left(slash);
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return -1;
  return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

}  // namespace

Failure InputFailure(int number, const QString& path) {
  return MakeFailure(number, Sided("输入", path));
}
Failure OutputFailure(int number, const QString& path) {
  return MakeFailure(number, Sided("输出", path));
}
Failure InputErrnoFailure(int err, const QString& path) {
  return ErrnoFailure(err, Sided("输入", path));
}
Failure OutputErrnoFailure(int err, const QString& path) {
  return ErrnoFailure(err, Sided("输出", path));
}

StagedOutput::StagedOutput(const QString& output) : output_(output) {
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  const QByteArray folder = QFile::encodeName(output.left(slash + 1));
  const QByteArray process = '.' + QByteArray::number(::getpid()) + '-';
  QByteArray stem = folder + '.' + QFile::encodeName(output.mid(slash + 1)) + process;
  // A new name of this process's own; O_EXCL never opens what someone else
  // made (a link included), and the file gets the mode any new file gets.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0;; ++attempt) {
    QByteArray name = stem + QByteArray::number(counter.fetch_add(1));
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      path_ = QFile::decodeName(name);
      return;
    }
    // An output name near the longest a folder takes leaves no room for
    // more: the temporary file goes by a short name of its own.
    if (errno == ENAMETOOLONG && !stem.startsWith(folder + ".vok.")) {
      stem = folder + ".vok" + process;
      continue;
    }
    if (errno != EEXIST || attempt == 100) break;
  }
  failure_ = OutputErrnoFailure(errno, output);
}

StagedOutput::~StagedOutput() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !path_.isEmpty()) ::unlink(QFile::encodeName(path_).constData());
}

std::optional<Failure> StagedOutput::Commit() {
  if (failure_) return failure_;
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) return OutputErrnoFailure(errno, output_);
  if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(output_).constData()) != 0)
    return OutputErrnoFailure(errno, output_);
  committed_ = true;
  return std::nullopt;
}

Failure WriteSideFailure(const QString& input, const QString& output) {
  const int in = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return InputErrnoFailure(errno, input);
  struct stat st {};
  const bool sized = ::fstat(in, &st) == 0;
  ::close(in);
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

std::optional<Failure> CopyStaged(const QString& input, const QString& output) {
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
      return OutputErrnoFailure(errno, output);
    }
  }
  return staged.Commit();
}

}  // namespace vok
