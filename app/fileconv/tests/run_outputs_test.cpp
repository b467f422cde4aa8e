// What the batch runs leave behind and what they say: an output write that
// fails part way keeps the previous output and leaves no temporary file, in
// every run; an output never replaces a file of the user's; failed rows stay
// in a project and clear on success; an input in the wrong encoding fails
// its row; the end message counts the failures; a folder tree's links are
// followed once.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/list_pictures.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/sched_conv.h"
#include "batch/staged_output.h"
#include "fileconv/file_runs.h"
#include "fileconv/file_windows.h"
#include "fileconv/path_conv.h"
#include "frame/code_page.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/user_folders.h"
#include "office/office_runs.h"
#include "program/project_windows.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/batch_program.h"
#include "testsupport/engine_tables.h"
#include "testsupport/list_drop.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;
using vok::ReadBytes;

namespace {

const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");    // 中国
const QByteArray kBig5 = QByteArray::fromHex("a4a4b0ea");  // 中國
const QByteArray kPrevious = "previous output";

QString ErrLog() { return QString::fromUtf8(ReadBytes(ErrFile())); }

// A disk that fills up: while it lasts, no file of this process may grow past
// `bytes` (writes beyond fail as on a full disk), whoever writes it.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

// The files of a folder, hidden ones included.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

struct Program : vok::test::BatchProgram {
  void Put(const QString& name, const QByteArray& bytes) { QVERIFY(Write(name, bytes)); }
  // The end message of the last run.
  static QString EndText(int failed) {
    QString text = vok::ResString(vok::kRunStopped);
    if (failed)
      text += "\r\n" + vok::ResString(vok::kFailedRowCount) + QString::number(failed) + "\r\n" +
              vok::ResString(vok::kFailuresLoggedIn) + ErrFile();
    return text;
  }
};

// One run of a window over its list.
using Run = std::function<void(Program&)>;

void RunSpec(Program& p) {
  auto& window = static_cast<frmSpecConv&>(p.Window("frmSpecConv"));
  window.cbInput->setCurrentIndex(2);   // 简体GB
  window.cbOutput->setCurrentIndex(2);  // 繁体Big5
  window.MenuProc("IDM_FILE_RUN");
}
void RunWindow(Program& p, const char* name) { p.Window(name).MenuProc("IDM_FILE_RUN"); }

}  // namespace

class RunOutputsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void fullDiskKeepsThePreviousOutput_data();
  void fullDiskKeepsThePreviousOutput();
  void outputNeverReplacesAnOriginal();
  void failedRowSurvivesAProjectAndClearsOnSuccess();
  void wrongEncodingFailsTheRow_data();
  void wrongEncodingFailsTheRow();
  void officeListTextRowOfAnotherEncodingFails();
  void folderLinksAreFollowedOnce();
  void outputOfTheLongestNameIsWritten();
  void fileAtTheOutputNameIsKept_data();
  void fileAtTheOutputNameIsKept();
  void fileAtAMirroredNameIsKept();
  void scheduledProjectRefreshesItsOwnOutputs();
  void replacedOutputKeepsItsMode();
  void deadRunsTemporaryFilesAreRemoved();
  void readFailureNamesTheInput_data();
  void readFailureNamesTheInput();
};

void RunOutputsTest::initTestCase() {
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
}

void RunOutputsTest::fullDiskKeepsThePreviousOutput_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("input");
  QTest::addColumn<std::int32_t>("word");
  QTest::addColumn<QString>("output");  // relative to "out", the file checked
  QTest::addColumn<QString>("record");  // the run's name in the error log
  QTest::newRow("text-file run") << "frmSpecConv"
                                 << "big.txt" << MASK_DOCTYPE_TXT << "big.txt"
                                 << "ExecuteSpecConv";
  QTest::newRow("HTML run, text row") << "frmHtmlConv"
                                      << "big.htm" << (MASK_DOCTYPE_TXT | MASK_ADD_TAG) << "big.htm"
                                      << "ExecuteHtmlConv";
  QTest::newRow("HTML run, copied row") << "frmHtmlConv"
                                        << "big.gif" << 0 << "big.gif"
                                        << "ExecuteHtmlConv";
  QTest::newRow("Word run, text row") << "frmDocConv"
                                      << "big.txt" << MASK_DOCTYPE_TXT << "big.txt"
                                      << "ExecuteDocConv";
  QTest::newRow("Word run, copied row") << "frmDocConv"
                                        << "big.bin" << 0 << "big.bin"
                                        << "ExecuteDocConv";
  QTest::newRow("folder run, text file") << "frmPathConv"
                                         << "tree" << MASK_DOCTYPE_TXT << "tree/a.txt"
                                         << "ConvertPath";
  QTest::newRow("folder run, copied file") << "frmPathConv"
                                           << "tree" << MASK_DOCTYPE_TXT << "tree/b.bin"
                                           << "ConvertPath";
}

void RunOutputsTest::fullDiskKeepsThePreviousOutput() {
  QFETCH(QString, window);
  QFETCH(QString, input);
  QFETCH(std::int32_t, word);
  QFETCH(QString, output);
  QFETCH(QString, record);
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QByteArray big = kGb.repeated(16384);  // 64 KB
  // Only the file checked is there: the walk stops at its first failure.
  const QString source = input == "tree" ? "tree/" + output.mid(5) : input;
  program.Put(source, kPrevious);
  BatchWindow& w = program.Window(window.toLatin1().constData());
  const QString outPath = program.Path(input == "tree" ? "out/tree" : "out/" + input);
  w.list().rows().Append({{program.Path(input), outPath, word, {}}});
  const auto run = [&] {
    w.MenuProc("IDM_EDIT_CLEARTYPE");
    if (window == "frmSpecConv")
      RunSpec(program);
    else
      RunWindow(program, window.toLatin1().constData());
  };
  // The previous output of the row, then a run over a bigger input on a full disk.
  run();
  const QString checked = program.Path("out/" + output);
  const QByteArray previous = ReadBytes(checked);
  QVERIFY(previous.contains(kPrevious));
  program.Put(source, big);
  ui->messages.clear();
  {
    FullDisk disk(8 * 1024);
    run();
  }
  QCOMPARE(ReadBytes(checked), previous);
  QCOMPARE(FilesIn(QFileInfo(checked).path()), QStringList{QFileInfo(checked).fileName()});
  QCOMPARE(w.list().rows().StateText(0), QString("."));
  QVERIFY(!vok::IsDone(w.list().rows().RowWord(0)));
  const QString log = ErrLog();
  QVERIFY2(log.contains("(" + record + ")"), qPrintable(log));
  QVERIFY2(log.contains(QString::fromUtf8("输出: ") + checked), qPrintable(log));
  QCOMPARE(ui->messages.size(), 1);
  QVERIFY2(ui->messages[0].text.endsWith(Program::EndText(1)), qPrintable(ui->messages[0].text));

  // With room again the same row goes through and loses its failed mark.
  run();
  QVERIFY(ReadBytes(checked) != previous);
  QVERIFY(QFileInfo(checked).size() >= big.size());
  QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
  QCOMPARE(w.list().rows().StateText(0), QString());
  QCOMPARE(w.list().rows().StatePicture(0), vok::kBmpDone);
  QCOMPARE(ui->messages.size(), 2);
  QVERIFY(ui->messages[1].text.endsWith(Program::EndText(0)));
  QVERIFY(!ui->messages[1].text.contains(vok::ResString(vok::kFailedRowCount)));
}

// report.rtf becomes a Word document beside the user's own report.doc; two
// lists given one file keep their outputs apart.
void RunOutputsTest::outputNeverReplacesAnOriginal() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("docs/report.rtf", "{\\rtf1 report}");
  program.Put("docs/report.doc", "the user's own report");
  program.Put("docs/page.htm", kGb);
  vok::SharedOutputSettings() = {true, program.Path("docs")};
  BatchWindow& word = program.Window("frmDocConv");
  FileListFilesAdd(word.list(), {program.Path("docs/report.rtf")}, gcolTxtExt, gcolWordExt, {});
  QCOMPARE(word.list().rows().Output(0), program.Path("docs/report1.doc"));

  vok::SharedOutputSettings() = {true, program.Path("out")};
  BatchWindow& html = program.Window("frmHtmlConv");
  FileListFilesAdd(html.list(), {program.Path("docs/page.htm")}, gcolHtmlExt(), gcolWordExt, {});
  BatchWindow& text = program.Window("frmSpecConv");
  FileListFilesAdd(text.list(), {program.Path("docs/page.htm")}, gcolHtmlExt(), gcolWordExt, {});
  QCOMPARE(html.list().rows().Output(0), program.Path("out/page.htm"));
  QCOMPARE(text.list().rows().Output(0), program.Path("out/page1.htm"));
  QCOMPARE(ReadBytes(program.Path("docs/report.doc")), QByteArray("the user's own report"));

  // A project of an earlier version may pair an output with another row's
  // input, here through a link: the run numbers that output.
  program.Put("old/a.htm", kGb);
  program.Put("old/b.htm", kGb);
  QVERIFY(QFile::link(program.Path("old/b.htm"), program.Path("old/to-b.htm")));
  vok::BatchListModel& rows = html.list().rows();
  rows.Clear();
  rows.Append({{program.Path("old/a.htm"), program.Path("old/to-b.htm"), MASK_DOCTYPE_TXT, {}},
               {program.Path("old/b.htm"), program.Path("out/b.htm"), MASK_DOCTYPE_TXT, {}}});
  html.MenuProc("IDM_FILE_RUN");
  QCOMPARE(rows.Output(0), program.Path("old/to-b1.htm"));
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QCOMPARE(rows.StatePicture(1), vok::kBmpDone);
  QCOMPARE(ReadBytes(program.Path("old/b.htm")), kGb);
  QVERIFY(ReadBytes(program.Path("old/to-b1.htm")).contains(kBig5));
  QVERIFY(ReadBytes(program.Path("out/b.htm")).contains(kBig5));
}

void RunOutputsTest::failedRowSurvivesAProjectAndClearsOnSuccess() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("a.htm", kGb);
  program.Put("b.htm", kGb);
  program.Put("out/blocked", "a file where the output's folder should be");
  BatchWindow& window = program.Window("frmHtmlConv");
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path("a.htm"), program.Path("out/blocked/a.htm"), MASK_DOCTYPE_TXT, {}},
               {program.Path("b.htm"), program.Path("out/b.htm"), MASK_DOCTYPE_TXT, {}},
               {program.Path("gone.htm"), program.Path("out/gone.htm"), MASK_DOCTYPE_TXT, {}}});
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(rows.StateText(0), QString("."));
  QCOMPARE(rows.StatePicture(0), vok::kBmpFailed);
  QVERIFY(ui->messages.last().text.endsWith(Program::EndText(2)));

  // Clearing the marks clears the failed one too; the missing input keeps its ".".
  window.MenuProc("IDM_EDIT_CLEARTYPE");
  QCOMPARE(rows.StateText(0), QString());
  QCOMPARE(rows.StatePicture(0), 0);
  QCOMPARE(rows.StateText(2), QString("."));

  // The save drops only the row whose input is gone; the failed row comes back.
  window.MenuProc("IDM_FILE_RUN");
  QVERIFY(PrjFileSave(program.Path("p.qmj")));
  rows.Clear();
  PrjFileShow(program.Path("p.qmj"));
  QCOMPARE(rows.Count(), 2);
  QCOMPARE(rows.Input(0), program.Path("a.htm"));
  QVERIFY(!vok::IsDone(rows.RowWord(0)));
  // The done row shows its stored mark.
  QVERIFY(vok::IsDone(rows.RowWord(1)));
  QCOMPARE(rows.StatePicture(1), vok::kBmpDone);

  // The way cleared, the retried row succeeds and is no longer marked failed.
  QVERIFY(QFile::remove(program.Path("out/blocked")));
  const QString outB = program.Path("out/b.htm");
  const QByteArray converted = ReadBytes(outB);
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/blocked/a.htm")), converted);
  QVERIFY(vok::IsDone(rows.RowWord(0)));
  QCOMPARE(rows.StateText(0), QString());
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QVERIFY(ui->messages.last().text.endsWith(Program::EndText(0)));
}

void RunOutputsTest::wrongEncodingFailsTheRow_data() {
  QTest::addColumn<int>(
      "input");  // the input box: 0 繁体Big5, 1 繁体Unicode, 2 简体GB, 3 简体Unicode
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("looks");   // what the record says the file is; "" when it converts
  QTest::addColumn<QString>("strays");  // the record of a converted file that fails its row
  QTest::addColumn<QString>("name");    // a name of no type has nothing to write
  const QByteArray utf16 = QByteArray::fromHex("fffe2d4efd56");  // 中国 with its mark
  const QByteArray ascii(4095, 'a');  // the next character straddles the first 4 KB
  // 人, 其 and 前 of GB2312 are no Big5; Big5 has trail bytes GB2312 never has.
  const QString simplified = "人民的生活水平在不断提高，其中前进的步伐很快。";
  const QByteArray gb = vok::EncodeDoubleByte(simplified, vok::CodePage::kGb);
  const QByteArray big5 =
      vok::EncodeDoubleByte("人民的生活水準在不斷提高，其中前進的步伐很快。", vok::CodePage::kBig5);
  // 镕 is GBK's, not GB2312's.
  const QByteArray gbk =
      vok::EncodeDoubleByte("第一行\r\n朱镕基说" + simplified, vok::CodePage::kGb);
  QTest::newRow("UTF-16 under GB2312") << 2 << utf16 << "UTF-16"
                                       << ""
                                       << "a.txt";
  QTest::newRow("UTF-16 big-endian under Big5")
      << 0 << QByteArray::fromHex("feff4e2d56fd") << "UTF-16"
      << ""
      << "a.txt";
  QTest::newRow("UTF-8 with its mark under GB2312") << 2 << QByteArray("\xEF\xBB\xBFok") << "UTF-8"
                                                    << ""
                                                    << "a.txt";
  QTest::newRow("UTF-8 under GB2312") << 2 << QByteArray("中国的文字") << "UTF-8"
                                      << ""
                                      << "a.txt";
  QTest::newRow("UTF-8 under Big5") << 0 << QByteArray("中國的文字") << "UTF-8"
                                    << ""
                                    << "a.txt";
  QTest::newRow("UTF-8 cut by the first 4 KB") << 2 << ascii + QByteArray("中国的文字") << "UTF-8"
                                               << ""
                                               << "a.txt";
  QTest::newRow("Big5 under GB2312") << 2 << big5 << "Big5"
                                     << ""
                                     << "a.txt";
  QTest::newRow("GB2312 under Big5") << 0 << gb << "GB2312"
                                     << ""
                                     << "a.txt";
  QTest::newRow("GB2312 on the UCS-2 route") << 3 << gb << "GB2312"
                                             << ""
                                             << "a.txt";
  QTest::newRow("a GBK character in GB2312")
      << 2 << gbk << ""
      << "1 个字符不在GB2312中，第一个在第 2 行，文件第 11 个字节；文件已转换"
      << "a.txt";
  QTest::newRow("GB2312 under GB2312") << 2 << gb + "\r\n"
                                       << ""
                                       << ""
                                       << "a.txt";
  QTest::newRow("GB2312 after 4 KB of ASCII") << 2 << ascii + "a" + gb << ""
                                              << ""
                                              << "a.txt";
  QTest::newRow("Big5 under Big5") << 0 << big5 << ""
                                   << ""
                                   << "a.txt";
  QTest::newRow("UTF-16 without its mark on the UCS-2 route")
      << 1 << QByteArray::fromHex("2d4e0d000a00") << ""
      << ""
      << "a.txt";
  QTest::newRow("ASCII under GB2312") << 2 << QByteArray("plain") << ""
                                      << ""
                                      << "a.txt";
  QTest::newRow("UTF-8 of no type") << 2 << QByteArray("中国的文字") << ""
                                    << ""
                                    << "a.md";
}

void RunOutputsTest::wrongEncodingFailsTheRow() {
  QFETCH(int, input);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, looks);
  QFETCH(QString, strays);
  QFETCH(QString, name);
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put(name, bytes);
  auto& window = static_cast<frmSpecConv&>(program.Window("frmSpecConv"));
  window.cbInput->setCurrentIndex(input);
  window.cbOutput->setCurrentIndex(input < 2 ? 0 : 2);  // to the other script, double-byte
  vok::DropPaths(window.list(), {program.Path(name)});
  window.MenuProc("IDM_FILE_RUN");
  vok::BatchListModel& rows = window.list().rows();
  if (looks.isEmpty() && strays.isEmpty()) {
    QVERIFY(vok::IsDone(rows.RowWord(0)));
    QCOMPARE(QFile::exists(program.Path("out/" + name)), name.endsWith(".txt"));
    return;
  }
  QVERIFY(!vok::IsDone(rows.RowWord(0)));
  QCOMPARE(rows.StateText(0), QString("."));
  // A file of another encoding is left unconverted; one with strays is converted.
  QCOMPARE(QFile::exists(program.Path("out/" + name)), looks.isEmpty());
  const QString log = ErrLog();
  QVERIFY2(log.contains("(ExecuteSpecConv)"), qPrintable(log));
  QVERIFY2(log.contains(QString::fromUtf8("输入: ") + program.Path(name)), qPrintable(log));
  QVERIFY2(log.contains(looks.isEmpty() ? strays : looks + QString::fromUtf8("文本")),
           qPrintable(log));
}

// The text rows of an Office list are checked like the text-file run's.
void RunOutputsTest::officeListTextRowOfAnotherEncodingFails() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("a.txt", vok::EncodeDoubleByte("人民的生活水準在不斷提高，其中前進的步伐很快。",
                                             vok::CodePage::kBig5));
  BatchWindow& window = program.Window("frmDocConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional: GB2312 in
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path("a.txt"), program.Path("out/a.txt"), MASK_DOCTYPE_TXT, {}}});
  RunWindow(program, "frmDocConv");
  QVERIFY(!vok::IsDone(rows.RowWord(0)));
  QCOMPARE(rows.StateText(0), QString("."));
  QVERIFY(!QFile::exists(program.Path("out/a.txt")));
  const QString log = ErrLog();
  QVERIFY2(log.contains("(ExecuteDocConv)"), qPrintable(log));
  QVERIFY2(log.contains(QString::fromUtf8("输入: ") + program.Path("a.txt")), qPrintable(log));
  QVERIFY2(log.contains(QString::fromUtf8("Big5文本")), qPrintable(log));
}

// An output name as long as a folder takes leaves the temporary file's name
// no room for more: it takes a short name of its own.
void RunOutputsTest::outputOfTheLongestNameIsWritten() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QString name = QString(251, 'a') + ".htm";  // 255 bytes
  program.Put(name, kGb);
  BatchWindow& window = program.Window("frmHtmlConv");
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({{program.Path(name), program.Path("out/" + name), MASK_DOCTYPE_TXT, {}}});
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QVERIFY(ReadBytes(program.Path("out/" + name)).contains(kBig5));
  QCOMPARE(FilesIn(program.Path("out")), QStringList({name}));
}

// A folder reached through a link is converted once; a link back up the tree
// ends there, and the summary in the log counts both.
void RunOutputsTest::folderLinksAreFollowedOnce() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("tree/own/a.txt", kGb);
  program.Put("sibling/b.txt", kGb);
  program.Put("tree/inside/c.txt", kGb);
  QVERIFY(QFile::link(program.Path("sibling"), program.Path("tree/own/to-sibling")));
  QVERIFY(QFile::link(program.Path("tree"), program.Path("tree/own/loop")));
  QVERIFY(QFile::link(program.Path("tree/inside"), program.Path("tree/again")));
  BatchWindow& window = program.Window("frmPathConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  window.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  window.MenuProc("IDM_FILE_RUN");
  QVERIFY(vok::IsDone(window.list().rows().RowWord(0)));
  QCOMPARE(ReadBytes(program.Path("out/tree/own/a.txt")), kBig5);
  QCOMPARE(ReadBytes(program.Path("out/tree/own/to-sibling/b.txt")), kBig5);
  // "again" and "inside" are one folder: whichever comes first is walked.
  QCOMPARE(int(QFile::exists(program.Path("out/tree/again/c.txt"))) +
               int(QFile::exists(program.Path("out/tree/inside/c.txt"))),
           1);
  QVERIFY(!QFile::exists(program.Path("out/tree/own/loop")));
  const QString log = ErrLog();
  QVERIFY2(log.contains(QString::fromUtf8("转换 3 个文件")), qPrintable(log));
  QVERIFY2(log.contains(QString::fromUtf8("2 个重复或循环的信息夹链接")), qPrintable(log));
  QVERIFY(!log.contains(QString::fromUtf8("处理程序")));
}

void RunOutputsTest::fileAtTheOutputNameIsKept_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("beside");  // the numbering mode beside the input, else "out"
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("assigned");  // the output when the row was added
  QTest::addColumn<QString>("numbered");  // the output the run writes
  QTest::newRow("text-file run, same name in another folder") << "frmSpecConv" << false << "gb.txt"
                                                              << "out/gb.txt"
                                                              << "out/gb1.txt";
  QTest::newRow("text-file run, numbered beside its input") << "frmSpecConv" << true << "gb.txt"
                                                            << "gb1.txt"
                                                            << "gb2.txt";
  QTest::newRow("Word run, text row beside its input") << "frmDocConv" << true << "gb.txt"
                                                       << "gb1.txt"
                                                       << "gb2.txt";
  QTest::newRow("HTML run, copied row in another folder") << "frmHtmlConv" << false << "pic.gif"
                                                          << "out/pic.gif"
                                                          << "out/pic1.gif";
}

// A file that appears at a row's output name after the row was added is not
// the row's: the run writes under the next numbered name and shows it in the
// row; the next run refreshes that output in place.
void RunOutputsTest::fileAtTheOutputNameIsKept() {
  QFETCH(QString, window);
  QFETCH(bool, beside);
  QFETCH(QString, input);
  QFETCH(QString, assigned);
  QFETCH(QString, numbered);
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put(input, kGb);
  if (beside) vok::SharedOutputSettings() = {false, QString()};
  BatchWindow& w = program.Window(window.toLatin1().constData());
  const bool html = window == "frmHtmlConv";
  FileListFilesAdd(w.list(), {program.Path(input)}, html ? gcolHtmlExt() : gcolTxtExt, gcolWordExt,
                   {});
  vok::BatchListModel& rows = w.list().rows();
  QCOMPARE(rows.Output(0), program.Path(assigned));
  const QByteArray users = "a file of the user's, made after the row was added";
  program.Put(assigned, users);
  const auto run = [&] {
    if (window == "frmSpecConv")
      RunSpec(program);
    else
      RunWindow(program, window.toLatin1().constData());
  };
  run();
  QCOMPARE(ReadBytes(program.Path(assigned)), users);
  QCOMPARE(rows.Output(0), program.Path(numbered));
  QCOMPARE(rows.StatePicture(0), vok::kBmpDone);
  QVERIFY(QFileInfo(program.Path(numbered)).size() >= kGb.size());

  // Run again over a changed input: the row's own output is refreshed in place.
  program.Put(input, kGb.repeated(100));
  w.MenuProc("IDM_EDIT_CLEARTYPE");
  run();
  QCOMPARE(rows.Output(0), program.Path(numbered));
  QVERIFY(QFileInfo(program.Path(numbered)).size() >= 100 * kGb.size());
  QCOMPARE(ReadBytes(program.Path(assigned)), users);
  const QString folder = QFileInfo(program.Path(numbered)).path();
  QCOMPARE(FilesIn(folder).size(),
           beside ? 3 : 2);  // the input beside, the user's file, the output
}

// In a folder tree each mirrored output that holds a file of someone else's
// takes a numbered name that no other file of the tree mirrors onto.
void RunOutputsTest::fileAtAMirroredNameIsKept() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("tree/a.txt", kGb);
  program.Put("tree/a1.txt", kGb);
  program.Put("out/tree/a.txt", "the user's a.txt");
  BatchWindow& window = program.Window("frmPathConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  window.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  for (int run = 0; run < 2; ++run) {
    window.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(window.list().rows().RowWord(0)));
    QCOMPARE(ReadBytes(program.Path("out/tree/a.txt")), QByteArray("the user's a.txt"));
    QCOMPARE(ReadBytes(program.Path("out/tree/a1.txt")), kBig5);
    QCOMPARE(ReadBytes(program.Path("out/tree/a2.txt")), kBig5);
    QCOMPARE(FilesIn(program.Path("out/tree")), QStringList({"a.txt", "a1.txt", "a2.txt"}));
  }
  const QString log = ErrLog();
  QVERIFY2(log.contains(program.Path("out/tree/a2.txt")), qPrintable(log));
}

// A scheduled run does not write its project: run day after day, it keeps
// writing into the outputs it numbered the first time, in place.
void RunOutputsTest::scheduledProjectRefreshesItsOwnOutputs() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("a.htm", kGb);
  program.Put("tree/b.txt", kGb);
  program.Put("out/a.htm", "the user's a.htm");
  program.Put("out/tree/b.txt", "the user's b.txt");
  BatchWindow& html = program.Window("frmHtmlConv");
  html.list().rows().Append(
      {{program.Path("a.htm"), program.Path("out/a.htm"), MASK_DOCTYPE_TXT, {}}});
  BatchWindow& folders = program.Window("frmPathConv");
  folders.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  const QString project = program.Path("daily.qmj");
  QVERIFY(PrjFileSave(project));
  const QByteArray saved = ReadBytes(project);
  for (int day = 1; day <= 2; ++day) {
    program.Put("a.htm", kGb.repeated(day));
    program.Put("tree/b.txt", kGb.repeated(day));
    QString refusal;
    QVERIFY2(vok::SchedConv(*program.main, project, &refusal), qPrintable(ErrLog() + refusal));
    QCOMPARE(ReadBytes(program.Path("out/a.htm")), QByteArray("the user's a.htm"));
    QCOMPARE(ReadBytes(program.Path("out/tree/b.txt")), QByteArray("the user's b.txt"));
    QVERIFY(ReadBytes(program.Path("out/a1.htm")).contains(kBig5.repeated(day)));
    QCOMPARE(ReadBytes(program.Path("out/tree/b1.txt")), kBig5.repeated(day));
    QCOMPARE(FilesIn(program.Path("out")), QStringList({"a.htm", "a1.htm"}));
    QCOMPARE(FilesIn(program.Path("out/tree")), QStringList({"b.txt", "b1.txt"}));
    QCOMPARE(ReadBytes(project), saved);
  }
  // No one saw the numbered names: the scheduler's log names them.
  const QString schedLog = QString::fromUtf8(ReadBytes(vok::ScheduleLogFile()));
  for (const char* numbered : {"out/a1.htm", "out/tree/b1.txt"})
    QVERIFY2(schedLog.contains(program.Path(numbered)), qPrintable(schedLog));
}

// An output written private stays private when a run replaces it.
void RunOutputsTest::replacedOutputKeepsItsMode() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("a.htm", kGb);
  program.Put("pic.gif", "GIF89a");
  program.Put("tree/b.txt", kGb);
  BatchWindow& html = program.Window("frmHtmlConv");
  html.list().rows().Append(
      {{program.Path("a.htm"), program.Path("out/a.htm"), MASK_DOCTYPE_TXT, {}},
       {program.Path("pic.gif"), program.Path("out/pic.gif"), 0, {}}});
  BatchWindow& folders = program.Window("frmPathConv");
  folders.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  const QStringList outputs = {"out/a.htm", "out/pic.gif", "out/tree/b.txt"};
  const auto runBoth = [&] {
    html.MenuProc("IDM_EDIT_CLEARTYPE");
    html.MenuProc("IDM_FILE_RUN");
    folders.MenuProc("IDM_FILE_RUN");
  };
  // Written private (a changed mode would make them files of the user's).
  const mode_t umask = ::umask(077);
  runBoth();
  ::umask(umask);
  program.Put("a.htm", kGb.repeated(2));
  program.Put("pic.gif", "GIF89a, changed");
  program.Put("tree/b.txt", kGb.repeated(2));
  runBoth();
  for (const QString& output : outputs) {
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(program.Path(output)).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QVERIFY(QFileInfo(program.Path(output)).size() > 4);
  }
  QCOMPARE(FilesIn(program.Path("out")), QStringList({"a.htm", "pic.gif"}));
}

// The temporary files that a killed run left are removed by the next run;
// files that only look like them (of that run's number too) stay.
void RunOutputsTest::deadRunsTemporaryFilesAreRemoved() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Put("a.htm", kGb);
  program.Put("tree/sub/b.txt", kGb);
  QVERIFY(QDir().mkpath(program.Path("out/tree/sub")));
  const pid_t child = ::fork();
  if (child == 0) {
    // Killed while writing two outputs: nothing of it runs on.
    vok::StagedOutput html(program.Path("out/a.htm"));
    vok::StagedOutput tree(program.Path("out/tree/sub/b.txt"));
    ::_exit(html.failure() || tree.failure() ? 1 : 0);
  }
  QVERIFY(child > 0);
  int status = -1;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QCOMPARE(status, 0);
  const QString dead = QString::number(child);
  QStringList staged;
  for (const QString& folder : {QString("out/"), QString("out/tree/sub/")})
    for (const QString& name :
         QDir(program.Path(folder)).entryList({".*.vok" + dead + "-*"}, QDir::Files | QDir::Hidden))
      staged << folder + name;
  QCOMPARE(staged.size(), 2);
  const QStringList kept = {
      ".a.htm.vok" + dead + "-999999", ".gone.htm.vok" + dead + "-7", ".vok" + dead + "-2",
      ".vok" + dead + "-Ab12Cd.tmp",   ".earlier.htm." + dead + "-3", ".vok." + dead + "-1",
      ".notes." + dead + "-4",         "a.htm.vok" + dead + "-0"};
  for (const QString& name : kept) {
    program.Put("out/" + name, "left behind");
    program.Put("out/tree/sub/" + name, "left behind");
  }
  BatchWindow& html = program.Window("frmHtmlConv");
  html.list().rows().Append(
      {{program.Path("a.htm"), program.Path("out/a.htm"), MASK_DOCTYPE_TXT, {}}});
  BatchWindow& folders = program.Window("frmPathConv");
  folders.list().rows().Append(
      {{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
  html.MenuProc("IDM_FILE_RUN");
  folders.MenuProc("IDM_FILE_RUN");
  for (const QString& name : staged) QVERIFY2(!QFile::exists(program.Path(name)), qPrintable(name));
  for (const QString& folder : {QString("out/"), QString("out/tree/sub/")})
    for (const QString& name : kept)
      QVERIFY2(QFile::exists(program.Path(folder + name)), qPrintable(folder + name));
  QVERIFY(QFile::exists(program.Path("out/tree/sub/b.txt")));
}

void RunOutputsTest::readFailureNamesTheInput_data() {
  QTest::addColumn<QString>("input");  // "" for a folder of the work folder
  QTest::addColumn<std::int32_t>("word");
  QTest::addColumn<QString>("reason");
  // Reading this process's memory from address 0 fails as a bad disk does.
  QTest::newRow("EIO, converted") << "/proc/self/mem" << MASK_DOCTYPE_TXT << "I/O";
  QTest::newRow("EIO, copied") << "/proc/self/mem" << 0 << "I/O";
  QTest::newRow("a folder, converted") << "" << MASK_DOCTYPE_TXT << "directory";
  QTest::newRow("a folder, copied") << "" << 0 << "directory";
}

// An input whose read fails is named as the side that failed, not the output.
void RunOutputsTest::readFailureNamesTheInput() {
  QFETCH(QString, input);
  QFETCH(std::int32_t, word);
  QFETCH(QString, reason);
  Program program;
  vok::ScopedScriptedDialogs ui;
  if (input.isEmpty()) {
    QVERIFY(QDir().mkpath(program.Path("folder.htm")));
    input = program.Path("folder.htm");
  }
  BatchWindow& html = program.Window("frmHtmlConv");
  vok::BatchListModel& rows = html.list().rows();
  rows.Append({{input, program.Path("out/read.htm"), word, {}}});
  html.MenuProc("IDM_FILE_RUN");
  QCOMPARE(rows.StatePicture(0), vok::kBmpFailed);
  const QString log = ErrLog();
  QVERIFY2(log.contains(QString::fromUtf8("输入: ") + input), qPrintable(log));
  QVERIFY2(!log.contains(QString::fromUtf8("输出: ")), qPrintable(log));
  QVERIFY2(log.contains(reason, Qt::CaseInsensitive), qPrintable(log));
  QCOMPARE(FilesIn(program.Path("out")), QStringList());
}

QTEST_MAIN(RunOutputsTest)
#include "run_outputs_test.moc"
