/*
 * Locates the program's folder and the files installed with it. ProgramFile tries the
 * ShippedFolders in order and takes the first match, so a file beside the program wins over one in
 * the shared folders.
 */
#include "frame/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vok {

namespace {

// The program file, also before (or without) a QCoreApplication.
QFileInfo ProgramFileInfo() {
  if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath());
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

}  // namespace

QString ProgramFolder() {
  // A variable that is unset or empty leaves the program file's own folder in use.
  const QString named = qEnvironmentVariable(kProgramFolderVariable);
  const QString folder = named.isEmpty() ? ProgramFileInfo().absolutePath() : named;
  return QDir::cleanPath(QDir(folder).absolutePath());
}

QString FileInFolder(const QString& folder, const QString& name) {
  if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
  return folder + '/' + name;
}

QStringList ShippedFolders() {
  const QString program = ProgramFolder();
  // For a program in /opt/vok/bin these are /opt/vok/share/vokline and /opt/vok/lib.
  return {program, QDir::cleanPath(FileInFolder(program, QStringLiteral("../share/vokline"))),
          QDir::cleanPath(FileInFolder(program, QStringLiteral("../lib")))};
}

QString ProgramFile(const QString& name) {
  const QStringList folders = ShippedFolders();
  for (const QString& folder : folders) {
    const QString path = FileInFolder(folder, name);
    if (QFileInfo::exists(path)) return path;
  }
  // Nothing was found: the path still names the program folder, so a caller can show where the
  // file was expected.
  return FileInFolder(folders.first(), name);
}

QString ExecutableName() { return ProgramFileInfo().completeBaseName(); }

}  // namespace vok
