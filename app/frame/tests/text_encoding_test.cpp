// Which files are read as UTF-8, which bytes a code page refuses, and what
// an input looks like beside the encoding chosen for it.
#include "frame/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QTest>

namespace {

// The two sentences say the same thing but differ in 准/準, 断/斷 and 进/進, so each can be encoded in
// its own code page.
const QString kSimplified = QStringLiteral("人民的生活水平在不断提高，其中前进的步伐很快。");
const QString kTraditional = QStringLiteral("人民的生活水準在不斷提高，其中前進的步伐很快。");

// Despite the GB2312 rows that use it, this encoder also takes characters found only in GBK; the
// stray tests below depend on that to get 镕 into their bytes.
QByteArray Gb(const QString& text) { return vok::EncodeDoubleByte(text, vok::CodePage::kGb); }
QByteArray Big5(const QString& text) { return vok::EncodeDoubleByte(text, vok::CodePage::kBig5); }
// Copies the string's UTF-16 units as they lie in memory, so the result is little-endian only on a
// little-endian machine. No mark is added; rows that need one prepend FF FE.
QByteArray Le(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

// Qt Test runs each _data slot first to fill a table, then calls the slot of the same name once
// per row. A new case is therefore a new row, with its values in the order of the addColumn calls.
class TextEncodingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void utf8Files_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("empty") << QByteArray() << false;
    // ASCII is valid UTF-8 too, yet the expected answer is false: without a mark, it takes at
    // least one multi-byte sequence to count as UTF-8.
    QTest::newRow("ASCII") << QByteArray("plain text\r\n") << false;
    QTest::newRow("UTF-8 Chinese") << QString("中华").toUtf8() << true;
    // The literal is split because a hex escape takes every hex digit after it, and a, b and c
    // would be read as part of \xBF.
    QTest::newRow("mark and ASCII") << QByteArray(
                                           "\xEF\xBB\xBF"
                                           "abc")
                                    << true;
    QTest::newRow("UTF-16 mark before UTF-8 bytes") << "\xFF\xFE" + QString("中").toUtf8() << false;
    QTest::newRow("GB") << QByteArray("\xD6\xD0\xBB\xAA") << false;
    QTest::newRow("Big5") << QByteArray("\xA4\xA4\xB5\xD8") << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << false;
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << false;
    // 中 is E4 B8 AD; without its last byte the sequence is incomplete, and an incomplete end is
    // enough for false.
    QTest::newRow("cut off at the end") << QString("中").toUtf8().chopped(1) << false;
    QTest::newRow("four bytes") << QString("a\U0001F600").toUtf8() << true;
    // E0 80 AF spells the slash, 2F, in three bytes where one is enough. The next two rows are
    // well formed in their bit pattern but give D800, a surrogate, and 110000, past the last code
    // point.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above 10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("bad last trail byte") << QByteArray("\xE4\xB8\x41") << false;
    // A valid start does not settle it: D6 opens a two-byte sequence, but D0 is no trail byte, so
    // the text as a whole fails.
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
    // Five bytes: the mark is skipped, 2D 4E gives U+4E2D, and the odd byte 41 at the end is
    // dropped. The next line shows that text without a mark is read as little-endian.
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
    // One bad byte refuses the whole text: the valid "a" before the lone lead byte is not returned
    // either.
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
    // A refusal becomes "-" so that one text column can hold both outcomes; no row may expect "-"
    // as decoded text.
    QCOMPARE(decoded.value_or("-"), text);
  }

  void inputEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("looks");  // "-": may be the chosen encoding
    // Of an input that may be the chosen encoding: the pairs outside it, the
    // byte offset and line of the first.
    QTest::addColumn<int>("strays");
    QTest::addColumn<int>("firstStray");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("utf8");
    const int big5 = int(vok::InputEncoding::kBig5), gb = int(vok::InputEncoding::kGb2312),
              ucs2 = int(vok::InputEncoding::kUcs2);
    // 镕 is GBK's, not GB2312's; 人 and 其 of GB2312 are no Big5.
    const QByteArray gbkOne = Gb("第一行\r\n朱镕基说" + kSimplified);
    const QByteArray longGb = Gb(QString("中国的文字和语言").repeated(5));
    QTest::newRow("GB2312 under GB2312") << Gb(kSimplified) << gb << "-" << 0 << -1 << 0 << false;
    QTest::newRow("Big5 under Big5") << Big5(kTraditional) << big5 << "-" << 0 << -1 << 0 << false;
    // The length is given because the constructor would otherwise stop at the zero byte. A single
    // zero must not make the text look like UTF-16.
    QTest::newRow("ASCII and a stray zero byte")
        << QByteArray("a\0b\r\n", 5) << gb << "-" << 0 << -1 << 0 << false;
    QTest::newRow("Big5 under GB2312")
        << Big5(kTraditional) << gb << "Big5" << 0 << -1 << 0 << false;
    QTest::newRow("GB2312 under Big5")
        << Gb(kSimplified) << big5 << "GB2312" << 0 << -1 << 0 << false;
    // Each pair here is also a Big5 code, so no invalid pair gives the text away and the check has
    // to tell the encodings apart by other means.
    QTest::newRow("long GB2312 of Big5 codes alone under Big5")
        << longGb << big5 << "GB2312" << 0 << -1 << 0 << false;
    QTest::newRow("a GBK character in GB2312") << gbkOne << gb << "-" << 1 << 10 << 2 << false;
    // Long runs of Chinese are taken four pairs at a time: a stray at each
    // place in such a block, and a lead byte alone at the end.
    const QByteArray run = Gb(QString("人其中国的文字和语言").repeated(3));
    const QByteArray gbk = Gb("镕");
    // Eight positions cover each place in two blocks of four pairs. The one or two leading letters
    // also shift the pairs between odd and even offsets: with before = 3, two letters and 6 bytes
    // put the stray at offset 8.
    for (int before = 0; before < 8; ++before) {
      const QByteArray text = QByteArray(before % 2 + 1, 'a') + run.left(2 * before) + gbk + run;
      QTest::addRow("a GBK character after %d Chinese characters", before)
          << text << gb << "-" << 1 << before % 2 + 1 + 2 * before << 1 << false;
    }
    QTest::newRow("GBK characters and a lone lead byte at the end")
        << "x\r\n" + run + run + gbk + run.left(8) + gbk + "\xB0" << gb << "-" << 3 << 123 << 2
        << false;
    QTest::newRow("UTF-8 under GB2312")
        << kSimplified.toUtf8() << gb << "UTF-8" << 0 << -1 << 0 << false;
    QTest::newRow("UTF-8 mark under Big5")
        << QByteArray("\xEF\xBB\xBFok") << big5 << "UTF-8" << 0 << -1 << 0 << false;
    QTest::newRow("UTF-16 mark under Big5")
        << "\xFF\xFE" + Le("ok") << big5 << "UTF-16" << 0 << -1 << 0 << false;
    QTest::newRow("UTF-16 without mark under GB2312")
        << Le("中国 and more\r\n") << gb << "UTF-16" << 0 << -1 << 0 << false;
    // E9 could be a GB2312 lead byte, but the space after it is no trail byte. The input is
    // expected to be turned down, not accepted with a stray.
    QTest::newRow("Latin-1 under GB2312")
        << QByteArray("caf\xE9 au lait") << gb << "" << 0 << -1 << 0 << false;
    QTest::newRow("UCS-2 with its mark")
        << "\xFF\xFE" + Le(kSimplified) << ucs2 << "-" << 0 << -1 << 0 << false;
    QTest::newRow("UCS-2 without mark, ASCII in it")
        << Le("ok " + kSimplified) << ucs2 << "-" << 0 << -1 << 0 << false;
    QTest::newRow("UCS-2 without mark, Chinese alone")
        << Le(kSimplified) << ucs2 << "-" << 0 << -1 << 0 << false;
    // The explicit length keeps the zero high bytes. The big-endian mark is recognised and
    // reported, not accepted as UCS-2.
    QTest::newRow("UCS-2 big-endian")
        << QByteArray("\xFE\xFF\0o\0k", 6) << ucs2 << "UTF-16BE" << 0 << -1 << 0 << false;
    QTest::newRow("UTF-8 on the UCS-2 route")
        << kSimplified.toUtf8() << ucs2 << "-" << 0 << -1 << 0 << true;
    // Plain ASCII sets the utf8 flag on this route, although IsUtf8Text answers false for such
    // bytes.
    QTest::newRow("ASCII on the UCS-2 route")
        << QByteArray("plain\r\n") << ucs2 << "-" << 0 << -1 << 0 << true;
    QTest::newRow("GB2312 on the UCS-2 route")
        << Gb(kSimplified) << ucs2 << "GB2312" << 0 << -1 << 0 << false;
    QTest::newRow("Big5 on the UCS-2 route")
        << Big5(kTraditional) << ucs2 << "Big5" << 0 << -1 << 0 << false;
  }
  void inputEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, chosen);
    QFETCH(QString, looks);
    QFETCH(int, strays);
    QFETCH(int, firstStray);
    QFETCH(int, line);
    QFETCH(bool, utf8);
    const vok::InputCheck check =
        vok::CheckInputEncoding(bytes, static_cast<vok::InputEncoding>(chosen));
    QCOMPARE(check.looksLike.value_or("-"), looks);
    QCOMPARE(check.utf8, utf8);
    // An input that looks like another encoding has no stray results to compare, so the 0, -1 and
    // 0 in those rows are fillers that are not checked.
    if (check.looksLike) return;
    QCOMPARE(check.strays, strays);
    QCOMPARE(check.firstStray, firstStray);
    QCOMPARE(check.firstStrayLine, line);
  }
};

// The tests work on bytes and strings alone, so a main without a GUI application is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TextEncodingTest)
#include "text_encoding_test.moc"
