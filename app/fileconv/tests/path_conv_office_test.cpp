// A folder tree with Office documents through the folder window, the real
// engine and the program's own office: a Word document, a workbook and a
// presentation converted in the tree, a document the Writer pass refuses
// logged while the walk goes on.
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "fileconv/file_windows.h"
#include "fileconv/path_conv.h"
#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "office/office_session.h"
#include "program/register_features.h"
#include "testsupport/engine_tables.h"
#include "testsupport/list_drop.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/stored_presentation.h"
#include "testsupport/test_folder.h"

using vok::ReadBytes;

namespace {

const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");    // 中国
const QByteArray kBig5 = QByteArray::fromHex("a4a4b0ea");  // 中國

// Every text of a document's stories and sheets' text cells, or of a presentation.
QString DocumentText(const QString& path) {
  vok::office::Office& office = vok::OfficeSession::Program().Remote();
  if (path.endsWith(".ppt")) {
    QString text;
    for (const std::string& line : vok::test::StoredPresentationLines(office, path.toStdString()))
      text += QString::fromStdString(line) + '\n';
    return text;
  }
  auto doc = office.Open(path.toStdString());
  std::u16string text;
  for (const vok::office::Story& story : doc->Stories())
    for (const vok::office::Text& run : story.body->Runs()) text += run;
  for (const auto& sheet : doc->Sheets())
    for (const vok::office::Cell& cell : sheet->TextCells()) text += cell.text;
  doc->Close();
  return QString::fromStdU16String(text);
}

const QByteArray kCompoundFile = QByteArray::fromHex("d0cf11e0a1b11ae1");

}  // namespace

class PathConvOfficeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void documentsOfATree();
  void emptyDocumentsOfATree();
};

void PathConvOfficeTest::initTestCase() {
  const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
  QVERIFY2(missing.isEmpty(), qPrintable(missing));
  QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
  QVERIFY2(QFile::exists(vok::ProgramFile("libvokoffice.so")), "the office component is not built");
}

void PathConvOfficeTest::documentsOfATree() {
  QTemporaryDir work;
  const auto path = [&](const QString& name) { return work.filePath(name); };
  QVERIFY(QDir().mkpath(path("tree/sub")));
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fodt", path("tree/sub/letter.doc")));
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fodp", path("tree/sub/deck.ppt")));
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fods", path("tree/sub/book.xls")));
  // An old word processor's name and today's: the office reads either by its content.
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fodt", path("tree/sub/memo.wri")));
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fodt", path("tree/sub/report.docx")));
  QVERIFY(vok::WriteBytes(path("tree/a.txt"), kGb));
  // A spreadsheet under a word-processor name: the Writer pass refuses it.
  QVERIFY(QFile::copy(VOK_OFFICE_SAMPLES "/sample.fods", path("tree/sheet.doc")));
  QVERIFY(vok::WriteBytes(path("tree/z.txt"), kGb));

  vok::ProgramFeatures parts;
  frmMain main(std::move(parts));
  InitUtility();
  LoadSharedPictures();
  gbOutputSettingOK() = true;
  vok::SharedOutputSettings() = {true, path("out")};
  vok::ScopedScriptedDialogs ui;
  vok::ScopedManualClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
  auto* window = qobject_cast<frmPathConv*>(main.Child(QStringLiteral("frmPathConv")));
  QVERIFY(window);
  main.SwitchForm(window);
  window->cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  window->chkConvMSOFiles->setChecked(true);
  vok::DropPaths(window->list(), {path("tree")});
  window->Button("RUN")->trigger();

  // The documents went through the office: Word, Excel and PowerPoint
  // files, their texts converted.
  QVERIFY(ReadBytes(path("out/tree/sub/letter.doc")).startsWith(kCompoundFile));
  const QString text = DocumentText(path("out/tree/sub/letter.doc"));
  QVERIFY2(text.contains(QStringLiteral("簡體漢字正文")), qPrintable(text));
  QVERIFY(ReadBytes(path("out/tree/sub/deck.ppt")).startsWith(kCompoundFile));
  const QString slides = DocumentText(path("out/tree/sub/deck.ppt"));
  QVERIFY2(slides.contains(QStringLiteral("文本簡體")), qPrintable(slides));
  QVERIFY(ReadBytes(path("out/tree/sub/book.xls")).startsWith(kCompoundFile));
  const QString cells = DocumentText(path("out/tree/sub/book.xls"));
  QVERIFY2(cells.contains(QStringLiteral("漢字")), qPrintable(cells));
  // A name no office format has gives a Word 97 file; today's format stays itself.
  QVERIFY(ReadBytes(path("out/tree/sub/memo.wri")).startsWith(kCompoundFile));
  QVERIFY(ReadBytes(path("out/tree/sub/report.docx")).startsWith("PK"));
  for (const char* name : {"out/tree/sub/memo.wri", "out/tree/sub/report.docx"}) {
    const QString converted = DocumentText(path(name));
    QVERIFY2(converted.contains(QStringLiteral("簡體漢字正文")), qPrintable(converted));
  }
  QCOMPARE(ReadBytes(path("tree/sub/letter.doc")),
           ReadBytes(QStringLiteral(VOK_OFFICE_SAMPLES "/sample.fodt")));

  // The document the Writer pass refuses: logged, waited for (30 x 0.1 s, on
  // the Office route only), the walk goes on, and the tree is not done.
  QVERIFY(!QFile::exists(path("out/tree/sheet.doc")));
  QCOMPARE(clock->slept, QList<int>(30, 100));
  QCOMPARE(ReadBytes(path("out/tree/a.txt")), kBig5);
  QCOMPARE(ReadBytes(path("out/tree/z.txt")), kBig5);
  QCOMPARE(window->list().rows().StateText(0), QString("."));
  QVERIFY(!vok::IsDone(window->list().rows().RowWord(0)));
  QVERIFY(QString::fromUtf8(ReadBytes(ErrFile())).contains("ConvertDOC"));
  QCOMPARE(ui->messages.size(), 1);
}

// Empty files under documents' names are no documents: each is logged with
// the reason, nothing is written for it, and the tree is not done.
void PathConvOfficeTest::emptyDocumentsOfATree() {
  QTemporaryDir work;
  const auto path = [&](const QString& name) { return work.filePath(name); };
  QVERIFY(QDir().mkpath(path("tree")));
  for (const char* name : {"tree/empty.xls", "tree/empty.doc", "tree/empty.ppt"})
    QVERIFY(vok::WriteBytes(path(name), {}));
  QVERIFY(vok::WriteBytes(path("tree/a.txt"), kGb));

  vok::ProgramFeatures parts;
  frmMain main(std::move(parts));
  gbOutputSettingOK() = true;
  vok::SharedOutputSettings() = {true, path("out")};
  vok::ScopedScriptedDialogs ui;
  vok::ScopedManualClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
  auto* window = qobject_cast<frmPathConv*>(main.Child(QStringLiteral("frmPathConv")));
  QVERIFY(window);
  main.SwitchForm(window);
  window->cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
  window->chkConvMSOFiles->setChecked(true);
  vok::DropPaths(window->list(), {path("tree")});
  window->Button("RUN")->trigger();

  for (const char* name : {"out/tree/empty.xls", "out/tree/empty.doc", "out/tree/empty.ppt"})
    QVERIFY2(!QFile::exists(path(name)), name);
  QCOMPARE(ReadBytes(path("out/tree/a.txt")), kBig5);
  QVERIFY(!vok::IsDone(window->list().rows().RowWord(0)));
  const QString log = QString::fromUtf8(ReadBytes(ErrFile()));
  for (const char* name : {"tree/empty.xls", "tree/empty.doc", "tree/empty.ppt"})
    QVERIFY2(
        log.contains(vok::SidedFailure(vok::kEmptyFile, vok::FailureSide::kInput, path(name)).text),
        qPrintable(log));
}

int main(int argc, char** argv) {
  // The office's profile in a folder of the test, the logs in another.
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  const QString built = vok::ProgramFolder();
  vok::TestProgramFolder folder;
  // The built engine, its tables and the office component, seen from the test's folder.
  for (const QFileInfo& file : QDir(built).entryInfoList(QDir::Files))
    if (!file.fileName().endsWith(".ERR") && !file.fileName().endsWith(".LOG"))
      QFile::link(file.absoluteFilePath(), folder.file(file.fileName()));
  PathConvOfficeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "path_conv_office_test.moc"
