/*
 * Checks what a name leads to before its bytes are touched, and turns what goes wrong into a
 * Failure. Reads and appends get their descriptor from OpenRegularFile; ReplaceStateFile instead
 * creates a new file of its own and renames it over the name. Failures in the two writers pass
 * through WriteFailed, which also puts them on g_write_failures until TakeStateWriteFailures
 * empties it, while open and read failures only go back to the caller.
 */
#include "frame/state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>

#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

QList<StateWriteFailure> g_write_failures;
// Enough to name every state file; a full disk fails them all alike.
constexpr qsizetype kFailuresKept = 20;

// What an entry that is not a regular file is, in the user's words; nullopt
// for a regular file and for an entry that cannot be looked at.
std::optional<QString> KindOf(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISLNK(mode)) return ResString(kKindLink);
  if (S_ISFIFO(mode)) return ResString(kKindFifo);
  if (S_ISSOCK(mode)) return ResString(kKindSocket);
  if (S_ISDIR(mode)) return ResString(kKindFolder);
  return ResString(kKindDevice);
}

// With kFollow a link is judged by its target, so a dangling link fails stat and gives nullopt,
// just as a missing file or a regular one does. A caller cannot tell these apart from the result
// alone.
std::optional<QString> KindAt(const QByteArray& name, LastName last) {
  struct stat st {};
  const int looked =
      last == LastName::kFollow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
  if (looked != 0) return std::nullopt;
  return KindOf(st.st_mode);
}

Failure NotRegular(const QString& path, const QString& kind) {
  return MakeFailure(kNotRegularFile, path + QStringLiteral(" (") + kind + ')');
}

// A write may take fewer bytes than asked: of 10 bytes, a first write of 4 moves `at` on by 4 and
// leaves 6 for the next turn. Empty input succeeds without a write, and *error is set only on
// failure.
bool WriteAll(int fd, const QByteArray& bytes, int* error) {
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t wrote = ::write(fd, at, static_cast<size_t>(left));
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would keep the loop turning for good, so it counts as a
    // full disk.
    if (wrote <= 0) {
      *error = wrote < 0 ? errno : ENOSPC;
      return false;
    }
    at += wrote;
    left -= wrote;
  }
  return true;
}

// Closes the descriptor; the errno of a failed close (a write the file
// system refused late), or 0.
int CloseReporting(OpenedFile& file) {
  // The object gives the number up first; otherwise its destructor would close it again, when it
  // might already belong to another file.
  const int fd = file.release();
  // EINTR counts as closed: on Linux the descriptor is already gone, and a second close could hit
  // a number that was reused.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

std::optional<Failure> WriteFailed(const QString& path, const Failure& failure) {
  NoteStateWriteFailure(path, failure);
  return failure;
}

}  // namespace

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor held so far is closed before the new one is taken. Without the self check, a move
// onto itself would close the file it is meant to keep.
OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

// Ownership passes to the caller, who must close the descriptor; the object is then invalid and
// its destructor does nothing.
int OpenedFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

OpenedFile OpenRegularFile(const QString& path, int flags, Failure* failure, LastName last,
                           mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  // Truncating waits until the file is known to be a regular one.
  const bool truncate = (flags & O_TRUNC) != 0;
  // O_NONBLOCK keeps the open of a FIFO from waiting for its other end. O_TRUNC is held back here
  // and done by ftruncate below.
  const int opening =
      (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | (last == LastName::kNoFollow ? O_NOFOLLOW : 0);
  int fd;
  do {
    fd = ::open(name.constData(), opening, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved at once, because the lookups below make system calls that can overwrite errno.
    const int error = errno;
    // A link refused (ELOOP), a FIFO without a reader (ENXIO), a folder (EISDIR).
    if (const auto kind = KindAt(name, last))
      *failure = NotRegular(path, *kind);
    else if (error == ENOENT && !QFileInfo(path).absoluteDir().exists())
      *failure = MakeFailure(kPathNotFound, path);  // the folder is missing, not only the file
    else
      *failure = ErrnoFailure(error, path);
    return {};
  }
  // From here on the early returns close the descriptor through this object.
  OpenedFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *failure = ErrnoFailure(errno, path);
    return {};
  }
  // A FIFO or a folder opened for reading gets this far, since its open succeeds.
  if (const auto kind = KindOf(st.st_mode)) {
    *failure = NotRegular(path, *kind);
    return {};
  }
  // Callers get an ordinary blocking descriptor, so their read and write loops need not handle
  // EAGAIN.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      (truncate && ::ftruncate(fd, 0) != 0)) {
    *failure = ErrnoFailure(errno, path);
    return {};
  }
  return file;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, Failure* failure, LastName last,
                                          qint64 limit) {
  OpenedFile file = OpenRegularFile(path, O_RDONLY, failure, last);
  if (!file.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) {
    *failure = ErrnoFailure(errno, path);
    return std::nullopt;
  }
  // Refuses a large file before memory is reserved for it; a size equal to the limit still passes.
  if (st.st_size > limit) {
    *failure = ErrnoFailure(EFBIG, path);
    return std::nullopt;
  }
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(st.st_size));
  char buffer[65536];
  // Reads until read returns 0 and does not rely on st_size, which is only a hint for the reserve:
  // the file may grow or shrink meanwhile.
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *failure = ErrnoFailure(errno, path);
      return std::nullopt;
    }
    if (got == 0) return bytes;
    // A file that grows while it is read stops at the limit too.
    if (bytes.size() + got > limit) {
      *failure = ErrnoFailure(EFBIG, path);
      return std::nullopt;
    }
    bytes.append(buffer, got);
  }
}

std::optional<Failure> AppendToStateFile(const QString& path, const QByteArray& bytes) {
  Failure failure;
  OpenedFile file = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, &failure);
  if (!file.valid()) return WriteFailed(path, failure);
  int error = 0;
  // An append that fails midway leaves the bytes already written in the file; nothing is rolled
  // back.
  if (!WriteAll(file.fd(), bytes, &error)) return WriteFailed(path, ErrnoFailure(error, path));
  if (const int closing = CloseReporting(file))
    return WriteFailed(path, ErrnoFailure(closing, path));
  return std::nullopt;
}

std::optional<Failure> ReplaceStateFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  const QByteArray target = QFile::encodeName(path);
  const qsizetype slash = target.lastIndexOf('/');
  // "/a/b.txt" gives folder "/a" and name "b.txt"; "/x" keeps its slash as folder "/"; a bare "x"
  // has no slash and gives ".". The new file must share the folder, since a rename cannot cross
  // file systems.
  const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash == 0 ? 1 : slash);
  const QByteArray name = target.mid(slash + 1);
  struct stat st {};
  // lstat, so that a link at the name does not pass on its target's mode.
  const bool keepMode = ::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode);

  static std::atomic<unsigned> counter{0};
  QByteArray temporary;
  int fd = -1;
  // The process id and the counter keep names apart between processes and threads. O_EXCL refuses
  // a name that is already there, perhaps left by an earlier process with the same id, and only
  // that error is worth another try.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder + "/." + name + ".new-" + QByteArray::number(::getpid()) + '-' +
                QByteArray::number(counter.fetch_add(1));
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return WriteFailed(path, ErrnoFailure(errno, path));
  OpenedFile file(fd);
  int error = 0;
  // fchmod sets the old mode exactly, which the umask could have narrowed at creation. fsync comes
  // before the rename, so that the name does not come to stand for data that never reached the
  // disk.
  if ((keepMode && ::fchmod(fd, st.st_mode & 07777) != 0) || !WriteAll(fd, bytes, &error) ||
      ::fsync(fd) != 0) {
    // WriteAll has already filled in its own error; after a failed fchmod or fsync it is still 0
    // and errno holds the reason.
    if (error == 0) error = errno;
  } else {
    error = CloseReporting(file);
  }
  // The rename takes the name itself: a link there goes, what it led to stays.
  if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(temporary.constData());
  return WriteFailed(path, ErrnoFailure(error, path));
}

std::optional<QString> NonRegularKind(const QString& path, LastName last) {
  return KindAt(QFile::encodeName(path), last);
}

std::optional<Failure> NotRegularAt(const QString& path, LastName last) {
  const auto kind = KindAt(QFile::encodeName(path), last);
  if (!kind) return std::nullopt;
  return NotRegular(path, *kind);
}

// Entries are compared by text, so one reason at two paths takes two places. Once 20 are held,
// further ones are dropped until the list is taken.
void NoteStateWriteFailure(const QString& path, const Failure& failure) {
  if (g_write_failures.size() >= kFailuresKept) return;
  for (const StateWriteFailure& noted : std::as_const(g_write_failures))
    if (noted.failure.text == failure.text) return;
  g_write_failures.append({path, failure});
}

QList<StateWriteFailure> TakeStateWriteFailures() {
  QList<StateWriteFailure> taken;
  taken.swap(g_write_failures);
  return taken;
}

}  // namespace vok
