// The scheduler window and its check: the rows on screen and in "Sched.lst",
// the editors and commands, and unattended runs of saved projects against
// batch windows and project files that journal what is done to them.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "batch/frmSchedule.h"
#include "batch/sched_conv.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/project_commands.h"
#include "frame/shared_pictures.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/scripted_features.h"
#include "testsupport/test_folder.h"

using vok::SchedEntry;

namespace {

QString Failed() { return vok::ResString(vok::kConversionFailed); }

// The working state of the batch windows: each window's list rows.
using Lists = QMap<QString, QStringList>;

// A project file of the doubles: a line per window, "name=row;row".
QByteArray ProjectBytes(const Lists& lists) {
  QByteArray bytes;
  for (auto it = lists.begin(); it != lists.end(); ++it)
    bytes += it.key().toUtf8() + '=' + it.value().join(';').toUtf8() + '\n';
  return bytes;
}

Lists ParseProject(const QByteArray& bytes) {
  Lists lists;
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    const QString rows = QString::fromUtf8(line.mid(equals + 1));
    lists[QString::fromUtf8(line.left(equals))] =
        rows.isEmpty() ? QStringList() : rows.split(QLatin1Char(';'));
  }
  return lists;
}

// How a batch window's run behaves.
struct RunScript {
  int minutes = 1;  // how long the run takes on the clock
  int failedRows = 0;
  bool hasRun = true;       // false: the window offers no run
  bool asks = false;        // the run asks a question (Yes/No)
  bool throws = false;      // the run fails outright
  bool postsEvent = false;  // the run leaves an event waiting, which journals "event" when it runs
};

struct Program;

// A batch window: it holds its list's rows; its run journals the rows it was
// given and whether the run was unattended.
class FakeBatch : public vok::ChildWindow, public vok::ScheduledRun {
 public:
  FakeBatch(frmMain& main, QString name, Program& program);
  void ShowMenu() override {}
  void MenuProc(const QString&) override {}
  int ScheduledRows() const override { return int(rows.size()); }
  std::optional<vok::RunOutcome> RunScheduled() override;

  QStringList rows;

 private:
  Program& program_;
};

constexpr const char* kBatchWindows[] = {"frmDocConv", "frmXlsConv",  "frmPptConv", "frmHtmlConv",
                                         "frmDBConv",  "frmPathConv", "frmSpecConv"};

// The program around the scheduler: main window, batch windows, project files.
struct Program {
  vok::TestProgramFolder folder;
  vok::ScopedManualClock clock{QDateTime(QDate(2025, 6, 2), QTime(17, 59, 30))};  // a Monday
  vok::ScopedScriptedDialogs ui;
  Lists lists;                    // the user's lists when the program starts
  QMap<QString, RunScript> runs;  // by window
  QStringList journal;
  QString unreadable;  // a project file PrjFileShow cannot read (it logs and changes nothing)
  std::unique_ptr<frmMain> main;

  Program() {
    gvPrjFile() = folder.file("user.qmj");
    gvLastMsg.clear();
  }

  void start() {
    LoadSharedPictures();
    vok::test::ScriptedFeatures parts;
    vok::RegisterScheduler(parts);
    for (const char* name : {"frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmDBConv",
                             "frmPathConv", "frmSpecConv"}) {
      const QString window = name;
      parts.forms.insert(window, [this, window](frmMain& m) -> QWidget* {
        return new FakeBatch(m, window, *this);
      });
    }
    parts.prjFileSave = [this](const QString& path) {
      journal << "save " + QFileInfo(path).fileName();
      return vok::WriteBytes(path, ProjectBytes(shown()));
    };
    parts.prjFileShow = [this](const QString& path, QString* refusal) {
      journal << "show " + QFileInfo(path).fileName();
      if (path == unreadable) {
        LogErrorQuiet("PrjFileShow", vok::MakeFailure(62, path));
        if (refusal) *refusal = "unreadable";
        return false;
      }
      // Every list holds exactly the project's rows afterwards.
      const Lists project = ParseProject(vok::ReadBytes(path));
      for (const char* name : kBatchWindows) {
        if (project.contains(name))
          window(name, true)->rows = project[name];
        else if (FakeBatch* loaded = window(name, false))
          loaded->rows.clear();
      }
      return true;
    };
    main = std::make_unique<frmMain>(std::move(parts));
    for (auto it = lists.begin(); it != lists.end(); ++it)
      window(it.key(), true)->rows = it.value();
    main->show();
    main->StartTick();  // as start-up ends
  }

  FakeBatch* window(const QString& name, bool load) {
    return static_cast<FakeBatch*>(load ? main->Form(name) : main->LoadedForm(name));
  }
  // The lists of the windows loaded, each by its name.
  Lists shown() {
    Lists loaded;
    for (const char* name : kBatchWindows)
      if (FakeBatch* w = window(name, false)) loaded[name] = w->rows;
    return loaded;
  }

  frmSchedule& scheduler() { return *static_cast<frmSchedule*>(main->Form("frmSchedule")); }

  void writeSchedule(const QList<SchedEntry>& rows) {
    vok::WriteSchedLst(vok::ScheduleListFile(), rows);
  }
  QString project(const QString& name, const Lists& projectLists) {
    vok::WriteBytes(folder.file(name), ProjectBytes(projectLists));
    return folder.file(name);
  }
  void at(int hour, int minute, int second = 0, int day = 2) {
    clock->set(QDateTime(QDate(2025, 6, day), QTime(hour, minute, second)));
  }
  // The main window's tick at the clock's time.
  void check() { main->Timer1_Timer(); }
  QStringList ran() const { return journal.filter(" run "); }
  QStringList logLines() const {
    QStringList lines = QString::fromUtf8(vok::ReadBytes(vok::ScheduleLogFile())).split("\r\n");
    lines.removeAll(QString());
    return lines;
  }
  QStringList lastRuns() {
    QStringList texts;
    for (const SchedEntry& row : vok::ReadSchedLst(vok::ScheduleListFile())) texts << row.lastRun;
    return texts;
  }
};

FakeBatch::FakeBatch(frmMain& main, QString name, Program& program)
    : ChildWindow(main), program_(program) {
  setObjectName(name);
}

std::optional<vok::RunOutcome> FakeBatch::RunScheduled() {
  const RunScript script = program_.runs.value(objectName());
  if (!script.hasRun) return std::nullopt;
  program_.journal << objectName() + " run " + rows.join(',') + (gbSchedRun ? "" : " attended");
  program_.clock->set(program_.clock->now().addSecs(60 * script.minutes));
  if (script.asks &&
      vok::MsgBox("文件已存在, 是否覆写?", vok::MsgButtons::kYesNo) == vok::kAnswerYes)
    program_.journal << objectName() + " overwrote";
  if (script.postsEvent) {
    QStringList& journal = program_.journal;
    QTimer::singleShot(0, program_.main.get(), [&journal] { journal << "event"; });
  }
  if (script.throws) vok::Fail(vok::kPermissionDenied, "/out");
  return vok::RunOutcome{true, script.failedRows};
}

SchedEntry Daily(const QString& project, const char* time) {
  return {1, project, "1234567", time, "12/31/9999", {}};
}

QString RowTexts(frmSchedule& window) {
  QStringList rows;
  for (const SchedEntry& row : window.rows().entries()) rows << vok::SchedLine(row);
  return rows.join('|');
}

}  // namespace

class ScheduleWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- the check ----

  void aRowRunsOncePerScheduledMinute() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"a.doc"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.start();
    p.check();  // 17:59:30
    for (int second : {0, 10, 20, 30, 40, 50}) {
      p.at(18, 0, second);
      p.check();
    }
    QCOMPARE(p.ran(), QStringList({"frmDocConv run a.doc"}));
    QCOMPARE(p.logLines(), QStringList({"SchedConv:" + job + ", 18:01 06/02/2025"}));
    QCOMPARE(gvLastMsg, "SchedConv:" + job + ", 18:01 06/02/2025");
    QCOMPARE(p.lastRuns(), QStringList({"18:01 06/02/2025"}));
  }

  // A morning row listed after an evening row runs once a day, not again in
  // the evening's catch-up; the evening row runs once too.
  void everyRowRunsOnceADayWhateverItsPlaceInTheList() {
    Program p;
    const QString evening = p.project("evening.qmj", {{"frmDocConv", {"e.doc"}}});
    const QString morning = p.project("morning.qmj", {{"frmDocConv", {"m.doc"}}});
    p.writeSchedule({Daily(evening, "18:00"), Daily(morning, "08:00")});
    p.at(7, 58);
    p.start();
    for (int minute = 0; minute < 26 * 60; ++minute) {
      p.clock->set(QDateTime(QDate(2025, 6, 2), QTime(7, 58)).addSecs(60 * minute));
      p.check();
    }
    QCOMPARE(p.ran(),
             QStringList({"frmDocConv run m.doc", "frmDocConv run e.doc", "frmDocConv run m.doc"}));
  }

  // Two rows in one minute, and the rows that fall due while they run.
  void rowsDueDuringARunRunInTheSameCheck() {
    Program p;
    const QString a = p.project("a.qmj", {{"frmDocConv", {"a.doc"}}});
    const QString b = p.project("b.qmj", {{"frmHtmlConv", {"b.htm"}}});
    const QString c = p.project("c.qmj", {{"frmXlsConv", {"c.xls"}}});
    const QString d = p.project("d.qmj", {{"frmPptConv", {"d.ppt"}}});
    p.writeSchedule({Daily(d, "19:00"), Daily(a, "18:00"), Daily(b, "18:00"), Daily(c, "18:30")});
    p.runs["frmDocConv"].minutes = 45;
    p.start();
    p.check();
    p.at(18, 0);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run a.doc", "frmHtmlConv run b.htm",
                                   "frmXlsConv run c.xls"}));
    QCOMPARE(p.logLines(), QStringList({"SchedConv:" + a + ", 18:45 06/02/2025",
                                        "SchedConv>" + b + ", 18:46 06/02/2025",
                                        "SchedConv>" + c + ", 18:47 06/02/2025"}));
    // The user's project is never written.
    QVERIFY(p.journal.filter("save ").isEmpty());

    p.at(19, 0);
    p.check();
    QCOMPARE(p.ran().size(), 4);
    QCOMPARE(p.ran().last(), QString("frmPptConv run d.ppt"));
    QCOMPARE(p.logLines().last(), "SchedConv:" + d + ", 19:01 06/02/2025");
  }

  // A minute that passed while the program was busy runs at the next check;
  // minutes before the first check do not.
  void aMissedMinuteRunsAtTheNextCheck() {
    Program p;
    const QString early = p.project("early.qmj", {{"frmDocConv", {"early.doc"}}});
    const QString missed = p.project("missed.qmj", {{"frmDocConv", {"missed.doc"}}});
    p.writeSchedule({Daily(early, "17:00"), Daily(missed, "18:00")});
    p.start();
    p.check();  // 17:59:30: the 17:00 row was before the program's time
    p.at(18, 3);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run missed.doc"}));
  }

  // The events waiting run before the database and the folder windows run,
  // and not between the windows before them.
  void eventsRunBeforeTheDatabaseAndFolderWindows() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}},
                                              {"frmHtmlConv", {"j.htm"}},
                                              {"frmDBConv", {"t1"}},
                                              {"frmPathConv", {"/in"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.runs["frmDocConv"].postsEvent = true;
    p.runs["frmDBConv"].postsEvent = true;
    p.start();
    p.check();
    p.at(18, 0);
    p.check();
    QCOMPARE(p.journal.filter(QRegularExpression(" run |^event$")),
             QStringList({"frmDocConv run j.doc", "frmHtmlConv run j.htm", "event",
                          "frmDBConv run t1", "event", "frmPathConv run /in"}));
  }

  void afterARunTheUserStateIsAsBefore() {
    Program p;
    p.lists = {{"frmDocConv", {"mine.doc"}}, {"frmPathConv", {"/in"}}, {"frmSpecConv", {"s.txt"}}};
    const Lists before = p.lists;
    const QByteArray userFile = ProjectBytes({{"frmDocConv", {"saved.doc"}}});
    vok::WriteBytes(gvPrjFile(), userFile);
    const QString userProject = gvPrjFile();
    const QString job = p.project(
        "job.qmj", {{"frmHtmlConv", {"j.htm"}}, {"frmDBConv", {"t1"}}, {"frmDocConv", {"j.doc"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.start();
    QString captionDuringRun;
    p.runs["frmDocConv"].minutes = 2;
    p.check();
    p.at(18, 0);
    QObject::connect(p.main.get(), &QWidget::windowTitleChanged,
                     [&](const QString& title) { captionDuringRun += title + '|'; });
    p.check();

    // Word, HTML, database: in that order, and never the text-file window.
    QCOMPARE(p.ran(),
             QStringList({"frmDocConv run j.doc", "frmHtmlConv run j.htm", "frmDBConv run t1"}));
    QCOMPARE(p.shown(), before);
    QCOMPARE(gvPrjFile(), userProject);
    QCOMPARE(p.main->windowTitle(), AppTitle() + " - " + userProject);
    QVERIFY(captionDuringRun.contains(AppTitle() + " - " + job));
    QCOMPARE(vok::ReadBytes(userProject), userFile);
    QVERIFY(!gbSchedRun);
    QCOMPARE(p.journal.filter(QRegularExpression("^(save|show)")), QStringList({"show job.qmj"}));
  }

  // Whatever went wrong, the row records string 1014 and the log says so;
  // nothing waited for a user.
  void failedRunsAreRecorded() {
    struct Case {
      const char* what;
      std::function<void(Program&)> arrange;
      QStringList ran;
    };
    const Case cases[] = {
        {"project file gone", [](Program& p) { QFile::remove(p.folder.file("job.qmj")); }, {}},
        {"a run asks",
         [](Program& p) { p.runs["frmDocConv"].asks = true; },
         {"frmDocConv run j.doc", "frmPathConv run /out"}},
        {"a window without a run",
         [](Program& p) { p.runs["frmDocConv"].hasRun = false; },
         {"frmPathConv run /out"}},
        {"failed rows",
         [](Program& p) { p.runs["frmPathConv"].failedRows = 1; },
         {"frmDocConv run j.doc", "frmPathConv run /out"}},
        {"a run fails outright",
         [](Program& p) { p.runs["frmDocConv"].throws = true; },
         {"frmDocConv run j.doc"}},
        // Not even the lists the loader leaves alone run.
        {"the project does not load",
         [](Program& p) { p.unreadable = p.folder.file("job.qmj"); },
         {}},
    };
    for (const Case& c : cases) {
      Program p;
      p.lists = {{"frmPathConv", {"/in"}}};
      const Lists before = p.lists;
      const QString job =
          p.project("job.qmj", {{"frmDocConv", {"j.doc"}}, {"frmPathConv", {"/out"}}});
      p.writeSchedule({Daily(job, "18:00")});
      c.arrange(p);
      p.start();
      p.check();
      p.at(18, 0);
      p.check();
      QVERIFY2(p.ran() == c.ran, c.what);
      QVERIFY2(p.journal.filter("overwrote").isEmpty(), c.what);
      QVERIFY2(p.lastRuns().value(0).startsWith(Failed() + "18:0"), c.what);
      QVERIFY2(p.logLines().value(0).startsWith("SchedConv:" + job + ", " + Failed()), c.what);
      QVERIFY2(p.shown() == before, c.what);
      QVERIFY2(p.ui->messages.isEmpty() && p.ui->unscripted.isEmpty(), c.what);
      QVERIFY2(!gbSchedRun, c.what);
    }
  }

  void aQuestionDuringARunIsLoggedAndAnsweredNo() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDBConv", {"t1"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.runs["frmDBConv"].asks = true;
    p.start();
    p.check();
    p.at(18, 0);
    p.check();
    const QString errors = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QVERIFY(errors.contains("(SchedConv)"));
    QVERIFY(errors.contains("文件已存在, 是否覆写?"));
    QVERIFY(p.journal.filter("overwrote").isEmpty());
  }

  // A row whose weekdays or end date cannot be read is reported once when the
  // list is read and never runs; the rows after it still run.
  void unreadableRowsAreSkipped() {
    Program p;
    const QString bad1 = p.project("bad1.qmj", {{"frmDocConv", {"bad1.doc"}}});
    const QString bad2 = p.project("bad2.qmj", {{"frmDocConv", {"bad2.doc"}}});
    const QString good = p.project("good.qmj", {{"frmDocConv", {"good.doc"}}});
    p.writeSchedule({{1, bad1, "1;2", "18:00", "", ""},
                     {1, bad2, "1", "18:00", "2025-12-31", ""},
                     Daily(good, "18:00")});
    p.start();
    p.check();
    p.at(18, 0);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run good.doc"}));
    const QString unreadable = "SchedLstShow:" + vok::ResString(vok::kUnreadableSchedRow);
    QCOMPARE(p.logLines(), QStringList({unreadable + "1," + bad1 + ",1;2,18:00,,",
                                        unreadable + "1," + bad2 + ",1,18:00,2025-12-31,",
                                        "SchedConv:" + good + ", 18:01 06/02/2025"}));
    const QString errors = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QCOMPARE(errors.count("(SchedLstShow)"), 2);
    QVERIFY(!errors.contains("(ChkSchedPrj)"));
  }

  void nothingDueWritesNothing() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}}});
    p.writeSchedule({{0, job, "1234567", "18:00", "", ""}});
    const QByteArray list = vok::ReadBytes(vok::ScheduleListFile());
    p.start();
    p.check();
    p.at(18, 0);
    p.check();
    QVERIFY(p.journal.isEmpty());
    QCOMPARE(vok::ReadBytes(vok::ScheduleListFile()), list);
    QVERIFY(!QFile::exists(vok::ScheduleLogFile()));
  }

  // The tick checks the program's scheduler, which reads the saved schedule
  // itself: it runs after a restart without the window being opened.
  void theTickRunsTheSavedScheduleWithoutTheWindowOpened() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.start();
    p.check();
    p.at(18, 0, 5);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run j.doc"}));
    QVERIFY(!p.main->LoadedForm("frmSchedule"));
    QCOMPARE(p.lastRuns(), QStringList({"18:01 06/02/2025"}));
    // The window, opened afterwards, shows what the tick recorded.
    QCOMPARE(RowTexts(p.scheduler()), "1," + job + ",1234567,18:00,12/31/9999,18:01 06/02/2025");
  }

  // The window is a view of the scheduler the tick checks: a row edited in
  // the window runs at its new time, and the window shows the run as it ends,
  // also while the window is on screen.
  void theWindowShowsAndEditsTheRowsTheTickRuns() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}}});
    p.writeSchedule({Daily(job, "07:00")});
    p.start();
    frmSchedule& w = p.scheduler();
    p.main->SwitchForm(&w);
    p.check();  // 17:59:30
    w.txtExecTime()->setText("18:00");
    QTest::mouseClick(w.cmdUpdate(), Qt::LeftButton);
    // Deactivated in the window and not yet saved: the check runs what the window shows.
    p.at(18, 0);
    w.rows().SetEntry(0, {0, job, "1234567", "18:00", "12/31/9999", ""});
    p.check();
    QVERIFY(p.ran().isEmpty());

    w.rows().SetEntry(0, Daily(job, "18:30"));
    p.at(18, 30);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run j.doc"}));
    QCOMPARE(w.rows().entry(0).lastRun, QString("18:31 06/02/2025"));
    QCOMPARE(w.lstSched()->model()->index(0, 5).data().toString(), QString("18:31 06/02/2025"));
    QCOMPARE(p.lastRuns(), QStringList({"18:31 06/02/2025"}));
    QCOMPARE(p.main->ActiveForm(), &w);
    QVERIFY(w.isVisible());
  }

  // ---- the window ----

  void showMenuSetsTheMenusAndReadsTheList() {
    Program p;
    p.writeSchedule({Daily("/jobs/a.qmj", "18:00"), {0, "/jobs/b.qmj", "135", "07:05", "", ""}});
    p.start();
    frmSchedule& w = p.scheduler();
    p.writeSchedule({{0, "/jobs/b.qmj", "135", "07:05", "", ""}});
    p.main->SwitchForm(&w);

    QStringList visible;
    for (const char* menu : {"IDM_FILE", "IDM_EDIT"})
      for (QAction* item : p.main->Menu(menu)->actions())
        if (item->isVisible()) visible << item->objectName();
    QCOMPARE(visible, QStringList({"IDM_FILE_OPEN", "IDM_FILE_EXIT", "IDM_EDIT_DELETE"}));
    QCOMPARE(p.main->MenuItem("IDM_FILE_OPEN")->text(), QString("添加文件(&O)..."));
    QVERIFY(!p.main->MenuItem("IDM_VIEW")->isVisible());
    QVERIFY(!p.main->MenuItem("IDM_OPTION")->isVisible());
    QVERIFY(p.main->MenuItem("IDM_WINDOW_SCHEDULE")->isChecked());
    QVERIFY(!p.main->MenuItem("IDM_WINDOW_PHRASEMGR")->isChecked());
    QCOMPARE(p.main->StatusText(), QString("时程设置"));

    QCOMPARE(RowTexts(w), QString("0,/jobs/b.qmj,135,07:05,,"));
    QCOMPARE(w.frame1()->title(), QString("/jobs/b.qmj"));
    QCOMPARE(w.txtExecTime()->text(), QString("07:05"));
    QVERIFY(w.chkWeekDay(1)->isChecked() && !w.chkWeekDay(2)->isChecked() &&
            w.chkWeekDay(5)->isChecked());
    QVERIFY(!w.chkActive()->isChecked());
    QCOMPARE(w.lstSched()->model()->headerData(5, Qt::Horizontal).toString(),
             QString("上次作业时间"));
  }

  void addAppendsARowAndSavesTheList() {
    Program p;
    p.writeSchedule({Daily("/jobs/a.qmj", "08:00")});
    p.start();
    frmSchedule& w = p.scheduler();
    p.ui->answerFiles({"/jobs/new,one.qmj"});
    QTest::mouseClick(w.cmdAddPrj(), Qt::LeftButton);
    QCOMPARE(p.ui->fileRequests.value(0).title, QString("请选择转换专案档名称。"));
    QCOMPARE(p.ui->fileRequests.value(0).filter, QString(vok::kProjectFilter));
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()).last(),
             SchedEntry({1, "/jobs/new,one.qmj", "1234567", "18:00", "12/31/9999", ""}));
    QCOMPARE(w.CurrentRow(), 1);
    QCOMPARE(w.frame1()->title(), QString("/jobs/new,one.qmj"));

    p.ui->cancelFiles();
    p.main->SwitchForm(&w);
    p.main->MenuCommand("IDM_FILE_OPEN");
    QCOMPARE(w.rows().rowCount(), 2);

    // A line of the list cannot hold a line break.
    p.ui->answerFiles({"/jobs/two\nlines.qmj"});
    p.main->MenuCommand("IDM_FILE_OPEN");
    QCOMPARE(w.rows().rowCount(), 2);
    QCOMPARE(p.ui->messages.size(), 1);
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()).size(), 2);
  }

  void updateWritesTheEditorsSortsAndSaves() {
    Program p;
    p.writeSchedule(
        {Daily("/jobs/a.qmj", "08:00"), {1, "/jobs/b.qmj", "1", "18:00", "", "18:01 06/02/2025"}});
    p.start();
    frmSchedule& w = p.scheduler();
    QCOMPARE(w.CurrentRow(), 1);  // the last row read
    w.chkWeekDay(1)->setChecked(false);
    w.chkWeekDay(7)->setChecked(true);
    w.chkWeekDay(3)->setChecked(true);
    w.txtExecTime()->setText("7:05");
    w.txtEndDate()->setText("6/30/2025");
    w.chkActive()->setChecked(false);
    QTest::mouseClick(w.cmdUpdate(), Qt::LeftButton);
    QCOMPARE(RowTexts(w), QString("0,/jobs/b.qmj,37,07:05,06/30/2025,|"
                                  "1,/jobs/a.qmj,1234567,08:00,12/31/9999,"));
    QCOMPARE(w.CurrentRow(), 0);
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()), w.rows().entries());

    // Bad texts show their message and change nothing; an empty end date is accepted.
    const struct {
      const char* time;
      const char* date;
      const char* message;
    } bad[] = {{"7:5", "", "时间格式错误, hh:mm"},
               {"24:00", "", "时间格式错误, hh:mm"},
               {"hh:mm", "", "时间格式错误, hh:mm"},
               {"07:05", "31/12/2025", "日期格式错误, MM/DD/YYYY"}};
    for (const auto& b : bad) {
      w.txtExecTime()->setText(b.time);
      w.txtEndDate()->setText(b.date);
      QTest::mouseClick(w.cmdUpdate(), Qt::LeftButton);
      QCOMPARE(p.ui->messages.last().text, QString(b.message));
    }
    QCOMPARE(p.ui->messages.size(), 4);
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()), w.rows().entries());
    w.txtExecTime()->setText("09:00");
    w.txtEndDate()->setText("");
    QTest::mouseClick(w.cmdUpdate(), Qt::LeftButton);
    QCOMPARE(RowTexts(w), QString("1,/jobs/a.qmj,1234567,08:00,12/31/9999,|"
                                  "0,/jobs/b.qmj,37,09:00,,"));
    QCOMPARE(w.CurrentRow(), 1);
  }

  void deleteRemovesTheCurrentRowAndSaves() {
    Program p;
    p.writeSchedule({Daily("/jobs/a.qmj", "08:00"), Daily("/jobs/b.qmj", "09:00")});
    p.start();
    frmSchedule& w = p.scheduler();
    QTest::mouseClick(w.cmdDelPrj(), Qt::LeftButton);
    QCOMPARE(RowTexts(w), QString("1,/jobs/a.qmj,1234567,08:00,12/31/9999,"));
    QCOMPARE(w.frame1()->title(), QString("/jobs/a.qmj"));
    p.main->SwitchForm(&w);
    p.main->MenuCommand("IDM_EDIT_DELETE");
    QCOMPARE(w.rows().rowCount(), 0);
    QCOMPARE(vok::ReadBytes(vok::ScheduleListFile()), QByteArray());
    QCOMPARE(w.txtExecTime()->text(), QString("hh:mm"));
    QCOMPARE(w.txtEndDate()->text(), QString("MM/DD/YYYY"));
    QVERIFY(!w.chkWeekDay(1)->isChecked() && !w.chkActive()->isChecked());
  }

  // Activate, deactivate and a new project wait for the next save; Cancel
  // reads the file again, OK saves; the window stays shown.
  void unsavedChangesAndOkAndCancel() {
    Program p;
    const QString path = vok::ScheduleListFile();
    p.writeSchedule({Daily("/jobs/a.qmj", "08:00")});
    p.start();
    frmSchedule& w = p.scheduler();
    p.main->SwitchForm(&w);
    QTableView* list = w.lstSched();

    QStringList offered;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      for (QAction* action : menu->actions()) offered << action->objectName();
      menu->actions().at(3)->trigger();  // 不使用
      menu->close();
    });
    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      list->visualRect(list->model()->index(0, 1)).center());
    QCOMPARE(offered,
             QStringList({"mnuSchedADD", "mnuSchedDEL", "mnuSchedActive", "mnuSchedDeActive"}));
    QCOMPARE(w.rows().entry(0).active, 0);
    QVERIFY(!w.chkActive()->isChecked());

    p.ui->answerFiles({"/jobs/other.qmj"});
    const QPoint cell = list->visualRect(list->model()->index(0, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(p.ui->fileRequests.size(), 1);
    QCOMPARE(p.ui->fileRequests.last().fileName, QString("/jobs/a.qmj"));
    QCOMPARE(p.ui->fileRequests.last().folder, QString("/jobs"));
    QCOMPARE(w.rows().entry(0).project, QString("/jobs/other.qmj"));
    QCOMPARE(vok::ReadSchedLst(path).value(0).project, QString("/jobs/a.qmj"));

    QTest::mouseClick(w.cmdCancel(), Qt::LeftButton);
    QCOMPARE(RowTexts(w), QString("1,/jobs/a.qmj,1234567,08:00,12/31/9999,"));
    QVERIFY(!w.OkFlag());
    QVERIFY(w.isVisible());

    w.rows().SetEntry(0, {0, "/jobs/a.qmj", "1", "08:00", "", ""});
    QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
    QVERIFY(w.OkFlag());
    QVERIFY(w.isVisible());
    QCOMPARE(vok::SchedLine(vok::ReadSchedLst(path).value(0)), QString("0,/jobs/a.qmj,1,08:00,,"));
    QVERIFY(w.ShowDlg());
    QCOMPARE(p.main->ActiveForm(), &w);
  }

  // Lines the program cannot read whole are written back as they were, where
  // they stood, by every save, until the row is edited.
  void linesItCannotReadAreKeptAsTheyWere() {
    Program p;
    const QByteArray odd[] = {"weekly job, every Monday", "1;/jobs/semi.qmj;1;08:00;;",
                              "\xff\xfe/jobs/bytes.qmj",  "",
                              "12,/jobs/a.qmj,1,08:00,,", "1,/jobs/short.qmj,1"};
    QByteArray file;
    for (const QByteArray& line : odd) file += line + "\r\n";
    file += vok::SchedLine(Daily("/jobs/b.qmj", "09:00")).toUtf8() + "\r\n";
    QVERIFY(vok::WriteBytes(vok::ScheduleListFile(), file));
    p.start();
    frmSchedule& w = p.scheduler();
    QCOMPARE(w.rows().rowCount(), 7);

    p.ui->answerFiles({"/jobs/new.qmj"});
    QTest::mouseClick(w.cmdAddPrj(), Qt::LeftButton);
    QCOMPARE(vok::ReadBytes(vok::ScheduleListFile()),
             file + vok::SchedLine(vok::NewSchedEntry("/jobs/new.qmj")).toUtf8() + "\r\n");

    // An edited row is written as the program writes rows.
    w.SelectRow(0);
    w.txtExecTime()->setText("07:00");
    QTest::mouseClick(w.cmdUpdate(), Qt::LeftButton);
    const QList<QByteArray> lines = vok::ReadBytes(vok::ScheduleListFile()).split('\n');
    QCOMPARE(lines.size(), 9);
    QVERIFY(!lines.contains(odd[0] + '\r'));
    for (qsizetype i = 1; i < qsizetype(std::size(odd)); ++i)
      QVERIFY2(lines.contains(odd[i] + '\r'), odd[i].constData());
  }

  // Lines that cannot be read (garbage, a time 25:99, bytes that are not
  // text) show as rows that say so and are never active; each is reported
  // once, when the list is first read, and the file keeps them byte for byte.
  void unreadableLinesAreShownReportedOnceAndKept() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}}});
    const QByteArray odd[] = {"weekly job, every Monday",
                              "1," + job.toUtf8() + ",1234567,25:99,12/31/9999,",
                              "1,/jobs/\xff\xfe.qmj\x01,1234567,18:00,,"};
    QByteArray file;
    for (const QByteArray& line : odd) file += line + "\r\n";
    file += vok::SchedLine(Daily(job, "18:00")).toUtf8() + "\r\n";
    QVERIFY(vok::WriteBytes(vok::ScheduleListFile(), file));
    p.start();
    p.check();
    frmSchedule& w = p.scheduler();
    QCOMPARE(w.rows().rowCount(), 4);
    const QString says = vok::ResString(vok::kUnreadableSchedRow);
    for (int row = 0; row < 3; ++row) {
      const QString path =
          w.rows().index(row, vok::SchedListModel::kProjectColumn).data().toString();
      QVERIFY2(path.startsWith(says), qPrintable(path));
      QVERIFY(!w.rows().index(row, vok::SchedListModel::kRunTimeColumn).data().isValid());
      QCOMPARE(w.rows().index(row, 0).data(vok::PictureRowModel::kPictureIdRole).toInt(),
               int(vok::kBmpOff));
      // Neither its box nor the menu makes it active.
      w.SelectRow(row);
      QVERIFY(!w.chkActive()->isChecked());
      w.SCHED_RIGHTMOUSE()->actions().at(2)->trigger();  // 使用
      QCOMPARE(w.rows().index(row, 0).data(vok::PictureRowModel::kPictureIdRole).toInt(),
               int(vok::kBmpOff));
    }
    QCOMPARE(w.rows().index(1, vok::SchedListModel::kProjectColumn).data().toString(),
             says + QString::fromUtf8(odd[1]));
    QCOMPARE(w.rows().index(3, 0).data(vok::PictureRowModel::kPictureIdRole).toInt(),
             int(vok::kBmpOn));

    // Reported once, in the schedule's log and the error log.
    const auto reported = [&] {
      return QString::fromUtf8(vok::ReadBytes(ErrFile())).count("(SchedLstShow)");
    };
    QCOMPARE(reported(), 3);
    QStringList logged = p.logLines();
    QCOMPARE(logged.size(), 3);
    QCOMPARE(logged.value(1), "SchedLstShow:" + says + QString::fromUtf8(odd[1]));
    QVERIFY(w.SchedLstShow());  // the window reads the list again
    p.at(18, 0);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run j.doc"}));
    QCOMPARE(reported(), 3);
    QCOMPARE(p.logLines().size(), 4);

    // Every save writes them back as they were.
    QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
    const QList<QByteArray> lines = vok::ReadBytes(vok::ScheduleListFile()).split('\n');
    for (const QByteArray& line : odd) QVERIFY2(lines.contains(line + '\r'), line.constData());
  }

  // A save that fails is shown: at once after a command; after the check's
  // own save, once the tick has ended and once until a save succeeds again.
  void aListThatCannotBeSavedIsShown() {
    Program p;
    const QString job = p.project("job.qmj", {{"frmDocConv", {"j.doc"}}});
    p.writeSchedule({Daily(job, "18:00")});
    p.start();
    frmSchedule& w = p.scheduler();
    QVERIFY(QFile::remove(vok::ScheduleListFile()));
    QVERIFY(QDir().mkpath(vok::ScheduleListFile()));  // nothing can be written in its place
    const QString shown = vok::ResString(vok::kScheduleSaveFailed) + vok::ScheduleListFile();

    p.ui->answerFiles({"/jobs/new.qmj"});
    QTest::mouseClick(w.cmdAddPrj(), Qt::LeftButton);
    QCOMPARE(p.ui->messages.size(), 1);
    QVERIFY2(p.ui->messages[0].text.startsWith(shown + '\n'), qPrintable(p.ui->messages[0].text));
    QCOMPARE(p.ui->messages[0].icon, vok::MsgIcon::kCritical);
    QVERIFY(QString::fromUtf8(vok::ReadBytes(ErrFile())).contains("(SchedLstSave)"));

    p.ui->messages.clear();
    p.check();
    p.at(18, 0);
    p.check();
    QCOMPARE(p.ran(), QStringList({"frmDocConv run j.doc"}));
    QVERIFY(p.ui->messages.isEmpty());
    QTRY_COMPARE(p.ui->messages.size(), 1);
    QVERIFY(p.ui->messages[0].text.startsWith(shown + '\n'));
    p.at(18, 0, 0, 3);
    p.check();
    QCOMPARE(p.ran().size(), 2);
    QTest::qWait(50);
    QCOMPARE(p.ui->messages.size(), 1);
  }

  void aMissingListShowsNothingAndTheFirstAddCreatesIt() {
    Program p;
    p.start();
    frmSchedule& w = p.scheduler();
    QCOMPARE(w.rows().rowCount(), 0);
    QVERIFY(p.ui->messages.isEmpty());
    // No list yet is no failure: nothing is logged, now or when the window opens again.
    p.main->SwitchForm(&w);
    QVERIFY(!QString::fromUtf8(vok::ReadBytes(ErrFile())).contains("(SchedLstShow)"));
    p.ui->answerFiles({"/jobs/a.qmj"});
    QTest::mouseClick(w.cmdAddPrj(), Qt::LeftButton);
    QCOMPARE(vok::ReadSchedLst(vok::ScheduleListFile()).size(), 1);
  }
};

QTEST_MAIN(ScheduleWindowTest)
#include "schedule_window_test.moc"
