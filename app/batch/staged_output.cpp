#include "batch/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "vokc.h"

namespace vok {

namespace {

QString Sided(const char* side, const QString& path) {
  return QString::fromUtf8(side) + QStringLiteral(": ") + path;
}

// The mode a new file gets from this process: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  const QString folder = slash < 0 ? QString() : output.left(slash + 1);
  QByteArray name =
      QFile::encodeName(folder + QLatin1Char('.') + output.mid(slash + 1) + ".XXXXXX");
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    failure_ = OutputErrnoFailure(errno, output);
    return;
  }
  ::fchmod(fd, NewFileMode());
  ::close(fd);
  path_ = QFile::decodeName(name);
}

StagedOutput::~StagedOutput() {
  if (!committed_ && !path_.isEmpty()) ::unlink(QFile::encodeName(path_).constData());
}

std::optional<Failure> StagedOutput::Commit() {
  if (failure_) return failure_;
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
  ::close(in);
  StagedOutput staged(output);
  if (staged.failure()) return staged.failure();
  std::error_code error;
  std::filesystem::copy_file(QFile::encodeName(input).toStdString(),
                             QFile::encodeName(staged.path()).toStdString(),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return OutputErrnoFailure(error.value(), output);
  return staged.Commit();
}

}  // namespace vok
