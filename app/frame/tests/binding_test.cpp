// The engine binding and the shared conversion routines, against a stand-in
// engine (fake_engine.cc) that records its calls. The program folder points at
// the stand-in's folder.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "frame/conversions.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// A steering export of the stand-in, called through the binding itself.
template <class Result, class... Args>
Result Fake(const char* name, Args... args) {
  using Pointer = Result (*)(Args...);
  // The pointer type is built from the arguments as passed, with no declaration to check them
  // against. They must have the export's exact types, which is why callers write int(VOK_E_OPEN)
  // and name the result type.
  return reinterpret_cast<Pointer>(vok::EngineLibrary::instance().resolve(name))(args...);
}

int FakeInt(const char* name) { return Fake<int>(name); }

}  // namespace

class BindingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test runs this before each case and each data row, so no case starts with a live result
  // from the one before.
  void init() {
    ghStmt = reinterpret_cast<VokHandle>(0x5157);  // the stand-in ignores the statement
    ReleaseResult(ghConvResult);
  }

  // Types 4 to 7 map to directions 1, 2, 0 and 3. For 4 and 6, option 0 turns phrases on (-1) and
  // 2 turns them off. For 5 and 7 the options are 4 and 3, and their switch values are opposite:
  // 5/4 gives -1 but 7/4 gives 0.
  void convertUStringChoosesDirectionAndPhraseSwitch_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("phrase");
    QTest::newRow("4/0 T->S with phrases") << 4 << 0 << 1 << -1;
    QTest::newRow("4/2 T->S code only") << 4 << 2 << 1 << 0;
    QTest::newRow("5/4 T->T") << 5 << 4 << 2 << -1;
    QTest::newRow("5/3 T->T other way") << 5 << 3 << 2 << 0;
    QTest::newRow("6/0 S->T with phrases") << 6 << 0 << 0 << -1;
    QTest::newRow("6/2 S->T code only") << 6 << 2 << 0 << 0;
    QTest::newRow("7/4 S->S switch clear") << 7 << 4 << 3 << 0;
    QTest::newRow("7/3 S->S switch set") << 7 << 3 << 3 << -1;
    // A type outside the table still converts, with direction 0 and the switch off, although
    // option 0 turns phrases on for types 4 and 6.
    QTest::newRow("unknown type") << 9 << 0 << 0 << 0;
  }
  void convertUStringChoosesDirectionAndPhraseSwitch() {
    QFETCH(int, type);
    QFETCH(int, option);
    QFETCH(int, direction);
    QFETCH(int, phrase);
    // Starts at a value no call returns here, so the 0 below proves that success is written too.
    int failure = -99;
    QCOMPARE(ConvertUString("abc汉", type, option, &failure), QString("ABC汉"));
    QCOMPARE(failure, 0);
    QCOMPARE(FakeInt("fake_last_direction"), direction);
    QCOMPARE(FakeInt("fake_last_phrase"), phrase);
    // The count is in UTF-16 units: "abc汉" has 4, though it takes 6 bytes in UTF-8.
    QCOMPARE(FakeInt("fake_last_count"), 4);
  }

  void anEmptyTextCallsNothing() {
    // Leaves a live result behind, so the last check can show that an empty text does not release
    // it.
    ConvertUString("x", 4, 0);
    const VokHandle before = ghConvResult;
    const int calls = FakeInt("fake_conversions");
    int failure = -99;
    QCOMPARE(ConvertUString("", 4, 0, &failure), QString());
    QCOMPARE(failure, 0);
    QCOMPARE(FakeInt("fake_conversions"), calls);
    QCOMPARE(ghConvResult, before);
  }

  void eachConversionReleasesThePreviousResult() {
    ConvertUString("one", 4, 0);
    const VokHandle first = ghConvResult;
    ConvertUString("two", 6, 0);
    QCOMPARE(FakeInt("fake_live_results"), 1);
    QCOMPARE(VokC::_VokGetUniLen(ghConvResult), 3);
    // The new result may reuse the old one's memory; a different handle is dead.
    if (ghConvResult != first) QCOMPARE(VokC::_VokCloseHandle(first), int(VOK_E_HANDLE));
  }

  // Both outcomes return an empty string; only the failure code separates them. The earlier result
  // is released even though the new conversion gives none, so no stale handle is left to read.
  void anEngineFailureIsToldApartFromAnEmptyText() {
    ConvertUString("before", 4, 0);
    Fake<void>("fake_fail_next", int(VOK_E_NO_TABLE));
    int failure = 0;
    QCOMPARE(ConvertUString("abc", 4, 0, &failure), QString());
    QCOMPARE(failure, int(VOK_E_NO_TABLE));
    QCOMPARE(ghConvResult, nullptr);
    QCOMPARE(FakeInt("fake_live_results"), 0);
  }

  // bCode and bB52GB choose the type. With bCode the phrase value is 1 or 0 by bPhrase, and bL2R
  // has no effect; without it the value is 3 or 2 by bL2R.
  void executeFileConvChoosesTypeAndPhraseSwitch_data() {
    QTest::addColumn<bool>("bCode");
    QTest::addColumn<bool>("bPhrase");
    QTest::addColumn<bool>("bB52GB");
    QTest::addColumn<bool>("bL2R");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("phrase");
    QTest::newRow("Big5->GB2312 with phrases") << true << true << true << false << 0 << 1;
    QTest::newRow("Big5->GB2312 code only") << true << false << true << true << 0 << 0;
    QTest::newRow("Big5->Big5 L2R") << false << false << true << true << 1 << 3;
    QTest::newRow("Big5->Big5 R2L") << false << true << true << false << 1 << 2;
    // Keeping the script always runs the phrase pass, bPhrase or not.
    QTest::newRow("GB2312->GB2312 without bPhrase") << false << false << false << false << 2 << 2;
    QTest::newRow("GB2312->GB2312 L2R") << false << false << false << true << 2 << 3;
    QTest::newRow("GB2312->Big5 with phrases") << true << true << false << false << 3 << 1;
    QTest::newRow("GB2312->Big5 code only") << true << false << false << true << 3 << 0;
  }
  void executeFileConvChoosesTypeAndPhraseSwitch() {
    QFETCH(bool, bCode);
    QFETCH(bool, bPhrase);
    QFETCH(bool, bB52GB);
    QFETCH(bool, bL2R);
    QFETCH(int, type);
    QFETCH(int, phrase);
    QCOMPARE(ExecuteFileConv("/in/甲.txt", "/out/甲.txt", bCode, bPhrase, bB52GB, bL2R, true), 0);
    QCOMPARE(FakeInt("fake_last_type"), type);
    QCOMPARE(FakeInt("fake_last_phrase"), phrase);
    // The last argument, true here, reaches the engine as -1; the next case passes false and
    // expects 0.
    QCOMPARE(FakeInt("fake_last_mark"), -1);
    QCOMPARE(QString::fromUtf8(Fake<const char*>("fake_last_input")), QString("/in/甲.txt"));
    QCOMPARE(QString::fromUtf8(Fake<const char*>("fake_last_output")), QString("/out/甲.txt"));
  }

  void executeFileConvReturnsTheEngineResult() {
    Fake<void>("fake_fail_next", int(VOK_E_OPEN));
    QCOMPARE(ExecuteFileConv("/in/a.htm", "/out/a.htm", true, true, true, false, false),
             int(VOK_E_OPEN));
    QCOMPARE(FakeInt("fake_last_mark"), 0);
  }

  // The same file is given once under its own name and once through a link, so comparing the path
  // strings would miss the second. Both must be refused before the engine is called, since writing
  // the output could destroy the input still being read.
  void executeFileConvNeverHandsTheEngineOneFileTwice() {
    QTemporaryDir folder;
    const QString file = folder.filePath("a.txt");
    QVERIFY(vok::WriteBytes(file, "text"));
    QVERIFY(QFile::link(file, folder.filePath("b.txt")));
    const int calls = FakeInt("fake_file_calls");
    QCOMPARE(ExecuteFileConv(file, file, true, true, true, false, false), int(VOK_E_ARG));
    QCOMPARE(ExecuteFileConv(file, folder.filePath("b.txt"), true, true, true, false, false),
             int(VOK_E_ARG));
    QCOMPARE(FakeInt("fake_file_calls"), calls);
    // The refusal must also leave the content alone, not just return the error.
    QCOMPARE(vok::ReadBytes(file), QByteArray("text"));
  }

  void aMissingExportIsAFailureNamingIt() {
    try {
      VokHandle search = nullptr;
      VokC::_VokPhraseSearch(ghStmt, "x", &search);
      QFAIL("no failure");
    } catch (const vok::AppFailure& e) {
      QCOMPARE(e.failure().number, 453);
      QVERIFY(e.failure().text.contains("_VokPhraseSearch"));
      QVERIFY(e.failure().text.contains("libVokC.so"));
    }
  }
};

QTEST_GUILESS_MAIN(BindingTest)
#include "binding_test.moc"
