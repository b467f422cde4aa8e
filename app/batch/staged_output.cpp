#include "batch/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <variant>

#include "frame/user_folders.h"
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

// The claim of the commits of this thread (ClaimScope).
thread_local OutputClaim* currentClaim = nullptr;

// This process's number, asked of the system once and again only in a forked
// child: every staged file and journal record spells it.
std::atomic<pid_t> ownPid{0};
pid_t OwnPid() {
  pid_t pid = ownPid.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const bool forgetsOnFork = [] {
      pthread_atfork(nullptr, nullptr, [] { ownPid.store(0, std::memory_order_relaxed); });
      return true;
    }();
    (void)forgetsOnFork;
    pid = ::getpid();
    ownPid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// The start time of process `pid` (clock ticks since boot, /proc/<pid>/stat);
// "" when no such process lives. A number reused by a later process has
// another start time.
QByteArray ProcessStart(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command's name, in parentheses, may hold spaces: the fields after
  // its last ")" are counted. The start time is the 22nd field of the line.
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.size() > 19 ? fields[19] : QByteArray();
}

// The folder of the journals of the temporary files, in the state folder.
QByteArray JournalFolder() { return QFile::encodeName(StateFolder()) + "/staged"; }

// This process's journal: "<pid>-<start>" in the journal folder, made at the
// first temporary file and removed when the process ends with none left.
// A record "+device inode\0path\0" notes a file made; it is appended by one
// write, before the file it notes can outlive the process. A file named or
// removed since is no longer at its path as noted: nothing more is written.
class Journal {
 public:
  static Journal& Own() {
    static Journal journal;
    // A forked child is a process of its own: it keeps a journal of its own.
    if (journal.pid_ != OwnPid()) {
      if (journal.fd_ >= 0) ::close(journal.fd_);
      journal.fd_ = -1;
      journal.tried_ = false;
      journal.open_.clear();
      journal.pid_ = OwnPid();
      journal.name_ = NameOf(journal.pid_);
    }
    return journal;
  }
  ~Journal() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (open_.isEmpty()) ::unlink(path_.constData());
  }

  void Note(const QByteArray& path, const struct stat& st) {
    if (!Opened()) return;
    Write('+' + QByteArray::number(quint64(st.st_dev)) + ' ' +
          QByteArray::number(quint64(st.st_ino)) + '\0' + path + '\0');
    open_.insert(path);
  }
  // Nothing is written: the file noted is no longer at its path once it is
  // named or removed, which is what the clean-up looks at.
  void Forget(const QByteArray& path) { open_.remove(path); }
  const QByteArray& name() const { return name_; }

 private:
  Journal() : pid_(OwnPid()), name_(NameOf(pid_)) {}
  static QByteArray NameOf(pid_t pid) { return QByteArray::number(pid) + '-' + ProcessStart(pid); }

  bool Opened() {
    if (fd_ >= 0) return true;
    if (tried_) return false;
    tried_ = true;
    const QByteArray folder = JournalFolder();
    ::mkdir(folder.constData(), 0700);
    path_ = folder + '/' + name_;
    // A journal of this number and start time can only be a leftover of
    // this very process: a new one is made, nothing at the name is opened.
    ::unlink(path_.constData());
    fd_ = ::open(path_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 0600);
    return fd_ >= 0;
  }
  void Write(const QByteArray& record) {
    const char* at = record.constData();
    qsizetype left = record.size();
    while (left > 0) {
      const ssize_t wrote = ::write(fd_, at, left);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return;
      at += wrote;
      left -= wrote;
    }
  }

  pid_t pid_;
  QByteArray name_;
  QByteArray path_;
  int fd_ = -1;
  bool tried_ = false;
  QSet<QByteArray> open_;  // the files noted and not yet forgotten
};

// The files a dead process's journal notes, by path.
QHash<QByteArray, std::pair<quint64, quint64>> OpenFilesOf(const QByteArray& bytes) {
  QHash<QByteArray, std::pair<quint64, quint64>> files;
  const QList<QByteArray> fields = bytes.split('\0');
  // Pairs of fields: the record's head and its path; a last one cut short goes.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    const QByteArray& head = fields[i];
    const QByteArray& path = fields[i + 1];
    if (!head.startsWith('+')) break;
    const QList<QByteArray> ids = head.mid(1).split(' ');
    bool deviceOk = false;
    bool inodeOk = false;
    if (ids.size() != 2) break;
    const quint64 device = ids[0].toULongLong(&deviceOk);
    const quint64 inode = ids[1].toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk || !path.startsWith('/')) break;
    files.insert(path, {device, inode});
  }
  return files;
}

// Removes what the dead process's journal notes, where the file is still the
// one noted; true when nothing of it is left to remove.
bool RemoveNotedFiles(const QByteArray& journal) {
  const int fd = ::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  QFile file;
  QByteArray bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && file.open(fd, QIODevice::ReadOnly))
    bytes = file.readAll();
  file.close();
  ::close(fd);
  if (!S_ISREG(st.st_mode)) return false;
  const uid_t user = ::geteuid();
  bool done = true;
  const auto files = OpenFilesOf(bytes);
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    struct stat at {};
    if (::lstat(it.key().constData(), &at) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) done = false;
      continue;
    }
    const bool noted = S_ISREG(at.st_mode) && at.st_uid == user &&
                       quint64(at.st_dev) == it->first && quint64(at.st_ino) == it->second;
    if (noted && ::unlink(it.key().constData()) != 0 && errno != ENOENT) done = false;
  }
  return done;
}

// The path as an absolute one, for a journal that a run of another working folder reads.
QByteArray AbsolutePath(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// Renames `from` to `to` (names of `folder`) only when `to` is free; 0 or the error.
int RenameNoReplace(int folder, const char* from, const char* to) {
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a hard link takes a name only when it is free.
  if (::linkat(folder, from, folder, to, 0) != 0) return errno;
  ::unlinkat(folder, from, 0);
  return 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What became of a swap of a staged file with the run's own earlier output.
enum class Swap { kReplaced, kNotOwn, kFreed };

// Replaces the file at `name` by the staged one when the claim proves it the
// run's own, at the instant of the swap: the names are exchanged, and the
// file that came out must be the one approved (the exchange changes only its
// change time), or they are exchanged back.
std::variant<Swap, Failure> SwapWithOwn(int folder, const QByteArray& prefix,
                                        const QByteArray& staged, const QByteArray& name,
                                        const QString& shown, const OutputClaim& claim) {
  struct stat before {};
  if (::fstatat(folder, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Swap::kFreed : Swap::kNotOwn;
  if (!S_ISREG(before.st_mode) || !claim.isOwn || !claim.isOwn(prefix + name, StampOf(before)))
    return Swap::kNotOwn;
  struct stat mine {};
  if (::fstatat(folder, staged.constData(), &mine, AT_SYMLINK_NOFOLLOW) != 0)
    return OutputErrnoFailure(errno, shown);
  // The output keeps the mode of the file it replaces (a private one stays so).
  const mode_t mode = before.st_mode & 0777;
  const bool remode = (mine.st_mode & 0777) != mode;
  const auto restoreMode = [&] {
    if (remode) ::fchmodat(folder, staged.constData(), mine.st_mode & 0777, 0);
  };
  if (remode && ::fchmodat(folder, staged.constData(), mode, 0) != 0)
    return OutputErrnoFailure(errno, shown);
  if (::renameat2(folder, staged.constData(), folder, name.constData(), RENAME_EXCHANGE) != 0) {
    const int err = errno;
    restoreMode();
    // A file system that cannot swap names replaces nothing: the output is numbered.
    if (err == EINVAL || err == ENOSYS) return Swap::kNotOwn;
    if (err == ENOENT) return Swap::kFreed;
    return OutputErrnoFailure(err, shown);
  }
  struct stat out {};
  const bool approved = ::fstatat(folder, staged.constData(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
                        SameFile(out, before) && out.st_size == before.st_size &&
                        out.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                        out.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
  if (approved) {
    ::unlinkat(folder, staged.constData(), 0);
    return Swap::kReplaced;
  }
  // Changed or replaced since it was approved: it goes back to its name.
  if (::renameat2(folder, staged.constData(), folder, name.constData(), RENAME_EXCHANGE) != 0)
    return OutputErrnoFailure(errno, shown);
  struct stat back {};
  if (::fstatat(folder, staged.constData(), &back, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameFile(back, mine))
    return OutputFailure(kFileExists, shown);
  restoreMode();
  return Swap::kNotOwn;
}

}  // namespace

ClaimScope::ClaimScope(OutputClaim& claim) : previous_(std::exchange(currentClaim, &claim)) {}
ClaimScope::~ClaimScope() { currentClaim = previous_; }

void NoteTemporaryFile(const QByteArray& path, const struct stat& st) {
  Journal::Own().Note(AbsolutePath(path), st);
}

void ForgetTemporaryFile(const QByteArray& path) { Journal::Own().Forget(AbsolutePath(path)); }

std::optional<Failure> CommitStagedName(int folder, const QByteArray& prefix,
                                        const QByteArray& staged, QByteArray* name,
                                        const QString& shown) {
  OutputClaim* const claim = currentClaim;
  // A few rounds: a name freed or taken between two looks is looked at again.
  for (int round = 0; round < 16; ++round) {
    const int err = RenameNoReplace(folder, staged.constData(), name->constData());
    if (err == 0) return std::nullopt;
    if (err != EEXIST) return OutputErrnoFailure(err, shown);
    if (!claim) return OutputFailure(kFileExists, shown);
    const auto swap = SwapWithOwn(folder, prefix, staged, *name, shown, *claim);
    if (const auto* failure = std::get_if<Failure>(&swap)) return *failure;
    switch (std::get<Swap>(swap)) {
      case Swap::kReplaced:
        return std::nullopt;
      case Swap::kFreed:
        continue;
      case Swap::kNotOwn:
        break;
    }
    const auto numbered = claim->numbered ? claim->numbered(prefix + *name) : std::nullopt;
    if (!numbered || !numbered->startsWith(prefix)) return OutputFailure(kFileExists, shown);
    *name = numbered->mid(prefix.size());
    claim->committedAs = *numbered;
  }
  return OutputFailure(kFileExists, shown);
}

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
QByteArray ProcessTag() { return kStagedTag + QByteArray::number(OwnPid()) + '-'; }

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
      struct stat st {};
      if (::fstat(fd_, &st) == 0) NoteTemporaryFile(staged_, st);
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
  if (!staged_.isEmpty()) ForgetTemporaryFile(staged_);
}

QString StagedOutput::path() const { return QFile::decodeName(staged_); }

std::optional<Failure> StagedOutput::Commit(std::optional<FileStamp>* written) {
  if (failure_) return failure_;
  const int fd = std::exchange(fd_, -1);
  struct stat wrote {};
  const bool known = fd >= 0 && ::fstat(fd, &wrote) == 0;
  if (fd >= 0 && ::close(fd) != 0) return OutputErrnoFailure(errno, output_);
  QByteArray name = outputBytes_;
  if (auto failure = CommitStagedName(AT_FDCWD, QByteArray(), staged_, &name, output_))
    return failure;
  committed_ = true;
  if (name != outputBytes_) {
    output_ = QFile::decodeName(name);
    outputBytes_ = name;
  }
  // The stamp after the rename, which moves the change time.
  struct stat now {};
  if (written)
    *written = known && ::lstat(name.constData(), &now) == 0 && SameFile(now, wrote)
                   ? std::optional<FileStamp>(StampOf(now))
                   : std::nullopt;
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

void RemoveDeadStagedFiles() {
  const QByteArray folder = JournalFolder();
  DIR* listing = ::opendir(folder.constData());
  if (!listing) return;
  const auto closeListing = qScopeGuard([listing] { ::closedir(listing); });
  const QByteArray& own = Journal::Own().name();
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray name(entry->d_name);
    const qsizetype dash = name.indexOf('-');
    if (name.startsWith('.') || dash <= 0 || name == own) continue;
    bool ok = false;
    const pid_t pid = name.left(dash).toInt(&ok);
    if (!ok || pid <= 0) continue;
    const QByteArray start = ProcessStart(pid);
    if (!start.isEmpty() && start == name.mid(dash + 1)) continue;  // the run lives
    const QByteArray journal = folder + '/' + name;
    if (RemoveNotedFiles(journal)) ::unlink(journal.constData());
  }
}

}  // namespace vok
