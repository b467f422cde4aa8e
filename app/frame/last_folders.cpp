#include "frame/last_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "frame/logs.h"
#include "frame/state_files.h"
#include "frame/user_folders.h"

namespace vok {

namespace {

QString SettingsFile() { return ConfigFolder() + QStringLiteral("/vokapp.conf"); }

QString KeyOf(const QString& window) { return QStringLiteral("OpenFolders/") + window; }

// The settings are read and saved through a link and would wait on a FIFO:
// anything but a regular file there is refused with a record.
bool SettingsUsable(const char* procedure) {
  const auto refused = NotRegularAt(SettingsFile());
  if (refused) LogErrorQuiet(QString::fromLatin1(procedure), *refused);
  return !refused;
}

}  // namespace

QString LastFolder(const QString& window, const QString& fallback) {
  if (!SettingsUsable("LastFolder")) return fallback;
  const QSettings settings(SettingsFile(), QSettings::IniFormat);
  const QString folder = settings.value(KeyOf(window)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void RememberFolder(const QString& window, const QString& folder) {
  if (folder.isEmpty() || !SettingsUsable("RememberFolder")) return;
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  settings.setValue(KeyOf(window), QFileInfo(folder).absoluteFilePath());
}

void RememberFileFolder(const QString& window, const QString& chosenFile) {
  if (!chosenFile.isEmpty()) RememberFolder(window, QFileInfo(chosenFile).absolutePath());
}

}  // namespace vok
