// The phrase texts and the merge against the real engine, with a small
// master phrase table of the test's own.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include "frame/engine_binding.h"
#include "frame/user_folders.h"
#include "phrase/dlgMergePCT.h"
#include "phrase/phrase_text.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "table_files.h"
#include "testsupport/engine_folder.h"

using vok::test::Big5;
using vok::test::FileItem;

namespace {

// Tests take this number before and after a merge to see that no table stays open on the
// statement. It is -1 if the engine writes no count.
int StatementTableCount() {
  int count = -1;
  VokC::_VokGetPCTNum(ghStmt, &count);
  return count;
}

// The items of a table file, read through a table opened for the purpose.
QList<FileItem> ItemsOfFile(const QString& path) {
  QList<FileItem> items;
  VokHandle table = nullptr;
  // A file that cannot be loaded gives an empty list, just like a table without items.
  if (VokC::_VokLoadPCT(ghStmt, QFile::encodeName(path).constData(), &table) != VOK_OK)
    return items;
  const int count = vok::PhraseItemCount(table);
  for (int i = 0; i < count; ++i) {
    const std::optional<vok::StoredItem> item = vok::ReadPhraseItem(table, i);
    // An unreadable item is left out, so the list comes out shorter and a comparison with the
    // expected items fails.
    if (item) items.append({item->enabled ? 1 : 0, item->column0, item->column1});
  }
  // The table was opened on the shared statement, so it has to be unloaded or it would add to the
  // count the tests compare.
  VokC::_VokUnloadPCT(ghStmt, table);
  return items;
}

// Hex keeps Big5 bytes exact and readable in a failure report: flags 1 with "ab" and "c" becomes
// "1 6162 63".
QStringList Show(const QList<FileItem>& items) {
  QStringList shown;
  for (const FileItem& item : items)
    shown << QString::number(item.flags) + ' ' + QString::fromLatin1(item.column0.toHex()) + ' ' +
                 QString::fromLatin1(item.column1.toHex());
  return shown;
}

}  // namespace

// All tests share one engine folder and one statement. They therefore write files under different
// names, and a test that unloads a character table must load it again before its checks can end it
// early.
class PhraseEngineTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // A failure here stops the whole class from running, and the message names what the folder
    // lacks.
    QVERIFY2(folder_.missing().isEmpty(), qPrintable(folder_.missing()));
    QVERIFY(folder_.Start());
  }

  void writeBackAppliesTheMasterTable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("master phrase") << "计算机"
                                   << "電腦";
    QTest::newRow("master phrase inside a longer text") << "软件包"
                                                        << "軟體包";
    QTest::newRow("characters only") << "汉语"
                                     << "漢語";
    QTest::newRow("ASCII") << "abc 1"
                           << "abc 1";
    QTest::newRow("empty") << ""
                           << "";
  }
  void writeBackAppliesTheMasterTable() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The expected value is an optional that holds bytes, so for the empty row an empty text
    // passes but "no result" does not.
    QCOMPARE(vok::WriteBackPhrase(typed), std::optional<QByteArray>(Big5(stored)));
  }

  void displayShowsStoredBig5AsSimplified() {
    QCOMPARE(vok::DisplayPhrase(Big5("電腦軟體")), std::optional<QString>("电脑软体"));
    // Empty input is a successful conversion to an empty text, not a failure.
    QCOMPARE(vok::DisplayPhrase({}), std::optional<QString>(QString()));
  }

  void aFailedWriteBackGivesNothing() {
    // Without its Simplified slot the write-back cannot run; it must not hand
    // back the text of an earlier conversion.
    QVERIFY(vok::WriteBackPhrase("汉语").has_value());
    QCOMPARE(VokC::_VokUnloadCCT(ghEnv, 9), 0);
    // The results are kept in variables and checked after slot 9 is loaded again. A failed check
    // returns from the function at once and would leave the later tests without the slot.
    const std::optional<QByteArray> failed = vok::WriteBackPhrase("计算机");
    // The pair must fail as a whole when its texts cannot be converted.
    const std::optional<vok::StoredPair> pair = vok::WriteBackPair({"计算机", "电脑"});
    const QByteArray slot9 = QFile::encodeName(folder_.file(vok::kCharTableFiles[9]));
    QCOMPARE(VokC::_VokLoadCCT(ghEnv, 9, slot9.constData(), 0, 0), 0);
    QVERIFY(!failed.has_value());
    QVERIFY(!pair.has_value());
  }

  void aFailedDisplayShowsTheStoredText() {
    QCOMPARE(VokC::_VokUnloadCCT(ghEnv, 4), 0);
    const std::optional<QString> failed = vok::DisplayPhrase(Big5("電腦"));
    // The two functions differ on failure: DisplayPhrase() gives nothing, while
    // DisplayPhraseText() falls back to the stored text, still in its Traditional form.
    const QString shown = vok::DisplayPhraseText(Big5("電腦"));
    const QByteArray slot4 = QFile::encodeName(folder_.file(vok::kCharTableFiles[4]));
    QCOMPARE(VokC::_VokLoadCCT(ghEnv, 4, slot4.constData(), 0, 0), 0);
    QVERIFY(!failed.has_value());
    QCOMPARE(shown, QStringLiteral("電腦"));
  }

  void itemsAreReadWhole() {
    VokHandle table = nullptr;
    QCOMPARE(
        VokC::_VokNewPCT(ghStmt, QFile::encodeName(folder_.file("long.pct")).constData(), &table),
        0);
    const QByteArray long0 = Big5(QString(150, QChar(0x96FB)));  // 300 bytes
    // The two columns have different lengths, 300 and 999 bytes, so swapped or shortened columns
    // show up.
    const QByteArray long1(999, 'x');
    QCOMPARE(VokC::_VokPCTInsertItem(table, 0, long0.constData(), long1.constData(), 0), 0);
    // The opposite case to item 0: an empty first column and an enabled item.
    QCOMPARE(VokC::_VokPCTInsertItem(table, 1, "", "ab", 1), 0);
    const std::optional<vok::StoredItem> first = vok::ReadPhraseItem(table, 0);
    const std::optional<vok::StoredItem> second = vok::ReadPhraseItem(table, 1);
    // The table has items 0 and 1, so index 2 is the first one past the end.
    const std::optional<vok::StoredItem> none = vok::ReadPhraseItem(table, 2);
    VokC::_VokUnloadPCT(ghStmt, table);
    QVERIFY(first && second);
    QCOMPARE(first->column0, long0);
    QCOMPARE(first->column1, long1);
    QVERIFY(!first->enabled);
    QCOMPARE(second->column0, QByteArray());
    QCOMPARE(second->column1, QByteArray("ab"));
    QVERIFY(second->enabled);
    QVERIFY(!none);
  }

  void mergeWritesAThenBAndLeavesTheStatementAsItWas() {
    // The pair 甲/乙 stands in both tables, disabled in A and enabled in B. Both copies are expected
    // in the result, so the merge neither drops duplicates nor joins their flags.
    const QList<FileItem> a = {{1, Big5("電腦"), Big5("計算機")}, {0, Big5("甲"), Big5("乙")}};
    const QList<FileItem> b = {{1, Big5("甲"), Big5("乙")}, {1, Big5("丙"), Big5("丁")}};
    QVERIFY(folder_.WriteTableFile(folder_.file("A.pct"), a));
    QVERIFY(folder_.WriteTableFile(vok::UserPath("B.pct"), b));
    const QByteArray aBytes = vok::ReadBytes(folder_.file("A.pct"));
    const QByteArray bBytes = vok::ReadBytes(vok::UserPath("B.pct"));
    const int tables = StatementTableCount();

    // The second source by a name relative to the user's data folder.
    const vok::MergeOutcome outcome =
        vok::MergeTableFiles({folder_.file("A.pct"), "B.pct"}, folder_.file("AB.pct"));
    QVERIFY(outcome.ok());
    // Counted before ItemsOfFile() opens a table of its own on the same statement.
    QCOMPARE(StatementTableCount(), tables);
    QCOMPARE(Show(ItemsOfFile(folder_.file("AB.pct"))), Show(a + b));
    QCOMPARE(vok::ReadBytes(folder_.file("A.pct")), aBytes);
    QCOMPARE(vok::ReadBytes(vok::UserPath("B.pct")), bBytes);
  }

  void aMergeThatCannotReadASourceWritesNothing() {
    QVERIFY(folder_.WriteTableFile(folder_.file("C.pct"), {{1, Big5("甲"), Big5("乙")}}));
    QVERIFY(vok::WriteBytes(folder_.file("not-a-table.pct"), "plain text\r\n"));
    const int tables = StatementTableCount();
    // One file exists but is no table, the other does not exist; the two give different codes.
    const struct {
      QString source;
      int code;
    } cases[] = {{folder_.file("not-a-table.pct"), VOK_E_PCT_FILE},
                 {folder_.file("gone.pct"), VOK_E_OPEN}};
    for (const auto& c : cases) {
      // The good table comes first, so the failure happens after one source was already read. Even
      // then no output file may appear and no table may stay loaded.
      const vok::MergeOutcome outcome =
          vok::MergeTableFiles({folder_.file("C.pct"), c.source}, folder_.file("CX.pct"));
      QCOMPARE(outcome.step, vok::MergeOutcome::kRead);
      QCOMPARE(outcome.code, c.code);
      QCOMPARE(outcome.path, c.source);
      QCOMPARE(vok::MergeFailureText(outcome), c.source + ' ' + vok::ResString(vok::kNotValidFile) +
                                                   "\nReturn : " + QString::number(c.code));
      QVERIFY(!QFile::exists(folder_.file("CX.pct")));
      QCOMPARE(StatementTableCount(), tables);
    }
  }

  void aMergeThatCannotWriteIsReported() {
    QVERIFY(folder_.WriteTableFile(folder_.file("D.pct"), {{1, Big5("甲"), Big5("乙")}}));
    const int tables = StatementTableCount();
    // The source reads well and the target's folder does not exist, so the failure belongs to the
    // write step. VOK_E_OPEN is the -6 in the text below.
    const vok::MergeOutcome outcome =
        vok::MergeTableFiles({folder_.file("D.pct")}, folder_.file("no-such-folder/D2.pct"));
    QCOMPARE(outcome.step, vok::MergeOutcome::kWrite);
    QCOMPARE(outcome.code, VOK_E_OPEN);
    QCOMPARE(vok::MergeFailureText(outcome),
             vok::ResString(vok::kTableSaveFailed) + "\nReturn : -6");
    QCOMPARE(StatementTableCount(), tables);
  }

 private:
  // A member, so the engine started in initTestCase() lives until the last test has run.
  vok::test::EngineFolder folder_;
};

QTEST_MAIN(PhraseEngineTest)
#include "phrase_engine_test.moc"
