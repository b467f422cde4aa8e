// The runs of the HTML and text-file windows against the real engine: each
// family of the text-file run, its tagged two-step route, the HTML run over a
// small site, the failures that mark only their row, and the scroll rule.
#include "fileconv/file_runs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/extensions.h"
#include "batch/file_identity.h"
#include "batch/list_pictures.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/run_scroller.h"
#include "batch/tests/dialog_helpers.h"
#include "fileconv/file_windows.h"
#include "frame/app_state.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "office/office_route.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/batch_program.h"
#include "testsupport/engine_tables.h"
#include "testsupport/list_drop.h"
#include "testsupport/progress_watch.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;
using vok::ReadBytes;
using vok::WriteBytes;
using vok::test::Child;
using vok::test::Click;
using vok::test::CloseFromTitleBar;
using vok::test::Type;

namespace {

const QByteArray kBig5 = QByteArray::fromHex("a4a4b0ea");  // 中國
const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");    // 中国
const QByteArray kMark = QByteArray::fromHex("fffe");
QByteArray Le(const char16_t* text) {
  return QByteArray(reinterpret_cast<const char*>(text),
                    std::char_traits<char16_t>::length(text) * 2);
}

QString ErrLog() { return QString::fromUtf8(ReadBytes(ErrFile())); }

// The program with its windows; the real engine and tables are started once.
struct Program : vok::test::BatchProgram {
  frmSpecConv& Spec(int input, int output, int phrase) {
    auto& window = static_cast<frmSpecConv&>(Window("frmSpecConv"));
    window.cbInput->setCurrentIndex(input);
    window.cbOutput->setCurrentIndex(output);
    window.cbPhraseConv->setCurrentIndex(phrase);
    return window;
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QVERIFY(BatchProgram::Write(name, bytes));
  }
};

// The words and state texts of a list, in order.
QList<std::int32_t> Words(BatchWindow& window) {
  QList<std::int32_t> words;
  for (int row = 0; row < window.list().rows().Count(); ++row)
    words << window.list().rows().RowWord(row);
  return words;
}

// The message lines of the error log's records of a procedure, in order.
QStringList RecordTexts(const QString& log, const QString& procedure) {
  QStringList texts;
  const QStringList lines = log.split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i + 3 < lines.size(); ++i)
    if (lines[i] == QStringLiteral("处理程序: (") + procedure + ')') texts << lines[i + 3].mid(5);
  return texts;
}

// The cell of a list row, as the pointer finds it.
QPoint CellCentre(BatchWindow& window, int row, int column) {
  vok::BatchFileList& list = window.list();
  list.scrollTo(list.rows().index(row, column));
  return list.visualRect(list.rows().index(row, column)).center();
}

// The tooltip the list shows with the pointer resting on the cell.
QString ListToolTip(BatchWindow& window, int row, int column) {
  QToolTip::hideText();
  QWidget* viewport = window.list().viewport();
  const QPoint at = CellCentre(window, row, column);
  QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
  QCoreApplication::sendEvent(viewport, &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void ClickRow(BatchWindow& window, int row) {
  QTest::mouseClick(window.list().viewport(), Qt::LeftButton, {},
                    CellCentre(window, row, vok::BatchListModel::kInputColumn));
}

}  // namespace

class FileRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void specBoxes();
  void textFamilies_data();
  void textFamilies();
  void charactersWrittenAsQuestionMarksFailTheRow_data();
  void charactersWrittenAsQuestionMarksFailTheRow();
  void taggedWordRowGoesThroughADoubleByteCopy();
  void textWindowRunMarksEachRow();
  void htmlSiteRun();
  void htmlDialogAnswers();
  void htmlFolderAddTakesTheFolderRunsNames();
  void htmlPagesOfADeclaredCharset();
  void htmlTypeAndOutputCommands();
  void htmlFailuresMarkOnlyTheirRow();
  void theBarMovesThroughTheListAndALargeFile();
  void wordRowsTakeTheWordRoute();
  void sameFileIsRefused();
  void nonRegularInputsFailAtOnce();
  void scrollRule();
  void screenshots();
};

void FileRunsTest::initTestCase() {
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
}

// The three boxes as loading leaves them, the phrase items of every pair
// chosen with the keyboard, and the rules for a box without a choice.
void FileRunsTest::specBoxes() {
  Program program;
  auto& window = static_cast<frmSpecConv&>(program.Window("frmSpecConv"));
  const auto items = [](QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  QCOMPARE(items(window.cbInput),
           (QStringList{"繁体Big5", "繁体Unicode", "简体GB", "简体Unicode"}));
  QCOMPARE(items(window.cbOutput),
           (QStringList{"简体GB", "简体Unicode", "繁体Big5", "繁体Unicode"}));
  QCOMPARE(window.cbPhraseConv->currentText(), QString("转码与转词"));

  const auto choose = [](QComboBox* box, int index) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
  };
  const QStringList change{"转码与转词", "只转码"};
  const QStringList usage{"繁体用词最佳化", "简体用词最佳化"};
  for (int in = 0; in < 4; ++in) {
    for (int out = 0; out < 4; ++out) {
      const bool sameScript = (in < 2) == (out >= 2);
      // Either box's change refills the phrase box and selects its first item.
      for (QComboBox* box : {window.cbInput, window.cbOutput}) {
        choose(window.cbInput, box == window.cbInput ? (in + 1) % 4 : in);
        choose(window.cbOutput, box == window.cbOutput ? (out + 1) % 4 : out);
        choose(window.cbPhraseConv, 1);
        choose(box, box == window.cbInput ? in : out);
        QCOMPARE(items(window.cbPhraseConv), sameScript ? usage : change);
        QCOMPARE(window.cbPhraseConv->currentIndex(), 0);
      }
    }
  }

  // Big5 to Traditional Unicode, Simplified usage: type 10, phrase flag 1.
  choose(window.cbInput, 0);
  choose(window.cbOutput, 3);
  choose(window.cbPhraseConv, 1);
  QVERIFY(window.GetSpecConvOptions());
  QCOMPARE((QList<int>{window.nIOD, window.nIOP, window.bCode, window.bB52GB, window.bPhrase,
                       window.bL2R}),
           (QList<int>{10, 1, -1, -1, -1, -1}));
  // No output choice: type and flag stay; the options follow the old flag.
  choose(window.cbInput, 2);
  window.cbOutput->setCurrentIndex(-1);
  QVERIFY(window.GetSpecConvOptions());
  QCOMPARE((QList<int>{window.nIOD, window.nIOP, window.bCode, window.bB52GB, window.bPhrase,
                       window.bL2R}),
           (QList<int>{10, 1, -1, 0, -1, -1}));
  // No input choice: nothing changes.
  choose(window.cbOutput, 2);
  window.cbInput->setCurrentIndex(-1);
  QVERIFY(window.GetSpecConvOptions());
  QCOMPARE((QList<int>{window.nIOD, window.nIOP, window.bB52GB}), (QList<int>{10, 1, 0}));
}

void FileRunsTest::textFamilies_data() {
  QTest::addColumn<int>("input");
  QTest::addColumn<int>("output");
  QTest::addColumn<QByteArray>("in");
  QTest::addColumn<QByteArray>("out");
  // Phrase position 1 everywhere: codes only, or the Simplified-usage pass
  // for same-script pairs; the tables hold no user phrases.
  QTest::newRow("Big5 to GB, zero byte and CR LF")
      << 0 << 0 << kBig5 + QByteArray("a\0b\r\n", 5) << kGb + "a b\r\n";
  QTest::newRow("GB to Traditional Unicode: mark written") << 2 << 3 << kGb << kMark + Le(u"中國");
  QTest::newRow("Big5 to Simplified Unicode") << 0 << 1 << kBig5 << kMark + Le(u"中国");
  QTest::newRow("Simplified Unicode with mark to Big5") << 3 << 2 << kMark + Le(u"中国") << kBig5;
  QTest::newRow("Simplified Unicode without mark keeps its first character")
      << 3 << 2 << Le(u"中国") << kBig5;
  QTest::newRow("Simplified Unicode in UTF-8 is read as UTF-8")
      << 3 << 2 << QByteArray("中国") << kBig5;
  QTest::newRow("Traditional Unicode to Simplified Unicode")
      << 1 << 1 << kMark + Le(u"中國") << kMark + Le(u"中国");
  QTest::newRow("UTF-8 with its mark to Traditional Unicode")
      << 3 << 3 << QByteArray("\xEF\xBB\xBF中国") << kMark + Le(u"中國");
}

void FileRunsTest::textFamilies() {
  QFETCH(int, input);
  QFETCH(int, output);
  QFETCH(QByteArray, in);
  QFETCH(QByteArray, out);
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a.txt", in);
  frmSpecConv& window = program.Spec(input, output, 1);
  vok::DropPaths(window.list(), {program.Path("a.txt")});
  QCOMPARE(window.list().rows().Count(), 1);
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/a.txt")).toHex(), out.toHex());
  QVERIFY(vok::IsDone(window.list().rows().RowWord(0)));
  // Only the output is left in the output folder: no scratch file.
  QCOMPARE(QDir(program.Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

// A character of the other script converts; one the output code page holds
// comes out as itself; one it cannot hold is "?" and fails the row, with
// how many and where the first one is.
void FileRunsTest::charactersWrittenAsQuestionMarksFailTheRow_data() {
  QTest::addColumn<int>("input");
  QTest::addColumn<int>("output");
  QTest::addColumn<QByteArray>("in");
  QTest::addColumn<QByteArray>("out");
  QTest::addColumn<QString>("note");  // "": the row is done
  const QByteArray gbText = QByteArray::fromHex("bbcabaf3b5c4cdb7b7a2badcb8c9d4ef");
  QTest::newRow("Traditional Unicode quoting Simplified to GB")
      << 1 << 0 << kMark + Le(u"皇后的头发很干燥") << gbText << QString();
  QTest::newRow("Traditional Unicode to GB: katakana through Big5")
      << 1 << 0 << kMark + Le(u"中國ア") << kGb + "\xA5\xA2" << QString();
  const QString unheld = vok::ResString(vok::kUnheldNote);
  QTest::newRow("Traditional Unicode to GB: a Big5 mark GB lacks")
      << 1 << 0 << kMark + Le(u"中國\r\nx\u2027\u2027") << kGb + "\r\nx????"
      << unheld.arg(2).arg("GB2312").arg(2).arg(2);
  QTest::newRow("Simplified Unicode to Big5: katakana")
      << 3 << 2 << kMark + Le(u"中国ア") << kBig5 + "??" << unheld.arg(1).arg("Big5").arg(1).arg(3);
  QTest::newRow("Big5 to GB: a Big5 mark GB lacks")
      << 0 << 0 << kBig5 + "\xA1\x45" << kGb + "??" << unheld.arg(1).arg("GB2312").arg(1).arg(3);
  QTest::newRow("GB to Big5: katakana")
      << 2 << 2 << kGb + "\xA5\xA2" << kBig5 + "??" << unheld.arg(1).arg("Big5").arg(1).arg(3);
  QTest::newRow("GB to Traditional Unicode holds everything")
      << 2 << 3 << kGb + "\xA5\xA2" << kMark + Le(u"中國ア") << QString();
}

void FileRunsTest::charactersWrittenAsQuestionMarksFailTheRow() {
  QFETCH(int, input);
  QFETCH(int, output);
  QFETCH(QByteArray, in);
  QFETCH(QByteArray, out);
  QFETCH(QString, note);
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a.txt", in);
  frmSpecConv& window = program.Spec(input, output, 1);
  vok::DropPaths(window.list(), {program.Path("a.txt")});
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/a.txt")).toHex(), out.toHex());
  QCOMPARE(vok::IsDone(window.list().rows().RowWord(0)), note.isEmpty());
  if (!note.isEmpty()) QVERIFY2(ErrLog().contains(note), qPrintable(ErrLog()));
}

void FileRunsTest::taggedWordRowGoesThroughADoubleByteCopy() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("in/page.htm", "<html>" + kBig5 + "</html>");
  // A user's file of the name the old route used for its temporary file stays.
  program.Write("out/page.htmtmp", "mine");
  frmSpecConv& window = program.Spec(0, 1, 1);  // type 8
  QVERIFY(window.GetSpecConvOptions());
  QCOMPARE(window.nIOD, 8);
  // Beside it, a row whose input is gone (the first step fails) and one whose
  // output name holds a folder of the user's (written under a numbered name):
  // no scratch file stays.
  QVERIFY(QDir().mkpath(program.Path("out/folder.htm")));
  program.Write("in/other.htm", kBig5);
  constexpr std::int32_t kTagged = MASK_DOCTYPE_DOC | MASK_ADD_TAG;
  window.list().rows().Append({
      {program.Path("in/page.htm"), program.Path("out/page.htm"), kTagged, {}},
      {program.Path("in/gone.htm"), program.Path("out/gone.htm"), kTagged, {}},
      {program.Path("in/other.htm"), program.Path("out/folder.htm"), kTagged, {}},
  });
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(Words(window), (QList<std::int32_t>{kTagged | MASK_DONE, kTagged, kTagged | MASK_DONE}));
  QCOMPARE(window.list().rows().Output(2), program.Path("out/folder1.htm"));
  const QByteArray out = ReadBytes(program.Path("out/page.htm"));
  QVERIFY(out.startsWith(kMark));
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData() + 2),
                                          (out.size() - 2) / 2);
  QVERIFY2(text.contains("CHARSET=BIG5", Qt::CaseInsensitive), qPrintable(text));
  QVERIFY(text.contains("Zentrova"));
  QVERIFY(text.contains(u"<html>中国</html>"));
  QCOMPARE(ReadBytes(program.Path("out/page.htmtmp")), QByteArray("mine"));
  QCOMPARE(QDir(program.Path("out")).entryList(QDir::Files | QDir::Hidden),
           (QStringList{"folder1.htm", "page.htm", "page.htmtmp"}));
  QVERIFY(QDir(program.Path("out/folder.htm")).isEmpty());
}

void FileRunsTest::textWindowRunMarksEachRow() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a.txt", kBig5);
  program.Write("b.htm", kBig5);
  program.Write("c.txt", kBig5);
  frmSpecConv& window = program.Spec(0, 0, 1);
  vok::DropPaths(window.list(),
                 {program.Path("a.txt"), program.Path("b.htm"), program.Path("c.txt")});
  vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(Words(window), (QList<std::int32_t>{MASK_DOCTYPE_TXT | MASK_OPT_B52GB | MASK_OPT_CODE,
                                               MASK_OPT_B52GB | MASK_OPT_CODE,
                                               MASK_DOCTYPE_TXT | MASK_OPT_B52GB | MASK_OPT_CODE}));
  QFile::remove(program.Path("c.txt"));
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/a.txt")), kGb);
  QVERIFY(!QFile::exists(program.Path("out/b.htm")));
  // The missing input fails its row alone, which stays due.
  QVERIFY(vok::IsDone(rows.RowWord(0)) && vok::IsDone(rows.RowWord(1)));
  QVERIFY(!vok::IsDone(rows.RowWord(2)));
  QCOMPARE(rows.StateText(2), QString("."));
  QVERIFY(ErrLog().contains("ExecuteSpecConv"));
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->messages[0].text, vok::ResString(vok::kFileConvTitle) + "\r\n" +
                                     vok::ResString(vok::kRunStopped) + "\r\n" +
                                     vok::ResString(vok::kFailedRowCount) + "1\r\n" +
                                     vok::ResString(vok::kFailuresLoggedIn) + ErrFile());

  // The type dialog makes the page a text row; after clearing the marks it converts.
  window.list().SelectRow(1);
  ui->answerDialog([](QDialog& d) {
    d.findChild<QRadioButton*>("optTxt")->setChecked(true);
    d.findChild<QPushButton*>("cmdOK")->click();
    return d.result();
  });
  window.MenuProc("IDM_EDIT_TYPE");
  QVERIFY(rows.RowWord(1) & MASK_DOCTYPE_TXT);
  window.MenuProc("IDM_EDIT_CLEARTYPE");
  QFile::remove(program.Path("out/a.txt"));
  program.Write("c.txt", kBig5);
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/b.htm")), kGb);
  QCOMPARE(ReadBytes(program.Path("out/c.txt")), kGb);
  QVERIFY(QFile::exists(program.Path("out/a.txt")));

  // A second run converts nothing.
  for (const char* name : {"out/a.txt", "out/b.htm", "out/c.txt"})
    QFile::remove(program.Path(name));
  window.MenuProc("IDM_FILE_RUN");
  QVERIFY(QDir(program.Path("out")).isEmpty());
}

// The site through the window's open command and its folder dialog.
void FileRunsTest::htmlSiteRun() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QByteArray page = "<meta content=\"text/html; charset=gb2312\">" + kGb;
  program.Write("site/a.htm", page);
  program.Write("site/b.HTML", kGb);
  program.Write("site/c.gif", QByteArray("GIF89a\0\x01\xFF", 9));
  program.Write("site/sub/d.htm", kGb);
  BatchWindow& window = program.Window("frmHtmlConv");
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  ui->answerDialog([&](QDialog& d) {
    Type(d, "txtDir", program.Path("site"));
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_FILE_OPEN");
  vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(rows.Count(), 4);
  int text = 0;
  for (int row = 0; row < rows.Count(); ++row) {
    QVERIFY(rows.RowWord(row) & MASK_ADD_TAG);
    if (rows.RowWord(row) & MASK_DOCTYPE_TXT) ++text;
  }
  QCOMPARE(text, 3);
  QVERIFY(window.Button("RUN")->isEnabled());

  window.Button("RUN")->trigger();
  const QByteArray header =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=BIG5\">\r\n"
      "<META NAME=\"Zentrova\" CONTENT=\"Produced by Vokline product, ";
  const QByteArray a = ReadBytes(program.Path("out/site/a.htm"));
  QVERIFY2(a.startsWith(header), a.constData());
  QCOMPARE(a.count("\r\n"), 2);
  QVERIFY(a.endsWith("\">\r\n<meta content=\"text/html; charset=BIG5\">" + kBig5));
  QVERIFY(ReadBytes(program.Path("out/site/b.HTML")).startsWith(header));
  QVERIFY(ReadBytes(program.Path("out/site/b.HTML")).endsWith(kBig5));
  QCOMPARE(ReadBytes(program.Path("out/site/c.gif")), ReadBytes(program.Path("site/c.gif")));
  QVERIFY(ReadBytes(program.Path("out/site/sub/d.htm")).endsWith("\r\n" + kBig5));
  for (int row = 0; row < rows.Count(); ++row) QVERIFY(vok::IsDone(rows.RowWord(row)));
  QCOMPARE(ui->messages.size(), 1);
  QCOMPARE(ui->messages[0].text,
           vok::ResString(vok::kHtmlConvTitle) + "\r\n" + vok::ResString(vok::kRunStopped));
  QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kInformation);

  // A second run converts nothing; a scheduled one shows no message either.
  QVERIFY(QDir(program.Path("out")).removeRecursively());
  gbSchedRun = true;
  window.MenuProc("IDM_FILE_RUN");
  gbSchedRun = false;
  QVERIFY(!QFile::exists(program.Path("out")));
  QCOMPARE(ui->messages.size(), 1);
}

// The folder dialog's answers as the window sees them: the add-tag box, Cancel
// and a title-bar close after an earlier OK, and no output folder set.
void FileRunsTest::htmlDialogAnswers() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("site/a.htm", "<meta charset=gb2312>" + kGb);
  BatchWindow& window = program.Window("frmHtmlConv");
  ui->answerDialog([&](QDialog& d) {
    Type(d, "txtDir", program.Path("site"));
    Child<QCheckBox>(d, "chkAddTag")->setChecked(false);
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_FILE_OPEN");
  QCOMPARE(window.list().rows().Count(), 1);
  QCOMPARE(window.list().rows().RowWord(0) & (MASK_ADD_TAG | MASK_DOCTYPE_TXT), MASK_DOCTYPE_TXT);
  window.MenuProc("IDM_FILE_RUN");
  // Converted, with neither the charset lines nor a rewritten declaration.
  QCOMPARE(ReadBytes(program.Path("out/site/a.htm")), "<meta charset=gb2312>" + kBig5);

  // Reopened: the values of the last OK; Cancel and a title-bar close add nothing.
  QStringList seen;
  ui->answerDialog([&](QDialog& d) {
    seen << Child<QLineEdit>(d, "txtDir")->text()
         << QString::number(Child<QCheckBox>(d, "chkAddTag")->isChecked());
    Click(d, "cmdCancel");
    return d.result();
  });
  ui->answerDialog([&](QDialog& d) {
    CloseFromTitleBar(d);
    return d.result();
  });
  window.MenuProc("IDM_FILE_OPEN");
  window.MenuProc("IDM_FILE_OPEN");
  QCOMPARE(seen, (QStringList{program.Path("site"), "0"}));
  QCOMPARE(window.list().rows().Count(), 1);

  // An output folder left empty: string 1009, nothing added.
  vok::SharedOutputSettings() = {true, QString()};
  ui->answerDialog([&](QDialog& d) {
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_FILE_OPEN");
  QCOMPARE(window.list().rows().Count(), 1);
  QCOMPARE(ui->messages.size(), 2);
  QCOMPARE(ui->messages[1].text, vok::ResString(vok::kEmptyOutputFolder));
  QCOMPARE(ui->dialogsShown.size(), 4);
}

// The open command walks the folder as the folder run does: hidden files and
// folders are rows; a name that is not UTF-8, which no row can hold, is named.
void FileRunsTest::htmlFolderAddTakesTheFolderRunsNames() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  for (const char* name : {"site/a.htm", "site/.dotfile", "site/.hidden/secret.htm"})
    program.Write(name, kGb);
  const QByteArray site = QFile::encodeName(program.Path("site"));
  // Names Qt cannot spell, made through the bytes: one with FF, one in GB2312.
  for (const QByteArray& name : {QByteArray("/\xff.txt"), QByteArray("/\xd6\xd0.htm")})
    QCOMPARE(::link((site + "/a.htm").constData(), (site + name).constData()), 0);
  BatchWindow& window = program.Window("frmHtmlConv");
  ui->answerDialog([&](QDialog& d) {
    Type(d, "txtDir", program.Path("site"));
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_FILE_OPEN");
  QStringList inputs;
  for (int row = 0; row < window.list().rows().Count(); ++row)
    inputs << window.list().rows().Input(row);
  QCOMPARE(inputs, (QStringList{program.Path("site/.dotfile"), program.Path("site/a.htm"),
                                program.Path("site/.hidden/secret.htm")}));
  QCOMPARE(ui->messages.size(), 1);
  const QString named = ui->messages[0].text;
  QVERIFY2(named.startsWith(vok::ResString(vok::kNamesNotListed).arg(2)), qPrintable(named));
  QVERIFY2(named.contains(program.Path("site") + "/\\xff.txt"), qPrintable(named));
  QVERIFY2(named.contains(program.Path("site") + "/\\xd6\\xd0.htm"), qPrintable(named));
}

// A page that declares the other code page is converted from it when it is
// text of it, and fails otherwise; one that declares UTF-8 fails. Either
// failure names the declared charset.
void FileRunsTest::htmlPagesOfADeclaredCharset() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QByteArray gbPage = "<meta content=\"text/html; charset=gb2312\">" + kGb;
  program.Write("site/gb.htm", gbPage);
  program.Write("site/not-gb.htm", "<META CHARSET='GB2312'>\xA4\x40" + kBig5);
  program.Write("site/utf8.htm", "<meta charset=\"utf-8\">中国");
  program.Write("site/ascii.htm", "<meta charset=\"utf-8\">plain");
  program.Write("site/big5.htm", "<meta charset=big5>" + kBig5);
  BatchWindow& window = program.Window("frmHtmlConv");
  window.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified: a Big5 run
  QVERIFY(window.GetConvertOption());
  vok::BatchListModel& rows = window.list().rows();
  for (const char* name : {"gb.htm", "not-gb.htm", "utf8.htm", "ascii.htm", "big5.htm"})
    rows.Append({{program.Path(QString("site/") + name),
                  program.Path(QString("out/") + name),
                  MASK_DOCTYPE_TXT,
                  {}}});
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/gb.htm")), gbPage);
  QCOMPARE(ReadBytes(program.Path("out/big5.htm")), "<meta charset=big5>" + kGb);
  QCOMPARE(ReadBytes(program.Path("out/ascii.htm")), "<meta charset=\"utf-8\">plain");
  QVERIFY(!QFile::exists(program.Path("out/not-gb.htm")));
  QVERIFY(!QFile::exists(program.Path("out/utf8.htm")));
  QCOMPARE((QList<bool>{vok::IsDone(rows.RowWord(0)), vok::IsDone(rows.RowWord(1)),
                        vok::IsDone(rows.RowWord(2)), vok::IsDone(rows.RowWord(3)),
                        vok::IsDone(rows.RowWord(4))}),
           (QList<bool>{true, false, false, true, true}));
  const QString declared = vok::ResString(vok::kDeclaredCharsetNote);
  QVERIFY2(ErrLog().contains(declared.arg("GB2312", "Big5")), qPrintable(ErrLog()));
  QVERIFY2(ErrLog().contains(declared.arg("utf-8", "Big5")), qPrintable(ErrLog()));

  // A Big5 page in a GB2312 run: converted from Big5.
  rows.Append(
      {{program.Path("site/big5.htm"), program.Path("out/big5-b.htm"), MASK_DOCTYPE_TXT, {}}});
  window.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("out/big5-b.htm")), "<meta charset=big5>" + kBig5);
  QVERIFY(vok::IsDone(rows.RowWord(5)));
}

// The type and output editors of the HTML window: the HTML choice widens the
// extension list and types every listed file of it; the output editor offers
// the row's add-tag choice.
void FileRunsTest::htmlTypeAndOutputCommands() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("site/a.htm", kGb);
  program.Write("site/b.asp", kGb);
  program.Write("site/c.asp", kGb);
  BatchWindow& window = program.Window("frmHtmlConv");
  vok::DropPaths(window.list(), {program.Path("site")});
  vok::BatchListModel& rows = window.list().rows();
  QCOMPARE(rows.Count(), 3);
  QCOMPARE(rows.Input(1), program.Path("site/b.asp"));
  QCOMPARE(rows.RowWord(1) & vok::kDocTypeBits, 0);

  window.list().SelectRow(1);
  ui->answerDialog([&](QDialog& d) {
    Child<QPlainTextEdit>(d, "txtExt")->setPlainText("*.htm\n*.asp");
    d.findChild<QRadioButton*>("optHtml")->setChecked(true);
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_EDIT_TYPE");
  QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "asp"}));
  for (int row = 0; row < 3; ++row) QVERIFY(rows.RowWord(row) & MASK_DOCTYPE_TXT);
  QCOMPARE(dlgHtmlSelect::Instance().ExtText(), QString("*.htm\r\n*.asp"));

  window.list().SelectRow(0);
  bool tagOffered = false;
  ui->answerDialog([&](QDialog& d) {
    tagOffered = Child<QCheckBox>(d, "chkAddTag")->isVisibleTo(&d);
    Type(d, "txtOutput", program.Path("other/a.htm"));
    Child<QCheckBox>(d, "chkAddTag")->setChecked(false);
    Click(d, "cmdOK");
    return d.result();
  });
  window.MenuProc("IDM_EDIT_DIRSETTING");
  QVERIFY(tagOffered);
  QCOMPARE(rows.Output(0), program.Path("other/a.htm"));
  QVERIFY(!(rows.RowWord(0) & MASK_ADD_TAG));
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("other/a.htm")), kBig5);
  QVERIFY(ReadBytes(program.Path("out/site/b.asp")).contains("Zentrova"));
  gcolHtmlExt() = {"htm", "html"};
}

void FileRunsTest::htmlFailuresMarkOnlyTheirRow() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("site/gone.htm", kGb);
  program.Write("site/keep.htm", kGb);
  program.Write("site/pic.gif", "GIF");
  program.Write("site/ok.gif", "GIF");
  program.Write("site/ro.gif", "GIF");
  program.Write("blocker", "a file where a folder should be");
  // A read-only folder; root writes into any folder, so for root the place is
  // one of /proc, where no file can be made.
  QVERIFY(QDir().mkpath(program.Path("ro")));
  QVERIFY(QFile::setPermissions(program.Path("ro"), QFile::ReadOwner | QFile::ExeOwner));
  const QString readOnly = ::geteuid() == 0 ? QStringLiteral("/proc/self") : program.Path("ro");
  QVERIFY(QFile::link(program.Path("site/keep.htm"), program.Path("link.htm")));
  BatchWindow& window = program.Window("frmHtmlConv");
  QVERIFY(window.GetConvertOption());
  vok::BatchListModel& rows = window.list().rows();
  rows.Append({
      {program.Path("site/gone.htm"), program.Path("out/gone.htm"), MASK_DOCTYPE_TXT, {}},
      {program.Path("site/keep.htm"), program.Path("link.htm"), MASK_DOCTYPE_TXT, {}},
      {program.Path("site/pic.gif"), program.Path("blocker/pic.gif"), 0, {}},
      {program.Path("site/ok.gif"), program.Path("out/ok.gif"), 0, {}},
      {program.Path("site/ro.gif"), readOnly + "/ro.gif", 0, {}},
  });
  QFile::remove(program.Path("site/gone.htm"));
  window.MenuProc("IDM_FILE_RUN");
  // The link to the input is refused like the same path: failed, done, input intact.
  QCOMPARE(ReadBytes(program.Path("site/keep.htm")), kGb);
  QCOMPARE(Words(window),
           (QList<std::int32_t>{MASK_DOCTYPE_TXT, MASK_DOCTYPE_TXT | MASK_DONE, 0, MASK_DONE, 0}));
  for (int row : {0, 1, 2, 4}) QCOMPARE(rows.StateText(row), QString("."));
  QVERIFY(rows.StateText(3).isEmpty());
  QCOMPARE(ReadBytes(program.Path("out/ok.gif")), QByteArray("GIF"));
  QVERIFY(!QFile::exists(readOnly + "/ro.gif"));
  // Each failure has its record, the refused link too.
  QCOMPARE(ErrLog().count("ExecuteHtmlConv"), 4);
  QCOMPARE(ui->messages.size(), 1);  // the end message: the run went on to the end
  // Each failed row tells why where it is, in its record's words: its tooltip,
  // and the status bar while it is selected; a done row shows the window's status.
  const QStringList reasons = RecordTexts(ErrLog(), "ExecuteHtmlConv");
  QCOMPARE(reasons.size(), 4);
  const QList<int> failed{0, 1, 2, 4};
  for (qsizetype i = 0; i < failed.size(); ++i) {
    const int row = failed[i];
    QCOMPARE(ListToolTip(window, row, vok::BatchListModel::kStateColumn), reasons[i]);
    QCOMPARE(ListToolTip(window, row, vok::BatchListModel::kInputColumn),
             rows.Input(row) + '\n' + reasons[i]);
    ClickRow(window, row);
    QCOMPARE(program.main->StatusText(), reasons[i]);
  }
  QCOMPARE(ListToolTip(window, 3, vok::BatchListModel::kInputColumn), rows.Input(3));
  ClickRow(window, 3);
  QCOMPARE(program.main->StatusText(), vok::ResString(window.design().statusString));
  // A row made due again forgets why it failed.
  window.MenuProc("IDM_EDIT_CLEARTYPE");
  QCOMPARE(ListToolTip(window, 2, vok::BatchListModel::kInputColumn), rows.Input(2));
  QFile::setPermissions(program.Path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The bar as the user sees it: an HTML run of many pages moves it row by
// row (the rows before the current one of the rows to run); a large text
// file, which the engine converts in one step, shows it half full meanwhile.
void FileRunsTest::theBarMovesThroughTheListAndALargeFile() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  BatchWindow& html = program.Window("frmHtmlConv");
  QVERIFY(html.GetConvertOption());
  // Word documents of the list, each in an office that lets the windows
  // repaint while it converts, among pages.
  struct Route : vok::OfficeRoute {
    std::optional<vok::Failure> Convert(const std::string&, const QString& in, const QString& out,
                                        const vok::ConvertOptions&,
                                        vok::office::ProgressSink*) override {
      QCoreApplication::processEvents();
      return QFile::copy(in, out) ? std::nullopt
                                  : std::optional(vok::MakeFailure(vok::kPathFileAccess, out));
    }
  } route;
  vok::InstallOfficeRoute(&route);
  QList<vok::BatchListModel::Job> jobs;
  for (int i = 0; i < 8; ++i) {
    const QString name = QStringLiteral("site/p%1.%2").arg(i).arg(i % 2 ? "doc" : "htm");
    program.Write(name, kGb);
    jobs.append({program.Path(name),
                 program.Path("out/" + name),
                 i % 2 ? MASK_DOCTYPE_DOC : MASK_DOCTYPE_TXT,
                 {}});
  }
  html.list().rows().Append(jobs);
  {
    vok::test::ProgressWatch progress;
    html.MenuProc("IDM_FILE_RUN");
    vok::InstallOfficeRoute(nullptr);
    QCOMPARE(html.list().rows().StatePicture(7), vok::kBmpDone);
    // Each document is painted at its place: the rows before it of the eight.
    for (int row : {1, 3, 5, 7})
      QVERIFY2(progress.bar.contains(row * 100 / 8), qPrintable(vok::test::Joined(progress.bar)));
    QVERIFY2(std::is_sorted(progress.bar.begin(), progress.bar.end()),
             qPrintable(vok::test::Joined(progress.bar)));
  }
  {
    // 中國這 in Big5 (這 is no GB2312 pair), 2.4 MB.
    program.Write("large.txt", (kBig5 + QByteArray::fromHex("b36f") + "\r\n").repeated(300000));
    frmSpecConv& textWindow = program.Spec(0, 0, 1);
    vok::DropPaths(textWindow.list(), {program.Path("large.txt")});
    vok::test::ProgressWatch progress;
    textWindow.MenuProc("IDM_FILE_RUN");
    QCOMPARE(textWindow.list().rows().StatePicture(0), vok::kBmpDone);
    QVERIFY2(progress.bar.contains(50), qPrintable(vok::test::Joined(progress.bar)));
  }
}

void FileRunsTest::wordRowsTakeTheWordRoute() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a.doc", "word");
  program.Write("b.doc", "word");
  // The route lets events run: the list cannot change meanwhile, nor another run start.
  struct Route : vok::OfficeRoute {
    Program& program;
    QStringList calls;
    explicit Route(Program& p) : program(p) {}
    std::optional<vok::Failure> Convert(const std::string& pass, const QString& in,
                                        const QString& out, const vok::ConvertOptions& options,
                                        vok::office::ProgressSink*) override {
      calls << QStringLiteral("%1 %2>%3 %4%5%6%7")
                   .arg(QString::fromStdString(pass), QFileInfo(in).fileName(),
                        QFileInfo(out).fileName())
                   .arg(options.bCode)
                   .arg(options.bPhrase)
                   .arg(options.bB52GB)
                   .arg(options.bL2R);
      BatchWindow& html = program.Window("frmHtmlConv");
      for (const char* command : {"IDM_EDIT_DELETEALL", "IDM_FILE_RUN"}) html.MenuProc(command);
      vok::DropPaths(html.list(), {program.Path("a.doc")});
      if (html.list().rows().Count() == 2 && in.endsWith("a.doc")) return std::nullopt;
      return vok::SidedFailure(vok::kDamagedFile, vok::FailureSide::kInput, in);
    }
  } route(program);
  vok::InstallOfficeRoute(&route);
  BatchWindow& window = program.Window("frmHtmlConv");
  window.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified
  QVERIFY(window.GetConvertOption());
  window.list().rows().Append({
      {program.Path("a.doc"), program.Path("out/a.doc"), MASK_DOCTYPE_DOC, {}},
      {program.Path("b.doc"), program.Path("out/b.doc"), MASK_DOCTYPE_DOC, {}},
  });
  window.MenuProc("IDM_FILE_RUN");
  vok::InstallOfficeRoute(nullptr);
  QCOMPARE(route.calls,
           (QStringList{"ConvertDOC a.doc>a.doc 1111", "ConvertDOC b.doc>b.doc 1111"}));
  QCOMPARE(ui->messages.size(), 1);
  QVERIFY(ErrLog().contains("ExecuteHtmlConv"));
  QCOMPARE(Words(window), (QList<std::int32_t>{MASK_DOCTYPE_DOC | MASK_DONE, MASK_DOCTYPE_DOC}));
}

// A FIFO would hold a run for good and /dev/zero would never end: either
// fails its row at once with the reason, text and document rows alike, in
// the HTML list and in the text-file list.
void FileRunsTest::nonRegularInputsFailAtOnce() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  const QString fifo = program.Path("pipe.htm");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  struct Route : vok::OfficeRoute {
    int calls = 0;
    std::optional<vok::Failure> Convert(const std::string&, const QString&, const QString&,
                                        const vok::ConvertOptions&,
                                        vok::office::ProgressSink*) override {
      ++calls;
      return std::nullopt;
    }
  } route;
  vok::InstallOfficeRoute(&route);
  BatchWindow& html = program.Window("frmHtmlConv");
  QVERIFY(html.GetConvertOption());
  html.list().rows().Append({
      {"/dev/zero", program.Path("out/zero.htm"), MASK_DOCTYPE_TXT, {}},
      {fifo, program.Path("out/pipe.htm"), MASK_DOCTYPE_TXT, {}},
      {fifo, program.Path("out/pipe.doc"), MASK_DOCTYPE_DOC, {}},
      {"/dev/zero", program.Path("out/zero.gif"), 0, {}},
  });
  html.MenuProc("IDM_FILE_RUN");
  vok::InstallOfficeRoute(nullptr);
  QCOMPARE(route.calls, 0);
  QCOMPARE(Words(html),
           (QList<std::int32_t>{MASK_DOCTYPE_TXT, MASK_DOCTYPE_TXT, MASK_DOCTYPE_DOC, 0}));
  const QString reason = vok::FailureText(vok::kNotRegularFile);
  QCOMPARE(ErrLog().count(reason + " - "), 4);
  QVERIFY(ErrLog().contains(reason + " - " + vok::ResString(vok::kFailInput) + ": /dev/zero"));
  QVERIFY(!QFile::exists(program.Path("out/zero.htm")));

  frmSpecConv& textWindow = program.Spec(0, 0, 1);
  textWindow.list().rows().Append({{fifo,
                                    program.Path("out/pipe.txt"),
                                    MASK_DOCTYPE_TXT | MASK_OPT_B52GB | MASK_OPT_CODE,
                                    {}}});
  textWindow.MenuProc("IDM_FILE_RUN");
  QVERIFY(!vok::IsDone(textWindow.list().rows().RowWord(0)));
  QCOMPARE(ErrLog().count(reason + " - "), 5);
}

void FileRunsTest::sameFileIsRefused() {
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.Write("a.txt", kBig5);
  QVERIFY(QFile::link(program.Path("a.txt"), program.Path("b.txt")));
  QVERIFY(vok::IsSameFileOnDisk(program.Path("a.txt"), program.Path("./a.txt")));
  QVERIFY(vok::IsSameFileOnDisk(program.Path("a.txt"), program.Path("b.txt")));
  QVERIFY(!vok::IsSameFileOnDisk(program.Path("a.txt"), program.Path("c.txt")));
  frmSpecConv& window = program.Spec(0, 0, 1);
  QVERIFY(window.GetSpecConvOptions());
  window.list().rows().Append(
      {{program.Path("a.txt"), program.Path("sub/../b.txt"), MASK_DOCTYPE_TXT, {}}});
  window.MenuProc("IDM_FILE_RUN");
  QCOMPARE(ReadBytes(program.Path("a.txt")), kBig5);
  QCOMPARE(window.list().rows().RowWord(0), MASK_DOCTYPE_TXT | MASK_DONE);
  QCOMPARE(window.list().rows().StateText(0), QString("."));
}

void FileRunsTest::scrollRule() {
  // row, first row not in sight: the top row afterwards
  const int cases[][3] = {{12, 11, 5}, {9, 11, 1}, {10, 11, 3}, {2, 1, 1}, {3, 1, 6}};
  for (const auto& c : cases) QCOMPARE(vok::TopRowAfter(c[0], c[1]), c[2]);

  // Through a run: the last of many rows ends in sight.
  Program program;
  vok::ScopedScriptedDialogs ui;
  BatchWindow& window = program.Window("frmHtmlConv");
  QVERIFY(window.GetConvertOption());
  QList<vok::BatchListModel::Job> jobs;
  for (int i = 0; i < 60; ++i) {
    const QString name = QStringLiteral("f%1.bin").arg(i);
    program.Write(name, "x");
    jobs.append({program.Path(name), program.Path("out/" + name), 0, {}});
  }
  window.list().rows().Append(jobs);
  program.main->show();
  window.MenuProc("IDM_FILE_RUN");
  const QRect last = window.list().visualRect(window.list().rows().index(59, 0));
  QVERIFY(window.list().viewport()->rect().contains(last));
}

void FileRunsTest::screenshots() {
  const QString dir = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  Program program;
  vok::ScopedScriptedDialogs ui;
  program.main->show();
  // Laid out as the event loop leaves them.
  const auto shot = [&](QWidget& widget, const char* name) {
    QTest::qWait(100);
    QVERIFY(widget.grab().save(dir + "/" + name));
  };
  for (int i = 0; i < 4; ++i) program.Write(QStringLiteral("t%1.txt").arg(i), kBig5);
  program.Write("x.htm", kBig5);
  frmSpecConv& specConv = program.Spec(0, 2, 0);
  vok::DropPaths(specConv.list(),
                 {program.Path("t0.txt"), program.Path("t1.txt"), program.Path("t2.txt"),
                  program.Path("t3.txt"), program.Path("x.htm")});
  QFile::remove(program.Path("t3.txt"));
  specConv.MenuProc("IDM_FILE_RUN");
  shot(*program.main, "text_file_window.png");

  program.Write("site/a.htm", kGb);
  program.Write("site/b.html", kGb);
  program.Write("site/c.gif", "GIF");
  program.Write("site/sub/d.htm", kGb);
  BatchWindow& html = program.Window("frmHtmlConv");
  ui->answerDialog([&](QDialog& d) {
    Type(d, "txtDir", program.Path("site"));
    d.show();
    shot(d, "html_select_dialog.png");
    Click(d, "cmdOK");
    return d.result();
  });
  html.MenuProc("IDM_FILE_OPEN");
  shot(*program.main, "html_window_listed.png");

  html.MenuProc("IDM_FILE_RUN");
  shot(*program.main, "html_window_done.png");
}

QTEST_MAIN(FileRunsTest)
#include "file_runs_test.moc"
