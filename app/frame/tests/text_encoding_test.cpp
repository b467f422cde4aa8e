// Which files are read as UTF-8, and which bytes a code page refuses.
#include "frame/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QTest>

class TextEncodingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void utf8Files_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("ASCII") << QByteArray("plain text\r\n") << false;
    QTest::newRow("UTF-8 Chinese") << QString("中华").toUtf8() << true;
    QTest::newRow("mark and ASCII") << QByteArray(
                                           "\xEF\xBB\xBF"
                                           "abc")
                                    << true;
    QTest::newRow("UTF-16 mark before UTF-8 bytes") << "\xFF\xFE" + QString("中").toUtf8() << false;
    QTest::newRow("GB") << QByteArray("\xD6\xD0\xBB\xAA") << false;
    QTest::newRow("Big5") << QByteArray("\xA4\xA4\xB5\xD8") << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << false;
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << false;
    QTest::newRow("cut off at the end") << QString("中").toUtf8().chopped(1) << false;
    QTest::newRow("four bytes") << QString("a\U0001F600").toUtf8() << true;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("bad last trail byte") << QByteArray("\xE4\xB8\x41") << false;
    QTest::newRow("UTF-8 then a GB pair") << QString("中").toUtf8() + "\xD6\xD0" << false;
  }
  void utf8Files() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(vok::IsUtf8Text(bytes), utf8);
  }

  void marksAreNotText() {
    QCOMPARE(vok::DecodeUtf8Text("\xEF\xBB\xBF"
                                 "a\xE4\xB8\xAD"),
             QString("a中"));
    QCOMPARE(vok::DecodeUtf16Text(QByteArray("\xFF\xFE\x2D\x4E\x41", 5)), QString("中"));
    QCOMPARE(vok::DecodeUtf16Text(QByteArray("\x2D\x4E", 2)), QString("中"));
  }

  void codePageText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");  // "-": refused
    const int gb = int(vok::CodePage::kGb), big5 = int(vok::CodePage::kBig5);
    QTest::newRow("GB") << QByteArray("\xD6\xD0\xBB\xAA\r\n") << gb << "中华\r\n";
    QTest::newRow("Big5") << QByteArray("\xA4\xA4\xB5\xD8") << big5 << "中華";
    QTest::newRow("lead byte at the end") << QByteArray("a\xD6") << gb << "-";
    QTest::newRow("bad trail byte") << QByteArray("\xA4\x0D") << big5 << "-";
    QTest::newRow("no such lead byte") << QByteArray("\xFF") << gb << "-";
  }
  void codePageText() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, page);
    QFETCH(QString, text);
    const std::optional<QString> decoded =
        vok::DecodeCodePageText(bytes, static_cast<vok::CodePage>(page));
    QCOMPARE(decoded.value_or("-"), text);
  }
};

QTEST_GUILESS_MAIN(TextEncodingTest)
#include "text_encoding_test.moc"
