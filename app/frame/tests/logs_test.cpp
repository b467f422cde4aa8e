// The error log, its loggers, the run log and the start-up of the logs.
#include "frame/logs.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QSysInfo>
#include <QTest>
#include <QTime>
#include <stdexcept>

#include "frame/app_state.h"
#include "frame/program_folder.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::Failure;

namespace {

// The error log prints this time as 24/03/05, 07:08:09 and the run log as 2024-03-05 07:08:09.
const QDateTime kTime(QDate(2024, 3, 5), QTime(7, 8, 9));

// Lets the expected texts be written with plain "\n". The input must not hold "\r\n" already, or
// it would turn into "\r\r\n".
QByteArray Crlf(const char* utf8) { return QByteArray(utf8).replace("\n", "\r\n"); }

}  // namespace

class LogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    // The folder comes first, since InitMain makes the user data folder current and trims the logs
    // found there.
    folder_ = std::make_unique<vok::TestProgramFolder>();
    InitMain();
  }
  void cleanup() {
    vok::ResetPointer();
    folder_.reset();
  }

  void errorRecordIsByteExact_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("expected");
    // A number that is not negative gets a space in front: two spaces stand before 53.
    QTest::newRow("failure 53") << 53
                                << Crlf(
                                       "**记录时间 - 24/03/05, 07:08:09 \n"
                                       "处理程序: (PrjFileSave)\n"
                                       "运行错误, 代码:  53\n"
                                       "消息: \n"
                                       "     文件未找到\n"
                                       "\n");
    // The minus sign takes the place of the space in front, so one space stands before -5 where
    // two stand before 53.
    QTest::newRow("engine code -5") << -5
                                    << Crlf(
                                           "**记录时间 - 24/03/05, 07:08:09 \n"
                                           "处理程序: (PrjFileSave)\n"
                                           "运行错误, 代码: -5\n"
                                           "消息: \n"
                                           "     参数错误\n"
                                           "\n");
    // Zero counts as not negative and gets the extra space. The message line stays, with its five
    // spaces of indent and no text.
    QTest::newRow("no failure") << 0
                                << Crlf(
                                       "**记录时间 - 24/03/05, 07:08:09 \n"
                                       "处理程序: (PrjFileSave)\n"
                                       "运行错误, 代码:  0\n"
                                       "消息: \n"
                                       "     \n"
                                       "\n");
  }
  void errorRecordIsByteExact() {
    QFETCH(int, number);
    QFETCH(QByteArray, expected);
    vok::ScopedManualClock clock(kTime);
    vok::ScopedScriptedDialogs ui;
    LogError("PrjFileSave", vok::MakeFailure(number));
    QCOMPARE(vok::ReadBytes(ErrFile()), expected);
  }

  void recordsAppendWithoutByteOrderMark() {
    vok::ScopedManualClock clock(kTime);
    vok::ScopedScriptedDialogs ui;
    LogErrorQuiet("A", vok::MakeFailure(53));
    LogErrorQuiet("B", vok::MakeFailure(-5));
    const QByteArray log = vok::ReadBytes(ErrFile());
    // The file has to begin with the stars of the first record, so nothing, not even a byte order
    // mark, stands before them.
    QVERIFY(log.startsWith("**"));
    QCOMPARE(log.count("**记录时间"), 2);
    QVERIFY(log.indexOf("处理程序: (A)") < log.indexOf("处理程序: (B)"));
  }

  void errorLogIsNamedAfterTheProgram() {
    QCOMPARE(ErrFile(), vok::LogFileOf(".ERR"));
    QCOMPARE(LogFile(), vok::LogFileOf(".LOG"));
  }

  void loggersBeepAndEndTheHourglass_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("beeps");
    QTest::newRow("LogError") << false << 1;
    QTest::newRow("LogErrorQuiet") << true << 0;
  }
  void loggersBeepAndEndTheHourglass() {
    QFETCH(bool, quiet);
    QFETCH(int, beeps);
    vok::ScopedScriptedDialogs ui;
    // Two nested cursors, so that a logger which took off just one level would leave the depth at
    // 1 and fail the check.
    vok::WaitCursor outer;
    vok::WaitCursor inner;
    quiet ? LogErrorQuiet("X", vok::MakeFailure(53)) : LogError("X", vok::MakeFailure(53));
    QCOMPARE(ui->beeps, beeps);
    QCOMPARE(vok::PointerDepth(), 0);
    // Looks at Qt's own cursor stack as well, since the depth counter could be 0 while an override
    // cursor is still set.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(ui->messages.isEmpty());
  }

  void logErrorAskShowsTheBodyAndReturnsTheAnswer_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(vok::kAnswerYes);
    QTest::newRow("no") << int(vok::kAnswerNo);
  }
  void logErrorAskShowsTheBodyAndReturnsTheAnswer() {
    QFETCH(int, answer);
    vok::ScopedManualClock clock(kTime);
    vok::ScopedScriptedDialogs ui;
    // The answer must be queued before the call, because LogErrorAsk returns only once its
    // question is answered.
    ui->answerMessage(answer);
    vok::WaitCursor busy;
    QCOMPARE(LogErrorAsk("ConvertXLS", vok::MakeFailure(-5)), answer);
    QCOMPARE(ui->beeps, 1);
    QCOMPARE(ui->messages.size(), 1);
    const vok::MessageRequest& asked = ui->messages.front();
    // The question shows the record without its time line and adds the line that asks whether to
    // go on.
    QCOMPARE(asked.text, QString::fromUtf8(Crlf("处理程序: (ConvertXLS)\n"
                                                "运行错误, 代码: -5\n"
                                                "消息: \n"
                                                "     参数错误\n"
                                                "\n"
                                                "  是否要继续运行作业?")));
    QCOMPARE(asked.buttons, vok::MsgButtons::kYesNo);
    QCOMPARE(asked.icon, vok::MsgIcon::kExclamation);
    QCOMPARE(asked.title, AppTitle());
    QCOMPARE(vok::PointerDepth(), 1);  // the question leaves the hourglass alone
    QVERIFY(vok::ReadBytes(ErrFile()).contains("处理程序: (ConvertXLS)"));
  }

  void loggerInACatchBlockLogsTheFailureBeingHandled_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("numberLine");
    QTest::addColumn<QByteArray>("textLine");
    QTest::newRow("AppFailure") << 0 << QByteArray("代码:  70\r\n")
                                << QByteArray("     没有权限 - /x/y.pct\r\n");
    QTest::newRow("std::exception")
        << 1 << QByteArray("代码:  51\r\n") << QByteArray("     内部错误 - broken\r\n");
    // std::bad_alloc is a std::exception too, yet it must get its own number 7 and no added text,
    // not number 51 with the text of what().
    QTest::newRow("bad_alloc") << 2 << QByteArray("代码:  7\r\n")
                               << QByteArray("     内存不足\r\n");
  }
  void loggerInACatchBlockLogsTheFailureBeingHandled() {
    QFETCH(int, kind);
    QFETCH(QByteArray, numberLine);
    QFETCH(QByteArray, textLine);
    vok::ScopedScriptedDialogs ui;
    try {
      // Fail throws, so kind 0 ends here and kind 1 on the next line; kind 2 passes both
      // conditions and reaches bad_alloc.
      if (kind == 0) vok::Fail(vok::kPermissionDenied, "/x/y.pct");
      if (kind == 1) throw std::runtime_error("broken");
      throw std::bad_alloc();
    } catch (...) {
      // No failure is passed, so the logger has to find it in the exception being handled. This
      // form therefore belongs inside a catch block.
      LogError("SavePCT");
    }
    const QByteArray log = vok::ReadBytes(ErrFile());
    QVERIFY2(log.contains(numberLine), log.constData());
    QVERIFY2(log.contains(textLine), log.constData());
  }

  void anUnwritableErrorLogLosesTheRecordOnly() {
    vok::ScopedScriptedDialogs ui;
    QVERIFY(QDir().mkdir(ErrFile()));  // a folder where the log file should be
    vok::WaitCursor busy;
    LogError("X", vok::MakeFailure(53));
    // The beep and the end of the hourglass must not depend on the record having been written.
    QCOMPARE(ui->beeps, 1);
    QCOMPARE(vok::PointerDepth(), 0);
  }

  void writeLogWhileOffCreatesNoFile() {
    QVERIFY(!LogEnabled());
    const QString other = folder_->file("other.log");
    WriteLog("line");
    // The switch covers a file named by the caller as well as the standard run log.
    WriteLog("line", other);
    QVERIFY(!QFile::exists(LogFile()));
    QVERIFY(!QFile::exists(other));
    QVERIFY(!QFile::exists(ErrFile()));
  }

  void writeLogWhileOnAppendsStampedLines() {
    vok::ScopedManualClock clock(kTime);
    SetLogEnabled(true);
    const QString other = folder_->file("other.log");
    WriteLog("繁體 Started.");
    WriteLog("second");
    WriteLog("to another file", other);
    // The switch is shared by the whole program, so it is put back before the checks, which may
    // leave the test early.
    SetLogEnabled(false);
    QCOMPARE(vok::ReadBytes(LogFile()),
             Crlf("2024-03-05 07:08:09 => 繁體 Started.\n2024-03-05 07:08:09 => second\n"));
    // A line for a named file goes there alone; the exact comparison of the run log above shows
    // that it got no copy.
    QCOMPARE(vok::ReadBytes(other), Crlf("2024-03-05 07:08:09 => to another file\n"));
  }

  void writersLogTheirOwnFailuresQuietly_data() {
    QTest::addColumn<bool>("text");
    QTest::newRow("WriteLog") << false;
    QTest::newRow("WriteTEXT") << true;
  }
  void writersLogTheirOwnFailuresQuietly() {
    QFETCH(bool, text);
    vok::ScopedScriptedDialogs ui;
    const QString unwritable = folder_->file("missing-folder/SchedLog.txt");
    // Needed for the WriteLog row, since WriteLog does nothing while the log is off. WriteTEXT
    // writes in either state.
    SetLogEnabled(true);
    text ? WriteTEXT("x", unwritable) : WriteLog("x", unwritable);
    SetLogEnabled(false);
    const QByteArray log = vok::ReadBytes(ErrFile());
    QVERIFY(log.contains(text ? "处理程序: (WriteTEXT)" : "处理程序: (WriteLog)"));
    QVERIFY2(log.contains("代码:  76"), log.constData());  // its folder is missing
    QCOMPARE(ui->beeps, 0);
  }

  void writeTextAppendsLinesWithoutStamp() {
    const QString path = vok::ScheduleLogFile();
    WriteTEXT("运行 a.qmj", path);
    // An empty text still writes its line end, which gives the blank line in the expected bytes.
    WriteTEXT("", path);
    WriteTEXT("b", path);
    QCOMPARE(vok::ReadBytes(path), Crlf("运行 a.qmj\n\nb\n"));
  }

  // The limits are 100 * 1024 and 200 * 1024 bytes. A file of exactly that size stays; one byte
  // more and the whole file is removed, not shortened.
  void initMainTrimsTheLogs_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("survives");
    QTest::newRow("error log of 102,400 bytes") << ".ERR" << 102400 << true;
    QTest::newRow("error log of 102,401 bytes") << ".ERR" << 102401 << false;
    QTest::newRow("run log of 204,800 bytes") << ".LOG" << 204800 << true;
    QTest::newRow("run log of 204,801 bytes") << ".LOG" << 204801 << false;
  }
  void initMainTrimsTheLogs() {
    QFETCH(QString, extension);
    QFETCH(int, size);
    QFETCH(bool, survives);
    const QString path = vok::LogFileOf(extension);
    QVERIFY(vok::WriteBytes(path, QByteArray(size, 'x')));
    // init() has already called InitMain once, but before the file existed; this second call is
    // the one that meets it.
    InitMain();
    QCOMPARE(QFile::exists(path), survives);
  }

  void trimsTakeTheirSizeInKB() {
    QVERIFY(vok::WriteBytes(LogFile(), QByteArray(100 * 1024 + 1, 'x')));
    QVERIFY(vok::WriteBytes(ErrFile(), QByteArray(3 * 1024 + 1, 'x')));
    // The file has 3 * 1024 + 1 = 3073 bytes: within 4 KB (4096), but over 3 KB (3072), so only
    // the second call removes it.
    TrimErrLog(4);
    QVERIFY(QFile::exists(ErrFile()));
    TrimErrLog(3);
    QVERIFY(!QFile::exists(ErrFile()));
    // Without an argument the limit is tighter than at start-up: 102,401 bytes are removed here,
    // while InitMain keeps a run log of 204,800.
    TrimLog();
    QVERIFY(!QFile::exists(LogFile()));
    TrimLog();  // a missing file is no failure
  }

  void initMainMakesTheUserDataFolderCurrent() {
    // Moves away from the data folder and switches the log on first, so that both changes made by
    // InitMain can be seen.
    QDir::setCurrent(QDir::rootPath());
    SetLogEnabled(true);
    InitMain();
    QVERIFY(!LogEnabled());
    QCOMPARE(QDir::currentPath(), vok::DataFolder());
    QVERIFY(!QFile::exists(LogFile()));
  }

  void waitSecondsSleepsWholeMilliseconds_data() {
    QTest::addColumn<float>("seconds");
    QTest::addColumn<QList<int>>("slept");
    QTest::newRow("1.5 s") << 1.5f << QList<int>{1500};
    // 0.7f is stored slightly below 0.7. Multiplied by 1000 as a float it rounds to 700; worked
    // out in double it would be 699.99999 and be cut to 699.
    QTest::newRow("0.7 s") << 0.7f << QList<int>{700};
    // 0.0019 s is 1.9 ms, and the fraction is dropped.
    QTest::newRow("rounded down") << 0.0019f << QList<int>{1};
    // An empty list means that no sleep is asked for at all, not a sleep of 0 ms.
    QTest::newRow("zero") << 0.0f << QList<int>{};
    QTest::newRow("negative") << -1.0f << QList<int>{};
  }
  void waitSecondsSleepsWholeMilliseconds() {
    QFETCH(float, seconds);
    QFETCH(QList<int>, slept);
    // The manual clock notes the sleeps in a list, so the test does not really wait.
    vok::ScopedManualClock clock(kTime);
    WaitSeconds(seconds);
    QCOMPARE(clock->slept, slept);
  }

  void userAndComputerNames() {
    QVERIFY(!GetCurrentUserName().isEmpty());
    QCOMPARE(GetPCName(), QSysInfo::machineHostName());
  }

 private:
  std::unique_ptr<vok::TestProgramFolder> folder_;
};

QTEST_MAIN(LogsTest)
#include "logs_test.moc"
