// A temporary program folder for a test: sets VOKAPP_PROGRAM_DIR to a new empty
// folder for the scope, then restores the variable and removes the folder. The
// user's folders (frame/user_folders.h) are pointed at new empty folders
// beside it for the same scope: XDG_CONFIG_HOME, XDG_STATE_HOME and
// XDG_DATA_HOME are config/, state/ and data/ of userHome().
#ifndef VOKAPP_TESTSUPPORT_TEST_FOLDER_H_
#define VOKAPP_TESTSUPPORT_TEST_FOLDER_H_

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>

namespace vok {

class TestProgramFolder {
 public:
  TestProgramFolder();
  ~TestProgramFolder();
  TestProgramFolder(const TestProgramFolder&) = delete;
  TestProgramFolder& operator=(const TestProgramFolder&) = delete;

  bool isValid() const { return dir_.isValid() && home_.isValid(); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  QString userHome() const { return home_.path(); }

 private:
  QTemporaryDir dir_;
  QTemporaryDir home_;
  QList<std::pair<const char*, std::optional<QByteArray>>> previous_;
};

// Points XDG_CONFIG_HOME, where the user's protection key lives
// (frame/secret_store.h), at a new empty folder for the scope.
class TestConfigHome {
 public:
  TestConfigHome();
  ~TestConfigHome();
  TestConfigHome(const TestConfigHome&) = delete;
  TestConfigHome& operator=(const TestConfigHome&) = delete;

  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

// The whole content of a file ("" when it cannot be read).
QByteArray ReadBytes(const QString& path);
// Writes the bytes as the whole file.
bool WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_TEST_FOLDER_H_
