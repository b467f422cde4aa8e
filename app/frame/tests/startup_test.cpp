// Start-up against the real engine in a program folder of the test's own: the
// character tables, the phrase-table list, the windows it leaves, and the
// refusal of a second instance.
#include "frame/startup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "frame/app_state.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "frame/table_list.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "table_files.h"
#include "tests/test_children.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// The files of the built program folder that start-up reads.
const QStringList kEngineFiles =
    QStringList{"libVokC.so", vok::kMasterTableFile} + vok::test::CharTableFiles();

QString Built(const QString& name) { return QDir(VOK_BUILT_PROGRAM_DIR).filePath(name); }

// Links the engine and its tables into the folder, leaving out the names given.
void LinkEngine(const vok::TestProgramFolder& folder, const QStringList& omit = {}) {
  for (const QString& name : kEngineFiles)
    if (!omit.contains(name)) QVERIFY(QFile::link(Built(name), folder.file(name)));
}

// A list of one table, written by the engine itself into the folder.
void WriteOneTableList(const vok::TestProgramFolder& folder) {
  VokHandle env = nullptr, stmt = nullptr, table = nullptr;
  VokC::_VokCreateEnv(&env);
  QCOMPARE(VokC::_VokCreateStmt(env, &stmt, 10), 0);
  QCOMPARE(VokC::_VokNewPCT(stmt, QFile::encodeName(folder.file("mine.pct")).constData(), &table),
           0);
  QCOMPARE(VokC::_VokSaveLST(stmt, QFile::encodeName(folder.file("PCTS.LST")).constData()), 0);
}

QString ReturnPattern() { return QStringLiteral("\nReturn : -?\\d+$"); }

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  struct Run {
    QStringList journal;
    QStringList calls;
    std::unique_ptr<frmMain> main;
    vok::StartupResult result;
    std::function<void()> whileProjectOpens;

    void start() {
      vok::test::ScriptedFeatures parts = vok::test::AllTestParts(journal);
      parts.initUtility = [this] { calls << "InitUtility"; };
      parts.prjFileShow = [this](const QString& path, QString*) {
        calls << "PrjFileShow " + path;
        if (whileProjectOpens) whileProjectOpens();
        return true;
      };
      main = std::make_unique<frmMain>(std::move(parts));
      result = vok::Startup(*main);
    }
  };

 private Q_SLOTS:
  void init() { vok::test::ForgetEngine(); }

  void characterTables_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("message");  // "path", "bare" or "none"
    QTest::newRow("slot 0") << QStringList{"big5-gb.cct"} << "path";
    QTest::newRow("slot 1") << QStringList{"gb-big5.cct"} << "path";
    QTest::newRow("slots 0 and 1") << QStringList{"big5-gb.cct", "gb-big5.cct"} << "path";
    QTest::newRow("slot 9") << QStringList{"SU-SD.CCT"} << "bare";
    for (const char* name : {"TD-TU.CCT", "SD-SU.CCT", "TD-SU.CCT", "SD-TU.CCT", "TU-SU.CCT",
                             "SU-TU.CCT", "TU-TD.CCT"})
      QTest::newRow(name) << QStringList{name} << "none";
    QTest::newRow("slots 2 to 8") << QStringList{"TD-TU.CCT", "SD-SU.CCT", "TD-SU.CCT", "SD-TU.CCT",
                                                 "TU-SU.CCT", "SU-TU.CCT", "TU-TD.CCT"}
                                  << "none";
  }
  void characterTables() {
    QFETCH(QStringList, missing);
    QFETCH(QString, message);
    vok::TestProgramFolder folder;
    LinkEngine(folder, missing);
    WriteOneTableList(folder);
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();

    if (message == "none") {
      QVERIFY(run.result.running);
      QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.value(0).text));
      return;
    }
    QVERIFY(!run.result.running);
    QVERIFY(run.result.exitCode != 0);
    QCOMPARE(ui->messages.size(), 1);
    const vok::MessageRequest& shown = ui->messages[0];
    const QString prefix = message == "path" ? folder.file(missing[0]) + " " : QString();
    QVERIFY2(QRegularExpression(
                 "^" + QRegularExpression::escape(prefix + vok::ResString(vok::kNotValidFile)) +
                 ReturnPattern())
                 .match(shown.text)
                 .hasMatch(),
             qPrintable(shown.text));
    QCOMPARE(shown.icon, vok::MsgIcon::kCritical);
    QCOMPARE(shown.title, QString("Vokar"));
    QVERIFY(!run.main->LoadedForm("frmPhraseMgr"));
  }

  // A list that cannot be loaded is reported and start-up goes on without user
  // tables; a list that is there but refused is kept under another name first.
  void tableListProblems_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no list at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("refused") << QByteArray("not a table list\r\n");
  }
  void tableListProblems() {
    QFETCH(QByteArray, content);
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    const QString list = vok::TableListFile();
    if (!content.isEmpty()) QVERIFY(vok::WriteBytes(list, content));
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();

    QVERIFY(run.result.running);
    QCOMPARE(ui->messages.size(), 1);
    const QStringList lines = ui->messages[0].text.split('\n');
    QCOMPARE(lines[0], vok::ResString(vok::kSomeTablesLost));
    QVERIFY2(QRegularExpression("^Return : -\\d+$").match(lines.value(1)).hasMatch(),
             qPrintable(lines.value(1)));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kCritical);
    QCOMPARE(glPCTNum, 0);
    QCOMPARE(run.main->ActiveForm()->objectName(), QString("frmPhraseMgr"));

    if (content.isEmpty()) {
      QCOMPARE(lines.size(), 2);
      QVERIFY(!QFile::exists(list + ".bak"));
    } else {
      QCOMPARE(lines.value(2), vok::ResString(vok::kListKeptAs) + list + ".bak");
      QCOMPARE(vok::ReadBytes(list + ".bak"), content);
      QCOMPARE(vok::ReadBytes(list), content);
    }
  }

  // The engine skips a listed table that does not load; start-up names every
  // one of them and keeps the list before anything rewrites it.
  void tablesThatDoNotLoadAreNamedAndTheListKept() {
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    const QStringList names = {"good1.pct", "missing.pct", "good2.pct", "damaged.pct"};
    {
      VokHandle env = nullptr, stmt = nullptr, table = nullptr;
      VokC::_VokCreateEnv(&env);
      QCOMPARE(VokC::_VokCreateStmt(env, &stmt, 10), 0);
      for (const QString& name : names)
        QCOMPARE(VokC::_VokNewPCT(stmt, QFile::encodeName(folder.file(name)).constData(), &table),
                 0);
      QCOMPARE(VokC::_VokSaveLST(stmt, QFile::encodeName(folder.file("PCTS.LST")).constData()), 0);
      vok::EngineLibrary::instance().close();
    }
    QVERIFY(QFile::remove(folder.file("missing.pct")));
    QVERIFY(vok::WriteBytes(folder.file("damaged.pct"), "not a table"));
    const QString list = vok::TableListFile();
    const QByteArray original = vok::ReadBytes(folder.file("PCTS.LST"));
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();

    QVERIFY(run.result.running);
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text.split('\n'),
             QStringList({vok::ResString(vok::kSomeTablesLost), folder.file("missing.pct"),
                          folder.file("damaged.pct"),
                          vok::ResString(vok::kListKeptAs) + list + ".bak"}));
    QCOMPARE(vok::ReadBytes(list + ".bak"), original);
    QCOMPARE(glPCTNum, 2);
    QCOMPARE(vok::ReadTablePath(glPCTHandle[0]), folder.file("good1.pct"));
    QCOMPARE(vok::ReadTablePath(glPCTHandle[1]), folder.file("good2.pct"));
  }

  // Without its master phrase table the engine converts without the phrase
  // rules: start-up says so, naming the file the engine looked for, and goes on.
  void aMissingOrDamagedMasterTableIsReported_data() {
    QTest::addColumn<QByteArray>("master");  // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("damaged") << QByteArray("not a phrase table");
  }
  void aMissingOrDamagedMasterTableIsReported() {
    QFETCH(QByteArray, master);
    vok::TestProgramFolder folder;
    // The engine looks beside its own file, a link resolved: a copy here.
    LinkEngine(folder, {"libVokC.so", "master.cpt"});
    QVERIFY(QFile::copy(Built("libVokC.so"), folder.file("libVokC.so")));
    if (!master.isEmpty()) QVERIFY(vok::WriteBytes(folder.file("master.cpt"), master));
    WriteOneTableList(folder);
    vok::EngineLibrary::instance().close();
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();

    QVERIFY(run.result.running);
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY2(QRegularExpression("^" +
                                QRegularExpression::escape(vok::ResString(vok::kNoMasterTable) +
                                                           folder.file("master.cpt")) +
                                ReturnPattern())
                 .match(ui->messages[0].text)
                 .hasMatch(),
             qPrintable(ui->messages[0].text));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kExclamation);
    QCOMPARE(glPCTNum, 1);
    QCOMPARE(run.main->ActiveForm()->objectName(), QString("frmPhraseMgr"));
  }

  void aKeptListNeverReplacesAnEarlierOne() {
    vok::TestProgramFolder folder;
    const QString list = folder.file("PCTS.LST");
    QVERIFY(vok::WriteBytes(list, "third"));
    QVERIFY(vok::WriteBytes(list + ".bak", "first"));
    QVERIFY(vok::WriteBytes(list + ".bak.2", "second"));
    QCOMPARE(vok::KeepRefusedTableList(list), list + ".bak.3");
    QCOMPARE(vok::ReadBytes(list + ".bak"), QByteArray("first"));
    QCOMPARE(vok::ReadBytes(list + ".bak.3"), QByteArray("third"));
  }

  void aListFillsTheTableArrays() {
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    WriteOneTableList(folder);
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();
    QVERIFY(run.result.running);
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(glPCTNum, 1);
    QCOMPARE(glPCTHandle.size(), 3);
    QCOMPARE(glPCTStatus.size(), 3);
    QVERIFY(glPCTHandle[0] != nullptr);
    QVERIFY(ghStmt != nullptr);
  }

  // Start-up leaves the instant window loaded and hidden, the output settings
  // loaded and hidden, the default project named, and the phrase-table manager
  // as the visible child, reached by an ordinary switch.
  void startupEndsWithThePhraseManager_data() {
    QTest::addColumn<bool>("defaultProject");
    QTest::newRow("no default project") << false;
    QTest::newRow("default project") << true;
  }
  void startupEndsWithThePhraseManager() {
    QFETCH(bool, defaultProject);
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    WriteOneTableList(folder);
    const QString project = vok::DefaultProjectFile();
    if (defaultProject) QVERIFY(vok::WriteBytes(project, "Header"));
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();

    QVERIFY(run.result.running);
    QCOMPARE(run.journal, QStringList({"frmOnlineConv.load", "frmOutputSetting.load",
                                       "frmOnlineConv.ShowMenu hidden", "frmPhraseMgr.load",
                                       "frmPhraseMgr.ExitHook", "frmOnlineConv.ExitHook shown",
                                       "frmPhraseMgr.ShowMenu"}));
    QStringList calls{"InitUtility"};
    if (defaultProject) calls << "PrjFileShow " + project;
    QCOMPARE(run.calls, calls);

    frmMain& main = *run.main;
    QVERIFY(main.isVisible());
    QCOMPARE(main.ActiveForm()->objectName(), QString("frmPhraseMgr"));
    QVERIFY(!main.LoadedForm("frmOnlineConv")->isVisible());
    QVERIFY(!main.LoadedForm("frmOutputSetting")->isVisible());
    QCOMPARE(main.PressedButton(), QString("PhraseMgr"));
    QCOMPARE(gvPrjFile(), project);
    QCOMPARE(main.windowTitle(), "Vokar - " + project);
    QCOMPARE(main.dlgPrjFile.filter,
             QString("QMJ 专案文件 (*.qmj)|*.qmj|QMK 专案文件 (*.qmk)|*.qmk|"));
    QCOMPARE(main.dlgPrjFile.folder, vok::StateFolder());
    QCOMPARE(main.dlgPrjFile.defaultSuffix, QString("qmj"));
    QCOMPARE(QDir::currentPath(), vok::DataFolder());
    QVERIFY(!LogEnabled());
    QVERIFY(!QFile::exists(project + ".bak"));
  }

  // The scheduler's tick starts when start-up has finished: a tick while
  // start-up still opens the default project (or waits on a message) runs nothing.
  void theTickStartsWhenStartUpHasFinished() {
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    WriteOneTableList(folder);
    QVERIFY(vok::WriteBytes(vok::DefaultProjectFile(), "Header"));
    vok::ScopedScriptedDialogs ui;
    Run run;
    bool ticking = true;
    run.whileProjectOpens = [&] {
      ticking = run.main->Timer1()->isActive();
      run.main->Timer1_Timer();
    };
    run.start();

    QVERIFY(run.result.running);
    QVERIFY(!ticking);
    QVERIFY(run.journal.filter("ChkSchedPrj").isEmpty());
    QVERIFY(run.main->Timer1()->isActive());
    run.main->Timer1_Timer();
    QCOMPARE(run.journal.filter("ChkSchedPrj").size(), 1);
  }

  void missingEngineLibrary() {
    vok::TestProgramFolder folder;
    LinkEngine(folder, {"libVokC.so"});
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();
    QVERIFY(!run.result.running);
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY2(ui->messages[0].text.contains(folder.file("libVokC.so")),
             qPrintable(ui->messages[0].text));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kCritical);
  }

  // The statement cannot be created: the program says so and ends.
  void noStatement() {
    vok::TestProgramFolder folder;
    QVERIFY(QFile::link(QDir(VOK_STMT_FAIL_ENGINE_DIR).filePath("libVokC.so"),
                        folder.file("libVokC.so")));
    vok::ScopedScriptedDialogs ui;
    Run run;
    run.start();
    QVERIFY(!run.result.running);
    QVERIFY(run.result.exitCode != 0);
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kNoStatement) + "\nReturn : -12");
    QVERIFY(!run.main->LoadedForm("frmPhraseMgr"));
  }

  // Where no file can be made in the user's state folder, the lock is taken in
  // the user's runtime folder, under a name of that state folder.
  void anUnwritableStateFolderLocksInTheRuntimeFolder() {
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    vok::TestProgramFolder folder;
    const QString ownStateFolder = vok::StateFolder();
    qputenv("XDG_STATE_HOME", "/proc");  // nothing can be created there
    const QString lockPath = vok::RuntimeInstanceLock(vok::StateFolder());
    QVERIFY(lockPath.startsWith(runtime.path() + "/"));
    QVERIFY(lockPath != vok::RuntimeInstanceLock(ownStateFolder));

    {
      QLockFile running(lockPath);
      QVERIFY(running.tryLock(0));
      vok::ScopedScriptedDialogs ui;
      Run run;
      run.start();
      QVERIFY(!run.result.running);
      QCOMPARE(ui->messages.size(), 1);
      QCOMPARE(ui->messages[0].text, vok::ResString(vok::kAlreadyRunning));
    }
    {
      // Alone, the program takes the lock there (and then finds no engine in /proc).
      vok::ScopedScriptedDialogs ui;
      Run run;
      run.start();
      QLockFile probe(lockPath);
      qint64 holder = 0;
      QVERIFY(probe.getLockInfo(&holder, nullptr, nullptr));
      QCOMPARE(holder, QCoreApplication::applicationPid());
      // The folder is named, and the program goes on (to find no engine in its empty folder).
      QVERIFY(ui->messages.size() >= 2);
      QCOMPARE(ui->messages[0].text, vok::ResString(vok::kUserFolderUnwritable) + "/proc/vokline");
      QVERIFY(ui->messages[1].text != vok::ResString(vok::kAlreadyRunning));
    }
    if (previousRuntime.isEmpty())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", previousRuntime);
  }

  // A program already running on the folder keeps running; the second start
  // says so, ends, and asks nothing while closing.
  void secondInstanceIsRefused() {
    vok::TestProgramFolder folder;
    LinkEngine(folder);
    WriteOneTableList(folder);
    vok::EngineLibrary::instance().close();

    QProcess first;
    first.start(VOKAPP_BINARY, {});
    QVERIFY(first.waitForStarted());
    const QString lockPath = vok::InstanceLockFile();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockPath), 20000);

    {
      vok::ScopedScriptedDialogs ui;
      Run run;
      run.start();
      QVERIFY(!run.result.running);
      QCOMPARE(ui->messages.size(), 1);
      QCOMPARE(ui->messages[0].text, vok::ResString(vok::kAlreadyRunning));
      QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kCritical);
      QCOMPARE(ui->messages[0].title, QString("Vokar"));
      // Its tick never runs the schedule, however long its message waits.
      QVERIFY(!run.main->Timer1()->isActive());
      run.main->Timer1_Timer();
      QVERIFY(run.journal.isEmpty());
      QVERIFY(run.main->close());
      QCOMPARE(ui->messages.size(), 1);
    }

    QCOMPARE(first.state(), QProcess::Running);
    QLockFile probe(lockPath);
    qint64 holder = 0;
    QVERIFY(probe.getLockInfo(&holder, nullptr, nullptr));
    QCOMPARE(holder, first.processId());
    first.kill();
    QVERIFY(first.waitForFinished());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
