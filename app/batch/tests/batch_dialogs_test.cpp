// The batch dialogs driven through their widgets: output settings, the row
// output editor, the folder picker, the progress window and the font map.
#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "batch/dlgFontMap.h"
#include "batch/dlgProgress.h"
#include "batch/frmChangeOutput.h"
#include "batch/frmOutputSetting.h"
#include "batch/frmSelectDir.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/tests/dialog_helpers.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::test::Checked;
using vok::test::Child;
using vok::test::Choose;
using vok::test::Click;
using vok::test::CloseFromTitleBar;
using vok::test::Type;

// Each test queues its answers on a ScopedScriptedDialogs object before it opens the dialog. A
// queued lambda then plays the user with the open dialog as its argument, and the checks follow
// once the call that opened it has returned.
class BatchDialogsTest : public QObject {
  Q_OBJECT

 private:
  // One program folder serves all tests of the class, because Qt Test runs them on a single
  // object. What one test writes is still there for the next, so tests that need a name to be
  // present or absent must not share it.
  vok::TestProgramFolder folder_;

  // A folder as the user names it: relative names are taken in the data folder.
  QString Path(const QString& name) const { return vok::UserPath(name); }

 private Q_SLOTS:
  // Runs before each test and each data row. The settings are shared by the whole program, so a
  // folder confirmed in one test would otherwise be the starting folder of the next.
  void init() { vok::SharedOutputSettings() = {true, vok::DefaultOutputFolder()}; }

  // ---- output settings ---------------------------------------------------

  void outputSettingIsAFormOfTheProgram() {
    vok::ProgramFeatures parts;
    QVERIFY(parts.forms.contains("frmOutputSetting"));
  }

  // The dialog is never opened here, so the choice, the folder and the title must be in place as
  // soon as it is constructed.
  void outputSettingStartsWithTheDefaultFolder() {
    frmOutputSetting dialog;
    QVERIFY(dialog.FolderChosen());
    QCOMPARE(dialog.FolderText(), Path("tmp"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("文件信息夹设置"));
  }

  void numberingGivesAnEmptyFolderAndLeavesTheBoxAlone() {
    vok::ScopedScriptedDialogs ui;
    // Starts as the opposite of what is expected, so the check below also fails if the script
    // never runs.
    bool folderBoxEnabled = true;
    ui->answerDialog([&](QDialog& d) {
      Choose(d, "opAutoName");
      folderBoxEnabled = Child<QLineEdit>(d, "txtDir")->isEnabled();
      Click(d, "cmdOK");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(dialog.ShowDlg());
    QVERIFY(!folderBoxEnabled);
    QCOMPARE(vok::SharedOutputSettings().opSelectDir, false);
    QCOMPARE(vok::SharedOutputSettings().strDir, QString());
    // Only the shared settings lose their folder. The box keeps its text, so choosing a folder
    // again later need not start from nothing.
    QCOMPARE(dialog.FolderText(), Path("tmp"));
    QVERIFY(!dialog.FolderChosen());
    QVERIFY(ui->messages.isEmpty());
    // Confirming numbering must not create the folder still shown in the box. This holds only
    // while no test run earlier in the class confirms the default folder, as the program folder is
    // shared.
    QVERIFY(!QFileInfo::exists(Path("tmp")));
  }

  void aMissingNestedFolderIsCreatedWithoutAQuestion() {
    vok::ScopedScriptedDialogs ui;
    // Three levels are missing at once: out, out/a and out/a/b. All are made on OK, and no message
    // may appear on the way.
    const QString target = Path("out/a/b");
    ui->answerDialog([&](QDialog& d) {
      Type(d, "txtDir", target);
      Click(d, "cmdOK");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(dialog.ShowDlg());
    QVERIFY(QFileInfo(target).isDir());
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(vok::SharedOutputSettings().strDir, target);
    QVERIFY(vok::SharedOutputSettings().opSelectDir);
  }

  void aRelativeFolderIsTakenInTheUserDataFolder() {
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([&](QDialog& d) {
      Type(d, "txtDir", "converted/out");
      Click(d, "cmdOK");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(dialog.ShowDlg());
    // The typed text is relative, but both the settings and the box end up with the full path, so
    // later users of the setting do not depend on the current directory.
    QCOMPARE(vok::SharedOutputSettings().strDir, Path("converted/out"));
    QCOMPARE(dialog.FolderText(), Path("converted/out"));
    QVERIFY(QFileInfo(Path("converted/out")).isDir());
  }

  // Each refusal keeps the dialog open and the settings as they were.
  void refusalsKeepTheDialogOpen_data() {
    // The message column holds only the beginning of the expected text, as the check uses
    // startsWith. In the last row it ends with the line break after the folder name, and whatever
    // follows is not compared.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << vok::ResString(vok::kEnterFolder);
    QTest::newRow("a file") << "file.txt"
                            << Path("file.txt") + ' ' + vok::ResString(vok::kNotValidFolder);
    QTest::newRow("below a file") << "file.txt/sub"
                                  << vok::ResString(vok::kCannotCreateFolder) +
                                         Path("file.txt/sub") + '\n';
  }
  void refusalsKeepTheDialogOpen() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The file has to exist for two of the rows: "file.txt" is then a file where a folder is
    // wanted, and "file.txt/sub" cannot be created because its parent is no folder.
    QVERIFY(vok::WriteBytes(Path("file.txt"), "x"));
    vok::ScopedScriptedDialogs ui;
    // -1 is neither Accepted (1) nor Rejected (0), so a script that never ran cannot pass for a
    // refusal.
    int resultAfterOK = -1;
    ui->answerDialog([&](QDialog& d) {
      Type(d, "txtDir", typed);
      Click(d, "cmdOK");
      resultAfterOK = d.result();
      // After a refused OK the dialog is still open, so the script has to cancel it or ShowDlg
      // would not return.
      Click(d, "cmdCancel");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(!dialog.ShowDlg());
    QCOMPARE(resultAfterOK, int(QDialog::Rejected));
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY2(ui->messages[0].text.startsWith(message), qPrintable(ui->messages[0].text));
    QCOMPARE(ui->messages[0].title, QStringLiteral("文件信息夹设置"));
    QCOMPARE(ui->messages[0].buttons, vok::MsgButtons::kOK);
    QCOMPARE(vok::SharedOutputSettings().strDir, Path("tmp"));
  }

  void anExistingFolderIsConfirmedFirst() {
    QVERIFY(QDir().mkpath(Path("done")));
    vok::ScopedScriptedDialogs ui;
    // The answers are used in the order they are queued: the first OK meets Cancel and leaves the
    // dialog open, the second OK meets OK and closes it. That makes two messages for one confirmed
    // folder.
    ui->answerMessage(vok::kAnswerCancel);
    ui->answerMessage(vok::kAnswerOK);
    int resultAfterCancel = -1;
    ui->answerDialog([&](QDialog& d) {
      Type(d, "txtDir", Path("done"));
      Click(d, "cmdOK");
      resultAfterCancel = d.result();
      Click(d, "cmdOK");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(dialog.ShowDlg());
    QCOMPARE(resultAfterCancel, int(QDialog::Rejected));
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kFolderLabel) + Path("done") + ' ' +
                                       vok::ResString(vok::kOverwriteQuestion));
    QCOMPARE(ui->messages[0].buttons, vok::MsgButtons::kOKCancel);
    QCOMPARE(vok::SharedOutputSettings().strDir, Path("done"));
  }

  // A cancelled edit never stays in the controls, which a project file saves.
  void cancelRestoresTheConfirmedChoiceAndFolder() {
    vok::ScopedScriptedDialogs ui;
    for (const char* closeWith : {"cmdCancel", "title bar"}) {
      // This loop only queues the two scripts, and they run later in ShowDlg. closeWith is
      // therefore captured by value, as the loop variable is gone by then.
      ui->answerDialog([closeWith](QDialog& d) {
        Choose(d, "opAutoName");
        Type(d, "txtDir", "/elsewhere");
        if (QByteArray(closeWith) == "cmdCancel") {
          Click(d, closeWith);
        } else {
          CloseFromTitleBar(d);
        }
        return d.result();
      });
    }
    // The same dialog object is opened twice, so the second round starts from whatever the first
    // cancel put back. A choice or folder left behind by either way of closing shows up in the
    // checks.
    frmOutputSetting dialog;
    for (int i = 0; i < 2; ++i) {
      QVERIFY(!dialog.ShowDlg());
      QVERIFY(dialog.FolderChosen());
      QCOMPARE(dialog.FolderText(), Path("tmp"));
      QVERIFY(Child<QLineEdit>(dialog, "txtDir")->isEnabled());
      QCOMPARE(vok::SharedOutputSettings().strDir, Path("tmp"));
      QVERIFY(vok::SharedOutputSettings().opSelectDir);
    }
  }

  void browseOpensThePickerAtTheBoxFolder() {
    vok::ScopedScriptedDialogs ui;
    // Queued ahead of the dialog script because the click on cmdBrowse uses it while that script
    // is still running.
    ui->answerFolder(Path("picked"));
    ui->answerDialog([&](QDialog& d) {
      Click(d, "cmdBrowse");
      Click(d, "cmdCancel");
      return d.result();
    });
    frmOutputSetting dialog;
    QVERIFY(!dialog.ShowDlg());
    QCOMPARE(ui->folderRequests.size(), 1);
    // The picker is asked to start at the folder in the box, which is still the default one since
    // nothing has been typed.
    QCOMPARE(ui->folderRequests[0].folder, Path("tmp"));
    QCOMPARE(ui->folderRequests[0].title, QStringLiteral("选择信息夹"));
  }

  void projectSettingsReachTheControlsAndTheSettings() {
    frmOutputSetting dialog;
    // Restoring works without opening the dialog and writes the controls and the shared settings
    // together. Unlike confirming the numbering choice with OK, it keeps the folder in the
    // settings although numbering is on.
    dialog.RestoreSettings(false, "/projects/out");
    QVERIFY(!dialog.FolderChosen());
    QCOMPARE(dialog.FolderText(), QStringLiteral("/projects/out"));
    QVERIFY(!Child<QLineEdit>(dialog, "txtDir")->isEnabled());
    QCOMPARE(vok::SharedOutputSettings().opSelectDir, false);
    QCOMPARE(vok::SharedOutputSettings().strDir, QStringLiteral("/projects/out"));
  }

  // ---- folder picker -----------------------------------------------------

  void pickerGivesTheChosenFolderOrNothing() {
    vok::ScopedScriptedDialogs ui;
    ui->answerFolder("/data/in");
    frmSelectDir picker;
    QVERIFY(picker.OpenForm());
    QCOMPARE(picker.path, QStringLiteral("/data/in"));
    QCOMPARE(ui->folderRequests[0].folder, QDir::currentPath());
    // Only one folder answer was queued, so this second opening gets none and counts as cancelled.
    // The path from the first opening must be cleared, or a caller could take it for a new choice.
    QVERIFY(!picker.OpenForm());
    QCOMPARE(picker.path, QString());
  }

  // ---- row output editor ---------------------------------------------------

  void outputEditorShowsTheRowAndGivesBackTheEdit() {
    vok::ScopedScriptedDialogs ui;
    // The state of the controls is copied while the dialog is open, before the script edits
    // anything. After OpenForm has returned they could only be seen with the edit applied.
    struct Look {
      QString input, output;
      bool tagVisible, tagEnabled, tagChecked, convert;
    } look{};
    ui->answerDialog([&](QDialog& d) {
      // The values follow the member order of Look. isVisibleTo asks whether the box would show if
      // the dialog did, so the answer does not depend on the window really being on screen.
      look = {Child<QLabel>(d, "lbInputFile")->text(),
              Child<QLineEdit>(d, "txtOutput")->text(),
              Child<QCheckBox>(d, "chkAddTag")->isVisibleTo(&d),
              Child<QCheckBox>(d, "chkAddTag")->isEnabled(),
              Child<QCheckBox>(d, "chkAddTag")->isChecked(),
              Checked(d, "opConvert")};
      Type(d, "txtOutput", "/out/new.htm");
      Child<QCheckBox>(d, "chkAddTag")->setChecked(false);
      Click(d, "cmdOK");
      return d.result();
    });
    frmChangeOutput edit;
    // The fields carry the row in and the edit out: path and addTag are set here and read again
    // after OpenForm, when they hold what was confirmed.
    edit.InputPath = "/in/a.htm";
    edit.path = "/out/a.htm";
    edit.addTag = true;
    edit.wantConvert = true;
    edit.showAddTag = true;
    edit.OpenForm();
    QCOMPARE(look.input, QStringLiteral("输入文件：/in/a.htm"));
    QCOMPARE(look.output, QStringLiteral("/out/a.htm"));
    QVERIFY(look.tagVisible && look.tagEnabled && look.tagChecked && look.convert);
    QCOMPARE(edit.path, QStringLiteral("/out/new.htm"));
    QVERIFY(!edit.addTag);
  }

  void outputEditorHidesTheTagAndDisablesItForCopying() {
    vok::ScopedScriptedDialogs ui;
    // Each flag starts as the opposite of the value expected at the end, so a script that does not
    // run fails the check.
    bool visible = true, enabledForCopy = true, enabledForConvert = false;
    ui->answerDialog([&](QDialog& d) {
      visible = Child<QCheckBox>(d, "chkAddTag")->isVisibleTo(&d);
      // Both choices are made in turn because the tag box must follow in both directions: off for
      // copying, on again for converting. The rule holds even while the box is hidden.
      Choose(d, "opCopy");
      enabledForCopy = Child<QCheckBox>(d, "chkAddTag")->isEnabled();
      Choose(d, "opConvert");
      enabledForConvert = Child<QCheckBox>(d, "chkAddTag")->isEnabled();
      CloseFromTitleBar(d);
      return d.result();
    });
    frmChangeOutput edit;
    edit.path = "/out/a.doc";
    edit.showAddTag = false;
    edit.OpenForm();
    QVERIFY(!visible && !enabledForCopy && enabledForConvert);
    QCOMPARE(edit.path, QString());  // a title-bar close is Cancel
  }

  void outputEditorBrowsesForAFileAndRefusesAFolder() {
    // The folder must exist, as the refusal below depends on finding a folder under the typed
    // name. The file b.txt inside it is only a name and is not created.
    QVERIFY(QDir().mkpath(Path("outdir")));
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({Path("outdir/b.txt")});
    int resultOnFolder = -1;
    ui->answerDialog([&](QDialog& d) {
      Click(d, "cmdBrowse");
      // The browsed name is kept because the next line overwrites the box with the folder. It is
      // typed back afterwards, so the second OK confirms the picked file.
      const QString browsed = Child<QLineEdit>(d, "txtOutput")->text();
      Type(d, "txtOutput", Path("outdir"));
      Click(d, "cmdOK");
      resultOnFolder = d.result();
      Type(d, "txtOutput", browsed);
      Click(d, "cmdOK");
      return d.result();
    });
    frmChangeOutput edit;
    edit.path = Path("old/a.txt");
    edit.OpenForm();
    QCOMPARE(ui->fileRequests.size(), 1);
    QCOMPARE(ui->fileRequests[0].mode, vok::FileRequest::kSave);
    // The save request is the old output path split in two: "old/a.txt" gives the folder "old" and
    // the file name "a.txt". Neither exists on disk here.
    QCOMPARE(ui->fileRequests[0].folder, Path("old"));
    QCOMPARE(ui->fileRequests[0].fileName, QStringLiteral("a.txt"));
    QCOMPARE(resultOnFolder, int(QDialog::Rejected));
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, Path("outdir") + ' ' + vok::ResString(vok::kOutputIsFolder));
    QCOMPARE(edit.path, Path("outdir/b.txt"));
  }

  // ---- progress window ---------------------------------------------------

  void progressShowsACopyAsAFullBar() {
    dlgProgress progress;
    progress.show();
    // A part-filled bar and a file name are put in first, so the full bar and the empty label must
    // come from DisplayCopy and not from the starting state.
    progress.ProgressBar1->setValue(30);
    progress.ShowItem("/in/a.doc");
    progress.DisplayCopy("");
    // The label follows as the window paints (at most every few milliseconds).
    QTRY_COMPARE(progress.labFile->text(), QString());
    QCOMPARE(progress.ProgressBar1->minimum(), 0);
    QCOMPARE(progress.ProgressBar1->maximum(), 100);
    QCOMPARE(progress.ProgressBar1->value(), 100);
    progress.DisplayCopy("/in/b.gif");
    QTRY_COMPARE(progress.labFile->text(), QStringLiteral("/in/b.gif"));
    QCOMPARE(progress.lblWSheet->text(), QString());
    QCOMPARE(progress.windowTitle(), vok::ResString(vok::kAppTitle));
  }

  // A long path gives way in its folders; the file's name stays whole.
  void progressKeepsTheNameOfALongPath() {
    dlgProgress progress;
    progress.show();
    const QString name = QStringLiteral("年度报告第三季度.docx");
    // The path has 204 characters: 11 for the start, 20 folders of 9 each, and 13 for the name.
    // That is far more than the label can show.
    const QString path = "/home/user/" + QString("很长的文件夹名称/").repeated(20) + name;
    progress.ShowItem(path);
    // The label takes the name as the window paints.
    QTRY_VERIFY(progress.labFile->text().endsWith("/" + name));
    const QString shown = progress.labFile->text();
    QVERIFY(shown.endsWith("/" + name));
    // Together the three checks place the cut: the start of the path and the whole name are kept,
    // and the ellipsis stands for folders between them.
    QVERIFY(shown.startsWith("/home"));
    QVERIFY(shown.contains(QStringLiteral("…")));
    // The width is measured with the label's own font against its inner rectangle, so the
    // shortened text is known to fit whatever font the platform supplies.
    QVERIFY(progress.labFile->fontMetrics().horizontalAdvance(shown) <=
            progress.labFile->contentsRect().width());
    QCOMPARE(progress.labFile->toolTip(), path);
    // A short path after a long one must be shown whole, without an ellipsis left over.
    progress.ShowItem("/in/a.doc");
    QTRY_COMPARE(progress.labFile->text(), QStringLiteral("/in/a.doc"));
  }

  void progressShowsTheArrowWhileItLives() {
    // Qt keeps override cursors on a stack. The wait cursor lies at the bottom, the progress
    // window puts an arrow on top, and destroying the window must take off that arrow and no more.
    vok::WaitCursor wait;
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // Held in an inner block so that the window is destroyed before the last check of the
      // cursor.
      auto progress = std::make_unique<dlgProgress>();
      progress->show();
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
      QVERIFY(!progress->close());  // the user cannot close it
      QVERIFY(progress->isVisible());
    }
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }

  // The run holds the guard (run_guard_test); the window only shows it.
  void progressBelongsToTheMainWindowAndHoldsNoRun() {
    frmMain main{vok::FormTable{}};
    // No parent is passed, so the window finds the main window by itself and frmMain has to exist
    // first. This order also destroys the child before its parent; the other way round, the parent
    // would delete an object on the stack.
    dlgProgress progress;
    QCOMPARE(progress.parentWidget(), &main);
    QVERIFY(!main.BatchRunning());
  }

  // ---- font map ----------------------------------------------------------

  void fontMapAddsChangesAndDeletesPairs() {
    vok::ScopedScriptedDialogs ui;
    // Queues one run of the pair editor. The two names are captured by value because the script
    // runs after this helper has returned.
    auto answer = [&](QString b5, QString gb) {
      ui->answerDialog([b5, gb](QDialog& d) {
        Type(d, "txtB5", b5);
        Type(d, "txtGB", gb);
        Click(d, "cmdOK");
        return d.result();
      });
    };
    QStringList editorSaw;
    ui->answerDialog([&](QDialog& map) {
      // The cast holds because this script answers the map dialog only. Each editor opened from
      // inside it takes a script of its own, queued just before the click or action that opens it.
      auto& dialog = static_cast<dlgFontMap&>(map);
      answer("细明体", "宋体");
      Click(map, "cmdAdd");
      // This pair with two empty names comes in through the menu action, and is the row the Delete
      // key is aimed at below.
      answer("", "");
      dialog.IDM_EDIT()->findChild<QAction*>("IDM_EDIT_ADD")->trigger();
      // change the first pair
      auto* lst = Child<QTableView>(map, "lst");
      // The current cell is in the second column, yet the editor must receive both names of the
      // row, which editorSaw records.
      lst->setCurrentIndex(dialog.pairs().index(0, 1));
      ui->answerDialog([&](QDialog& d) {
        editorSaw << Child<QLineEdit>(d, "txtB5")->text() << Child<QLineEdit>(d, "txtGB")->text();
        Type(d, "txtGB", "新宋体");
        Click(d, "cmdOK");
        return d.result();
      });
      dialog.IDM_EDIT()->findChild<QAction*>("IDM_EDIT_MODIFY")->trigger();
      // delete the second pair with the Delete key
      lst->setCurrentIndex(dialog.pairs().index(1, 0));
      // The key goes to the table and not to the dialog, since the table is where the user's focus
      // is after choosing a row.
      QTest::keyClick(lst, Qt::Key_Delete);
      Click(map, "cmdOK");
      return map.result();
    });
    dlgFontMap map;
    map.ShowDlg();
    QCOMPARE(editorSaw, (QStringList{"细明体", "宋体"}));
    QCOMPARE(map.pairs().rowCount(), 1);
    QCOMPARE(map.pairs().item(0, 0)->text(), QStringLiteral("细明体"));
    QCOMPARE(map.pairs().item(0, 1)->text(), QStringLiteral("新宋体"));
    QCOMPARE(map.pairs().headerData(0, Qt::Horizontal).toString(),
             vok::ResString(vok::kTraditionalFontHeader));
    QCOMPARE(map.pairs().headerData(1, Qt::Horizontal).toString(),
             vok::ResString(vok::kSimplifiedFontHeader));
    // Fails if an expected editor never opened, which would leave its script waiting in the queue.
    QVERIFY(ui->allScriptsUsed());

    // Opening again starts from an empty list; modify then has nothing to do.
    ui->answerDialog([&](QDialog& m) {
      static_cast<dlgFontMap&>(m).ModifyPair();
      Click(m, "cmdCancel");
      return m.result();
    });
    map.ShowDlg();
    QCOMPARE(map.pairs().rowCount(), 0);
    // Counts over both openings: two adds and one change. The ModifyPair call on the empty list
    // adds none, and the next check would catch a dialog that opened without a script.
    QCOMPARE(ui->dialogsShown.count("dlgFontMapEdit"), 3);
    QVERIFY(ui->unscripted.isEmpty());
  }

  void fontMapEditorCancelAddsNothing() {
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([&](QDialog& map) {
      // The name typed before the title-bar close has to be dropped. The map is closed in the same
      // way, so the empty list is the result of two cancels.
      ui->answerDialog([](QDialog& d) {
        Type(d, "txtB5", "x");
        CloseFromTitleBar(d);
        return d.result();
      });
      Click(map, "cmdAdd");
      CloseFromTitleBar(map);
      return map.result();
    });
    dlgFontMap map;
    map.ShowDlg();
    QCOMPARE(map.pairs().rowCount(), 0);
  }
};

QTEST_MAIN(BatchDialogsTest)
#include "batch_dialogs_test.moc"
