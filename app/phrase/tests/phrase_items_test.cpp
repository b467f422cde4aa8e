// The text import file: which lines make which pairs, whatever the line ends.
#include "phrase/phrase_items.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include "frame/code_page.h"

using vok::PhrasePair;

namespace {

// Gives the test files their GB bytes, whatever encoding this source file has.
QByteArray Gb(const QString& text) { return vok::EncodeDoubleByte(text, vok::CodePage::kGb); }

// "S1|T1;S2|T2" as pairs.
QList<PhrasePair> Pairs(const QString& listed) {
  QList<PhrasePair> pairs;
  // Splitting an empty text gives one empty part, which has no second half for texts[1] to read.
  if (listed.isEmpty()) return pairs;
  for (const QString& pair : listed.split(';')) {
    const QStringList texts = pair.split('|');
    pairs.append({texts[0], texts[1]});
  }
  return pairs;
}

// The reverse of Pairs(), so that a failed comparison prints readable text: two pairs become
// "A1|B1;A2|B2".
QString Show(const QList<PhrasePair>& pairs) {
  QStringList shown;
  for (const PhrasePair& pair : pairs) shown << pair.simplified + '|' + pair.traditional;
  return shown.join(';');
}

}  // namespace

// Both tests hand ReadImportPairs() raw bytes and compare the outcome as text. One varies the line
// ends and empty lines, the other the encoding.
class PhraseItemsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void importPairs_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("pairs");
    QTest::newRow("CR LF") << QByteArray("A1\r\nB1\r\nA2\r\nB2\r\n") << "A1|B1;A2|B2";
    QTest::newRow("LF") << QByteArray("A1\nB1\nA2\nB2\n") << "A1|B1;A2|B2";
    QTest::newRow("CR") << QByteArray("A1\rB1\rA2\rB2\r") << "A1|B1;A2|B2";
    QTest::newRow("mixed ends, none at the end") << QByteArray("A1\r\nB1\nA2\rB2") << "A1|B1;A2|B2";
    QTest::newRow("empty line between pairs")
        << QByteArray("A1\r\nB1\r\n\r\nA2\r\nB2\r\n") << "A1|B1;A2|B2";
    QTest::newRow("empty first line skipped alone") << QByteArray("\r\nA1\r\nB1\r\n") << "A1|B1";
    // The empty line counts as the second half of A1, so both go, and reading is in step again at
    // A2.
    QTest::newRow("empty second line drops its pair")
        << QByteArray("A1\r\n\r\nA2\r\nB2\r\n") << "A2|B2";
    QTest::newRow("odd last line ignored") << QByteArray("A1\r\nB1\r\nA2\r\n") << "A1|B1";
    QTest::newRow("odd last line without end") << QByteArray("A1\r\nB1\r\nA2") << "A1|B1";
    QTest::newRow("empty file") << QByteArray() << "";
    // Three line ends of three kinds, CR LF, LF and CR, with no text between them.
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << "";
    QTest::newRow("GB text with spaces and tabs")
        << Gb("计算机 甲\r\n計算機\t乙\r\n") << "计算机 甲|計算機\t乙";
  }
  void importPairs() {
    QFETCH(QByteArray, file);
    QFETCH(QString, pairs);
    QCOMPARE(Show(vok::ReadImportPairs(file).pairs), Show(Pairs(pairs)));
  }

  // The same phrases in every encoding a user's file may have give the same
  // pairs; a pair with a line that is not GB text is named, not imported.
  void importEncodings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QList<int>>("refused");
    const QString text = QStringLiteral("头发\r\n頭髮\r\n计算机\r\n計算機\r\n");
    const QString both = QStringLiteral("头发|頭髮;计算机|計算機");
    QByteArray utf16("\xFF\xFE");
    // Copies each QChar as it lies in memory, which is low byte first on a little-endian machine
    // and so agrees with the FF FE mark.
    for (const QChar c : text) utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    QTest::newRow("UTF-8") << text.toUtf8() << both << QList<int>{};
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + text.toUtf8() << both << QList<int>{};
    QTest::newRow("UTF-16LE") << utf16 << both << QList<int>{};
    QTest::newRow("GB") << Gb(text) << both << QList<int>{};
    QTest::newRow("Latin-1 lines are named")
        << QByteArray("caf\xE9\r\nCAF\xC9\r\n") + Gb(text) + QByteArray("a\r\n\xFF\r\n") << both
        << QList<int>{1, 7};
    QTest::newRow("ASCII is no UTF-8 question")
        << QByteArray("A\r\nB\r\n") << "A|B" << QList<int>{};
  }
  void importEncodings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, pairs);
    QFETCH(QList<int>, refused);
    const vok::ImportFile read = vok::ReadImportPairs(file);
    QCOMPARE(Show(read.pairs), pairs);
    QCOMPARE(read.refusedLines, refused);
  }
};

// Nothing here needs a window, so a plain core application is enough.
QTEST_GUILESS_MAIN(PhraseItemsTest)
#include "phrase_items_test.moc"
