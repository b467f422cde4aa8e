#include "batch/output_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

using Identity = OutputLedger::Identity;
using Entries = QHash<QByteArray, OutputLedger::Entry>;

constexpr char kProcedure[] = "OutputLedger";

// True when cleaning would leave the absolute path as it is: no empty, "."
// or ".." part and no "/" at the end.
bool IsClean(const QString& path) {
  if (path.size() < 2 || path.front() != QLatin1Char('/') || path.back() == QLatin1Char('/'))
    return path == QLatin1String("/");
  const QChar* at = path.constData();
  const QChar* end = at + path.size();
  while (at != end) {
    ++at;  // past the "/"
    const QChar* part = at;
    while (at != end && *at != QLatin1Char('/')) ++at;
    const qsizetype length = at - part;
    if (length == 0 || (part[0] == QLatin1Char('.') &&
                        (length == 1 || (length == 2 && part[1] == QLatin1Char('.')))))
      return false;
  }
  return true;
}

// The absolute, cleaned path as the file system names it.
QByteArray KeyOf(const QString& path) {
  if (IsClean(path)) return QFile::encodeName(path);
  return QFile::encodeName(
      QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path)));
}

// The same for a path given as bytes: only the folder part Qt spells is cleaned.
QByteArray KeyOf(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// What is at the path itself (a link is not followed); nullopt when nothing is.
std::optional<Identity> IdentityAt(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

}  // namespace

namespace {

// Why a state file is refused: not a regular file of its own (a link, a
// FIFO, a folder).
Failure NotAFile(const QString& file) {
  return MakeFailure(kPathFileAccess, ResString(kSideNotFile) + file);
}

// Opens the ledger file itself (a link there is not followed) and only as a
// regular file; a FIFO is not waited on. The descriptor, or -1 with *failure set.
int OpenLedgerFile(const QString& file, int flags, std::optional<Failure>* failure) {
  const int fd = ::open(QFile::encodeName(file).constData(),
                        flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP || err == ENXIO || err == EISDIR)
      *failure = NotAFile(file);
    else if (err != ENOENT || (flags & O_CREAT))
      *failure = ErrnoFailure(err, file);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    *failure = S_ISREG(st.st_mode) ? ErrnoFailure(err, file) : NotAFile(file);
    return -1;
  }
  return fd;
}

// Writes all the bytes; 0, or the error (a write that takes nothing on a full disk: ENOSPC).
int WriteAll(int fd, const char* bytes, qsizetype size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    if (wrote == 0) return ENOSPC;
    bytes += wrote;
    size -= wrote;
  }
  return 0;
}

// The entries of the file, a later record of an output over an earlier one.
// *seen is the file's stamp when the bytes read are the whole file.
OutputLedger::Contents Load(const QString& file, std::optional<LedgerStamp>* seen,
                            std::optional<Failure>* refused) {
  *seen = std::nullopt;
  const int fd = OpenLedgerFile(file, O_RDONLY, refused);
  if (fd < 0) return {};
  struct stat st {};
  QByteArray bytes;
  if (::fstat(fd, &st) == 0) {
    bytes.resize(st.st_size);
    qsizetype got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
    bytes.truncate(got);
    char probe;
    if (got == st.st_size && ::read(fd, &probe, 1) == 0)
      *seen = LedgerStamp{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino), st.st_size};
  }
  ::close(fd);
  return ParseLedger(bytes);
}

// The stamp of the file at `path` now.
std::optional<LedgerStamp> StampAt(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return LedgerStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     st.st_size};
}

// Writes the bytes beside the file and renames them over it: a reader sees
// the old file or the new one whole. No sync: on ext4 it would write out the
// run's outputs with it, seconds on a busy disk; a ledger lost in a crash
// only makes the next run number its outputs. The failure, or nullopt.
std::optional<Failure> WriteByRename(const QString& file, const QByteArray& bytes) {
  const QByteArray path = QFile::encodeName(file);
  // What stands at the ledger's name is replaced only when it is a file:
  // a link or a FIFO put there stays as it is.
  struct stat st {};
  if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) return NotAFile(file);
  // The temporary name is this process's alone: whatever a dead one left
  // there goes, and nothing there is opened.
  const QByteArray temporary = path + '.' + QByteArray::number(::getpid());
  ::unlink(temporary.constData());
  const int fd =
      ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return ErrnoFailure(errno, file);
  int err = WriteAll(fd, bytes.constData(), bytes.size());
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temporary.constData(), path.constData()) != 0) err = errno;
  if (err) {
    ::unlink(temporary.constData());
    return ErrnoFailure(err, file);
  }
  return std::nullopt;
}

}  // namespace

OutputLedger::OutputLedger() : OutputLedger(OutputLedgerFile()) {}

OutputLedger::OutputLedger(const QString& file) : file_(file) {
  std::optional<Failure> refused;
  Contents contents = Load(file_, &seen_, &refused);
  if (refused) Refuse(*refused);
  Take(std::move(contents));
}

OutputLedger::~OutputLedger() {
  Save();
  if (journal_ >= 0) ::close(journal_);
}

void OutputLedger::Take(Contents contents) {
  entries_ = std::move(contents.entries);
  fileRecords_ = contents.records;
  wholeBytes_ = contents.wholeBytes;
  damaged_ = std::max(damaged_, contents.damaged);
  rewrite_ = rewrite_ || contents.earlierFormat || contents.damaged > 0;
}

void OutputLedger::Refuse(const Failure& failure) {
  if (!failed_) LogErrorQuiet(QString::fromLatin1(kProcedure), failure);
  failed_ = true;
  refused_ = true;
  seen_ = std::nullopt;
}

bool OutputLedger::IsOwn(const QString& output, const QString& input) const {
  const QByteArray key = KeyOf(output);
  const auto entry = entries_.constFind(key);
  if (entry == entries_.cend()) return false;
  return entry->input == KeyOf(input) && IdentityAt(key) == entry->identity;
}

bool OutputLedger::Wrote(const QString& output, const QString& input,
                         const FileStamp& found) const {
  return Wrote(KeyOf(output), KeyOf(input), found);
}

bool OutputLedger::Wrote(const QByteArray& output, const QByteArray& input,
                         const FileStamp& found) const {
  const auto entry = entries_.constFind(KeyOf(output));
  return entry != entries_.cend() && entry->input == KeyOf(input) && entry->identity == found;
}

OutputLedger::Holder OutputLedger::At(const QString& output, const QString& input) const {
  return At(KeyOf(output), KeyOf(input));
}

OutputLedger::Holder OutputLedger::At(const QByteArray& output, const QByteArray& input) const {
  const QByteArray key = KeyOf(output);
  const auto found = IdentityAt(key);
  if (!found) return Holder::kNothing;
  const auto entry = entries_.constFind(key);
  const bool own =
      entry != entries_.cend() && entry->identity == *found && entry->input == KeyOf(input);
  return own ? Holder::kOwn : Holder::kOther;
}

bool OutputLedger::HoldsOther(const QString& output, const QString& input) const {
  return At(output, input) == Holder::kOther;
}

bool OutputLedger::HoldsOther(const QByteArray& output, const QByteArray& input) const {
  return At(output, input) == Holder::kOther;
}

void OutputLedger::Record(const QString& output, const QString& input,
                          const std::optional<FileStamp>& written) {
  Record(KeyOf(output), KeyOf(input), written);
}

void OutputLedger::Record(const QByteArray& output, const QByteArray& input,
                          const std::optional<FileStamp>& written) {
  const QByteArray key = KeyOf(output);
  const auto id = written ? written : IdentityAt(key);
  if (!id) return;
  const Entry entry{*id, KeyOf(input)};
  entries_.insert(key, entry);
  recorded_.insert(key);
  AppendLedgerRecord(&pending_, key, entry);
  ++pendingRecords_;
  if (!pendingSince_.isValid()) pendingSince_.start();
  if (pending_.size() >= kJournalBytes || pendingSince_.elapsed() >= kJournalMs) Flush();
}

void OutputLedger::Flush() {
  if (pending_.isEmpty()) return;
  Append(pending_);
  pending_.clear();
  pendingRecords_ = 0;
  pendingSince_.invalidate();
}

std::optional<Failure> OutputLedger::OpenJournal() {
  std::optional<Failure> failure;
  journal_ = OpenLedgerFile(file_, O_WRONLY | O_APPEND | O_CREAT, &failure);
  if (journal_ < 0) return failure;
  struct stat st {};
  if (::fstat(journal_, &st) != 0) return ErrnoFailure(errno, file_);
  const LedgerStamp now{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino), st.st_size};
  if (!seen_ || now != *seen_) {
    // Made since, or written by another ledger since this one read it: read
    // again, with this ledger's records over it.
    std::optional<Failure> refused;
    Contents contents = Load(file_, &seen_, &refused);
    if (refused) return refused;
    for (const QByteArray& key : std::as_const(recorded_))
      contents.entries.insert(key, entries_.value(key));
    Take(std::move(contents));
    if (seen_ != now) seen_ = std::nullopt;
  }
  // A record cut short at the end (a run that died while appending) goes
  // first, so that the file ends with a whole record.
  if (seen_ && wholeBytes_ < seen_->size) {
    if (::ftruncate(journal_, wholeBytes_) != 0) return ErrnoFailure(errno, file_);
    seen_->size = wholeBytes_;
  }
  return std::nullopt;
}

void OutputLedger::Append(const QByteArray& record) {
  if (failed_) return;
  std::optional<Failure> failure;
  if (journal_ < 0) failure = OpenJournal();
  if (!failure) {
    const int err = WriteAll(journal_, record.constData(), record.size());
    if (!err) {
      fileRecords_ += pendingRecords_;
      wholeBytes_ += record.size();
      if (seen_) seen_->size += record.size();
      return;
    }
    failure = ErrnoFailure(err, file_);
  }
  seen_ = std::nullopt;
  failed_ = true;
  LogErrorQuiet(QString::fromLatin1(kProcedure), *failure);
}

bool OutputLedger::Save() {
  if (refused_) return false;
  if (recorded_.isEmpty() && !rewrite_) return true;
  // Into the journal first: it keeps them should the ledger not be written.
  Flush();
  if (failed_ || rewrite_ || (fileRecords_ >= kCompactFloor && fileRecords_ > 2 * entries_.size()))
    return Compact();
  recorded_.clear();
  return true;
}

bool OutputLedger::Compact() {
  if (refused_) return false;
  Flush();
  const QByteArray path = QFile::encodeName(file_);
  // Another ledger of this user may have written since this one read the
  // file: then it is read again and this ledger's records go over it.
  Entries merged;
  if (seen_ && StampAt(path) == seen_) {
    merged = std::move(entries_);
  } else {
    std::optional<LedgerStamp> ignored;
    std::optional<Failure> refused;
    Contents contents = Load(file_, &ignored, &refused);
    if (refused) {
      Refuse(*refused);
      return false;
    }
    damaged_ = std::max(damaged_, contents.damaged);
    merged = std::move(contents.entries);
    for (const QByteArray& key : std::as_const(recorded_)) merged.insert(key, entries_.value(key));
  }
  // Outputs this ledger recorded were looked at as they were written; the
  // others must still be the files recorded.
  QByteArray bytes;
  for (auto entry = merged.begin(); entry != merged.end();) {
    if (recorded_.contains(entry.key()) || IdentityAt(entry.key()) == entry->identity) {
      AppendLedgerRecord(&bytes, entry.key(), *entry);
      ++entry;
    } else {
      entry = merged.erase(entry);
    }
  }
  entries_ = std::move(merged);
  seen_ = std::nullopt;
  // The records appended so far go with the file replaced.
  if (journal_ >= 0) ::close(journal_);
  journal_ = -1;
  if (const auto failure = WriteByRename(file_, bytes)) {
    if (!failed_) LogErrorQuiet(QString::fromLatin1(kProcedure), *failure);
    failed_ = true;
    return false;
  }
  // The damaged records are gone with the file they were in: said once.
  if (damaged_ > 0)
    LogErrorQuiet(QString::fromLatin1(kProcedure),
                  MakeFailure(kDamagedFile, ResString(kLedgerMended).arg(file_).arg(damaged_)));
  damaged_ = 0;
  rewrite_ = false;
  failed_ = false;
  fileRecords_ = entries_.size();
  wholeBytes_ = bytes.size();
  if (const auto now = StampAt(path); now && now->size == bytes.size()) seen_ = now;
  recorded_.clear();
  return true;
}

}  // namespace vok
