// The batch windows in the main window: their option boxes and option
// tables, menus and buttons by list state, adding through the file dialog and
// drops, the output-settings question, the Delete key, and the installed run.
#include "batch/batch_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "batch/batch_file_list.h"
#include "batch/batch_kinds.h"
#include "batch/batch_startup.h"
#include "batch/extensions.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "batch/scheduled_run.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_windows.h"
#include "frame/dialogs.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "frame/user_folders.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/list_drop.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;

namespace {

// The order matters to newProjectEmptiesTheDocumentLists, which collects the windows still holding
// rows in this order and compares them with a fixed list. A name added here also needs an entry in
// the table of menusByWindowAndRows_data, because a lookup there of a name it lacks gives an empty
// item and caption.
constexpr const char* kWindows[] = {"frmDocConv",  "frmXlsConv",  "frmPptConv", "frmHtmlConv",
                                    "frmPathConv", "frmSpecConv", "frmDBConv"};

// The output-settings dialog answered with the numbering choice.
int AcceptNumbering(QDialog& dialog) {
  // The button's click runs its handler before returning, so the result read afterwards is the one
  // the dialog set for itself. Returning that, not a fixed Accepted, lets a refused OK show up in
  // the test.
  dialog.findChild<QRadioButton*>("opAutoName")->setChecked(true);
  dialog.findChild<QPushButton*>("cmdOK")->click();
  return dialog.result();
}

// Creates an empty file, or empties an existing one. QVERIFY returns only from this helper: when
// the open fails the test is marked as failed, but the calling test goes on with its next line.
void WriteFile(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// One running program for one test. The folder is declared before the main window, so it is built
// first and destroyed last, and its paths stay usable for as long as the windows exist.
struct Program {
  vok::TestProgramFolder folder;
  std::unique_ptr<frmMain> main;

  Program() {
    vok::ProgramFeatures parts;
    main = std::make_unique<frmMain>(std::move(parts));
    main->resize(1100, 600);
    InitUtility();
    LoadSharedPictures();
    // The confirmation flag and the output settings live outside the main window and would carry
    // over from an earlier test. Both are put back here, so a value set before a Program is built
    // is lost.
    gbOutputSettingOK() = false;
    vok::SharedOutputSettings() = {false, QString()};
  }
  // Fetches the window and brings it to the front, because the main menu's items show the state of
  // the window in front. The main window keeps ownership, and the reference must not be used once
  // the form is unloaded. An unknown name or another kind of form stops at the assertion in a
  // debug build.
  BatchWindow& Window(const char* name) {
    auto* window = qobject_cast<BatchWindow*>(main->Child(QString::fromLatin1(name)));
    Q_ASSERT(window);
    main->SwitchForm(window);
    return *window;
  }
  QAction* Item(const char* name) const { return main->MenuItem(QString::fromLatin1(name)); }
  // Puts the row straight into the model, past the file dialog and the output-settings question,
  // so EnableMenu is called here to bring buttons and menu in line. Neither path is created on
  // disk, and the row word is 0: no document type and no options.
  void AddRow(BatchWindow& window) {
    window.list().rows().Append({{folder.file("a.txt"), folder.file("a1.txt"), 0, {}}});
    window.EnableMenu();
  }
};

}  // namespace

// Tests that need a window build a Program of their own, so no list carries over from one to the
// next. Qt Test calls a slot ending in _data first and runs the slot of the same name once for
// each row it adds.
class BatchWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void codeOptionTable();
  void textFileOptionTable();
  void codeBoxRefillsThePhraseBox();
  void menusByWindowAndRows_data();
  void menusByWindowAndRows();
  void cancelledOutputSettingsAbandonAddingAndRunning();
  void optionSettingAloneDoesNotConfirm();
  void openAndDropAddRows();
  void deleteKeyRefreshesTheCommands();
  void installedRunGetsTheOptions();
  void newProjectEmptiesTheDocumentLists();
  void everyKindHasItsWindowAndRun();
  void htmlOpenAddsAFolderTreeWithTags();
  void doubleClickEditsTheOutput();
  void folderWindowOpensTheScheduler();
  void openDialogStartsWhereTheUserLastChose();
  void openDialogShowsTheWindowsOwnDocuments_data();
  void openDialogShowsTheWindowsOwnDocuments();
  void screenshots();
};

// Gives all seven lists a row, then clears them with the database window in front. The first four
// lists must be empty afterwards, while the folder, text-file and database lists keep their rows.
void BatchWindowTest::newProjectEmptiesTheDocumentLists() {
  Program program;
  for (const char* name : kWindows) program.AddRow(program.Window(name));
  BatchWindow& html = program.Window("frmHtmlConv");
  program.Window("frmDBConv");
  vok::ClearBatchLists();
  // The shown window's menu is its own: the database list still has its row.
  QVERIFY(program.Item("IDM_EDIT_DELETE")->isEnabled());
  QStringList left;
  // LoadedForm looks the windows up without bringing any to the front, so the counting doesn't
  // disturb which menu is shown.
  for (const char* name : kWindows)
    if (qobject_cast<BatchWindow*>(program.main->LoadedForm(name))->list().rows().Count())
      left << name;
  QCOMPARE(left, (QStringList{"frmPathConv", "frmSpecConv", "frmDBConv"}));
  // Now a cleared window comes to the front, and its own commands must have followed its list:
  // with no row left, DELETE is off.
  program.main->SwitchForm(&html);
  QVERIFY(!html.Button("DELETE")->isEnabled());
}

// The program registers each batch kind with a window of the kind's name and
// the kind's run: with a row, its RUN can be chosen, and a second window made
// for the kind (as a scheduled run makes one) gets the run too.
void BatchWindowTest::everyKindHasItsWindowAndRun() {
  Program program;
  gbOutputSettingOK() = true;
  for (const vok::BatchKind& kind : vok::kBatchKinds) {
    const QString name = QString::fromLatin1(kind.name);
    // The first pass takes the window the program gives for the name and unloads it at the end, so
    // the second pass has to get a newly made one. The run must be present both times.
    for (int made = 0; made < 2; ++made) {
      auto* window = qobject_cast<BatchWindow*>(program.main->Child(name));
      QVERIFY2(window, kind.name);
      QCOMPARE(window->objectName(), name);
      program.AddRow(*window);
      program.main->SwitchForm(window);
      QVERIFY2(window->Button("RUN")->isEnabled(), kind.name);
      QVERIFY2(program.Item("IDM_FILE_RUN")->isEnabled(), kind.name);
      // Destroys the pass's window as far as this test is concerned: the pointer is not used
      // again, and the next Child call starts afresh.
      program.main->UnloadForm(name);
    }
  }
}

void BatchWindowTest::codeOptionTable() {
  struct Case {
    int code, phrase;
    bool b52gb, codeConv, phrase_, l2r;
  };
  // For codes 0 and 1 the phrase box switches phrases on (0) or off (1), and the direction follows
  // the code. For codes 2 and 3 there is no code conversion, phrases are always on, and the phrase
  // box picks the direction instead. So {3, 1} gives bB52GB true, bCode false, bPhrase true and
  // bL2R false.
  const Case cases[] = {
      {0, 0, false, true, true, false}, {0, 1, false, true, false, false},
      {1, 0, true, true, true, true},   {1, 1, true, true, false, true},
      {2, 0, false, false, true, true}, {2, 1, false, false, true, false},
      {3, 0, true, false, true, true},  {3, 1, true, false, true, false},
  };
  for (const Case& c : cases) {
    const auto options = vok::OptionsOfBoxes(c.code, c.phrase);
    QVERIFY(options);
    QCOMPARE((QList<bool>{options->bB52GB, options->bCode, options->bPhrase, options->bL2R}),
             (QList<bool>{c.b52gb, c.codeConv, c.phrase_, c.l2r}));
  }
  // One step past either end gives no options at all, not a default set. A combo box with nothing
  // selected reports -1, so that case is covered too.
  QVERIFY(!vok::OptionsOfBoxes(4, 0));
  QVERIFY(!vok::OptionsOfBoxes(-1, 0));
}

void BatchWindowTest::textFileOptionTable() {
  // input, output: nIOD, nIOP at phrase 0, nIOP at phrase 1
  const int table[4][4][3] = {
      {{0, 1, 0}, {8, 1, 0}, {1, 2, 3}, {10, 0, 1}},
      {{14, 1, 0}, {4, 1, 0}, {12, 0, 1}, {5, 2, 3}},
      {{2, 2, 3}, {11, 1, 0}, {3, 1, 0}, {9, 1, 0}},
      {{13, 1, 0}, {7, 2, 3}, {15, 1, 0}, {6, 1, 0}},
  };
  Program program;
  // The cast is unchecked and rests on the name giving this class; it is needed to reach nIOD and
  // nIOP, which the base class reference doesn't offer here.
  auto& window = static_cast<frmSpecConv&>(program.Window("frmSpecConv"));
  gbOutputSettingOK() = true;
  for (int in = 0; in < 4; ++in) {
    for (int out = 0; out < 4; ++out) {
      for (int phrase = 0; phrase < 2; ++phrase) {
        // The phrase box is set last because a change in the code boxes can refill it and put it
        // back to its first item. Set earlier, phrase 1 could be lost before the options are read.
        window.cbInput->setCurrentIndex(in);
        window.cbOutput->setCurrentIndex(out);
        window.cbPhraseConv->setCurrentIndex(phrase);
        QVERIFY(window.GetSpecConvOptions());
        // Column 0 holds nIOD, so the phrase index is shifted by one. Input 0 with output 2 and
        // phrase 0 reads {1, 2, 3}: nIOD 1 and nIOP 2, hence bPhrase -1 and bL2R 0. With phrase 1,
        // nIOP is 3 and bL2R becomes -1.
        const int nIOP = table[in][out][1 + phrase];
        QCOMPARE(int(window.nIOD), table[in][out][0]);
        QCOMPARE(int(window.nIOP), nIOP);
        QCOMPARE(int(window.bCode), -1);
        // The flags are integers with -1 for true, so they are compared as numbers. This one
        // depends on the input alone, whatever the output and phrase boxes say.
        QCOMPARE(int(window.bB52GB), in < 2 ? -1 : 0);
        QCOMPARE(int(window.bPhrase), nIOP != 0 ? -1 : 0);
        QCOMPARE(int(window.bL2R), nIOP != 2 ? -1 : 0);
      }
    }
  }
  // Same script: the usage items, Traditional first.
  window.cbInput->setCurrentIndex(0);
  // The loops end with the phrase box at index 1, so finding it at 0 below shows that the refill
  // also resets the choice.
  window.cbOutput->setCurrentIndex(2);
  QCOMPARE(window.cbPhraseConv->itemText(0), vok::ResString(vok::kTraditionalPhrasing));
  QCOMPARE(window.cbPhraseConv->currentIndex(), 0);
}

void BatchWindowTest::codeBoxRefillsThePhraseBox() {
  Program program;
  BatchWindow& window = program.Window("frmDocConv");
  QCOMPARE(window.cbPhraseConv->itemText(0), vok::ResString(vok::kCodeAndPhrases));
  // Moves off the first item beforehand; otherwise the later check for index 0 would pass even if
  // the refill left the old choice in place.
  window.cbPhraseConv->setCurrentIndex(1);
  window.cbCodeConv->setCurrentIndex(2);
  QCOMPARE((QStringList{window.cbPhraseConv->itemText(0), window.cbPhraseConv->itemText(1)}),
           (QStringList{vok::ResString(vok::kSimplifiedPhrasing),
                        vok::ResString(vok::kTraditionalPhrasing)}));
  QCOMPARE(window.cbPhraseConv->currentIndex(), 0);
  gbOutputSettingOK() = true;
  // Code 2 with phrase 0 is the row {2, 0} of codeOptionTable: no bB52GB, no code conversion,
  // phrases on, bL2R on. In the window's fields that reads 0, 0, -1, -1.
  QVERIFY(window.GetConvertOption());
  QCOMPARE((QList<int>{window.bB52GB, window.bCode, window.bPhrase, window.bL2R}),
           (QList<int>{0, 0, -1, -1}));
}

void BatchWindowTest::menusByWindowAndRows_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("status");
  QTest::addColumn<bool>("fontMap");
  for (const char* name : kWindows) {
    const QHash<QString, QPair<QString, vok::StringId>> own = {
        {"frmDocConv", {"IDM_WINDOW_DOCCONVERT", vok::kWordConvCaption}},
        {"frmXlsConv", {"IDM_WINDOW_XLSCONVERT", vok::kExcelConvCaption}},
        {"frmPptConv", {"IDM_WINDOW_PPTCONVERT", vok::kPowerPointConvCaption}},
        {"frmHtmlConv", {"IDM_WINDOW_HTMLCONVERT", vok::kHtmlConvCaption}},
        {"frmPathConv", {"IDM_WINDOW_PATHCONVERT", vok::kPathConvCaption}},
        {"frmSpecConv", {"IDM_WINDOW_SPECCONVERT", vok::kFileConvCaption}},
        {"frmDBConv", {"IDM_WINDOW_DBCONVERT", vok::kAccessConvTitle}},
    };
    // The font-map item is expected for the Word, Excel and PowerPoint windows and hidden for the
    // other four.
    const bool fontMap = QString(name) == "frmDocConv" || QString(name) == "frmXlsConv" ||
                         QString(name) == "frmPptConv";
    QTest::newRow(name) << name << own[name].first << vok::ResString(own[name].second) << fontMap;
  }
}

void BatchWindowTest::menusByWindowAndRows() {
  QFETCH(QString, name);
  QFETCH(QString, item);
  QFETCH(QString, status);
  QFETCH(bool, fontMap);
  Program program;
  BatchWindow& window = program.Window(name.toLatin1().constData());
  QVERIFY(program.main->MenuItem(item)->isChecked());
  // The item compared must belong to another window: the Word window is checked against the Excel
  // item, and every other window against the Word item.
  QVERIFY(!program.Item(name == "frmDocConv" ? "IDM_WINDOW_XLSCONVERT" : "IDM_WINDOW_DOCCONVERT")
               ->isChecked());
  QCOMPARE(program.main->StatusText(), status);
  QCOMPARE(program.Item("IDM_FILE_OPEN")->text(), vok::ResString(vok::kAddFileCaption));
  QCOMPARE(program.Item("IDM_OPTION_FONTMAP")->isVisible(), fontMap);
  QVERIFY(!program.Item("IDM_FILE_NEWPCT")->isVisible());

  const bool folder = name == "frmPathConv";
  const bool database = name == "frmDBConv";
  // The empty list has to come first, since the loop only adds a row and never takes one away.
  // Comparing with rows == 1 makes the same lines expect "off" in the first pass and "on" in the
  // second.
  for (int rows : {0, 1}) {
    if (rows) program.AddRow(window);
    QCOMPARE(window.Button("DELETE")->isEnabled(), rows == 1);
    QCOMPARE(program.Item("IDM_EDIT_DELETEALL")->isEnabled(), rows == 1);
    // Two commands stay off even with a row: viewing the output file in the folder window, and the
    // output folder setting in the database window.
    QCOMPARE(program.Item("IDM_VIEW_OUTFILE")->isEnabled(), rows == 1 && !folder);
    QCOMPARE(program.Item("IDM_EDIT_DIRSETTING")->isEnabled(), rows == 1 && !database);
    QVERIFY(window.Button("OPEN")->isEnabled());
    QVERIFY(window.Button("OUTDIR")->isEnabled());
    // Every window has its run installed: RUN is offered with rows.
    QCOMPARE(window.Button("RUN")->isEnabled(), rows == 1);
    QCOMPARE(program.Item("IDM_FILE_RUN")->isEnabled(), rows == 1);
    if (folder) QVERIFY(window.Button("SCHEDULE")->isEnabled());
  }
  QCOMPARE(window.Button("LISTNEW")->isVisible(), !folder && !database);
  QVERIFY(!window.Button("LISTALL")->isVisible());
  if (database) QVERIFY(!window.Button("TYPECONV")->isVisible());
  QCOMPARE(window.ScheduledRows(), 1);
}

// Tries the three ways that ask for output settings: the file dialog, a drop and a run. Each
// question is answered with a cancel, after which the list must be unchanged or the run not
// started.
void BatchWindowTest::cancelledOutputSettingsAbandonAddingAndRunning() {
  Program program;
  WriteFile(program.folder.file("a.txt"));
  BatchWindow& window = program.Window("frmDocConv");
  int runs = 0;
  // Replaces the installed run with a counter, so that a run which starts in spite of the cancel
  // is noticed without converting anything.
  window.SetRun([&](BatchWindow&) {
    ++runs;
    return vok::RunOutcome{true, 0};
  });
  vok::ScopedScriptedDialogs ui;
  ui->answerFiles({program.folder.file("a.txt")});
  ui->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
  window.MenuProc("IDM_FILE_OPEN");
  QCOMPARE(window.list().rows().Count(), 0);
  ui->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
  vok::DropPaths(window.list(), {program.folder.file("a.txt")});
  QCOMPARE(window.list().rows().Count(), 0);
  // Both ways of adding have just been refused, so the row needed for the run attempt is put in
  // directly.
  program.AddRow(window);
  ui->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(runs, 0);
  QVERIFY(!gbOutputSettingOK());
  // A cancel leaves the flag false, so the next attempt asks again: three attempts, three dialogs.
  // Fewer would mean that one of them skipped the question.
  QCOMPARE(ui->dialogsShown.size(), 3);
}

// The dialog is accepted here, yet the flag stays false when it was opened from the options menu.
// Only the question asked while adding or running counts as the confirmation, as
// openAndDropAddRows shows for adding.
void BatchWindowTest::optionSettingAloneDoesNotConfirm() {
  Program program;
  BatchWindow& window = program.Window("frmXlsConv");
  vok::ScopedScriptedDialogs ui;
  ui->answerDialog(AcceptNumbering);
  window.MenuProc("IDM_OPTION_SETTING");
  QCOMPARE(ui->dialogsShown.size(), 1);
  QVERIFY(!gbOutputSettingOK());
  QVERIFY(!vok::SharedOutputSettings().opSelectDir);
}

void BatchWindowTest::openAndDropAddRows() {
  Program program;
  for (const char* name : {"r.RTF", "s.xls", "t.txt"}) WriteFile(program.folder.file(name));
  vok::ScopedScriptedDialogs ui;
  BatchWindow& doc = program.Window("frmDocConv");
  ui->answerFiles({program.folder.file("r.RTF"), program.folder.file("t.txt")});
  ui->answerDialog(AcceptNumbering);
  doc.MenuProc("IDM_FILE_OPEN");
  // The index counts from 1, so the Word window opens with the second filter of its list selected.
  QCOMPARE(ui->fileRequests.value(0).filterIndex, 2);
  QVERIFY(gbOutputSettingOK());
  QCOMPARE(doc.list().rows().Count(), 2);
  // Numbering puts 1 after the base name, and the rich-text input gets a .doc output: r.RTF
  // becomes r1.doc in the same folder. The upper-case extension is recognised as well.
  QCOMPARE(doc.list().rows().Output(0), program.folder.file("r1.doc"));
  QCOMPARE(doc.list().rows().RowWord(0), MASK_OPT_CODE | MASK_OPT_PHRASE | MASK_DOCTYPE_DOC);
  QVERIFY(doc.Button("RUN"));
  QVERIFY(doc.Button("DELETE")->isEnabled());

  BatchWindow& xls = program.Window("frmXlsConv");
  // No dialog answer is queued for this drop. The confirmation given in the Word window is shared,
  // so the Excel window must take the file without asking again.
  vok::DropPaths(xls.list(), {program.folder.file("s.xls")});
  QCOMPARE(xls.list().rows().Count(), 1);
  QCOMPARE(xls.list().rows().RowWord(0) & vok::kDocTypeBits, MASK_DOCTYPE_XLS);
  QVERIFY(xls.Button("DELETE")->isEnabled());
  QCOMPARE(ui->dialogsShown.size(), 1);  // the settings were asked once
}

void BatchWindowTest::deleteKeyRefreshesTheCommands() {
  Program program;
  BatchWindow& window = program.Window("frmHtmlConv");
  program.AddRow(window);
  program.main->show();
  QVERIFY(QTest::qWaitForWindowExposed(program.main.get()));
  // Delete works on the selection, so the row is selected first. The key goes to the list itself
  // and not through the window's MenuProc, so the list has to tell the window to refresh its
  // button and menu item.
  window.list().SelectRow(0);
  window.list().setFocus();
  QTest::keyClick(&window.list(), Qt::Key_Delete);
  QCOMPARE(window.list().rows().Count(), 0);
  QVERIFY(!window.Button("DELETE")->isEnabled());
  QVERIFY(!program.Item("IDM_EDIT_DELETE")->isEnabled());
}

void BatchWindowTest::installedRunGetsTheOptions() {
  Program program;
  BatchWindow& window = program.Window("frmPptConv");
  program.AddRow(window);
  gbOutputSettingOK() = true;
  window.cbCodeConv->setCurrentIndex(1);
  // Starts as true so that the check after the run fails unless the callback really ran and found
  // the main window disabled.
  bool mainEnabled = true;
  qint16 phrase = 0;
  window.SetRun([&](BatchWindow& w) {
    mainEnabled = program.main->isEnabled();
    phrase = w.bPhrase;
    // The two values are the completed flag and the number of failed rows. RunScheduled has to
    // hand both back unchanged, and its result is tested for being present before it is read.
    return vok::RunOutcome{true, 2};
  });
  window.EnableMenu();
  QVERIFY(window.Button("RUN")->isEnabled());
  const auto outcome = window.RunScheduled();
  QVERIFY(outcome && outcome->completed);
  QCOMPARE(outcome->failedRows, 2);
  QVERIFY(!mainEnabled);               // the presentation run keeps the main window off
  QCOMPARE(int(phrase), 0);            // no user table can change anything here
  QVERIFY(program.main->isEnabled());  // and gives it back
}

void BatchWindowTest::htmlOpenAddsAFolderTreeWithTags() {
  Program program;
  QDir().mkpath(program.folder.file("site/img"));
  WriteFile(program.folder.file("site/a.HTM"));
  WriteFile(program.folder.file("site/img/b.gif"));
  gbOutputSettingOK() = true;
  BatchWindow& html = program.Window("frmHtmlConv");
  vok::ScopedScriptedDialogs ui;
  // Adds the same folder twice, first with the tag option and then without. Each pass finds a.HTM
  // and img/b.gif, so rows 0 and 1 carry the tag bit and rows 2 and 3 don't.
  for (bool tag : {true, false}) {
    // Capturing the loop variable by reference works because the dialog is answered inside the
    // MenuProc call of the same pass.
    ui->answerDialog([&](QDialog& d) {
      d.findChild<QLineEdit*>("txtDir")->setText(program.folder.file("site"));
      d.findChild<QCheckBox*>("chkAddTag")->setChecked(tag);
      d.findChild<QPushButton*>("cmdOK")->click();
      return d.result();
    });
    html.MenuProc("IDM_FILE_OPEN");
  }
  const vok::BatchListModel& rows = html.list().rows();
  // Files already listed are added again, not skipped, which gives 2 + 2 rows.
  QCOMPARE(rows.Count(), 4);
  QCOMPARE(rows.RowWord(0) & (vok::kDocTypeBits | MASK_ADD_TAG), MASK_DOCTYPE_TXT | MASK_ADD_TAG);
  // The picture gets the tag bit but no document type, unlike the page in row 0.
  QCOMPARE(rows.RowWord(1) & (vok::kDocTypeBits | MASK_ADD_TAG), MASK_ADD_TAG);
  QCOMPARE(rows.RowWord(2) & (vok::kDocTypeBits | MASK_ADD_TAG), MASK_DOCTYPE_TXT);
  QCOMPARE(rows.Output(0), program.folder.file("site/a1.HTM"));
  // Nothing has been written to disk yet, so a1.HTM is taken only by row 0 of the list. The
  // numbering has to look at the listed outputs as well and move on to a2.HTM.
  QCOMPARE(rows.Output(2), program.folder.file("site/a2.HTM"));
}

void BatchWindowTest::doubleClickEditsTheOutput() {
  Program program;
  BatchWindow& window = program.Window("frmDocConv");
  program.AddRow(window);
  program.main->show();
  QVERIFY(QTest::qWaitForWindowExposed(program.main.get()));
  vok::ScopedScriptedDialogs ui;
  const QString output = program.folder.file("renamed.txt");
  ui->answerDialog([&](QDialog& d) {
    d.findChild<QLineEdit*>("txtOutput")->setText(output);
    d.findChild<QPushButton*>("cmdOK")->click();
    return d.result();
  });
  // The cell's rectangle is in viewport coordinates, so the mouse events go to the viewport and
  // not to the table. The window has to be shown by then for the cell to have its place.
  const QPoint cell = window.list().visualRect(window.list().model()->index(0, 2)).center();
  QTest::mouseClick(window.list().viewport(), Qt::LeftButton, {}, cell);
  // Qt's item views treat a double click as one only on the cell that was pressed before, hence
  // the single click on the same point first.
  QTest::mouseDClick(window.list().viewport(), Qt::LeftButton, {}, cell);
  QCOMPARE(ui->dialogsShown, QStringList{"frmChangeOutput"});
  QCOMPARE(window.list().rows().Output(0), output);
}

// The command must both bring the schedule form to the front and move the menu's check mark to it.
void BatchWindowTest::folderWindowOpensTheScheduler() {
  Program program;
  BatchWindow& folder = program.Window("frmPathConv");
  folder.MenuProc("IDM_SCHEDULE");
  QCOMPARE(program.main->ActiveForm(), program.main->LoadedForm("frmSchedule"));
  QVERIFY(program.Item("IDM_WINDOW_SCHEDULE")->isChecked());
}

// Remembered per window, across a restart; a folder since removed is not offered.
void BatchWindowTest::openDialogStartsWhereTheUserLastChose() {
  // Declared outside the inner block, so the settings folder outlives the first Program and is
  // still there for the second.
  vok::TestConfigHome home;
  const QString docs = QDir(home.path()).filePath("文档");
  QVERIFY(QDir().mkpath(docs));
  WriteFile(docs + "/a.doc");
  gbOutputSettingOK() = true;
  // Each program below has folders of its own; both keep this user's settings.
  const auto keepSettings = [&home] { qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path())); };
  {
    Program program;
    // Called after the Program is built, because the Program's own folder setup would otherwise
    // replace the setting. The same holds for the restarted one below.
    keepSettings();
    BatchWindow& doc = program.Window("frmDocConv");
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({docs + "/a.doc"});
    doc.MenuProc("IDM_FILE_OPEN");
    // An empty answer stands for a cancelled dialog. It must not wipe the remembered folder, which
    // the restarted program still has to offer.
    ui->answerFiles({});
    doc.MenuProc("IDM_FILE_OPEN");
    program.Window("frmXlsConv").MenuProc("IDM_FILE_OPEN");
    QCOMPARE(ui->fileRequests.size(), 3);
    QCOMPARE(ui->fileRequests[0].folder, vok::DataFolder());
    QCOMPARE(ui->fileRequests[1].folder, docs);
    // The Excel window has had no choice of its own, so it starts in the data folder even though
    // the Word window now remembers another one.
    QCOMPARE(ui->fileRequests[2].folder, vok::DataFolder());
  }
  Program restarted;
  keepSettings();
  vok::ScopedScriptedDialogs ui;
  restarted.Window("frmDocConv").MenuProc("IDM_FILE_OPEN");
  QCOMPARE(ui->fileRequests.value(0).folder, docs);
  QVERIFY(QDir(docs).removeRecursively());
  restarted.Window("frmDocConv").MenuProc("IDM_FILE_OPEN");
  QCOMPARE(ui->fileRequests.value(1).folder, vok::DataFolder());
}

void BatchWindowTest::openDialogShowsTheWindowsOwnDocuments_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QStringList>("documents");
  QTest::newRow("Word") << "frmDocConv"
                        << QStringList{"a.doc", "a.docx", "a.docm", "a.odt", "a.rtf"};
  QTest::newRow("Excel") << "frmXlsConv" << QStringList{"a.xls", "a.xlsx", "a.xlsm", "a.ods"};
  QTest::newRow("PowerPoint") << "frmPptConv" << QStringList{"a.ppt", "a.pptx", "a.pptm", "a.odp"};
  QTest::newRow("text files") << "frmSpecConv" << QStringList{"a.txt"};
}

// The filter the dialog starts with lists every document type of the window.
void BatchWindowTest::openDialogShowsTheWindowsOwnDocuments() {
  QFETCH(QString, window);
  QFETCH(QStringList, documents);
  Program program;
  vok::ScopedScriptedDialogs ui;
  // No files are queued as an answer; the test only needs the request that the dialog was opened
  // with.
  program.Window(window.toLatin1().constData()).MenuProc("IDM_FILE_OPEN");
  const vok::FileRequest request = ui->fileRequests.value(0);
  // The filter index counts from 1 and the list from 0, hence the subtraction.
  const QString shown = vok::QtNameFilters(request.filter).value(request.filterIndex - 1);
  // An all-files pattern would match every name below and make the loop prove nothing.
  QVERIFY(!shown.contains("*.*"));
  // Keeps what follows the first bracket and drops the closing one: "Name (*.doc;*.rtf)" becomes
  // "*.doc;*.rtf", which is then split at the semicolons. One matching pattern is enough for a
  // name.
  const QString patterns = shown.section('(', 1).chopped(1);
  for (const QString& name : documents) {
    bool matched = false;
    for (const QString& pattern : patterns.split(';'))
      matched = matched || QDir::match(pattern, name);
    QVERIFY2(matched, qPrintable(shown + " " + name));
  }
}

void BatchWindowTest::screenshots() {
  const QString folder = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;  // only when asked for, to look at
  Program program;
  program.main->show();
  for (const char* name : kWindows) {
    BatchWindow& window = program.Window(name);
    // The paths are only text for the list and need not exist. The three rows show one of each
    // state: untouched, done and failed.
    window.list().rows().Append(
        {{"/home/user/docs/报告.txt", "/home/user/out/报告.txt", MASK_DOCTYPE_TXT, {}},
         {"/home/user/docs/b.doc", "/home/user/out/b.doc", MASK_DOCTYPE_DOC | MASK_DONE, {}},
         {"/home/user/docs/c.bin", "/home/user/out/c.bin", 0, {}}});
    SetRowDone(window.list(), 1);
    SetRowFailed(window.list(), 2);
    window.EnableMenu();
    // Runs the event loop briefly so that pending layout and painting are finished before the
    // picture is taken.
    QTest::qWait(50);
    // Saves one picture per window, named after it. Saving does not create the folder, so it has
    // to exist already.
    program.main->grab().save(folder + "/" + name + ".png");
  }
}

// Supplies a main function with the application object that widgets need. The include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(BatchWindowTest)
#include "batch_window_test.moc"
