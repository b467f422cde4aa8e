// Whether phrase conversion can change anything, read from the phrase-table
// manager's list and the real engine's tables.
#include <QTest>

#include "batch/phrase_check.h"
#include "frame/engine_binding.h"
#include "phrase/pct_list.h"
#include "testsupport/manager_fixture.h"

using vok::test::ManagerFixture;

class CheckPctTest : public QObject {
  Q_OBJECT

 private slots:
  void phraseTablesThatCanChangeText() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}, {"empty.pct", {}}};
    QVERIFY2(f.folder.missing().isEmpty(), qPrintable(f.folder.missing()));
    QVERIFY2(f.Open(), qPrintable(f.why));
    vok::PctListModel& tables = f.mgr->tables();

    QVERIFY(CheckPCTOK());  // the manager of the program's main window
    QVERIFY(CheckPCTOK(&tables));
    QVERIFY(!CheckPCTOK(nullptr));  // no table list: nothing is enabled

    giCurPCT() = 1;  // the current table holds no item
    QVERIFY(!CheckPCTOK(&tables));
    giCurPCT() = 0;

    tables.SetUsed({0, 1}, false);  // items, but no table in use
    QVERIFY(!CheckPCTOK(&tables));
    tables.SetUsed({1, 1}, true);  // any table in use will do
    QVERIFY(CheckPCTOK(&tables));

    giCurPCT() = 5;  // outside the arrays: a failure, logged
    QVERIFY(!CheckPCTOK(&tables));
    QCOMPARE(f.ui->beeps, 1);
    giCurPCT() = 0;
  }
};

QTEST_MAIN(CheckPctTest)
#include "check_pct_test.moc"
