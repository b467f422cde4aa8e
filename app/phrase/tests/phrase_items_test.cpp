// The text import file: which lines make which pairs, whatever the line ends.
#include "phrase/phrase_items.h"

#include <QtTest>

#include "textconv/code_page.h"

using vok::PhrasePair;

namespace {

QByteArray Gb(const QString& text) { return vok::EncodeDoubleByte(text, vok::CodePage::kGb); }

// "S1|T1;S2|T2" as pairs.
QList<PhrasePair> Pairs(const QString& listed) {
  QList<PhrasePair> pairs;
  if (listed.isEmpty()) return pairs;
  for (const QString& pair : listed.split(';')) {
    const QStringList texts = pair.split('|');
    pairs.append({texts[0], texts[1]});
  }
  return pairs;
}

QString Show(const QList<PhrasePair>& pairs) {
  QStringList shown;
  for (const PhrasePair& pair : pairs) shown << pair.simplified + '|' + pair.traditional;
  return shown.join(';');
}

}  // namespace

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
    QTest::newRow("empty second line drops its pair")
        << QByteArray("A1\r\n\r\nA2\r\nB2\r\n") << "A2|B2";
    QTest::newRow("odd last line ignored") << QByteArray("A1\r\nB1\r\nA2\r\n") << "A1|B1";
    QTest::newRow("odd last line without end") << QByteArray("A1\r\nB1\r\nA2") << "A1|B1";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << "";
    QTest::newRow("GB text with spaces and tabs")
        << Gb("计算机 甲\r\n計算機\t乙\r\n") << "计算机 甲|計算機\t乙";
  }
  void importPairs() {
    QFETCH(QByteArray, file);
    QFETCH(QString, pairs);
    QCOMPARE(Show(vok::ReadImportPairs(file)), Show(Pairs(pairs)));
  }
};

QTEST_GUILESS_MAIN(PhraseItemsTest)
#include "phrase_items_test.moc"
