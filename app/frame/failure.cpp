/*
 * Turns errno values, Qt file errors and C++ exceptions into one Failure form, a number with a
 * readable text. Each source is first mapped to a number; MakeFailure then takes the reason from
 * the string table and appends the detail. Fail throws the result as an AppFailure, and
 * CurrentFailure recovers it inside a catch handler.
 */
#include "frame/failure.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

#include "resources/resources.h"
#include "resources/string_ids.h"
#include "vokc.h"

namespace vok {

namespace {

// Pairs a failure number with the string resource that holds its reason.
struct NumberedText {
  int number;
  StringId text;
};

// The reasons of the numbering described in failure.h, in the string table.
constexpr NumberedText kTexts[] = {
    {kInvalidCall, kFailInvalidCall},
    {kOutOfMemory, kFailOutOfMemory},
    {kSubscriptRange, kFailSubscriptRange},
    {kLibraryLoad, kFailLibraryLoad},
    {kInternal, kFailInternal},
    {kBadFileName, kFailBadFileName},
    {kFileNotFound, kFailFileNotFound},
    {kFileAlreadyOpen, kFailFileAlreadyOpen},
    {kDeviceIO, kFailDeviceIO},
    {kFileExists, kFailFileExists},
    {kDiskFull, kFailDiskFull},
    {kPastEndOfFile, kFailPastEndOfFile},
    {kTooManyFiles, kFailTooManyFiles},
    {kPermissionDenied, kFailPermissionDenied},
    {kPathFileAccess, kFailPathFileAccess},
    {kPathNotFound, kFailPathNotFound},
    {kBadFileFormat, kFailBadFileFormat},
    {kEntryPointMissing, kFailEntryPointMissing},
    {kReadOnlyFileSystem, kFailReadOnlyFileSystem},
    {kPasswordProtected, kFailPasswordProtected},
    {kDamagedFile, kFailDamagedFile},
    {kWrongKind, kFailWrongKind},
    {kEmptyFile, kFailEmptyFile},
    {kWrongEncoding, kFailWrongEncoding},
    {kOfficeNoAnswer, kFailOfficeNoAnswer},
    {kOfficeRefused, kFailOfficeRefused},
    {kNotRegularFile, kFailNotRegularFile},
    {kDbKeyCollision, kFailDbKeyCollision},
    {kDbNameUsed, kFailDbNameUsed},
    {kDbTypeMissing, kFailDbTypeMissing},
    {kDbValueTooLong, kFailDbValueTooLong},
    {kDbServerLost, kFailDbServerLost},
    {kDbNotDatabase, kFailDbNotDatabase},
    {kDbOtherKind, kFailDbOtherKind},
    {kDbNotOwnTable, kFailDbNotOwnTable},
    {kDbNoTable, kFailDbNoTable},
    {kDbNameTooLong, kFailDbNameTooLong},
    {kDatabase, kFailDatabase},
    {VOK_E_ENV_GONE, kFailEngineEnvGone},
    {VOK_E_NO_TABLE, kFailEngineNoTable},
    {VOK_E_HANDLE, kFailEngineHandle},
    {VOK_E_ARG, kFailEngineArg},
    {VOK_E_OPEN, kFailEngineOpen},
    {VOK_E_PCT_FILE, kFailEnginePctFile},
    {VOK_E_MASTER_FILE, kFailEngineMasterFile},
    {VOK_E_CCT_FILE, kFailEngineCctFile},
    {VOK_E_LST_FILE, kFailEngineLstFile},
    {VOK_E_LIMIT, kFailEngineLimit},
    {VOK_E_NOMEM, kFailEngineNoMem},
    {VOK_E_LST_PAIR, kFailEngineLstPair},
};

}  // namespace

// The parameter has been moved from by the time what_ is built, so what_ reads failure_, which
// therefore has to be initialized first. The result is UTF-8, the number, a space and the text.
AppFailure::AppFailure(Failure failure)
    : failure_(std::move(failure)),
      what_(QString::number(failure_.number).toUtf8() + ' ' + failure_.text.toUtf8()) {}

// Searches the table from the top. A number not listed still gets a text: a negative one the
// general engine reason, a positive one the application-defined reason. Zero means no failure and
// gives an empty text.
QString FailureText(int number) {
  if (number == 0) return {};
  for (const auto& entry : kTexts) {
    if (entry.number == number) return ResString(entry.text);
  }
  return ResString(number < 0 ? kFailEngineOther : kFailAppDefined);
}

Failure MakeFailure(int number, const QString& detail) {
  QString text = FailureText(number);
  // With a detail the text reads "reason - detail"; without one the reason stands alone.
  if (!detail.isEmpty()) text += QStringLiteral(" - ") + detail;
  return {number, text};
}

// Several system errors share one number, so the errno cannot be recovered from the result. Zero
// stays zero, meaning no failure.
int RunTimeNumberOfErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
      return kPermissionDenied;
    case EROFS:
      return kReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EIO:
      return kDeviceIO;
    case EEXIST:
      return kFileExists;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
      return kBadFileName;
    case ENOMEM:
      return kOutOfMemory;
    case EBUSY:
    case ETXTBSY:
      return kFileAlreadyOpen;
    case EINVAL:
      return kInvalidCall;
    default:
      // Every errno not listed ends here, and SystemTextBeyond relies on this number to add the
      // system's own words.
      return kPathFileAccess;
  }
}

// Builds "reason - side: path (own)", where the side is the input or output label from the string
// table. The parentheses are left out when own is empty.
Failure SidedFailure(int number, FailureSide side, const QString& path, const QString& own) {
  QString detail = ResString(side == FailureSide::kInput ? kFailInput : kFailOutput) +
                   QStringLiteral(": ") + path;
  if (!own.isEmpty()) detail += QStringLiteral(" (") + own + ')';
  return MakeFailure(number, detail);
}

namespace {

// The system's text of an error, where the reason alone says too little.
QString SystemTextBeyond(int number, int err) {
  // ENOENT has a precise number and needs no more; ELOOP falls to the default number, so its
  // strerror text is added.
  if (number != kPathFileAccess) return {};
  return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

Failure ErrnoFailure(int err, const QString& detail) {
  const int number = RunTimeNumberOfErrno(err);
  const QString system = SystemTextBeyond(number, err);
  if (system.isEmpty()) return MakeFailure(number, detail);
  // The system's text follows the detail in parentheses, or takes its place when there is none.
  return MakeFailure(number,
                     detail.isEmpty() ? system : detail + QStringLiteral(" (") + system + ')');
}

Failure SidedErrnoFailure(int err, FailureSide side, const QString& path) {
  const int number = RunTimeNumberOfErrno(err);
  return SidedFailure(number, side, path, SystemTextBeyond(number, err));
}

// Must be called while the file object still holds its error, since both the error code and its
// text are read from it.
Failure FileFailure(const QFileDevice& file) {
  // Qt's text of the error only where the number says too little.
  const QString path = file.fileName();
  const QString detail = path + QStringLiteral(" (") + file.errorString() + ')';
  switch (file.error()) {
    case QFileDevice::NoError:
      return {};
    case QFileDevice::OpenError: {
      const QFileInfo info(path);
      // The disk is examined now, after the failed open. For a missing /a/b.txt the answer is
      // kFileNotFound if /a exists and kPathNotFound if it does not.
      if (!info.exists())
        return MakeFailure(info.absoluteDir().exists() ? kFileNotFound : kPathNotFound, path);
      // The file exists but would not open; Qt's text is kept because the cause may be something
      // other than permissions.
      return MakeFailure(kPermissionDenied, detail);
    }
    case QFileDevice::PermissionsError:
      return MakeFailure(kPermissionDenied, path);
    // The text is compared with the system's wording in the current locale and with the plain
    // English one, as either may be reported. A text matching neither counts as too many open
    // files.
    case QFileDevice::ResourceError:
      // Qt reports a full disk (a write) and too many open files (an open)
      // alike; only its text tells them apart.
      if (file.errorString() == QString::fromLocal8Bit(std::strerror(ENOSPC)) ||
          file.errorString() == QLatin1String("No space left on device"))
        return MakeFailure(kDiskFull, path);
      return MakeFailure(kTooManyFiles, detail);
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
      return MakeFailure(kDeviceIO, detail);
    default:
      return MakeFailure(kPathFileAccess, detail);
  }
}

// Meant for use inside a catch handler; elsewhere no exception is current and an empty Failure
// comes back. Rethrowing the exception lets the catch clauses below sort it by type.
Failure CurrentFailure() {
  const std::exception_ptr handled = std::current_exception();
  if (!handled) return {};
  try {
    std::rethrow_exception(handled);
  } catch (const AppFailure& e) {
    // Taken first and returned unchanged, so the original number and detail survive.
    return e.failure();
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so this clause has to precede the general one or it
    // would be reported as internal.
    return MakeFailure(kOutOfMemory);
  } catch (const std::exception& e) {
    return MakeFailure(kInternal, QString::fromUtf8(e.what()));
  } catch (...) {
    // Something thrown that is not a std::exception has no text to pass on.
    return MakeFailure(kInternal);
  }
}

// Does not return; the nearest handler can get the same number and text back through
// CurrentFailure.
void Fail(const Failure& failure) { throw AppFailure(failure); }

}  // namespace vok
