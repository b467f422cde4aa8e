/*
 * Answers dialogs from queues that a test fills beforehand and records every request. Each kind of
 * dialog has its own queue, taken from the front, so the order of answers counts within a kind but
 * not between kinds. With an empty queue the call is answered as if the user had backed out.
 */
#include "testsupport/scripted_dialogs.h"

#include <QDialog>
#include <optional>

namespace vok {

namespace {

// A Yes/No box has no Cancel, so No stands for backing out there.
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

// The next scripted answer, or nullopt (and the call listed as unscripted).
template <class T>
std::optional<T> TakeNext(std::deque<T>& answers, QStringList& unscripted, const QString& call) {
  if (answers.empty()) {
    unscripted << call;
    return std::nullopt;
  }
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

// Finds answers left over because an expected dialog never came; unscripted holds the opposite
// case.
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
  // A box with only OK leaves nothing to decide, so it needs no script and is not listed.
  if (request.buttons != MsgButtons::kOK) unscripted << QStringLiteral("message: ") + request.text;
  return NegativeAnswer(request.buttons);
}

FileAnswer ScriptedDialogs::chooseFiles(QWidget*, const FileRequest& request) {
  fileRequests << request;
  return TakeNext(file_answers_, unscripted, QStringLiteral("files: ") + request.title)
      .value_or(FileAnswer{});
}

QString ScriptedDialogs::chooseFolder(QWidget*, const FolderRequest& request) {
  folderRequests << request;
  return TakeNext(folder_answers_, unscripted, QStringLiteral("folder: ") + request.title)
      .value_or(QString());
}

int ScriptedDialogs::execDialog(QDialog& dialog) {
  const QString name = dialog.objectName().isEmpty()
                           ? QString::fromLatin1(dialog.metaObject()->className())
                           : dialog.objectName();
  dialogsShown << name;
  // The script has left the queue before it runs, so a dialog opened from inside it takes the next
  // script.
  const auto script = TakeNext(dialog_scripts_, unscripted, QStringLiteral("dialog: ") + name);
  return script ? (*script)(dialog) : int(QDialog::Rejected);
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
