#include "batch/output_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <optional>

#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/user_folders.h"

namespace vok {

namespace {

using Identity = OutputLedger::Identity;
using Entries = QHash<QByteArray, OutputLedger::Entry>;

constexpr char kProcedure[] = "OutputLedger";

// The absolute, cleaned path as the file system names it.
QByteArray KeyOf(const QString& path) {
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
  return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                  static_cast<std::int64_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// One entry: "device inode size mtime", the input's path and the output's
// path, each ended by a NUL (a path holds every byte but NUL).
QByteArray RecordOf(const QByteArray& output, const OutputLedger::Entry& entry) {
  const Identity& id = entry.identity;
  QByteArray record = QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' +
                      QByteArray::number(id.size) + ' ' + QByteArray::number(id.mtimeNs);
  record += '\0' + entry.input + '\0' + output + '\0';
  return record;
}

// The entries of the file, a later record of an output over an earlier one;
// a record cut short (a run that died while appending) is left out.
Entries Load(const QString& file) {
  Entries entries;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return entries;
  const QByteArray bytes = in.readAll();
  qsizetype at = 0;
  const auto next = [&](QByteArray& field) {
    const qsizetype end = bytes.indexOf('\0', at);
    if (end < 0) return false;
    field = bytes.mid(at, end - at);
    at = end + 1;
    return true;
  };
  QByteArray head, input, output;
  while (next(head) && next(input) && next(output)) {
    const QList<QByteArray> numbers = head.split(' ');
    if (numbers.size() != 4 || output.isEmpty()) continue;
    bool ok[4] = {};
    const Identity id{numbers[0].toULongLong(&ok[0]), numbers[1].toULongLong(&ok[1]),
                      numbers[2].toLongLong(&ok[2]), numbers[3].toLongLong(&ok[3])};
    if (ok[0] && ok[1] && ok[2] && ok[3]) entries.insert(output, {id, input});
  }
  return entries;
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

OutputLedger::OutputLedger(const QString& file) : file_(file), entries_(Load(file)) {}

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

bool OutputLedger::HoldsOther(const QString& output, const QString& input) const {
  return HoldsOther(KeyOf(output), KeyOf(input));
}

bool OutputLedger::HoldsOther(const QByteArray& output, const QByteArray& input) const {
  const QByteArray key = KeyOf(output);
  const auto found = IdentityAt(key);
  if (!found) return false;
  const auto entry = entries_.constFind(key);
  return entry == entries_.cend() || entry->identity != *found || entry->input != KeyOf(input);
}

void OutputLedger::Record(const QString& output, const QString& input) {
  Record(KeyOf(output), KeyOf(input));
}

void OutputLedger::Record(const QByteArray& output, const QByteArray& input) {
  const QByteArray key = KeyOf(output);
  const auto id = IdentityAt(key);
  if (!id) return;
  const Entry entry{*id, KeyOf(input)};
  entries_.insert(key, entry);
  recorded_.insert(key);
  Append(RecordOf(key, entry));
}

void OutputLedger::Append(const QByteArray& record) {
  if (failed_) return;
  if (journal_ < 0)
    journal_ = ::open(QFile::encodeName(file_).constData(),
                      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (journal_ >= 0 && ::write(journal_, record.constData(), record.size()) == record.size())
    return;
  failed_ = true;
  LogErrorQuiet(QString::fromLatin1(kProcedure), ErrnoFailure(errno, file_));
}

bool OutputLedger::Save() {
  if (recorded_.isEmpty()) return true;
  // Another ledger of this user may have saved since this one was read.
  Entries merged = Load(file_);
  for (const QByteArray& key : std::as_const(recorded_)) merged.insert(key, entries_.value(key));
  QByteArray bytes;
  for (auto entry = merged.cbegin(); entry != merged.cend(); ++entry)
    if (IdentityAt(entry.key()) == entry->identity) bytes += RecordOf(entry.key(), *entry);
  if (const int err = WriteByRename(file_, bytes)) {
    if (!failed_) LogErrorQuiet(QString::fromLatin1(kProcedure), ErrnoFailure(err, file_));
    failed_ = true;
    return false;
  }
  recorded_.clear();
  // The records appended so far went into the file just replaced.
  if (journal_ >= 0) ::close(journal_);
  journal_ = -1;
  return true;
}

}  // namespace vok
