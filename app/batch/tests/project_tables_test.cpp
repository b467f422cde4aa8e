// The phrase-table list in a project, against the real engine: the current
// table is saved with its marker and found again by its path.
#include <QString>
#include <QTest>

#include "batch/project_file.h"
#include "frame/engine_binding.h"
#include "phrase/pct_list.h"
#include "program/project_windows.h"
#include "testsupport/manager_fixture.h"
#include "testsupport/test_folder.h"

// Makes the third of three tables current, saves the project and parses the saved bytes directly,
// so the marker in the file is checked apart from the code that loads it. The project is then
// shown in the same manager, whose current table and row marks must both come out at index 2.
class ProjectTablesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theCurrentTableIsFoundByItsPath() {
    vok::test::ManagerFixture f;
    f.tables = {{"a.pct", {}}, {"b.pct", {}}, {"c.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.mgr->MakeTableCurrent(2);
    const QString project = f.folder.file("tables.qmj");
    QVERIFY(PrjFileSave(project));
    const std::optional<vok::Project> saved = vok::ParseProject(vok::ReadBytes(project));
    QVERIFY(saved);
    QCOMPARE(saved->tables.size(), 3);
    QVERIFY(saved->tables[2].current && !saved->tables[0].current);
    QCOMPARE(saved->tables[2].path, f.PathOf("c.pct"));

    // Another table must be current here, or index 2 below would be left over rather than loaded.
    f.mgr->MakeTableCurrent(0);
    PrjFileShow(project);
    QCOMPARE(giCurPCT(), 2);
    const vok::PctListModel& tables = f.mgr->tables();
    QVERIFY(tables.RowWord(2) & MASK_PCT_SELECT);
    QVERIFY(!(tables.RowWord(0) & MASK_PCT_SELECT));
    QVERIFY(f.ui->messages.isEmpty());
  }
};

QTEST_MAIN(ProjectTablesTest)
#include "project_tables_test.moc"
