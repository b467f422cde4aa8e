// The Word list run through the real office and the real engine: documents
// the office stored as .doc and .rtf, dropped on the Word window, run, and
// reloaded; a workbook under a word-processor extension fails its row alone.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/dlgProgress.h"
#include "batch/row_flags.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "office/document_conversion.h"
#include "office/office_route.h"
#include "office/tests/office_fixture.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/batch_program.h"
#include "testsupport/engine_tables.h"
#include "testsupport/list_drop.h"
#include "testsupport/progress_watch.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/small_disk.h"
#include "testsupport/test_folder.h"

namespace vok {
namespace {

// The program's route on the test's office.
class FixtureRoute : public OfficeRoute {
 public:
  bool Init(OfficeApp) override { return g_office->Start(); }
  bool Exit(OfficeApp) override {
    g_office->CloseDocuments();
    return true;
  }
  std::optional<Failure> Convert(const std::string& pass, const QString& input,
                                 const QString& output, const ConvertOptions& options,
                                 office::ProgressSink* progress) override {
    return ConvertOfficeDocument(pass, input, output, options, progress, *g_office);
  }
};

class OfficeRunsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallOfficeRoute(&route_); }
  void TearDown() override { InstallOfficeRoute(nullptr); }

  QString Path(const QString& name) const { return program_.Path(name); }
  // A sample as the office stores it under the name (its format by the extension).
  QString Stored(const char* sample, const QString& name) {
    QDir().mkpath(Path("in"));
    auto doc = g_office->Remote().Open(Sample(sample));
    office::StoreInto(*doc, Path("in/" + name).toStdString(), "");
    doc->Close();
    return Path("in/" + name);
  }

  test::BatchProgram program_;
  FixtureRoute route_;
};

std::string Text(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST_F(OfficeRunsTest, WordListRunOfRealDocuments) {
  ScopedScriptedDialogs ui;
  const QStringList inputs{Stored("writer_sample.fodt", "report.doc"),
                           Stored("sample.fodt", "letter.doc"),
                           Stored("writer_sample.fodt", "notes.rtf")};
  // A workbook under a word-processor extension is no Word document.
  ASSERT_TRUE(QFile::rename(Stored("sample.fods", "sheet.xls"), Path("in/sheet.wk1")));
  BatchWindow& window = program_.Window("frmDocConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  DropPaths(window.list(), inputs + QStringList{Path("in/sheet.wk1")});
  const BatchListModel& rows = window.list().rows();
  ASSERT_EQ(rows.Count(), 4);
  if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR"); !dir.isEmpty())
    program_.main->show();
  test::ProgressWatch progress;
  window.MenuProc("IDM_FILE_RUN");

  // The bar moves document by document while the office works on each: the
  // rows before the current one of the four.
  EXPECT_TRUE(progress.bar.contains(25) && progress.bar.contains(50))
      << test::Joined(progress.bar).toStdString();
  EXPECT_TRUE(std::is_sorted(progress.bar.begin(), progress.bar.end()))
      << test::Joined(progress.bar).toStdString();
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(rows.RowWord(row), MASK_DOCTYPE_DOC | MASK_OPT_CODE | MASK_OPT_PHRASE | MASK_DONE)
        << row;
    EXPECT_EQ(rows.StatePicture(row), kBmpDone) << row;
  }
  EXPECT_EQ(rows.RowWord(3), MASK_DOCTYPE_DOC | MASK_OPT_CODE | MASK_OPT_PHRASE);
  EXPECT_EQ(rows.StatePicture(3), kBmpFailed);
  EXPECT_EQ(QFileInfo(rows.Output(2)).fileName(), "notes.doc");
  EXPECT_FALSE(QFile::exists(rows.Output(3)));
  const QString log = QString::fromUtf8(ReadBytes(ErrFile()));
  EXPECT_TRUE(log.contains("(ExecuteDocConv)")) << log.toStdString();
  EXPECT_TRUE(log.contains(ErrorRecordBody(
      "ExecuteDocConv", SidedFailure(kWrongKind, FailureSide::kInput, Path("in/sheet.wk1")))))
      << log.toStdString();
  ASSERT_EQ(ui->messages.size(), 1);
  // The one failed row is counted, and the log named.
  EXPECT_EQ(ui->messages[0].text, ResString(kDocConvTitle) + "\r\n" + ResString(kRunStopped) +
                                      "\r\n" + ResString(kFailedRowCount) + "1\r\n" +
                                      ResString(kFailuresLoggedIn) + ErrFile());

  // Every story of the stored Word documents is Traditional now.
  for (int row = 0; row < 3; ++row) {
    const std::string all = Text(DumpFile(rows.Output(row).toStdString()));
    EXPECT_NE(all.find("簡體"), std::string::npos) << row << "\n" << all;
    EXPECT_EQ(all.find("简"), std::string::npos) << row << "\n" << all;
  }
  const std::string report = Text(DumpFile(rows.Output(0).toStdString()));
  for (const char* text : {"頁眉簡體", "框架簡體", "圖形簡體"})
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
  // The inputs were only read.
  EXPECT_NE(Text(DumpFile(inputs[0].toStdString())).find("简体"), std::string::npos);

  if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
    window.list().SelectRow(0);
    EXPECT_TRUE(program_.main->grab().save(dir + "/word_window_real_run.png"));
  }
}

// A workbook and a presentation through their lists, each beside a document
// of the other kind, which fails its row alone.
TEST_F(OfficeRunsTest, ExcelAndPowerPointListRunsOfRealDocuments) {
  ScopedScriptedDialogs ui;
  const struct {
    const char* window;
    const char* sample;
    const char* name;
    const char* stranger;        // a document of the other kind
    const char* strangerStored;  // stored in its own format first
    const char* shot;
  } lists[] = {{"frmXlsConv", "sample.fods", "budget.xls", "sample.fodp", "other.ppt", "excel"},
               {"frmPptConv", "sample.fodp", "talk.ppt", "sample.fods", "other.xls", "powerpoint"}};
  for (const auto& list : lists) {
    const QString input = Stored(list.sample, list.name);
    // The other kind, named like the list's documents.
    const QString stranger = "other." + QFileInfo(input).suffix();
    ASSERT_TRUE(QFile::rename(Stored(list.stranger, list.strangerStored), Path("in/" + stranger)));
    BatchWindow& window = program_.Window(list.window);
    window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    DropPaths(window.list(), {input, Path("in/" + stranger)});
    const BatchListModel& rows = window.list().rows();
    ASSERT_EQ(rows.Count(), 2);
    if (!qEnvironmentVariable("VOK_SCREENSHOT_DIR").isEmpty()) program_.main->show();
    window.MenuProc("IDM_FILE_RUN");
    EXPECT_EQ(rows.StatePicture(0), kBmpDone) << list.window;
    EXPECT_EQ(rows.StatePicture(1), kBmpFailed) << list.window;
    const std::string all = Text(DumpFile(rows.Output(0).toStdString()));
    EXPECT_NE(all.find("簡體"), std::string::npos) << list.window << "\n" << all;
    EXPECT_EQ(all.find("简"), std::string::npos) << list.window << "\n" << all;
    EXPECT_FALSE(QFile::exists(rows.Output(1)));
    if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(program_.main->grab().save(dir + "/" + list.shot + "_window_real_run.png"));
    }
  }
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(OfficeRunsTest, PowerPointListRunOfRealPresentations) {
  // The presentation application is the test's office.
  struct PowerPointRoute : FixtureRoute {
    bool Init(OfficeApp) override { return g_office->Start(); }
    bool Exit(OfficeApp) override { return true; }
  } route;
  InstallOfficeRoute(&route);
  ScopedScriptedDialogs ui;
  const QStringList inputs{Stored("sample.fodp", "slides.ppt"),
                           Stored("sample.fodp", "second.ppt")};
  // A word-processor document under a presentation extension is no presentation.
  ASSERT_TRUE(QFile::rename(Stored("sample.fodt", "letter.doc"), Path("in/letter.ppt")));
  // A file of no type of the list is copied.
  const QString copied = Path("in/deck.key");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(Sample("sample.fodp")), copied));
  BatchWindow& window = program_.Window("frmPptConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  DropPaths(window.list(), inputs + QStringList{Path("in/letter.ppt"), copied});
  const BatchListModel& rows = window.list().rows();
  ASSERT_EQ(rows.Count(), 4);
  if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR"); !dir.isEmpty())
    program_.main->show();
  window.MenuProc("IDM_FILE_RUN");

  for (int row : {0, 1, 3}) {
    EXPECT_EQ(rows.StatePicture(row), kBmpDone) << row;
    EXPECT_TRUE(rows.RowWord(row) & MASK_DONE) << row;
  }
  EXPECT_EQ(rows.StatePicture(2), kBmpFailed);
  EXPECT_FALSE(QFile::exists(rows.Output(2)));
  EXPECT_EQ(ReadBytes(rows.Output(3)), ReadBytes(copied));
  EXPECT_EQ(ui->messages.size(), 1);

  // Slides, group members, table cells, notes and the title are Traditional
  // now; the group stays a group.
  for (int row = 0; row < 2; ++row) {
    const std::vector<std::string> lines = DumpFile(rows.Output(row).toStdString());
    const std::string all = Text(lines);
    for (const char* line : {"Title 簡體", "slide 文本簡體", "slide member 組一簡體",
                             "slide member 組二簡體", "slide cell 單元簡體", "notes 備註簡體"})
      EXPECT_TRUE(Contains(lines, line)) << row << ": " << line << "\n" << all;
    EXPECT_EQ(all.find("简"), std::string::npos) << row << "\n" << all;
  }

  if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
    window.list().SelectRow(0);
    EXPECT_TRUE(program_.main->grab().save(dir + "/powerpoint_window_real_presentations.png"));
  }
}

// Today's formats are documents of their list's kind: converted, and stored in
// their own format under their own name.
TEST_F(OfficeRunsTest, TodaysFormatsConvertInTheirOwnFormat) {
  ScopedScriptedDialogs ui;
  const struct {
    const char* window;
    const char* sample;
    std::vector<const char*> names;
  } lists[] = {{"frmDocConv", "writer_sample.fodt", {"report.docx", "report.odt"}},
               {"frmXlsConv", "sample.fods", {"budget.xlsx"}},
               {"frmPptConv", "sample.fodp", {"talk.pptx"}}};
  for (const auto& list : lists) {
    QStringList inputs;
    for (const char* name : list.names) inputs << Stored(list.sample, name);
    BatchWindow& window = program_.Window(list.window);
    window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    DropPaths(window.list(), inputs);
    const BatchListModel& rows = window.list().rows();
    ASSERT_EQ(rows.Count(), inputs.size()) << list.window;
    window.MenuProc("IDM_FILE_RUN");
    for (int row = 0; row < rows.Count(); ++row) {
      SCOPED_TRACE(rows.Output(row).toStdString());
      EXPECT_EQ(rows.StatePicture(row), kBmpDone);
      EXPECT_EQ(QFileInfo(rows.Output(row)).suffix(), QFileInfo(inputs[row]).suffix());
      EXPECT_TRUE(
          ReadBytes(rows.Output(row)).startsWith("PK"));  // a zip package, not a binary file
      const std::string all = Text(DumpFile(rows.Output(row).toStdString()));
      EXPECT_NE(all.find("簡體"), std::string::npos) << all;
      EXPECT_EQ(all.find("简"), std::string::npos) << all;
    }
  }
  EXPECT_EQ(ui->messages.size(), 3);
}

// An empty file under a document's name is no document: the office would open
// it as a new one and store that blank. Its row fails with the reason and
// nothing is written, in each list.
TEST_F(OfficeRunsTest, EmptyDocumentsFailTheirRowsAndWriteNothing) {
  ScopedScriptedDialogs ui;
  const struct {
    const char* window;
    const char* name;
  } lists[] = {{"frmXlsConv", "empty.xls"},
               {"frmDocConv", "empty.doc"},
               {"frmDocConv", "empty.odt"},
               {"frmPptConv", "empty.ppt"}};
  QDir().mkpath(Path("in"));
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    const QString input = Path(QStringLiteral("in/") + list.name);
    ASSERT_TRUE(WriteBytes(input, {}));
    BatchWindow& window = program_.Window(list.window);
    window.MenuProc("IDM_EDIT_DELETEALL");
    DropPaths(window.list(), {input});
    const BatchListModel& rows = window.list().rows();
    ASSERT_EQ(rows.Count(), 1);
    window.MenuProc("IDM_FILE_RUN");
    EXPECT_EQ(rows.StatePicture(0), kBmpFailed);
    EXPECT_FALSE(IsDone(rows.RowWord(0)));
    EXPECT_FALSE(QFile::exists(rows.Output(0)));
    EXPECT_TRUE(
        QDir(QFileInfo(rows.Output(0)).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QString log = QString::fromUtf8(ReadBytes(ErrFile()));
    EXPECT_TRUE(log.contains(SidedFailure(kEmptyFile, FailureSide::kInput, input).text))
        << log.toStdString();
  }
}

// A folder that takes no new file, whoever runs the test: no write permission,
// and for root, who needs none, the immutable attribute as well.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path).toStdString()) {
    ::chmod(path_.c_str(), 0555);
    if (::geteuid() == 0) SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (::geteuid() == 0) SetImmutable(false);
    ::chmod(path_.c_str(), 0755);
  }
  // Whether a file can still be created in it.
  bool Writable() const {
    const std::string probe = path_ + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

 private:
  void SetImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  std::string path_;
};

TEST_F(OfficeRunsTest, ReadOnlyOutputFolderFailsItsRowAndTheRunGoesOn) {
  ScopedScriptedDialogs ui;
  const QStringList inputs{Stored("writer_sample.fodt", "first.doc"),
                           Stored("writer_sample.fodt", "second.doc")};
  BatchWindow& window = program_.Window("frmDocConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  DropPaths(window.list(), inputs);
  BatchListModel& rows = window.list().rows();
  ASSERT_EQ(rows.Count(), 2);
  ASSERT_TRUE(QDir().mkpath(Path("locked")));
  rows.SetOutput(0, Path("locked/first.doc"));
  ReadOnlyFolder locked(Path("locked"));
  ASSERT_FALSE(locked.Writable()) << "this file system keeps no folder from being written";
  QElapsedTimer timer;
  timer.start();
  window.MenuProc("IDM_FILE_RUN");

  // Refused before the office is asked to store, far within the job's limit.
  EXPECT_LT(timer.elapsed(), g_office->JobLimitMs(inputs[0].toStdString()));
  EXPECT_EQ(rows.StatePicture(0), kBmpFailed);
  EXPECT_EQ(rows.StatePicture(1), kBmpDone);
  EXPECT_TRUE(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden).isEmpty());
  const QString log = QString::fromUtf8(ReadBytes(ErrFile()));
  EXPECT_TRUE(log.contains(
      SidedFailure(kPermissionDenied, FailureSide::kOutput, Path("locked/first.doc")).text))
      << log.toStdString();
  EXPECT_NE(Text(DumpFile(rows.Output(1).toStdString())).find("簡體"), std::string::npos);
}

// Stops the office as soon as it starts on a document.
class StoppingRoute : public FixtureRoute {
 public:
  std::optional<Failure> Convert(const std::string& pass, const QString& input,
                                 const QString& output, const ConvertOptions& options,
                                 office::ProgressSink*) override {
    struct Stopper : office::ProgressSink {
      void Progress(int, const office::Text&) override {
        if (const qint64 pid = g_office->ProcessId(); pid > 0)
          ::kill(-static_cast<pid_t>(pid), SIGKILL);
      }
    } stopper;
    return FixtureRoute::Convert(pass, input, output, options, &stopper);
  }
};

// The record a run leaves for a failed row: the run's name, the failure's
// number, the reason and the side with the path the user gave.
QString RecordOf(const char* run, int number, FailureSide side, const QString& path) {
  QString body = ErrorRecordBody(run, SidedFailure(number, side, path));
  body.chop(4);  // the line break and the empty line: the system's own text may follow
  return body;
}

// Every kind of failure of a row, through the Word list's run: the run's own
// record and the office's say which side failed, name the file the user knows
// (never a temporary one) and give the reason in the user's words.
TEST_F(OfficeRunsTest, FailedRowsSayWhichFileFailedAndWhyInTheUsersWords) {
  ScopedScriptedDialogs ui;
  const QString document = Stored("writer_sample.fodt", "report.doc");
  StoreWithPassword(Sample("sample.fodt"), Path("in/locked.odt").toStdString());
  QByteArray whole = ReadBytes(Stored("writer_sample.fodt", "whole.docx"));
  whole.replace(whole.size() / 3, whole.size() / 3, QByteArray(whole.size() / 3, '\x5a'));
  ASSERT_TRUE(WriteBytes(Path("in/damaged.docx"), whole));
  ASSERT_TRUE(WriteBytes(Path("in/empty.doc"), {}));
  ASSERT_TRUE(WriteBytes(Path("in/utf8.txt"), "简体中文\n"));            // UTF-8, not GB2312
  ASSERT_TRUE(WriteBytes(Path("in/note.txt"), "\xbc\xf2\xcc\xe5\r\n"));  // 简体 in GB2312
  ASSERT_TRUE(QFile::rename(Stored("sample.fods", "sheet.xls"), Path("in/sheet.wk1")));
  ASSERT_TRUE(QDir().mkpath(Path("locked")));
  const test::SmallDisk full(Path("full"), test::SmallDisk::State::kFull);
  ASSERT_EQ(full.error(), QString());
  const test::SmallDisk readOnly(Path("ro"), test::SmallDisk::State::kReadOnly);
  ASSERT_EQ(readOnly.error(), QString());

  const struct {
    const char* kind;
    QString input;
    QString output;  // "" for the row's own
    int number;
    FailureSide side;
  } cases[] = {
      {"full disk", document, Path("full/report.doc"), kDiskFull, FailureSide::kOutput},
      {"full disk, text", Path("in/note.txt"), Path("full/note.txt"), kDiskFull,
       FailureSide::kOutput},
      {"read-only", document, Path("ro/report.doc"), kReadOnlyFileSystem, FailureSide::kOutput},
      {"permission", document, Path("locked/report.doc"), kPermissionDenied, FailureSide::kOutput},
      {"password", Path("in/locked.odt"), "", kPasswordProtected, FailureSide::kInput},
      {"damaged", Path("in/damaged.docx"), "", kDamagedFile, FailureSide::kInput},
      {"empty", Path("in/empty.doc"), "", kEmptyFile, FailureSide::kInput},
      {"wrong encoding", Path("in/utf8.txt"), "", kWrongEncoding, FailureSide::kInput},
      {"other kind", Path("in/sheet.wk1"), "", kWrongKind, FailureSide::kInput},
  };
  BatchWindow& window = program_.Window("frmDocConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  BatchListModel& rows = window.list().rows();
  for (const auto& c : cases) {
    DropPaths(window.list(), {c.input});
    if (!c.output.isEmpty()) rows.SetOutput(rows.Count() - 1, c.output);
  }
  ASSERT_EQ(rows.Count(), std::size(cases));
  ReadOnlyFolder locked(Path("locked"));
  window.MenuProc("IDM_FILE_RUN");

  const QString log = QString::fromUtf8(ReadBytes(ErrFile()));
  for (int row = 0; row < rows.Count(); ++row) {
    const auto& c = cases[row];
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(rows.StatePicture(row), kBmpFailed);
    const QString path = c.side == FailureSide::kInput ? c.input : rows.Output(row);
    EXPECT_TRUE(log.contains(RecordOf("ExecuteDocConv", c.number, c.side, path)))
        << log.toStdString();
    // The row tells why in its record's words.
    EXPECT_TRUE(rows.FailureReason(row).startsWith(SidedFailure(c.number, c.side, path).text));
    EXPECT_TRUE(log.contains("     " + rows.FailureReason(row) + "\r\n"))
        << rows.FailureReason(row).toStdString();
  }
  EXPECT_FALSE(log.contains(".vok")) << log.toStdString();  // no temporary file named
  EXPECT_FALSE(log.contains("Class:")) << log.toStdString();
  ASSERT_EQ(ui->messages.size(), 1);
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::kExclamation);

  // An office that stops while it converts: the document it had is named.
  StoppingRoute stopping;
  InstallOfficeRoute(&stopping);
  window.MenuProc("IDM_EDIT_DELETEALL");
  DropPaths(window.list(), {document});
  window.MenuProc("IDM_FILE_RUN");
  EXPECT_EQ(rows.StatePicture(0), kBmpFailed);
  // The record and the row say so in the program's words, with no place in
  // the office's sources.
  const Failure died =
      SidedFailure(kOfficeNoAnswer, FailureSide::kInput, document, ResString(kFailOfficeDied));
  const QString stopped = QString::fromUtf8(ReadBytes(ErrFile()));
  EXPECT_TRUE(stopped.contains(ErrorRecordBody("ExecuteDocConv", died))) << stopped.toStdString();
  EXPECT_FALSE(stopped.contains(".cxx:")) << stopped.toStdString();
  EXPECT_EQ(rows.FailureReason(0), died.text);
  // The next run starts the office again.
  InstallOfficeRoute(&route_);
  window.MenuProc("IDM_FILE_RUN");
  EXPECT_EQ(rows.StatePicture(0), kBmpDone);
}

// The program's route on the test's office, marking the time a document is
// with the office.
class TimedRoute : public FixtureRoute {
 public:
  std::optional<Failure> Convert(const std::string& pass, const QString& input,
                                 const QString& output, const ConvertOptions& options,
                                 office::ProgressSink* progress) override {
    inJob = true;
    auto failure = FixtureRoute::Convert(pass, input, output, options, progress);
    inJob = false;
    return failure;
  }
  bool inJob = false;
};

// Counts the paint events of a widget while a route's job runs.
class JobPaints : public QObject {
 public:
  explicit JobPaints(const TimedRoute& route) : route_(route) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && route_.inJob) ++count;
    return false;
  }
  int count = 0;

 private:
  const TimedRoute& route_;
};

// While the office converts a document the windows stay alive: the progress
// window names the document and repaints when asked, and the row before it
// already shows its mark.
TEST_F(OfficeRunsTest, WindowsRepaintWhileTheOfficeConverts) {
  TimedRoute route;
  InstallOfficeRoute(&route);
  ScopedScriptedDialogs ui;
  const QString document = Stored("writer_sample.fodt", "report.doc");
  ASSERT_TRUE(WriteBytes(Path("in/note.txt"), "\xbc\xf2\xcc\xe5\r\n"));  // 简体 in GB2312
  BatchWindow& window = program_.Window("frmDocConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  DropPaths(window.list(), {Path("in/note.txt"), document});
  const BatchListModel& rows = window.list().rows();
  ASSERT_EQ(rows.Count(), 2);
  program_.main->show();

  struct Sample {
    QString label;
    int firstRowPicture;
  };
  std::vector<Sample> samples;
  JobPaints paints(route);
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    auto* progress = program_.main->findChild<dlgProgress*>();
    if (!progress || !route.inJob) return;
    if (progress->property("watched").isNull()) {
      progress->setProperty("watched", true);
      progress->installEventFilter(&paints);
    }
    samples.push_back({progress->labFile->text(), rows.StatePicture(0)});
    // A text document leaves the window as it is: asked to, it paints.
    progress->update();
    if (const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
        samples.size() == 10 && !dir.isEmpty()) {
      EXPECT_TRUE(progress->grab().save(dir + "/progress_during_office_job.png"));
      EXPECT_TRUE(program_.main->grab().save(dir + "/word_window_during_office_job.png"));
    }
  });
  sampler.start(10);
  window.MenuProc("IDM_FILE_RUN");
  sampler.stop();

  ASSERT_FALSE(samples.empty()) << "no timer fired while the office converted";
  for (const Sample& sample : samples) {
    EXPECT_EQ(sample.label, document);
    EXPECT_EQ(sample.firstRowPicture, kBmpDone);
  }
  EXPECT_GT(paints.count, 0);
  EXPECT_EQ(rows.StatePicture(0), kBmpDone);
  EXPECT_EQ(rows.StatePicture(1), kBmpDone);
  EXPECT_NE(Text(DumpFile(rows.Output(1).toStdString())).find("簡體"), std::string::npos);
}

// The run's window is there, and paints, while an office starts: an office
// on a new profile takes seconds (it starts twice), and the windows are not
// left blank meanwhile. The Excel and PowerPoint runs start the office before
// their rows; the Word run at its first document.
TEST_F(OfficeRunsTest, ProgressWindowPaintsWhileTheOfficeStarts) {
  struct List {
    const char* window;
    const char* sample;
    const char* name;
  };
  for (const List& list : {List{"frmXlsConv", "sample.fods", "budget.xls"},
                           List{"frmDocConv", "writer_sample.fodt", "report.doc"}}) {
    SCOPED_TRACE(list.window);
    QTemporaryDir profile;
    OfficeSession fresh(SetupIn(profile.filePath("p")));
    // "starting" from the office's start until it answers: the end of Init,
    // or the first progress of a document's job.
    struct StartingRoute : OfficeRoute {
      explicit StartingRoute(OfficeSession& s) : session(s) {}
      bool Init(OfficeApp) override {
        starting = true;
        const bool started = session.Start();
        starting = false;
        return started;
      }
      bool Exit(OfficeApp) override { return true; }
      std::optional<Failure> Convert(const std::string& pass, const QString& input,
                                     const QString& output, const ConvertOptions& options,
                                     office::ProgressSink* progress) override {
        struct Answered : office::ProgressSink {
          Answered(StartingRoute& r, office::ProgressSink* s) : route(r), sink(s) {}
          void Progress(int value, const office::Text& label) override {
            route.starting = false;
            if (sink) sink->Progress(value, label);
          }
          StartingRoute& route;
          office::ProgressSink* sink;
        } answered(*this, progress);
        starting = session.ProcessId() == 0;
        auto failure = ConvertOfficeDocument(pass, input, output, options, &answered, session);
        starting = false;
        return failure;
      }
      OfficeSession& session;
      bool starting = false;
    } route(fresh);
    InstallOfficeRoute(&route);
    ScopedScriptedDialogs ui;
    const QString input = Stored(list.sample, list.name);
    BatchWindow& window = program_.Window(list.window);
    DropPaths(window.list(), {input});
    program_.main->show();

    struct Paints : QObject {
      explicit Paints(const StartingRoute& r) : route(r) {}
      bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && route.starting && qobject_cast<dlgProgress*>(object))
          ++count;
        return false;
      }
      const StartingRoute& route;
      int count = 0;
    } paints(route);
    qApp->installEventFilter(&paints);
    QTimer ticker;  // asks the progress window to paint again, as a window manager would
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (auto* progress = program_.main->findChild<dlgProgress*>()) progress->update();
    });
    ticker.start(20);
    window.MenuProc("IDM_FILE_RUN");
    ticker.stop();
    qApp->removeEventFilter(&paints);
    InstallOfficeRoute(&route_);

    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(window.list().rows().StatePicture(0), kBmpDone);
    EXPECT_TRUE(fresh.IsRunning());
    fresh.Stop();
  }
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  // Before any thread: the full and read-only disks are mounted here alone.
  const bool privateMounts = vok::test::PrivateMounts();
  QApplication app(argc, argv);
  if (!privateMounts) fprintf(stderr, "no mount namespace of the test's own: disk cases fail\n");
  // The engine and its tables from the built program folder; the logs go to
  // each test's own folder.
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  if (!missing.isEmpty() || !vok::test::StartEngine(vok::ProgramFolder())) {
    fprintf(stderr, "the engine cannot start: %s\n", qPrintable(missing));
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new vok::OfficeEnvironment);
  return RUN_ALL_TESTS();
}
