// Scheduled runs in the whole program: the real batch windows, project files
// and main-window tick, with batch runs that journal the rows they are given.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "batch/batch_file_list.h"
#include "batch/batch_kinds.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/end_message.h"
#include "batch/extensions.h"
#include "batch/frmOutputSetting.h"
#include "batch/output_settings.h"
#include "batch/project_file.h"
#include "batch/row_flags.h"
#include "batch/schedule_list.h"
#include "batch/scheduled_run.h"
#include "batch/side_file.h"
#include "frame/app_state.h"
#include "frame/convert_option.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/project_commands.h"
#include "frame/session.h"
#include "frame/shared_pictures.h"
#include "frame/startup.h"
#include "frame/user_folders.h"
#include "program/project_windows.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;

namespace {

constexpr const char* kBatchWindows[] = {"frmDocConv", "frmXlsConv",  "frmPptConv", "frmHtmlConv",
                                         "frmDBConv",  "frmPathConv", "frmSpecConv"};
constexpr int kDoc = MASK_DOCTYPE_DOC | MASK_OPT_CODE;

QStringList Inputs(const BatchWindow& window) {
  QStringList inputs;
  for (int row = 0; row < window.list().rows().Count(); ++row)
    inputs << QFileInfo(window.list().rows().Input(row)).fileName();
  return inputs;
}

// The program with its batch windows, a schedule, and runs that journal the
// window and rows they were given ("attended" when no schedule started them).
// An attended run ends with the run's closing message; a run may fail every row.
struct Program {
  vok::TestProgramFolder folder;
  vok::TestConfigHome home;
  vok::ScopedManualClock clock{QDateTime(QDate(2025, 6, 2), QTime(17, 59, 30))};  // a Monday
  vok::ScopedScriptedDialogs ui;
  std::unique_ptr<frmMain> main;
  QStringList journal;
  bool failRows = false;
  // The session each scheduled run found; each changes the conversion state
  // and the current phrase table, as a real run or project may.
  QList<vok::Session> seen;

  Program() {
    gbOutputSettingOK() = true;
    vok::SharedOutputSettings() = {true, folder.file("out")};
    vok::ProgramFeatures parts;
    parts.forms.remove("frmPhraseMgr");  // it needs the engine
    for (const char* name : kBatchWindows) {
      vok::SetBatchRun(parts, name, [this](BatchWindow& window) {
        journal << window.objectName() + ' ' + Inputs(window).join(',') +
                       (gbSchedRun ? "" : " attended");
        if (gbSchedRun) {
          seen << vok::TheSession();
          SetConvertOption(vok::kTrue, vok::kTrue, vok::kTrue, 0);
          giCurPCT() = 3;
        }
        vok::BatchListModel& rows = window.list().rows();
        if (failRows)
          for (int row = 0; row < rows.Count(); ++row) rows.MarkFailed(row);
        vok::EndMessage(vok::kHtmlConvTitle);
        return vok::RunOutcome{true, failRows ? rows.Count() : 0};
      });
    }
    main = std::make_unique<frmMain>(std::move(parts));
    InitUtility();
    LoadSharedPictures();
    main->show();
    main->StartTick();  // as start-up ends
  }

  BatchWindow& window(const char* name) {
    return *qobject_cast<BatchWindow*>(main->Form(QString::fromLatin1(name)));
  }
  // A file of the program folder, made with one byte in it.
  QString file(const QString& name) const {
    const QString path = folder.file(name);
    QDir().mkpath(QFileInfo(path).path());
    vok::WriteBytes(path, "x");
    return path;
  }
  vok::ProjectFileRow row(const QString& input, std::int32_t word = kDoc) const {
    return {file(input), "1", "", vok::TypeWordOf(word), folder.file("o/" + input), word};
  }
  QString project(const QString& name, const vok::Project& project) const {
    vok::WriteBytes(folder.file(name), *vok::WriteProject(project));
    return folder.file(name);
  }
  void schedule(const QString& project, const char* time = "18:00") {
    vok::WriteSchedLst(vok::SchedLstPath(), {{1, project, "1234567", time, "", ""}});
  }
  void tick(int hour, int minute, int second) {
    clock->set(QDateTime(QDate(2025, 6, 2), QTime(hour, minute, second)));
    main->Timer1_Timer();
  }
  QString lastRun() const { return vok::ReadSchedLst(vok::SchedLstPath()).value(0).lastRun; }
  QStringList logLines() const {
    QStringList lines = QString::fromUtf8(vok::ReadBytes(vok::ScheduleLogFile())).split("\r\n");
    lines.removeAll(QString());
    return lines;
  }
};

// The real message boxes and dialogs for the scope, and a watchdog that closes
// whatever modal window is still open after a while, so that no test waits forever.
class RealDialogs {
 public:
  RealDialogs() : previous_(vok::InstallDialogs(nullptr)) {
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (QWidget* open = QApplication::activeModalWidget()) open->close();
    });
    watchdog_.start(10000);
  }
  ~RealDialogs() { vok::InstallDialogs(std::move(previous_)); }

 private:
  std::unique_ptr<vok::Dialogs> previous_;
  QTimer watchdog_;
};

// The user's session as the screen and the next save show it.
QStringList Session(Program& p) {
  QStringList s;
  for (const char* name : kBatchWindows) {
    auto* window = qobject_cast<BatchWindow*>(p.main->LoadedForm(name));
    if (!window) {
      s << QString(name) + " not loaded";
      continue;
    }
    const vok::BatchListModel& rows = window->list().rows();
    for (int r = 0; r < rows.Count(); ++r)
      s << QString("%1 row %2|%3|%4|%5|%6|%7")
               .arg(name, rows.StateText(r), rows.Input(r), rows.Output(r))
               .arg(rows.RowWord(r))
               .arg(rows.StatePicture(r))
               .arg(rows.IsHidden(r));
    for (const QComboBox* box : window->findChildren<QComboBox*>())
      s << QString("%1 %2 %3/%4")
               .arg(name, box->objectName())
               .arg(box->currentIndex())
               .arg(box->count());
    for (const QAction* button : window->findChildren<QToolBar*>().value(0)->actions())
      s << QString("%1 %2 %3%4")
               .arg(name, button->objectName())
               .arg(button->isEnabled())
               .arg(button->isVisible());
  }
  for (const QMenu* menu : p.main->findChildren<QMenu*>())
    for (const QAction* item : menu->actions())
      s << QString("%1 %2%3%4 %5")
               .arg(item->objectName())
               .arg(item->isEnabled())
               .arg(item->isVisible())
               .arg(item->isChecked())
               .arg(item->text());
  for (const char* window : {"frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmPathConv",
                             "frmDBConv", "frmSpecConv"})
    s << QString("loaded %1 %2").arg(window).arg(p.main->LoadedForm(window) != nullptr);
  const frmOutputSetting& settings = frmOutputSetting::Instance();
  s << QString("output %1 %2 %3 %4 %5")
           .arg(settings.FolderChosen())
           .arg(settings.FolderText())
           .arg(vok::SharedOutputSettings().opSelectDir)
           .arg(vok::SharedOutputSettings().strDir)
           .arg(gbOutputSettingOK());
  s << "html " + dlgHtmlSelect::Instance().ExtText() + ' ' + gcolHtmlExt().join(',');
  s << "active " + (p.main->ActiveForm() ? p.main->ActiveForm()->objectName() : QString());
  s << "project " + gvPrjFile() << "caption " + p.main->windowTitle()
    << "status " + p.main->StatusText();
  return s;
}

}  // namespace

class ScheduleProgramTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The run uses windows of its own: the user's lists (with rows whose input
  // is gone or that failed before), boxes, toolbars, menus, settings, the
  // window on screen and the project stay as they were, and windows the user
  // never opened stay unopened, so the next save writes no side file.
  void aScheduledRunLeavesTheSessionAsItWas() {
    Program p;
    p.failRows = true;
    vok::Project job;
    job.outputToFolder = false;
    job.outputFolder = "/sched/out";
    job.htmlExtensions = "*.sch\r\n";
    job.windows[vok::kProjectDoc] = {true, {1, 0}, {p.row("j.doc")}};
    job.windows[vok::kProjectHtml] = {true, {0, 1}, {p.row("j.htm", 0)}};
    job.windows[vok::kProjectSpec] = {true, {0, 1, 0}, {p.row("j.txt", 0)}};
    job.folders = {true, 0, 0, 0, {{p.folder.file("in"), p.folder.file("out2"), 0, true}}};
    const QString side = p.folder.file("job.DBL");
    QVERIFY(vok::WriteSideFile(side, {p.folder.file("job.qmj"), 0, 0, 1, {}, {}, {}, {}}));
    job.sideFiles = {side};
    const QString jobPath = p.project("job.qmj", job);
    const QByteArray jobFile = vok::ReadBytes(jobPath);
    p.schedule(jobPath);

    // The user's project, saved; then rows added whose input goes, or that fail.
    BatchWindow& doc = p.window("frmDocConv");
    doc.cbCodeConv->setCurrentIndex(2);
    doc.list().rows().Append({{p.file("u.doc"), p.folder.file("o/u.doc"), kDoc, {}}});
    BatchWindow& html = p.window("frmHtmlConv");
    html.list().rows().Append({{p.file("u.htm"), p.folder.file("o/u.htm"), 0, {}}});
    gvPrjFile() = p.folder.file("user.qmj");
    QVERIFY(PrjFileSave(gvPrjFile()));
    const QByteArray saved = vok::ReadBytes(gvPrjFile());
    doc.list().rows().Append({{p.file("gone.doc"), p.folder.file("o/gone.doc"), kDoc, {}},
                              {p.file("failed.doc"), p.folder.file("o/failed.doc"), kDoc, {}}});
    QFile::remove(p.folder.file("gone.doc"));
    doc.list().rows().MarkFailed(2);
    p.main->SwitchForm(&html);
    html.MenuProc("IDM_VIEW_LISTNEW");
    p.main->ShowProjectCaption();
    p.tick(17, 59, 30);  // the first tick loads the scheduler
    SetConvertOption(0, 0, 0, vok::kTrue);
    giCurPCT() = 1;
    const QStringList before = Session(p);
    const vok::Session userSession = p.main->session();
    QVERIFY(html.Button("RUN")->isEnabled() && p.main->MenuItem("IDM_FILE_RUN")->isEnabled());

    p.tick(18, 0, 5);

    QCOMPARE(p.journal, QStringList({"frmDocConv j.doc", "frmHtmlConv j.htm", "frmPathConv in"}));
    QCOMPARE(p.lastRun(), vok::ResString(vok::kConversionFailed) + "18:00 06/02/2025");
    QCOMPARE(Session(p), before);
    QVERIFY(p.main->session() == userSession);
    QCOMPARE(giCurPCT(), 1);
    QCOMPARE(p.main->session().convert.type, 7);
    // The project ran in a session of its own, not in a copy of the user's.
    QVERIFY(!p.seen.isEmpty());
    QCOMPARE(p.seen.first().prjFile, jobPath);
    QVERIFY(p.seen.first().convert == vok::ConvertState{});
    QCOMPARE(vok::ReadBytes(gvPrjFile()), saved);
    // Nor does the run write its own project: its failed rows are in the error log.
    QCOMPARE(vok::ReadBytes(jobPath), jobFile);
    QVERIFY(PrjFileSave(gvPrjFile()));
    QVERIFY(!QFile::exists(vok::SideFilePath(gvPrjFile())));
    QVERIFY(p.ui->messages.isEmpty() && p.ui->unscripted.isEmpty());
    QVERIFY(!gbSchedRun);
  }

  // A second start is refused while the program runs. However long its
  // message waits, that start runs no scheduled project: the due job is left
  // to the program that runs, and nothing is written.
  void aRefusedSecondStartRunsNoSchedule() {
    Program p;
    vok::Project job;
    job.windows[vok::kProjectDoc] = {true, {0, 0}, {p.row("j.doc")}};
    p.schedule(p.project("job.qmj", job));
    const QByteArray schedule = vok::ReadBytes(vok::SchedLstPath());
    p.clock->set(QDateTime(QDate(2025, 6, 2), QTime(18, 0, 5)));  // the job's minute
    QLockFile running(vok::InstanceLockFile());
    QVERIFY(running.tryLock(0));

    vok::ProgramFeatures parts;
    frmMain second(std::move(parts));
    second.Timer1()->setInterval(10);
    bool ticking = true;
    RealDialogs real;
    QTimer::singleShot(500, [&] {
      ticking = second.Timer1()->isActive();
      if (QWidget* open = QApplication::activeModalWidget()) open->close();
    });
    const vok::StartupResult started = vok::Startup(second);

    QVERIFY(!started.running);
    QVERIFY(!ticking);
    QVERIFY(p.journal.isEmpty());
    QCOMPARE(vok::ReadBytes(vok::SchedLstPath()), schedule);
    QVERIFY(!QFile::exists(vok::ScheduleLogFile()));
  }

  // A phrase table or side file that is gone is a warning of the load, logged;
  // the project runs. A project that breaks the format runs nothing, and the
  // schedule's log says why.
  void loadWarningsLetTheProjectRunAndARefusedProjectIsSkipped() {
    Program p;
    vok::Project job;
    job.windows[vok::kProjectDoc] = {true, {0, 0}, {p.row("j.doc")}};
    job.windows[vok::kProjectHtml] = {true, {0, 0}, {p.row("j.htm", 0)}};
    job.tables = {{p.folder.file("gone.pct"), true, 3}};
    job.sideFiles = {p.folder.file("gone.DBL")};
    const QString good = p.project("job.qmj", job);
    const QString bad = p.folder.file("bad.qmj");
    vok::WriteBytes(bad, "\"Header\",0,1,-1,-1,-1,-1\r\nrubbish\r\n");
    vok::WriteSchedLst(vok::SchedLstPath(), {{1, good, "1234567", "18:00", "", ""},
                                             {1, bad, "1234567", "18:00", "", ""}});
    p.tick(17, 59, 30);
    p.tick(18, 0, 5);

    QCOMPARE(p.journal, QStringList({"frmDocConv j.doc", "frmHtmlConv j.htm"}));
    const QStringList log = p.logLines();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], "SchedConv:" + good + ", 18:00 06/02/2025");
    QVERIFY2(log[1].startsWith("SchedConv>" + bad + ", " + vok::ResString(vok::kConversionFailed) +
                               "18:00 06/02/2025 - " + vok::ResString(vok::kProjectFormatError) +
                               bad + " (" + vok::ResString(vok::kPrjLine).arg(2)),
             qPrintable(log[1]));
    const QString errors = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QVERIFY(errors.contains(p.folder.file("gone.pct")));
    QVERIFY(errors.contains(p.folder.file("gone.DBL")));
  }

  // The user leaves a run's closing message open over the job's minute: the
  // job runs at its minute, inside the box's own loop, and the box stays.
  void aJobRunsAtItsMinuteWhileARunsMessageWaits() {
    Program p;
    vok::Project job;
    job.windows[vok::kProjectDoc] = {true, {0, 0}, {p.row("j.doc")}};
    p.schedule(p.project("job.qmj", job));
    BatchWindow& html = p.window("frmHtmlConv");
    html.list().rows().Append({{p.file("u.htm"), p.folder.file("o/u.htm"), 0, {}}});
    p.main->SwitchForm(&html);
    p.tick(17, 59, 30);

    QStringList seen;
    RealDialogs real;
    QTimer::singleShot(0, [&] {
      p.tick(18, 0, 5);  // Timer1 fires while the box waits
      const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      seen << p.journal.join('|') << (box && box->isVisible() ? "box open" : "no box");
      if (QWidget* open = QApplication::activeModalWidget()) open->close();
    });
    html.MenuProc("IDM_FILE_RUN");

    QCOMPARE(seen, QStringList({"frmHtmlConv u.htm attended|frmDocConv j.doc", "box open"}));
    QCOMPARE(p.lastRun(), QString("18:00 06/02/2025"));
    QCOMPARE(Inputs(html), QStringList({"u.htm"}));
    QVERIFY(html.Button("RUN")->isEnabled());
  }

  // A dialog in which the user edits holds the job until it closes; the wait
  // is logged.
  void theOutputSettingsDialogHoldsTheJobUntilItCloses() {
    Program p;
    vok::Project job;
    job.windows[vok::kProjectDoc] = {true, {0, 0}, {p.row("j.doc")}};
    const QString jobPath = p.project("job.qmj", job);
    p.schedule(jobPath);
    BatchWindow& html = p.window("frmHtmlConv");
    p.main->SwitchForm(&html);
    p.tick(17, 59, 30);

    QStringList seen;
    RealDialogs real;
    QTimer::singleShot(0, [&] {
      p.tick(18, 0, 5);
      p.tick(18, 1, 5);
      seen << "ran: " + p.journal.join('|');
      frmOutputSetting::Instance().reject();
    });
    html.MenuProc("IDM_OPTION_SETTING");
    p.tick(18, 2, 5);

    QCOMPARE(seen, QStringList({"ran: "}));
    QCOMPARE(p.journal, QStringList({"frmDocConv j.doc"}));
    QCOMPARE(p.lastRun(), QString("18:02 06/02/2025"));
    QCOMPARE(p.logLines(),
             QStringList({"SchedConv:" + jobPath + ", " + vok::ResString(vok::kWaitingForDialog) +
                              "文件信息夹设置: 18:00 06/02/2025",
                          "SchedConv:" + jobPath + ", 18:02 06/02/2025"}));
  }

  // The program's first tick, held before anything has read the schedule,
  // logs the wait for the saved rows, which run once the dialog has closed.
  void aDialogHoldsTheFirstTickToo() {
    Program p;
    vok::Project job;
    job.windows[vok::kProjectDoc] = {true, {0, 0}, {p.row("j.doc")}};
    const QString jobPath = p.project("job.qmj", job);
    p.schedule(jobPath);
    BatchWindow& html = p.window("frmHtmlConv");
    p.main->SwitchForm(&html);

    RealDialogs real;
    QTimer::singleShot(0, [&] {
      p.tick(18, 0, 5);
      frmOutputSetting::Instance().reject();
    });
    html.MenuProc("IDM_OPTION_SETTING");
    p.tick(18, 1, 5);

    QCOMPARE(p.journal, QStringList({"frmDocConv j.doc"}));
    QCOMPARE(p.logLines(),
             QStringList({"SchedConv:" + jobPath + ", " + vok::ResString(vok::kWaitingForDialog) +
                              "文件信息夹设置: 18:00 06/02/2025",
                          "SchedConv:" + jobPath + ", 18:01 06/02/2025"}));
  }
};

QTEST_MAIN(ScheduleProgramTest)
#include "schedule_program_test.moc"
