// Saving the batch windows into a project file and opening it in another
// program: every window's boxes and rows, the output settings, the HTML
// extensions, the folder list, the database side file; refused files change
// nothing, and a failed save leaves the old file whole.
#include "program/project_windows.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/extensions.h"
#include "batch/frmOutputSetting.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "dbconv/db_connection.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_windows.h"
#include "frame/app_state.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/project_commands.h"
#include "frame/shared_pictures.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;

namespace {

// Keeps the order of the names, so comparing the result also checks the order of the tables.
QStringList Texts(const QList<vok::TableName>& names) {
  QStringList texts;
  for (const vok::TableName& name : names) texts << name.text();
  return texts;
}

// One run of the program: a main window with every batch window (the
// phrase-table manager, which needs the engine, is left out).
struct Program {
  // Held by pointer because the form table must be changed before the main window is constructed
  // from it.
  std::unique_ptr<frmMain> main;

  Program() {
    vok::ProgramFeatures parts;
    // Must come before the move below, which hands the table over to the main window.
    parts.forms.remove("frmPhraseMgr");
    main = std::make_unique<frmMain>(std::move(parts));
    InitUtility();
    LoadSharedPictures();
  }
  template <class Window = BatchWindow>
  Window& Get(const char* name) {
    // Form() makes the window if it is not there yet, so asking for a window through Get also
    // loads it. The cast gives null for a window of another class, and in a debug build the assert
    // stops the test at that point.
    auto* window = qobject_cast<Window*>(main->Form(QString::fromLatin1(name)));
    Q_ASSERT(window);
    return *window;
  }
  vok::BatchListModel& Rows(const char* name) { return Get(name).list().rows(); }
  // Uses LoadedForm, not Form, so that the question does not itself load the window.
  bool IsLoaded(const char* name) const { return main->LoadedForm(QString::fromLatin1(name)); }
};

// A side file written line by line as an older program wrote it: MCNT in clear.
void WriteLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    // Writes each character low byte first, as UTF-16LE: 'M' (0x4D) becomes the bytes 4D 00.
    for (const QChar c : line) {
      bytes += char(c.unicode() & 0xFF);
      bytes += char(c.unicode() >> 8);
    }
    // The line break is two single bytes and not two UTF-16 units, so a line of n characters takes
    // 2n + 2 bytes.
    bytes += "\r\n";
  }
  // A failed check marks the test as failed but returns from this helper alone; the calling test
  // goes on.
  QVERIFY(vok::WriteBytes(path, bytes));
}

// A project naming only side files.
QByteArray ProjectOfSideFiles(const QStringList& sides) {
  // The records stand in a fixed order: header, output settings and one option line for each of
  // five windows. The database records follow these, and the two closing lines come last.
  QByteArray text =
      "\"Header\",0,-1,-1,-1,-1,-1\r\n\"OutputSetting\",\"True\",\"/o\"\r\n"
      "\"DocConvOption\",-1,-1\r\n\"XlsConvOption\",-1,-1\r\n\"PptConvOption\",-1,-1\r\n"
      "\"HtmlConvOption\",-1,-1,\"\"\r\n\"SpecConvOption\",-1,-1,-1\r\n";
  // One record for each side file, in the order given. The order matters when there are several,
  // because the last one read decides what the database window shows.
  for (const QString& side : sides) text += "\"DBCONV\",\"" + side.toUtf8() + "\"\r\n";
  // Rows of a project go between these two closing lines, as the phrase-table row in
  // aMissingPhraseTableIsReported does; this project has none.
  return text + "\"-\",9\r\n0,\"-\",\"-\",99\r\n";
}

// Makes a file and returns its path, so that a row can be written with its input in one
// expression. A file already there is cut to the new content. The file is closed when the function
// returns, before the caller can use the path.
QString Touch(const QString& path, const QByteArray& content = "x") {
  // QFile does not make folders, so without this the open would fail for a path such as in/a.doc.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

}  // namespace

// Each test builds its own Program, while the output settings, the project path and the scheduled
// flag are process-wide and outlive it. Tests that save and reopen use two programs in turn, so
// that what the second one shows must come from the files.
class ProjectWindowsTest : public QObject {
  Q_OBJECT

 private:
  // The folder belongs to the test object and init() does not renew it, so files of one test may
  // still lie there in the next. Each test therefore writes the files it is going to read.
  vok::TestProgramFolder folder_;
  vok::TestConfigHome home_;

  QString Path(const QString& name) const { return folder_.file(name); }

 private Q_SLOTS:
  // Qt calls this before each test function. Without the reset, a project opened by an earlier
  // test would leave gbOutputSettingOK() true, and aRefusedFileChangesNothing could not tell that
  // its own file set nothing.
  void init() {
    gbSchedRun = false;
    gbOutputSettingOK() = false;
    vok::SharedOutputSettings() = {true, vok::DefaultOutputFolder()};
  }

  void everyWindowComesBackInAnotherProgram() {
    const QString project = Path("work.qmj");
    {
      // The inner block ends this program before the second one starts, so the two main windows
      // never exist side by side.
      Program a;
      BatchWindow& doc = a.Get("frmDocConv");
      doc.cbCodeConv->setCurrentIndex(1);
      doc.cbPhraseConv->setCurrentIndex(1);
      // Three cases in one list: an input that exists, an input never created, which the save must
      // drop, and a finished row. Three rows go in and two are left after the save.
      doc.list().rows().Append(
          {{Touch(Path("in/a.doc")), Path("out/a.doc"), MASK_DOCTYPE_DOC | MASK_OPT_CODE, {}},
           {Path("in/gone.doc"), Path("out/gone.doc"), MASK_DOCTYPE_DOC, {}},
           {Touch(Path("in/b.txt")), Path("out/b.txt"), MASK_DOCTYPE_TXT | MASK_DONE, {}}});
      // The finished row needs its output on disk, since the check after reopening expects it
      // still to be done.
      Touch(Path("out/b.txt"));
      a.Get("frmXlsConv").cbCodeConv->setCurrentIndex(2);
      a.Rows("frmHtmlConv")
          .Append(
              {{Touch(Path("site/i.htm")), Path("o/i.htm"), MASK_DOCTYPE_TXT | MASK_ADD_TAG, {}}});
      auto& folders = a.Get<frmPathConv>("frmPathConv");
      folders.chkConvMSOFiles->setChecked(true);
      folders.list().rows().Append({{Path("tree"), Path("tree-out"), MASK_ADD_TAG, {}}});
      auto& db = a.Get<frmDBConv>("frmDBConv");
      // Index 1 is the server choice and index 0 the database file, as RunGuardTest also sets
      // them.
      db.cboDBType->setCurrentIndex(1);
      // A stored connection this program cannot read is kept as it stands.
      db.RestoreSideFile({{},
                          {},
                          {},
                          {},
                          "host=db;password=s3cret",
                          "sales",
                          "sales_out",
                          {{MASK_DOCTYPE_TXT, "sales.客户", "sales_out.客户"},
                           {MASK_DOCTYPE_TXT, "sales.t2", "sales_out.t2"}}});
      db.list().rows().RemoveBlock(0, 0);  // the other row keeps its names
      // Puts the removed table back at the end, so the list now runs t2, 客户, the reverse of the
      // order restored. The last field is the table's place in the window's names, counted from 1:
      // 客户 was restored first, hence "1".
      db.list().rows().Append({{"sales.客户", "sales_out.客户", MASK_DOCTYPE_TXT, "1"}});
      // Row 0 is now sales.t2, so it is t2 that must come back done, and 客户 that must still be
      // due.
      db.list().rows().SetRowWord(0, MASK_DOCTYPE_TXT | MASK_DONE);
      frmOutputSetting::Instance().RestoreSettings(false, Path("numbered"));
      dlgHtmlSelect::Instance().SetExtText("*.htm\r\n*.asp\r\n");
      // Saving also takes rows with no input file out of the window's own list, which is why the
      // count is checked on the live list and not just after reopening.
      QVERIFY(PrjFileSave(project));
      QCOMPARE(a.Rows("frmDocConv").Count(), 2);  // the row whose input is gone left
    }
    // The database rows go to a side file beside the project, with the project's base name:
    // work.qmj gives work.DBL.
    QVERIFY(QFileInfo::exists(Path("work.DBL")));
    // Looks for "s3c", the start of the password, as UTF-16LE. The length 6 is given because the
    // zero bytes would otherwise end the string early. The digit is written \x33 because \0
    // followed by a plain 3 would be read as a single octal escape.
    QVERIFY(!vok::ReadBytes(Path("work.DBL")).contains(QByteArray("s\0\x33\0c\0", 6)));

    Program b;
    // A row the project does not have: opening must replace the lists, not add to them, so this
    // row has to be gone afterwards.
    b.Rows("frmSpecConv").Append({{Path("old.txt"), Path("old2.txt"), 0, {}}});
    // Takes the place of the real dialogs and records their messages, so an unexpected question
    // shows up as a failed check and not as a test waiting for a click.
    vok::ScopedScriptedDialogs ui;
    PrjFileShow(project);
    QVERIFY(ui->messages.isEmpty());
    BatchWindow& doc = b.Get("frmDocConv");
    QCOMPARE(doc.cbCodeConv->currentIndex(), 1);
    QCOMPARE(doc.cbPhraseConv->currentIndex(), 1);
    const vok::BatchListModel& docRows = doc.list().rows();
    QCOMPARE(docRows.Count(), 2);
    QCOMPARE(docRows.Input(0), Path("in/a.doc"));
    QCOMPARE(docRows.RowWord(0), MASK_DOCTYPE_DOC | MASK_OPT_CODE);
    QCOMPARE(docRows.RowWord(1), MASK_DOCTYPE_TXT | MASK_DONE);  // its output is there
    QCOMPARE(docRows.StatePicture(1), int(vok::kBmpDone));
    QCOMPARE(b.Get("frmXlsConv").cbCodeConv->currentIndex(), 2);
    QCOMPARE(b.Rows("frmXlsConv").Count(), 0);
    QCOMPARE(b.Rows("frmHtmlConv").RowWord(0), MASK_DOCTYPE_TXT | MASK_ADD_TAG);
    QCOMPARE(b.Rows("frmSpecConv").Count(), 0);  // the project has no text-file rows
    auto& folders = b.Get<frmPathConv>("frmPathConv");
    QVERIFY(folders.chkConvMSOFiles->isChecked());
    QCOMPARE(folders.list().rows().Output(0), Path("tree-out"));
    auto& db = b.Get<frmDBConv>("frmDBConv");
    QCOMPARE(db.cboDBType->currentIndex(), 1);
    // A connection object is there but closed, and the next check wants its text back unchanged,
    // password included, so that saving the project again would lose nothing.
    QVERIFY(db.mCnt && !db.mCnt->isOpen());
    QCOMPARE(db.SideFileState().connection, QStringLiteral("host=db;password=s3cret"));
    QCOMPARE(db.mvDB, QStringLiteral("sales"));
    // The names come back in row order, not in the order first restored. 客户 moved from first to
    // second place, so its ordinal, "1" when saved, must now be "2".
    QCOMPARE(Texts(db.mcollTbl), (QStringList{"sales.t2", "sales.客户"}));
    QCOMPARE(db.list().rows().Ordinal(1), QStringLiteral("2"));
    QCOMPARE(db.list().rows().RowWord(0), MASK_DOCTYPE_TXT | MASK_DONE);
    // The reopened list shows which tables are done: the run skips only those.
    QCOMPARE(db.list().rows().StatePicture(0), int(vok::kBmpDone));
    QVERIFY(!vok::IsDone(db.list().rows().RowWord(1)));
    QCOMPARE(db.list().rows().StatePicture(1), 0);
    QVERIFY(!frmOutputSetting::Instance().FolderChosen());
    QCOMPARE(frmOutputSetting::Instance().FolderText(), Path("numbered"));
    // The settings shared by the batch windows must follow the dialog: init() set opSelectDir to
    // true, and the project turns it to false.
    QCOMPARE(vok::SharedOutputSettings().opSelectDir, false);
    // init() cleared this flag, so it is the opening of the project that set it.
    QVERIFY(gbOutputSettingOK());
    QCOMPARE(dlgHtmlSelect::Instance().ExtText(), QStringLiteral("*.htm\r\n*.asp\r\n"));
    // The list of extensions is derived from the text: "*." is taken off each line and the empty
    // end of the text gives no entry, so "*.htm\r\n*.asp\r\n" yields htm and asp.
    QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "asp"}));
  }

  // A row that failed comes back failed, and due, from every list a project
  // keeps: files, folders, database tables. A file of an earlier version,
  // whose words carry no failed mark, opens as it always did.
  void failedRowsComeBackFailed() {
    const QString project = Path("failed.qmj");
    {
      Program a;
      vok::BatchListModel& doc = a.Rows("frmDocConv");
      // One row for each state: the first will be marked failed, the second done, the third is
      // left due. The third shows that a mark does not spread to its neighbours.
      doc.Append({{Touch(Path("in/f.doc")), Path("out/f.doc"), MASK_DOCTYPE_DOC, {}},
                  {Touch(Path("in/d.doc")), Path("out/d.doc"), MASK_DOCTYPE_DOC | MASK_DONE, {}},
                  {Touch(Path("in/n.doc")), Path("out/n.doc"), MASK_DOCTYPE_DOC, {}}});
      Touch(Path("out/d.doc"));
      doc.MarkFailed(0, "磁盘已满 - 输出: " + Path("out/f.doc"));
      doc.MarkDone(1);
      vok::BatchListModel& tree = a.Get<frmPathConv>("frmPathConv").list().rows();
      tree.Append({{Path("tree"), Path("tree-out"), 0, {}}});
      tree.MarkFailed(0);
      auto& db = a.Get<frmDBConv>("frmDBConv");
      db.RestoreSideFile({{}, {}, {}, {}, "host=db", "s", "o", {{MASK_DOCTYPE_TXT, "s.t", "o.t"}}});
      // The table list is kept in the side file and not in the project itself, so this checks a
      // second way of storing the mark.
      db.list().rows().MarkFailed(0);
      QVERIFY(PrjFileSave(project));
    }
    Program b;
    vok::ScopedScriptedDialogs ui;
    QVERIFY(PrjFileShow(project));
    vok::BatchListModel& doc = b.Rows("frmDocConv");
    // Row 0 is the failed one in all three lists, so the same checks serve for files, folders and
    // tables.
    for (const vok::BatchListModel* rows : {&doc, &b.Get<frmPathConv>("frmPathConv").list().rows(),
                                            &b.Get<frmDBConv>("frmDBConv").list().rows()}) {
      QCOMPARE(rows->StateText(0), QString(vok::kFailedMark));
      QCOMPARE(rows->StatePicture(0), int(vok::kBmpFailed));
      QVERIFY(!vok::IsDone(rows->RowWord(0)));
      // The failed mark is a bit in the stored word alone. On loading it is turned into the row's
      // state and taken out of the word, so code that compares row words does not meet it.
      QCOMPARE(rows->RowWord(0) & vok::kStoredFailed, 0);
      // The project keeps the mark, not the reason: the row names the error log.
      QCOMPARE(rows->FailureReason(0), vok::ResString(vok::kFailedInEarlierRun).arg(ErrFile()));
    }
    QCOMPARE(doc.RowWord(0), MASK_DOCTYPE_DOC);
    QCOMPARE(doc.StatePicture(1), int(vok::kBmpDone));
    QCOMPARE(doc.StateText(2), QString());
    QCOMPARE(doc.StatePicture(2), 0);

    // The same rows as an earlier version saved them, failed row included.
    QByteArray older = vok::ReadBytes(project);
    // Swaps the decimal text of the failed document row's word for the same word without the mark.
    // The folder row has no document bit, so its number differs and it keeps its mark; for that
    // reason just the document list is checked below.
    older.replace(QByteArray::number(MASK_DOCTYPE_DOC | vok::kStoredFailed),
                  QByteArray::number(MASK_DOCTYPE_DOC));
    QVERIFY(!older.contains(QByteArray::number(vok::kStoredFailed | MASK_DOCTYPE_DOC)));
    QVERIFY(vok::WriteBytes(Path("older.qmj"), older));
    // Opens into the same program, whose three rows must be replaced: the count stays 3 and does
    // not become 6.
    QVERIFY(PrjFileShow(Path("older.qmj")));
    QCOMPARE(doc.Count(), 3);
    QCOMPARE(doc.StateText(0), QString());
    QCOMPARE(doc.RowWord(0), MASK_DOCTYPE_DOC);
    QCOMPARE(doc.StatePicture(1), int(vok::kBmpDone));
    QVERIFY(ui->messages.isEmpty());
  }

  // No window is loaded in the first program, so the project it saves holds no rows. Opening it
  // must not create a window merely to empty it.
  void windowsNeverLoadedStaySo() {
    Program a;
    QVERIFY(PrjFileSave(Path("empty.qmj")));
    Program b;
    PrjFileShow(Path("empty.qmj"));
    // Asking through Get would load the window and spoil the check.
    QVERIFY(!b.IsLoaded("frmSpecConv"));
    QVERIFY(b.IsLoaded("frmDocConv"));  // the document lists are always emptied
  }

  void aRefusedFileChangesNothing() {
    Program program;
    program.Rows("frmDocConv").Append({{Path("a.doc"), Path("b.doc"), 0, {}}});
    QVERIFY(vok::WriteBytes(Path("bad.qmj"), "\"Header\",0,5,-1,-1,-1,-1\r\nrubbish\r\n"));
    vok::ScopedScriptedDialogs ui;
    PrjFileShow(Path("bad.qmj"));
    QCOMPARE(ui->messages.size(), 1);
    // The refusal names the line and what is wrong with it, in the user's words.
    QCOMPARE(
        ui->messages[0].text,
        vok::ResString(vok::kProjectFormatError) + Path("bad.qmj") + " (" +
            vok::ResString(vok::kPrjFieldCount).arg(vok::ResString(vok::kPrjLine).arg(2)).arg(3) +
            ")");
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kCritical);
    // The list and the settings flag are untouched although the header had been accepted: nothing
    // is applied until the file has proved readable.
    QCOMPARE(program.Rows("frmDocConv").Count(), 1);
    QVERIFY(!gbOutputSettingOK());
  }

  // Opening a damaged project after a good one keeps the good one current:
  // the next save goes to its path, and the damaged file stays as it was.
  void aProjectThatDoesNotOpenLeavesTheCurrentOneCurrent() {
    Program program;
    program.Rows("frmDocConv").Append({{Touch(Path("a.doc")), Path("o/a.doc"), 0, {}}});
    const QString good = Path("good.qmj");
    // The current project is set by hand because the test saves directly and not through a menu
    // command.
    gvPrjFile() = good;
    QVERIFY(PrjFileSave(good));
    const QString bad = Path("bad.qmj");
    QVERIFY(vok::WriteBytes(bad, "\"Header\",0,5,-1,-1,-1,-1\r\nrubbish\r\n"));
    vok::ScopedScriptedDialogs ui;
    // Only the first open finds changes to save; the good project opened is untouched.
    ui->answerMessage(vok::kAnswerNo);
    // The file dialog's answer is queued before each command, since the command asks for it while
    // it runs.
    for (const QString& path : {good, bad}) {
      ui->answerFiles({path});
      program.main->MenuCommand("IDM_FILE_OPENPRJ");
    }
    // The first message is the question whether to save, from opening the good project; the second
    // is the refusal of the damaged one.
    QCOMPARE(ui->messages.size(), 2);
    QVERIFY(ui->messages[1].text.startsWith(vok::ResString(vok::kProjectFormatError) + bad + " ("));
    QCOMPARE(gvPrjFile(), good);
    QCOMPARE(program.main->windowTitle(), AppTitle() + " - " + good);

    // A new row makes the next save differ from the file on disk, so finding b.doc in it proves
    // which path was written.
    program.Rows("frmDocConv").Append({{Touch(Path("b.doc")), Path("o/b.doc"), 0, {}}});
    program.main->MenuCommand("IDM_FILE_SAVEPRJ");
    QVERIFY(vok::ReadBytes(good).contains("b.doc"));
    QCOMPARE(vok::ReadBytes(bad), QByteArray("\"Header\",0,5,-1,-1,-1,-1\r\nrubbish\r\n"));
  }

  void aScheduledLoadLogsInsteadOfAsking() {
    Program program;
    QVERIFY(vok::WriteBytes(Path("bad.qmj"), "not a project\r\n"));
    vok::ScopedScriptedDialogs ui;
    // Compared as a difference, because the count may already include records logged earlier in
    // the process.
    const int logged = ErrorRecordsLogged();
    gbSchedRun = true;
    PrjFileShow(Path("bad.qmj"));
    // Cleared straight after the call, so that nothing later in the test counts as a scheduled
    // run.
    gbSchedRun = false;
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(ErrorRecordsLogged(), logged + 1);
  }

  void aMissingPhraseTableIsReported() {
    Program program;
    // A valid project with one phrase-table row whose file does not exist, so the only thing to
    // report is the lost table.
    const QByteArray text =
        "\"Header\",1,-1,-1,-1,-1,-1\r\n\"OutputSetting\",\"True\",\"/o\"\r\n"
        "\"DocConvOption\",-1,-1\r\n\"XlsConvOption\",-1,-1\r\n\"PptConvOption\",-1,-1\r\n"
        "\"HtmlConvOption\",-1,-1,\"\"\r\n\"SpecConvOption\",-1,-1,-1\r\n\"-\",9\r\n"
        "1,\"/no/such.pct\",\"MASK_PCT_SELECT\",3\r\n0,\"-\",\"-\",99\r\n";
    QVERIFY(vok::WriteBytes(Path("t.qmj"), text));
    vok::ScopedScriptedDialogs ui;
    PrjFileShow(Path("t.qmj"));
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kSomeTablesLost) + ":/no/such.pct");
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kQuestion);
    // The lost table is reported but does not stop the opening: the output settings were still
    // applied.
    QVERIFY(gbOutputSettingOK());
  }

  void sideFilesOfOlderProgramsAndSeveralSideFiles() {
    // An empty file is a valid SQLite database without tables, so the connection can be opened.
    // The default content "x" would not be a database.
    const QString source = Touch(Path("source.db"), {});
    const QString plain = vok::ConnectionStringOf({vok::kFileDriver, source, {}, {}, {}}, false);
    // The PrjFileName line names a project other than the one that will be opened, and the side
    // file must load all the same.
    WriteLines(Path("one.DBL"), {"PrjFileName\t/p/x.qmj", "CBODBTYPE\t0", "DBCOUNT\t1",
                                 "MCNT\t" + plain, "MVDB\tmain", "--\t--", "0\tmain.t1\tout.t1"});
    // This one has no CBODBTYPE or MVDB line, so the reader must manage without them.
    WriteLines(Path("two.DBL"), {"PrjFileName\t/p/x.qmj", "DBCOUNT\t2", "MCNT\t" + plain, "--\t--",
                                 "0\tmain.a\tout.a", "-2147483616\tmain.b\tout.b"});
    WriteLines(Path("none.DBL"), {"PrjFileName\t/p/x.qmj", "DBCOUNT\t0", "--\t--"});
    Program program;
    auto& db = program.Get<frmDBConv>("frmDBConv");
    vok::ScopedScriptedDialogs ui;

    QVERIFY(vok::WriteBytes(Path("one.qmj"), ProjectOfSideFiles({Path("one.DBL")})));
    PrjFileShow(Path("one.qmj"));
    QVERIFY(db.mCnt && db.mCnt->isOpen());  // a clear connection still opens
    QCOMPARE(db.mvDB, QStringLiteral("main"));
    QCOMPARE(db.list().rows().Count(), 1);

    QVERIFY(
        vok::WriteBytes(Path("two.qmj"), ProjectOfSideFiles({Path("one.DBL"), Path("two.DBL")})));
    PrjFileShow(Path("two.qmj"));
    QCOMPARE(Texts(db.mcollTbl),
             (QStringList{"main.a", "main.b"}));  // the second replaced the first
    // The second row was stored as -2147483616, which is 0x80000020 in 32 bits. The negative
    // number must be read as a set of bits for the done mark to survive.
    QCOMPARE(db.list().rows().RowWord(1), MASK_DONE | MASK_DOCTYPE_TXT);

    QVERIFY(vok::WriteBytes(Path("none.qmj"), ProjectOfSideFiles({Path("none.DBL")})));
    PrjFileShow(Path("none.qmj"));
    // A side file with DBCOUNT 0 empties the list, while the table names of the project opened
    // before stay in the window.
    QCOMPARE(db.list().rows().Count(), 0);
    QCOMPARE(Texts(db.mcollTbl), (QStringList{"main.a", "main.b"}));

    // A project moved with its side file finds it beside itself.
    QVERIFY(QDir().mkpath(Path("moved")));
    // The recorded path, gone/one.DBL, does not exist; only its file name, one.DBL, can lead to
    // the copy beside the project.
    QVERIFY(vok::WriteBytes(Path("moved/one.qmj"), ProjectOfSideFiles({Path("gone/one.DBL")})));
    QVERIFY(QFile::copy(Path("one.DBL"), Path("moved/one.DBL")));
    PrjFileShow(Path("moved/one.qmj"));
    QCOMPARE(db.list().rows().Count(), 1);
    QCOMPARE(Texts(db.mcollTbl), (QStringList{"main.t1"}));
    QVERIFY(ui->messages.isEmpty());
  }

  // The state that tells whether there is anything to save: opening a window
  // is not a change; a row, a box, the output settings or the folder window's
  // Office box are, and undoing one brings the state back. Reading it changes
  // nothing, not even a row whose input is gone.
  void theProjectStateFollowsWhatASaveKeeps() {
    Program program;
    // Taken before any batch window is loaded, so the comparison after the loop shows that loading
    // all seven adds nothing to the state.
    const QByteArray started = ProjectState();
    for (const char* name : {"frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmPathConv",
                             "frmSpecConv", "frmDBConv"})
      program.Get(name);
    QCOMPARE(ProjectState(), started);

    vok::BatchListModel& rows = program.Rows("frmXlsConv");
    auto& textFiles = program.Get<frmSpecConv>("frmSpecConv");
    auto& folders = program.Get<frmPathConv>("frmPathConv");
    frmOutputSetting& settings = frmOutputSetting::Instance();
    // Remembered so that the undo can restore exactly these values; the change uses !chosen, which
    // differs whatever the starting value is.
    const bool chosen = settings.FolderChosen();
    const QString folder = settings.FolderText();
    // A change paired with its undo. The functions refer to the local variables above and run only
    // within this test; `what` names the change in a failure message.
    struct Change {
      const char* what;
      std::function<void()> make;
      std::function<void()> undo;
    };
    const QList<Change> changes{
        {"row",
         [&] {
           rows.Append({{Path("gone.xls"), Path("o.xls"), 0, {}}});
         },
         [&] { rows.Clear(); }},
        {"box", [&] { textFiles.cbOutput->setCurrentIndex(2); },
         [&] { textFiles.cbOutput->setCurrentIndex(0); }},
        {"Office box", [&] { folders.chkConvMSOFiles->setChecked(true); },
         [&] { folders.chkConvMSOFiles->setChecked(false); }},
        {"output settings", [&] { settings.RestoreSettings(!chosen, Path("elsewhere")); },
         [&] { settings.RestoreSettings(chosen, folder); }},
    };
    for (const Change& change : changes) {
      // Read afresh in each round, so each change is judged against the state just before it.
      const QByteArray before = ProjectState();
      change.make();
      QVERIFY2(ProjectState() != before, change.what);
      change.undo();
      QVERIFY2(ProjectState() == before, change.what);
    }
    rows.Append({{Path("gone.xls"), Path("o.xls"), 0, {}}});
    // Called for its side effects alone: unlike a save, it must leave the row without an input
    // file in the list.
    ProjectState();
    QCOMPARE(rows.Count(), 1);
  }

  void aFailedSaveLeavesTheOldFileWhole() {
    Program program;
    QVERIFY(PrjFileSave(Path("keep.qmj")));
    const QByteArray before = vok::ReadBytes(Path("keep.qmj"));
    // A project holds one record to a line, so a file name with a line break cannot be stored and
    // the save has to fail. The file must really exist: a row without its input would be dropped
    // first, and the save would then succeed.
    program.Rows("frmDocConv").Append({{Touch(Path("line\nbreak.doc")), Path("o.doc"), 0, {}}});
    vok::ScopedScriptedDialogs ui;
    QVERIFY(!PrjFileSave(Path("keep.qmj")));
    QCOMPARE(vok::ReadBytes(Path("keep.qmj")), before);
  }
};

QTEST_MAIN(ProjectWindowsTest)
#include "project_windows_test.moc"
