// The plain parts of the review dialogs: the replacement of every occurrence,
// what an entry counts as changed, and the rows of the review grid.
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>

#include "phrase/phrase_review.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

using vok::ReviewEntry;
using vok::ReviewGridModel;

// Holds three groups of tests that compare strings, entries and a grid model in memory and open no
// window. Qt Test runs each private slot as a test; a slot whose name ends in _data runs first and
// fills a table, and its partner then runs once for each row, reading the columns by name with
// QFETCH.
class ReviewLogicTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void replaceAllReplacesEveryOccurrenceLeftToRight_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    // The scan takes characters 0 and 1 as a match and goes on at character 2, where a single "a"
    // is too short to match, so the result is "b" followed by "a".
    QTest::newRow("occurrences do not overlap") << "aaa"
                                                << "aa"
                                                << "b"
                                                << "ba";
    QTest::newRow("every occurrence") << "abcab"
                                      << "ab"
                                      << "x"
                                      << "xcx";
    QTest::newRow("no occurrence") << "abc"
                                   << "d"
                                   << "x"
                                   << "abc";
    // An empty search text could be said to match between all characters; the rule fixed here is
    // that the text comes back unchanged.
    QTest::newRow("empty search text") << "abc"
                                       << ""
                                       << "x"
                                       << "abc";
    QTest::newRow("empty replacement") << "abcab"
                                       << "b"
                                       << ""
                                       << "aca";
    // The inserted text ends in the search text. The scan has to go on after what it inserted, or
    // it would find 电 again.
    QTest::newRow("longer replacement") << "电话"
                                        << "电"
                                        << "雷电"
                                        << "雷电话";
    QTest::newRow("case counts") << "Ab ab"
                                 << "ab"
                                 << "x"
                                 << "Ab x";
    // Two matches each give two letters, four in all. A search that restarted from the beginning
    // after each replacement would never end.
    QTest::newRow("replacement holds the search text") << "aa"
                                                       << "a"
                                                       << "aa"
                                                       << "aaaa";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
  }
  void replaceAllReplacesEveryOccurrenceLeftToRight() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(vok::StrReplaceAll(text, search, replacement), result);
  }

  // An entry is changed only when it differs from what was listed, whatever
  // the user did on the way.
  void anEntryIsChangedOnlyWhereItDiffersFromTheListing_data() {
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("traditional");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("changes");  // S simplified, T traditional, U used
    QTest::newRow("untouched") << "电话"
                               << "电话" << true << "";
    QTest::newRow("Simplified text") << "电话机"
                                     << "电话" << true << "S";
    QTest::newRow("Traditional text") << "电话"
                                      << "电话机" << true << "T";
    QTest::newRow("used flag") << "电话"
                               << "电话" << false << "U";
    QTest::newRow("everything") << "a"
                                << "b" << false << "STU";
  }
  void anEntryIsChangedOnlyWhereItDiffersFromTheListing() {
    QFETCH(QString, simplified);
    QFETCH(QString, traditional);
    QFETCH(bool, used);
    QFETCH(QString, changes);
    // Listed sets the baseline: both texts 电话 and used true. The row's values are assigned
    // afterwards, so each flag compares the current value with that baseline.
    ReviewEntry entry = ReviewEntry::Listed("/t/a.pct", 3, {"电话", "电话"}, true);
    entry.pair = {simplified, traditional};
    entry.used = used;
    QString found;
    // The letters are added in the order S, T, U, so the expected strings in the table must keep
    // that order.
    if (entry.simplifiedChanged()) found += 'S';
    if (entry.traditionalChanged()) found += 'T';
    if (entry.usedChanged()) found += 'U';
    QCOMPARE(found, changes);
    QCOMPARE(entry.changed(), !changes.isEmpty());
    // Only the two texts count here. The "used flag" row gives changed() true and textChanged()
    // false.
    QCOMPARE(entry.textChanged(), changes.contains('S') || changes.contains('T'));
  }

  void gridShowsPositionFromOneTextsPathAndPicture() {
    ReviewGridModel model;
    // The second entry has an empty Simplified text, to show that an empty cell stays empty and is
    // not filled from the other column.
    model.SetEntries({ReviewEntry::Listed("/t/a.pct", 0, {"计算机", "电脑"}, true),
                      ReviewEntry::Listed("/t/b.pct", 41, {"", "后"}, false)});
    QCOMPARE(model.columnCount(), 5);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
      headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(
        headers,
        (QStringList{vok::ResString(vok::kUsedHeader), vok::ResString(vok::kPositionHeader),
                     vok::ResString(vok::kSimplifiedHeader),
                     vok::ResString(vok::kTraditionalHeader), vok::ResString(vok::kTableHeader)}));
    // Joins a grid row into one string. Column 0 is read through the picture role, the others as
    // display text, so the loop starts at 1.
    auto row = [&model](int r) {
      QStringList cells{model.data(model.index(r, 0), ReviewGridModel::kPictureIdRole).toString()};
      for (int column = 1; column < model.columnCount(); ++column)
        cells << model.data(model.index(r, column)).toString();
      return cells.join('|');
    };
    // Stored positions count from 0 and are shown from 1, so 0 reads as 1 and 41 as 42. The used
    // entry has picture 1001, the unused one 1002.
    QCOMPARE(row(0), QString("1001|1|计算机|电脑|/t/a.pct"));
    QCOMPARE(row(1), QString("1002|42||后|/t/b.pct"));
  }

  void gridChangesOnlyItsRows() {
    ReviewGridModel model;
    model.SetEntries({ReviewEntry::Listed("a", 0, {"aba", "b"}, true),
                      ReviewEntry::Listed("a", 1, {"x", "bb"}, false),
                      ReviewEntry::Listed("a", 2, {"y", "z"}, true)});
    QSignalSpy changed(&model, &ReviewGridModel::dataChanged);
    // Row 1 was listed as unused, so this leaves it equal to its listing; row 0 now differs from
    // its own.
    model.SetUsed({0, 1}, false);
    model.Replace(1, "b", "c");
    // An empty search text leaves row 0 as it was, which the textChanged() check below relies on.
    model.Replace(0, "", "c");
    QCOMPARE(changed.size(), 3);
    QCOMPARE(model.Entry(0).used, false);
    QCOMPARE(model.Entry(1).used, false);
    QCOMPARE(model.Entry(1).pair.traditional, QString("cc"));
    QVERIFY(model.Entry(0).usedChanged() && !model.Entry(0).textChanged());
    QVERIFY(model.Entry(1).textChanged() && !model.Entry(1).usedChanged());
    QVERIFY(!model.Entry(2).changed());
    // Naming row 0 twice does no harm, and going back to the listed value makes the entry
    // unchanged again.
    model.SetUsed({0, 0}, true);
    QVERIFY(!model.Entry(0).changed());
  }
};

QTEST_MAIN(ReviewLogicTest)
#include "review_logic_test.moc"
