#include "testsupport/scripted_dialogs.h"

#include <QDialog>

namespace vok {

namespace {

int NegativeAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kOK:
      return kAnswerOK;
    case MsgButtons::kYesNo:
      return kAnswerNo;
    default:
      return kAnswerCancel;
  }
}

}  // namespace

bool ScriptedDialogs::allScriptsUsed() const {
  return message_answers_.empty() && file_answers_.empty() && folder_answers_.empty() &&
         dialog_scripts_.empty();
}

int ScriptedDialogs::message(QWidget*, const MessageRequest& request) {
  messages << request;
  if (!message_answers_.empty()) {
    const int answer = message_answers_.front();
    message_answers_.pop_front();
    return answer;
  }
  if (request.buttons != MsgButtons::kOK) unscripted << QStringLiteral("message: ") + request.text;
  return NegativeAnswer(request.buttons);
}

FileAnswer ScriptedDialogs::chooseFiles(QWidget*, const FileRequest& request) {
  fileRequests << request;
  if (file_answers_.empty()) {
    unscripted << QStringLiteral("files: ") + request.title;
    return {};
  }
  FileAnswer answer = file_answers_.front();
  file_answers_.pop_front();
  return answer;
}

QString ScriptedDialogs::chooseFolder(QWidget*, const FolderRequest& request) {
  folderRequests << request;
  if (folder_answers_.empty()) {
    unscripted << QStringLiteral("folder: ") + request.title;
    return {};
  }
  QString answer = folder_answers_.front();
  folder_answers_.pop_front();
  return answer;
}

int ScriptedDialogs::execDialog(QDialog& dialog) {
  const QString name = dialog.objectName().isEmpty()
                           ? QString::fromLatin1(dialog.metaObject()->className())
                           : dialog.objectName();
  dialogsShown << name;
  if (dialog_scripts_.empty()) {
    unscripted << QStringLiteral("dialog: ") + name;
    return QDialog::Rejected;
  }
  std::function<int(QDialog&)> script = std::move(dialog_scripts_.front());
  dialog_scripts_.pop_front();
  return script(dialog);
}

bool ScriptedDialogs::openFile(const QString& path) {
  openedFiles << path;
  return true;
}

ScopedScriptedDialogs::ScopedScriptedDialogs() {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  dialogs_ = dialogs.get();
  previous_ = InstallDialogs(std::move(dialogs));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() { InstallDialogs(std::move(previous_)); }

}  // namespace vok
