// The folder window and its tree conversion against the real engine: a
// fixture tree mirrored through the window, the naming of new rows, the
// faults that must end a walk or refuse a tree, and the window's commands
// around a run.
#include "fileconv/path_conv.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "fileconv/file_windows.h"
#include "frame/app_state.h"
#include "frame/code_page.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/batch_program.h"
#include "testsupport/engine_tables.h"
#include "testsupport/list_drop.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::ReadBytes;
using vok::WriteBytes;

namespace {

const QByteArray kBig5 = QByteArray::fromHex("a4a4b0ea");  // 中國
const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");    // 中国
const QByteArray kBinary("\x00\x01\xFE\xFFzz", 6);

QString ErrLog() { return QString::fromUtf8(ReadBytes(ErrFile())); }
QString RunLog() { return QString::fromUtf8(ReadBytes(LogFile())); }

// The program with its windows and the run log on.
struct Program : vok::test::BatchProgram {
  Program() { SetLogEnabled(true); }
  ~Program() override { SetLogEnabled(false); }
  frmPathConv& Window() { return static_cast<frmPathConv&>(BatchProgram::Window("frmPathConv")); }
  void Write(const QString& name, const QByteArray& bytes) {
    QVERIFY(BatchProgram::Write(name, bytes));
  }
  // Runs the window's list as the RUN button does.
  void Run() { Window().Button("RUN")->trigger(); }
};

// Every file under the folder, relative to it, sorted.
QStringList Tree(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// Files by the bytes of their names, which Qt cannot spell when they are not
// UTF-8.
std::filesystem::path BytePath(const QString& folder, const QByteArray& name) {
  return std::filesystem::path(QFile::encodeName(folder).toStdString()) / name.toStdString();
}

bool WriteBytesAt(const std::filesystem::path& path, const QByteArray& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  return bool(out.write(bytes.constData(), bytes.size()));
}

QByteArray ReadBytesAt(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return QByteArray::fromStdString(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Every file under the folder by the bytes of its path in it, sorted.
QList<QByteArray> ByteTree(const QString& folder) {
  QList<QByteArray> files;
  const std::filesystem::path top(QFile::encodeName(folder).toStdString());
  std::error_code error;  // a missing folder holds nothing
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top, error))
    if (entry.is_regular_file())
      files << QByteArray::fromStdString(entry.path().lexically_relative(top).string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

class PathConvTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void treeThroughTheWindow();
  void extensionListRoutesDocAsText();
  void naming_data();
  void naming();
  void dropAddsOnlyFolders();
  void faultsFailTheRow_data();
  void faultsFailTheRow();
  void specialEntriesAreSkippedAndCounted();
  void linkInTheOutputTreeIsNotWrittenThrough();
  void everyNameComesOutByteForByte();
  void textsOfAnotherEncodingAreNamed();
  void outputInsideInputIsNotWalked();
  void failedCopyOrConversionEndsTheWalk();
  void officeBoxIsReadBeforeTheOptions();
  void commandsRefusedWhileAWalkLetsEventsRun();
  void emptyListAndScheduledRunShowNoMessage();
  void viewsOpenTheFolders();
  void screenshots();
};

void PathConvTest::initTestCase() {
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
}

void PathConvTest::treeThroughTheWindow() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("web/a.htm", "<html><body>" + kGb + "</body></html>");
  program.Write("web/notes.txt", kGb);
  program.Write("web/empty.txt", {});
  program.Write("web/README", kBinary);
  program.Write("web/old.doc", kBinary);
  program.Write("web/.hidden", kBinary);
  program.Write("web/news/B.HTM", kGb);
  program.Write("web/news/deep/c.txt", kGb);
  QVERIFY(QDir().mkpath(program.Path("web/empty/inner")));
  frmPathConv& window = program.Window();
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  vok::DropPaths(window.list(), {program.Path("web")});
  vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(rows.Count(), 1);
  QCOMPARE(rows.Output(0), program.Path("out/web"));
  QVERIFY(window.Button("RUN")->isEnabled());
  program.Run();

  // Subfolders mirrored, empty ones not created, hidden files too.
  QCOMPARE(Tree(program.Path("out/web")),
           (QStringList{".hidden", "README", "a.htm", "empty.txt", "news", "news/B.HTM",
                        "news/deep", "news/deep/c.txt", "notes.txt", "old.doc"}));
  const QByteArray page = ReadBytes(program.Path("out/web/a.htm"));
  QVERIFY2(page.toUpper().contains("CHARSET=BIG5"), page.constData());
  QVERIFY(page.contains(kBig5));
  QVERIFY(ReadBytes(program.Path("out/web/news/B.HTM")).toUpper().contains("CHARSET=BIG5"));
  // Text files never get the charset lines.
  QCOMPARE(ReadBytes(program.Path("out/web/notes.txt")), kBig5);
  QCOMPARE(ReadBytes(program.Path("out/web/news/deep/c.txt")), kBig5);
  QCOMPARE(ReadBytes(program.Path("out/web/empty.txt")), QByteArray());
  // With the Office box unchecked a document is copied like a file without extension.
  QCOMPARE(ReadBytes(program.Path("out/web/old.doc")), kBinary);
  QCOMPARE(ReadBytes(program.Path("out/web/README")), kBinary);

  QCOMPARE(rows.RowWord(0),
           MASK_OPT_CODE | MASK_OPT_PHRASE | MASK_ADD_TAG | MASK_DOCTYPE_TXT | MASK_DONE);
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->messages[0].text,
           vok::ResString(vok::kPathConvTitle) + "\r\n" + vok::ResString(vok::kRunStopped));
  const QString log = RunLog();
  QVERIFY(log.contains("PathConv Started. gvPrjFile:"));
  QVERIFY(log.contains("PathConv:" + program.Path("web") + "-" + program.Path("out/web")));
  QVERIFY2(log.contains("...Files In Path:8, Skipped:3"), qPrintable(log));
  QVERIFY(log.contains("PathConv Done."));
  // The error log holds no failure, only the tree's summary.
  QVERIFY(!ErrLog().contains(QString::fromUtf8("处理程序")));
  QVERIFY2(ErrLog().contains(QString::fromUtf8("转换 5 个文件, 复制 3 个")), qPrintable(ErrLog()));

  // A second run converts the done row again and overwrites its own outputs;
  // a file someone else put at an output's name stays, the output numbered.
  program.Write("web/notes.txt", kGb + kGb);
  program.Write("out/web/README", "stale");
  program.Run();
  QCOMPARE(ReadBytes(program.Path("out/web/notes.txt")), kBig5 + kBig5);
  QCOMPARE(ReadBytes(program.Path("out/web/README")), QByteArray("stale"));
  QCOMPARE(ReadBytes(program.Path("out/web/README1")), kBinary);
  // The other outputs, copied ones included, were replaced in place.
  QCOMPARE(Tree(program.Path("out/web")),
           (QStringList{".hidden", "README", "README1", "a.htm", "empty.txt", "news", "news/B.HTM",
                        "news/deep", "news/deep/c.txt", "notes.txt", "old.doc"}));
  QCOMPARE(ui->messages.size(), 2);
}

void PathConvTest::extensionListRoutesDocAsText() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("tree/a.doc", kGb);
  program.Write("tree/b.htm", kGb);
  frmPathConv& window = program.Window();
  vok::DropPaths(window.list(), {program.Path("tree")});
  const QStringList saved = gcolHtmlExt();
  gcolHtmlExt() = {"doc"};
  program.Run();
  gcolHtmlExt() = saved;
  const QByteArray doc = ReadBytes(program.Path("out/tree/a.doc"));
  QVERIFY(doc.toUpper().contains("CHARSET=BIG5"));
  QVERIFY(doc.endsWith(kBig5));
  // ".htm" is no longer on the list: copied.
  QCOMPARE(ReadBytes(program.Path("out/tree/b.htm")), kGb);
}

void PathConvTest::naming_data() {
  QTest::addColumn<bool>("selectDir");
  QTest::addColumn<QString>("strDir");
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<QString>("output");
  QTest::newRow("output folder") << true << "/x/out"
                                 << "/data/web"
                                 << "/x/out/web";
  QTest::newRow("output folder with separator") << true << "/x/out/"
                                                << "/data/web/"
                                                << "/x/out/web";
  QTest::newRow("numbering") << false << ""
                             << "/data/web"
                             << "/data/web1";
  QTest::newRow("missing folder is still added") << false << ""
                                                 << "/no/such"
                                                 << "/no/such1";
}

void PathConvTest::naming() {
  QFETCH(bool, selectDir);
  QFETCH(QString, strDir);
  QFETCH(QString, dropped);
  QFETCH(QString, output);
  Program program;
  vok::SharedOutputSettings() = {selectDir, strDir};
  frmPathConv& window = program.Window();
  QCOMPARE(DirListDDropAdd(window.list(), {dropped}, true, false, true, true, true), 1);
  QCOMPARE(DirListAdd(window.list(), dropped, false, true, false, true, false), 1);
  const vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(rows.Output(0), output);
  QCOMPARE(rows.Output(1), output);
  QCOMPARE(rows.Input(0), QDir::cleanPath(dropped));
  QCOMPARE(rows.RowWord(0),
           MASK_OPT_B52GB | MASK_OPT_PHRASE | MASK_OPT_L2R | MASK_ADD_TAG | MASK_DOCTYPE_TXT);
  QCOMPARE(rows.RowWord(1), MASK_OPT_CODE | MASK_DOCTYPE_TXT);
  QCOMPARE(rows.TypePicture(0), vok::kBmpTypeTxt);
  QVERIFY(rows.StateText(0).isEmpty());
}

void PathConvTest::dropAddsOnlyFolders() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a/f.txt", kGb);
  QVERIFY(QDir().mkpath(program.Path("b")));
  vok::SharedOutputSettings() = {false, QString()};
  frmPathConv& window = program.Window();
  // A file with folders: only the folders; the same folder twice: two rows.
  vok::DropPaths(window.list(), {program.Path("a/f.txt"), program.Path("a"), program.Path("b"),
                                 program.Path("a")});
  const vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(rows.Count(), 3);
  QCOMPARE((QStringList{rows.Input(0), rows.Input(1), rows.Input(2)}),
           (QStringList{program.Path("a"), program.Path("b"), program.Path("a")}));
  QCOMPARE(rows.Output(2), program.Path("a1"));

  // The output-folder mode without a folder refuses with string 1009.
  vok::SharedOutputSettings() = {true, QString()};
  vok::DropPaths(window.list(), {program.Path("b")});
  QCOMPARE(rows.Count(), 3);
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->messages[0].text, vok::ResString(vok::kEmptyOutputFolder));
  QCOMPARE(ui->messages[0].title, QString::fromUtf8(vok::kOutputSettingCaption));
}

void PathConvTest::faultsFailTheRow_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("output");
  QTest::addColumn<bool>("logged");
  QTest::newRow("missing input folder") << "gone"
                                        << "out/gone" << false;
  QTest::newRow("output is the input") << "web"
                                       << "web" << false;
  QTest::newRow("output is the input by a second spelling") << "web"
                                                            << "x/../web/" << false;
  QTest::newRow("output is the input through a link") << "web"
                                                      << "link" << false;
  // An output folder above the input: out/web/x.txt would be written over
  // the input web/web/x.txt before that is read.
  QTest::newRow("an output over an input") << "web"
                                           << "." << true;
}

void PathConvTest::faultsFailTheRow() {
  QFETCH(QString, input);
  QFETCH(QString, output);
  QFETCH(bool, logged);
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("web/x.txt", kGb);
  program.Write("web/web/x.txt", kGb + kGb);
  QVERIFY(QDir().mkpath(program.Path("x")));
  QVERIFY(QFile::link(program.Path("web"), program.Path("link")));
  const QStringList before = Tree(program.work.path());
  frmPathConv& window = program.Window();
  QVERIFY(window.GetConvertOption());
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path(input), program.Path(output), MASK_DOCTYPE_TXT | MASK_DONE, {}}});
  program.Run();
  // Nothing written, the row failed and no longer done.
  QCOMPARE(Tree(program.work.path()), before);
  QCOMPARE(ReadBytes(program.Path("web/web/x.txt")), kGb + kGb);
  QCOMPARE(rows.StateText(0), QString("."));
  QCOMPARE(rows.StatePicture(0), vok::kBmpFailed);
  QCOMPARE(rows.RowWord(0), MASK_DOCTYPE_TXT);
  QCOMPARE(ErrLog().contains("(ConvertPath)"), logged);
  QCOMPARE(ui->messages.size(), 1);
}

void PathConvTest::specialEntriesAreSkippedAndCounted() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("tree/a.txt", kGb);
  program.Write("tree/sub/b.bin", kBinary);
  // A link back to the tree's top, a FIFO (whose copy would wait for a
  // writer for ever), a dangling link and a link to a file.
  QVERIFY(QFile::link(program.Path("tree"), program.Path("tree/sub/loop")));
  QCOMPARE(::mkfifo(QFile::encodeName(program.Path("tree/pipe")).constData(), 0600), 0);
  QVERIFY(QFile::link(program.Path("nowhere"), program.Path("tree/dead")));
  QVERIFY(QFile::link(program.Path("tree/a.txt"), program.Path("tree/sub/a-link.txt")));
  QVERIFY(ConvertPath(program.Path("tree"), program.Path("out"), true, false, false, false,
                      gcolHtmlExt(), true, false));
  QCOMPARE(Tree(program.Path("out")), (QStringList{"a.txt", "sub", "sub/a-link.txt", "sub/b.bin"}));
  QCOMPARE(ReadBytes(program.Path("out/sub/a-link.txt")), kBig5);
  QVERIFY(!QFileInfo(program.Path("out/sub/a-link.txt")).isSymLink());
  // Three files; one copy and three passed-over entries skipped.
  QVERIFY2(RunLog().contains("...Files In Path:3, Skipped:4"), qPrintable(RunLog()));
}

// A link where a folder of the output tree belongs would take the files
// out of the tree: its files are not written, and the summary names them.
// The output folder the user named may itself be a link.
void PathConvTest::linkInTheOutputTreeIsNotWrittenThrough() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const auto remove =
      qScopeGuard([&] { std::filesystem::remove_all(BytePath(program.work.path(), "tree")); });
  program.Write("tree/a.txt", kGb);
  program.Write("tree/sub/b.txt", kGb);
  program.Write("tree/sub/deep/c.bin", kBinary);
  QVERIFY(WriteBytesAt(BytePath(program.Path("tree"), "sub/\xff.bin"), kBinary));
  QVERIFY(QDir().mkpath(program.Path("elsewhere")));
  QVERIFY(QDir().mkpath(program.Path("out")));
  QVERIFY(QFile::link(program.Path("elsewhere"), program.Path("out/sub")));
  QVERIFY(!ConvertPath(program.Path("tree"), program.Path("out"), true, false, false, false,
                       gcolHtmlExt(), true, false));
  QCOMPARE(ReadBytes(program.Path("out/a.txt")), kBig5);
  QVERIFY(QDir(program.Path("elsewhere")).isEmpty());
  const QString refused = vok::ResString(vok::kOutputFolderIsLink);
  QVERIFY2(ErrLog().contains(program.Path("tree/sub/b.txt ") + refused), qPrintable(ErrLog()));
  QVERIFY(ErrLog().contains(program.Path("tree/sub/deep/c.bin ") + refused));
  QVERIFY(ErrLog().contains(program.Path("tree/sub/\\xff.bin ") + refused));

  QVERIFY(QFile::link(program.Path("elsewhere"), program.Path("out-link")));
  QVERIFY(ConvertPath(program.Path("tree/sub/deep"), program.Path("out-link"), true, false, false,
                      false, gcolHtmlExt(), true, false));
  QCOMPARE(ReadBytes(program.Path("elsewhere/c.bin")), kBinary);
}

// Hidden entries and names that are not UTF-8 come out like any other, byte
// for byte; an Office document of such a name, which the office cannot be
// handed, is named in the summary and fails the tree.
void PathConvTest::everyNameComesOutByteForByte() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  // The work folder's own removal would not see these names.
  const auto remove = qScopeGuard([&] {
    for (const char* folder : {"tree", "out", "docs"})
      std::filesystem::remove_all(BytePath(program.work.path(), folder));
  });
  struct File {
    QByteArray name;
    QByteArray in;
    QByteArray out;
  };
  const QList<File> files{
      {".hidden.txt", kGb, kBig5},
      {".git/config", kBinary, kBinary},
      {"\xff.bin", kBinary, kBinary},
      {"\xd6\xd0.txt", kGb, kBig5},  // 中 in GB2312: a name from an old archive
      {"\xff dir/.x/a.txt", kGb, kBig5},
  };
  QList<QByteArray> names;
  for (const File& file : files) {
    QVERIFY(WriteBytesAt(BytePath(program.Path("tree"), file.name), file.in));
    names << file.name;
  }
  std::sort(names.begin(), names.end());
  frmPathConv& window = program.Window();
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}}});
  program.Run();
  QCOMPARE(ByteTree(program.Path("out")), names);
  for (const File& file : files)
    QCOMPARE(ReadBytesAt(BytePath(program.Path("out"), file.name)), file.out);
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QVERIFY2(RunLog().contains("...Files In Path:5, Skipped:2"), qPrintable(RunLog()));
  // A second run replaces the outputs of such names in place.
  QVERIFY(WriteBytesAt(BytePath(program.Path("tree"), "\xd6\xd0.txt"), kGb + kGb));
  program.Run();
  QCOMPARE(ByteTree(program.Path("out")), names);
  QCOMPARE(ReadBytesAt(BytePath(program.Path("out"), "\xd6\xd0.txt")), kBig5 + kBig5);

  QVERIFY(WriteBytesAt(BytePath(program.Path("docs"), "\xff.doc"), kBinary));
  QVERIFY(!ConvertPath(program.Path("docs"), program.Path("docs-out"), true, false, false, false,
                       gcolHtmlExt(), true, true));
  QVERIFY(!QFileInfo::exists(program.Path("docs-out")));
  QVERIFY2(ErrLog().contains(program.Path("docs/\\xff.doc (")), qPrintable(ErrLog()));
}

// Text files not in the source script's code page: those of another
// encoding are left out, one with a few characters outside it is converted;
// so is one with a character the output's code page lacks. Each is named in
// the tree's summary, and the tree fails with their count.
void PathConvTest::textsOfAnotherEncodingAreNamed() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QString simplified = "人民的生活水平在不断提高，其中前进的步伐很快。";
  const QString traditional = "人民的生活水準在不斷提高，其中前進的步伐很快。";
  struct File {
    QString name;
    QByteArray bytes;
    QString note;  // "" when it converts cleanly
    bool written;
  };
  const QList<File> files{
      {"good.txt", vok::EncodeDoubleByte(simplified, vok::CodePage::kGb), "", true},
      {"utf8.txt", simplified.toUtf8(), "(文件内容是UTF-8文本，不是所选的GB2312编码)", false},
      {"utf16.txt",
       "\xFF\xFE" +
           QByteArray(reinterpret_cast<const char*>(simplified.utf16()), simplified.size() * 2),
       "(文件内容是UTF-16文本，不是所选的GB2312编码)", false},
      {"sub/big5.txt", vok::EncodeDoubleByte(traditional, vok::CodePage::kBig5),
       "(文件内容是Big5文本，不是所选的GB2312编码)", false},
      {"page.htm", "<html>" + simplified.toUtf8() + "</html>",
       "(文件内容是UTF-8文本，不是所选的GB2312编码)", false},
      {"sub/gbk.txt", vok::EncodeDoubleByte("朱镕基说" + simplified, vok::CodePage::kGb),
       "(1 个字符不在GB2312中，第一个在第 1 行，文件第 3 个字节；文件已转换)", true},
      // Written with "?" for the katakana that Big5 lacks.
      {"kana.txt", vok::EncodeDoubleByte("中国\nxア", vok::CodePage::kGb),
       vok::ResString(vok::kUnheldNote).arg(1).arg("Big5").arg(2).arg(2), true},
      // A page that says it is Big5 is converted from Big5.
      {"big5.htm", "<meta charset=big5>" + vok::EncodeDoubleByte(traditional, vok::CodePage::kBig5),
       "", true},
  };
  for (const File& file : files) program.Write("tree/" + file.name, file.bytes);
  frmPathConv& window = program.Window();
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional: GB2312 in
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}}});
  program.Run();
  const QString log = ErrLog();
  for (const File& file : files) {
    QCOMPARE(QFileInfo::exists(program.Path("out/" + file.name)), file.written);
    if (!file.note.isEmpty())
      QVERIFY2(log.contains("    " + program.Path("tree/" + file.name) + " " + file.note),
               qPrintable(log));
  }
  QVERIFY2(log.contains(QString::fromUtf8("其中编码与所选不符的文本文件 5 个")), qPrintable(log));
  QCOMPARE(rows.StateText(0), QString("."));
  QCOMPARE(rows.RowWord(0), MASK_DOCTYPE_TXT);
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->messages[0].text, vok::ResString(vok::kPathConvTitle) + "\r\n" +
                                     vok::ResString(vok::kRunStopped) + "\r\n" +
                                     vok::ResString(vok::kFailedRowCount) + "1\r\n" +
                                     vok::ResString(vok::kFailuresLoggedIn) + ErrFile() + "\r\n" +
                                     vok::ResString(vok::kWrongEncodingFiles) + "5");
}

void PathConvTest::outputInsideInputIsNotWalked() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("web/a.txt", kGb);
  program.Write("web/sub/b.txt", kGb);
  frmPathConv& window = program.Window();
  QVERIFY(window.GetConvertOption());
  window.list().rows().Append(
      {{program.Path("web"), program.Path("web/sub/out"), MASK_DOCTYPE_TXT, {}}});
  for (int run = 0; run < 2; ++run) program.Run();
  QCOMPARE(Tree(program.Path("web/sub/out")), (QStringList{"a.txt", "sub", "sub/b.txt"}));
  QVERIFY(vok::IsDone(window.list().rows().RowWord(0)));
}

void PathConvTest::failedCopyOrConversionEndsTheWalk() {
  // An input that cannot be read (this process's memory from address 0 reads
  // as a bad disk does) makes its route fail.
  for (const char* blocked : {"b.bin", "b.txt"}) {
    Program program;
    vok::ScopedScriptedDialogs ui;
    program.Write("tree/a.bin", kBinary);
    QVERIFY(QFile::link("/proc/self/mem", program.Path("tree/") + blocked));
    program.Write("tree/c.bin", kBinary);
    program.Write("tree/sub/d.txt", kGb);
    frmPathConv& window = program.Window();
    QVERIFY(window.GetConvertOption());
    vok::BatchListModel& rows = window.list().rows();
    rows.Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}},
                 {program.Path("tree/sub"), program.Path("out2"), MASK_DOCTYPE_TXT, {}}});
    program.Run();
    // The walk ended at the failure; the next row still ran.
    QCOMPARE(Tree(program.Path("out")), (QStringList{"a.bin"}));
    QCOMPARE(rows.StateText(0), QString("."));
    QCOMPARE(rows.RowWord(0), MASK_DOCTYPE_TXT);
    QCOMPARE(rows.RowWord(1), MASK_DOCTYPE_TXT | MASK_DONE);
    QCOMPARE(ErrLog().count("(ConvertPath)"), 1);
    // The record names the side that failed: the input.
    QVERIFY(ErrLog().contains(QString::fromUtf8("输入: ") + program.Path("tree/") + blocked));
    QVERIFY(!RunLog().contains("...Files In Path:4"));
  }
}

void PathConvTest::officeBoxIsReadBeforeTheOptions() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("tree/a.doc", kBinary);
  gbOutputSettingOK() = false;
  frmPathConv& window = program.Window();
  window.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  window.EnableMenu();
  // The box is checked while the output settings are open: this run copies
  // the document; the box stays checked for the next run, the row unchanged.
  ui->answerDialog([&](QDialog& dialog) {
    window.chkConvMSOFiles->setChecked(true);
    dialog.findChild<QRadioButton*>("opAutoName")->setChecked(true);
    dialog.findChild<QPushButton*>("cmdOK")->click();
    return dialog.result();
  });
  program.Run();
  QVERIFY(ui->allScriptsUsed());
  QCOMPARE(ReadBytes(program.Path("out/tree/a.doc")), kBinary);
  QVERIFY(!window.OfficeChoice());
  QVERIFY(window.chkConvMSOFiles->isChecked());
  QCOMPARE(window.list().rows().RowWord(0), MASK_DOCTYPE_TXT | MASK_DONE);
}

void PathConvTest::commandsRefusedWhileAWalkLetsEventsRun() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  for (int i = 0; i < 5; ++i) program.Write(QStringLiteral("tree/f%1.txt").arg(i), kGb);
  frmPathConv& window = program.Window();
  QVERIFY(window.GetConvertOption());
  window.list().rows().Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}}});
  window.EnableMenu();
  int tried = 0;
  QTimer::singleShot(0, &window, [&] {
    ++tried;
    for (const char* command : {"IDM_FILE_RUN", "IDM_EDIT_DELETEALL", "IDM_EDIT_DIRSETTING"})
      window.MenuProc(command);
    vok::DropPaths(window.list(), {program.Path("tree")});
  });
  program.Run();
  QCOMPARE(tried, 1);
  QCOMPARE(window.list().rows().Count(), 1);
  QCOMPARE(RunLog().count("PathConv Started."), 1);
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->dialogsShown, QStringList());
  // Once the run is over, the commands work again.
  window.MenuProc("IDM_EDIT_DELETEALL");
  QCOMPARE(window.list().rows().Count(), 0);
}

void PathConvTest::emptyListAndScheduledRunShowNoMessage() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  frmPathConv& window = program.Window();
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ui->messages.size(), 0);
  QVERIFY(!RunLog().contains("PathConv"));
  QVERIFY(window.Button("SCHEDULE")->isEnabled());

  program.Write("tree/a.txt", kGb);
  window.list().rows().Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}}});
  gbSchedRun = true;
  const auto outcome = window.RunScheduled();
  gbSchedRun = false;
  QVERIFY(outcome && outcome->completed && outcome->failedRows == 0);
  QCOMPARE(ReadBytes(program.Path("out/a.txt")), kBig5);
  QCOMPARE(ui->messages.size(), 0);
}

void PathConvTest::viewsOpenTheFolders() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  frmPathConv& window = program.Window();
  window.list().rows().Append({{program.Path("tree"), program.Path("out"), MASK_DOCTYPE_TXT, {}}});
  window.list().SelectRow(0);
  window.EnableMenu();
  window.Button("VIEWIN")->trigger();
  window.Button("VIEWOUT")->trigger();
  QCOMPARE(ui->openedFiles, (QStringList{program.Path("tree"), program.Path("out")}));
  QVERIFY(!program.main->MenuItem("IDM_VIEW_OUTFILE")->isEnabled());
  QVERIFY(!window.Button("LISTALL")->isVisible());
  QVERIFY(!window.Button("LISTNEW")->isVisible());
}

void PathConvTest::screenshots() {
  const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;  // only when asked for, to look at
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.main->show();
  program.Write("网站/index.htm", kGb);
  program.Write("网站/img/a.gif", kBinary);
  frmPathConv& window = program.Window();
  window.chkConvMSOFiles->setChecked(true);
  vok::DropPaths(window.list(), {program.Path("网站")});
  window.list().rows().Append(
      {{program.Path("旧网站"), program.Path("out/旧网站"), MASK_DOCTYPE_TXT, {}}});
  program.Run();
  QTest::qWait(50);
  QVERIFY(program.main->grab().save(dir + "/folder_window.png"));
}

QTEST_MAIN(PathConvTest)
#include "path_conv_test.moc"
