#include "batch/sched_conv.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <iterator>

#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/output_settings.h"
#include "batch/scheduled_run.h"
#include "frame/app_state.h"
#include "frame/child_window.h"
#include "frame/dialogs.h"
#include "frame/feature_registry.h"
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
  for (const char* window : kScheduledWindows) {
    const QString name = QString::fromLatin1(window);
    if (name == QLatin1String(kFrmDBConv) || name == QLatin1String(kFrmPathConv))
      QCoreApplication::processEvents();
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

// The windows that hold the user's work, and the dialogs whose boxes a project sets.
constexpr const char* kSessionWindows[] = {
    kFrmDocConv,  kFrmXlsConv, kFrmPptConv,       kFrmHtmlConv,   kFrmSpecConv,
    kFrmPathConv, kFrmDBConv,  kFrmOutputSetting, kDlgHtmlSelect,
};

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
    const FeatureRegistry& parts = main.features();
    if (!parts.PrjFileShow) Fail(kInvalidCall, QStringLiteral("PrjFileShow"));
    // Warnings of the load are logged by it; only a project that did not load stays unrun.
    QString why;
    if (!parts.PrjFileShow(project, &why)) {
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
  int currentTable = -1;
  QList<QPointer<QWidget>> windows;  // in the order of kSessionWindows; null: not loaded
};

UserSession::UserSession(frmMain& main) : main_(main), state_(std::make_unique<State>()) {
  State& s = *state_;
  s.session = main.session();
  s.status = main.StatusText();
  if (main.features().CurrentPhraseTable) s.currentTable = main.features().CurrentPhraseTable(main);
  for (const char* name : kSessionWindows) s.windows << main.TakeForm(QString::fromLatin1(name));
}

UserSession::~UserSession() {
  State& s = *state_;
  for (std::size_t i = 0; i < std::size(kSessionWindows); ++i)
    main_.PutBackForm(QString::fromLatin1(kSessionWindows[i]), s.windows.value(i));
  main_.session() = s.session;
  main_.ShowProjectCaption();
  main_.ShowStatus(s.status);
  try {
    const FeatureRegistry& parts = main_.features();
    if (s.currentTable >= 0 && parts.CurrentPhraseTable && parts.MakePhraseTableCurrent &&
        parts.CurrentPhraseTable(main_) != s.currentTable)
      parts.MakePhraseTableCurrent(main_, s.currentTable);
    if (ChildWindow* active = main_.ActiveForm()) active->EnableMenu();
  } catch (...) {
    LogErrorQuiet(QStringLiteral("ChkSchedPrj"));
  }
}

}  // namespace vok
