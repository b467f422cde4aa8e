#include "batch/sched_conv.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <utility>

#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/output_settings.h"
#include "batch/scheduled_run.h"
#include "frame/app_state.h"
#include "frame/child_window.h"
#include "frame/dialogs.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/project_commands.h"

namespace vok {

// Answers in the user's place: each call is logged under "SchedConv" with
// what it would have shown.
class UnattendedDialogs final : public Dialogs {
 public:
  int message(QWidget*, const MessageRequest& request) override {
    Unanswered(request.text);
    switch (request.buttons) {
      case MsgButtons::kOK:
        return kAnswerOK;
      case MsgButtons::kYesNo:
        return kAnswerNo;
      case MsgButtons::kOKCancel:
      case MsgButtons::kYesNoCancel:
      case MsgButtons::kRetryCancel:
        break;
    }
    return kAnswerCancel;
  }
  FileAnswer chooseFiles(QWidget*, const FileRequest& request) override {
    Unanswered(request.title);
    return {};
  }
  QString chooseFolder(QWidget*, const FolderRequest& request) override {
    Unanswered(request.title);
    return {};
  }
  int execDialog(QDialog& dialog) override {
    Unanswered(dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle());
    return QDialog::Rejected;
  }
  bool openFile(const QString& path) override {
    Unanswered(path);
    return false;
  }
  void beep() override {}

 private:
  void Unanswered(const QString& shown) {
    LogErrorQuiet(QStringLiteral("SchedConv"), Failure{0, shown});
  }
};

UnattendedRun::UnattendedRun()
    : previousFlag_(gbSchedRun), previous_(InstallDialogs(std::make_unique<UnattendedDialogs>())) {
  gbSchedRun = true;
}

UnattendedRun::~UnattendedRun() {
  gbSchedRun = previousFlag_;
  InstallDialogs(std::move(previous_));
}

namespace {

const QString kSchedConv = QStringLiteral("SchedConv");

// Runs the windows with rows in order; false when one had no run, did not
// complete or had failed rows.
bool RunWindows(frmMain& main) {
  bool succeeded = true;
  for (const BatchKind* kind : kScheduledKinds) {
    const QString name = QString::fromLatin1(kind->name);
    if (kind->eventsFirst == EventsFirst::kYes) QCoreApplication::processEvents();
    if (!main.HasForm(name)) continue;
    auto* batch = dynamic_cast<ScheduledRun*>(main.Form(name));
    if (batch && batch->ScheduledRows() == 0) continue;
    const std::optional<RunOutcome> outcome =
        batch ? batch->RunScheduled() : std::optional<RunOutcome>();
    if (!outcome) {
      LogErrorQuiet(kSchedConv, MakeFailure(kInvalidCall, name));
      succeeded = false;
    } else if (!outcome->completed || outcome->failedRows > 0) {
      succeeded = false;
    }
  }
  return succeeded;
}

// The dialogs whose boxes a project sets; with the batch kinds they hold the user's work.
constexpr const char* kProjectDialogs[] = {kFrmOutputSetting, kDlgHtmlSelect};

// The windows that hold the user's work.
QStringList SessionWindows() {
  QStringList names;
  for (const BatchKind& kind : kBatchKinds) names << QString::fromLatin1(kind.name);
  for (const char* name : kProjectDialogs) names << QString::fromLatin1(name);
  return names;
}

}  // namespace

bool SchedConv(frmMain& main, const QString& project, QString* refusal) {
  UnattendedRun unattended;
  if (!QFileInfo(project).isFile()) {
    if (refusal) *refusal = MakeFailure(kFileNotFound, project).text;
    return false;
  }
  try {
    gvPrjFile() = project;
    main.ShowProjectCaption();
    // Warnings of the load are logged by it; only a project that did not load stays unrun.
    QString why;
    if (!main.features().PrjFileShow(project, &why)) {
      if (refusal) *refusal = why;
      return false;
    }
    QCoreApplication::processEvents();
    // Anything logged from here on (a message nobody answered, a row that
    // failed) makes the run a failed one.
    const int logged = ErrorRecordsLogged();
    const bool completed = RunWindows(main);
    return completed && ErrorRecordsLogged() == logged;
  } catch (...) {
    LogErrorQuiet(kSchedConv);
    return false;
  }
}

struct UserSession::State {
  Session session;
  QString status;
  QStringList names;
  QList<QPointer<QWidget>> windows;  // in the order of names; null: not loaded
};

UserSession::UserSession(frmMain& main) : main_(main), state_(std::make_unique<State>()) {
  State& s = *state_;
  s.session = std::exchange(main.session(), Session{});
  s.status = main.StatusText();
  s.names = SessionWindows();
  for (const QString& name : std::as_const(s.names)) s.windows << main.TakeForm(name);
}

UserSession::~UserSession() {
  State& s = *state_;
  for (qsizetype i = 0; i < s.names.size(); ++i) main_.PutBackForm(s.names[i], s.windows.value(i));
  main_.session() = s.session;
  main_.ShowProjectCaption();
  main_.ShowStatus(s.status);
  try {
    main_.features().ShowCurrentPhraseTable(main_);
    if (ChildWindow* active = main_.ActiveForm()) active->EnableMenu();
  } catch (...) {
    LogErrorQuiet(QStringLiteral("ChkSchedPrj"));
  }
}

}  // namespace vok
