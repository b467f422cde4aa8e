// The binding against the real engine in the program folder: the conversion
// round trip, the one live result, and the message of a missing library. The
// cases that need the engine's conversion or its tables fail while the engine
// lacks them.
#include "frame/engine_binding.h"

#include <QFile>
#include <QString>
#include <QTest>

#include "frame/conversions.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// Why the engine cannot take part yet; "" when it can.
QString MissingPart() {
  const char* needed[] = {"_VokCreateEnv",       "_VokCreateStmt", "_VokLoadCCT",
                          "_VokConvertStringUU", "_VokGetUniLen",  "_VokGetUniStr",
                          "_VokCloseHandle"};
  try {
    for (const char* name : needed) vok::EngineLibrary::instance().resolve(name);
  } catch (const vok::AppFailure& e) {
    return e.failure().text;
  }
  return vok::test::MissingEngineFile(vok::ProgramFolder());
}

}  // namespace

class EngineBindingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    missing_ = MissingPart();
    if (!missing_.isEmpty()) return;
    QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
  }

  void conversionRoundTrip_data() {
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("traditional");
    QTest::newRow("country") << "中华人民共和国"
                             << "中華人民共和國";
    QTest::newRow("mixed with ASCII") << "汉语 ABC 123"
                                      << "漢語 ABC 123";
  }
  void conversionRoundTrip() {
    QVERIFY2(missing_.isEmpty(), qPrintable(missing_));
    QFETCH(QString, simplified);
    QFETCH(QString, traditional);
    int failure = -99;
    QCOMPARE(ConvertUString(simplified, 6, 2, &failure), traditional);  // S->T, code only
    QCOMPARE(failure, 0);
    QCOMPARE(ConvertUString(traditional, 4, 2, &failure), simplified);  // T->S, code only
    QCOMPARE(failure, 0);
  }

  void oneLiveResultAfterTwoConversions() {
    QVERIFY2(missing_.isEmpty(), qPrintable(missing_));
    ConvertUString("汉字", 6, 2);
    const VokHandle first = ghConvResult;
    QVERIFY(first);
    ConvertUString("简体", 6, 2);
    QVERIFY(ghConvResult);
    // The second result may reuse the first one's memory; a different handle is dead.
    if (ghConvResult != first) QCOMPARE(VokC::_VokCloseHandle(first), int(VOK_E_HANDLE));
    QCOMPARE(VokC::_VokGetUniLen(ghConvResult), 2);
  }

  // Last: it closes the engine library.
  void aMissingLibraryIsAMessageNamingIt() {
    vok::EngineLibrary::instance().close();
    ghEnv = ghStmt = ghConvResult = nullptr;
    vok::TestProgramFolder empty;
    InitMain();
    vok::ScopedScriptedDialogs ui;
    const QString library = empty.file("libVokC.so");
    int failure = 0;
    QCOMPARE(ConvertUString("汉字", 6, 2, &failure), QString());
    QCOMPARE(failure, 48);
    const QString record = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QVERIFY2(record.contains("处理程序: (ConvertUString)\r\n运行错误, 代码:  48\r\n"),
             qPrintable(record));
    QVERIFY2(record.contains(library), qPrintable(record));
    try {
      VokC::_VokCreateEnv(&ghEnv);
      QFAIL("no failure");
    } catch (const vok::AppFailure& e) {
      QCOMPARE(e.failure().number, 48);
      QVERIFY(e.failure().text.startsWith(vok::FailureText(48) + " - "));
      QVERIFY(e.failure().text.contains(library));
    }
    QVERIFY(!vok::EngineLibrary::instance().isOpen());
  }

 private:
  QString missing_;
};

QTEST_GUILESS_MAIN(EngineBindingTest)
#include "engine_binding_test.moc"
