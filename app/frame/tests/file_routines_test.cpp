// Line files of UTF-16 text and the path-string routines.
#include "frame/file_routines.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include "frame/logs.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// Reads the lines one by one, then expects the end: false and an empty line.
void ExpectLines(QIODevice& file, const QStringList& lines) {
  // One string serves all the calls, so each ReadLine has to replace what the last one left, and
  // the failing call at the end has to clear it.
  QString line;
  for (const QString& expected : lines) {
    QVERIFY(ReadLine(file, line));
    QCOMPARE(line, expected);
  }
  QVERIFY(!ReadLine(file, line));
  QCOMPARE(line, QString());
}

}  // namespace

class FileRoutinesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    // Runs before every data row, so each row starts with an empty folder. The folder must exist
    // before InitMain, which sets the logs up in it.
    folder_ = std::make_unique<vok::TestProgramFolder>();
    InitMain();
  }
  // Ends the old folder here because the assignment in init() would build the new one before
  // destroying the old, and the two would overlap.
  void cleanup() { folder_.reset(); }

  void writeStrCodeAppendsUtf16AndCrLf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Each character is two bytes, low byte first (61 00), but the line end is the two single
    // bytes 0D 0A and not two UTF-16 units.
    QTest::newRow("ab") << "ab" << QByteArray::fromHex("610062000d0a");
    QTest::newRow("empty") << "" << QByteArray::fromHex("0d0a");
    // U+6C49 is stored as 49 6C.
    QTest::newRow("chinese") << "汉" << QByteArray::fromHex("496c0d0a");
  }
  void writeStrCodeAppendsUtf16AndCrLf() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QString path = folder_->file("p.DBL");
    WriteStrCode(text, path);
    QCOMPARE(vok::ReadBytes(path), bytes);
    // The second call must add to the file, and must put no byte order mark or other bytes between
    // the lines.
    WriteStrCode(text, path);
    QCOMPARE(vok::ReadBytes(path), bytes + bytes);
  }

  void readLineSplitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("ab") << QByteArray::fromHex("610062000d0a") << QStringList{"ab"};
    QTest::newRow("empty lines") << QByteArray::fromHex("0d0a0d0a") << QStringList{"", ""};
    // The 0D is followed by 00, so it is the low half of U+000D and belongs to the text; only the
    // pair 0D 0A at the start of a code unit ends the line.
    QTest::newRow("0D before another byte stays")
        << QByteArray::fromHex("61000d0062000d0a") << QStringList{"a\rb"};
    // A single 0D at the end of the file has no 0A after it, so it is kept as U+000D with the high
    // byte taken as 00.
    QTest::newRow("0D as the last byte stays")
        << QByteArray::fromHex("61000d") << QStringList{"a\r"};
    // Bytes left after the last line end still count as a line, so ReadLine returns true for them
    // and false only on the next call.
    QTest::newRow("last line without CR LF")
        << QByteArray::fromHex("61000d0a6200") << QStringList{"a", "b"};
    // The single 62 at the end is read as 62 00, the letter b, and is not dropped.
    QTest::newRow("odd last byte") << QByteArray::fromHex("610062") << QStringList{"ab"};
    // The bytes 0D 0A inside "\u0D4D上" (4D 0D 0A 4E) do not end the line.
    QTest::newRow("0D 0A across two code units")
        << QByteArray::fromHex("4d0d0a4e0d0a") << QStringList{QString::fromUtf8("\u0D4D上")};
  }
  void readLineSplitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QBuffer file(&bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ExpectLines(file, lines);
  }

  void linesReadBackAsWritten() {
    // The "\n" line is stored as 0A 00 right after the 0D 0A of the line before it, so the reader
    // must not take that extra 0A as part of the line end.
    const QStringList lines{"PrjFileName\t/home/u/项目.qmj", "",      "a\rb", "\n",
                            QString::fromUtf8("\u0D4D上"),   "--\t--"};
    const QString path = folder_->file("p.DBL");
    for (const QString& line : lines) WriteStrCode(line, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ExpectLines(file, lines);
  }

  void failuresAreLogged() {
    vok::ScopedScriptedDialogs ui;
    // The folder "missing" is not created, which gives failure 76 in the log.
    WriteStrCode("x", folder_->file("missing/p.DBL"));
    QFile closed(folder_->file("p.DBL"));
    // Starts with text so that the check for an empty string proves that a failing ReadLine clears
    // its output.
    QString line = "old";
    QVERIFY(!ReadLine(closed, line));
    QCOMPARE(line, QString());
    const QByteArray log = vok::ReadBytes(ErrFile());
    QVERIFY(log.contains("处理程序: (WriteStrCode)\r\n运行错误, 代码:  76"));
    QVERIFY(log.contains("处理程序: (ReadLine)\r\n运行错误, 代码:  52"));
    QCOMPARE(ui->beeps, 2);
  }

  void pathRoutines_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("logged");
    QTest::newRow("NoExt proj.qmj") << "NoExt"
                                    << "proj.qmj"
                                    << "proj" << false;
    QTest::newRow("NoExt last dot only") << "NoExt"
                                         << "/x/y.tar.gz"
                                         << "/x/y.tar" << false;
    // The last dot stands before the last separator, so it belongs to a folder name and nothing is
    // cut. Backslashes count as separators here too.
    QTest::newRow("NoExt dot in a folder") << "NoExt"
                                           << "C:\\a.b\\proj"
                                           << "C:\\a.b\\proj" << false;
    QTest::newRow("NoExt dot in a folder /") << "NoExt"
                                             << "/a.b/proj"
                                             << "/a.b/proj" << false;
    QTest::newRow("NoExt empty") << "NoExt"
                                 << ""
                                 << "" << false;
    QTest::newRow("Path \\") << "Path"
                             << "C:\\x\\y.qmj"
                             << "C:\\x" << false;
    QTest::newRow("Path /") << "Path"
                            << "C:/x/y"
                            << "C:/x" << false;
    // The cut is at the last separator of either kind: the "/" before z.qmj, which leaves the
    // backslash inside the result.
    QTest::newRow("Path mixed") << "Path"
                                << "/x\\y/z.qmj"
                                << "/x\\y" << false;
    // A separator at the very start leaves an empty path, and that is a proper result. Only a
    // non-empty path without a separator gives the same empty string with a logged failure.
    QTest::newRow("Path root") << "Path"
                               << "/x"
                               << "" << false;
    QTest::newRow("Path no separator") << "Path"
                                       << "y.qmj"
                                       << "" << true;
    QTest::newRow("Path empty") << "Path"
                                << ""
                                << "" << false;
    QTest::newRow("Name \\") << "Name"
                             << "C:\\x\\y.qmj"
                             << "y.qmj" << false;
    QTest::newRow("Name /") << "Name"
                            << "/x/y.qmj"
                            << "y.qmj" << false;
    QTest::newRow("Name no separator") << "Name"
                                       << "y.qmj"
                                       << "y.qmj" << false;
    QTest::newRow("Name first character") << "Name"
                                          << "/y.qmj"
                                          << "y.qmj" << false;
    QTest::newRow("Name folder") << "Name"
                                 << "C:\\x\\"
                                 << "" << false;
    QTest::newRow("Name empty") << "Name"
                                << ""
                                << "" << false;
  }
  void pathRoutines() {
    QFETCH(QString, routine);
    QFETCH(QString, path);
    QFETCH(QString, result);
    QFETCH(bool, logged);
    vok::ScopedScriptedDialogs ui;
    // Rows name the routine by text; whatever is neither NoExt nor Path goes to GetFileName.
    const QString got = routine == "NoExt"  ? GetFileNameNoExt(path)
                        : routine == "Path" ? GetPath(path)
                                            : GetFileName(path);
    QCOMPARE(got, result);
    // The log file may exist only if this row wrote it, which holds because init() gave the row a
    // new folder.
    QCOMPARE(QFile::exists(ErrFile()), logged);
    QCOMPARE(ui->beeps, logged ? 1 : 0);
    if (logged)
      QVERIFY(vok::ReadBytes(ErrFile()).contains("处理程序: (GetPath)\r\n运行错误, 代码:  5"));
  }

 private:
  // Held by pointer so that init() and cleanup() can start and end it around every row.
  std::unique_ptr<vok::TestProgramFolder> folder_;
};

QTEST_GUILESS_MAIN(FileRoutinesTest)
#include "file_routines_test.moc"
