// The phrase-table manager window against the real engine: loading, the
// table list's commands, the saves around every command, the hand-over of
// the table order, and the menu state.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "frame/startup.h"
#include "frame/user_folders.h"
#include "phrase/frmPhraseMgr.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manager_fixture.h"

using vok::test::Big5;
using vok::test::FileItem;
using vok::test::ManagerFixture;
using vok::test::TableContents;

namespace {

// Five small tables a.pct to e.pct, each with one item naming its table.
QList<TableContents> FiveTables() {
  QList<TableContents> tables;
  for (const char* name : {"a", "b", "c", "d", "e"})
    tables.append({QString(name) + ".pct", {{1, QByteArray(name) + "1", QByteArray(name) + "2"}}});
  return tables;
}

// Turns the recorded messages into a list, so one comparison checks their texts, number and order.
QStringList Texts(const QList<vok::MessageRequest>& messages) {
  QStringList texts;
  for (const vok::MessageRequest& message : messages) texts << message.text;
  return texts;
}

// Runs the script once the pop-up menu is open, then closes it.
void WhenPopupOpens(std::function<void(QMenu&)> script) {
  // A zero timer waits for an event loop, so this has to be called before the mouse press that
  // opens the menu. The script then runs while the menu is open.
  QTimer::singleShot(0, [script] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Inside the lambda a failed check leaves just the lambda. The test is marked as failed, but
    // its function goes on.
    QVERIFY(menu);
    script(*menu);
    menu->close();
  });
}

// Gives null when the menu has no action of that name.
QAction* MenuAction(QMenu& menu, const QString& name) {
  for (QAction* action : menu.actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

}  // namespace

// A test fills in the fixture's tables, opens the window and then compares several views of one
// state. Rows() is the list on screen, with * at the current table; Arrays() gives names and
// statuses; EngineList() and SavedList() add the items, with ! before a disabled one. Commands go
// through MenuProc(), as from the menu. The screen order may differ from the engine's until
// ExitPhraseMgr() hands it over.
class PhraseMgrTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void loadingShowsTheTablesWithTheirStatusesAndTheFirstTablesItems() {
    ManagerFixture f;
    // A path longer than the 200 bytes older readers cut it to.
    const QString deep = f.folder.file(QString(60, 'x') + "/" + QString(60, 'y') + "/" +
                                       QString(60, 'z') + "/" + QString(40, 'w') + ".pct");
    QVERIFY(QDir().mkpath(QFileInfo(deep).path()));
    f.tables = {
        {"a.pct", {{1, "a1", "a2"}, {0, "a3", "a4"}}}, {"p.pct", {}}, {"q.pct", {}}, {deep, {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));

    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *", "p.pct 1001", "q.pct 1001",
                                    QFileInfo(deep).fileName() + " 1001"}));
    QCOMPARE(f.mgr->tables().Path(3), deep);
    // The second item was stored with flag 0, which shows as the leading "!".
    QCOMPARE(f.Items(), QStringList({"a1>a2", "!a3>a4"}));
    QCOMPARE(giCurPCT(), 0);
    QCOMPARE(f.mgr->mlstActive(), f.mgr->lstPhrase());
    QCOMPARE(f.main->StatusText(), vok::ResString(vok::kManagerTitle));
    QVERIFY(f.main->MenuItem("IDM_WINDOW_PHRASEMGR")->isChecked());
    QCOMPARE(f.main->MenuItem("IDM_FILE_OPEN")->text(), vok::ResString(vok::kOpenTableCaption));

    // The hand-over keeps the long path whole.
    f.Select(f.mgr->lstPCT(), 3, 3);
    // A changed order gives the hand-over something to do. The long path moves from row 3 to row 2
    // and must still be whole after it.
    f.mgr->MenuProc("IDM_EDIT_MOVEUP");
    QCOMPARE(f.mgr->ExitPhraseMgr(), 0);
    QCOMPARE(f.mgr->tables().Path(2), deep);
    QCOMPARE(f.Arrays().size(), 4);
    QVERIFY(f.ui->messages.isEmpty());
  }

  void statusesComeFromTheEngineWithTheirPictures() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    // Statuses as a list file gives them: the list reads them when it fills.
    for (int i = 0; i < 4; ++i) VokC::_VokSetPCTStatus(glPCTHandle[i], i);
    f.mgr->tables().Fill();
    // The loop set statuses 0 to 3 on the first four tables, and e.pct kept its 1. So 1 shows as
    // 1001, 0 as 1002, 3 as 1102 and 2 as 1103: the low bit means in use, the next one proper
    // nouns.
    QCOMPARE(f.Rows(),
             QStringList({"a.pct 1002 *", "b.pct 1001", "c.pct 1103", "d.pct 1102", "e.pct 1001"}));

    // Switching a proper-noun table off and on keeps it a proper-noun table.
    f.Select(f.mgr->lstPCT(), 3, 3);
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    QCOMPARE(f.Rows()[3], "d.pct 1103");
    // Switching off clears the low bit alone, 3 to 2, and switching on sets it again, 2 to 3.
    QCOMPARE(glPCTStatus[3], 2);
    f.mgr->MenuProc("IDM_EDIT_ACTIVE");
    QCOMPARE(f.Rows()[3], "d.pct 1102");
    QCOMPARE(glPCTStatus[3], 3);
    // Statuses reach the engine and the saved list at once.
    f.Select(f.mgr->lstPCT(), 0, 1);
    // Row 0 is already off and row 1 is on. Both end at 0, so the command sets a state and does
    // not toggle it.
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    QCOMPARE(f.SavedList(), QStringList({"a.pct 0 a1>a2", "b.pct 0 b1>b2", "c.pct 2 c1>c2",
                                         "d.pct 3 d1>d2", "e.pct 1 e1>e2"}));
  }

  void openingATable_data() {
    QTest::addColumn<QString>("chosen");  // the path given to the open dialog
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("message");  // "" none; else a pattern of the message
    QTest::addColumn<bool>("added");
    QTest::newRow("new table") << "new.pct" << 1000 << "" << true;
    // The refusal names the table as the list has it, b.pct, not the path that was chosen. The
    // link row below expects the same.
    QTest::newRow("same file by another path")
        << "sub/../b.pct" << 1000 << "^b.pct已开启$" << false;
    QTest::newRow("same file by a link") << "link.pct" << 1000 << "^b.pct已开启$" << false;
    // Five tables are already loaded, so a limit of 5 refuses the sixth.
    QTest::newRow("limit") << "new.pct" << 5 << "^超过客户自定 PCT 文件数目限制。$" << false;
    // This pattern and the next are open at the front, because the message starts with the full
    // path of the file.
    QTest::newRow("garbage") << "garbage.pct" << 1000 << "garbage.pct 不是合法的文件\nReturn : -7$"
                             << false;
    QTest::newRow("missing file") << "none.pct" << 1000 << "none.pct 不是合法的文件\nReturn : -6$"
                                  << false;
  }
  void openingATable() {
    QFETCH(QString, chosen);
    QFETCH(int, limit);
    QFETCH(QString, message);
    QFETCH(bool, added);
    ManagerFixture f;
    f.tables = FiveTables();
    f.limit = limit;
    QVERIFY2(f.Open(), qPrintable(f.why));
    // These files are made after Open(), so they lie in the folder without being in the list.
    QVERIFY(f.WriteTable({"new.pct", {{1, "n1", "n2"}}}));
    QVERIFY(vok::WriteBytes(f.folder.file("garbage.pct"), "not a table"));
    // The folder must really exist for "sub/../b.pct" to lead to b.pct.
    QVERIFY(QDir(f.folder.path()).mkdir("sub"));
    QVERIFY(QFile::link(f.folder.file("b.pct"), f.folder.file("link.pct")));
    f.Select(f.mgr->lstPCT(), 2, 2);
    // Table 2 is made current so that a refused opening can be seen to leave it so, and not fall
    // back to row 0.
    f.mgr->MakeTableCurrent(2);

    // Taken just before the command; a refused file must leave all three as they are.
    const QStringList arrays = f.Arrays();
    const QStringList rows = f.Rows();
    const QStringList engine = f.EngineList();
    f.ui->answerFiles({f.folder.file(chosen)});
    // Queued for every row but used when the table is accepted. A refused file must not lead to
    // the question, which the count of one message below confirms.
    f.ui->answerMessage(vok::kAnswerNo);  // not a proper-noun table
    f.mgr->MenuProc("IDM_FILE_OPEN");

    // value(0) gives an empty request if no file dialog came up, so the checks fail without
    // reading past the end.
    const vok::FileRequest request = f.ui->fileRequests.value(0);
    QCOMPARE(request.filter, "所有文件 (*.*)|*.*|PCT 词汇文件 (*.pct)|*.pct");
    // The filter has two entries and the index counts from 1, so *.pct is preselected.
    QCOMPARE(request.filterIndex, 2);
    if (added) {
      QCOMPARE(Texts(f.ui->messages), QStringList{"您正添加之词汇表是否为专有名词词汇表?"});
      QCOMPARE(f.ui->messages[0].defaultAnswer, int(vok::kAnswerNo));
      QCOMPARE(f.Rows(), QStringList({"a.pct 1001", "b.pct 1001", "c.pct 1001", "d.pct 1001",
                                      "e.pct 1001", "new.pct 1001 *"}));
      // The new table goes to the end as row 5 and becomes the current one.
      QCOMPARE(giCurPCT(), 5);
      QCOMPARE(f.Items(), QStringList{"n1>n2"});
      QCOMPARE(f.SavedList().last(), "new.pct 1 n1>n2");
      // What follows is for the refused files.
      return;
    }
    QCOMPARE(f.ui->messages.size(), 1);
    QVERIFY2(QRegularExpression(message).match(f.ui->messages[0].text).hasMatch(),
             qPrintable(f.ui->messages[0].text));
    QCOMPARE(f.Arrays(), arrays);
    QCOMPARE(f.Rows(), rows);
    QCOMPARE(f.EngineList(), engine);
    QCOMPARE(glPCTNum, 5);
    QCOMPARE(giCurPCT(), 2);
    QCOMPARE(f.Items(), QStringList{"c1>c2"});
  }

  void savingACopyOfTheTableInTheCurrentRow() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    // The current table is still row 0. Selecting row 2 shows that the command saves the selected
    // row's table, not the current one.
    f.Select(f.mgr->lstPCT(), 2, 2);
    f.ui->answerFiles({f.folder.file("copy.pct")});
    // The second answer serves the second save and names a folder that does not exist, so that
    // save fails.
    f.ui->answerFiles({f.folder.file("no/such/folder/copy.pct")});
    f.mgr->MenuProc("IDM_FILE_SAVEPCT");
    f.mgr->MenuProc("IDM_FILE_SAVEPCT");

    const vok::FileRequest request = f.ui->fileRequests.value(0);
    QCOMPARE(request.mode, vok::FileRequest::kSave);
    QCOMPARE(request.filter, vok::ResString(vok::kSaveAsFilter));
    QCOMPARE(request.filterIndex, 2);
    QVERIFY(request.confirmOverwrite);
    // The copy is loaded and described by the engine, so its contents are checked and not just its
    // presence. It is unloaded again to leave the statement as it was.
    VokHandle copy = nullptr;
    QCOMPARE(
        VokC::_VokLoadPCT(ghStmt, QFile::encodeName(f.folder.file("copy.pct")).constData(), &copy),
        0);
    QCOMPARE(vok::test::DescribeTable(copy), "copy.pct 1 c1>c2");
    VokC::_VokUnloadPCT(ghStmt, copy);
    QCOMPARE(f.Rows()[2], "c.pct 1001");  // the table keeps its own file
    // One message for two saves: the successful one says nothing.
    QCOMPARE(Texts(f.ui->messages), QStringList{"保存词汇表错误。\nReturn : -6"});
  }

  void aProperNounTableClimbsToTheTopAndBecomesCurrent() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    QVERIFY(f.WriteTable({"names.pct", {{1, "n1", "n1"}}}));
    const QStringList engineBefore = f.EngineList();

    f.ui->answerFiles({f.folder.file("names.pct")});
    // Yes makes it a proper-noun table, so it gets status 3 and moves above the five ordinary
    // ones.
    f.ui->answerMessage(vok::kAnswerYes);
    f.mgr->MenuProc("IDM_FILE_OPEN");

    QCOMPARE(f.Rows(), QStringList({"names.pct 1102 *", "a.pct 1001", "b.pct 1001", "c.pct 1001",
                                    "d.pct 1001", "e.pct 1001"}));
    QCOMPARE(f.Arrays(),
             QStringList({"names.pct 3", "a.pct 1", "b.pct 1", "c.pct 1", "d.pct 1", "e.pct 1"}));
    QCOMPARE(giCurPCT(), 0);
    QCOMPARE(f.Items(), QStringList{"n1>n1"});
    QCOMPARE(f.mgr->mlstActive(), f.mgr->lstPCT());
    // The engine keeps its order until the hand-over.
    QCOMPARE(f.EngineList(), engineBefore + QStringList{"names.pct 3 n1>n1"});
    // The hand-over puts the saved list into the order of the rows, with names.pct first.
    QCOMPARE(f.mgr->ExitPhraseMgr(), 0);
    QCOMPARE(f.SavedList(), QStringList({"names.pct 3 n1>n1", "a.pct 1 a1>a2", "b.pct 1 b1>b2",
                                         "c.pct 1 c1>c2", "d.pct 1 d1>d2", "e.pct 1 e1>e2"}));
  }

  void reorderingReachesConversionsOnlyAtTheHandOver() {
    ManagerFixture f;
    // Both tables translate "ab", a.pct to X and b.pct to Y, and the first table in the engine's
    // order wins. The result of Convert("ab") therefore tells which order the engine uses.
    f.tables = {{"a.pct", {{1, "ab", "X"}}}, {"b.pct", {{1, "ab", "Y"}}}, {"c.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    QCOMPARE(f.Convert("ab"), "X");

    // Rows 2 and 3 move up over row 1; the current table goes with its row.
    f.Select(f.mgr->lstPCT(), 1, 2);
    f.mgr->MenuProc("IDM_EDIT_MOVEUP");
    QCOMPARE(f.Rows(), QStringList({"b.pct 1001", "c.pct 1001", "a.pct 1001 *"}));
    QCOMPARE(f.Arrays(), QStringList({"b.pct 1", "c.pct 1", "a.pct 1"}));
    // a.pct is still the current table, but its row went from 0 to 2, so the index has to follow.
    QCOMPARE(giCurPCT(), 2);
    // The selection travels with the moved rows, so a second move command would act on the same
    // tables.
    QCOMPARE(f.mgr->SelectedBlock(f.mgr->lstPCT())->first, 0);
    QCOMPARE(f.mgr->SelectedBlock(f.mgr->lstPCT())->last, 1);
    // The rows have moved, but the engine and the saved list still have a.pct first.
    QCOMPARE(f.Convert("ab"), "X");
    QCOMPARE(f.SavedList().first(), "a.pct 1 ab>X");

    // Leaving the window hands the order over.
    f.main->MenuCommand("IDM_WINDOW_PHRASEMGR");
    QCOMPARE(f.Convert("ab"), "Y");
    QCOMPARE(f.EngineList(), QStringList({"b.pct 1 ab>Y", "c.pct 1", "a.pct 1 ab>X"}));
    QCOMPARE(f.SavedList(), f.EngineList());
    // The hand-over loads tables again, so old handles may be dead. Each entry of glPCTHandle must
    // be the handle the engine now lists at the same index.
    for (int i = 0; i < glPCTNum; ++i) {
      VokHandle listed = nullptr;
      VokC::_VokGetPCT(ghStmt, i, &listed);
      QCOMPARE(glPCTHandle[i], listed);
    }
    // The item list still shows a.pct, the current table, although it now stands last.
    QCOMPARE(f.Items(), QStringList{"ab>X"});

    // Down again, back to the first order.
    f.Select(f.mgr->lstPCT(), 0, 1);
    // Rows 0 and 1 move down past a.pct, which puts it back on top and makes the current index 0
    // again.
    f.mgr->MenuProc("IDM_EDIT_MOVEDOWN");
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *", "b.pct 1001", "c.pct 1001"}));
    QCOMPARE(giCurPCT(), 0);
    QCOMPARE(f.mgr->ExitPhraseMgr(), 0);
    QCOMPARE(f.Convert("ab"), "X");
  }

  void removingTables_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("items");
    // d.pct was row 3. With two rows gone above it, it becomes row 1 and stays current.
    QTest::newRow("above the current table")
        << 3 << 0 << 1 << QStringList{"c.pct 1001", "d.pct 1001 *", "e.pct 1001"}
        << QStringList{"d1>d2"};
    QTest::newRow("below the current table")
        << 1 << 2 << 4 << QStringList{"a.pct 1001", "b.pct 1001 *"} << QStringList{"b1>b2"};
    // b.pct, the current table, goes together with c.pct. d.pct moves into row 1 and becomes
    // current.
    QTest::newRow("the current table: the next one takes its place")
        << 1 << 1 << 2 << QStringList{"a.pct 1001", "d.pct 1001 *", "e.pct 1001"}
        << QStringList{"d1>d2"};
    // Row 4 no longer exists after the removal, so the current index drops to the last row left,
    // 2.
    QTest::newRow("the current table at the end: the last one")
        << 4 << 3 << 4 << QStringList{"a.pct 1001", "b.pct 1001", "c.pct 1001 *"}
        << QStringList{"c1>c2"};
    // With no table left, the current index is expected to be -1 and the item list empty.
    QTest::newRow("every table") << 2 << 0 << 4 << QStringList{} << QStringList{};
  }
  void removingTables() {
    QFETCH(int, current);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, items);
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    // The current table and the selection are set separately, since the command removes the
    // selected rows whichever table is current.
    f.mgr->MakeTableCurrent(current);

    f.Select(f.mgr->lstPCT(), first, last);
    f.mgr->MenuProc("IDM_EDIT_DELETE");

    QCOMPARE(f.Rows(), rows);
    QCOMPARE(f.Items(), items);
    QStringList names;
    // Every table here has status 1, so the expected array entries follow from the rows: "c.pct
    // 1001" becomes "c.pct 1".
    for (const QString& row : rows) names << row.section(' ', 0, 0) + " 1";
    QCOMPARE(f.Arrays(), names);
    // The star ends the row of the current table, and its position must be the current index.
    QCOMPARE(giCurPCT(), rows.isEmpty() ? -1 : int(rows.indexOf(QRegularExpression(".*\\*$"))));
    QCOMPARE(f.EngineList().size(), rows.size());
    QCOMPARE(f.SavedList().size(), rows.size());
    QCOMPARE(f.main->StatusText(), vok::ResString(vok::kDeleted));
    for (const QString& row : rows) QVERIFY(QFile::exists(f.folder.file(row.section(' ', 0, 0))));
    QVERIFY(QFile::exists(f.folder.file("a.pct")));  // a removed table's file stays
  }

  void theDeleteKeyRemovesTheSelectedRowsOfTheFocusedList() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.main->activateWindow();
    // Key presses need a focused list in an active window; this makes Qt treat the main window as
    // active.
    QApplication::setActiveWindow(f.main.get());
    f.Select(f.mgr->lstPCT(), 1, 2);
    QTest::keyClick(f.mgr->lstPCT(), Qt::Key_Delete);
    // b.pct and c.pct are gone. a.pct was not selected and stays current.
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *", "d.pct 1001", "e.pct 1001"}));
    QCOMPARE(f.SavedList().size(), 3);
  }

  void itemCommandsChangeTheTableAndItsFile() {
    ManagerFixture f;
    // Stored bytes that the display and write-back conversions would change:
    // the Simplified-usage phrase of a master item comes back as its
    // Traditional-usage phrase.
    const QByteArray master = Big5("計算機");
    f.tables = {{"a.pct", {{1, "i0", "s0"}, {1, "i1", master}, {1, "i2", "s2"}, {1, "i3", "s3"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    VokHandle table = glPCTHandle[0];
    // Further columns that only a six-column table keeps.
    QCOMPARE(VokC::_VokPCTModifyItemEx(table, 1, 0x0203, "c2", "c3"), 0);
    QCOMPARE(VokC::_VokPCTModifyItemEx(table, 1, 0x0405, "c4", "c5"), 0);

    // A saved line reads "a.pct 1 i0>s0 ...", and dropping the first two words leaves the items.
    const auto saved = [&f] { return f.SavedList().value(0).split(' ').mid(2); };
    // Latin-1 maps each stored byte to one character, so the Big5 bytes compare unchanged.
    const QString i1 = "i1>" + QString::fromLatin1(master);

    f.Select(f.mgr->lstPhrase(), 1, 2);
    f.mgr->MenuProc("IDM_EDIT_MOVEUP");
    QCOMPARE(saved(), QStringList({i1, "i2>s2", "i0>s0", "i3>s3"}));
    QCOMPARE(f.mgr->SelectedBlock(f.mgr->lstPhrase())->first, 0);
    // The block starts at rows 0 and 1 after the move up. Two moves down carry it to rows 2 and 3
    // without selecting again, because the selection goes along.
    f.mgr->MenuProc("IDM_EDIT_MOVEDOWN");
    f.mgr->MenuProc("IDM_EDIT_MOVEDOWN");
    QCOMPARE(saved(), QStringList({"i0>s0", "i3>s3", i1, "i2>s2"}));
    // The rows are compared singly because the display converts the text of i1, so its shown form
    // differs from the stored bytes.
    QCOMPARE(f.Items().value(0), "i0>s0");
    QCOMPARE(f.Items().value(1), "i3>s3");

    // The moved item kept every column.
    QByteArray source(16, '\0'), target(16, '\0');
    // The lengths go in as buffer sizes and come back as text lengths, which left() then uses.
    int sourceLength = 16, targetLength = 16, enabled = 0;
    // Index 2 is where i1 stands after the moves. It must still have the texts that were put into
    // its further columns when it was item 1.
    QCOMPARE(VokC::_VokPCTGetItemEx(table, 2, 0x0405, source.data(), &sourceLength, target.data(),
                                    &targetLength, &enabled),
             0);
    QCOMPARE(source.left(sourceLength) + target.left(targetLength), "c4c5");

    f.Select(f.mgr->lstPhrase(), 0, 1);
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    QCOMPARE(saved(), QStringList({"!i0>s0", "!i3>s3", i1, "i2>s2"}));
    QCOMPARE(f.Items().value(0), "!i0>s0");

    // Rows 1 and 2 now hold i3 and i1, so i0 and i2 remain.
    f.Select(f.mgr->lstPhrase(), 1, 2);
    f.mgr->MenuProc("IDM_EDIT_DELETE");
    QCOMPARE(saved(), QStringList({"!i0>s0", "i2>s2"}));
    // With i1 gone, no shown text differs from its stored bytes, and the whole list can be
    // compared.
    QCOMPARE(f.Items(), QStringList({"!i0>s0", "i2>s2"}));

    f.mgr->MenuProc("IDM_EDIT_DELETEALL");
    QCOMPARE(saved(), QStringList{});
    QCOMPARE(f.Items(), QStringList{});
  }

  void aRightPressOpensThePopupOverTheSelectedRows() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    QTableView* list = f.mgr->lstPCT();
    // SelectBlock() marks rows without making the list the active one, as the next check confirms.
    // The right press has to do that by itself.
    f.mgr->SelectBlock(list, {1, 2});
    QCOMPARE(f.mgr->mlstActive(), f.mgr->lstPhrase());

    QStringList offered;
    WhenPopupOpens([&offered](QMenu& menu) {
      for (QAction* action : menu.actions()) offered << action->objectName();
      // Triggered while the menu is still open, as a click on the entry would be.
      MenuAction(menu, "IDM_PCT_RIGHTMOUSE_DEACTIVE")->trigger();
    });
    // The press lands on row 4, outside the selected rows 1 and 2. The command must still act on
    // the selection, so b.pct and c.pct are switched off and e.pct is not.
    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      list->visualRect(list->model()->index(4, 1)).center());

    QCOMPARE(offered, QStringList({"IDM_PCT_RIGHTMOUSE_MOVEUP", "IDM_PCT_RIGHTMOUSE_MOVEDOWN",
                                   "IDM_PCT_RIGHTMOUSE_ACTIVE", "IDM_PCT_RIGHTMOUSE_DEACTIVE"}));
    QCOMPARE(f.mgr->mlstActive(), list);
    QCOMPARE(f.Rows(),
             QStringList({"a.pct 1001 *", "b.pct 1002", "c.pct 1002", "d.pct 1001", "e.pct 1001"}));
    // Neither the press nor the command may change the selection.
    QCOMPARE(f.mgr->SelectedBlock(list)->first, 1);
    QCOMPARE(f.mgr->SelectedBlock(list)->last, 2);

    // Over the item list, its own pop-up; over an empty list, none.
    QStringList itemMenu;
    WhenPopupOpens([&itemMenu](QMenu& menu) {
      for (QAction* action : menu.actions()) itemMenu << action->objectName();
    });
    QTableView* items = f.mgr->lstPhrase();
    QTest::mousePress(items->viewport(), Qt::RightButton, {},
                      items->visualRect(items->model()->index(0, 1)).center());
    // The first entry is enough to tell this menu from the table list's, which starts with moving
    // up.
    QCOMPARE(itemMenu.value(0), "IDM_ITEM_RIGHTMOUSE_ADD");
    QCOMPARE(f.mgr->mlstActive(), items);
  }

  void clickingShowsTheSelectedRowRange() {
    ManagerFixture f;
    f.tables = FiveTables();
    QVERIFY2(f.Open(), qPrintable(f.why));
    QTableView* list = f.mgr->lstPCT();
    // Clicks are aimed at the middle of column 1 in the given row.
    const auto rowCentre = [list](int row) {
      return list->visualRect(list->model()->index(row, 1)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(4));
    // Rows 2 to 4 are shown as 3-5, since the user counts from 1. QTRY_COMPARE keeps the event
    // loop running until the text arrives or the time is up.
    QTRY_COMPARE(f.main->StatusText(), vok::ResString(vok::kTableOrder) + "3-5");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(3));
    // A single row is shown without a range.
    QTRY_COMPARE(f.main->StatusText(), vok::ResString(vok::kTableOrder) + "4");

    // A double click makes the table current.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(3));
    QCOMPARE(giCurPCT(), 3);
    QCOMPARE(f.Rows()[3], "d.pct 1001 *");
    QCOMPARE(f.Items(), QStringList{"d1>d2"});
  }

  void menuState_data() {
    // The first four columns describe the situation, the last two what the menu and the toolbar
    // must show for it.
    QTest::addColumn<bool>("tables");
    QTest::addColumn<bool>("items");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("copied");
    // Enabled: move/use/delete, add, copy and modify, paste, table-wide commands.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("buttons");  // the toolbar's layout
    // The toolbar's layout depends on which list has the focus, not on whether there are tables or
    // items.
    const QString tableButtons = "OPEN MOVEUP MOVEDOWN ACTIVE DEACTIVE DELETE DETECT SEARCH MERGE";
    const QString itemButtons = "ADDITEM MOVEUP MOVEDOWN ACTIVE DEACTIVE DELETE MODIFY COPY INSERT";
    QTest::newRow("no tables, item list")
        << false << false << "Phrase" << false << "" << itemButtons;
    // Phrases were copied, but pasting stays off without a table to paste into.
    QTest::newRow("no tables, table list") << false << false << "PCT" << true << "" << tableButtons;
    // An empty table has no items to move or delete, yet one can be added to it.
    QTest::newRow("empty table, item list")
        << true << false << "Phrase" << false << "add tables" << itemButtons;
    QTest::newRow("empty table, table list")
        << true << false << "PCT" << false << "edit tables" << tableButtons;
    QTest::newRow("items, item list")
        << true << true << "Phrase" << false << "edit add items tables" << itemButtons;
    QTest::newRow("items, item list, copied")
        << true << true << "Phrase" << true << "edit add items paste tables" << itemButtons;
    // Pasting also needs the focus in the item list, so a filled copy buffer changes nothing here.
    QTest::newRow("items, table list, copied")
        << true << true << "PCT" << true << "edit tables" << tableButtons;
  }
  void menuState() {
    QFETCH(bool, tables);
    QFETCH(bool, items);
    QFETCH(QString, focus);
    QFETCH(bool, copied);
    QFETCH(QString, enabled);
    QFETCH(QString, buttons);
    ManagerFixture f;
    // Without tables the fixture's list stays empty, and the window opens with nothing loaded.
    if (tables)
      f.tables = {{"a.pct", items ? QList<FileItem>{{1, "a1", "a2"}} : QList<FileItem>{}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // The buffer is filled directly, so this state does not depend on the copy command.
    if (copied) f.mgr->PhraseCopyBuffer.append({1, {"a", "b"}});
    f.mgr->TakeFocus(focus == "PCT" ? f.mgr->lstPCT() : f.mgr->lstPhrase());
    // An unknown name changes no table, but it passes through what MenuProc() does around a
    // command, so the menu is checked after a complete pass.
    f.mgr->MenuProc("IDM_NO_SUCH_COMMAND");

    // The keys are the words used in the "enabled" column of the data.
    const QMap<QString, QStringList> groups = {
        {"edit",
         {"IDM_EDIT_MOVEUP", "IDM_EDIT_MOVEDOWN", "IDM_EDIT_ACTIVE", "IDM_EDIT_DEACTIVE",
          "IDM_EDIT_DELETE", "IDM_EDIT_DELETEALL"}},
        {"add", {"IDM_EDIT_ADDITEM"}},
        {"items", {"IDM_EDIT_COPY", "IDM_EDIT_MODIFY"}},
        {"paste", {"IDM_EDIT_INSERT"}},
        {"tables",
         {"IDM_FILE_SAVEPCT", "IDM_EDIT_DETECT", "IDM_EDIT_SEARCH", "IDM_EDIT_REPLACE",
          "IDM_EDIT_MERGE"}},
    };
    const QStringList wanted = enabled.split(' ', Qt::SkipEmptyParts);
    // Checks both ways: an item whose group is not named must be disabled, not just the named ones
    // enabled.
    for (auto group = groups.begin(); group != groups.end(); ++group)
      for (const QString& name : group.value())
        QVERIFY2(f.main->MenuItem(name)->isEnabled() == wanted.contains(group.key()),
                 qPrintable(name));
    QStringList shown;
    // Separators and hidden actions are skipped, so the names left are the visible layout in
    // order.
    for (QAction* action : f.mgr->tbPhrase()->actions())
      if (!action->isSeparator() && action->isVisible()) shown << action->objectName();
    QCOMPARE(shown.join(' '), buttons);
    QVERIFY(!f.mgr->tbPhrase()->findChild<QAction*>("lockPCT")->isVisible());
    if (!tables) QCOMPARE(f.Rows(), QStringList{});
  }

  void everyCommandSavesAndAFailedSaveIsShownOnce() {
    ManagerFixture f;
    const QString lost = f.folder.file("gone/lost.pct");
    // A folder of its own for lost.pct, so that removing it breaks the saving of that one table
    // and leaves a.pct alone.
    QVERIFY(QDir().mkpath(f.folder.file("gone")));
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}, {lost, {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));

    // A command the window does not know still saves.
    f.mgr->MenuProc("IDM_NO_SUCH_COMMAND");
    QVERIFY(QFile::exists(vok::TableListFile()));
    QVERIFY(f.ui->messages.isEmpty());

    QVERIFY(QDir(f.folder.file("gone")).removeRecursively());
    f.Select(f.mgr->lstPCT(), 0, 0);
    // Both commands fail to save, but the user is told once. Otherwise each further command would
    // bring up the same message.
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    f.mgr->MenuProc("IDM_EDIT_ACTIVE");
    QCOMPARE(Texts(f.ui->messages), QStringList{"保存词汇表错误。\nReturn : -6"});
    QCOMPARE(f.ui->messages[0].title, vok::ResString(vok::kManagerTitle));

    // The hand-over unloads nothing that was not saved.
    f.Select(f.mgr->lstPCT(), 1, 1);
    // Changes the order, so that the hand-over has work to do and its refusal can be seen.
    f.mgr->MenuProc("IDM_EDIT_MOVEUP");
    const QStringList engine = f.EngineList();
    // The save fails with -6, and the hand-over stops there. The engine keeps its tables and their
    // old order, since lost.pct could not be loaded again from disk.
    QCOMPARE(f.mgr->ExitPhraseMgr(), -6);
    QCOMPARE(f.EngineList(), engine);
    QCOMPARE(Texts(f.ui->messages).last(), "保存词汇表错误。\nReturn : -6");

    // Once the folder is back, saving works again and a later failure shows again.
    QVERIFY(QDir().mkpath(f.folder.file("gone")));
    // This save succeeds, which ends the silence about failures.
    f.mgr->MenuProc("IDM_NO_SUCH_COMMAND");
    // The count is taken after the good save, so the message added below belongs to the new
    // failure.
    const qsizetype shown = f.ui->messages.size();
    QVERIFY(QDir(f.folder.file("gone")).removeRecursively());
    f.mgr->MenuProc("IDM_NO_SUCH_COMMAND");
    QCOMPARE(f.ui->messages.size(), shown + 1);
  }

  // Where the list cannot be written (a read-only program folder), the next
  // start reads the files as they are: a switch of use that cannot be saved is
  // taken back, so that the lists show what the tables keep.
  void aUseSwitchThatCannotBeSavedIsTakenBack() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}, {0, "b1", "b2"}}}, {"b.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    const QStringList engine = f.EngineList();
    // The file has to go first, because a folder cannot be made under a name that is taken.
    QFile::remove(vok::TableListFile());
    QVERIFY(QDir(vok::ConfigFolder()).mkdir("PCTS.LST"));  // no file can be made there

    f.Select(f.mgr->lstPhrase(), 0, 1);
    // The first item is in use and the second is not, so whichever way the command goes, it
    // changes one of them. After both commands each item must have its own old state again, not a
    // common one.
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    f.mgr->MenuProc("IDM_EDIT_ACTIVE");
    QCOMPARE(f.Items(), QStringList({"a1>a2", "!b1>b2"}));
    f.Select(f.mgr->lstPCT(), 0, 1);
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *", "b.pct 1001"}));
    // The status array must be taken back too, not just the picture in the row.
    QCOMPARE(glPCTStatus[0], 1);
    QCOMPARE(f.EngineList(), engine);
    // Three commands failed to save, two on items and one on tables, and they share one message.
    QCOMPARE(f.ui->messages.size(), 1);
    QVERIFY(f.ui->messages[0].text.startsWith(vok::ResString(vok::kTableSaveFailed)));

    // Once the list can be written again, a switch stays.
    QVERIFY(QDir(vok::ConfigFolder()).rmdir("PCTS.LST"));
    // Here the change stays: a1 was in use and is now off, and b1 was off all along.
    f.Select(f.mgr->lstPhrase(), 0, 0);
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    QCOMPARE(f.Items(), QStringList({"!a1>a2", "!b1>b2"}));
  }

  void aTableThatCannotBeLoadedAgainLeavesTheList() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}, {"b.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // A table named by a path relative to a current folder that is not the
    // user's data folder: the save writes it there, the hand-over looks for it
    // in the data folder, where there is no such file.
    QTemporaryDir elsewhere;
    // The current folder belongs to the whole process, so it is remembered and put back for the
    // later tests.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // Written under its full path into the folder that is now the current one, where the relative
    // name below finds it.
    QVERIFY(f.WriteTable({elsewhere.filePath("rel.pct"), {{1, "r1", "r2"}}}));
    QCOMPARE(f.mgr->AddPCT("rel.pct"), 0);
    // AddPCT() is called without going through a menu command, so the test fills the item list
    // itself.
    f.mgr->PopulatePhraseList();
    QCOMPARE(giCurPCT(), 2);
    f.Select(f.mgr->lstPCT(), 2, 2);
    f.mgr->MenuProc("IDM_EDIT_MOVEUP");

    // The result is kept until the old folder is restored. A failed check would return at once and
    // leave the process in a temporary folder that is then deleted.
    const int rc = f.mgr->ExitPhraseMgr();
    QDir::setCurrent(previous);
    QCOMPARE(rc, 0);
    QCOMPARE(Texts(f.ui->messages), QStringList{"有些 PCT 文件 不是合法的文件或不存在\n" +
                                                vok::UserPath("rel.pct") + "\nReturn : -6"});
    // After the move up the order was a, rel, b with rel.pct current at row 1. Once it is dropped,
    // b.pct takes over row 1 and becomes current.
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001", "b.pct 1001 *"}));
    QCOMPARE(f.Arrays(), QStringList({"a.pct 1", "b.pct 1"}));
    QCOMPARE(giCurPCT(), 1);
    QCOMPARE(f.EngineList().size(), 2);
  }

  // The program's own parts: start-up ends with the manager showing the
  // listed tables, and closing the program hands their new order over.
  void startUpEndsWithTheManagerAndClosingHandsTheOrderOver() {
    // The manager fixture is not used, because here Startup() itself has to open the window from
    // the saved list.
    vok::test::EngineFolder folder;
    QVERIFY2(folder.missing().isEmpty(), qPrintable(folder.missing()));
    QVERIFY(folder.Start());
    for (const char* name : {"a", "b"}) {
      const QString path = folder.file(QString(name) + ".pct");
      QVERIFY(folder.WriteTableFile(path, {{1, "ab", QByteArray(name).toUpper()}}));
      // The handle is not kept. The table stays on the statement, from which SaveTableList()
      // writes the list that the start-up reads.
      VokHandle table = nullptr;
      QCOMPARE(VokC::_VokLoadPCT(ghStmt, QFile::encodeName(path).constData(), &table), 0);
    }
    QCOMPARE(vok::SaveTableList(), 0);
    // Remembered so that a folder change during start-up or shutdown does not reach the other
    // tests.
    const QString previous = QDir::currentPath();

    vok::ScopedScriptedDialogs ui;
    vok::ProgramFeatures parts;
    frmMain main(std::move(parts));
    QVERIFY(vok::Startup(main).running);
    auto* mgr = qobject_cast<frmPhraseMgr*>(main.ActiveForm());
    QVERIFY(mgr);
    QVERIFY(mgr->isVisible());
    QCOMPARE(main.PressedButton(), "PhraseMgr");
    QCOMPARE(mgr->tables().rowCount(), 2);
    QCOMPARE(mgr->tables().Path(0), folder.file("a.pct"));
    // The item is stored as "ab" and "A", so the Simplified text shown comes from the second
    // column.
    QCOMPARE(mgr->items().Row(0).pair.simplified, "A");

    mgr->TakeFocus(mgr->lstPCT());
    mgr->SelectBlock(mgr->lstPCT(), {1, 1});
    // Puts b.pct first on screen. The order still has to get from there into the file when the
    // program closes.
    mgr->MenuProc("IDM_EDIT_MOVEUP");
    // Queued before Shutdown(), which is where the question comes up.
    ui->answerMessage(vok::kAnswerNo);  // do not save the project
    QVERIFY(vok::Shutdown(main));
    QDir::setCurrent(previous);

    // A fresh statement reads the list file, so the check sees what the closing program wrote and
    // not what is left in memory.
    VokHandle stmt = nullptr;
    QCOMPARE(VokC::_VokCreateStmt(ghEnv, &stmt, 10), 0);
    QCOMPARE(VokC::_VokLoadLST(stmt, QFile::encodeName(vok::TableListFile()).constData()), 0);
    VokHandle first = nullptr;
    QCOMPARE(VokC::_VokGetPCT(stmt, 0, &first), 0);
    QCOMPARE(vok::test::DescribeTable(first), "b.pct 1 ab>B");
    // A dialog that no script was waiting for fails the test, and its text is shown.
    QVERIFY2(ui->unscripted.isEmpty(), qPrintable(ui->unscripted.join('\n')));
  }

  void exitBeforeTheWindowLoadedTouchesNothing() {
    vok::test::EngineFolder folder;
    QVERIFY2(folder.missing().isEmpty(), qPrintable(folder.missing()));
    QVERIFY(folder.Start());
    vok::FormTable parts;
    // A table with this one form is enough, as no other window is opened here.
    parts.forms.insert("frmPhraseMgr", [](frmMain& m) -> QWidget* { return new frmPhraseMgr(m); });
    frmMain main(std::move(parts));
    // Child() makes the window without loading it, which the next check confirms.
    auto* mgr = qobject_cast<frmPhraseMgr*>(main.Child("frmPhraseMgr"));
    QVERIFY(!mgr->mbLoaded());
    // With nothing loaded there is no order to hand over. Leaving reports success and writes no
    // list, which might otherwise replace the user's own with an empty one.
    QCOMPARE(mgr->ExitPhraseMgr(), 0);
    QVERIFY(!QFile::exists(vok::TableListFile()));
    // The call must not load the window on the way either.
    QVERIFY(!mgr->mbLoaded());
  }
};

// A full application with widgets is needed, since the tests open windows, menus and lists.
QTEST_MAIN(PhraseMgrTest)
#include "phrase_mgr_test.moc"
