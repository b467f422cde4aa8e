// The error log, its three loggers, the run log and the start-up of the logs.
//
// The error log (ErrFile) is "<program name>.ERR" in the user's state folder. One
// logger call appends one record, each line ending CR LF:
//
//   **记录时间 - YY/MM/DD, HH:MM:SS      (note the trailing space)
//   处理程序: (<procedure>)
//   运行错误, 代码: <number>             (" 53" for 0 and up, "-5" below 0)
//   消息:                                 ("消息: ")
//        <failure text>                   (five spaces first)
//   <empty line>
//
// Lines 2 to 6 are the record's body. The failure number and text follow the
// numbering of failure.h. Texts are written as UTF-8, the system encoding,
// with no byte-order mark. The loggers never fail outward: a record that cannot
// be written is lost.
//
// Usage at a procedure's boundary:
//   try { ... } catch (...) { LogError("PrjFileSave"); }
#ifndef VOKAPP_FRAME_LOGS_H_
#define VOKAPP_FRAME_LOGS_H_

#include <QDateTime>
#include <QString>

#include "frame/failure.h"

// Beeps, appends an error record, and ends every hourglass (the normal pointer).
// Without a failure argument it logs the failure being handled (CurrentFailure).
void LogError(const QString& procedure);
void LogError(const QString& procedure, const vok::Failure& failure);

// Appends an error record without the beep, and ends every hourglass (arrow pointer).
void LogErrorQuiet(const QString& procedure);
void LogErrorQuiet(const QString& procedure, const vok::Failure& failure);

// Beeps, appends an error record, then asks the record's body followed by
// "  是否要继续运行作业?" (Yes/No, exclamation icon, the application title) and
// returns the answer: vok::kAnswerYes (6) or vok::kAnswerNo (7). The pointer is left alone.
int LogErrorAsk(const QString& procedure);
int LogErrorAsk(const QString& procedure, const vok::Failure& failure);

// How many error records the loggers have been given since the program
// started (also those that could not be written): an unattended run that
// logged anything did not go as planned.
int ErrorRecordsLogged();

// The body of an error record (lines 2 to 6) and the whole record at a time.
QString ErrorRecordBody(const QString& procedure, const vok::Failure& failure);
QString ErrorRecord(const QString& procedure, const vok::Failure& failure, const QDateTime& time);

// Appends "YYYY-MM-DD HH:MM:SS => ", the text and CR LF to the file (the run log
// when no path is given), but only while the run-log switch is on. Start-up
// turns it off and nothing in the program turns it on, so it writes nothing.
void WriteLog(const QString& text, const QString& path = {});

// Appends the text and CR LF to the file (no time stamp); the schedule log's writer.
void WriteTEXT(const QString& text, const QString& path);

// Delete the run log or the error log when larger than sizeKB * 1024 bytes.
void TrimLog(int sizeKB = 100);
void TrimErrLog(int sizeKB = 100);

// Start-up of the logs: switch the run log off, set the log paths, trim the run
// log above 200 KB and the error log above 100 KB, hand the user and computer
// names to the run log, and make the user's data folder the current folder.
void InitMain();

// Suspends the thread for seconds * 1000 milliseconds, rounded down (through the clock).
void WaitSeconds(float seconds);

// The logged-on user's name and the computer's name.
QString GetCurrentUserName();
QString GetPCName();

// The module's state: the run-log switch and the two log paths. Before InitMain
// the paths are already those InitMain sets.
bool LogEnabled();
QString LogFile();
QString ErrFile();
// Nothing in the program turns the run log on; tests of WriteLog do.
void SetLogEnabled(bool on);

#endif  // VOKAPP_FRAME_LOGS_H_
