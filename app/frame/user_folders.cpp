#include "frame/user_folders.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

// Moves a file, or a folder within one file system; a move that fails leaves both where they are.
void MoveOnce(const QString& from, const QString& to) {
  const QFileInfo source(from);
  if (!source.exists() || QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return;
  if (source.isDir()) {
    QDir().rename(from, to);
    return;
  }
  QFile::rename(from, to);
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
  for (const auto& [source, target] : moves) MoveOnce(source, target);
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
