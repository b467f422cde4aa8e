/*
 * Turns an output's path into an open folder, making what is missing. The path is split into the
 * part that is there and the names below it, and OpenFolderBelow walks those names, each opened
 * relative to the descriptor before it. Errors come back as errno values through *error, and
 * OutputFolderFailure words them for the log.
 */
#include "batch/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "batch/staged_output.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// O_PATH gives a descriptor that serves as a base for the *at calls without needing read
// permission on the folder.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The deepest folder of `path` that is there, and what lies below it.
std::pair<QByteArray, QByteArray> ExistingPart(const QByteArray& path) {
  QByteArray head = path;
  QByteArray rest;
  struct stat st {};
  // With only "a" there, "a/b/c" ends as head "a" and rest "b/c". stat follows links, so a
  // dangling link counts as missing and is left to OpenFolderBelow, which refuses it.
  while (!head.isEmpty() && ::stat(head.constData(), &st) != 0) {
    const qsizetype slash = head.lastIndexOf('/');
    const QByteArray name = head.mid(slash + 1);
    rest = rest.isEmpty() ? name : name + '/' + rest;
    head = slash < 0 ? QByteArray() : slash == 0 ? QByteArray("/") : head.left(slash);
  }
  return {head.isEmpty() ? QByteArray(".") : head, rest};
}

}  // namespace

QString OutputFolderOf(const QString& output) {
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : output.left(slash);
}

std::optional<QString> PrepareOutputFolder(const QString& output) {
  const QString folder = OutputFolderOf(output);
  if (folder.isEmpty()) return std::nullopt;
  int error = 0;
  // cleanPath resolves inner ".." parts by name beforehand, since OpenFolderBelow refuses any it
  // meets.
  if (OpenMadeFolder(QFile::encodeName(QDir::cleanPath(folder)), &error).valid()) return folder;
  LogError(QStringLiteral("MakeDir"), OutputFolderFailure(error, folder));
  return std::nullopt;
}

OpenedFile OpenMadeFolder(const QByteArray& path, int* error) {
  const auto [existing, missing] = ExistingPart(path);
  const int fd = ::open(existing.constData(), kFolderFlags);
  if (fd < 0) {
    *error = errno;
    return {};
  }
  const OpenedFile top(fd);
  return OpenFolderBelow(top.fd(), missing, true, error);
}

OpenedFile OpenFolderBelow(int top, const QByteArray& below, bool make, int* error) {
  // Walks from a duplicate, so `top` stays the caller's to close and an empty `below` still yields
  // a descriptor of its own.
  int at = ::fcntl(top, F_DUPFD_CLOEXEC, 0);
  if (at < 0) {
    *error = errno;
    return {};
  }
  OpenedFile current(at);
  for (const QByteArray& name : below.split('/')) {
    if (name.isEmpty() || name == ".") continue;
    // ".." would leave the tree the names are checked in.
    if (name == "..") {
      *error = EINVAL;
      return {};
    }
    int fd = ::openat(current.fd(), name.constData(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && make) {
      // EEXIST means another process made the entry since the open above; the second open then
      // decides whether it is a folder.
      if (::mkdirat(current.fd(), name.constData(), 0777) != 0 && errno != EEXIST) {
        *error = errno;
        return {};
      }
      fd = ::openat(current.fd(), name.constData(), kFolderFlags | O_NOFOLLOW);
    }
    if (fd < 0) {
      // O_PATH with O_NOFOLLOW opens the link itself, O_DIRECTORY then refuses it.
      *error = errno;
      struct stat st {};
      if (*error == ENOTDIR &&
          ::fstatat(current.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode))
        *error = ELOOP;
      return {};
    }
    current = OpenedFile(fd);
  }
  *error = 0;
  return current;
}

Failure OutputFolderFailure(int error, const QString& folder) {
  if (error == ELOOP)
    return SidedFailure(kNotRegularFile, FailureSide::kOutput, folder, ResString(kKindLink));
  return OutputErrnoFailure(error, folder);
}

}  // namespace vok
