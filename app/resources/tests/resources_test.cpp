// The string table and the pictures.
#include "resources/resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTest>

#include "resources/string_ids.h"
#include "table_files.h"

namespace {

// True when some pixel of the picture is not transparent.
bool HasInk(const QPixmap& pixmap) {
  // A null pixmap becomes an image of height 0, so the loops do not run and the result is false.
  const QImage image = pixmap.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot with a "_data" twin runs once for each row the
// twin adds, and QFETCH reads the columns of the current row by name.
class ResourcesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void stringsKeepTheirExactText_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("1001") << 1001 << "Vokar已运行";
    QTest::newRow("1002") << 1002 << "不是合法的文件";
    // The spaces around "PCT" and in the middle of the sentence must come through unchanged,
    // neither trimmed nor merged.
    QTest::newRow("1004 inner spaces") << 1004 << "有些 PCT 文件 不是合法的文件或不存在";
    // Callers can append a detail straight after such a text, so the blank before the closing
    // quote counts; trimming the text instead of the line would fail here.
    QTest::newRow("1010 trailing space") << 1010 << "专案档格式错误 - ";
    QTest::newRow("1014 trailing space") << 1014 << "转换失败: ";
    QTest::newRow("2004 trailing space") << 2004 << "是否要将当前转换内容存入专案档 - ";
    QTest::newRow("3001") << 3001 << "big5-gb.cct";
    QTest::newRow("4016 filter") << 4016 << "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*";
    QTest::newRow("4018") << 4018 << "tmp";
    QTest::newRow("5019") << 5019 << "上次作业时间";
    QTest::newRow("6005") << 6005 << "繁体 转 简体";
    QTest::newRow("8001") << 8001 << "Vokar";
    QTest::newRow("8005 accelerator") << 8005 << "添加文件(&N)...";
  }
  void stringsKeepTheirExactText() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(vok::ResString(vok::StringId(id)), text);
  }

  void everyEntryHasText() {
    const QList<int> ids = vok::ResStringIds();
    // An empty table would let the loop below pass without checking anything, so one known number
    // is required first.
    QVERIFY(ids.contains(1001));
    for (int id : ids)
      QVERIFY2(!vok::ResString(vok::StringId(id)).isEmpty(), qPrintable(QString::number(id)));
  }

  // The string table names the first two character tables as the engine's files do.
  void tableNamesAgreeWithTheEngineFiles() {
    QCOMPARE(vok::ResString(vok::kBig5ToGbTable), QString(vok::kCharTableFiles[0]));
    QCOMPARE(vok::ResString(vok::kGbToBig5Table), QString(vok::kCharTableFiles[1]));
  }

  void aMissingStringIsEmpty() {
    // The expected warning has to be announced before the call that prints it; the test also fails
    // if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "vokapp: string 9999 is missing from the string table");
    QCOMPARE(vok::ResString(vok::StringId(9999)), QString());
  }

  void numberedBitmapsAreDrawn_data() {
    QTest::addColumn<int>("id");
    // These are the values of ResBitmap; a bitmap added there needs its number here to be covered.
    for (int id : {1001, 1002, 1003, 1004, 1007, 1010, 1101, 1102, 1103}) {
      QTest::newRow(qPrintable(QString::number(id))) << id;
    }
  }
  void numberedBitmapsAreDrawn() {
    QFETCH(int, id);
    const QPixmap picture = vok::ResPicture(id);
    // 16 is the default size of ResPicture, so this also pins the default.
    QCOMPARE(picture.size(), QSize(16, 16));
    // The pixmap starts out transparent, so an SVG that draws nothing would still have the right
    // size; only a visible pixel shows that something was drawn.
    QVERIFY(HasInk(picture));
    QCOMPARE(vok::ResPicture(id, 32).size(), QSize(32, 32));
  }

  // 1005 falls in a gap of ResBitmap, between 1004 and 1007.
  void aMissingBitmapIsNull() { QVERIFY(vok::ResPicture(1005).isNull()); }

  void toolbarKeysHavePictures_data() {
    QTest::addColumn<QString>("key");
    // "Schedule" and "SCHEDULE" differ only in case: an exact file name wins, and the comparison
    // without case is the fallback for keys whose file is spelled otherwise.
    const QStringList keys{
        "DocConv",  "XlsConv",        "PptConv",       "HtmlConv", "PathConv",  "DBConv",
        "SpecConv", "OnlineConv",     "PhraseMgr",     "Schedule", "OPEN",      "SAVEAS",
        "CUT",      "COPY",           "PASTE",         "UNDO",     "SELECTALL", "DELETEALL",
        "SEARCH",   "REVERSECONVERT", "PHRASECONVERT", "ADDITEM",  "MOVEUP",    "MOVEDOWN",
        "ACTIVE",   "DEACTIVE",       "DELETE",        "DETECT",   "MERGE",     "MODIFY",
        "INSERT",   "lockPCT",        "OUTDIR",        "FILEDIR",  "VIEWIN",    "VIEWOUT",
        "LISTALL",  "LISTNEW",        "TYPECONV",      "RUN",      "SCHEDULE",  "PREV",
        "NEXT"};
    for (const QString& key : keys) QTest::newRow(qPrintable(key)) << key;
  }
  void toolbarKeysHavePictures() {
    QFETCH(QString, key);
    const QIcon icon = vok::ToolbarIcon(key);
    QVERIFY(!icon.isNull());
    QVERIFY(HasInk(icon.pixmap(24, 24)));
  }

  void anUnknownKeyHasNoPicture() { QVERIFY(vok::ToolbarIcon("NOSUCHKEY").isNull()); }

  void programIcon() { QVERIFY(HasInk(vok::ProgramIcon().pixmap(48, 48))); }
};

// The generated main() creates the application object before the tests run, which QPixmap needs.
// The moc file is included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
