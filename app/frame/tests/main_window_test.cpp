// The main window: its menus and window buttons, switching between child
// windows, the dispatcher, the project commands, the scheduler tick, the
// About box and the help window.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>

#include "frame/app_state.h"
#include "frame/dlgAbout.h"
#include "frame/frmMain.h"
#include "frame/help_window.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "tests/test_children.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::test::JournalScheduleTick;
using vok::test::TestChild;

namespace {

// One window with the names that lead to it: key is the object name of its toolbar button and what
// PressedButton returns, window the object name of the child, menuItem the name of its menu
// command. caption and toolTip are UTF-8 and must be read with fromUtf8.
struct WindowRow {
  const char* key;
  const char* window;
  const char* menuItem;
  const char* caption;
  const char* toolTip;
};

// The window buttons in toolbar order (the button's index is its row number).
constexpr WindowRow kWindowTable[] = {
    {"DocConv", "frmDocConv", "IDM_WINDOW_DOCCONVERT", "Word转换", ".doc .txt .rtf ...等文件转换"},
    {"XlsConv", "frmXlsConv", "IDM_WINDOW_XLSCONVERT", "Excel转换", ".xls .txt 文件转换"},
    {"PptConv", "frmPptConv", "IDM_WINDOW_PPTCONVERT", "PowerPoint转换", ".ppt  .txt 文件转换"},
    {"HtmlConv", "frmHtmlConv", "IDM_WINDOW_HTMLCONVERT", "HTML转换",
     ".html .htm .asp ...等文件转换"},
    {"PathConv", "frmPathConv", "IDM_WINDOW_PATHCONVERT", "路径转换", "路径转换"},
    {"DBConv", "frmDBConv", "IDM_WINDOW_DBCONVERT", "数据库转换", "SQLite/PostgreSQL数据库转换"},
    {"SpecConv", "frmSpecConv", "IDM_WINDOW_SPECCONVERT", "文件转换",
     ".txt文件:Big5,GB,繁体Unicode,简体Unicode之互相转换"},
    {"OnlineConv", "frmOnlineConv", "IDM_WINDOW_ONLINECONVERT", "立即转换",
     "将文件拖曳、内容复制或剪贴至文字区"},
    {"PhraseMgr", "frmPhraseMgr", "IDM_WINDOW_PHRASEMGR", "词汇管理",
     "添加、新增或汇入您个人化词汇"},
    {"Schedule", "frmSchedule", "IDM_WINDOW_SCHEDULE", "排程设置", "排程设置"},
};

// The commands of the menus, each sub-menu's own commands after it; no
// separators, no sub-menus.
void CollectCommands(const QList<QAction*>& actions, QList<QAction*>& commands) {
  for (QAction* action : actions) {
    // An action that opens a sub-menu is not a command itself; its entries are taken in its place,
    // at any depth.
    if (QMenu* menu = action->menu())
      CollectCommands(menu->actions(), commands);
    else if (!action->isSeparator())
      commands << action;
  }
}

}  // namespace

// Runs a real frmMain whose child windows and scheduler are test parts. They write each call into
// a journal, and most tests compare that journal, which checks the order of the calls as well as
// the calls themselves.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A shown main window with a test child for every window.
  struct Fixture {
    // Must stay the first member: parts is built from it, and since members are destroyed in
    // reverse order it outlives the window whose parts write into it.
    QStringList journal;
    // Tests put in their own hooks or remove parts here before start(). That call moves parts into
    // the window, so later changes have no effect.
    vok::test::ScriptedFeatures parts = vok::test::AllTestParts(journal);
    std::unique_ptr<frmMain> main;

    void start() {
      main = std::make_unique<frmMain>(std::move(parts));
      main->show();
      main->StartTick();  // as start-up ends
    }
    vok::ChildWindow* child(const char* name) { return main->Child(QString::fromLatin1(name)); }
    // The cast holds only for the scheduler that AllTestParts supplies. Do not call this on a
    // fixture whose schedule was reset, as it dereferences the pointer.
    JournalScheduleTick& scheduler() {
      return *static_cast<JournalScheduleTick*>(main->features().Schedule());
    }
  };

 private Q_SLOTS:
  // Both are globals that outlive a window, so a project path left by one test would otherwise
  // show up in the next.
  void init() {
    gvPrjFile().clear();
    gvLastMsg.clear();
  }

  // Every command of the real menus, the two pop-up menus included: the
  // frame keeps its own (the project commands, the window items, help and
  // exit); every other reaches the active window's MenuProc under its own name.
  void menuCommandsReachTheActiveWindow() {
    // Project commands, help and About open windows or ask questions; the scripted dialogs keep
    // trigger() from waiting for a user.
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.start();
    // Something must be active, because without an active child a command is dropped and could not
    // be told from one the frame keeps.
    f.main->SwitchForm(f.child("frmOnlineConv"));
    QSet<QString> frameCommands = {"IDM_FILE_NEWPRJ",    "IDM_FILE_OPENPRJ", "IDM_FILE_SAVEPRJ",
                                   "IDM_FILE_SAVEASPRJ", "IDM_FILE_EXIT",    "IDM_HELP_HELP",
                                   "IDM_HELP_ABOUT"};
    // The ten window items join the seven names above, so 17 commands should stay with the frame.
    for (const WindowRow& row : kWindowTable) frameCommands << row.menuItem;

    QList<QAction*> commands;
    CollectCommands(f.main->menuBar()->actions(), commands);
    // The two pop-up menus do not hang in the menu bar, so their own actions are passed in and
    // opened up like sub-menus.
    CollectCommands({f.main->Menu("IDM_PCT_RIGHTMOUSE")->menuAction(),
                     f.main->Menu("IDM_ITEM_RIGHTMOUSE")->menuAction()},
                    commands);
    QSet<QString> frameCommandsSeen;
    for (QAction* command : commands) {
      const QString name = command->objectName();
      QVERIFY2(!command->text().isEmpty(), qPrintable(name));
      // Looking the name up must give this very action, which fails if two commands share a name.
      QCOMPARE(f.main->MenuItem(name), command);
      f.journal.clear();
      // Exit is among these commands and closes the window, but the object lives on in the
      // fixture, so the loop can go on.
      command->trigger();
      const bool forwarded =
          f.journal.contains(f.main->ActiveForm()->objectName() + ".MenuProc " + name);
      // Exactly one of the two must hold: the command was forwarded, or it is one the frame keeps.
      QVERIFY2(forwarded != frameCommands.contains(name), qPrintable(name));
      if (!forwarded) frameCommandsSeen << name;
    }
    // The loop only judges commands that are in the menus. This comparison also fails when one of
    // the frame's own commands is missing from them.
    QCOMPARE(frameCommandsSeen, frameCommands);
  }

  // A window item and its button are enabled exactly when the program has
  // the window, and choosing the item opens that window.
  void windowItemsFollowTheRegisteredWindows() {
    // Builds one window per row, each with a single registered form, so every item is seen enabled
    // once and disabled nine times.
    for (const WindowRow& registered : kWindowTable) {
      QStringList journal;
      // Made anew in each round, because the window takes the parts over by move.
      vok::test::ScriptedFeatures parts = vok::test::AllTestParts(journal);
      for (const WindowRow& other : kWindowTable) {
        if (&other != &registered) parts.forms.remove(QString::fromLatin1(other.window));
      }
      frmMain main(std::move(parts));
      main.show();
      for (const WindowRow& row : kWindowTable) {
        // Comparing addresses works since both loops go by reference over the same table; a copy
        // of the row would never match.
        const bool expected = &row == &registered;
        QVERIFY2(main.MenuItem(row.menuItem)->isEnabled() == expected,
                 qPrintable(QString("%1 with %2").arg(row.menuItem, registered.window)));
        QVERIFY2(main.WindowButton(row.key)->isEnabled() == expected,
                 qPrintable(QString("%1 with %2").arg(row.key, registered.window)));
      }
      main.MenuItem(registered.menuItem)->trigger();
      // Checked before the next line dereferences it; the window's name is the text shown on
      // failure.
      QVERIFY2(main.ActiveForm(), registered.window);
      QCOMPARE(main.ActiveForm()->objectName(), QString(registered.window));
      QCOMPARE(main.PressedButton(), QString(registered.key));
    }
  }

  void initialMenuStates() {
    Fixture f;
    f.start();
    QVERIFY(!f.main->MenuItem("IDM_OPTION_FONTMAP")->isVisible());
    // Menus only batch windows show are hidden from the start, not after a flash.
    QVERIFY(!f.main->MenuItem("IDM_VIEW")->isVisible());
    QVERIFY(!f.main->MenuItem("IDM_OPTION")->isVisible());
    for (const WindowRow& row : kWindowTable) {
      QAction* item = f.main->MenuItem(row.menuItem);
      QVERIFY(item->isCheckable());
      // The Word item carries the check mark from the start, although no child window has been
      // chosen yet.
      QCOMPARE(item->isChecked(), QString(row.menuItem) == "IDM_WINDOW_DOCCONVERT");
    }
  }

  void windowButtonsMatchTheTable() {
    Fixture f;
    f.start();
    const QList<QAction*> buttons = f.main->FuncToolbar()->actions();
    // The bar holds one action per row and no separators, so an action's index can be used as the
    // row number below.
    QCOMPARE(buttons.size(), std::size(kWindowTable));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
      const WindowRow& row = kWindowTable[i];
      QCOMPARE(buttons[i]->objectName(), QString(row.key));
      QCOMPARE(buttons[i]->text(), QString::fromUtf8(row.caption));
      QCOMPARE(buttons[i]->toolTip(), QString::fromUtf8(row.toolTip));
      QVERIFY(buttons[i]->isEnabled());
    }
  }

  // Every window item and every button switches to its window and shows its
  // button pressed; a click moves no check mark by itself.
  void windowItemsAndButtonsSwitch() {
    Fixture f;
    f.start();
    for (const WindowRow& row : kWindowTable) {
      QAction* item = f.main->MenuItem(row.menuItem);
      // Qt flips a checkable action when it is triggered, so the mark stays as it was only if the
      // main window sets it back.
      const bool checkedBefore = item->isChecked();
      item->trigger();
      QCOMPARE(f.main->ActiveForm()->objectName(), QString(row.window));
      QCOMPARE(f.main->PressedButton(), QString(row.key));
      QCOMPARE(item->isChecked(), checkedBefore);
    }
    for (const WindowRow& row : kWindowTable) {
      // Goes to another window first, so that the button has something to change. For the
      // OnlineConv row itself this tests choosing the window that is already active.
      f.main->SwitchForm(f.child("frmOnlineConv"));
      QAction* button = f.main->WindowButton(row.key);
      QVERIFY(button);
      button->trigger();
      QCOMPARE(f.main->ActiveForm()->objectName(), QString(row.window));
      QCOMPARE(f.main->PressedButton(), QString(row.key));
    }
  }

  void aWindowTheProgramLacksCannotBeChosen() {
    // Declared before the window, since the child refers to it for as long as the window lives.
    QStringList journal;
    vok::FormTable parts;
    parts.forms.insert("frmPhraseMgr", [&journal](frmMain& main) -> QWidget* {
      return new TestChild(main, "frmPhraseMgr", journal);
    });
    frmMain main(std::move(parts));
    main.show();
    main.SwitchForm(main.Child("frmPhraseMgr"));
    journal.clear();

    QVERIFY(main.WindowButton("PhraseMgr")->isEnabled());
    QVERIFY(!main.WindowButton("DocConv")->isEnabled());
    QVERIFY(!main.MenuItem("IDM_WINDOW_DOCCONVERT")->isEnabled());
    // Calling by name gets past the disabled item, so the dispatcher has to notice by itself that
    // the window is not there.
    main.MenuCommand("IDM_WINDOW_DOCCONVERT");
    QCOMPARE(main.ActiveForm()->objectName(), QString("frmPhraseMgr"));
    // The command is neither passed to the active child nor allowed to start a switch, which would
    // have run the exit hooks.
    QVERIFY(journal.isEmpty());
    QVERIFY(!main.Form("frmDocConv"));
  }

  // The exit hooks run first, the manager's before the instant window's and
  // while the old child is still shown; then the old child is hidden and the
  // new one shown over the whole client area before its ShowMenu.
  void switchFormRunsItsStepsInOrder() {
    Fixture f;
    f.start();
    f.main->SwitchForm(f.child("frmPhraseMgr"));
    // Fetched before the journal is cleared, so that nothing noted while the child is being made
    // can mix with the steps of the switch.
    vok::ChildWindow* target = f.child("frmXlsConv");
    f.journal.clear();

    f.main->SwitchForm(target);
    // The word "shown" is in the entry because the manager was still visible when its hook ran.
    QCOMPARE(f.journal, QStringList({"frmPhraseMgr.ExitHook shown", "frmOnlineConv.ExitHook",
                                     "frmXlsConv.ShowMenu"}));
    QVERIFY(!f.child("frmPhraseMgr")->isVisible());
    QCOMPARE(f.main->ActiveForm(), target);

    // Choosing the window that is already active runs every step again.
    f.journal.clear();
    f.main->MenuCommand("IDM_WINDOW_XLSCONVERT");
    // The manager's hook runs although it is no longer the window being left. Its entry lacks
    // "shown" this time because the manager is hidden.
    QCOMPARE(f.journal, QStringList({"frmPhraseMgr.ExitHook", "frmOnlineConv.ExitHook",
                                     "frmXlsConv.ShowMenu"}));
    QVERIFY(target->isVisible());
  }

  void activeChildFollowsTheClientArea() {
    Fixture f;
    f.start();
    f.main->SwitchForm(f.child("frmPhraseMgr"));
    // The child is compared with the real client area and not with these sizes, so the test holds
    // even if a minimum size stops the window from getting that small.
    for (const QSize size : {QSize(1000, 700), QSize(500, 300), QSize(200, 120)}) {
      f.main->resize(size);
      // Lets waiting resize and layout events reach the child before its geometry is read.
      QCoreApplication::processEvents();
      QCOMPARE(f.main->ActiveForm()->geometry(), f.main->frmClient()->rect());
    }
  }

  void dispatcherForwardsEveryOtherNameUnchanged_data() {
    QTest::addColumn<QString>("name");
    // Some names are close to ones the frame keeps: IDM_SCHEDULE is not IDM_WINDOW_SCHEDULE, and
    // idm_file_exit differs in case. Names are matched exactly, and even an empty one is passed
    // on.
    for (const char* name : {"IDM_FILE_RUN", "IDM_EDIT_DELETE", "IDM_PCT_RIGHTMOUSE_ACTIVE",
                             "IDM_VIEW_LISTALL", "IDM_SCHEDULE", "idm_file_exit", ""})
      QTest::newRow(name) << QString(name);
  }
  void dispatcherForwardsEveryOtherNameUnchanged() {
    QFETCH(QString, name);
    Fixture f;
    f.start();
    f.main->SwitchForm(f.child("frmDocConv"));
    f.journal.clear();
    f.main->MenuCommand(name);
    QCOMPARE(f.journal, QStringList{"frmDocConv.MenuProc " + name});
    // Shows that the lower-case exit name did not close the window.
    QVERIFY(f.main->isVisible());
  }

  void withoutActiveChildNothingIsForwarded() {
    Fixture f;
    f.start();
    f.main->MenuCommand("IDM_FILE_RUN");
    QVERIFY(f.journal.isEmpty());
  }

  void exitClosesTheWindow() {
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.start();
    f.main->MenuCommand("IDM_FILE_EXIT");
    QVERIFY(!f.main->isVisible());
  }

  void duringARunTheListsAndTheProgramStay() {
    vok::ScopedScriptedDialogs ui;
    QStringList calls;
    Fixture f;
    // The hooks go into parts before start(), which hands them to the window.
    f.parts.clearProjectLists = [&] { calls << "ClearProjectLists"; };
    f.parts.prjFileShow = [&](const QString& path, QString*) {
      calls << "show " + path;
      return true;
    };
    f.start();
    {
      // Counts as a run for as long as it lives; the braces end it before the last exit command,
      // which then works.
      frmMain::BatchRun run(*f.main);
      for (const char* command : {"IDM_FILE_NEWPRJ", "IDM_FILE_OPENPRJ", "IDM_FILE_EXIT"})
        f.main->MenuCommand(command);
      // close() returns false when the window refuses, so closing it by the frame's button is held
      // off as well as the menu command.
      QVERIFY(!f.main->close());
      // The commands must give up before asking: no question, no file dialog and no cleared list.
      QVERIFY(ui->messages.isEmpty());
      QVERIFY(ui->fileRequests.isEmpty());
      QVERIFY(calls.isEmpty());
      QVERIFY(f.main->isVisible());
    }
    f.main->MenuCommand("IDM_FILE_EXIT");
    QVERIFY(!f.main->isVisible());
  }

  // ---- project commands ----

  void newProjectOverAnExistingFile_data() {
    QTest::addColumn<int>("overwrite");
    QTest::newRow("no") << int(vok::kAnswerNo);
    QTest::newRow("yes") << int(vok::kAnswerYes);
  }
  void newProjectOverAnExistingFile() {
    QFETCH(int, overwrite);
    // Real files are needed, since the overwrite question depends on whether the chosen file
    // exists.
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    QStringList calls;
    Fixture f;
    f.parts.clearProjectLists = [&] { calls << "ClearProjectLists"; };
    // The comma notes the path and then returns true, which reports the save as done.
    f.parts.prjFileSave = [&](const QString& path) { return calls << "save " + path, true; };
    f.start();
    gvPrjFile() = folder.file("default.qmj");
    f.main->ShowProjectCaption();
    // Set to open mode with an empty title on purpose: the checks below then prove that the
    // command sets its own mode and title but keeps the folder and suffix.
    f.main->dlgPrjFile = {vok::FileRequest::kOpen, "", folder.path(), "",
                          vok::kProjectFilter,     1,  "qmj",         false};
    const QString chosen = folder.file("other.qmj");
    QVERIFY(vok::WriteBytes(chosen, "kept"));

    // Answers are used up in the order of the questions, so this one must be queued before the
    // overwrite answer.
    ui->answerMessage(vok::kAnswerNo);  // the save question
    ui->answerFiles({chosen});
    ui->answerMessage(overwrite);
    f.main->MenuCommand("IDM_FILE_NEWPRJ");

    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text,
             vok::ResString(vok::kProjectSaveQuestion) + folder.file("default.qmj") + "?");
    QCOMPARE(ui->messages[1].text, vok::ResString(vok::kOverwriteQuestion) + " - " + chosen);
    QCOMPARE(ui->fileRequests.size(), 1);
    const vok::FileRequest& request = ui->fileRequests[0];
    QCOMPARE(request.mode, vok::FileRequest::kSave);
    QCOMPARE(request.title, vok::ResString(vok::kNewProjectTitle));
    QCOMPARE(request.fileName, QString());
    QCOMPARE(request.folder, folder.path());
    QCOMPARE(request.defaultSuffix, QString("qmj"));
    // The file dialog must not ask about overwriting, because the command asks that itself and the
    // user would be asked twice.
    QVERIFY(!request.confirmOverwrite);

    const bool yes = overwrite == vok::kAnswerYes;
    // No save appears in either row, since the save question was answered with no. Refusing to
    // overwrite also leaves the lists alone.
    QCOMPARE(calls, yes ? QStringList{"ClearProjectLists"} : QStringList{});
    QCOMPARE(gvPrjFile(), yes ? chosen : folder.file("default.qmj"));
    QCOMPARE(f.main->windowTitle(), "Vokar - " + gvPrjFile());
    // Even after yes the chosen file keeps its content: a new project only takes the name, and
    // nothing is written until a save.
    QCOMPARE(vok::ReadBytes(chosen), QByteArray("kept"));
  }

  void openProjectCancelledChangesNothing() {
    vok::ScopedScriptedDialogs ui;
    QStringList calls;
    Fixture f;
    f.parts.prjFileShow = [&](const QString& path, QString*) {
      calls << "show " + path;
      return true;
    };
    f.start();
    gvPrjFile() = "/work/a.qmj";
    f.main->ShowProjectCaption();
    ui->answerMessage(vok::kAnswerNo);
    ui->cancelFiles();
    f.main->MenuCommand("IDM_FILE_OPENPRJ");
    // The save question came before the file dialog, so cancelling the dialog still leaves one
    // message.
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->fileRequests[0].title, vok::ResString(vok::kOpenProjectTitle));
    QCOMPARE(ui->fileRequests[0].mode, vok::FileRequest::kOpen);
    QCOMPARE(f.main->windowTitle(), QString("Vokar - /work/a.qmj"));
    QVERIFY(calls.isEmpty());
  }

  void openProjectLoadsItThenShowsTheMenus() {
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.parts.prjFileShow = [&](const QString& path, QString*) {
      // Written into the journal of the children so that loading and ShowMenu can be compared in
      // order.
      f.journal << "PrjFileShow " + path;
      return true;
    };
    f.start();
    f.main->SwitchForm(f.child("frmHtmlConv"));
    gvPrjFile() = "/work/a.qmj";
    ui->answerMessage(vok::kAnswerNo);
    ui->answerFiles({"/work/b.qmk"});
    f.journal.clear();
    f.main->MenuCommand("IDM_FILE_OPENPRJ");
    // The menus are shown after the load, so that the active window sets them up for the new
    // project and not the old one.
    QCOMPARE(f.journal, QStringList({"PrjFileShow /work/b.qmk", "frmHtmlConv.ShowMenu"}));
    QCOMPARE(gvPrjFile(), QString("/work/b.qmk"));
    QCOMPARE(f.main->windowTitle(), QString("Vokar - /work/b.qmk"));
  }

  void saveAsOntoTheCurrentProjectAsksTheOverwriteQuestion() {
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    QStringList saved;
    Fixture f;
    f.parts.prjFileSave = [&](const QString& path) { return saved << path, true; };
    f.start();
    gvPrjFile() = folder.file("default.qmj");
    QVERIFY(vok::WriteBytes(gvPrjFile(), "old"));
    ui->answerFiles({gvPrjFile()});
    ui->answerMessage(vok::kAnswerYes);
    f.main->MenuCommand("IDM_FILE_SAVEASPRJ");
    // A single message: Save As asks only about overwriting, even when the file is the project
    // already open, and has no save question before it.
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kOverwriteQuestion) + " - " + gvPrjFile());
    QCOMPARE(saved, QStringList{gvPrjFile()});
  }

  void saveProjectSavesWithoutAQuestion() {
    vok::ScopedScriptedDialogs ui;
    QStringList saved;
    Fixture f;
    f.parts.prjFileSave = [&](const QString& path) { return saved << path, true; };
    f.start();
    gvPrjFile() = "/work/a.qmj";
    // Triggers the menu item and not the command name, so the connection between them is tested
    // too.
    f.main->MenuItem("IDM_FILE_SAVEPRJ")->trigger();
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(saved, QStringList{"/work/a.qmj"});
  }

  // A save that writes nothing is never passed over in silence, and a project
  // command whose save question ended in a failed save goes no further.
  void aFailedSaveIsReported() {
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.parts.prjFileSave = [](const QString&) { return false; };
    f.start();
    gvPrjFile() = "/work/a.qmj";
    f.main->MenuCommand("IDM_FILE_SAVEPRJ");
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kProjectSaveFailed) + "/work/a.qmj");
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kCritical);

    // Cleared so that the next count covers the open command alone: its save question and the
    // message about the failed save.
    ui->messages.clear();
    ui->answerMessage(vok::kAnswerYes);
    f.main->MenuCommand("IDM_FILE_OPENPRJ");
    QCOMPARE(ui->messages.size(), 2);
    // After the failed save no file is asked for, so the open project and its unsaved changes stay
    // in place.
    QVERIFY(ui->fileRequests.isEmpty());
  }

  // ---- the tick ----

  void tickChecksTheScheduleOncePerMinute() {
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 2), QTime(18, 0, 5)));  // a Monday
    Fixture f;
    f.start();
    f.journal.clear();

    f.main->Timer1_Timer();
    // 18:00:50 lies in the same minute as 18:00:05, so the second tick must add nothing to the
    // journal.
    clock->set(QDateTime(QDate(2025, 6, 2), QTime(18, 0, 50)));
    f.main->Timer1_Timer();
    clock->set(QDateTime(QDate(2025, 6, 8), QTime(9, 7, 0)));  // a Sunday
    f.main->Timer1_Timer();
    // The hour and minute have two digits each, and the day runs from 1 for Monday to 7 for
    // Sunday, as in QDate::dayOfWeek.
    QCOMPARE(f.journal, QStringList({"ChkSchedPrj 18:00 1", "ChkSchedPrj 09:07 7"}));
  }

  // During the check the window takes no input, the tick is off and the
  // hourglass shows; afterwards all three are back, also after a failure.
  void tickDisablesTheWindowWhileItRuns() {
    // Gives the error log a fresh place, since its content is checked at the end.
    vok::TestProgramFolder folder;
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 3), QTime(7, 30)));
    Fixture f;
    f.start();
    // Each starts with the value the checks reject, so the test fails if the hook is not called.
    bool enabled = true, ticking = true;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    f.scheduler().during = [&] {
      enabled = f.main->isEnabled();
      ticking = f.main->Timer1()->isActive();
      pointer = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                               : Qt::ArrowCursor;
      // Thrown after the values are taken. The tick has to catch and log it, and still put back
      // the window, the timer and the pointer.
      throw std::runtime_error("scheduled run failed");
    };
    f.main->Timer1_Timer();
    QVERIFY(!enabled);
    QVERIFY(!ticking);
    QCOMPARE(pointer, Qt::WaitCursor);
    QVERIFY(f.main->isEnabled());
    QVERIFY(f.main->Timer1()->isActive());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(vok::ReadBytes(ErrFile()).contains("Timer1_Timer"));
  }

  void noTickWhileSomethingElseRuns() {
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 3), QTime(7, 30)));
    Fixture f;
    f.start();
    int nested = 0;
    f.scheduler().during = [&] {
      // The outer check is still running here, so this inner tick must return without a second
      // ChkSchedPrj entry.
      f.main->Timer1_Timer();  // a tick that fires inside the check
      ++nested;
    };
    {
      frmMain::BatchRun run(*f.main);
      f.main->Timer1_Timer();
    }
    {
      QDialog editing(f.main.get());
      editing.setWindowTitle("文件信息夹设置");
      // Shown modal but without exec(), so the test goes on while the dialog counts as open.
      editing.setModal(true);
      editing.show();
      f.main->Timer1_Timer();
    }
    QCOMPARE(f.journal.filter("ChkSchedPrj").size(), 0);
    // Only the open dialog is reported to the scheduler, by its title; a tick held off by a batch
    // run leaves no entry.
    QCOMPARE(f.journal.filter("HoldFor"), QStringList({"HoldFor 文件信息夹设置"}));

    // The clock still says 07:30. The ticks that were held off must not have used up this minute,
    // so the check runs now.
    f.main->Timer1_Timer();
    QCOMPARE(f.journal.filter("ChkSchedPrj").size(), 1);
    QCOMPARE(nested, 1);
  }

  // A message box left open (the end of a run, a warning) does not hold the
  // check: it runs inside the box's own loop, and the box stays.
  void tickRunsWhileAMessageBoxIsOpen() {
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 3), QTime(7, 30)));
    Fixture f;
    f.start();
    // A QMessageBox is a QDialog as well, so the tick has to tell the two apart to hold for one
    // and not for the other.
    QMessageBox box(QMessageBox::Information, AppTitle(), "运行退出！", QMessageBox::Ok,
                    f.main.get());
    box.setModal(true);
    box.show();
    f.main->Timer1_Timer();
    QCOMPARE(f.journal.filter("ChkSchedPrj"), QStringList({"ChkSchedPrj 07:30 2"}));
    // The box is a child of the window that the tick disables, so it must be usable again
    // afterwards.
    QVERIFY(box.isVisible() && box.isEnabled());

    // A spreadsheet run keeps the window disabled until its message is answered.
    clock->set(QDateTime(QDate(2025, 6, 3), QTime(7, 31)));
    f.main->setEnabled(false);
    f.main->Timer1_Timer();
    QCOMPARE(f.journal.filter("ChkSchedPrj").size(), 2);
    // The tick puts back the state it found and does not simply enable the window, which would
    // open it to input in the middle of a run.
    QVERIFY(!f.main->isEnabled());
  }

  // The tick checks the features' scheduler and loads no window for it; a
  // frame whose features have no scheduler ticks on and does nothing.
  void theTickChecksTheFeaturesScheduler() {
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 3), QTime(7, 30)));
    Fixture f;
    f.start();
    f.journal.clear();
    f.main->Timer1_Timer();
    QCOMPARE(f.journal, QStringList({"ChkSchedPrj 07:30 2"}));
    // The scheduler was reached through the features, without creating the frmSchedule window.
    QVERIFY(!f.main->LoadedForm("frmSchedule"));
    QVERIFY(f.main->Timer1()->isActive());

    Fixture bare;
    // Must come before start(), which takes the parts over.
    bare.parts.schedule.reset();
    bare.start();
    bare.journal.clear();
    bare.main->Timer1_Timer();
    QVERIFY(bare.journal.isEmpty());
    QVERIFY(bare.main->Timer1()->isActive());
    QVERIFY(bare.main->isEnabled());
  }

  // ---- About and help ----

  void aboutBoxShowsItsTexts() {
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.start();
    QString title, heading, version, disclaimer, button;
    // Runs while the box is open. The texts are copied out because the box is not there to ask
    // after the command returns, and the click on OK gives it its result.
    ui->answerDialog([&](QDialog& box) {
      title = box.windowTitle();
      heading = box.findChild<QLabel*>("lblTitle")->text();
      version = box.findChild<QLabel*>("lblVersion")->text();
      disclaimer = box.findChild<QLabel*>("lblDisclaimer")->text();
      auto* ok = box.findChild<QPushButton*>("cmdOK");
      button = ok->text();
      ok->click();
      return box.result();
    });
    f.main->MenuCommand("IDM_HELP_ABOUT");
    QCOMPARE(ui->dialogsShown, QStringList{"dlgAbout"});
    QCOMPARE(title, QString("关于 Vokar"));
    QCOMPARE(heading, AppTitle());
    QCOMPARE(version, QString("版本: 5.7"));
    QCOMPARE(disclaimer, QString("注意：最新白字智慧表( 1 对多简体转为繁体问题) 及 "
                                 "各主要行业系统词汇表随时更新在本公司网站上。"));
    QCOMPARE(button, QString("确定"));
  }

  void helpShowsTheGuideFromTheProgramFolder() {
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.start();
    QVERIFY(QDir(folder.path()).mkdir("help"));
    QVERIFY(vok::WriteBytes(vok::HelpContentsPage(),
                            "<html><head><title>使用说明</title></head><body>目录</body></html>"));
    f.main->MenuCommand("IDM_HELP_HELP");
    // Found as a child of the main window, so it goes away together with it.
    auto* help = f.main->findChild<vok::HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->browser()->documentTitle(), QString("使用说明"));
    QVERIFY(ui->messages.isEmpty());
    // Uses the frame geometry, so the title bar and borders must fit on the screen as well.
    QVERIFY(help->screen()->availableGeometry().contains(help->frameGeometry()));
  }

  // The help window opens whole on the screen, over the main window where it can.
  void helpWindowPlacement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("placed");
    // QRect counts its right and bottom edges as inside, so half the size is 759 / 2 = 379 and 619
    // / 2 = 309: 960 - 379 = 581 and 540 - 309 = 231.
    QTest::newRow("large screen, centred on the main window")
        << QRect(0, 0, 1920, 1080) << QPoint(960, 540) << QRect(581, 231, 760, 620);
    // Centring would run off the screen, so the window is moved back until 8 pixels stay free:
    // 1920 - 8 - 760 = 1152 and 1080 - 8 - 620 = 452.
    QTest::newRow("main window near a corner")
        << QRect(0, 0, 1920, 1080) << QPoint(1800, 1000) << QRect(1152, 452, 760, 620);
    // Too small for 760 by 620, so the size shrinks: 640 - 2 * 8 = 624 wide and 480 - 32 - 8 = 440
    // high. The 32 pixels at the top leave room for a title bar.
    QTest::newRow("640x480, the default of xvfb-run")
        << QRect(0, 0, 640, 480) << QPoint(320, 240) << QRect(8, 32, 624, 440);
    // The centre lies to the left of this screen, so the window goes to its left and top limits:
    // 1920 + 8 = 1928 and 32. The size fits and is kept.
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1024, 768) << QPoint(1900, 10) << QRect(1928, 32, 760, 620);
  }
  void helpWindowPlacement() {
    QFETCH(QRect, screen);
    QFETCH(QPoint, centre);
    QFETCH(QRect, placed);
    QCOMPARE(vok::PlaceWithin(QSize(760, 620), screen, centre), placed);
  }

  // Every page of the guide is reachable from the contents, and no link leads nowhere.
  void theGuideHoldsTogether() {
    const QDir guide(VOK_HELP_SOURCE_DIR);
    const QStringList pages = guide.entryList({"*.html"}, QDir::Files);
    QVERIFY(pages.contains("index.html"));
    // Takes links to whole pages only. A "#" or ":" in the target stops the match, so anchors and
    // addresses with a scheme are passed over.
    const QRegularExpression link("href=\"([^\"#:]+)\"");
    QSet<QString> reached;
    for (const QString& page : pages) {
      const QString text = QString::fromUtf8(vok::ReadBytes(guide.filePath(page)));
      QVERIFY2(text.contains("<title>"), qPrintable(page));
      for (const auto& match : link.globalMatch(text)) {
        QVERIFY2(pages.contains(match.captured(1)), qPrintable(page + " -> " + match.captured(1)));
        // Only links on the contents page count, so a page that is linked from another page alone
        // still fails the check below.
        if (page == "index.html") reached << match.captured(1);
      }
    }
    for (const QString& page : pages)
      if (page != "index.html") QVERIFY2(reached.contains(page), qPrintable(page));
  }

  void missingHelpIsReported() {
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    Fixture f;
    f.start();
    f.main->MenuCommand("IDM_HELP_HELP");
    // The new program folder has no help page in it, so the command shows one message that names
    // the path it looked for.
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text,
             vok::ResString(vok::kHelpMissing) + folder.file("help/index.html"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
