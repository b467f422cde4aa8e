// Failures: the number and text that an error record carries.
//
// One numbering serves the whole program:
//
// - Positive numbers are run-time failures of the program, in the classic
//   run-time numbering that the error log has always used (53 file not found,
//   70 permission denied, ...). Operating-system errors (errno) are mapped onto
//   it by ErrnoFailure; the table below and in failure.cpp is the whole list.
// - Negative numbers are result codes of the conversion engine (vokc.h), passed
//   through unchanged, with their meaning as text.
// - 0 means no failure.
//
// A failure's text is the fixed text of its number (the string table's
// reason, in the user's words), optionally followed by " - " and a detail that
// names what failed (a path, the library, an export). A file of a batch row is
// named with its side: "磁盘已满 - 输出: /out/a.doc". The system's or the
// office's own text follows in parentheses only where it says more than the
// reason does.
//
// Code that fails throws AppFailure; the procedure that catches it at its
// boundary hands it to a logger (logs.h): `catch (...) { LogError("Name"); }`.
#ifndef VOKAPP_FRAME_FAILURE_H_
#define VOKAPP_FRAME_FAILURE_H_

#include <QString>
#include <exception>

class QFileDevice;

namespace vok {

// Run-time failure numbers.
enum RunTimeFailure : int {
  kInvalidCall = 5,          // invalid procedure call or argument
  kOutOfMemory = 7,          // out of memory
  kSubscriptRange = 9,       // subscript out of range
  kLibraryLoad = 48,         // the engine library cannot be loaded
  kInternal = 51,            // internal error (an unexpected exception)
  kBadFileName = 52,         // bad file name
  kFileNotFound = 53,        // file not found
  kFileAlreadyOpen = 55,     // file already open (busy)
  kDeviceIO = 57,            // device input/output error
  kFileExists = 58,          // file already exists
  kDiskFull = 61,            // disk full
  kPastEndOfFile = 62,       // input past end of file
  kTooManyFiles = 67,        // too many open files
  kPermissionDenied = 70,    // permission denied (also a read-only file system)
  kPathFileAccess = 75,      // path/file access error (every other file error)
  kPathNotFound = 76,        // path not found
  kBadFileFormat = 321,      // not a file of the kind expected
  kEntryPointMissing = 453,  // an export is missing from the engine library
  // The program's own, beyond the classic numbering: why a row's file failed.
  // The office component records its failures under the same numbers
  // (office/document.h).
  kReadOnlyFileSystem = 1101,  // the file system is mounted read-only
  kPasswordProtected = 1102,   // a document that opens only with its password
  kDamagedFile = 1103,         // a document that cannot be read as its format
  kWrongKind = 1104,           // a document of another kind (a workbook in the Word list)
  kEmptyFile = 1105,           // a file of no bytes
  kWrongEncoding = 1106,       // a text not in the encoding chosen for it
  kOfficeNoAnswer = 1107,      // the office did not start, died or outlasted its limit
  kOfficeRefused = 1108,       // the office refused the document for a reason of its own
  kNotRegularFile = 1109,      // a link, FIFO, device, socket or folder where a file was expected
  // Why a database refused a table or an open (dbconv/db_failure.h).
  kDbKeyCollision = 1110,  // two rows whose keys become one once converted
  kDbNameUsed = 1111,      // the name is another object's already
  kDbTypeMissing = 1112,   // a column's type does not exist in the output
  kDbValueTooLong = 1113,  // a converted value longer than its column allows
  kDbServerLost = 1114,    // the server connection broke off
  kDbNotDatabase = 1115,   // a file that holds no database
  kDbOtherKind = 1116,     // a list of the other database kind
  kDbNotOwnTable = 1117,   // a table at an output name that no run of the program wrote
  kDbNoTable = 1118,       // the table does not exist
  kDbNameTooLong = 1119,   // a name longer than the server keeps
  kDatabase = 3146         // a database refused an operation (its own message follows)
};

// The side of a batch row a failure is on.
enum class FailureSide { kInput, kOutput };

struct Failure {
  int number = 0;
  QString text;
};

// The exception that carries a Failure to the handler of a named procedure.
class AppFailure : public std::exception {
 public:
  explicit AppFailure(Failure failure);
  const Failure& failure() const { return failure_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  Failure failure_;
  QByteArray what_;
};

// The fixed text of a failure number (run-time or engine); "" for 0.
QString FailureText(int number);

// A failure of the given number, its text followed by " - detail" when a detail is given.
Failure MakeFailure(int number, const QString& detail = {});

// A failure of a row's input or output: "reason - 输入: path", and " (own)"
// when the system's or the office's own text is given.
Failure SidedFailure(int number, FailureSide side, const QString& path, const QString& own = {});

// An engine result code (negative) as a failure.
inline Failure EngineFailure(int code, const QString& detail = {}) {
  return MakeFailure(code, detail);
}

// The run-time number of an operating-system error.
int RunTimeNumberOfErrno(int err);

// An operating-system error: its run-time number; the detail (when given)
// follows the fixed text, and the system's own text of the error too when
// the number is the catch-all one (kPathFileAccess).
Failure ErrnoFailure(int err, const QString& detail = {});
Failure SidedErrnoFailure(int err, FailureSide side, const QString& path);

// The failure of the last operation on a file (its error and the errno it left).
Failure FileFailure(const QFileDevice& file);

// The failure being handled inside a catch block: AppFailure gives its own
// failure, std::bad_alloc 7, any other exception 51 with its message. Outside a
// catch block: no failure (number 0).
Failure CurrentFailure();

[[noreturn]] void Fail(const Failure& failure);
[[noreturn]] inline void Fail(int number, const QString& detail = {}) {
  Fail(MakeFailure(number, detail));
}

}  // namespace vok

#endif  // VOKAPP_FRAME_FAILURE_H_
