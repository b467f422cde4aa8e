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
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"

namespace {

bool g_log_enabled = false;
QString g_log_file;
QString g_err_file;

const char kCrLf[] = "\r\n";

QString DefaultLogPath(const char* extension) { return vok::LogFileOf(QLatin1String(extension)); }

// Appends bytes at the file's end, creating it when missing; false on any failure.
bool AppendBytes(QFile& file, const QByteArray& bytes) {
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

int g_records_logged = 0;

void AppendRecord(const QString& procedure, const vok::Failure& failure) {
  ++g_records_logged;
  QFile file(ErrFile());
  AppendBytes(file, ErrorRecord(procedure, failure, vok::Now()).toUtf8());
}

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
  AppendRecord(procedure, failure);
  const int answer = vok::MsgBox(body + QStringLiteral("  是否要继续运行作业?"),
                                 vok::MsgButtons::kYesNo, vok::MsgIcon::kExclamation, AppTitle());
  return answer == vok::kAnswerYes ? vok::kAnswerYes : vok::kAnswerNo;
}

void WriteLog(const QString& text, const QString& path) {
  if (!g_log_enabled) return;
  QFile file(path.isEmpty() ? LogFile() : path);
  const QString line =
      vok::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" => ") + text;
  if (!AppendBytes(file, line.toUtf8() + kCrLf)) LogErrorQuiet("WriteLog", vok::FileFailure(file));
}

void WriteTEXT(const QString& text, const QString& path) {
  QFile file(path);
  if (!AppendBytes(file, text.toUtf8() + kCrLf)) LogErrorQuiet("WriteTEXT", vok::FileFailure(file));
}

void TrimLog(int sizeKB) { DeleteWhenLarger(LogFile(), sizeKB); }

void TrimErrLog(int sizeKB) { DeleteWhenLarger(ErrFile(), sizeKB); }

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
  if (!(milliseconds > 0.0f)) return;
  vok::clock().sleep(milliseconds >= static_cast<float>(INT_MAX) ? INT_MAX
                                                                 : static_cast<int>(milliseconds));
}

QString GetCurrentUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return qEnvironmentVariable("USER");
}

QString GetPCName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return QString::fromLocal8Bit(name);
}

bool LogEnabled() { return g_log_enabled; }

QString LogFile() { return g_log_file.isEmpty() ? DefaultLogPath(".LOG") : g_log_file; }

QString ErrFile() { return g_err_file.isEmpty() ? DefaultLogPath(".ERR") : g_err_file; }

void SetLogEnabled(bool on) { g_log_enabled = on; }
