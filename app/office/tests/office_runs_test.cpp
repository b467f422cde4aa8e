// The runs of the Word, Excel and PowerPoint windows over an office route
// whose documents are the fake office's, with the real engine for the texts:
// which rows each run converts, copies, refuses or fails, and how it ends.
#include "office/office_runs.h"

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <memory>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/file_identity.h"
#include "batch/phrase_check.h"
#include "batch/row_flags.h"
#include "batch/sched_conv.h"
#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "office/document_conversion.h"
#include "office/job_log.h"
#include "office/office_route.h"
#include "office/office_session.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/batch_program.h"
#include "testsupport/engine_tables.h"
#include "testsupport/fake_document.h"
#include "testsupport/list_drop.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;
using vok::ReadBytes;
using vok::StringId;
using vok::office::DocumentKind;
using vok::office::FakeDocumentData;

namespace {

// The same two characters in the two code pages: a .txt input is written as d6d0b9fa and the
// Simplified to Traditional run must leave a4a4b0ea in its output.
const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");    // 中国
const QByteArray kBig5 = QByteArray::fromHex("a4a4b0ea");  // 中國

// The office as the fake has it: a document of the list's kind for every
// office input but those named "bad" (they cannot be opened) and ".wk1" ones
// (spreadsheets), each holding "简体" wherever its kind holds text.
class FakeRoute : public vok::OfficeRoute {
 public:
  // The call is journalled before the answer, so a refused start leaves "Init Excel" with no "Exit
  // Excel" after it, which is what the not-started cases expect.
  bool Init(vok::OfficeApp app) override {
    journal << "Init " + Name(app);
    return startable;
  }
  bool Exit(vok::OfficeApp app) override {
    journal << "Exit " + Name(app);
    return true;
  }
  // Journals the call first, so a row whose document cannot be opened still appears in the
  // journal. It then runs the job on the fake office and passes the outcome through LogJobResult,
  // whose return value is what the run sees.
  std::optional<vok::Failure> Convert(const std::string& pass, const QString& input,
                                      const QString& output, const vok::ConvertOptions& options,
                                      vok::office::ProgressSink* progress) override {
    // The four options follow the file name as digits without separators, in the order code,
    // phrase, B52GB, L2R. Traditional to Simplified with phrases reads "1111"; "1000" is a code
    // conversion alone.
    journal << QStringLiteral("%1 %2 %3%4%5%6")
                   .arg(QString::fromStdString(pass), QFileInfo(input).fileName())
                   .arg(options.bCode)
                   .arg(options.bPhrase)
                   .arg(options.bB52GB)
                   .arg(options.bL2R);
    // Sampled here because the main window may be enabled again by the time the run returns; only
    // a reading during the conversion shows its state while the run lasts.
    mainEnabled << frmMain::Instance()->isEnabled();
    vok::WordRouteConverter converter(vok::WordRouteModeOf(options));
    // A pass the office does not have yet converts every text of the document.
    const std::string used = vok::office::FindPass(pass) ? pass : "ConvertTexts";
    // The paths are handed over as UTF-8 strings, the same form AddDocument registers under, so an
    // input is found only if both sides spell its path alike.
    const vok::office::JobRequest request{used, input.toStdString(), output.toStdString(), "", {}};
    return vok::LogJobResult(vok::office::RunJob(office, request, converter, progress), request);
  }

  // The return after the switch serves a value outside the three enumerators; the switch has no
  // default, so a compiler can warn when an enumerator is added.
  static QString Name(vok::OfficeApp app) {
    switch (app) {
      case vok::OfficeApp::kWord:
        return "Word";
      case vok::OfficeApp::kExcel:
        return "Excel";
      case vok::OfficeApp::kPowerPoint:
        return "PowerPoint";
    }
    return {};
  }

  // Registers a document under its path with one piece of Simplified text where its kind keeps
  // text: the main story, cell A1 of a sheet, or a text shape on a slide. The file on disk is
  // separate and has to be written by the caller.
  void AddDocument(const QString& path, DocumentKind kind) {
    FakeDocumentData data;
    data.kind = kind;
    const vok::office::FakeText text{{u"简体"}, {}};
    switch (kind) {
      case DocumentKind::kText:
        data.stories.push_back({vok::office::StoryType::kMain, text});
        break;
      case DocumentKind::kWorkbook:
        data.sheets.push_back({u"表1", false, {{u"A1", u"简体"}}, {}, {}, {}, {}, {}});
        break;
      default: {
        vok::office::FakeShape shape;  // a text shape
        shape.text = text;
        data.slides.push_back({u"页1", {shape}, {}, false});
      }
    }
    office.Add(path.toStdString(), data);
  }

  // Holds the registered documents and the stored outputs, the texts written into them and the
  // count of documents still open; the tests read these after a run.
  vok::office::FakeOffice office;
  bool startable = true;
  QStringList journal;
  // One entry for each Convert call, in call order.
  QList<bool> mainEnabled;
};

// The program with its windows and the fake route installed.
struct Program : vok::test::BatchProgram {
  // The route member is constructed before this body runs, so the installed pointer refers to a
  // complete object.
  Program() { vok::InstallOfficeRoute(&route); }
  // Uninstalls in the destructor body, which runs before the route member is destroyed; otherwise
  // the program would keep a pointer to a dead route.
  ~Program() override { vok::InstallOfficeRoute(nullptr); }
  // A failed QVERIFY returns from this helper only: the test is marked as failed, but the calling
  // function goes on.
  void Write(const QString& name, const QByteArray& bytes) {
    QVERIFY(BatchProgram::Write(name, bytes));
  }
  FakeRoute route;
};

// The document kind a window's own inputs get; a name that is neither the Excel nor the PowerPoint
// window counts as Word.
DocumentKind KindOfList(const QString& window) {
  if (window == "frmXlsConv") return DocumentKind::kWorkbook;
  if (window == "frmPptConv") return DocumentKind::kPresentation;
  return DocumentKind::kText;
}

std::int32_t TypeOfList(const QString& window) {
  if (window == "frmXlsConv") return MASK_DOCTYPE_XLS;
  if (window == "frmPptConv") return MASK_DOCTYPE_PPT;
  return MASK_DOCTYPE_DOC;
}

QString ErrLog() { return QString::fromUtf8(ReadBytes(ErrFile())); }

// A row of a case: the input's name under "in/", its word, and its output
// under the work folder ("=" names the input itself, spelled otherwise).
struct RowCase {
  const char* input;
  std::int32_t word;
  const char* output;
};

// A row afterwards: its word and state picture.
struct RowAfter {
  // A picture of 0 means the run left the row's state alone, as for rows that were done before it
  // or when the office did not start.
  std::int32_t word;
  int picture;
};

constexpr int kDone = vok::kBmpDone;
constexpr int kFailed = vok::kBmpFailed;
// The done bit and the picture are separate. A row whose output is its input ends with the bit set
// and the failed picture, so it is not due again; a row that failed in conversion keeps the bit
// clear and is due at the next run.
constexpr std::int32_t D = MASK_DONE;

// The defaults let a case stop after its last interesting member. "after" needs one entry for each
// row, as both lists are read by the same index, and an empty "logged" demands an empty error log.
struct RunCase {
  const char* name;
  const char* window;
  QList<RowCase> rows = {};
  QList<RowAfter> after = {};
  QStringList journal = {};    // the route's calls
  QList<StringId> shown = {};  // the messages' first lines
  QStringList logged = {};     // texts the error log holds
  bool startable = true;
  bool scheduled = false;
};

// Built once on the first call, so the returned reference stays valid for runs_data and for each
// later run.
const QList<RunCase>& RunCases() {
  static const QList<RunCase> cases = {
      {"empty list: the office starts and ends, the message shows",
       "frmXlsConv",
       {},
       {},
       {"Init Excel", "Exit Excel"},
       {vok::kXlsConvTitle}},
      {"all rows done: nothing happens but the message",
       "frmDocConv",
       {{"a.doc", MASK_DOCTYPE_DOC | D, "out/a.doc"}, {"b.txt", MASK_DOCTYPE_TXT | D, "out/b.txt"}},
       {{MASK_DOCTYPE_DOC | D, 0}, {MASK_DOCTYPE_TXT | D, 0}},
       {},
       {vok::kDocConvTitle}},
      {"output is the input: refused for good, input intact",
       "frmPptConv",
       {{"a.ppt", MASK_DOCTYPE_PPT, "="}, {"b.ppt", MASK_DOCTYPE_PPT, "out/b.ppt"}},
       {{MASK_DOCTYPE_PPT | D, kFailed}, {MASK_DOCTYPE_PPT | D, kDone}},
       {"Init PowerPoint", "ConvertPPT b.ppt 1000", "Exit PowerPoint"},
       {vok::kPptConvTitle},
       {"(ExecutePPTConv)", "与输入是同一文件"}},
      {"text and document type: the text route with the engine",
       "frmDocConv",
       {{"a.txt", MASK_DOCTYPE_TXT | MASK_DOCTYPE_DOC, "out/a.txt"},
        {"b.doc", MASK_DOCTYPE_DOC, "out/sub/b.doc"}},
       {{MASK_DOCTYPE_TXT | MASK_DOCTYPE_DOC | D, kDone}, {MASK_DOCTYPE_DOC | D, kDone}},
       {"ConvertDOC b.doc 1100"},
       {vok::kDocConvTitle}},
      {"rows of no type are copied",
       "frmXlsConv",
       {{"pic.gif", 0, "out/pic.gif"}, {"a.xls", MASK_DOCTYPE_XLS, "out/a.xls"}},
       {{D, kDone}, {MASK_DOCTYPE_XLS | D, kDone}},
       {"Init Excel", "ConvertXLS a.xls 1000", "Exit Excel"},
       {vok::kXlsConvTitle}},
      {"a failing row in the middle: failed, due again, the run goes on",
       "frmPptConv",
       {{"a.ppt", MASK_DOCTYPE_PPT, "out/a.ppt"},
        {"bad.ppt", MASK_DOCTYPE_PPT, "out/bad.ppt"},
        {"c.ppt", MASK_DOCTYPE_PPT, "out/c.ppt"}},
       {{MASK_DOCTYPE_PPT | D, kDone}, {MASK_DOCTYPE_PPT, kFailed}, {MASK_DOCTYPE_PPT | D, kDone}},
       {"Init PowerPoint", "ConvertPPT a.ppt 1000", "ConvertPPT bad.ppt 1000",
        "ConvertPPT c.ppt 1000", "Exit PowerPoint"},
       {vok::kPptConvTitle},
       {"(ExecutePPTConv)"}},
      {"a spreadsheet in the Word list is failed with the reason",
       "frmDocConv",
       {{"sheet.wk1", MASK_DOCTYPE_DOC, "out/sheet.doc"}},
       {{MASK_DOCTYPE_DOC, kFailed}},
       {"ConvertDOC sheet.wk1 1100"},
       {vok::kDocConvTitle},
       {"(ExecuteDocConv)", "不是此类文档 - 输入: "}},
      {"a failed copy is failed, not done",
       "frmDocConv",
       {{"pic.gif", 0, "blocker/pic.gif"}, {"ok.gif", 0, "out/ok.gif"}},
       {{0, kFailed}, {D, kDone}},
       {},
       {vok::kDocConvTitle},
       {"(ExecuteDocConv)"}},
      {"a scheduled run shows no end message",
       "frmXlsConv",
       {{"a.xls", MASK_DOCTYPE_XLS, "out/a.xls"}},
       {{MASK_DOCTYPE_XLS | D, kDone}},
       {"Init Excel", "ConvertXLS a.xls 1000", "Exit Excel"},
       {},
       {},
       true,
       true},
      {"Excel does not start: its message, no row touched",
       "frmXlsConv",
       {{"a.xls", MASK_DOCTYPE_XLS, "out/a.xls"}},
       {{MASK_DOCTYPE_XLS, 0}},
       {"Init Excel"},
       {vok::kExcelNotStarted},
       {},
       false},
      {"PowerPoint does not start, in a scheduled run too",
       "frmPptConv",
       {{"a.ppt", MASK_DOCTYPE_PPT, "out/a.ppt"}},
       {{MASK_DOCTYPE_PPT, 0}},
       {"Init PowerPoint"},
       {vok::kPowerPointNotStarted},
       {},
       false,
       true},
  };
  return cases;
}

}  // namespace

// Qt Test calls the slots in the order declared here, after initTestCase. The engine is shared by
// the whole class, while the tests build their own Program and so start with fresh lists and a
// fresh route.
class OfficeRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void runs_data();
  void runs();
  void outputNames();
  void phraseCheckTurnsThePhraseOptionOffForOneRun();
  void scheduledRunLeavesTheMainWindowEnabled();
  void screenshots();
};

// A failure here keeps the other slots from running, so a missing engine file is reported once by
// name instead of as a string of wrong conversions.
void OfficeRunsTest::initTestCase() {
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
}

// Passes the index and not the case itself, which spares RunCase a metatype declaration.
void OfficeRunsTest::runs_data() {
  QTest::addColumn<int>("index");
  for (int i = 0; i < RunCases().size(); ++i) QTest::newRow(RunCases()[i].name) << i;
}

// Builds the rows of one case with their files and documents, runs the window through its menu
// command, then compares rows, outputs, inputs, route journal, messages and error log with what
// the case states.
void OfficeRunsTest::runs() {
  QFETCH(int, index);
  const RunCase& c = RunCases()[index];
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.route.startable = c.startable;
  // A plain file under the name "blocker" makes the output "blocker/pic.gif" impossible to create,
  // which is how the failed copy is brought about.
  program.Write("blocker", "a file where a folder should be");
  BatchWindow& window = program.Window(c.window);
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  QList<vok::BatchListModel::Job> jobs;
  for (const RowCase& row : c.rows) {
    const QString input = program.Path(QStringLiteral("in/") + row.input);
    const QString name = QString::fromLatin1(row.input);
    // Text inputs get real GB bytes and no document in the fake office, so "a.txt", typed as both
    // text and document, can only succeed by the text route.
    if (name.endsWith(".txt")) {
      program.Write("in/" + name, kGb);
    } else {
      // The content names the file itself, so the check after the run can rebuild the expected
      // bytes and notice an input that was written to.
      program.Write("in/" + name, "input " + name.toLatin1());
      // An input named "bad" exists on disk but is unknown to the office, so the row gets as far
      // as Convert and fails there.
      if (!name.startsWith("bad"))
        program.route.AddDocument(
            input, name.endsWith(".wk1") ? DocumentKind::kWorkbook : KindOfList(c.window));
    }
    // For "=" the output becomes "in/../in/a.ppt" against the input "in/a.ppt": the strings differ
    // though the file is one, so comparing paths as text would miss it.
    const QString output = QString::fromLatin1(row.output) == "="
                               ? program.Path(QStringLiteral("in/../in/") + row.input)
                               : program.Path(row.output);
    jobs.append({input, output, row.word, {}});
  }
  // The jobs go straight into the model, so the type words and output paths stay exactly as the
  // case gives them.
  window.list().rows().Append(jobs);
  // This is a global, so it is set just around the run and cleared at once; left on, it would make
  // the following cases scheduled runs too.
  gbSchedRun = c.scheduled;
  window.MenuProc("IDM_FILE_RUN");
  gbSchedRun = false;

  const vok::BatchListModel& rows = window.list().rows();
  // Compared before the loop, since the loop indexes the case's lists by the model's rows.
  QCOMPARE(rows.Count(), c.after.size());
  bool convertedDocuments = false;
  for (int row = 0; row < rows.Count(); ++row) {
    QCOMPARE(rows.RowWord(row), c.after[row].word);
    QCOMPARE(rows.StatePicture(row), c.after[row].picture);
    const QString input = rows.Input(row);
    const QString output = rows.Output(row);
    // The word tested is the one from before the run: a row that was already done was not
    // converted by this run, whatever its word says now.
    const bool converted = c.after[row].picture == kDone && !(c.rows[row].word & MASK_DONE);
    // A row that was refused, failed or skipped must leave no output behind. The exception is an
    // output that is the input itself, which of course exists.
    if (!converted) {
      QVERIFY2(vok::IsSameFileOnDisk(input, output) || !QFile::exists(output), qPrintable(output));
    } else if (c.rows[row].word & MASK_DOCTYPE_TXT) {
      QCOMPARE(ReadBytes(output).toHex(), kBig5.toHex());
    } else if (vok::DocType(c.rows[row].word) == MASK_DOCTYPE_OTHER) {
      // A row of no type is copied, so its output must match the input byte for byte.
      QCOMPARE(ReadBytes(output), ReadBytes(input));
    } else {
      // Converted documents are looked up in the fake office, which keeps what was saved under the
      // output path.
      QVERIFY2(program.route.office.Stored(output.toStdString()), qPrintable(output));
      convertedDocuments = true;
    }
    // No input is ever written.
    if (!input.endsWith(".txt"))
      QCOMPARE(ReadBytes(input), "input " + QFileInfo(input).fileName().toLatin1());
  }
  // The documents' texts went through the engine with the window's options.
  if (convertedDocuments) {
    const auto& writes = program.route.office.writes;
    QVERIFY(std::any_of(writes.begin(), writes.end(),
                        [](const std::string& w) { return w.find("簡體") != std::string::npos; }));
  }
  QCOMPARE(program.route.journal, c.journal);
  QStringList shown;
  for (const auto& message : ui->messages) shown << message.text;
  QStringList expected;
  // Counted from the expected pictures, so the number in the end message is checked against the
  // case and not against the run's own result.
  const auto failed = std::count_if(c.after.begin(), c.after.end(),
                                    [](const RowAfter& row) { return row.picture == kFailed; });
  const QString failures = failed == 0 ? QString()
                                       : "\r\n" + vok::ResString(vok::kFailedRowCount) +
                                             QString::number(failed) + "\r\n" +
                                             vok::ResString(vok::kFailuresLoggedIn) + ErrFile();
  for (StringId id : c.shown) {
    // A start failure shows its text alone. The end messages add the stopped line and, when rows
    // failed, the count and log path: the case with "bad.ppt" in the middle expects a count of 1.
    const bool end = id != vok::kExcelNotStarted && id != vok::kPowerPointNotStarted;
    expected << (end ? vok::ResString(id) + "\r\n" + vok::ResString(vok::kRunStopped) + failures
                     : vok::ResString(id));
  }
  // Compares the whole list, so an extra message fails the test as surely as a missing one; a
  // scheduled run that ends normally expects none.
  QCOMPARE(shown, expected);
  const QString log = ErrLog();
  for (const QString& text : c.logged) QVERIFY2(log.contains(text), qPrintable(log));
  // A case that names no log texts must have logged nothing, so an unexpected error shows up even
  // when the rows look right.
  if (c.logged.isEmpty()) QVERIFY2(log.isEmpty(), qPrintable(log));
  // Holds for failing rows as well: a document opened for a job has to be closed however the job
  // ends.
  QCOMPARE(program.route.office.openDocuments, 0);
}

// Drops one file at a time on a window and checks the output name and type the list gives it. An
// office type takes the window's extension (notes.rtf to notes.doc, book.XLS to book.xls), while
// text and other files keep theirs.
void OfficeRunsTest::outputNames() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  // All the files hold the same single byte, so the differing types can only come from the names.
  for (const char* name : {"notes.rtf", "book.XLS", "talk.ppt", "read.txt", "pic.gif"})
    program.Write(QStringLiteral("in/") + name, "x");
  // The order matters, because a window keeps its last row until its own next case. The Word list
  // has dropped read.txt by the time Excel gets it, so the name stays plain; it still holds
  // pic.gif when PowerPoint gets that, hence pic1.gif.
  const struct {
    const char* window;
    const char* input;
    const char* output;
    std::int32_t type;
  } cases[] = {
      {"frmDocConv", "notes.rtf", "notes.doc", MASK_DOCTYPE_DOC},
      {"frmDocConv", "read.txt", "read.txt", MASK_DOCTYPE_TXT},
      {"frmDocConv", "pic.gif", "pic.gif", MASK_DOCTYPE_OTHER},
      {"frmXlsConv", "book.XLS", "book.xls", MASK_DOCTYPE_XLS},
      {"frmXlsConv", "read.txt", "read.txt", MASK_DOCTYPE_TXT},
      {"frmPptConv", "talk.ppt", "talk.ppt", MASK_DOCTYPE_PPT},
      // The Word list still holds pic.gif: two lists never share an output.
      {"frmPptConv", "pic.gif", "pic1.gif", MASK_DOCTYPE_OTHER},
  };
  for (const auto& c : cases) {
    BatchWindow& window = program.Window(c.window);
    // Empties this window's list only, so that row 0 below is the file just dropped.
    window.MenuProc("IDM_EDIT_DELETEALL");
    vok::DropPaths(window.list(), {program.Path(QStringLiteral("in/") + c.input)});
    QCOMPARE(window.list().rows().Count(), 1);
    QCOMPARE(QFileInfo(window.list().rows().Output(0)).fileName(), QString(c.output));
    QCOMPARE(vok::DocType(window.list().rows().RowWord(0)), c.type);
  }
}

void OfficeRunsTest::phraseCheckTurnsThePhraseOptionOffForOneRun() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("in/a.xls", "x");
  program.Write("in/a.doc", "x");
  program.route.AddDocument(program.Path("in/a.xls"), DocumentKind::kWorkbook);
  program.route.AddDocument(program.Path("in/a.doc"), DocumentKind::kText);
  QVERIFY(!CheckPCTOK());  // no user phrase table is loaded
  // Excel runs first and Word second on one program, so the journal gathers both runs. The second
  // digit tells them apart: 1011 is without phrases, 1111 with them.
  for (const char* name : {"frmXlsConv", "frmDocConv"}) {
    BatchWindow& window = program.Window(name);
    window.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified, codes and phrases
    // Comparing through QString compares the characters; two const char pointers would be compared
    // as addresses.
    const bool excel = name == QString("frmXlsConv");
    const QString input = program.Path(excel ? "in/a.xls" : "in/a.doc");
    window.list().rows().Append({{input,
                                  program.Path("out/" + QFileInfo(input).fileName()),
                                  excel ? MASK_DOCTYPE_XLS : MASK_DOCTYPE_DOC,
                                  {}}});
    // Cleared before each run, because the message left by the Excel run would otherwise make the
    // Word check fail.
    gvLastMsg.clear();
    window.MenuProc("IDM_FILE_RUN");
    if (excel) {
      QCOMPARE(gvLastMsg, QString("...PCT none active. bPhrase = False"));
      // The run switches off the window's option value and leaves the boxes as they are. That is
      // why GetConvertOption, which reads the boxes, brings back -1, the value for "on".
      QCOMPARE(window.bPhrase, qint16(0));
      // The next run reads the boxes again.
      QVERIFY(window.GetConvertOption());
      QCOMPARE(window.bPhrase, qint16(-1));
    } else {
      QVERIFY(gvLastMsg.isEmpty());
    }
  }
  // The Excel run went without phrases, the Word run (which makes no check) with them.
  QCOMPARE(program.route.journal, (QStringList{"Init Excel", "ConvertXLS a.xls 1011", "Exit Excel",
                                               "ConvertDOC a.doc 1111"}));
}

// Runs two windows one after the other as the scheduler would, with the main window disabled
// beforehand, and follows its enabled state during and after each run.
void OfficeRunsTest::scheduledRunLeavesTheMainWindowEnabled() {
  Program program;
  program.Write("in/a.ppt", "x");
  program.Write("in/b.doc", "x");
  program.route.AddDocument(program.Path("in/a.ppt"), DocumentKind::kPresentation);
  program.route.AddDocument(program.Path("in/b.doc"), DocumentKind::kText);
  BatchWindow& ppt = program.Window("frmPptConv");
  BatchWindow& doc = program.Window("frmDocConv");
  ppt.list().rows().Append(
      {{program.Path("in/a.ppt"), program.Path("out/a.ppt"), MASK_DOCTYPE_PPT, {}}});
  doc.list().rows().Append(
      {{program.Path("in/b.doc"), program.Path("out/b.doc"), MASK_DOCTYPE_DOC, {}}});
  {
    // Covers both runs and ends with the block, before the final checks.
    vok::UnattendedRun unattended;
    // As the scheduler's tick does while it runs the project's windows.
    program.main->setEnabled(false);
    // The outcome is tested for presence first, since its members may be read only if there is
    // one.
    const auto outcome = ppt.RunScheduled();
    QVERIFY(outcome && outcome->completed && outcome->failedRows == 0);
    // The run ends with the main window enabled although it was disabled on entry, so the Word run
    // below starts from a different state than this one did.
    QVERIFY(program.main->isEnabled());
    QVERIFY(doc.RunScheduled());
  }
  // The PowerPoint run kept the main window disabled while it lasted; the
  // Word run after it found it enabled and left it so.
  QCOMPARE(program.route.mainEnabled, (QList<bool>{false, true}));
  QVERIFY(program.main->isEnabled());
  QVERIFY(ErrLog().isEmpty());
}

// Each window after a run with done, failed and pending rows.
void OfficeRunsTest::screenshots() {
  // Pictures are taken only on request: without the variable the test passes and does nothing.
  const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.main->show();
  const struct {
    const char* window;
    const char* ext;
  } windows[] = {{"frmDocConv", "doc"}, {"frmXlsConv", "xls"}, {"frmPptConv", "ppt"}};
  for (const auto& w : windows) {
    BatchWindow& window = program.Window(w.window);
    QList<vok::BatchListModel::Job> jobs;
    const std::int32_t type = TypeOfList(w.window);
    for (const char* name : {"报告", "预算", "bad", "说明"}) {
      const QString file = QStringLiteral("in/%1.%2").arg(QString::fromUtf8(name), w.ext);
      program.Write(file, "x");
      // The "bad" file stays unregistered so that the picture includes a failed row among the
      // converted ones.
      if (QString(name) != "bad")
        program.route.AddDocument(program.Path(file), KindOfList(w.window));
      jobs.append(
          {program.Path(file), program.Path("out/" + QFileInfo(file).fileName()), type, {}});
    }
    program.Write("in/readme.txt", kGb);
    jobs.append(
        {program.Path("in/readme.txt"), program.Path("out/readme.txt"), MASK_DOCTYPE_TXT, {}});
    jobs.append({program.Path("in/logo.png"), program.Path("in/logo.png"), 0, {}});
    window.list().rows().Append(jobs);
    window.MenuProc("IDM_FILE_RUN");
    // Added after the run, so these rows stay pending in the picture. The "later" file is not even
    // written, which does not matter as no further run follows.
    program.Write("in/new.txt", kGb);
    window.list().rows().Append(
        {{program.Path("in/new.txt"), program.Path("out/new.txt"), MASK_DOCTYPE_TXT, {}},
         {program.Path("in/later." + QString(w.ext)),
          program.Path("out/later." + QString(w.ext)),
          type,
          {}}});
    // One picture for each window, named after it, as in frmDocConv_after_run.png. The folder has
    // to exist already, since saving does not create it and a failed save fails the test.
    QVERIFY(program.main->grab().save(dir + QStringLiteral("/%1_after_run.png").arg(w.window)));
  }
}

// Supplies main with an application object, which the windows need. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(OfficeRunsTest)
#include "office_runs_test.moc"
