/*
 * Builds the main window on a test program folder, then sets the shared output and schedule state
 * that batch runs read. That state is global, so each new BatchProgram sets it again.
 */
#include "testsupport/batch_program.h"

#include <QDir>
#include <QFileInfo>

#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/output_settings.h"
#include "frame/app_state.h"
#include "frame/shared_pictures.h"
#include "program/register_features.h"

namespace vok::test {

BatchProgram::BatchProgram() {
  folder = std::make_unique<TestProgramFolder>();
  ProgramFeatures parts;
  main = std::make_unique<frmMain>(std::move(parts));
  main->resize(1100, 600);
  InitUtility();
  LoadSharedPictures();
  gbOutputSettingOK() = true;
  gbSchedRun = false;
  SharedOutputSettings() = {true, Path(QStringLiteral("out"))};
}

// Members go in reverse order of declaration, so the window is destroyed while its program folder
// still exists.
BatchProgram::~BatchProgram() = default;

bool BatchProgram::Write(const QString& name, const QByteArray& bytes) const {
  QDir().mkpath(QFileInfo(Path(name)).path());
  return WriteBytes(Path(name), bytes);
}

BatchWindow& BatchProgram::Window(const char* name) {
  auto* window = qobject_cast<BatchWindow*>(main->Child(QString::fromLatin1(name)));
  // An unknown name or a child of another type gives null here.
  Q_ASSERT(window);
  main->SwitchForm(window);
  return *window;
}

}  // namespace vok::test
