// The scripted double of the dialogs seam (frame/dialogs.h) for tests.
//
// A test scripts the answers it expects to give, in order per kind of call,
// and reads afterwards what was shown. Nothing ever waits for a user:
//  - an OK-only message box needs no script and answers OK;
//  - any other call without a script of its kind is listed in `unscripted` and
//    answered negatively (Cancel where the box has it, else No; file and folder
//    choices cancelled; the program's own dialogs rejected).
//
//   ScopedScriptedDialogs ui;
//   ui->answerMessage(vok::kAnswerYes);
//   ... code under test ...
//   QCOMPARE(ui->messages.size(), 1);
//   QVERIFY(ui->unscripted.isEmpty());
#ifndef VOKAPP_TESTSUPPORT_SCRIPTED_DIALOGS_H_
#define VOKAPP_TESTSUPPORT_SCRIPTED_DIALOGS_H_

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "frame/dialogs.h"

namespace vok {

class ScriptedDialogs final : public Dialogs {
 public:
  // Scripts, each used by the next call of its kind.
  void answerMessage(int answer) { message_answers_.push_back(answer); }
  void answerFiles(const QStringList& files, int filterIndex = 1) {
    file_answers_.push_back({files, filterIndex});
  }
  void cancelFiles() { file_answers_.push_back({}); }
  void answerFolder(const QString& folder) { folder_answers_.push_back(folder); }
  // The script receives the dialog shown (its widgets are built) and returns
  // its result, for example after typing into it and clicking OK.
  void answerDialog(std::function<int(QDialog&)> script) {
    dialog_scripts_.push_back(std::move(script));
  }

  // What was shown, in order.
  QList<MessageRequest> messages;
  QList<FileRequest> fileRequests;
  QList<FolderRequest> folderRequests;
  QStringList dialogsShown;  // object names (else class names) of the program's dialogs
  QStringList openedFiles;
  int beeps = 0;
  // Calls that found no script of their kind.
  QStringList unscripted;

  // True when every script was used.
  bool allScriptsUsed() const;

  int message(QWidget* parent, const MessageRequest& request) override;
  FileAnswer chooseFiles(QWidget* parent, const FileRequest& request) override;
  QString chooseFolder(QWidget* parent, const FolderRequest& request) override;
  int execDialog(QDialog& dialog) override;
  bool openFile(const QString& path) override;
  void beep() override { ++beeps; }

 private:
  std::deque<int> message_answers_;
  std::deque<FileAnswer> file_answers_;
  std::deque<QString> folder_answers_;
  std::deque<std::function<int(QDialog&)>> dialog_scripts_;
};

// Installs a ScriptedDialogs for the scope and puts the previous dialogs back.
class ScopedScriptedDialogs {
 public:
  ScopedScriptedDialogs();
  ~ScopedScriptedDialogs();
  ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
  ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;

  ScriptedDialogs* operator->() const { return dialogs_; }
  ScriptedDialogs& operator*() const { return *dialogs_; }

 private:
  ScriptedDialogs* dialogs_;
  std::unique_ptr<Dialogs> previous_;
};

}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_SCRIPTED_DIALOGS_H_
