#include "testsupport/test_folder.h"

#include <QFile>

#include "frame/program_folder.h"

namespace vok {

TestProgramFolder::TestProgramFolder()
    : had_previous_(qEnvironmentVariableIsSet(kProgramFolderVariable)),
      previous_(qgetenv(kProgramFolderVariable)) {
  qputenv(kProgramFolderVariable, QFile::encodeName(dir_.path()));
}

TestProgramFolder::~TestProgramFolder() {
  if (had_previous_) {
    qputenv(kProgramFolderVariable, previous_);
  } else {
    qunsetenv(kProgramFolderVariable);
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
