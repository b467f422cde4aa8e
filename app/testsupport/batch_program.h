// The program with its batch windows, for tests that drive the windows and
// their runs: a test program folder (logs), the main window with every part
// registered, the list pictures and extension collections, the output
// settings confirmed with the output folder "out" of a work folder, and no
// scheduled run.
#ifndef VOKAPP_TESTSUPPORT_BATCH_PROGRAM_H_
#define VOKAPP_TESTSUPPORT_BATCH_PROGRAM_H_

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "frame/frmMain.h"
#include "testsupport/test_folder.h"

namespace vok {

class BatchWindow;

namespace test {

class BatchProgram {
 public:
  BatchProgram();
  virtual ~BatchProgram();

  // A path in the work folder.
  QString Path(const QString& name) const { return work.filePath(name); }
  // Writes the bytes as the file of the work folder, creating its folders.
  bool Write(const QString& name, const QByteArray& bytes) const;
  // The window of that name, switched to.
  BatchWindow& Window(const char* name);

  std::unique_ptr<TestProgramFolder> folder;
  std::unique_ptr<frmMain> main;
  QTemporaryDir work;
};

}  // namespace test
}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_BATCH_PROGRAM_H_
