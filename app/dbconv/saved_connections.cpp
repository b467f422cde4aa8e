/*
 * Keeps the saved connections as lines of text and replaces the whole file on a change. save and
 * remove both end in rewrite, which reads the old lines, drops those equal to the given
 * connection, puts a saved one first and moves a finished temporary file over the list. lines and
 * fields take the text apart, FieldText and LineOf put it together, and the two sides must agree
 * on the quoting. Failures leave as exceptions, before the rename takes effect.
 */
#include "dbconv/saved_connections.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>

#include "frame/failure.h"
#include "frame/program_folder.h"
#include "frame/secret_store.h"
#include "frame/state_files.h"
#include "frame/user_folders.h"

namespace vok {
namespace {

// Blanks around a name are no part of it; a password's are.
SavedConnection Trimmed(const SavedConnection& connection) {
  return {connection[0].trimmed(), connection[1].trimmed(), connection[2].trimmed(), connection[3]};
}

// Only a comma or a leading quote calls for quoting, because fields() takes a quote as opening
// only at the start of a field: a"b stays bare, while a,"b becomes "a,""b".
QString FieldText(const QString& field) {
  if (!field.contains(',') && !field.startsWith('"')) return field;
  QString quoted = field;
  quoted.replace('"', QStringLiteral("\"\""));
  return '"' + quoted + '"';
}

// The line of a connection, its password protected.
QString LineOf(const SavedConnection& connection) {
  QStringList fields;
  for (const QString& field :
       {connection[0], connection[1], connection[2], ProtectSecret(connection[3])})
    fields << FieldText(field);
  return fields.join(',');
}

// A line copied into the rewritten file: a clear password gets protected,
// everything else stays as it was.
QString CopiedLine(const QString& line) {
  const QStringList fields = ConnParamFile::fields(line);
  // A line that does not split into four fields is kept as it is, so that a rewrite loses nothing
  // it cannot interpret.
  if (fields.size() != 4 || IsProtectedField(fields[3])) return line;
  return LineOf({fields[0], fields[1], fields[2], fields[3]});
}

void WriteAll(int fd, const QByteArray& bytes, const QString& path) {
  // write may take fewer bytes than asked, so done moves on by what was taken; an interrupted call
  // is repeated.
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(ErrnoFailure(errno, path));
    }
    done += n;
  }
}

}  // namespace

ConnParamFile::ConnParamFile(const QString& folder)
    : path_(folder.isEmpty() ? SavedConnectionsFile() : FileInFolder(folder, "ConnParam.sys")),
      rewritePath_(FileInFolder(folder.isEmpty() ? ConfigFolder() : folder, "TEMPOUT.TMP")) {}

QStringList ConnParamFile::lines() const {
  const QByteArray name = QFile::encodeName(path_);
  struct stat st {};
  // Only a missing file counts as an empty list; other errors fall through to the read, which has
  // to report them.
  if (::lstat(name.constData(), &st) != 0 && errno == ENOENT) return {};
  Failure failure;
  const auto bytes = ReadRegularFile(path_, &failure);
  if (!bytes) Fail(failure);
  const QString text = QString::fromUtf8(*bytes);
  QStringList result = text.split('\n');
  // The line end of the last line makes split yield one empty piece more: "a\r\n" gives "a\r" and
  // "", an empty file just "".
  if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
  for (QString& line : result)
    if (line.endsWith('\r')) line.chop(1);
  return result;
}

QStringList ConnParamFile::fields(const QString& line) {
  QStringList result;
  qsizetype i = 0;
  for (;;) {
    QString field;
    if (i < line.size() && line[i] == '"') {
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') {
          field += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      // Whatever follows the closing quote up to the comma is kept.
      const qsizetype comma = line.indexOf(',', i);
      field += line.mid(i, comma < 0 ? -1 : comma - i);
      i = comma < 0 ? line.size() : comma;
    } else {
      const qsizetype comma = line.indexOf(',', i);
      field = line.mid(i, comma < 0 ? -1 : comma - i);
      i = comma < 0 ? line.size() : comma;
    }
    result << field;
    // Testing for the end before stepping over the comma keeps an empty last field: "a,b,c,"
    // yields four fields, "a,b,c" three.
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return result;
}

std::optional<SavedConnection> ConnParamFile::parse(const QString& line, bool* unopenable) {
  const QStringList fields = ConnParamFile::fields(line);
  if (fields.size() != 4) return std::nullopt;
  const RevealedSecret password = RevealSecret(fields[3]);
  if (unopenable) *unopenable = password.kind == RevealedSecret::kUnopenable;
  return SavedConnection{fields[0], fields[1], fields[2], password.text};
}

void ConnParamFile::save(const SavedConnection& connection) {
  rewrite(Trimmed(connection), Trimmed(connection));
}

void ConnParamFile::remove(const SavedConnection& connection) {
  rewrite(std::nullopt, Trimmed(connection));
}

void ConnParamFile::rewrite(const std::optional<SavedConnection>& first,
                            const SavedConnection& drop) {
  QStringList next;
  if (first) next << LineOf(*first);
  for (const QString& line : lines()) {
    bool unopenable = false;
    const auto saved = parse(line, &unopenable);
    // A password that cannot be opened reads as "", so without the unopenable test a connection
    // with an empty password could match such a line and delete it.
    if (saved && !unopenable && *saved == drop) continue;
    next << CopiedLine(line);
  }
  QByteArray bytes;
  for (const QString& line : next) bytes += line.toUtf8() + "\r\n";

  const QByteArray temp = QFile::encodeName(rewritePath_);
  Failure failure;
  OpenedFile opened = OpenRegularFile(rewritePath_, O_WRONLY | O_CREAT | O_TRUNC, &failure,
                                      LastName::kNoFollow, 0600);
  if (!opened.valid()) Fail(failure);
  const int fd = opened.release();
  try {
    // The mode given on opening applies only to a file being created; a leftover temporary file
    // would keep its old one.
    if (::fchmod(fd, 0600) != 0) Fail(ErrnoFailure(errno, rewritePath_));
    WriteAll(fd, bytes, rewritePath_);
    // Flushed before the rename, so that after a crash the list's name does not stand for content
    // that never reached the disk.
    if (::fsync(fd) != 0) Fail(ErrnoFailure(errno, rewritePath_));
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail(ErrnoFailure(errno, rewritePath_));
  QCoreApplication::processEvents();
  if (::rename(temp.constData(), QFile::encodeName(path_).constData()) != 0)
    Fail(ErrnoFailure(errno, path_));
}

}  // namespace vok
