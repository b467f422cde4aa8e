#include "batch/output_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/user_folders.h"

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

// Appends one entry: "device inode size mtime", the input's path and the
// output's path, each ended by a NUL (a path holds every byte but NUL).
void AppendRecord(QByteArray* out, const QByteArray& output, const OutputLedger::Entry& entry) {
  const Identity& id = entry.identity;
  const auto number = [out](auto value, char after) {
    char digits[24];  // a 64-bit number and what follows it
    char* const stop = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *stop = after;
    out->append(digits, stop - digits + 1);
  };
  number(id.device, ' ');
  number(id.inode, ' ');
  number(id.size, ' ');
  number(id.mtimeNs, '\0');
  out->append(entry.input);
  out->append('\0');
  out->append(output);
  out->append('\0');
}

// The number at the start of `text` up to `end`; false unless it is all digits.
template <class Number>
bool ParseNumber(const char* text, const char* end, Number* value) {
  const auto [stop, error] = std::from_chars(text, end, *value);
  return error == std::errc() && stop == end && text != end;
}

// One record's head "device inode size mtime".
std::optional<Identity> IdentityOf(const char* head, const char* end) {
  const char* fields[5] = {head};
  for (int i = 1; i < 4; ++i) {
    const char* space = std::find(fields[i - 1], end, ' ');
    if (space == end) return std::nullopt;
    fields[i] = space + 1;
  }
  fields[4] = end + 1;
  Identity id;
  if (!ParseNumber(fields[0], fields[1] - 1, &id.device) ||
      !ParseNumber(fields[1], fields[2] - 1, &id.inode) ||
      !ParseNumber(fields[2], fields[3] - 1, &id.size) ||
      !ParseNumber(fields[3], fields[4] - 1, &id.mtimeNs))
    return std::nullopt;
  return id;
}

// The entries of the file, a later record of an output over an earlier one;
// a record cut short (a run that died while appending) is left out. *seen
// is the file's stamp when the bytes read are the whole file.
OutputLedger::Contents Load(const QString& file, std::optional<LedgerStamp>* seen) {
  OutputLedger::Contents contents;
  *seen = std::nullopt;
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return contents;
  struct stat st {};
  QByteArray bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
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
  const char* const begin = bytes.constData();
  const char* at = begin;
  const char* const end = at + bytes.size();
  Entries& entries = contents.entries;
  entries.reserve(bytes.size() / 128);
  while (at != end) {
    const char* fields[3];
    const char* ends[3];
    int found = 0;
    for (; found < 3; ++found) {
      const char* nul = static_cast<const char*>(std::memchr(at, '\0', end - at));
      if (!nul) break;
      fields[found] = at;
      ends[found] = nul;
      at = nul + 1;
    }
    if (found < 3) break;
    ++contents.records;
    contents.wholeBytes = at - begin;
    const auto id = IdentityOf(fields[0], ends[0]);
    if (!id || ends[2] == fields[2]) continue;
    entries.insert(QByteArray(fields[2], ends[2] - fields[2]),
                   {*id, QByteArray(fields[1], ends[1] - fields[1])});
  }
  return contents;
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
// only makes the next run number its outputs. 0, or the error.
int WriteByRename(const QString& file, const QByteArray& bytes) {
  const QByteArray path = QFile::encodeName(file);
  const QByteArray temporary = path + '.' + QByteArray::number(::getpid());
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.constData() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += wrote;
  }
  int err = written == bytes.size() ? 0 : (errno ? errno : EIO);
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temporary.constData(), path.constData()) != 0) err = errno;
  if (err) ::unlink(temporary.constData());
  return err;
}

}  // namespace

OutputLedger::OutputLedger() : OutputLedger(OutputLedgerFile()) {}

OutputLedger::OutputLedger(const QString& file) : file_(file) {
  Contents contents = Load(file_, &seen_);
  entries_ = std::move(contents.entries);
  fileRecords_ = contents.records;
  wholeBytes_ = contents.wholeBytes;
}

OutputLedger::~OutputLedger() {
  Save();
  if (journal_ >= 0) ::close(journal_);
}

bool OutputLedger::IsOwn(const QString& output, const QString& input) const {
  const QByteArray key = KeyOf(output);
  const auto entry = entries_.constFind(key);
  if (entry == entries_.cend()) return false;
  return entry->input == KeyOf(input) && IdentityAt(key) == entry->identity;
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
  AppendRecord(&pending_, key, entry);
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

bool OutputLedger::OpenJournal() {
  journal_ =
      ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (journal_ < 0) return false;
  struct stat st {};
  if (::fstat(journal_, &st) != 0) return false;
  const LedgerStamp now{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino), st.st_size};
  if (!seen_ || now != *seen_) {
    // Made since, or written by another ledger since this one read it: read
    // again, with this ledger's records over it.
    Contents contents = Load(file_, &seen_);
    for (const QByteArray& key : std::as_const(recorded_))
      contents.entries.insert(key, entries_.value(key));
    entries_ = std::move(contents.entries);
    fileRecords_ = contents.records;
    wholeBytes_ = contents.wholeBytes;
    if (seen_ != now) seen_ = std::nullopt;
  }
  // A record cut short at the end (a run that died while appending) goes
  // first, or the next record would be read as its rest.
  if (seen_ && wholeBytes_ < seen_->size) {
    if (::ftruncate(journal_, wholeBytes_) != 0) return false;
    seen_->size = wholeBytes_;
  }
  return true;
}

void OutputLedger::Append(const QByteArray& record) {
  if (failed_) return;
  if (journal_ >= 0 || OpenJournal()) {
    if (::write(journal_, record.constData(), record.size()) == record.size()) {
      fileRecords_ += pendingRecords_;
      wholeBytes_ += record.size();
      if (seen_) seen_->size += record.size();
      return;
    }
  }
  seen_ = std::nullopt;
  failed_ = true;
  LogErrorQuiet(QString::fromLatin1(kProcedure), ErrnoFailure(errno, file_));
}

bool OutputLedger::Save() {
  if (recorded_.isEmpty()) return true;
  // Into the journal first: it keeps them should the ledger not be written.
  Flush();
  if (failed_ || (fileRecords_ >= kCompactFloor && fileRecords_ > 2 * entries_.size()))
    return Compact();
  recorded_.clear();
  return true;
}

bool OutputLedger::Compact() {
  Flush();
  const QByteArray path = QFile::encodeName(file_);
  // Another ledger of this user may have written since this one read the
  // file: then it is read again and this ledger's records go over it.
  Entries merged;
  if (seen_ && StampAt(path) == seen_) {
    merged = std::move(entries_);
  } else {
    std::optional<LedgerStamp> ignored;
    merged = Load(file_, &ignored).entries;
    for (const QByteArray& key : std::as_const(recorded_)) merged.insert(key, entries_.value(key));
  }
  // Outputs this ledger recorded were looked at as they were written; the
  // others must still be the files recorded.
  QByteArray bytes;
  for (auto entry = merged.begin(); entry != merged.end();) {
    if (recorded_.contains(entry.key()) || IdentityAt(entry.key()) == entry->identity) {
      AppendRecord(&bytes, entry.key(), *entry);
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
  if (const int err = WriteByRename(file_, bytes)) {
    if (!failed_) LogErrorQuiet(QString::fromLatin1(kProcedure), ErrnoFailure(err, file_));
    failed_ = true;
    return false;
  }
  failed_ = false;
  fileRecords_ = entries_.size();
  wholeBytes_ = bytes.size();
  if (const auto now = StampAt(path); now && now->size == bytes.size()) seen_ = now;
  recorded_.clear();
  return true;
}

}  // namespace vok
