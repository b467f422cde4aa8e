/*
 * Redirects the program and user folders through environment variables and undoes that at the end
 * of the scope. The restore runs in the destructor body, before the temporary folders, which are
 * members, are removed. ReadBytes and WriteBytes handle whole files for the tests.
 */
#include "testsupport/test_folder.h"

#include <QFile>

#include "frame/program_folder.h"

namespace vok {

TestProgramFolder::TestProgramFolder() {
  const std::pair<const char*, QString> settings[] = {
      {kProgramFolderVariable, dir_.path()},
      {"XDG_CONFIG_HOME", home_.filePath("config")},
      {"XDG_STATE_HOME", home_.filePath("state")},
      {"XDG_DATA_HOME", home_.filePath("data")},
  };
  for (const auto& [name, value] : settings) {
    // Taken before the variable is overwritten; nullopt marks one that was unset, so the
    // destructor removes it instead of leaving it empty.
    previous_.append(
        {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv(name, QFile::encodeName(value));
  }
}

TestProgramFolder::~TestProgramFolder() {
  for (const auto& [name, value] : previous_) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
}

TestConfigHome::TestConfigHome() : previous_(qgetenv("XDG_CONFIG_HOME")) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
}

TestConfigHome::~TestConfigHome() { qputenv("XDG_CONFIG_HOME", previous_); }

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace vok
