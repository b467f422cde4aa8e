#include "frame/last_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "frame/user_folders.h"

namespace vok {

namespace {

QString SettingsFile() { return ConfigFolder() + QStringLiteral("/vokapp.conf"); }

QString KeyOf(const QString& window) { return QStringLiteral("OpenFolders/") + window; }

}  // namespace

QString LastFolder(const QString& window, const QString& fallback) {
  const QSettings settings(SettingsFile(), QSettings::IniFormat);
  const QString folder = settings.value(KeyOf(window)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void RememberFolder(const QString& window, const QString& folder) {
  if (folder.isEmpty()) return;
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  settings.setValue(KeyOf(window), QFileInfo(folder).absoluteFilePath());
}

void RememberFileFolder(const QString& window, const QString& chosenFile) {
  if (!chosenFile.isEmpty()) RememberFolder(window, QFileInfo(chosenFile).absolutePath());
}

}  // namespace vok
