// The batch lists: adding files and folders with their output names, the row
// operations on the real list widget, and the extension lists.
#include <sys/stat.h>
#include <sys/types.h>
#include <utime.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/list_commands.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchFileList;
using vok::BatchListModel;

namespace {

// A folder tree of empty files for one test, under a program folder of its own
// (so that the error log stays there too).
class Tree {
 public:
  // The tree gets a folder of its own, so files the program writes into its folder do not turn up
  // in the walks.
  Tree() { QDir(program_.path()).mkpath(QStringLiteral("t")); }
  QString root() const { return program_.path() + QStringLiteral("/t"); }
  // The root has no slash at its end, so one is put between it and the name. An empty name gives
  // the root itself and not "t/".
  QString path(const QString& relative) const {
    return relative.isEmpty() ? root() : root() + QLatin1Char('/') + relative;
  }
  // Creates missing parent folders first, as opening a file for writing does not. A failing
  // QVERIFY returns from this helper only, and the calling test runs on with the failure recorded.
  void file(const QString& relative, const QByteArray& content = {}) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  void folder(const QString& relative) const { QDir().mkpath(path(relative)); }
  // The path relative to the root, or the path unchanged when outside it.
  QString relative(const QString& full) const {
    // The slash is part of the comparison, so a neighbour such as "t2/a.txt" is not taken for a
    // file of the tree. Cutting one character more than the root's length drops that slash:
    // "…/t/a/x.txt" gives "a/x.txt".
    return full.startsWith(root() + QLatin1Char('/')) ? full.mid(root().size() + 1) : full;
  }

 private:
  // Lives as long as the tree, so the paths handed out are good only while the Tree object exists.
  // Declare it before whatever uses its files.
  vok::TestProgramFolder program_;
};

// The rows as "input > output" relative to the tree, with the type as a name.
QStringList Rows(const Tree& tree, const BatchListModel& rows) {
  // One line per row, as in "a/b/x.txt > out/b/x.txt txt". A failed comparison then shows the
  // input, the output and the type at once.
  QStringList out;
  for (int row = 0; row < rows.Count(); ++row) {
    QString type;
    // DocType picks the type out of the row word, so done marks and option bits do not change the
    // name shown here.
    switch (vok::DocType(rows.RowWord(row))) {
      case MASK_DOCTYPE_TXT:
        type = "txt";
        break;
      case MASK_DOCTYPE_DOC:
        type = "doc";
        break;
      case MASK_DOCTYPE_XLS:
        type = "xls";
        break;
      case MASK_DOCTYPE_PPT:
        type = "ppt";
        break;
      default:
        type = "other";
    }
    out << tree.relative(rows.Input(row)) + " > " + tree.relative(rows.Output(row)) + " " + type;
  }
  return out;
}

// Sets the access and the modification time together, in whole seconds. Tests can then make files
// equal, older or newer without waiting. Call it after the content is written, as writing moves
// the time again.
void SetTime(const QString& path, qint64 seconds) {
  const utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

// Sends a desktop drop of the paths onto the list's viewport.
void Drop(BatchFileList& list, const QStringList& paths) {
  // Both events keep only a pointer to this object, so it has to outlive them. sendEvent returns
  // after the event is handled, which makes a local object enough.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPointF at(5, 5);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The events go to the viewport because an item view receives drags there and not on its frame.
  // The enter event comes before the drop, as it does in a real drag.
  QCoreApplication::sendEvent(list.viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &drop);
}

}  // namespace

// Most additions depend on program-wide settings, so a test that adds files first sets
// SharedOutputSettings for its own tree. The expected rows are then compared as text through Rows.
class BatchListTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests, while init runs before each test and each data row. State that a
  // test may change belongs in init.
  void initTestCase() { InitUtility(); }
  void init() {
    gcolHtmlExt() = {"htm", "html"};
    vok::SharedOutputSettings() = {};
  }

  void additions_data();
  void additions();
  void sameNamesAddedApartGetDifferentOutputs();
  void outputsNeverTakeAnotherRowsNames();
  void dropOnTheWidgetAddsInDropOrder();
  void symbolicLinkLoopEnds();
  void walkSkipsSpecialFiles();
  void recheckAgainstTheDisk();
  void listViewsHideAndShowDoneRows();
  void clearQMarkFilesKeepsTheRest();
  void deleteSelectedRows_data();
  void deleteSelectedRows();
  void deleteKeyOnTheWidget();
  void viewCommands();
  void checkHtmlExtNeverDowngrades();
  void parseExtList_data();
  void parseExtList();
  void isExtInList();
  void uniqueOutputName();
  void makeDir();
};

// Each case: the mode ("out" = output folder t/out, "num" = numbering), the
// adder, the files of the tree, the items handed over (relative), and the rows
// expected; a message means string 1009 was shown.
void BatchListTest::additions_data() {
  // The columns are read back by name in additions(), so a renamed or reordered column has to be
  // changed in both places and in the value order of each row.
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("adder");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<bool>("message");

  // Only the last part of the dropped folder is kept: "a/b" gives "out/b". A folder's own files
  // come before those of its subfolders, so z.bin precedes sub/y.doc.
  QTest::newRow("dropped folder keeps its name under the output folder")
      << "out"
      << "drop" << QStringList{"a/b/x.txt", "a/b/sub/y.doc", "a/b/z.bin"} << QStringList{"a/b"}
      << QStringList{"a/b/x.txt > out/b/x.txt txt", "a/b/z.bin > out/b/z.bin other",
                     "a/b/sub/y.doc > out/b/sub/y.doc doc"}
      << false;
  QTest::newRow("dropped file goes straight into the output folder")
      << "out"
      << "drop" << QStringList{"a/f.txt"} << QStringList{"a/f.txt"}
      << QStringList{"a/f.txt > out/f.txt txt"} << false;
  QTest::newRow("chosen files by name only")
      << "out"
      << "files" << QStringList{"a/b/c.txt"} << QStringList{"a/b/c.txt"}
      << QStringList{"a/b/c.txt > out/c.txt txt"} << false;
  // The extension is replaced and not just put in lower case. Compare a.DOCX further down, which
  // keeps its spelling because its format is not changed.
  QTest::newRow("word route: .RTF becomes .doc")
      << "out"
      << "files" << QStringList{"x.RTF"} << QStringList{"x.RTF"}
      << QStringList{"x.RTF > out/x.doc doc"} << false;
  QTest::newRow("spreadsheet route: .XLS becomes .xls")
      << "out"
      << "xls" << QStringList{"y.XLS", "n.txt"} << QStringList{"y.XLS", "n.txt"}
      << QStringList{"y.XLS > out/y.xls xls", "n.txt > out/n.txt txt"} << false;
  QTest::newRow("today's formats are documents of their kind and keep their names")
      << "out"
      << "drop" << QStringList{"t/a.DOCX", "t/b.odt", "t/c.docm"} << QStringList{"t"}
      << QStringList{"t/a.DOCX > out/t/a.DOCX doc", "t/b.odt > out/t/b.odt doc",
                     "t/c.docm > out/t/c.docm doc"}
      << false;
  QTest::newRow("today's spreadsheets")
      << "out"
      << "xls" << QStringList{"y.xlsx", "z.ods"} << QStringList{"y.xlsx", "z.ods"}
      << QStringList{"y.xlsx > out/y.xlsx xls", "z.ods > out/z.ods xls"} << false;
  QTest::newRow("today's presentations")
      << "out"
      << "ppt-drop" << QStringList{"p/s.pptx", "p/t.odp"} << QStringList{"p"}
      << QStringList{"p/s.pptx > out/p/s.pptx ppt", "p/t.odp > out/p/t.odp ppt"} << false;
  QTest::newRow("presentation route") << "out"
                                      << "ppt-drop" << QStringList{"p/s.PPT"} << QStringList{"p"}
                                      << QStringList{"p/s.PPT > out/p/s.ppt ppt"} << false;
  // "w" gives "out/w/i.htm" and "w/" gives "out/i.htm". The inputs appear twice, but no output is
  // numbered because the four names differ.
  QTest::newRow("folder by name keeps the name; with a trailing / it does not")
      << "out"
      << "dir" << QStringList{"w/i.htm", "w/j.rtf"} << QStringList{"w", "w/"}
      << QStringList{"w/i.htm > out/w/i.htm txt", "w/j.rtf > out/w/j.rtf doc",
                     "w/i.htm > out/i.htm txt", "w/j.rtf > out/j.rtf doc"}
      << false;
  // The output goes next to the input and numbers start at 1. report1.txt is already on disk, so
  // the result is report2.txt.
  QTest::newRow("numbering skips names on disk")
      << "num"
      << "files" << QStringList{"report.txt", "report1.txt"} << QStringList{"report.txt"}
      << QStringList{"report.txt > report2.txt txt"} << false;
  // a.doc comes first and takes a1.doc, because a.doc is on disk. a.rtf would become a.doc as
  // well, finds a1.doc held by the row before it, and gets a2.doc.
  QTest::newRow("numbering: two inputs that would share a name")
      << "num"
      << "drop" << QStringList{"d/a.rtf", "d/a.doc"} << QStringList{"d"}
      << QStringList{"d/a.doc > d/a1.doc doc", "d/a.rtf > d/a2.doc doc"} << false;
  QTest::newRow("numbering a name without extension")
      << "num"
      << "files" << QStringList{"README"} << QStringList{"README"}
      << QStringList{"README > README1 other"} << false;
  // The empty mode stands for "use an output folder" with no folder given. That has to stop the
  // addition with one message and no rows, here and in the three cases after it.
  QTest::newRow("empty output folder: chosen files refused")
      << ""
      << "files" << QStringList{"a.txt"} << QStringList{"a.txt"} << QStringList{} << true;
  QTest::newRow("empty output folder: drop refused")
      << ""
      << "drop" << QStringList{"a.txt"} << QStringList{"a.txt"} << QStringList{} << true;
  QTest::newRow("empty output folder: folder refused")
      << ""
      << "dir" << QStringList{"w/a.txt"} << QStringList{"w"} << QStringList{} << true;
  QTest::newRow("empty output folder: spreadsheet drop refused")
      << ""
      << "xls-drop" << QStringList{"a.xls"} << QStringList{"a.xls"} << QStringList{} << true;
  QTest::newRow("hidden files and folders skipped")
      << "out"
      << "drop" << QStringList{"h/.secret.txt", "h/.git/c.txt", "h/seen.txt"} << QStringList{"h"}
      << QStringList{"h/seen.txt > out/h/seen.txt txt"} << false;
  // "f/s" was already walked as part of "f", so dropping it as well adds nothing. Otherwise b.txt
  // would appear again as "out/s/b.txt".
  QTest::newRow("folder and its subfolder in one drop: each file once")
      << "out"
      << "drop" << QStringList{"f/a.txt", "f/s/b.txt"} << QStringList{"f", "f/s"}
      << QStringList{"f/a.txt > out/f/a.txt txt", "f/s/b.txt > out/f/s/b.txt txt"} << false;
  // A file named twice is kept twice, unlike files reached through overlapping folders. The second
  // row may not overwrite the output of the first, so it becomes a1.txt.
  QTest::newRow("the same file dropped twice: two rows, two outputs")
      << "out"
      << "drop" << QStringList{"a.txt"} << QStringList{"a.txt", "a.txt"}
      << QStringList{"a.txt > out/a.txt txt", "a.txt > out/a1.txt txt"} << false;
}

void BatchListTest::additions() {
  QFETCH(QString, mode);
  QFETCH(QString, adder);
  QFETCH(QStringList, files);
  QFETCH(QStringList, items);
  QFETCH(QStringList, expected);
  QFETCH(bool, message);

  Tree tree;
  for (const QString& file : files) tree.file(file);
  // "num" gives {false, ""}, "out" gives {true, "t/out"}, and the empty mode gives {true, ""},
  // which is the refused combination.
  vok::SharedOutputSettings() = {mode != "num", mode == "out" ? tree.path("out") : QString()};
  QStringList paths;
  for (const QString& item : items)
    paths << tree.path(item) + (item.endsWith('/') ? QStringLiteral("/") : QString());
  // An item "w/" leaves the loop above as ".../t/w//". It is folded back to a single slash, which
  // must remain because it decides whether the folder's name is kept.
  for (QString& path : paths) path.replace("//", "/");

  vok::ScopedScriptedDialogs ui;
  BatchFileList list;
  // The four options switched on must come back as the bits of kOptionBits in every row, which the
  // loop at the end checks.
  const vok::RowOptions options{true, true, true, true, false};
  int added = 0;
  // Each adder name matches one branch. An unknown name would add nothing and fail on the missing
  // rows, unless the case expects none.
  if (adder == "files") added = FileListFilesAdd(list, paths, gcolTxtExt, gcolWordExt, options);
  if (adder == "drop") added = FileListDropAdd(list, paths, gcolTxtExt, gcolWordExt, options);
  if (adder == "dir")
    for (const QString& path : paths)
      added += FileListDirAdd(list, path, gcolHtmlExt(), gcolWordExt, options);
  if (adder == "xls")
    added = FileListPopulateFiles4(list, paths, gcolXlsExt, gcolTxtExt, options,
                                   vok::OutputRoute::kSpreadsheet);
  if (adder == "xls-drop")
    added = FileListPopulateFiles5(list, paths, gcolXlsExt, gcolTxtExt, options,
                                   vok::OutputRoute::kSpreadsheet);
  if (adder == "ppt-drop")
    added = FileListPopulateFiles5(list, paths, gcolPptExt, gcolTxtExt, options,
                                   vok::OutputRoute::kPresentation);

  QCOMPARE(Rows(tree, list.rows()), expected);
  // The adders return the number of rows they added. For "dir" it is the sum over one call per
  // folder.
  QCOMPARE(added, expected.size());
  QCOMPARE(ui->messages.size(), message ? 1 : 0);
  if (message) {
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kEmptyOutputFolder));
    QCOMPARE(ui->messages[0].title, QString::fromUtf8(vok::kOutputSettingCaption));
  }
  // A fresh row carries all option bits, is not done, and shows the picture that belongs to its
  // type. The picture is stored apart from the word, so the two could disagree.
  for (int row = 0; row < list.rows().Count(); ++row) {
    const std::int32_t word = list.rows().RowWord(row);
    QCOMPARE(word & vok::kOptionBits, vok::kOptionBits);
    QVERIFY(!vok::IsDone(word));
    QCOMPARE(list.rows().TypePicture(row), vok::TypePictureOf(word));
  }
}

void BatchListTest::sameNamesAddedApartGetDifferentOutputs() {
  Tree tree;
  tree.file("one/a.txt");
  tree.file("two/a.txt");
  tree.file("out/a1.txt");  // a name already on disk is passed over
  vok::SharedOutputSettings() = {true, tree.path("out")};
  vok::ScopedScriptedDialogs ui;
  BatchFileList list;
  FileListFilesAdd(list, {tree.path("one/a.txt")}, gcolTxtExt, gcolWordExt, {});
  FileListDropAdd(list, {tree.path("two/a.txt")}, gcolTxtExt, gcolWordExt, {});
  FileListFilesAdd(list, {tree.path("one/a.txt")}, gcolTxtExt, gcolWordExt, {});
  // Row 0 takes a.txt. The second call finds that name in the list and a1.txt on disk, so it gets
  // a2.txt, and the third gets a3.txt. As the calls are separate, the names must be checked
  // against the rows already listed.
  QCOMPARE(Rows(tree, list.rows()),
           (QStringList{"one/a.txt > out/a.txt txt", "two/a.txt > out/a2.txt txt",
                        "one/a.txt > out/a3.txt txt"}));
}

void BatchListTest::outputsNeverTakeAnotherRowsNames() {
  Tree tree;
  tree.file("x/a.txt");
  tree.file("a.txt");
  BatchFileList list;
  vok::ScopedScriptedDialogs ui;
  // The output folder holds an input of the list: a later output of that name is numbered.
  vok::SharedOutputSettings() = {true, tree.root()};
  FileListFilesAdd(list, {tree.path("a.txt")}, gcolTxtExt, gcolWordExt, {});
  // The plain name would be a.txt in the root, which is the input of row 0. Writing there would
  // overwrite a file still to be read, so the output becomes a1.txt.
  FileListFilesAdd(list, {tree.path("x/a.txt")}, gcolTxtExt, gcolWordExt, {});
  // The numbering mode passes over names the list holds that are not yet on disk.
  vok::SharedOutputSettings() = {false, QString()};
  // Row 0 is made to claim x/a1.txt, which does not exist on disk. The next addition must find it
  // in the list and go on to x/a2.txt.
  list.rows().SetOutput(0, tree.path("x/a1.txt"));
  FileListFilesAdd(list, {tree.path("x/a.txt")}, gcolTxtExt, gcolWordExt, {});
  QCOMPARE(Rows(tree, list.rows()),
           (QStringList{"a.txt > x/a1.txt txt", "x/a.txt > a1.txt txt", "x/a.txt > x/a2.txt txt"}));
}

void BatchListTest::dropOnTheWidgetAddsInDropOrder() {
  Tree tree;
  tree.file("z.txt");
  tree.file("m/b.doc");
  vok::SharedOutputSettings() = {true, tree.path("out")};
  vok::ScopedScriptedDialogs ui;
  BatchFileList list;
  // The widget only reports the dropped paths, and the connected handler adds the rows. The
  // handler runs inside sendEvent, so the rows are there when Drop returns.
  QObject::connect(&list, &BatchFileList::filesDropped, [&](const QStringList& paths) {
    FileListDropAdd(list, paths, gcolTxtExt, gcolWordExt, {});
  });
  // The order is deliberately not alphabetical: z.txt must stay ahead of the folder m, which shows
  // that the dropped items are not sorted.
  Drop(list, {tree.path("z.txt"), tree.path("m")});
  QCOMPARE(Rows(tree, list.rows()),
           (QStringList{"z.txt > out/z.txt txt", "m/b.doc > out/m/b.doc doc"}));
  QCOMPARE(list.model()->headerData(2, Qt::Horizontal).toString(),
           vok::ResString(vok::kInputHeader));
}

void BatchListTest::symbolicLinkLoopEnds() {
  Tree tree;
  tree.file("loop/a.txt");
  // The link points back to the folder that contains it. A walk that followed it blindly would
  // find a.txt again as loop/back/a.txt, loop/back/back/a.txt and so on.
  QVERIFY(QFile::link(tree.path("loop"), tree.path("loop/back")));
  // A link to a file is listed under its own name, so only links that lead back into a folder are
  // held off.
  QVERIFY(QFile::link(tree.path("loop/a.txt"), tree.path("loop/link.txt")));
  QCOMPARE(vok::FindAllFiles(tree.path("loop")),
           (QStringList{tree.path("loop/a.txt"), tree.path("loop/link.txt")}));
}

void BatchListTest::walkSkipsSpecialFiles() {
  Tree tree;
  tree.file("s/a.txt");
  // A named pipe is no regular file, and reading one without a writer would block, so the walk
  // must leave it out. The link on the next line is left out because its target does not exist.
  QCOMPARE(mkfifo(QFile::encodeName(tree.path("s/pipe")).constData(), 0600), 0);
  QVERIFY(QFile::link(tree.path("s/missing"), tree.path("s/dangling")));
  QCOMPARE(vok::FindAllFiles(tree.path("s")), QStringList{tree.path("s/a.txt")});

  vok::ScopedScriptedDialogs ui;  // a path that does not exist is logged, with its beep
  QVERIFY(vok::FindAllFiles(tree.path("nowhere")).isEmpty());
  QCOMPARE(ui->beeps, 1);
}

void BatchListTest::recheckAgainstTheDisk() {
  Tree tree;
  // One row of the list each: the times given to its files, whether the input exists, and the done
  // mark and state text expected after the recheck.
  struct Case {
    const char* name;
    qint64 inputTime;
    qint64 outputTime;  // 0: no output
    bool inputExists;
    bool doneAfter;
    const char* stateAfter;
  };
  // A row stays done if its output is at least as new as its input, so equal times count as done.
  // An older or missing output clears the mark. A missing input keeps it, as there is nothing to
  // compare, but sets the state ".".
  const Case cases[] = {
      {"equal times", 1000000000, 1000000000, true, true, ""},
      {"output newer", 1000000000, 1000000100, true, true, ""},
      {"output older", 1000000100, 1000000000, true, false, ""},
      {"output missing", 1000000000, 0, true, false, ""},
      {"input missing", 0, 1000000000, false, true, "."},
  };
  vok::SharedOutputSettings() = {false, QString()};
  BatchFileList list;
  QList<BatchListModel::Job> jobs;
  for (const Case& c : cases) {
    const QString in = tree.path(QString(c.name) + ".in");
    const QString out = tree.path(QString(c.name) + ".out");
    // Only files that should exist are created, and the time is set after creation because
    // creating a file stamps it with the present.
    if (c.inputExists) {
      tree.file(tree.relative(in));
      SetTime(in, c.inputTime);
    }
    if (c.outputTime) {
      tree.file(tree.relative(out));
      SetTime(out, c.outputTime);
    }
    // Every row starts as done, so a mark still set afterwards was kept by the recheck, and a
    // cleared one was cleared by it.
    jobs.append({in, out, MASK_DONE | MASK_DOCTYPE_TXT, {}});
  }
  list.rows().Append(jobs);
  list.rows().SetStateText(0, ".");  // a failed mark goes when the input is there
  CheckFGFile(list);
  for (int row = 0; row < std::ssize(cases); ++row) {
    QVERIFY2(vok::IsDone(list.rows().RowWord(row)) == cases[row].doneAfter, cases[row].name);
    QCOMPARE(list.rows().StateText(row), QString(cases[row].stateAfter));
    // The recheck may change the done bit only. The type has to come through unchanged.
    QCOMPARE(list.rows().RowWord(row) & ~MASK_DONE, MASK_DOCTYPE_TXT);
  }
}

void BatchListTest::listViewsHideAndShowDoneRows() {
  Tree tree;
  tree.file("a.txt");
  tree.file("b.txt");
  tree.file("b.out");
  SetTime(tree.path("b.txt"), 1000000000);
  SetTime(tree.path("b.out"), 1000000000);
  BatchFileList list;
  // One row of each kind: a.txt has no output yet, b.txt has an output of equal time, and the
  // input gone.txt does not exist.
  list.rows().Append({{tree.path("a.txt"), tree.path("a.out"), 0, {}},
                      {tree.path("b.txt"), tree.path("b.out"), MASK_DOCTYPE_TXT, {}},
                      {tree.path("gone.txt"), tree.path("gone.out"), 0, {}}});
  SetRowFailed(list, 0);
  SetRowDone(list, 1);
  list.rows().SetRowWord(1, MASK_DONE | MASK_DOCTYPE_TXT);
  // Marking a row also moves the current row, so the list follows the work. Row 1 was marked last.
  QCOMPARE(list.CurrentRow(), 1);

  // This view leaves only rows still to be done. Row 1 is hidden as done and row 2 because its
  // input is missing, while row 0 loses its failed picture since its input is there.
  PrjFileListNEW(list);
  QCOMPARE((QList<bool>{list.isRowHidden(0), list.isRowHidden(1), list.isRowHidden(2)}),
           (QList<bool>{false, true, true}));
  QCOMPARE(list.rows().StatePicture(0), 0);
  QCOMPARE(list.rows().TypePicture(1), 0);

  // Showing everything also restores the pictures: done for row 1, failed for row 2, and the type
  // picture of row 1 that the other view had blanked.
  PrjFileListALL(list);
  QCOMPARE((QList<bool>{list.isRowHidden(0), list.isRowHidden(1), list.isRowHidden(2)}),
           (QList<bool>{false, false, false}));
  QCOMPARE((QList<int>{list.rows().StatePicture(0), list.rows().StatePicture(1),
                       list.rows().StatePicture(2)}),
           (QList<int>{0, vok::kBmpDone, vok::kBmpFailed}));
  QCOMPARE(list.rows().TypePicture(1), int(vok::kBmpTypeTxt));

  // Takes back the done mark and its picture, but not the "." of row 2, which records a missing
  // input and not a finished run.
  ResetDoneMarks(list);
  QVERIFY(!vok::IsDone(list.rows().RowWord(1)));
  QCOMPARE(list.rows().StatePicture(1), 0);
  QCOMPARE(list.rows().StateText(2), QString("."));
}

void BatchListTest::clearQMarkFilesKeepsTheRest() {
  Tree tree;
  tree.file("a.txt");
  tree.file("b.txt");
  BatchFileList list;
  QCOMPARE(ClearFGQMarkFile(list), 0);
  list.rows().Append({{tree.path("a.txt"), "o1", 0, {}},
                      {tree.path("gone.txt"), "o2", 0, {}},
                      {tree.path("b.txt"), "o3", 0, {}}});
  list.rows().SetStateText(0, ".");
  // The result is the number of rows left, not the number removed. a.txt goes because of its "."
  // although the file exists, and gone.txt because its input is missing, so b.txt moves up to row
  // 0.
  QCOMPARE(ClearFGQMarkFile(list), 1);
  QCOMPARE(list.rows().Input(0), tree.path("b.txt"));
  ClearFG(list);
  QCOMPARE(list.rows().Count(), 0);
}

void BatchListTest::deleteSelectedRows_data() {
  // The current row and the anchor are the two ends of the selected block, in either order. -1
  // means no current row, before or after the call.
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("key");
  QTest::addColumn<QStringList>("left");
  QTest::addColumn<int>("currentAfter");

  // Rows 3 and 4 go. No row follows the block, so the current row falls back to 2, the last one
  // left.
  QTest::newRow("block at the end") << 3 << 4 << kDeleteKeyCode << QStringList{"0", "1", "2"} << 2;
  // Rows 1 to 3 go and row 4 slides up to position 1, which becomes current. The block was chosen
  // from 1 up or down with equal effect.
  QTest::newRow("block in the middle, chosen upwards")
      << 3 << 1 << kDeleteKeyCode << QStringList{"0", "4"} << 1;
  QTest::newRow("every row") << 0 << 4 << kDeleteKeyCode << QStringList{} << -1;
  QTest::newRow("another key") << 1 << 2 << 45 << QStringList{"0", "1", "2", "3", "4"} << 1;
  QTest::newRow("no current row") << -1 << -1 << kDeleteKeyCode
                                  << QStringList{"0", "1", "2", "3", "4"} << -1;
}

void BatchListTest::deleteSelectedRows() {
  QFETCH(int, current);
  QFETCH(int, anchor);
  QFETCH(int, key);
  QFETCH(QStringList, left);
  QFETCH(int, currentAfter);

  BatchFileList list;
  QList<BatchListModel::Job> jobs;
  for (int i = 0; i < 5; ++i) jobs.append({QString::number(i), "out", 0, {}});
  list.rows().Append(jobs);
  // SelectBlock gets its ends in ascending order, so the smaller row comes first even when the
  // current row is the lower end on screen.
  if (current >= 0) list.SelectBlock({std::min(current, anchor), std::max(current, anchor)});
  // NoUpdate moves the current row without touching the selection. The default would shrink the
  // block to a single row or alter it.
  if (current >= 0)
    list.selectionModel()->setCurrentIndex(list.model()->index(current, 0),
                                           QItemSelectionModel::NoUpdate);

  DeleteSelectedRows(list, key);
  QStringList inputs;
  for (int row = 0; row < list.rows().Count(); ++row) inputs << list.rows().Input(row);
  QCOMPARE(inputs, left);
  QCOMPARE(list.CurrentRow(), currentAfter);
  // After a deletion exactly the new current row is selected, so pressing Delete again removes the
  // next row. With another key the old block stays, so this is not checked.
  if (currentAfter >= 0 && key == kDeleteKeyCode) {
    QCOMPARE(list.SelectedBlock().first, currentAfter);
    QCOMPARE(list.SelectedBlock().last, currentAfter);
  }
}

void BatchListTest::deleteKeyOnTheWidget() {
  BatchFileList list;
  list.rows().Append({{"a", "1", 0, {}}, {"b", "2", 0, {}}, {"c", "3", 0, {}}});
  // The widget only signals the key. The deletion is done by the handler connected here.
  QObject::connect(&list, &BatchFileList::deleteKeyPressed,
                   [&] { DeleteSelectedRows(list, kDeleteKeyCode); });
  list.show();
  // The click below needs a laid-out window, because its position comes from the cell's rectangle
  // on the viewport.
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.model()->index(1, 2)).center());
  QTest::keyClick(&list, Qt::Key_Delete);
  QCOMPARE(list.rows().Count(), 2);
  QCOMPARE(list.rows().Input(1), QString("c"));
  QCOMPARE(list.CurrentRow(), 1);
}

void BatchListTest::viewCommands() {
  vok::ScopedScriptedDialogs ui;
  BatchFileList list;
  ViewInFile(list);  // no current row: nothing
  QVERIFY(ui->openedFiles.isEmpty());
  list.rows().Append({{"/in/a.txt", "/out/a.txt", 0, {}}});
  list.SelectRow(0);
  // Neither file exists. The calls only hand the paths on, and the scripted dialogs record them in
  // place of starting a viewer.
  ViewInFile(list);
  ViewOutFile(list);
  QCOMPARE(ui->openedFiles, (QStringList{"/in/a.txt", "/out/a.txt"}));
}

void BatchListTest::checkHtmlExtNeverDowngrades() {
  Tree tree;
  tree.file("a.shtml");
  tree.file("b.htm");
  BatchFileList list;
  list.rows().Append({{tree.path("a.shtml"), "o", 0, {}},
                      {tree.path("b.htm"), "o", MASK_DOCTYPE_TXT, {}},
                      {tree.path("missing.shtml"), "o", 0, {}}});
  QStringList extensions;
  ParseExtList(extensions, "*.shtml");
  // Row 0 matches the list and becomes text. Row 1 is already text and stays so, although "htm" is
  // not in the list given. Row 2 matches by name, but its file is not on disk, so its word stays
  // 0.
  CheckHtmlExt(list, extensions);
  QCOMPARE(
      (QList<std::int32_t>{list.rows().RowWord(0), list.rows().RowWord(1), list.rows().RowWord(2)}),
      (QList<std::int32_t>{MASK_DOCTYPE_TXT, MASK_DOCTYPE_TXT, 0}));
  QCOMPARE(list.rows().TypePicture(0), int(vok::kBmpTypeTxt));
}

void BatchListTest::parseExtList_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("entries");
  // The "*." in front of a pattern is dropped, and a carriage return with its line feed separates
  // entries without leaving an empty one.
  QTest::newRow("two lines") << "*.htm\r\n*.html" << QStringList{"htm", "html"};
  QTest::newRow("mixed separators") << "htm; shtml" << QStringList{"htm", "shtml"};
  QTest::newRow("leading dot") << ".htm,.HTML" << QStringList{"htm", "HTML"};
  // Separators in a row give no empty entries, and "*." on its own leaves nothing once its prefix
  // is dropped, so only "c" remains.
  QTest::newRow("runs of separators") << " ;,c ,, *. ;\n" << QStringList{"c"};
  QTest::newRow("duplicates stay") << "a a" << QStringList{"a", "a"};
  QTest::newRow("empty") << "" << QStringList{};
}

void BatchListTest::parseExtList() {
  QFETCH(QString, text);
  QFETCH(QStringList, entries);
  // The old entry must be gone afterwards, even for an empty text: parsing replaces the collection
  // and does not add to it.
  QStringList collection{"old"};
  ParseExtList(collection, text);
  QCOMPARE(collection, entries);
}

void BatchListTest::isExtInList() {
  Tree tree;
  tree.file("page.HTM");
  // The comparison ignores case, as ".HTM" matches "htm". With true as the last argument the file
  // must also exist on disk; with false only the name counts.
  QVERIFY(IsExtInList(tree.path("page.HTM"), gcolHtmlExt(), true));
  QVERIFY(!IsExtInList(tree.path("other.htm"), gcolHtmlExt(), true));  // not on disk
  QVERIFY(IsExtInList("/x/other.htm", gcolHtmlExt(), false));
  // The dot belongs to the folder, so README has no extension even though the path contains
  // ".htm".
  QVERIFY(!IsExtInList("/x.htm/README", gcolHtmlExt(), false));
  QVERIFY(!IsExtInList("", gcolHtmlExt(), false));
}

void BatchListTest::uniqueOutputName() {
  Tree tree;
  // The slash is needed because the folder and the name are simply joined, here and in the sets of
  // names already taken.
  const QString folder = tree.root() + "/";
  tree.file("notes.rtf");
  // The extension is converted first and the number then goes before it: notes.rtf gives notes.doc
  // and then notes1.doc. notes.docx below keeps its extension.
  QCOMPARE(vok::GetUniqueOutputName(folder, "notes.rtf", {}), std::optional<QString>("notes1.doc"));
  tree.file("notes.docx");
  QCOMPARE(vok::GetUniqueOutputName(folder, "notes.docx", {}),
           std::optional<QString>("notes1.docx"));
  // A dot at the start does not begin an extension, so the number goes at the end of the name.
  QCOMPARE(vok::GetUniqueOutputName(folder, ".profile", {}), std::optional<QString>(".profile1"));
  // The set holds full paths that are taken without being on disk. The number goes before the last
  // dot, so a.b1.txt is passed over and a.b2.txt returned.
  QCOMPARE(vok::GetUniqueOutputName(folder, "a.b.txt", {folder + "a.b1.txt"}),
           std::optional<QString>("a.b2.txt"));

  QSet<QString> every;
  // Takes every number from 1 to 32767, the last one tried. The search must then give up with no
  // name and one beep, and not run on or return a name in use.
  for (int n = 1; n <= 32767; ++n) every.insert(folder + "x" + QString::number(n) + ".txt");
  vok::ScopedScriptedDialogs ui;
  QCOMPARE(vok::GetUniqueOutputName(folder, "x.txt", every), std::nullopt);
  QCOMPARE(ui->beeps, 1);
}

void BatchListTest::makeDir() {
  Tree tree;
  QVERIFY(vok::MakeDir(tree.path("out/x/y")));
  QVERIFY(QFileInfo(tree.path("out/x/y")).isDir());
  QVERIFY(vok::MakeDir(tree.path("out/x")));  // an existing folder is left alone
  tree.file("plain");
  vok::ScopedScriptedDialogs ui;
  // A folder cannot be made below a plain file. The failure is reported by the return value and by
  // at least one beep, which the scripted dialogs count.
  QVERIFY(!vok::MakeDir(tree.path("plain/sub")));
  QVERIFY(ui->beeps >= 1);
}

QTEST_MAIN(BatchListTest)
#include "batch_list_test.moc"
