// Shutdown: the two save questions and their outcomes, and what closing does
// to the windows once it goes ahead.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/project_commands.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "tests/test_children.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::test::TestInstantWindow;

class ShutdownTest : public QObject {
  Q_OBJECT

 private:
  // A running program: the instant window and the phrase-table manager
  // loaded, the manager active, the default project named.
  struct Running {
    QStringList journal;
    QStringList saved;
    bool saveWorks = true;
    std::unique_ptr<frmMain> main;
    TestInstantWindow* instant = nullptr;

    explicit Running(std::function<QByteArray()> state = {}) {
      vok::test::ScriptedFeatures parts = vok::test::AllTestParts(journal);
      parts.prjFileSave = [this](const QString& path) { return saved << path, saveWorks; };
      parts.projectState = std::move(state);
      main = std::make_unique<frmMain>(std::move(parts));
      main->show();
      instant = static_cast<TestInstantWindow*>(main->Child("frmOnlineConv"));
      main->SwitchForm(main->Child("frmPhraseMgr"));
      gvPrjFile() = "/work/default.qmj";
      journal.clear();
    }
    // Whether the program is still there with its windows as they were.
    bool untouched() const {
      return main->isVisible() && main->ActiveForm() == main->LoadedForm("frmPhraseMgr") &&
             main->ActiveForm()->isVisible() && main->LoadedForm("frmOnlineConv") &&
             journal.filter("ExitHook").isEmpty() && journal.filter("unload").isEmpty();
    }
  };

  static void DeleteUnloaded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private Q_SLOTS:
  void init() { gvPrjFile().clear(); }

  // The instant text's question: Cancel, or a save that does not happen, keeps
  // the program running; otherwise the project question follows.
  void changedInstantText_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("cancel") << int(vok::kAnswerCancel) << true << false;
    QTest::newRow("yes, saved") << int(vok::kAnswerYes) << true << true;
    QTest::newRow("yes, save cancelled") << int(vok::kAnswerYes) << false << false;
    QTest::newRow("no") << int(vok::kAnswerNo) << true << true;
  }
  void changedInstantText() {
    QFETCH(int, answer);
    QFETCH(bool, saves);
    QFETCH(bool, goesOn);
    vok::ScopedScriptedDialogs ui;
    Running app;
    app.instant->changed = true;
    app.instant->saves = saves;
    ui->answerMessage(answer);
    ui->answerMessage(vok::kAnswerNo);  // the project question, when it comes

    QCOMPARE(app.main->close(), goesOn);
    const vok::MessageRequest& question = ui->messages[0];
    QCOMPARE(question.text, vok::ResString(vok::kInstantSaveQuestion));
    QCOMPARE(question.buttons, vok::MsgButtons::kYesNoCancel);
    QCOMPARE(question.icon, vok::MsgIcon::kQuestion);
    QCOMPARE(question.title, vok::ResString(vok::kInstantTitle));
    QCOMPARE(app.journal.contains("frmOnlineConv.SaveToFile"), answer == vok::kAnswerYes);
    QCOMPARE(ui->messages.size(), goesOn ? 2 : 1);
    // The text's changed flag is cleared only when the program goes on closing.
    QCOMPARE(app.instant->changed, !goesOn);
    if (!goesOn) QVERIFY(app.untouched());
  }

  // The project question: No closes without writing the project, Yes writes
  // it; a save that fails is reported and the program stays open.
  void projectQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<bool>("closes");
    QTest::newRow("no") << int(vok::kAnswerNo) << true << true;
    QTest::newRow("yes") << int(vok::kAnswerYes) << true << true;
    QTest::newRow("yes, save fails") << int(vok::kAnswerYes) << false << false;
  }
  void projectQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, saveWorks);
    QFETCH(bool, closes);
    vok::ScopedScriptedDialogs ui;
    Running app;
    app.saveWorks = saveWorks;
    ui->answerMessage(answer);

    QCOMPARE(app.main->close(), closes);
    const vok::MessageRequest& question = ui->messages[0];
    QCOMPARE(question.text, vok::ResString(vok::kProjectSaveQuestion) + "/work/default.qmj?");
    QCOMPARE(question.buttons, vok::MsgButtons::kYesNo);
    QCOMPARE(question.icon, vok::MsgIcon::kQuestion);
    QCOMPARE(question.title, AppTitle());
    QCOMPARE(app.saved,
             answer == vok::kAnswerYes ? QStringList{"/work/default.qmj"} : QStringList{});
    if (closes) {
      QCOMPARE(ui->messages.size(), 1);
    } else {
      QCOMPARE(ui->messages.size(), 2);
      QCOMPARE(ui->messages[1].text, vok::ResString(vok::kProjectSaveFailed) + "/work/default.qmj");
      QVERIFY(app.untouched());
    }
  }

  // Once closing goes ahead: the exit hooks, then every loaded window in its
  // order; a window never loaded stays unloaded, and the text-file window is
  // left to the end of the program.
  void closingHandsOverAndUnloadsInOrder() {
    vok::ScopedScriptedDialogs ui;
    Running app;
    for (const char* name : {"frmDBConv", "frmSpecConv", "frmDocConv", "frmOutputSetting",
                             "dlgHtmlSelect", "frmSchedule", "frmXlsConv"})
      app.main->Form(name);
    app.instant->changed = true;
    ui->answerMessage(vok::kAnswerNo);
    ui->answerMessage(vok::kAnswerNo);
    app.journal.clear();

    QVERIFY(app.main->close());
    DeleteUnloaded();
    QCOMPARE(app.journal,
             QStringList({"frmPhraseMgr.ExitHook shown", "frmOnlineConv.ExitHook",
                          "frmOnlineConv.unload", "frmDocConv.unload", "frmPhraseMgr.unload",
                          "frmOutputSetting.unload", "dlgHtmlSelect.unload", "frmXlsConv.unload",
                          "frmSchedule.unload", "frmDBConv.unload"}));
    QVERIFY(app.main->LoadedForm("frmSpecConv"));
    QVERIFY(!app.main->LoadedForm("frmPptConv"));
  }

  void anUnchangedTextAsksOnlyAboutTheProject() {
    vok::ScopedScriptedDialogs ui;
    Running app;
    ui->answerMessage(vok::kAnswerNo);
    QVERIFY(app.main->close());
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text,
             vok::ResString(vok::kProjectSaveQuestion) + "/work/default.qmj?");
    QVERIFY(ui->allScriptsUsed());
  }

  // Where the program can read its project's state, the question comes only
  // when the state changed since the project was started or last saved.
  void theProjectQuestionOnlyAfterAChange_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("saveAfter");
    QTest::addColumn<bool>("asked");
    QTest::newRow("untouched") << false << false << false;
    QTest::newRow("changed") << true << false << true;
    QTest::newRow("changed, then saved") << true << true << false;
  }
  void theProjectQuestionOnlyAfterAChange() {
    QFETCH(bool, change);
    QFETCH(bool, saveAfter);
    QFETCH(bool, asked);
    vok::ScopedScriptedDialogs ui;
    QByteArray state = "as started";
    Running app([&state] { return state; });
    vok::NoteProjectUnchanged(*app.main);
    if (change) state = "a row added";
    if (saveAfter) QVERIFY(vok::SaveProject(*app.main, gvPrjFile()));
    if (asked) ui->answerMessage(vok::kAnswerNo);

    QVERIFY(app.main->close());
    QCOMPARE(ui->messages.size(), asked ? 1 : 0);
    QVERIFY(ui->allScriptsUsed());
  }

  // Start-up that ended early names no project: closing then asks nothing.
  void afterAnEndedStartupNothingIsAsked() {
    vok::ScopedScriptedDialogs ui;
    Running app;
    gvPrjFile().clear();
    app.instant->changed = true;
    QVERIFY(app.main->close());
    QVERIFY(ui->messages.isEmpty());
    QVERIFY(app.journal.isEmpty());
  }
};

QTEST_MAIN(ShutdownTest)
#include "shutdown_test.moc"
