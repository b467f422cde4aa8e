// The instant conversion window through its real widgets and the real engine
// with the generated tables: live conversion both ways, the rewrites and undo,
// the command states, text files, paste, drops, and find and replace.
#include <sys/stat.h>

#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "frame/startup.h"
#include "frame/wait_cursor.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"
#include "textconv/conv_pane.h"
#include "textconv/dlgFileType.h"
#include "textconv/frmOnlineConv.h"

using vok::ConvPane;

namespace {

// A script for the encoding question: clicks the answer and notes the label.
std::function<int(QDialog&)> Answer(const QString& button, QString* label = nullptr) {
  // The script copies the button name but keeps only the pointer to label, so that string must
  // outlive the dialog. The label is read before the click, while the dialog is still open.
  return [button, label](QDialog& dialog) {
    if (label) *label = dialog.findChild<QLabel*>("Label1")->text();
    dialog.findChild<QPushButton*>(button)->click();
    return int(QDialog::Accepted);
  };
}

// A script for the file-type question: picks an option and clicks OK.
std::function<int(QDialog&)> FileType(const QString& option) {
  // Works like Answer for the other question: the option is clicked first, because the OK click
  // ends the dialog with whatever is chosen then.
  return [option](QDialog& dialog) {
    dialog.findChild<QRadioButton*>(option)->click();
    dialog.findChild<QPushButton*>("cmdOK")->click();
    return int(QDialog::Accepted);
  };
}

// Types the text key by key, each key carrying its character as a keyboard
// (or an input method's commit) delivers it.
void TypeKeys(QWidget* widget, const QString& text) {
  // A line feed goes in as the Return key, which starts a new line in the editor. The other
  // characters have no key code of their own here; the editor takes them from the event's text.
  for (const QChar c : text) {
    if (c == '\n')
      QTest::keyClick(widget, Qt::Key_Return);
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Drags the data over the pane and drops it there, as the desktop delivers a drop.
void DropOn(ConvPane* pane, QMimeData& data) {
  // Both events go to the viewport, which receives the mouse and drag events of a scroll area, and
  // the enter comes before the drop as in a real drag. The events hold only a pointer to data, so
  // it must live until the drop has been handled.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pane->viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pane->viewport(), &drop);
}

void Click(QDialog& dialog, const char* button) {
  QPushButton* target = dialog.findChild<QPushButton*>(button);
  // A click on a disabled button would do nothing and say nothing. The check turns that into a
  // failure naming the button; it leaves only this function, so the calling script still goes on.
  QVERIFY2(target && target->isEnabled(), button);
  target->click();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, so initTestCase starts the engine
// before the first test and the test that closes the engine library has to stay last. A test that
// needs the window builds its own Instant, while the engine and the folder dir_ are shared by the
// whole run. A test that alters either has to put it back.
class InstantWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // A running window: the main window with the program's parts, the instant window active.
  struct Instant {
    // Keeps the main window alive for as long as the Instant; the plain pointers after it are for
    // use only during that time.
    std::unique_ptr<frmMain> main;
    frmOnlineConv* w = nullptr;
    ConvPane* b5 = nullptr;
    ConvPane* gb = nullptr;

    // The window is shown, switched to and activated before the wait, since a widget has the
    // keyboard focus only in an active window. Without the wait, focus() could fail depending on
    // how fast the desktop reacts.
    Instant() {
      vok::ProgramFeatures parts;
      main = std::make_unique<frmMain>(std::move(parts));
      w = qobject_cast<frmOnlineConv*>(main->Child("frmOnlineConv"));
      b5 = w->edtB5();
      gb = w->edtGB();
      main->show();
      main->SwitchForm(w);
      main->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    // Giving a pane the focus also makes it the current one, on which commands such as save, paste
    // and find then act.
    void focus(ConvPane* pane) {
      pane->setFocus();
      QVERIFY(pane->hasFocus());
    }
    // Moving to the end drops any selection and makes the text an addition: typing 中 and later 國
    // gives 中國.
    void type(ConvPane* pane, const QString& text) {
      focus(pane);
      pane->moveCursor(QTextCursor::End);
      TypeKeys(pane, text);
    }
    // Leaves the focus alone, so a test can select in one pane while the other stays the current
    // one. Setting the position first and moving on with KeepAnchor puts the caret at the end of
    // the selection.
    void select(ConvPane* pane, int start, int length) {
      QTextCursor cursor = pane->textCursor();
      cursor.setPosition(start);
      cursor.setPosition(start + length, QTextCursor::KeepAnchor);
      pane->setTextCursor(cursor);
    }
    bool enabled(const char* name) const { return main->MenuItem(name)->isEnabled(); }
    bool buttonEnabled(const char* key) const {
      return w->tbOnline()->findChild<QAction*>(key)->isEnabled();
    }
  };

  // Returns the path so that a call can stand directly in a list of answers or dropped URLs.
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    vok::WriteBytes(path, bytes);
    return path;
  }

 private Q_SLOTS:
  void initTestCase() {
    // Checked apart from the start, so that a run without the generated files names what is
    // missing. A failure in initTestCase keeps Qt Test from running the tests.
    const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
  }

  // ---- live conversion ----

  void typingConvertsIntoTheOtherPane_data() {
    // Names the pane typed into: true is the upper, Traditional one, and the column "other" is
    // what the opposite pane must then show.
    QTest::addColumn<bool>("intoTraditional");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("other");
    QTest::newRow("Traditional") << true << "中華人民共和國 ABC"
                                 << "中华人民共和国 ABC";
    QTest::newRow("Simplified") << false << "中华人民共和国 ABC"
                                << "中華人民共和國 ABC";
    // Converted back, each would change what was typed: 后 to 後, 著 to 着.
    QTest::newRow("Traditional, no echo") << true << "后"
                                          << "后";
    QTest::newRow("Simplified, no echo") << false << "著"
                                         << "著";
    QTest::newRow("Simplified, master phrase") << false << "干净"
                                               << "乾淨";
    // The typed pane keeps 汉 as it is; only the conversion passes through Big5, which has no such
    // character, so the Simplified pane gets "?".
    QTest::newRow("Traditional, not in Big5") << true << "汉"
                                              << "?";
    QTest::newRow("lines") << true << "頭髮\n麵"
                           << "头发\n面";
  }
  void typingConvertsIntoTheOtherPane() {
    QFETCH(bool, intoTraditional);
    QFETCH(QString, typed);
    QFETCH(QString, other);
    Instant app;
    ConvPane* pane = intoTraditional ? app.b5 : app.gb;
    app.type(pane, typed);
    // The typed pane is compared first: a result converted back into it would show up here, as 後
    // in place of 后.
    QCOMPARE(pane->Text(), typed);
    QCOMPARE((intoTraditional ? app.gb : app.b5)->Text(), other);
    QVERIFY(app.w->bFileChanged());
    QCOMPARE(app.w->strCurPane(), intoTraditional ? "B5" : "GB");
  }

  void emptyingAPaneEmptiesTheOtherAndKeepsTheFlag_data() {
    QTest::addColumn<bool>("inTraditional");
    QTest::newRow("Traditional") << true;
    QTest::newRow("Simplified") << false;
  }
  void emptyingAPaneEmptiesTheOtherAndKeepsTheFlag() {
    QFETCH(bool, inTraditional);
    Instant app;
    ConvPane* pane = inTraditional ? app.b5 : app.gb;
    app.type(pane, "中");
    // Cleared after the typing, so that the flag afterwards shows only what the Backspace did:
    // emptying a pane does not count as a change to be saved.
    app.w->SetFileChanged(false);
    QTest::keyClick(pane, Qt::Key_Backspace);
    QVERIFY(app.b5->IsEmpty());
    QVERIFY(app.gb->IsEmpty());
    QVERIFY(!app.w->bFileChanged());
  }

  void aFailedConversionEmptiesTheOtherPane() {
    Instant app;
    // Gives the Simplified pane a character to lose; otherwise an empty pane at the end would
    // prove nothing.
    app.type(app.b5, "中");
    const VokHandle stmt = ghStmt;
    ghStmt = nullptr;  // the engine refuses every conversion
    app.type(app.b5, "國");
    // Put back before the comparisons, because a failed QCOMPARE leaves the function at once and
    // later tests would then run without a statement.
    ghStmt = stmt;
    QCOMPARE(app.b5->Text(), QString("中國"));
    QVERIFY(app.gb->IsEmpty());
  }

  // ---- rewrites and undo ----

  void rewriteThenUndoThenUndoAgain_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("gbBefore");
    QTest::addColumn<QString>("gbAfter");
    QTest::newRow("toward Simplified usage") << "IDM_FILE_L2R"
                                             << "我的電腦很好"
                                             << "我的計算機很好"
                                             << "我的电脑很好"
                                             << "我的计算机很好";
    QTest::newRow("toward Traditional usage") << "IDM_FILE_R2L"
                                              << "我的計算機很好"
                                              << "我的電腦很好"
                                              << "我的计算机很好"
                                              << "我的电脑很好";
  }
  void rewriteThenUndoThenUndoAgain() {
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, gbBefore);
    QFETCH(QString, gbAfter);
    Instant app;
    VokHandle table = nullptr;
    // The rewrites need a user phrase table on the shared statement. Its one entry serves both
    // rows, since the two commands apply the table in opposite directions.
    QCOMPARE(VokC::_VokNewPCT(ghStmt, QFile::encodeName(dir_.filePath("usage.pct")), &table), 0);
    QCOMPARE(VokC::_VokPCTAppendItem(table, "\xB9\x71\xB8\xA3", "\xAD\x70\xBA\xE2\xBE\xF7", 0), 0);

    app.type(app.b5, before);
    app.w->MenuProc(command);
    QCOMPARE(app.b5->Text(), after);
    QCOMPARE(app.gb->Text(), gbAfter);
    // A rewrite saves the text it replaces, here 我的電腦很好 in the first row, and the undo below takes
    // it from there.
    QCOMPARE(app.w->strUndo(), before);
    QVERIFY(app.enabled("IDM_EDIT_UNDO"));

    // The first undo puts "before" into the pane and "after" into the undo text. The second
    // exchanges them again, so the pane ends with "after" and the undo text with "before".
    app.w->MenuProc("IDM_EDIT_UNDO");
    QCOMPARE(app.b5->Text(), before);
    QCOMPARE(app.gb->Text(), gbBefore);
    app.w->MenuProc("IDM_EDIT_UNDO");
    QCOMPARE(app.b5->Text(), after);
    QCOMPARE(app.w->strUndo(), before);
    // The statement is shared by the run, so a table left loaded could act in the rewrites of
    // later tests.
    QCOMPARE(VokC::_VokUnloadPCT(ghStmt, table), 0);
  }

  void aFailedRewriteLeavesThePane() {
    Instant app;
    app.type(app.b5, "電腦");
    const VokHandle stmt = ghStmt;
    // The other side of a refused live conversion: there the target pane is emptied, while a
    // refused rewrite must leave both panes as they were, because it would otherwise destroy the
    // user's only copy.
    ghStmt = nullptr;
    app.w->MenuProc("IDM_FILE_L2R");
    ghStmt = stmt;
    QCOMPARE(app.b5->Text(), QString("電腦"));
    QCOMPARE(app.gb->Text(), QString("电脑"));
  }

  void undoFirstUndoesThePanesOwnEdits() {
    Instant app;
    app.type(app.gb, "中国");
    QVERIFY(app.enabled("IDM_EDIT_UNDO"));
    // One undo takes back both typed characters, since the editor joins typing in a row into one
    // step. The Traditional pane is then emptied by the live conversion of the empty text, not by
    // an undo of its own.
    app.w->MenuProc("IDM_EDIT_UNDO");
    QVERIFY(app.gb->IsEmpty());
    QVERIFY(app.b5->IsEmpty());
  }

  void deleteAllFromTheSimplifiedPane() {
    Instant app;
    app.type(app.b5, "電腦");
    // The focus is moved to show that delete-all saves the Traditional text whichever pane is
    // current. The Simplified pane got its text by conversion and has no edits of its own, so the
    // undo goes straight to the swap and fills both panes.
    app.focus(app.gb);
    app.w->MenuProc("IDM_EDIT_DELETEALL");
    QVERIFY(app.b5->IsEmpty());
    QVERIFY(app.gb->IsEmpty());
    QCOMPARE(app.w->strUndo(), QString("電腦"));
    app.w->MenuProc("IDM_EDIT_UNDO");
    QCOMPARE(app.b5->Text(), QString("電腦"));
    QCOMPARE(app.gb->Text(), QString("电脑"));
  }

  void editCommandsClearTheUndoText_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("b5After");
    QTest::newRow("cut") << "IDM_EDIT_CUT"
                         << "後";
    QTest::newRow("copy") << "IDM_EDIT_COPY"
                          << "電腦後";
    QTest::newRow("copy as Unicode") << "IDM_EDIT_COPYUNICODE"
                                     << "電腦後";
    QTest::newRow("delete") << "IDM_EDIT_DELETE"
                            << "後";
  }
  void editCommandsClearTheUndoText() {
    QFETCH(QString, command);
    QFETCH(QString, b5After);
    Instant app;
    app.type(app.b5, "電腦後");
    // Delete-all saves 電腦後 and empties the pane; the undo swaps them, which leaves the undo text
    // empty and the pane full.
    app.w->MenuProc("IDM_EDIT_DELETEALL");
    app.w->MenuProc("IDM_EDIT_UNDO");
    QCOMPARE(app.w->strUndo(), QString());  // the swap put the empty text there
    // With no phrase to rewrite, the command leaves the text alone but still saves it, so the next
    // command has an undo text to clear.
    app.w->MenuProc("IDM_FILE_R2L");
    QCOMPARE(app.w->strUndo(), QString("電腦後"));
    // Selects 電腦, which is why cut and delete leave 後 while the two copies leave the whole text.
    app.select(app.b5, 0, 2);
    app.w->MenuProc(command);
    QCOMPARE(app.w->strUndo(), QString());
    QCOMPARE(app.b5->Text(), b5After);
  }

  // ---- command states and menus ----

  void commandStates() {
    Instant app;
    const char* needText[] = {"IDM_FILE_SAVEAS",   "IDM_FILE_L2R",     "IDM_FILE_R2L",
                              "IDM_EDIT_SEARCH",   "IDM_EDIT_REPLACE", "IDM_EDIT_SELECTALL",
                              "IDM_EDIT_DELETEALL"};
    const char* needSelection[] = {"IDM_EDIT_COPY", "IDM_EDIT_COPYUNICODE", "IDM_EDIT_CUT",
                                   "IDM_EDIT_DELETE"};
    // Takes the three conditions the states depend on and compares menu items and toolbar buttons
    // with them. Open and paste are expected to be enabled in every state, so they have no
    // parameter.
    auto check = [&](bool text, bool selection, bool undo) {
      for (const char* name : needText) QVERIFY2(app.enabled(name) == text, name);
      for (const char* name : needSelection) QVERIFY2(app.enabled(name) == selection, name);
      QCOMPARE(app.enabled("IDM_EDIT_UNDO"), undo);
      for (const char* key :
           {"SAVEAS", "REVERSECONVERT", "PHRASECONVERT", "SEARCH", "SELECTALL", "DELETEALL"})
        QVERIFY2(app.buttonEnabled(key) == text, key);
      QCOMPARE(app.buttonEnabled("CUT"), selection);
      QCOMPARE(app.buttonEnabled("COPY"), selection);
      QCOMPARE(app.buttonEnabled("UNDO"), undo);
      QVERIFY(app.enabled("IDM_FILE_OPEN") && app.enabled("IDM_EDIT_PASTE"));
      QVERIFY(app.buttonEnabled("OPEN") && app.buttonEnabled("PASTE"));
    };
    // A name that belongs to no command does nothing but bring the command states up to date. The
    // test uses it again after select(), whereas typing refreshes them by itself.
    app.w->MenuProc("IDM_NOTHING_AT_ALL");
    check(false, false, false);

    app.type(app.b5, "電腦");
    check(true, false, true);  // the pane can undo its typing

    app.select(app.gb, 0, 1);  // a selection in the other pane counts too
    app.w->MenuProc("IDM_NOTHING_AT_ALL");
    check(true, true, true);

    // An empty Traditional pane disables them all, whatever the other pane holds.
    const VokHandle stmt = ghStmt;
    ghStmt = nullptr;
    app.type(app.gb, "电");  // the Traditional pane is emptied by the failed conversion
    ghStmt = stmt;
    app.select(app.gb, 0, 1);
    app.w->MenuProc("IDM_NOTHING_AT_ALL");
    QVERIFY(app.b5->IsEmpty());
    // Text and a selection in the Simplified pane do not help: the text and selection commands
    // follow the empty Traditional pane. Undo stays enabled, because the Simplified pane can still
    // undo its own typing.
    check(false, false, true);
    // The commands run above, including those that do nothing, must leave no wait cursor standing.
    QCOMPARE(vok::PointerDepth(), 0);
  }

  void showMenuSetsTheSharedMenus() {
    Instant app;
    // Nothing is called here: the switch to the window in the Instant constructor has already set
    // up the menus the windows share, and the test only looks at the result.
    QCOMPARE(app.main->MenuItem("IDM_FILE_OPEN")->text(), vok::ResString(vok::kOpenCaption));
    for (const char* name : {"IDM_FILE_SAVEAS", "IDM_FILE_L2R", "IDM_EDIT_COPYUNICODE",
                             "IDM_EDIT_REPLACE", "IDM_FILE_EXIT"})
      QVERIFY2(app.main->MenuItem(name)->isVisible(), name);
    for (const char* name :
         {"IDM_FILE_RUN", "IDM_FILE_NEWPCT", "IDM_EDIT_MERGE", "IDM_VIEW", "IDM_OPTION"})
      QVERIFY2(!app.main->MenuItem(name)->isVisible(), name);
    QVERIFY(app.main->MenuItem("IDM_WINDOW_ONLINECONVERT")->isChecked());
    QVERIFY(!app.main->MenuItem("IDM_WINDOW_DOCCONVERT")->isChecked());
    QCOMPARE(app.main->StatusText(), vok::ResString(vok::kInstantTitle));
  }

  void menuCommandsReachTheWindow() {
    Instant app;
    app.type(app.b5, "電腦");
    // Goes in through the main window's menu, and the undo below through a toolbar action, so that
    // both routes to the window's commands are covered.
    app.main->MenuCommand("IDM_EDIT_DELETEALL");
    QVERIFY(app.b5->IsEmpty());
    app.w->tbOnline()->findChild<QAction*>("UNDO")->trigger();
    QCOMPARE(app.b5->Text(), QString("電腦"));
  }

  // ---- files ----

  void openingAFile_data() {
    // The file's bytes, the option picked in the file-type question, and the text both panes must
    // show: the chosen script decides which pane is loaded, and the live conversion fills the
    // other.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("b5");
    QTest::addColumn<QString>("gb");
    // A double-byte file comes in line by line, and each line gets "\n" at its end: CR LF, a lone
    // CR as in the next row, and an end missing from the last line give the same result.
    QTest::newRow("Big5, no final line end")
        << QByteArray("\xA4\xA4\xB5\xD8\r\n\xA4\x48\xA5\xC1") << "opTBig5"
        << "中華\n人民\n"
        << "中华\n人民\n";
    QTest::newRow("GB2312") << QByteArray("\xD6\xD0\xBB\xAA\r") << "opSGB"
                            << "中華\n"
                            << "中华\n";
    // UTF-16 text is taken whole, so a file without a final line end stays without one: 中華, not 中華
    // and "\n".
    QTest::newRow("Traditional UTF-16") << QByteArray("\xFF\xFE\x2D\x4E\xEF\x83", 6) << "opTUnicode"
                                        << "中華"
                                        << "中华";
    // Without a mark the bytes are read low byte first, as in the row with the mark.
    QTest::newRow("Simplified UTF-16 without a mark")
        << QByteArray("\x2D\x4E\x4E\x53", 4) << "opSUnicode"
        << "中華"
        << "中华";
    // A mark with nothing behind it is a valid empty text: it is loaded and replaces what the pane
    // held, and does not count as a failure.
    QTest::newRow("UTF-16 mark only") << QByteArray("\xFF\xFE") << "opTUnicode"
                                      << ""
                                      << "";
    // A UTF-8 file is read as UTF-8 whichever encoding is chosen.
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray traditional = QString("中華\r\n人民\r\n").toUtf8();
    const QByteArray simplified = QString("中华\r\n人民\r\n").toUtf8();
    for (const char* option : {"opTBig5", "opTUnicode"}) {
      QTest::addRow("UTF-8 as %s", option) << traditional << option << "中華\n人民\n"
                                           << "中华\n人民\n";
      QTest::addRow("UTF-8 with a mark as %s", option)
          << mark + traditional << option << "中華\n人民\n"
          << "中华\n人民\n";
    }
    for (const char* option : {"opSGB", "opSUnicode"}) {
      QTest::addRow("UTF-8 as %s", option) << simplified << option << "中華\n人民\n"
                                           << "中华\n人民\n";
      QTest::addRow("UTF-8 with a mark as %s", option)
          << mark + simplified << option << "中華\n人民\n"
          << "中华\n人民\n";
    }
  }
  void openingAFile() {
    QFETCH(QByteArray, file);
    QFETCH(QString, option);
    QFETCH(QString, b5);
    QFETCH(QString, gb);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "舊");
    // Cleared so that the command does not ask to save first; the check on unscripted dialogs
    // below would fail if it did.
    app.w->SetFileChanged(false);
    const QString path = File("open.txt", file);
    ui->answerFiles({path});
    // The answers are queued before the command, because the command does not return until its
    // dialogs are done: first the file dialog, then the file type.
    ui->answerDialog(FileType(option));
    app.w->MenuProc("IDM_FILE_OPEN");
    QVERIFY(ui->unscripted.isEmpty());
    QCOMPARE(ui->fileRequests[0].filter, vok::ResString(vok::kTextFileFilter));
    QCOMPARE(app.b5->Text(), b5);
    QCOMPARE(app.gb->Text(), gb);
    QVERIFY(!app.w->bFileChanged());
    // A load saves the Traditional text it replaces, also in the rows where the file is loaded
    // into the Simplified pane.
    QCOMPARE(app.w->strUndo(), QString("舊"));
  }

  // Bytes that are not text of the chosen code page are reported; the pane
  // keeps its text, and the changed flag stays for the end of the program.
  void aFileThatIsNotInTheChosenCodePageIsReported_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("Latin-1 as GB") << "opSGB";
    QTest::newRow("Latin-1 as Big5") << "opTBig5";
  }
  void aFileThatIsNotInTheChosenCodePageIsReported() {
    QFETCH(QString, option);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "舊");
    // The byte 0xE9 stands before a space, which cannot be the second byte of a character in Big5
    // or GB, so the file fails in both rows.
    const QString path = File("latin1.txt", "Caf\xE9 cr\xE8me\r\n");
    // The typing has set the changed flag, so the save question comes first as messages[0] and the
    // report about the file is messages[1].
    ui->answerMessage(vok::kAnswerNo);
    ui->answerFiles({path});
    ui->answerDialog(FileType(option));
    app.w->MenuProc("IDM_FILE_OPEN");
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[1].text, vok::ResString(vok::kNotInCodePage) + path);
    QCOMPARE(ui->messages[1].title, vok::ResString(vok::kInstantTitle));
    QCOMPARE(app.b5->Text(), QString("舊"));
    QVERIFY(app.w->bFileChanged());
  }

  // A FIFO would freeze the window and a device never end: the open command
  // refuses them at once and names the file; the pane keeps its text.
  void anOpenOfWhatIsNotAFileIsRefusedAtOnce_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("Big5") << "opTBig5";
    QTest::newRow("Unicode") << "opTUnicode";
  }
  void anOpenOfWhatIsNotAFileIsRefusedAtOnce() {
    QFETCH(QString, option);
    const QString fifo = dir_.filePath("pipe.txt");
    // Opening a FIFO for reading waits until somebody opens it for writing, and nobody does here.
    // If the refusal were lost, this test would hang and not merely fail.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
      vok::ScopedScriptedDialogs ui;
      Instant app;
      app.type(app.b5, "舊");
      app.w->SetFileChanged(false);
      ui->answerFiles({path});
      ui->answerDialog(FileType(option));
      app.w->MenuProc("IDM_FILE_OPEN");
      QCOMPARE(ui->messages.size(), 1);
      QVERIFY2(
          ui->messages[0].text.startsWith(vok::FailureText(vok::kNotRegularFile) + " - " + path),
          qPrintable(ui->messages[0].text));
      QCOMPARE(app.b5->Text(), QString("舊"));
    }
    // The next row makes the FIFO under the same name again, and mkfifo fails when the name
    // exists.
    QFile::remove(fifo);
  }

  // Every way out of the open command before a file is read keeps the pane and the changed flag.
  void anOpenThatLoadsNothingKeepsTheChangedFlag_data() {
    QTest::addColumn<int>("saveAnswer");  // 0: the save question is not reached
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<bool>("typeChosen");
    QTest::newRow("save question cancelled") << int(vok::kAnswerCancel) << false << false;
    QTest::newRow("file dialog cancelled") << int(vok::kAnswerNo) << false << false;
    QTest::newRow("file type cancelled") << int(vok::kAnswerNo) << true << false;
    QTest::newRow("unreadable file") << int(vok::kAnswerNo) << true << true;
  }
  void anOpenThatLoadsNothingKeepsTheChangedFlag() {
    QFETCH(int, saveAnswer);
    QFETCH(bool, fileChosen);
    QFETCH(bool, typeChosen);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "電腦");
    ui->answerMessage(saveAnswer);
    // The scripts are queued for all rows, though a row uses them only as far as it gets: after a
    // cancelled save question neither the file dialog nor the file type is reached.
    if (fileChosen)
      ui->answerFiles({dir_.filePath("no such file.txt")});
    else
      ui->cancelFiles();
    ui->answerDialog(typeChosen ? FileType("opTBig5") : [](QDialog& dialog) {
      Click(dialog, "cmdCancel");
      return int(QDialog::Rejected);
    });
    // The unreadable file goes furthest, through all three questions, and fails only in reading;
    // even then the changed flag must still be set, or the text would be lost without a question
    // at the end of the program.
    app.w->MenuProc("IDM_FILE_OPEN");
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kSaveChanges));
    QCOMPARE(ui->messages[0].title, vok::ResString(vok::kInstantTitle));
    QCOMPARE(app.b5->Text(), QString("電腦"));
    QVERIFY(app.w->bFileChanged());
    QCOMPARE(vok::PointerDepth(), 0);
  }

  void closingTheFileTypeQuestionByItsFrameKeepsTheChoice() {
    vok::ScopedScriptedDialogs ui;
    // Closing by the frame differs from the Cancel button: the dialog ends as rejected, yet
    // ShowForm still returns the option that was marked, here Simplified GB.
    ui->answerDialog([](QDialog& dialog) {
      dialog.findChild<QRadioButton*>("opSGB")->click();
      dialog.close();
      return int(QDialog::Rejected);
    });
    QCOMPARE(dlgFileType::ShowForm(nullptr), int(vok::kFileSimplifiedGb));
  }

  void savingWritesTheCurrentPaneWithCrLf_data() {
    // False saves the Traditional pane in which the text was typed; true moves the focus first, so
    // the same command saves the converted text of the other pane.
    QTest::addColumn<bool>("fromSimplified");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Traditional as Big5") << false << QByteArray("\xA4\xA4\xB5\xD8\r\nA\r\n");
    QTest::newRow("Simplified as GB2312") << true << QByteArray("\xD6\xD0\xBB\xAA\r\nA\r\n");
  }
  void savingWritesTheCurrentPaneWithCrLf() {
    QFETCH(bool, fromSimplified);
    QFETCH(QByteArray, bytes);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "中華\nA");
    if (fromSimplified) app.focus(app.gb);
    // The file starts out longer than the new text, so a save that did not cut it off would leave
    // a tail behind and fail the comparison of the bytes.
    const QString path = File("saved.txt", "older content that is longer");
    ui->answerFiles({path});
    app.w->MenuProc("IDM_FILE_SAVEAS");
    // The pane holds two lines with no line end after "A"; the file gets CR LF after both.
    QCOMPARE(vok::ReadBytes(path), bytes);
    QVERIFY(app.w->bFileChanged());
    QCOMPARE(ui->fileRequests[0].mode, vok::FileRequest::kSave);
    QCOMPARE(ui->fileRequests[0].filter, vok::ResString(vok::kTextFileFilter));

    // The next dialog starts with the name chosen; cancelling it writes nothing.
    ui->cancelFiles();
    // The false result tells the caller that nothing was written, which the closing program
    // depends on as much as the user does.
    QVERIFY(!app.w->SaveToFile());
    QCOMPARE(ui->fileRequests[1].fileName, path);
    QCOMPARE(vok::ReadBytes(path), bytes);
  }

  // A character the code page lacks is saved as "?", and the save says how
  // many there are and where the first one is.
  void savingSaysWhichCharactersTheCodePageLacks() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "中\nxア\u2027ア");
    const QString path = File("lossy.txt", "");
    ui->answerFiles({path});
    QVERIFY(app.w->SaveToFile());
    QCOMPARE(vok::ReadBytes(path), QByteArray("\xA4\xA4\r\nx?\xA1\x45?\r\n"));
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text,
             path + ' ' + vok::ResString(vok::kUnheldNote).arg(2).arg("Big5").arg(2).arg(2));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kExclamation);
  }

  void savingNothingOrFailingSaysSo() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    // The empty pane is noticed before a file name is asked for, hence no file request is
    // recorded.
    QVERIFY(!app.w->SaveToFile());
    QCOMPARE(ui->messages.value(0).text, vok::ResString(vok::kNothingToSave));
    QVERIFY(ui->fileRequests.isEmpty());

    app.type(app.b5, "中");
    // The folders do not exist, so the file cannot be created. The message has to name the file,
    // and the wait cursor has to be gone on this way out too.
    ui->answerFiles({dir_.filePath("no/such/folder/out.txt")});
    QVERIFY(!app.w->SaveToFile());
    QCOMPARE(ui->messages.size(), 2);
    QVERIFY(ui->messages[1].text.startsWith(vok::ResString(vok::kFileSaveFailed)));
    QVERIFY(ui->messages[1].text.contains("out.txt"));
    QCOMPARE(vok::PointerDepth(), 0);
  }

  void theProgramOffersToSaveChangedTextWhenItCloses() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "中");
    gvPrjFile() = dir_.filePath("default.qmj");
    // Cancelling the save question must stop the closing itself: Shutdown returns false and the
    // text stays.
    ui->answerMessage(vok::kAnswerCancel);
    QVERIFY(!vok::Shutdown(*app.main));
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kInstantSaveQuestion));
    // The project name belongs to the program, not to this window, and would otherwise still be
    // set for the tests that follow.
    gvPrjFile().clear();
  }

  // ---- clipboard ----

  void pasteAsksHowToTakeTheText_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("label");
    // The two labels differ by one doubled 是. Comparing them shows which of the two askers the
    // paste went through: the key press or the menu command.
    const QString keys = "正从剪贴板或文件拖曳之内码是繁体 BIG5 或 繁体 UNICODE?";
    const QString command = "正从剪贴板或文件拖曳之内码是是繁体 BIG5 或 繁体 UNICODE?";
    // "汉" has no Big5 form: as Unicode text the engine writes it in its
    // Traditional form.
    QTest::newRow("command, double-byte") << false << "cmdDB"
                                          << "電腦汉" << command;
    QTest::newRow("command, Unicode") << false << "cmdUnicode"
                                      << "電腦漢" << command;
    QTest::newRow("keys, double-byte") << true << "cmdDB"
                                       << "電腦汉" << keys;
    QTest::newRow("keys, Unicode") << true << "cmdUnicode"
                                   << "電腦漢" << keys;
  }
  void pasteAsksHowToTakeTheText() {
    QFETCH(bool, byKeys);
    QFETCH(QString, answer);
    QFETCH(QString, pasted);
    QFETCH(QString, label);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.focus(app.b5);
    // 電腦 comes out the same either way; the added 汉 is what makes the two answers give different
    // texts.
    QGuiApplication::clipboard()->setText("電腦汉");
    QString shown;
    ui->answerDialog(Answer(answer, &shown));
    if (byKeys)
      QTest::keyClick(app.b5, Qt::Key_V, Qt::ControlModifier);
    else
      app.w->MenuProc("IDM_EDIT_PASTE");
    QCOMPARE(ui->dialogsShown, QStringList{"dlgDbOrUni"});
    QCOMPARE(shown, label);
    QCOMPARE(app.b5->Text(), pasted);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("電腦汉"));  // left as it was
  }

  void theSimplifiedPanePastesWithoutAQuestion() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.focus(app.gb);
    QGuiApplication::clipboard()->setText("电脑");
    app.w->MenuProc("IDM_EDIT_PASTE");
    // The second paste goes in at the caret the first one left behind its text, so the word stands
    // there twice. The Traditional pane follows by live conversion after both.
    QTest::keyClick(app.gb, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(ui->dialogsShown.isEmpty());
    QCOMPARE(app.gb->Text(), QString("电脑电脑"));
    QCOMPARE(app.b5->Text(), QString("電腦電腦"));
  }

  void copyAsUnicodeEndsWithALineEnd_data() {
    QTest::addColumn<bool>("fromTraditional");
    QTest::addColumn<QString>("copied");
    QTest::newRow("Simplified") << false << "abc\n";
    QTest::newRow("Traditional") << true << "abc\n";
  }
  void copyAsUnicodeEndsWithALineEnd() {
    QFETCH(bool, fromTraditional);
    QFETCH(QString, copied);
    Instant app;
    app.type(app.b5, "電abc腦");
    ConvPane* pane = fromTraditional ? app.b5 : app.gb;
    app.focus(pane);
    // Takes "abc" out of the middle, which reads the same in both panes. The selection holds no
    // line end, so the one on the clipboard was added by the command.
    app.select(pane, 1, 3);
    app.w->MenuProc("IDM_EDIT_COPYUNICODE");
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // The first character differs between the panes, 電 and 电, which shows that the copy comes from
    // the current pane and keeps its script.
    app.select(pane, 0, 1);
    app.w->MenuProc("IDM_EDIT_COPYUNICODE");
    QCOMPARE(QGuiApplication::clipboard()->text(), fromTraditional ? "電\n" : "电\n");
  }

  // ---- drops ----

  void droppingFilesLoadsTheFirst_data() {
    QTest::addColumn<bool>("onTraditional");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QString>("loaded");
    // A double-byte read asks to save changed text first; a UTF-16 read does not, so its row
    // expects no message.
    QTest::addColumn<int>("saveQuestions");
    QTest::newRow("Big5 on Traditional") << true << "cmdDB" << QByteArray("\xA4\xA4") << "中\n"
                                         << 1;
    QTest::newRow("UTF-16 on Simplified")
        << false << "cmdUnicode" << QByteArray("\xFF\xFE\x2D\x4E", 4) << "中" << 0;
    QTest::newRow("UTF-8 as Big5 on Traditional")
        << true << "cmdDB" << QString("中\r\n").toUtf8() << "中\n"
        << 1;
  }
  void droppingFilesLoadsTheFirst() {
    QFETCH(bool, onTraditional);
    QFETCH(QString, answer);
    QFETCH(QByteArray, first);
    QFETCH(QString, loaded);
    QFETCH(int, saveQuestions);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "電腦");  // changed: a double-byte read asks to save first
    ui->answerDialog(Answer(answer));
    ui->answerMessage(vok::kAnswerNo);
    QMimeData data;
    // The second and third files hold another character than the first, so loading one of them, or
    // joining them, would show in the comparison. One question must do for the whole drop.
    data.setUrls({QUrl::fromLocalFile(File("first.txt", first)),
                  QUrl::fromLocalFile(File("second.txt", "\xB5\xD8")),
                  QUrl::fromLocalFile(File("third.txt", "\xB5\xD8"))});
    ConvPane* pane = onTraditional ? app.b5 : app.gb;
    DropOn(pane, data);
    QCOMPARE(ui->dialogsShown, QStringList{"dlgDbOrUni"});
    QCOMPARE(ui->messages.size(), saveQuestions);
    QCOMPARE(pane->Text(), loaded);
    QVERIFY(!app.w->bFileChanged());
    // The text saved is that of the Traditional pane, also when the files were dropped on the
    // Simplified one.
    QCOMPARE(app.w->strUndo(), QString("電腦"));
  }

  void droppingTextChangesNothing() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "電腦");
    QMimeData data;
    // Holds text but no file URLs, so there is nothing to load; the pane must not insert the text
    // either, as a plain editor would.
    data.setText("dragged");
    DropOn(app.b5, data);
    QVERIFY(ui->dialogsShown.isEmpty());
    QCOMPARE(app.b5->Text(), QString("電腦"));
  }

  // ---- find and replace ----

  void findWrapsAroundAndHandsOverToReplace() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.gb, "电脑 电脑 Ab ab");
    // Selects the second 电脑, at 3 and 4, which the find dialog must take over as its search text
    // and starting place.
    app.select(app.gb, 3, 2);
    // Counts how often a conversion writes the Traditional pane, which is one write for each
    // change of the Simplified pane.
    QSignalSpy b5Changes(app.b5, &QPlainTextEdit::textChanged);
    QList<int> found;
    ui->answerDialog([&](QDialog& dialog) {
      auto* text = dialog.findChild<QLineEdit*>("txtSearch");
      // The script returns an int, so it cannot use QCOMPARE, which returns nothing. It gives up
      // early, and the comparisons after the command then fail.
      if (text->text() != "电脑") return int(QDialog::Rejected);
      // The first find starts at the selection and hits 3. The second starts at 5, finds nothing,
      // puts the caret at the top and is noted as -1. The third starts there and hits 0. "ab" is
      // then sought from 2 and found at 9, past the "Ab" at 6.
      for (int i = 0; i < 3; ++i) {
        Click(dialog, "cmdSearch");
        found << (app.gb->textCursor().hasSelection() ? app.gb->textCursor().selectionStart() : -1);
      }
      text->setText("ab");  // case counts: "Ab" is not found
      Click(dialog, "cmdSearch");
      found << app.gb->textCursor().selectionStart();
      // Ends the find dialog and opens the replace dialog with the text last searched, which is
      // why a second script follows and expects "ab".
      Click(dialog, "cmdReplace");
      return int(QDialog::Accepted);
    });
    ui->answerDialog([&](QDialog& dialog) {
      if (dialog.findChild<QLineEdit*>("txtSearch")->text() != "ab") return int(QDialog::Rejected);
      dialog.findChild<QLineEdit*>("txtReplace")->setText("电脑");
      Click(dialog, "cmdReplaceAll");
      return int(QDialog::Rejected);
    });
    app.w->MenuProc("IDM_EDIT_SEARCH");
    QCOMPARE(ui->dialogsShown, (QStringList{"dlgSearchText", "dlgReplaceText"}));
    QCOMPARE(found, (QList<int>{3, -1, 0, 9}));
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kSearchEnded));
    QCOMPARE(ui->messages[0].title, QString("搜寻文字"));
    QCOMPARE(ui->messages[1].text, vok::ResString(vok::kSearchEnded));
    QCOMPARE(ui->messages[1].title, QString("替换文字"));
    QCOMPARE(app.gb->Text(), QString("电脑 电脑 Ab 电脑"));
    QCOMPARE(app.b5->Text(), QString("電腦 電腦 Ab 電腦"));
    QCOMPARE(b5Changes.count(), 1);  // replace-all converts once

    // The replace dialog from the menu starts with the text handed over.
    QString startText;
    ui->answerDialog([&](QDialog& dialog) {
      startText = dialog.findChild<QLineEdit*>("txtSearch")->text();
      return int(QDialog::Rejected);
    });
    app.w->MenuProc("IDM_EDIT_REPLACE");
    QCOMPARE(startText, QString("ab"));
  }

  // A dialog that covers the text it found moves off it.
  void theFindDialogMovesOffTheTextItFound_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("find") << "IDM_EDIT_SEARCH";
    QTest::newRow("replace") << "IDM_EDIT_REPLACE";
  }
  void theFindDialogMovesOffTheTextItFound() {
    QFETCH(QString, command);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.gb, "一二三 电脑\n四五六\n七八九\n");
    // Selects 电脑, at 4 and 5, so that the find starts right at the text and selects the same place
    // again.
    app.select(app.gb, 4, 2);
    // Measures the caret, which stands at the end of the found text, anew at each call, since the
    // find may move the selection or scroll the pane.
    auto found = [&] {
      const QRect caret = app.gb->cursorRect();
      return QRect(app.gb->viewport()->mapToGlobal(caret.topLeft()), caret.size());
    };
    bool covered = true;
    ui->answerDialog([&](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("txtSearch")->setText("电脑");
      dialog.show();
      dialog.move(found().topLeft() - QPoint(20, 10));
      // If the dialog does not cover the text after the move, the script leaves with covered still
      // true, so the test fails and does not pass without having tried anything.
      if (!dialog.frameGeometry().intersects(found())) return int(QDialog::Rejected);
      Click(dialog, "cmdSearch");
      covered = dialog.frameGeometry().intersects(found());
      return int(QDialog::Rejected);
    });
    app.w->MenuProc(command);
    QCOMPARE(app.gb->textCursor().selectedText(), QString("电脑"));
    QVERIFY(!covered);
  }

  void switchingWindowsClosesTheDialogs() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "電腦");
    int closedBySwitch = 0;
    // Runs while the dialog is open and calls the exit hooks as a switch to another window does.
    // The dialog counts only if it finished exactly once, and as rejected. The script is queued
    // twice, for the find and for the replace dialog.
    auto closeBySwitch = [&](QDialog& dialog) {
      QSignalSpy finished(&dialog, &QDialog::finished);
      app.main->CallExitHooks();
      closedBySwitch += finished.count() == 1 && dialog.result() == QDialog::Rejected;
      return dialog.result();
    };
    ui->answerDialog(closeBySwitch);
    ui->answerDialog(closeBySwitch);
    app.w->MenuProc("IDM_EDIT_SEARCH");
    app.w->MenuProc("IDM_EDIT_REPLACE");
    QCOMPARE(closedBySwitch, 2);
    QCOMPARE(app.w->ExitOnlineConv(), 0);  // none open: nothing to do
  }

  void replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("message");
    // The replacement contains the search text. Three letters must become six; a search that went
    // on inside its own replacements would never end.
    QTest::newRow("a by aa") << "aaa"
                             << "a"
                             << "aa"
                             << "aaaaaa" << int(vok::kSearchEnded);
    QTest::newRow("no occurrence") << "aaa"
                                   << "b"
                                   << "c"
                                   << "aaa" << int(vok::kSearchNotFound);
    // The pane is emptied and the message still says that nothing was found: after the last
    // removal the search stands at the top of an empty text.
    QTest::newRow("a by nothing") << "aaa"
                                  << "a"
                                  << ""
                                  << "" << int(vok::kSearchNotFound);
  }
  void replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, result);
    QFETCH(int, message);
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, text);
    ui->answerDialog([&](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("txtSearch")->setText(what);
      dialog.findChild<QLineEdit*>("txtReplace")->setText(with);
      Click(dialog, "cmdReplaceAll");
      return int(QDialog::Rejected);
    });
    app.w->MenuProc("IDM_EDIT_REPLACE");
    QCOMPARE(app.b5->Text(), result);
    QCOMPARE(app.gb->Text(), result);
    QCOMPARE(ui->messages.value(0).text, vok::ResString(vok::StringId(message)));
    // Holds for the row without an occurrence too: the text before the dialog is saved even when
    // replace-all changes nothing.
    QCOMPARE(app.w->strUndo(), text);
  }

  void replaceWithoutASelectionCannotReplace() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "one two");
    // The first Replace turns the selected "two" into "2" and leaves the caret at 5. "one" lies
    // before that, so the search reports its end and puts the caret at the top, with nothing
    // selected for the second Replace.
    app.select(app.b5, 4, 3);  // "two", though "one" is searched
    ui->answerDialog([](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("txtSearch")->setText("one");
      dialog.findChild<QLineEdit*>("txtReplace")->setText("2");
      Click(dialog, "cmdReplace");  // replaces the selection, then finds "one" from behind it
      Click(dialog, "cmdReplace");  // nothing selected now
      return int(QDialog::Rejected);
    });
    app.w->MenuProc("IDM_EDIT_REPLACE");
    QCOMPARE(app.b5->Text(), QString("one 2"));
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kSearchEnded));
    QCOMPARE(ui->messages[1].text, vok::ResString(vok::kCannotReplace));
  }

  // ---- failures ----

  // Last: it closes the engine library. A conversion that cannot reach the
  // engine empties the other pane, says nothing and leaves an error record.
  void anUnreachableEngineIsLoggedQuietly() {
    vok::ScopedScriptedDialogs ui;
    Instant app;
    app.type(app.b5, "中");
    // Closing alone would not do, since the library could be opened again; the program folder is
    // therefore also exchanged for an empty one before the next key is typed.
    vok::EngineLibrary::instance().close();
    vok::TestProgramFolder empty;  // no library there
    app.type(app.b5, "國");
    QCOMPARE(app.b5->Text(), QString("中國"));
    QVERIFY(app.gb->IsEmpty());
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(ui->beeps, 0);
    // The record carries the name that FromDoubleByte gives to Guarded, which ties the failure to
    // the live conversion from the Traditional pane.
    const QString record = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QVERIFY2(record.contains("处理程序: (ConvertDoubleByteText)\r\n运行错误, 代码:  48\r\n"),
             qPrintable(record));
  }
};

// Builds the QApplication the widgets need and runs the test slots. The include after it brings in
// the generated code for the Q_OBJECT class, which is needed here because the class is defined in
// a .cpp file.
QTEST_MAIN(InstantWindowTest)
#include "instant_window_test.moc"
