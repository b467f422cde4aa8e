#include "frame/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <climits>

#include "frame/program_folder.h"
#include "frame/table_list.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr char kOwnFolder[] = "vokline";
constexpr char kTableList[] = "PCTS.LST";

// $variable/vokline, or ~/fallback/vokline where the variable is unset or not
// absolute. The folder is the user's alone (it keeps connections and logs).
QString XdgFolder(const char* variable, const char* fallback) {
  QString base = qEnvironmentVariable(variable);
  if (base.isEmpty() || !QDir::isAbsolutePath(base))
    base = FileInFolder(QDir::homePath(), QString::fromLatin1(fallback));
  base = QDir::cleanPath(base);
  const QString folder = FileInFolder(base, QString::fromLatin1(kOwnFolder));
  if (!QFileInfo(folder).isDir() && QDir().mkpath(base))
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

QString ConfigFile(const char* name) {
  return FileInFolder(ConfigFolder(), QString::fromLatin1(name));
}
QString StateFile(const QString& name) { return FileInFolder(StateFolder(), name); }
QString DataFile(const QString& name) { return FileInFolder(DataFolder(), name); }

bool CanWriteIn(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(FileInFolder(folder, QStringLiteral(".probe-XXXXXX")));
  return probe.open();
}

// A table that ships: a file of the shipped folders that the shipped list
// names, or any file there where the folder cannot be written.
bool IsShippedTable(const QString& path) {
  const QFileInfo table(path);
  const QFileInfo folder(table.absolutePath());
  bool shippedFolder = false;
  for (const QString& shipped : ShippedFolders())
    shippedFolder |= QFileInfo(shipped).canonicalFilePath() == folder.canonicalFilePath();
  if (!shippedFolder || folder.canonicalFilePath().isEmpty()) return false;
  if (!folder.isWritable()) return true;
  const QByteArray name = QFile::encodeName(table.fileName());
  return ListedTablePaths(ProgramFile(QString::fromLatin1(kTableList))).contains(name);
}

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The file belongs to the running user, and so does everything in it when it is a folder.
bool OwnedByUser(const QString& path) {
  struct stat st {};
  if (::lstat(Encoded(path).constData(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  if (!S_ISDIR(st.st_mode)) return true;
  QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    if (::lstat(Encoded(entries.next()).constData(), &st) != 0 || st.st_uid != ::geteuid())
      return false;
  }
  return true;
}

// What a copy made, so that only that is removed from the source.
struct CopiedEntries {
  QStringList files;    // files and links of the source, in order
  QStringList folders;  // folders of the source, each before its contents
};

// A new file of the running user's with the bytes, permissions (the owner's
// reading and writing added) and modification time of `from`.
bool CopyFileAsOwn(const QString& from, const QString& to, const struct stat& source) {
  if (!QFile::copy(from, to)) return false;
  QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  ::utimensat(AT_FDCWD, Encoded(to).constData(), times, AT_SYMLINK_NOFOLLOW);
  return true;
}

// Copies a file, a link or a folder with everything in it into new entries of
// the running user's; other kinds of entry (sockets, devices) stay behind.
bool CopyAsOwn(const QString& from, const QString& to, CopiedEntries& copied) {
  struct stat st {};
  if (::lstat(Encoded(from).constData(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(Encoded(from).constData(), target, sizeof target);
    if (length < 0 || length == static_cast<ssize_t>(sizeof target)) return false;
    if (::symlink(QByteArray(target, length).constData(), Encoded(to).constData()) != 0)
      return false;
    copied.files << from;
    return true;
  }
  if (S_ISREG(st.st_mode)) {
    if (!CopyFileAsOwn(from, to, st)) return false;
    copied.files << from;
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return true;
  if (::mkdir(Encoded(to).constData(), (st.st_mode & 0777) | S_IRWXU) != 0) return false;
  copied.folders << from;
  const QStringList names =
      QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (!CopyAsOwn(FileInFolder(from, name), FileInFolder(to, name), copied)) return false;
  }
  return true;
}

// Takes over a file or folder that an earlier version kept in the program
// folder, where the user has nothing of that name yet. What is the user's
// own already is moved. Anything else is copied into new files of the user's,
// first under a hidden name beside `to`, then under its own; then what was
// copied is removed from the program folder where it can be (what cannot be
// stays there). A copy that fails leaves the source as it was and nothing at `to`.
void TakeOver(const QString& from, const QString& to) {
  const QFileInfo source(from);
  if (!source.exists() || QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return;
  if (OwnedByUser(from)) {
    const bool moved = source.isDir() ? QDir().rename(from, to) : QFile::rename(from, to);
    if (moved) return;
  }
  const QFileInfo target(to);
  const QString staging =
      FileInFolder(target.path(), '.' + target.fileName() + QStringLiteral(".part-") +
                                      QString::number(QCoreApplication::applicationPid()));
  CopiedEntries copied;
  if (!CopyAsOwn(from, staging, copied) ||
      ::rename(Encoded(staging).constData(), Encoded(to).constData()) != 0) {
    const QFileInfo left(staging);
    if (left.isDir() && !left.isSymLink())
      QDir(staging).removeRecursively();
    else
      QFile::remove(staging);
    return;
  }
  for (const QString& file : std::as_const(copied.files)) QFile::remove(file);
  for (auto folder = copied.folders.crbegin(); folder != copied.folders.crend(); ++folder)
    QDir().rmdir(*folder);
}

// Links `name` of the data folder to the program folder's file of that name,
// where the data folder has nothing of that name, or only a link that leads
// nowhere (the program moved), and the program folder has the file.
void LinkShippedTable(const QString& name) {
  if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('/'))) return;
  const QString link = DataFile(name);
  if (QFileInfo::exists(link)) return;
  const QString shipped = ProgramFile(name);
  if (!QFileInfo(shipped).isFile()) return;
  if (QFileInfo(link).isSymLink()) QFile::remove(link);
  QFile::link(shipped, link);
}

}  // namespace

QString ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
QString StateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }
QString DataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

QString TableListFile() { return ConfigFile(kTableList); }
QString SavedConnectionsFile() { return ConfigFile("ConnParam.sys"); }
QString ScheduleListFile() { return ConfigFile("Sched.lst"); }
QString ScheduleLogFile() { return StateFile(QStringLiteral("SchedLog.txt")); }
QString DefaultProjectFile() { return StateFile(QStringLiteral("default.qmj")); }
QString LogFileOf(const QString& extension) { return StateFile(ExecutableName() + extension); }
QString InstanceLockFile() { return StateFile(QStringLiteral("vokapp.lock")); }
QString OutputLedgerFile() { return StateFile(QStringLiteral("outputs.lst")); }
QString DefaultOutputFolderPath() { return DataFile(ResString(kDefaultFolderName)); }
QString DefaultOutputDatabase() { return DataFile(QStringLiteral("DBOUT.db")); }

QString UserPath(const QString& path) {
  return QDir::isRelativePath(path) ? QDir::cleanPath(DataFile(path)) : path;
}

QStringList UnwritableUserFolders() {
  QStringList unwritable;
  for (const QString& folder : {ConfigFolder(), StateFolder(), DataFolder()})
    if (!unwritable.contains(folder) && !CanWriteIn(folder)) unwritable << folder;
  return unwritable;
}

void PickUpProgramFolderFiles() {
  const QString program = ProgramFolder();
  if (!QFileInfo(program).isWritable()) return;
  const auto from = [&](const QString& name) { return FileInFolder(program, name); };
  const QString executable = ExecutableName();
  const std::pair<QString, QString> moves[] = {
      {from(QStringLiteral("ConnParam.sys")), SavedConnectionsFile()},
      {from(QStringLiteral("Sched.lst")), ScheduleListFile()},
      {from(QStringLiteral("SchedLog.txt")), ScheduleLogFile()},
      {from(QStringLiteral("default.qmj")), DefaultProjectFile()},
      // The default project's database side file, which names a connection.
      {from(QStringLiteral("default.DBL")), StateFile(QStringLiteral("default.DBL"))},
      {from(executable + QStringLiteral(".ERR")), LogFileOf(QStringLiteral(".ERR"))},
      {from(executable + QStringLiteral(".LOG")), LogFileOf(QStringLiteral(".LOG"))},
      {from(QStringLiteral("DBOUT.db")), DefaultOutputDatabase()},
      {from(ResString(kDefaultFolderName)), DefaultOutputFolderPath()},
  };
  for (const auto& [source, target] : moves) TakeOver(source, target);
}

bool PrepareTableList() {
  const QString list = TableListFile();
  if (!QFileInfo::exists(list)) {
    const QString shipped = ProgramFile(QString::fromLatin1(kTableList));
    if (!QFileInfo::exists(shipped) || !QFile::copy(shipped, list)) return false;
    // A copy keeps a read-only file's permissions; the user's list is written to.
    QFile::setPermissions(list, QFile::permissions(list) | QFile::WriteOwner | QFile::ReadOwner);
  }
  for (const QByteArray& path : ListedTablePaths(list)) LinkShippedTable(QFile::decodeName(path));
  return true;
}

QString UserTableOf(const QString& path) {
  if (!IsShippedTable(path)) return path;
  const QFileInfo shipped(path);
  const QString wanted = shipped.canonicalFilePath();
  const QString base = shipped.completeBaseName();
  const QString suffix = shipped.suffix().isEmpty() ? QString() : '.' + shipped.suffix();
  for (int n = 1;; ++n) {
    const QString name = n == 1 ? shipped.fileName() : base + '-' + QString::number(n) + suffix;
    const QString link = DataFile(name);
    const QFileInfo info(link);
    if (info.exists() || info.isSymLink()) {
      if (info.canonicalFilePath() == wanted) return link;
      continue;
    }
    return QFile::link(path, link) ? link : path;
  }
}

}  // namespace vok
