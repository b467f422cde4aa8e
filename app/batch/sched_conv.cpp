#include "batch/sched_conv.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>

#include "batch/run_rows.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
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
    if (name == QLatin1String("frmDBConv") || name == QLatin1String("frmPathConv"))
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

}  // namespace

bool SchedConv(frmMain& main, const QString& project) {
  UnattendedRun unattended;
  if (!QFileInfo(project).isFile()) return false;
  // Anything logged from here on (a message nobody answered, a project that
  // did not load, a row that failed) makes the run a failed one.
  const int logged = ErrorRecordsLogged();
  try {
    gvPrjFile = project;
    main.ShowProjectCaption();
    const ProgramParts& parts = main.parts();
    if (!parts.PrjFileShow) Fail(kInvalidCall, QStringLiteral("PrjFileShow"));
    // A project that cannot be read must not leave the user's lists to run.
    if (parts.ClearProjectLists) parts.ClearProjectLists();
    parts.PrjFileShow(project);
    QCoreApplication::processEvents();
    // The lists of a project that did not load are not the project's.
    if (ErrorRecordsLogged() != logged) return false;
    const bool completed = RunWindows(main);
    return completed && ErrorRecordsLogged() == logged;
  } catch (...) {
    LogErrorQuiet(kSchedConv);
    return false;
  }
}

ProjectSnapshot::ProjectSnapshot(frmMain& main) : main_(main), project_(gvPrjFile) {
  const QString procedure = QStringLiteral("ChkSchedPrj");
  try {
    if (!folder_.isValid()) Fail(kPathFileAccess, folder_.errorString());
    if (!main.parts().PrjFileSave) Fail(kInvalidCall, QStringLiteral("PrjFileSave"));
    const QString file = folder_.filePath(QStringLiteral("working.qmj"));
    taken_ = main.parts().PrjFileSave(file);
    if (!taken_) LogErrorQuiet(procedure, MakeFailure(kPathFileAccess, file));
  } catch (...) {
    LogErrorQuiet(procedure);
  }
}

void ProjectSnapshot::Restore() {
  try {
    if (taken_) main_.parts().PrjFileShow(folder_.filePath(QStringLiteral("working.qmj")));
  } catch (...) {
    LogErrorQuiet(QStringLiteral("ChkSchedPrj"));
  }
  gvPrjFile = project_;
  main_.ShowProjectCaption();
}

}  // namespace vok
