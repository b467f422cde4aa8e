/*
 * Writes the error log and the run log, and sets both up at start. The loggers count and append
 * their record through AppendRecord and differ in the beep, the pointer reset and the question
 * they ask. The run log goes through WriteLog, which does nothing while its switch is off. Paths,
 * switch and record count are plain globals without a lock. The user name, computer name and wait
 * helpers stand apart from the logs.
 */
#include "frame/logs.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cmath>
#include <vector>

#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/dialogs.h"
#include "frame/program_folder.h"
#include "frame/state_files.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"

namespace {

bool g_log_enabled = false;
// Both paths are empty until InitMain sets them; LogFile and ErrFile work out the default on each
// call until then.
QString g_log_file;
QString g_err_file;

const char kCrLf[] = "\r\n";

QString DefaultLogPath(const char* extension) { return vok::LogFileOf(QLatin1String(extension)); }

int g_records_logged = 0;

void AppendRecord(const QString& procedure, const vok::Failure& failure) {
  // Counted before the write, so a record the file refuses still shows in ErrorRecordsLogged.
  ++g_records_logged;
  const QString record = ErrorRecord(procedure, failure, vok::Now());
  // A record that the error log does not take still reaches whoever watches
  // the program's error output.
  if (const auto refused = vok::AppendToStateFile(ErrFile(), record.toUtf8()))
    qWarning("%s\n%s", qUtf8Printable(refused->text), qUtf8Printable(record));
}

// Removes the whole file rather than its oldest part. With sizeKB 200 a file of exactly 204800
// bytes stays and one of 204801 goes.
void DeleteWhenLarger(const QString& path, int sizeKB) {
  const QFileInfo info(path);
  if (info.exists() && info.size() > static_cast<qint64>(sizeKB) * 1024) QFile::remove(path);
}

}  // namespace

int ErrorRecordsLogged() { return g_records_logged; }

QString ErrorRecordBody(const QString& procedure, const vok::Failure& failure) {
  const QString number =
      failure.number < 0 ? QString::number(failure.number) : ' ' + QString::number(failure.number);
  return QStringLiteral("处理程序: (") + procedure + ')' + kCrLf +
         QStringLiteral("运行错误, 代码: ") + number + kCrLf + QStringLiteral("消息: ") + kCrLf +
         QStringLiteral("     ") + failure.text + kCrLf + kCrLf;
}

QString ErrorRecord(const QString& procedure, const vok::Failure& failure, const QDateTime& time) {
  return QStringLiteral("**记录时间 - ") + time.toString(QStringLiteral("yy/MM/dd, HH:mm:ss ")) +
         kCrLf + ErrorRecordBody(procedure, failure);
}

void LogError(const QString& procedure) { LogError(procedure, vok::CurrentFailure()); }

void LogError(const QString& procedure, const vok::Failure& failure) {
  vok::dialogs().beep();
  AppendRecord(procedure, failure);
  vok::ResetPointer();
}

void LogErrorQuiet(const QString& procedure) { LogErrorQuiet(procedure, vok::CurrentFailure()); }

void LogErrorQuiet(const QString& procedure, const vok::Failure& failure) {
  AppendRecord(procedure, failure);
  vok::ResetPointer();
}

int LogErrorAsk(const QString& procedure) { return LogErrorAsk(procedure, vok::CurrentFailure()); }

int LogErrorAsk(const QString& procedure, const vok::Failure& failure) {
  const QString body = ErrorRecordBody(procedure, failure);
  vok::dialogs().beep();
  // The record is appended before the question, so it is already handed to the log while the box
  // waits for an answer.
  AppendRecord(procedure, failure);
  const int answer = vok::MsgBox(body + QStringLiteral("  是否要继续运行作业?"),
                                 vok::MsgButtons::kYesNo, vok::MsgIcon::kExclamation, AppTitle());
  // Whatever is not Yes counts as No, so callers have just two values to handle.
  return answer == vok::kAnswerYes ? vok::kAnswerYes : vok::kAnswerNo;
}

void WriteLog(const QString& text, const QString& path) {
  if (!g_log_enabled) return;
  const QString line =
      vok::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" => ") + text;
  // A failed write becomes an error record. This cannot loop, because AppendRecord reports its own
  // failed write with qWarning and not through a logger.
  if (const auto failure =
          vok::AppendToStateFile(path.isEmpty() ? LogFile() : path, line.toUtf8() + kCrLf))
    LogErrorQuiet("WriteLog", *failure);
}

void WriteTEXT(const QString& text, const QString& path) {
  if (const auto failure = vok::AppendToStateFile(path, text.toUtf8() + kCrLf))
    LogErrorQuiet("WriteTEXT", *failure);
}

void TrimLog(int sizeKB) { DeleteWhenLarger(LogFile(), sizeKB); }

void TrimErrLog(int sizeKB) { DeleteWhenLarger(ErrFile(), sizeKB); }

// The order matters: each path is set before its log is trimmed, and the error log is ready before
// the folder change, the step that may log a failure here. The switch is off from the first line,
// so the WriteLog calls return without writing.
void InitMain() {
  g_log_enabled = false;
  g_log_file = DefaultLogPath(".LOG");
  TrimLog(200);
  g_err_file = DefaultLogPath(".ERR");
  TrimErrLog(100);
  const QString user = GetCurrentUserName().left(20);
  const QString computer = GetPCName();
  WriteLog(QStringLiteral("*******") + AppTitle() + QStringLiteral(" Started.*******"));
  WriteLog(QStringLiteral("       UserName: ") + user);
  WriteLog(QStringLiteral("   ComputerName: ") + computer);
  const QString folder = vok::DataFolder();
  if (!QDir::setCurrent(folder)) LogError("InitMain", vok::MakeFailure(vok::kPathNotFound, folder));
}

void WaitSeconds(float seconds) {
  // In single precision, as the argument is given: 0.7 seconds is 700 ms, not 699.
  const float milliseconds = std::floor(seconds * 1000.0f);
  // Written as a negated test so that NaN also returns here, along with zero, negative values and
  // anything under a millisecond: 0.0005 seconds is floored to 0.
  if (!(milliseconds > 0.0f)) return;
  // Converting a float beyond the int range is undefined, so long waits are capped first. INT_MAX
  // as a float rounds up to 2147483648, hence >= and not >.
  vok::clock().sleep(milliseconds >= static_cast<float>(INT_MAX) ? INT_MAX
                                                                 : static_cast<int>(milliseconds));
}

QString GetCurrentUserName() {
  // The strings of the entry live in this buffer, so it must last until the name has been
  // converted.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call also returns 0 when the user has no entry, leaving found null; that case and a real
  // error both fall back to USER.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return qEnvironmentVariable("USER");
}

QString GetPCName() {
  char name[256] = {};
  // One byte less than the array is offered, so the zero at the end survives even when a long name
  // is cut without a terminator.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return QString::fromLocal8Bit(name);
}

bool LogEnabled() { return g_log_enabled; }

QString LogFile() { return g_log_file.isEmpty() ? DefaultLogPath(".LOG") : g_log_file; }

QString ErrFile() { return g_err_file.isEmpty() ? DefaultLogPath(".ERR") : g_err_file; }

void SetLogEnabled(bool on) { g_log_enabled = on; }
