// The conversion state that SetConvertOption derives from a window's options.
#include "frame/convert_option.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTest>
#include <QTime>

#include "frame/logs.h"
#include "frame/session.h"
#include "testsupport/manual_clock.h"
#include "testsupport/test_folder.h"

namespace {

// The options are 16-bit values and True is one particular value among them, which is why the rows
// with a plain 1 below matter.
constexpr qint16 T = vok::kTrue;
const QString kSong = QStringLiteral("宋体");
const QString kMing = QStringLiteral("細明體");

}  // namespace

class ConvertOptionTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The first two options choose the type: both True give 4, only bB52GB 5, only bCode 6, neither
  // 7. Types 4 and 6 take option 0 with phrases and 2 without; types 5 and 7 take 4 for bL2R and 3
  // otherwise. The font follows the script of the result: kSong for 4 and 7, kMing for 5 and 6.
  void stateFollowsTheOptions_data() {
    QTest::addColumn<qint16>("bB52GB");
    QTest::addColumn<qint16>("bCode");
    QTest::addColumn<qint16>("bPhrase");
    QTest::addColumn<qint16>("bL2R");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("font");
    // All sixteen sets of True/False. A script change reads bPhrase only, a
    // same-script conversion bL2R only.
    const struct {
      qint16 b52gb, code, phrase, l2r;
      int type, option;
      QString font;
    } rows[] = {
        {T, T, T, T, 4, 0, kSong}, {T, T, T, 0, 4, 0, kSong}, {T, T, 0, T, 4, 2, kSong},
        {T, T, 0, 0, 4, 2, kSong}, {T, 0, T, T, 5, 4, kMing}, {T, 0, T, 0, 5, 3, kMing},
        {T, 0, 0, T, 5, 4, kMing}, {T, 0, 0, 0, 5, 3, kMing}, {0, T, T, T, 6, 0, kMing},
        {0, T, T, 0, 6, 0, kMing}, {0, T, 0, T, 6, 2, kMing}, {0, T, 0, 0, 6, 2, kMing},
        {0, 0, T, T, 7, 4, kSong}, {0, 0, T, 0, 7, 3, kSong}, {0, 0, 0, T, 7, 4, kSong},
        {0, 0, 0, 0, 7, 3, kSong},
    };
    // The row name is built from the four inputs, so a failing row can be found in the table.
    for (const auto& r : rows) {
      QTest::addRow("%d %d %d %d", r.b52gb, r.code, r.phrase, r.l2r)
          << r.b52gb << r.code << r.phrase << r.l2r << r.type << r.option << r.font;
    }
    // 1 is not True for the first three options, but bL2R is set by any non-zero value.
    QTest::newRow("bB52GB 1") << qint16(1) << T << T << qint16(0) << 6 << 0 << kMing;
    // bCode counts as off, so {T, 1, T, 0} is expected to give type 5 and option 3, where a True
    // bCode would give 4 and 0.
    QTest::newRow("bCode 1") << T << qint16(1) << T << qint16(0) << 5 << 3 << kMing;
    QTest::newRow("bPhrase 1") << T << T << qint16(1) << qint16(0) << 4 << 2 << kSong;
    QTest::newRow("bL2R 1") << qint16(0) << qint16(0) << qint16(0) << qint16(1) << 7 << 4 << kSong;
  }
  // The session is shared by all rows, so each call must overwrite type, option and font; a field
  // left alone would show the previous row's value.
  void stateFollowsTheOptions() {
    QFETCH(qint16, bB52GB);
    QFETCH(qint16, bCode);
    QFETCH(qint16, bPhrase);
    QFETCH(qint16, bL2R);
    QFETCH(int, type);
    QFETCH(int, option);
    QFETCH(QString, font);
    QVERIFY(SetConvertOption(bB52GB, bCode, bPhrase, bL2R));
    QCOMPARE(vok::TheSession().convert.type, type);
    QCOMPARE(vok::TheSession().convert.option, option);
    QCOMPARE(vok::TheSession().convert.fontName, font);
  }

  // Word documents: the engine's direction and column pair, for all sixteen option sets.
  void wordRouteModeFollowsTheRouteTable() {
    // With code set, phrases give pair 1 or 256 by b52gb. Without it they give 1 or 256 by l2r. No
    // phrase means pair 0 in every row, unlike SetConvertOption, where l2r still counts for a
    // same-script conversion with phrases off.
    const struct {
      bool code, b52gb, phrase, l2r;
      int direction, pair;
    } rows[] = {
        {true, true, true, true, 1, 1},    {true, true, true, false, 1, 1},
        {true, true, false, true, 1, 0},   {true, true, false, false, 1, 0},
        {true, false, true, true, 0, 256}, {true, false, true, false, 0, 256},
        {true, false, false, true, 0, 0},  {true, false, false, false, 0, 0},
        {false, true, true, true, 2, 1},   {false, true, true, false, 2, 256},
        {false, true, false, true, 2, 0},  {false, true, false, false, 2, 0},
        {false, false, true, true, 3, 1},  {false, false, true, false, 3, 256},
        {false, false, false, true, 3, 0}, {false, false, false, false, 3, 0},
    };
    for (const auto& r : rows) {
      // The table lists code before b52gb, but the call takes b52gb first; swapping them would
      // exchange directions 0 and 2.
      const vok::WordRouteMode mode = vok::WordRouteModeOf({r.b52gb, r.code, r.phrase, r.l2r});
      // Names the option set in the failure message, because this loop has no data rows to do so.
      const QByteArray row = QStringLiteral("code %1 b52gb %2 phrase %3 l2r %4")
                                 .arg(r.code)
                                 .arg(r.b52gb)
                                 .arg(r.phrase)
                                 .arg(r.l2r)
                                 .toLatin1();
      QVERIFY2(mode.direction == r.direction, row.constData());
      QVERIFY2(mode.pair == r.pair, row.constData());
    }
  }

  // The two calls differ in type and option, so values left from the first would show. The manual
  // clock gives both records the same time, which lets the whole log be compared byte for byte,
  // CRLF line ends included.
  void secondCallReplacesTheFirstAndLogsEach() {
    vok::TestProgramFolder folder;
    InitMain();
    vok::ScopedManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    SetLogEnabled(true);
    SetConvertOption(T, T, T, 0);
    SetConvertOption(0, 0, 0, T);
    // Turned off again so that later calls in this process do not log.
    SetLogEnabled(false);
    QCOMPARE(vok::TheSession().convert.type, 7);
    QCOMPARE(vok::TheSession().convert.option, 4);
    QCOMPARE(vok::TheSession().convert.fontName, kSong);
    QCOMPARE(vok::ReadBytes(LogFile()),
             QByteArray("2024-03-05 07:08:09 => SetConvertOption: giConvType=4, giConvOption=0, "
                        "gsConvFontName=宋体\r\n"
                        "2024-03-05 07:08:09 => SetConvertOption: giConvType=7, giConvOption=4, "
                        "gsConvFontName=宋体\r\n"));
  }
};

QTEST_GUILESS_MAIN(ConvertOptionTest)
#include "convert_option_test.moc"
