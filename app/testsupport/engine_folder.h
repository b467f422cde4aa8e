// A program folder with the real engine for the phrase-manager tests: a copy
// of the built libVokC.so (the engine reads "master.cpt" beside its own file,
// so the copy reads the folder's), the ten character tables of the build, and
// a small master phrase table written here. Start() opens the engine from the
// folder and makes ghEnv, ghStmt and the character slots as start-up does.
#ifndef VOKAPP_TESTSUPPORT_ENGINE_FOLDER_H_
#define VOKAPP_TESTSUPPORT_ENGINE_FOLDER_H_

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "testsupport/test_folder.h"
#include "vokc.h"

namespace vok::test {

// One item of a phrase-table file: its flags and columns 0 and 1 (Big5 bytes).
struct FileItem {
  int flags = 1;
  QByteArray column0;
  QByteArray column1;
};

// The master table's items: Traditional usage, Simplified usage (as text).
QList<std::pair<QString, QString>> MasterPhrases();

class EngineFolder {
 public:
  EngineFolder();

  // Why the engine cannot take part ("" when it can).
  QString missing() const { return missing_; }
  QString path() const { return folder_.path(); }
  QString file(const QString& name) const { return folder_.file(name); }

  // Opens the engine from the folder, creates ghEnv and ghStmt (limit 1000)
  // and loads the ten character slots. False when anything fails.
  bool Start();

  // A phrase-table file in the engine's own container (kind 0 = two columns,
  // 2 = master), written without the engine.
  bool WriteTableFile(const QString& path, const QList<FileItem>& items, int kind = 0) const;

 private:
  TestProgramFolder folder_;
  QString missing_;
  int mask_ = 0;
};

// Big5 bytes of a text.
QByteArray Big5(const QString& text);

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_ENGINE_FOLDER_H_
