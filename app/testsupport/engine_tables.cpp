/*
 * Starts the engine through the program's own global handles and takes it down again. The order of
 * CharTableFiles() matters: a name's position in the list is the slot its table is loaded into.
 */
#include "testsupport/engine_tables.h"

#include <QFile>

#include "frame/engine_binding.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "table_files.h"

namespace vok::test {

QStringList CharTableFiles() {
  QStringList names;
  for (const char* name : kCharTableFiles) names << QString::fromLatin1(name);
  return names;
}

QString MissingEngineFile(const QString& folder) {
  for (const QString& name : QStringList{QStringLiteral("libVokC.so")} + CharTableFiles()) {
    if (!QFile::exists(FileInFolder(folder, name)))
      return QStringLiteral("the build has no ") + name;
  }
  return {};
}

bool StartEngine(const QString& folder) {
  // The statement is created from the environment handle, so the second call runs only when the
  // first succeeded.
  if (VokC::_VokCreateEnv(&ghEnv) != VOK_OK || VokC::_VokCreateStmt(ghEnv, &ghStmt, 1000) != VOK_OK)
    return false;
  const QStringList tables = CharTableFiles();
  for (int slot = 0; slot < tables.size(); ++slot) {
    // The named array keeps the encoded path alive while the engine reads its pointer.
    const QByteArray path = QFile::encodeName(FileInFolder(folder, tables[slot]));
    if (VokC::_VokLoadCCT(ghEnv, slot, path.constData(), 0, 0) != VOK_OK) return false;
  }
  return true;
}

void ForgetEngine() {
  EngineLibrary::instance().close();
  ghEnv = ghStmt = nullptr;
  // The two arrays and their count are reset together so that they agree.
  glPCTHandle.clear();
  glPCTStatus.clear();
  glPCTNum = 0;
  gvPrjFile().clear();
}

}  // namespace vok::test
