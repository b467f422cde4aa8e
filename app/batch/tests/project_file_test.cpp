// Project files: the format both ways, refused files, the lists' rows with
// their recheck against the disk, and the database side file.
#include "batch/project_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include "batch/batch_list_model.h"
#include "batch/project_lists.h"
#include "batch/row_flags.h"
#include "batch/side_file.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/test_folder.h"

// Starts most format checks from two samples: FullProject is written, read back, cut and altered,
// while PlainRecords has single records swapped for bad ones. The row tests use Touch to give real
// files an exact size and time, because a stored row is matched against both when it is opened.
// The side file tests look at raw bytes as well as parsed values, since the text is UTF-16 and the
// connection must not be readable in it. The function declared here is the fuzz target's entry,
// called directly so that its checks also run as an ordinary test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

using vok::BatchListModel;
using vok::Project;
using vok::ProjectFileRow;

namespace {

// A project that uses every part of the format.
Project FullProject() {
  // Fills the parts with values unlike their defaults where it can, so that a part lost in writing
  // or reading shows up as a difference. A new part of the format needs a value here to be covered
  // by the round trip.
  Project p;
  p.outputToFolder = false;
  // Quotes and non-ASCII letters in one field test the doubling of quotes together with the UTF-8
  // encoding.
  p.outputFolder = QStringLiteral("/home/u/输出 \"new\"");
  p.windows[vok::kProjectDoc] = {
      true,
      {1, 0},
      {{"/in/a,b.doc", "1234", "2024-05-01T10:20:30Z", "MASK_DOCTYPE_DOC", "/out/a,b.doc",
        MASK_OPT_B52GB | MASK_OPT_CODE | MASK_DOCTYPE_DOC | MASK_DONE},
       {"/in/文件.txt", "0", "2024-05-01T10:20:31Z", "MASK_DOCTYPE_TXT", "/out/文件.txt",
        MASK_DOCTYPE_TXT}}};
  // Loaded but without rows, which must stay distinct from a window that was not loaded. The
  // presentation window is left out on purpose to cover the second case.
  p.windows[vok::kProjectXls] = {true, {0, 2}, {}};
  p.windows[vok::kProjectHtml] = {true,
                                  {2, 1},
                                  {{"/site/i.htm", "9", "2020-01-01T00:00:00Z", "MASK_DOCTYPE_TXT",
                                    "/o/i.htm", MASK_DOCTYPE_TXT | MASK_ADD_TAG}}};
  // This window has three choices where the others have two.
  p.windows[vok::kProjectSpec] = {true, {3, 1, 0}, {}};
  p.htmlExtensions = QStringLiteral("*.htm\r\n*.html\r\n");
  p.folders = {true, 1, 0, 1, {{"/tree", "/tree-out", MASK_ADD_TAG, true}}};
  p.sideFiles = QStringList{"/p/one.DBL", "/p/two.DBL"};
  p.tables = {{"/prog/a.pct", false, 1}, {"/prog/b.pct", true, 3}};
  return p;
}

// Ends the last record with a line break too, as WriteProject does; the exact comparison of a
// written file relies on it.
QByteArray Lines(const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); }

// The smallest valid file of the plain kind, as records.
QStringList PlainRecords() {
  // The damage cases replace records by their index here, 0 for the header to 8 for the last end
  // record, so inserting or moving one shifts them all.
  return {"\"Header\",0,-1,-1,-1,-1,-1",
          "\"OutputSetting\",\"True\",\"/out\"",
          "\"DocConvOption\",-1,-1",
          "\"XlsConvOption\",-1,-1",
          "\"PptConvOption\",-1,-1",
          "\"HtmlConvOption\",-1,-1,\"*.htm;\"",
          "\"SpecConvOption\",-1,-1,-1",
          "\"-\",9",
          "0,\"-\",\"-\",99"};
}

void Touch(const QString& path, const QByteArray& content, const QDateTime& time) {
  // Creates missing parent folders, so callers can name files such as "in/a.doc" directly.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  // The bytes have to reach the disk before the time is set; a write left for closing would move
  // the time to now.
  file.flush();
  QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

}  // namespace

// Holds no state: each test builds its own project, list and folder, so the order they run in does
// not matter.
class ProjectFileTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- the format --------------------------------------------------------

  void everyPartSurvivesARoundTrip() {
    const Project project = FullProject();
    QString reason;
    const std::optional<QByteArray> text = vok::WriteProject(project, &reason);
    QVERIFY2(text, qPrintable(reason));
    const std::optional<Project> back = vok::ParseProject(*text, &reason);
    QVERIFY2(back, qPrintable(reason));
    // These narrower comparisons come first so that a failure names the part that differs; the
    // last check covers everything else but tells only that something does.
    QCOMPARE(back->outputFolder, project.outputFolder);
    QCOMPARE(back->windows[vok::kProjectDoc].rows, project.windows[vok::kProjectDoc].rows);
    QCOMPARE(back->folders, project.folders);
    QVERIFY(*back == project);
  }

  void aProjectOfTheManagerAloneIsWrittenAsDocumented() {
    // A default project has no window loaded, which is written as a count of -1 in the header and
    // -1 for each choice.
    Project project;
    project.outputFolder = "/prog/tmp";
    project.htmlExtensions = "*.htm\r\n*.html\r\n";
    project.tables = {{"/prog/a.pct", true, 3}};
    // The header's first number is the count of tables, 1 here, and matches the one table record
    // before the closing 0 record. The extension lines are joined into one field, each ended by a
    // semicolon.
    const QByteArray expected = Lines({
        "\"Header:QMJ\",1,-1,-1,-1,-1,-1",
        "\"OutputSetting\",\"True\",\"/prog/tmp\"",
        "\"DocConvOption\",-1,-1",
        "\"XlsConvOption\",-1,-1",
        "\"PptConvOption\",-1,-1",
        "\"HtmlConvOption\",-1,-1,\"*.htm;*.html;\"",
        "\"SpecConvOption\",-1,-1,-1",
        "\"PathConvOption\",-1,-1,-1,0",
        "\"-\",9",
        "1,\"/prog/a.pct\",\"MASK_PCT_SELECT\",3",
        "0,\"-\",\"-\",99",
    });
    QCOMPARE(vok::WriteProject(project).value_or(QByteArray()), expected);
  }

  void listSectionsAndQuotesAsWritten() {
    Project project;
    project.windows[vok::kProjectPpt] = {
        true,
        {0, 1},
        {{"/in/say \"hi\".ppt", "5", "2024-01-02T03:04:05Z", "MASK_DOCTYPE_PPT", "/out/x.ppt",
          MASK_DOCTYPE_PPT | MASK_DONE}}};
    const QByteArray text = vok::WriteProject(project).value_or(QByteArray());
    QVERIFY(text.contains("\"PptConvOption\",0,1\r\n"));
    // Quotes inside a field are doubled. The word is written as a signed 32-bit number: the two
    // flags set the top bit and 256, and -2147483648 + 256 gives -2147483392. The record starting
    // with 0 closes the section right after its only row.
    QVERIFY(
        text.contains("\r\n1,\"/in/say \"\"hi\"\".ppt\",\"5\",\"2024-01-02T03:04:05Z\","
                      "\"MASK_DOCTYPE_PPT\",\"/out/x.ppt\",-2147483392\r\n"
                      "0,\"-\",\"-\",\"-\",\"-\",\"-\",999\r\n"));
  }

  void thePlainKindAndLineFeedsAreRead() {
    QByteArray text = Lines(PlainRecords());
    // Every line end becomes a bare line feed, which the reader must take as well as CR LF.
    text.replace("\r\n", "\n");
    const std::optional<Project> project = vok::ParseProject(text);
    QVERIFY(project);
    // The header without ":QMJ" announces no folder record, so the folder part stays unloaded.
    QVERIFY(!project->folderRecords);
    QVERIFY(!project->folders.loaded);
    QCOMPARE(project->htmlExtensions, QStringLiteral("*.htm\r\n"));
    for (const vok::ProjectWindow& window : project->windows) QVERIFY(!window.loaded);
  }

  void anEmptyExtensionListStaysEmpty() {
    Project project;
    // An empty text must come back empty, not replaced by the program's usual extensions.
    const std::optional<Project> back = vok::ParseProject(*vok::WriteProject(project));
    QVERIFY(back);
    QCOMPARE(back->htmlExtensions, QString());
  }

  void aFieldHoldingALineBreakIsNotWritten() {
    // A record is one line of text, so a break inside a field would split it on reading. NUL is
    // refused in the same way, as the reader accepts none either.
    for (const QString& path : {QStringLiteral("/in/a\nb.doc"), QStringLiteral("/in/a\rb"),
                                QStringLiteral("/in/a") + QChar(0)}) {
      Project project;
      project.windows[vok::kProjectDoc] = {true, {0, 0}, {{path, "1", "t", "x", "/o", 0}}};
      QString reason;
      QVERIFY(!vok::WriteProject(project, &reason));
      QVERIFY(reason.contains(path));
    }
  }

  // Each damage makes the whole file refused.
  void damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("text");
    const QStringList good = PlainRecords();
    // Works on a copy, so each case differs from a valid file in exactly one record.
    auto with = [&good](int line, const QString& record) {
      QStringList lines = good;
      lines[line] = record;
      return Lines(lines);
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a header") << with(0, "\"Project\",0,-1,-1,-1,-1,-1");
    QTest::newRow("wrong key") << with(3, "\"WordOption\",-1,-1");
    QTest::newRow("choice not a boolean") << with(1, "\"OutputSetting\",\"Yes\",\"/out\"");
    QTest::newRow("huge count") << with(0, "\"Header\",0,2000000,-1,-1,-1,-1");
    QTest::newRow("negative count") << with(0, "\"Header\",0,-2,-1,-1,-1,-1");
    QTest::newRow("count as text") << with(0, "\"Header\",0,\"1\",-1,-1,-1,-1");
    QTest::newRow("not a number") << with(2, "\"DocConvOption\",1x,-1");
    // Twenty digits, more than a 64-bit integer can hold, so the conversion itself has to report
    // the overflow.
    QTest::newRow("huge number") << with(2, "\"DocConvOption\",99999999999999999999,-1");
    QTest::newRow("quote not closed") << with(1, "\"OutputSetting\",\"True\",\"/out");
    QTest::newRow("text after a quote") << with(1, "\"OutputSetting\",\"True\"x,\"/out\"");
    QTest::newRow("missing field") << with(6, "\"SpecConvOption\",-1,-1");
    QTest::newRow("extra field") << with(6, "\"SpecConvOption\",-1,-1,-1,-1");
    // The header promises two tables, but the end record comes where the first should stand.
    QTest::newRow("rows missing") << with(0, "\"Header\",2,-1,-1,-1,-1,-1");
    QTest::newRow("end not 0") << with(8, "1,\"-\",\"-\",99");
    // The added record is well formed and comes after the end, so only its being surplus can cause
    // the refusal.
    QTest::newRow("records beyond the counts") << Lines(good + QStringList{"1,\"x\"\"\",\"\",0"});
    // This header calls for a folder record, but the record at that place closes the side files.
    QTest::newRow("a folder record expected") << with(0, "\"Header:QMJ\",0,-1,-1,-1,-1,-1");
    QTest::newRow("a side file record of another key") << with(7, "\"DBX\",\"/p.DBL\"");
    QTest::newRow("a NUL") << with(1, QString("\"OutputSetting\",\"True\",\"/o") + QChar(0) + "\"");
    // The record is valid apart from its length of more than 70000 characters.
    QTest::newRow("a long line") << with(
        1, "\"OutputSetting\",\"True\",\"" + QString(70000, 'a') + "\"");
    QTest::newRow("a blank line") << with(7, "");
  }
  void damagedFilesAreRefused() {
    QFETCH(QByteArray, text);
    QString reason;
    QVERIFY(!vok::ParseProject(text, &reason));
    QVERIFY(!reason.isEmpty());
  }

  // The fuzz target's checks over every cut of a valid file and many byte
  // changes to it: nothing crashes, and what is accepted writes back stably.
  void damagedCopiesOfAGoodFileNeverBreakTheReader() {
    const QByteArray good = *vok::WriteProject(FullProject());
    auto check = [](const QByteArray& bytes) {
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
    };
    // The bounds take in both the empty text and the whole file.
    for (qsizetype cut = 0; cut <= good.size(); ++cut) check(good.left(cut));
    // The fixed seed gives the same changes in each run, so a failure can be repeated.
    QRandomGenerator random(20240501);
    // Characters the format gives a meaning, plus NUL and the first byte of a three-byte UTF-8
    // sequence, which is invalid without the bytes that belong after it.
    const char interesting[] = {'"', ',', '\n', '\r', '-', '0', '9', '\0', char(0xE6), 'x'};
    for (int i = 0; i < 3000; ++i) {
      QByteArray bytes = good;
      // One to three changes on each copy. They remove at most 24 bytes together, far fewer than
      // the file holds, so the text never becomes empty and bounded() below gets a positive limit.
      for (int n = 1 + random.bounded(3); n > 0; --n) {
        const qsizetype at = random.bounded(bytes.size());
        switch (random.bounded(3)) {
          case 0:
            bytes[at] = interesting[random.bounded(int(sizeof interesting))];
            break;
          case 1:
            // Removes 1 to 8 bytes; near the end QByteArray removes just what is left.
            bytes.remove(at, 1 + random.bounded(8));
            break;
          default:
            bytes.insert(at, interesting[random.bounded(int(sizeof interesting))]);
        }
      }
      check(bytes);
    }
  }

  // ---- the lists' rows ---------------------------------------------------

  void savingKeepsOnlyRowsThatCanRun() {
    vok::TestProgramFolder folder;
    const QDateTime when = QDateTime::fromString("2024-03-04T05:06:07Z", Qt::ISODate);
    Touch(folder.file("in/a.doc"), "abc", when);
    Touch(folder.file("in/failed.doc"), "x", when);
    BatchListModel list;
    // One row that is done, one whose input was never created, and one that is about to be marked
    // failed.
    list.Append({{folder.file("in/a.doc"), "/out/a.doc", MASK_DOCTYPE_DOC | MASK_DONE, {}},
                 {folder.file("in/gone.doc"), "/out/gone.doc", MASK_DOCTYPE_DOC, {}},
                 {folder.file("in/failed.doc"), "/out/f.doc", MASK_DOCTYPE_DOC, {}}});
    // Index 2 is right only before saving, which takes the missing row out and moves this one up
    // to index 1.
    list.SetStateText(2, ".");
    // Saving also changes the list it is given, as the count below shows.
    const QList<ProjectFileRow> rows = vok::PrjLstSave(list);
    // Only the row whose input is gone leaves; the failed row stays for the
    // next run, marked failed.
    QCOMPARE(list.Count(), 2);
    QCOMPARE(rows.size(), 2);
    // The size and time are stored as text, read from the input on disk: "abc" gives "3". The
    // output was not created here, yet the row keeps its done bit, so saving does not depend on
    // the output.
    QCOMPARE(rows[0],
             (ProjectFileRow{folder.file("in/a.doc"), "3", "2024-03-04T05:06:07Z",
                             "MASK_DOCTYPE_DOC", "/out/a.doc", MASK_DOCTYPE_DOC | MASK_DONE}));
    QCOMPARE(rows[1].input, folder.file("in/failed.doc"));
    QCOMPARE(rows[1].word, MASK_DOCTYPE_DOC | vok::kStoredFailed);
  }

  // A done row saved at `saved`, opened after the disk changed as given.
  void openingRechecksEachRow_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("picture");
    QTest::newRow("unchanged") << "" << true << "" << int(vok::kBmpDone);
    // A row without its input cannot be converted again, so it keeps the done bit but shows as
    // failed; the other changes make the row due instead.
    QTest::newRow("input deleted") << "delete input" << true << "." << int(vok::kBmpFailed);
    QTest::newRow("output deleted") << "delete output" << false << "" << 0;
    QTest::newRow("output older") << "older output" << false << "" << 0;
    // The file now has 4 bytes against the stored "3", while its time is unchanged, so the size
    // alone must be enough.
    QTest::newRow("input longer") << "longer input" << false << "" << 0;
    QTest::newRow("input touched") << "touch input" << false << "" << 0;
    QTest::newRow("time unreadable") << "bad time" << false << "" << 0;
  }
  void openingRechecksEachRow() {
    QFETCH(QString, change);
    QFETCH(bool, done);
    QFETCH(QString, state);
    QFETCH(int, picture);
    vok::TestProgramFolder folder;
    const QDateTime saved = QDateTime::fromString("2024-03-04T05:06:07Z", Qt::ISODate);
    const QString input = folder.file("a.txt");
    const QString output = folder.file("out/a.txt");
    Touch(input, "abc", saved);
    Touch(output, "ABC", saved);
    ProjectFileRow row{input,
                       "3",
                       "2024-03-04T05:06:07Z",
                       "MASK_DOCTYPE_TXT",
                       output,
                       MASK_DOCTYPE_TXT | MASK_ADD_TAG | MASK_DONE};
    // At most one of these applies to a data row. All but the last alter the disk after the
    // matching files were made; the last alters the stored record instead.
    if (change == "delete input") QFile::remove(input);
    if (change == "delete output") QFile::remove(output);
    if (change == "older output") Touch(output, "ABC", saved.addSecs(-60));
    if (change == "longer input") Touch(input, "abcd", saved);
    if (change == "touch input") Touch(input, "abc", saved.addSecs(1));
    if (change == "bad time") row.time = "4 March 2024";
    BatchListModel list;
    // A row left from before, which opening has to replace rather than add to.
    list.Append({{"/old/row", "/old/out", 0, {}}});
    vok::PrjLstShow(list, {row});
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Input(0), input);
    QCOMPARE(vok::IsDone(list.RowWord(0)), done);
    // The recheck may clear the done bit but must leave the type and option bits alone.
    QCOMPARE(list.RowWord(0) & ~MASK_DONE, MASK_DOCTYPE_TXT | MASK_ADD_TAG);
    QCOMPARE(list.StateText(0), state);
    QCOMPARE(list.StatePicture(0), picture);
    QCOMPARE(list.TypePicture(0), int(vok::kBmpTypeTxt));
  }

  void aRowThatWasDueStaysDue() {
    vok::TestProgramFolder folder;
    const QDateTime saved = QDateTime::fromString("2024-03-04T05:06:07Z", Qt::ISODate);
    Touch(folder.file("a.txt"), "abc", saved);
    Touch(folder.file("b.txt"), "abc", saved);
    BatchListModel list;
    // Size and time match the input, but the word has no done bit. The recheck can only take that
    // bit away, not grant it because an output exists.
    vok::PrjLstShow(list, {{folder.file("a.txt"), "3", "2024-03-04T05:06:07Z", "MASK_DOCTYPE_TXT",
                            folder.file("b.txt"), MASK_DOCTYPE_TXT}});
    QCOMPARE(list.RowWord(0), MASK_DOCTYPE_TXT);
    QCOMPARE(list.StatePicture(0), 0);
  }

  void folderRowsComeBackAsStored() {
    BatchListModel list(BatchListModel::Kind::kFolders);
    // None of these folders is created, and the done bit still comes back: folder rows are not
    // rechecked against the disk.
    const QList<vok::ProjectFolderRow> rows = {{"/a", "/b", MASK_ADD_TAG | MASK_DONE, true},
                                               {"/c", "/d", 0, false}};
    vok::PrjLstDirShow(list, rows);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.RowWord(0), MASK_ADD_TAG | MASK_DONE);
    QCOMPARE(list.StatePicture(0), int(vok::kBmpDone));
    QCOMPARE(list.StatePicture(1), 0);
    // The picture follows the row's last field, not its word: the first row has no text bit and
    // still shows the text picture.
    QCOMPARE(list.TypePicture(0), int(vok::kBmpTypeTxt));
    QCOMPARE(list.TypePicture(1), 0);
    QCOMPARE(vok::PrjLstDirSave(list).first(), rows.first());
  }

  // ---- the side file -------------------------------------------------------

  void sideFileRoundTripWithTheConnectionProtected() {
    vok::TestConfigHome home;
    vok::TestProgramFolder folder;
    vok::SideFile side;
    side.projectFile = "/p/proj.qmj";
    side.code = 1;
    side.phrase = 0;
    side.dbType = 2;
    side.connection = "host=db;user=u;password=s3cret-密码";
    side.mvDB = "source";
    side.mvOutDB = "target";
    // Tables are needed here because the connection is written only when there are some.
    side.tables = {{MASK_DOCTYPE_TXT | MASK_DONE, "客户", "客户_out"}, {0, "t2", "t2b"}};
    const QString path = folder.file("proj.DBL");
    QString reason;
    QVERIFY2(vok::WriteSideFile(path, side, &reason), qPrintable(reason));
    const QByteArray bytes = vok::ReadBytes(path);
    // The file is UTF-16 with the low byte first and no byte order mark. The length is given
    // because a plain C string would end at the first NUL.
    QVERIFY(bytes.startsWith(QByteArray("P\0r\0j\0", 6)));
    QVERIFY(!bytes.contains(QString("s3cret").toUtf8()));
    // The same text in the file's own encoding, 6 characters in 12 bytes. The digit is spelled
    // \x33 because a plain 3 after \0 would be read as part of the octal escape.
    QVERIFY(!bytes.contains(QByteArray("s\0\x33\0c\0r\0e\0t\0", 12)));
    const std::optional<vok::SideFile> back = vok::ReadSideFile(path, &reason);
    QVERIFY2(back, qPrintable(reason));
    QVERIFY(*back == side);
  }

  void aClearConnectionOfAnOlderFileIsUsedAsItStands() {
    vok::TestProgramFolder folder;
    const QString path = folder.file("old.DBL");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An unknown key before the "--" line is to be skipped, while a bad row after it ends the
    // tables.
    const QStringList lines = {"PrjFileName\t/p/old.qmj",
                               "dbcount\t1",
                               "MCNT\tDSN=plain;PWD=x",
                               "Other\tignored",
                               "--\t--",
                               "32\tT1\tT1_out",
                               "not a row",
                               "0\tT2\tT2_out"};
    for (const QString& line : lines) {
      for (QChar c : line) {
        // Writes each character as UTF-16, low byte first.
        file.putChar(char(c.unicode() & 0xFF));
        file.putChar(char(c.unicode() >> 8));
      }
      // The line ends are two single bytes, not UTF-16, so the reader has to split the lines
      // before it decodes them.
      file.write("\r\n");
    }
    file.close();
    QString why;
    const std::optional<vok::SideFile> side = vok::ReadSideFile(path, &why);
    QVERIFY2(side, qPrintable(why));
    QCOMPARE(side->connection, QStringLiteral("DSN=plain;PWD=x"));
    // Reading stops at "not a row", so T2 is missing although its own line is well formed.
    QCOMPARE(side->tables, (QList<vok::SideFileTable>{{32, "T1", "T1_out"}}));
    // The file has no record for this choice, so it stays unset, unlike the -1 that a file written
    // by WriteSideFile gives.
    QVERIFY(!side->code);
  }

  void aSideFileWithoutTablesHasNoConnection() {
    vok::TestConfigHome home;
    vok::TestProgramFolder folder;
    vok::SideFile side;
    side.projectFile = "/p/x.qmj";
    side.connection = "host=db;password=secret";
    const QString path = folder.file("x.DBL");
    QVERIFY(vok::WriteSideFile(path, side));
    const QByteArray bytes = vok::ReadBytes(path);
    // The connection's key must be absent as well, not just its value; these are its four letters
    // in UTF-16.
    QVERIFY(!bytes.contains(QByteArray("M\0C\0N\0T\0", 8)));
    const std::optional<vok::SideFile> back = vok::ReadSideFile(path);
    QVERIFY(back);
    QVERIFY(back->tables.isEmpty());
    QCOMPARE(back->code, std::optional<int>(-1));
  }

  // Refused with a reason in the program's words, the path where it helps.
  void badSideFilesAreRefused() {
    vok::TestConfigHome home;
    vok::TestProgramFolder folder;
    // A file that exists and can be read but holds no side file records, so it gets a different
    // reason from the folder and the missing file.
    QVERIFY(vok::WriteBytes(folder.file("a.DBL"), QByteArray("D\0B\0\r\n", 6)));
    const struct {
      QString path;
      QString reason;
    } cases[] = {
        {folder.path(), vok::ResString(vok::kSideNotFile) + folder.path()},
        {folder.file("missing.DBL"),
         vok::ResString(vok::kSideNotFile) + folder.file("missing.DBL")},
        {folder.file("a.DBL"), vok::ResString(vok::kSideNotSideFile) + folder.file("a.DBL")},
    };
    for (const auto& c : cases) {
      QString reason;
      QVERIFY(!vok::ReadSideFile(c.path, &reason));
      QCOMPARE(reason, c.reason);
    }
    vok::SideFile side;
    // A tab separates the fields of a line, so a name holding one would be read back as two
    // fields.
    side.tables = {{0, "bad\tname", "x"}};
    QString reason;
    QVERIFY(!vok::WriteSideFile(folder.file("b.DBL"), side, &reason));
    QVERIFY2(reason.startsWith(vok::ResString(vok::kSideTabOrBreak)), qPrintable(reason));
    // The refusal must leave no partial file behind.
    QVERIFY(!QFile::exists(folder.file("b.DBL")));
  }

  void theSideFileLiesBesideTheProject() {
    // Only the file name's extension is replaced; the dot in the folder name stays. A name without
    // an extension gets .DBL added.
    QCOMPARE(vok::SideFilePath("/p/my.proj/work.qmj"), QStringLiteral("/p/my.proj/work.DBL"));
    QCOMPARE(vok::SideFilePath("/p/work"), QStringLiteral("/p/work.DBL"));
  }
};

QTEST_MAIN(ProjectFileTest)
#include "project_file_test.moc"
