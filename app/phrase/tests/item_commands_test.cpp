// The item commands, the new-table and the merge commands of the phrase-table
// manager, run through its MenuProc against the real engine.
#include <sys/stat.h>

#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "frame/code_page.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/program_folder.h"
#include "frame/user_folders.h"
#include "phrase/phrase_text.h"
#include "phrase/tests/dialog_script.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "table_files.h"
#include "testsupport/manager_fixture.h"

using vok::test::Big5;
using vok::test::Child;
using vok::test::Click;
using vok::test::FileItem;
using vok::test::ManagerFixture;
using vok::test::TableContents;

namespace {

// A phrase editor script: types into the fields that show and clicks OK.
std::function<int(QDialog&)> Edit(const QString& simplified, const QString& traditional) {
  // The texts are captured by value because the script runs after Edit has returned.
  return [=](QDialog& d) {
    auto* from = Child<QLineEdit>(d, "txtFrom");
    // isHidden is true only for a field that was hidden explicitly, so the test also works before
    // the dialog is on screen.
    if (!from->isHidden()) from->setText(simplified);
    Child<QLineEdit>(d, "txtTo")->setText(traditional);
    Click(d, "cmdOK");
    return d.result();
  };
}

// An item as the fixture shows engine items: "column0>column1", "!" when not used.
QString Stored(const QString& column0, const QString& column1, bool used = true) {
  // Latin-1 turns each Big5 byte into one character, so comparing two such strings compares the
  // stored bytes.
  return (used ? QString() : QStringLiteral("!")) + QString::fromLatin1(Big5(column0)) + '>' +
         QString::fromLatin1(Big5(column1));
}

// The current table of the statement as the fixture describes it.
QString CurrentTableInEngine() { return vok::test::DescribeTable(glPCTHandle[giCurPCT()]); }

// Seven items i1>j1 ... i7>j7, the even ones not used; item 3 holds a TAB and a comma.
QList<FileItem> SevenItems() {
  QList<FileItem> items;
  for (int i = 1; i <= 7; ++i) {
    const QByteArray n = QByteArray::number(i);
    // Item 3 becomes "i,\t3", a text that would come apart if a copy passed through a format
    // separated by tabs or commas.
    items.append({i % 2, (i == 3 ? "i,\t" : "i") + n, "j" + n});
  }
  return items;
}

}  // namespace

// Each test fills a ManagerFixture of its own, opens it, queues the answers to the coming dialogs
// and then runs a command through MenuProc. The answers must be queued first, because the command
// asks for them while it runs. Results are compared in up to three places: the item list shown,
// the engine's tables and the saved files.
class ItemCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row holds a file's bytes and the list expected after the import. A pair of lines is the
  // Simplified text, then the Traditional one, and is stored the other way round: S1, T1 becomes
  // T1>S1.
  void importTextFileAfterTheCurrentItem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("items");
    const QStringList two = {"a1>a2", "b1>b2", "T1>S1", "T2>S2", "!c1>c2"};
    QTest::newRow("CR LF") << QByteArray("S1\r\nT1\r\nS2\r\nT2\r\n") << two;
    QTest::newRow("LF") << QByteArray("S1\nT1\nS2\nT2\n") << two;
    QTest::newRow("CR") << QByteArray("S1\rT1\rS2\rT2\r") << two;
    // The empty line is skipped between complete pairs, and T2 counts although no line end follows
    // it.
    QTest::newRow("empty line between pairs") << QByteArray("S1\r\nT1\r\n\r\nS2\r\nT2") << two;
    QTest::newRow("empty first line")
        << QByteArray("\r\nS1\r\nT1\r\n") << QStringList{"a1>a2", "b1>b2", "T1>S1", "!c1>c2"};
    // S1 and the empty line form a pair that is dropped whole. Reading goes on with S2 and T2, so
    // S1 is never paired with S2.
    QTest::newRow("empty second line")
        << QByteArray("S1\r\n\r\nS2\r\nT2\r\n") << QStringList{"a1>a2", "b1>b2", "T2>S2", "!c1>c2"};
    // S2 has no partner and is left out, while the pair before it is still imported.
    QTest::newRow("odd last line")
        << QByteArray("S1\r\nT1\r\nS2\r\n") << QStringList{"a1>a2", "b1>b2", "T1>S1", "!c1>c2"};
  }
  void importTextFileAfterTheCurrentItem() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, items);
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}, {1, "b1", "b2"}, {0, "c1", "c2"}}}, {"b.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    QVERIFY(vok::WriteBytes(f.folder.file("in.txt"), file));
    // The user has moved to another row of the table list without opening it.
    f.mgr->lstPCT()->setCurrentIndex(f.mgr->tables().index(1, 1));
    // Row 1 is b1, so the imported items must land between b1 and the unused c1.
    f.Select(f.mgr->lstPhrase(), 1, 1);

    f.ui->answerFiles({f.folder.file("in.txt")});
    f.mgr->MenuProc("IDM_FILE_ITEMINSERT");
    QCOMPARE(f.ui->fileRequests[0].filter,
             QStringLiteral("所有文件 (*.*)|*.*|PCT 词汇文件 (*.txt;*.pct)|*.txt;*.pct"));
    // The filter string holds two entries and the index counts from 1, so 2 preselects the
    // phrase-table files.
    QCOMPARE(f.ui->fileRequests[0].filterIndex, 2);
    QCOMPARE(f.Items(), items);
    // The row marked in the table list was 1, but the import went to the open table, and that is
    // still table 0.
    QCOMPARE(giCurPCT(), 0);
    QCOMPARE(f.SavedList().first(), "a.pct 1 " + items.join(' '));
    QVERIFY(f.ui->messages.isEmpty());
  }

  // A FIFO would freeze the window and a device never end: opening a table
  // and importing items refuse them at once and name the file.
  void openAndImportRefuseWhatIsNotAFile() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    const QString fifo = f.folder.file("pipe.pct");
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList rows = f.Rows();
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
      for (const char* command : {"IDM_FILE_OPEN", "IDM_FILE_ITEMINSERT"}) {
        // Two paths and two commands make four runs; clearing the messages lets each run count its
        // own single message.
        f.ui->messages.clear();
        f.ui->answerFiles({path});
        f.mgr->MenuProc(command);
        QCOMPARE(f.ui->messages.size(), 1);
        QVERIFY2(f.ui->messages[0].text.startsWith(vok::FailureText(vok::kNotRegularFile) + " - " +
                                                   path),
                 qPrintable(f.ui->messages[0].text));
        // A refusal must leave both lists as they were, so the same starting state serves the next
        // run.
        QCOMPARE(f.Rows(), rows);
        QCOMPARE(f.Items(), QStringList{"a1>a2"});
      }
    }
  }

  void importTableFileKeepsItsFlags() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}, {1, "b1", "b2"}}}, {"empty.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    QVERIFY(f.folder.WriteTableFile(f.folder.file("in.pct"), {{0, "x1", "x2"}, {1, "y1", "y2"}}));

    f.Select(f.mgr->lstPhrase(), 0, 0);
    f.ui->answerFiles({f.folder.file("in.pct")});
    f.mgr->MenuProc("IDM_FILE_ITEMINSERT");
    // Unlike the pairs of a text file, the items of a table file keep their column order, and the
    // flag 0 of x1 shows up as "!".
    QCOMPARE(f.Items(), QStringList({"a1>a2", "!x1>x2", "y1>y2", "b1>b2"}));

    f.mgr->MakeTableCurrent(1);  // an empty table takes them at its start
    f.ui->answerFiles({f.folder.file("in.pct")});
    f.mgr->MenuProc("IDM_FILE_ITEMINSERT");
    QCOMPARE(f.Items(), QStringList({"!x1>x2", "y1>y2"}));
    QCOMPARE(f.SavedList(),
             QStringList({"a.pct 1 a1>a2 !x1>x2 y1>y2 b1>b2", "empty.pct 1 !x1>x2 y1>y2"}));
  }

  void importOfAChineseTextFileStoresTheWriteBack() {
    ManagerFixture f;
    f.tables = {{"a.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // The file is written in the GB code page while the tables hold Big5, so the import has to
    // convert the text and not just copy its bytes.
    QVERIFY(vok::WriteBytes(
        f.folder.file("in.txt"),
        vok::EncodeDoubleByte("计算机\r\n电脑\r\n汉语\r\n漢語\r\n", vok::CodePage::kGb)));
    f.ui->answerFiles({f.folder.file("in.txt")});
    f.mgr->MenuProc("IDM_FILE_ITEMINSERT");
    // Column 1 "计算机" is a master phrase: it is stored as the master's "電腦".
    QCOMPARE(CurrentTableInEngine(),
             "a.pct 1 " + Stored("電腦", "電腦") + ' ' + Stored("漢語", "漢語"));
    // Column 1 holds 漢語, yet the list shows the Simplified form, because rows carry display text
    // rather than stored text.
    QCOMPARE(f.mgr->items().Row(1).pair.simplified, QStringLiteral("汉语"));
  }

  void copyAndPasteKeepOrderAndFlags() {
    ManagerFixture f;
    f.tables = {{"a.pct", SevenItems()}, {"b.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    const QStringList seven = f.Items();
    // These are i2, i3 and i4, which covers used and unused items as well as the one with the TAB.
    const QStringList copied = seven.mid(1, 3);  // rows 2 to 4

    f.Select(f.mgr->lstPhrase(), 1, 3);
    f.mgr->MenuProc("IDM_EDIT_COPY");
    QCOMPARE(f.mgr->PhraseCopyBuffer.size(), 3);

    // The copy buffer belongs to the manager and not to a table, so it outlasts the change of
    // table and, below, the first paste.
    f.mgr->MakeTableCurrent(1);
    f.mgr->MenuProc("IDM_EDIT_INSERT");
    QCOMPARE(f.Items(), copied);

    f.mgr->MakeTableCurrent(0);
    f.Select(f.mgr->lstPhrase(), 5, 5);  // row 6
    f.mgr->MenuProc("IDM_EDIT_INSERT");
    // A paste goes in before the current item, where a file import goes after it: the list now
    // runs i5, i2, i3, i4, i6, i7 at its end.
    QCOMPARE(f.Items(), seven.mid(0, 5) + copied + seven.mid(5));
    QCOMPARE(f.SavedList(),
             QStringList({"a.pct 1 " + f.Items().join(' '), "b.pct 1 " + copied.join(' ')}));
    // Makes sure that the copied rows really included the text with the comma and the TAB.
    QCOMPARE(copied[1], QStringLiteral("i,\t3>j3"));
    QVERIFY(f.ui->messages.isEmpty());
  }

  void pasteWithAnEmptyBufferSaysSo() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // Nothing was copied in this fixture, so the command has only its message to show and must
    // leave the table alone.
    f.mgr->MenuProc("IDM_EDIT_INSERT");
    QCOMPARE(f.ui->messages.size(), 1);
    QCOMPARE(f.ui->messages[0].text, vok::ResString(vok::kCopyFirst));
    QCOMPARE(f.ui->messages[0].title, vok::ResString(vok::kManagerTitle));
    QCOMPARE(f.Items(), QStringList({"a1>a2"}));
  }

  // The typed texts are 计算机 for Simplified and 软件 for Traditional. An ordinary table stores each
  // in its own column, as 軟體>電腦. A proper-noun table takes the Traditional field for both columns,
  // which gives 軟體>軟體.
  void modifyStoresTheWriteBackOfTheTypedTexts_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownSimplified");
    // Both typed phrases are master phrases in their Simplified form.
    QTest::newRow("ordinary table") << 1 << Stored("軟體", "電腦") << "电脑";
    QTest::newRow("proper-noun table") << 3 << Stored("軟體", "軟體") << "软体";
  }
  void modifyStoresTheWriteBackOfTheTypedTexts() {
    QFETCH(int, status);
    QFETCH(QString, stored);
    QFETCH(QString, shownSimplified);
    ManagerFixture f;
    f.tables = {{"a.pct", {{0, "a1", "a2"}, {1, "b1", "b2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // Setting the status directly turns the same table into an ordinary or a proper-noun one, so
    // both rows of data share one set-up.
    glPCTStatus[0] = status;

    f.Select(f.mgr->lstPhrase(), 0, 0);
    f.ui->answerDialog(Edit("计算机", "软件"));
    f.mgr->MenuProc("IDM_EDIT_MODIFY");
    // The edited item was not used before and keeps its "!", and the second item stays untouched.
    QCOMPARE(CurrentTableInEngine(), "a.pct 1 !" + stored + " b1>b2");
    // The list shows what the table now holds.
    QCOMPARE(f.mgr->items().Row(0).pair.traditional, QStringLiteral("软体"));
    // The shown text comes from the stored bytes: 计算机 was typed, 電腦 was stored, and 电脑 is shown.
    QCOMPARE(f.mgr->items().Row(0).pair.simplified, shownSimplified);
    QCOMPARE(f.mgr->items().Row(0).word, 0);
  }

  void aFailedWriteBackStoresNothingAndSaysSo() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    QVERIFY(vok::WriteBytes(f.folder.file("in.txt"), "S1\r\nT1\r\n"));
    // A conversion that works first, so a stale result would be at hand.
    f.ui->answerDialog(Edit("x", "y"));
    f.mgr->MenuProc("IDM_EDIT_ADDITEM");
    // Without this character table the write-back conversion fails, which is the state that the
    // next three commands meet.
    QCOMPARE(VokC::_VokUnloadCCT(ghEnv, 9), 0);  // the Simplified slot

    f.ui->answerDialog(Edit("z1", "z2"));
    f.mgr->MenuProc("IDM_EDIT_MODIFY");
    f.ui->answerDialog(Edit("w1", "w2"));
    f.mgr->MenuProc("IDM_EDIT_ADDITEM");
    f.ui->answerFiles({f.folder.file("in.txt")});
    f.mgr->MenuProc("IDM_FILE_ITEMINSERT");
    // The results are taken now but compared only after the character table is loaded again, since
    // a failing QCOMPARE leaves the test at once and would skip the reload.
    const QStringList items = f.Items();
    const QString engine = CurrentTableInEngine();
    const QString slot9 = f.folder.file(vok::kCharTableFiles[9]);
    QCOMPARE(VokC::_VokLoadCCT(ghEnv, 9, QFile::encodeName(slot9).constData(), 0, 0), 0);

    // Only the first add, made while conversion worked, is present: x and y became y>x before a1.
    // None of z, w and S1 left a trace.
    QCOMPARE(items, QStringList({"y>x", "a1>a2"}));
    QCOMPARE(engine, "a.pct 1 y>x a1>a2");
    // One message each for the edit, the add and the import. The first and the last are checked
    // for the pair they name, Simplified text first.
    QCOMPARE(f.ui->messages.size(), 3);
    for (const vok::MessageRequest& message : f.ui->messages)
      QVERIFY2(message.text.startsWith(vok::ResString(vok::kNotStored)), qPrintable(message.text));
    QVERIFY(f.ui->messages[0].text.endsWith("z1 / z2"));
    QVERIFY(f.ui->messages[2].text.endsWith("S1 / T1"));
  }

  // 乾隆 shows as 干隆, whose write-back is 幹隆; 頭髮 shows as 头发, whose
  // write-back is 頭發. An edit confirmed without a change keeps the stored
  // bytes; an edit of one field rewrites that field alone.
  void editKeepsTheBytesOfFieldsLeftAsTheyWere_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("ordinary table") << 1;
    QTest::newRow("proper-noun table") << 3;
  }
  void editKeepsTheBytesOfFieldsLeftAsTheyWere() {
    QFETCH(int, status);
    const QByteArray qianlong = Big5("乾隆"), hair = Big5("頭髮");
    ManagerFixture f;
    // An item of a proper-noun table has the same phrase in both columns, so for status 3 the
    // first item holds 乾隆 twice. For status 1 its column 1 is 頭髮.
    f.tables = {{"a.pct", {{1, qianlong, status > 1 ? qianlong : hair}, {1, hair, hair}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    glPCTStatus[0] = status;
    // Checks the premise of the test: showing either phrase and writing it back changes its bytes,
    // so a needless rewrite would be seen in the file.
    for (const QByteArray& stored : {qianlong, hair})
      QVERIFY(vok::WriteBackPhrase(vok::DisplayPhraseText(stored)) != stored);
    f.mgr->MenuProc("IDM_EDIT_SELECTALL");  // a first save, as every command makes
    const QString file = f.PathOf("a.pct");
    const QByteArray before = vok::ReadBytes(file);

    for (int row : {0, 1}) {
      f.Select(f.mgr->lstPhrase(), row, row);
      // The script confirms without typing, so both fields return just what they were given.
      f.ui->answerDialog([](QDialog& d) {
        Click(d, "cmdOK");
        return d.result();
      });
      f.mgr->MenuProc("IDM_EDIT_MODIFY");
    }
    QCOMPARE(vok::ReadBytes(file), before);

    f.Select(f.mgr->lstPhrase(), 1, 1);
    f.ui->answerDialog([](QDialog& d) {
      // Only the Traditional field changes. In the ordinary table column 1 must therefore keep its
      // old bytes, while in the proper-noun table both columns follow.
      Child<QLineEdit>(d, "txtTo")->setText(QStringLiteral("头发丝"));
      Click(d, "cmdOK");
      return d.result();
    });
    f.mgr->MenuProc("IDM_EDIT_MODIFY");
    const QByteArray changed = *vok::WriteBackPhrase(QStringLiteral("头发丝"));
    // The phrases are Big5 bytes already, so this helper joins them as they are, where Stored
    // would encode text first.
    auto item = [](const QByteArray& column0, const QByteArray& column1) {
      return QString::fromLatin1(column0 + '>' + column1);
    };
    QCOMPARE(CurrentTableInEngine(), "a.pct 1 " + item(qianlong, status > 1 ? qianlong : hair) +
                                         ' ' + item(changed, status > 1 ? changed : hair));
    QVERIFY(f.ui->messages.isEmpty());
  }

  void addInsertsBeforeTheCurrentItem() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}, {1, "b1", "b2"}}}, {"empty.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.Select(f.mgr->lstPhrase(), 1, 1);
    // The Simplified text comes first in Edit, so this pair is stored as n1>n2.
    f.ui->answerDialog(Edit("n2", "n1"));
    f.mgr->MenuProc("IDM_EDIT_ADDITEM");
    QCOMPARE(f.Items(), QStringList({"a1>a2", "n1>n2", "b1>b2"}));
    // The new item takes row 1 and is current, which pushes b1 down to row 2.
    QCOMPARE(f.mgr->lstPhrase()->currentIndex().row(), 1);

    f.mgr->MakeTableCurrent(1);
    // A cancelled dialog adds nothing, even to an empty table that has no current item.
    f.ui->answerDialog([](QDialog& d) {
      Click(d, "cmdCancel");
      return d.result();
    });
    f.mgr->MenuProc("IDM_EDIT_ADDITEM");
    QCOMPARE(f.Items(), QStringList());
    // The Simplified text may be empty: the item is stored with an empty column 1 and shown as
    // "m1>".
    f.ui->answerDialog(Edit("", "m1"));
    f.mgr->MenuProc("IDM_EDIT_ADDITEM");
    QCOMPARE(f.Items(), QStringList({"m1>"}));
    QCOMPARE(f.SavedList(), QStringList({"a.pct 1 a1>a2 n1>n2 b1>b2", "empty.pct 1 m1>"}));
  }

  void newTableOpensAnEmptyTableFromTheUserTableFolder() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}, {"b.pct", {}}, {"c.pct", {}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.ui->answerDialog([](QDialog& d) {
      Child<QLineEdit>(d, "txtPCTName")->setText("new.pct");
      Click(d, "cmdOK");
      return d.result();
    });
    f.mgr->MenuProc("IDM_FILE_NEWPCT");
    // An ordinary new table joins the end of the list and becomes the current one, which the star
    // marks.
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001", "b.pct 1001", "c.pct 1001", "new.pct 1001 *"}));
    QCOMPARE(f.mgr->tables().Path(3), vok::UserPath("new.pct"));
    QCOMPARE(f.Items(), QStringList());
    QCOMPARE(f.SavedList().last(), "new.pct 1");

    f.ui->answerDialog([](QDialog& d) {
      Child<QLineEdit>(d, "txtPCTName")->setText("names.pct");
      // The ticked box makes this a proper-noun table: it goes to the front instead of the end, so
      // its index is 0 and its status 3.
      Child<QCheckBox>(d, "chbLockPCT")->setChecked(true);
      Click(d, "cmdOK");
      return d.result();
    });
    f.mgr->MenuProc("IDM_FILE_NEWPCT");
    QCOMPARE(f.Rows().first(), "names.pct 1102 *");
    QCOMPARE(f.Rows().size(), 5);
    QCOMPARE(giCurPCT(), 0);
    QCOMPARE(glPCTStatus[0], 3);
    QCOMPARE(f.Items(), QStringList());
    QVERIFY(f.ui->messages.isEmpty());
  }

  void newTableWithAnExistingNameLeavesTheFileAlone() {
    ManagerFixture f;
    f.tables = {{"a.pct", {{1, "a1", "a2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    // These bytes are no valid table, so the test can tell the user's file from anything the
    // command might write in its place.
    const QByteArray before("not a table, but the user's own file");
    // A relative table name is a file of the user's data folder.
    const QString mine = vok::UserPath("mine.pct");
    QVERIFY(vok::WriteBytes(mine, before));
    f.ui->answerDialog([](QDialog& d) {
      Child<QLineEdit>(d, "txtPCTName")->setText("mine.pct");
      // The refused name leaves the dialog open, so the script has to cancel it to let the command
      // end.
      Click(d, "cmdOK");
      Click(d, "cmdCancel");
      return d.result();
    });
    f.mgr->MenuProc("IDM_FILE_NEWPCT");
    QCOMPARE(f.ui->messages.size(), 1);
    QCOMPARE(f.ui->messages[0].text, "mine.pct " + vok::ResString(vok::kTableNameExists));
    QCOMPARE(vok::ReadBytes(mine), before);
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *"}));
  }

  void newTableAtTheLimitEndsAtOnce() {
    ManagerFixture f;
    f.tables = {{"a.pct", {}}};
    // With one table loaded and a limit of one, there is no room for another.
    f.limit = 1;
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.ui->answerDialog([](QDialog& d) {
      Child<QLineEdit>(d, "txtPCTName")->setText("more.pct");
      // No Cancel follows here, because at the limit the dialog is expected to close by itself
      // after its message.
      Click(d, "cmdOK");
      return d.result();
    });
    f.mgr->MenuProc("IDM_FILE_NEWPCT");
    QCOMPARE(f.ui->messages.size(), 1);
    QCOMPARE(f.ui->messages[0].text, vok::ResString(vok::kTableLimit));
    QCOMPARE(f.ui->messages[0].icon, vok::MsgIcon::kCritical);
    QVERIFY(!QFile::exists(f.folder.file("more.pct")));
    QCOMPARE(f.Rows(), QStringList({"a.pct 1001 *"}));
  }

  void mergeWritesAThenBAndChangesNoList() {
    ManagerFixture f;
    f.tables = {{"A.pct", {{1, "a1", "a2"}, {0, "s1", "s2"}}},
                {"B.pct", {{1, "s1", "s2"}, {1, "b1", "b2"}}},
                {"C.pct", {{1, "c1", "c2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.mgr->MakeTableCurrent(2);
    // This also turns c1 into an unused item, which is why the list at the end reads "!c1>c2".
    f.mgr->MenuProc("IDM_EDIT_DEACTIVE");  // every file as the engine holds it
    const QStringList saved = f.SavedList();
    const QStringList rows = f.Rows();
    const QStringList engine = f.EngineList();

    QStringList offered;
    bool runEnabledAtFirst = true;
    // Capturing by reference works because the script runs inside the MenuProc call below, while
    // these locals still exist.
    f.ui->answerDialog([&](QDialog& d) {
      auto* current = Child<QListWidget>(d, "lstCurrentPCT");
      for (int i = 0; i < current->count(); ++i) offered << current->item(i)->text();
      runEnabledAtFirst = Child<QPushButton>(d, "cmdOK")->isEnabled();
      // This click accounts for the one message expected below; the picks after it must raise
      // none.
      Click(d, "cmdGet");  // nothing selected yet
      const auto pick = [current](const QString& path) {
        current->setCurrentItem(current->findItems(path, Qt::MatchExactly).value(0));
      };
      pick(f.folder.file("B.pct"));  // B first into the merge, then taken back
      Click(d, "cmdGet");
      Child<QListWidget>(d, "lstMerge")->setCurrentRow(0);
      Click(d, "cmdRemove");
      // A is now taken before B, and the merged file has to follow this order rather than the
      // first, withdrawn pick.
      pick(f.folder.file("A.pct"));
      Click(d, "cmdGet");
      pick(f.folder.file("B.pct"));
      Click(d, "cmdGet");
      Child<QLineEdit>(d, "txtPCTName")->setText("AB.pct");
      Click(d, "cmdOK");
      return d.result();
    });
    f.mgr->MenuProc("IDM_EDIT_MERGE");

    QCOMPARE(offered,
             QStringList({f.folder.file("A.pct"), f.folder.file("B.pct"), f.folder.file("C.pct")}));
    QVERIFY(!runEnabledAtFirst);
    QCOMPARE(f.ui->messages.size(), 1);
    QCOMPARE(f.ui->messages[0].text, vok::ResString(vok::kChooseTableFirst));
    VokHandle merged = nullptr;
    // The merged file is loaded under a handle of its own, past the manager, just to read what was
    // written.
    QCOMPARE(
        VokC::_VokLoadPCT(ghStmt, QFile::encodeName(vok::UserPath("AB.pct")).constData(), &merged),
        0);
    // The item s1>s2 appears twice, unused from A and used from B: merging joins the tables
    // without removing duplicates.
    QCOMPARE(vok::test::DescribeTable(merged), "AB.pct 1 a1>a2 !s1>s2 s1>s2 b1>b2");
    // The extra table must leave the statement before the engine's list is compared with the
    // earlier one.
    VokC::_VokUnloadPCT(ghStmt, merged);
    QCOMPARE(f.SavedList(), saved);
    QCOMPARE(f.Rows(), rows);
    QCOMPARE(f.EngineList(), engine);
    QCOMPARE(giCurPCT(), 2);
    QCOMPARE(f.Items(), QStringList({"!c1>c2"}));
  }

  void mergeRefusesAnExistingName() {
    ManagerFixture f;
    f.tables = {{"A.pct", {{1, "a1", "a2"}}}};
    QVERIFY2(f.Open(), qPrintable(f.why));
    f.mgr->MenuProc("IDM_EDIT_ACTIVE");  // every file as the engine holds it
    const QStringList saved = f.SavedList();
    bool runEnabledAfterRemovingTheLastPick = true;
    f.ui->answerDialog([&](QDialog& d) {
      Child<QListWidget>(d, "lstCurrentPCT")->setCurrentRow(0);
      Click(d, "cmdGet");
      Click(d, "cmdOK");  // no name
      // The name is the full path of a loaded table, so OK must refuse it and keep the dialog open
      // for the steps that follow.
      Child<QLineEdit>(d, "txtPCTName")->setText(f.folder.file("A.pct"));
      Click(d, "cmdOK");
      Child<QListWidget>(d, "lstMerge")->setCurrentRow(0);
      Click(d, "cmdRemove");
      // The button's state is read inside the script, while the dialog exists, and checked after
      // the command has returned.
      runEnabledAfterRemovingTheLastPick = Child<QPushButton>(d, "cmdOK")->isEnabled();
      Click(d, "cmdCancel");
      return d.result();
    });
    f.mgr->MenuProc("IDM_EDIT_MERGE");
    QStringList texts;
    for (const vok::MessageRequest& message : f.ui->messages) texts << message.text;
    // The order matters: the missing name is reported first, then the name in use.
    QCOMPARE(texts, QStringList({vok::ResString(vok::kEnterNewTableName),
                                 vok::ResString(vok::kTableNameUsed)}));
    QVERIFY(!runEnabledAfterRemovingTheLastPick);
    QCOMPARE(f.SavedList(), saved);
  }
};

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(ItemCommandsTest)
#include "item_commands_test.moc"
