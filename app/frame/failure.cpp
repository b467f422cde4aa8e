#include "frame/failure.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

#include "vokc.h"

namespace vok {

namespace {

struct NumberedText {
  int number;
  const char* text;
};

// The fixed texts of the numbering described in failure.h.
constexpr NumberedText kTexts[] = {
    {kInvalidCall, "无效的过程调用或参数"},
    {kOutOfMemory, "内存不足"},
    {kSubscriptRange, "下标越界"},
    {kLibraryLoad, "无法载入引擎库文件"},
    {kInternal, "内部错误"},
    {kBadFileName, "文件名错误"},
    {kFileNotFound, "文件未找到"},
    {kFileAlreadyOpen, "文件已打开"},
    {kDeviceIO, "设备 I/O 错误"},
    {kFileExists, "文件已存在"},
    {kDiskFull, "磁盘已满"},
    {kPastEndOfFile, "输入超出文件尾"},
    {kTooManyFiles, "打开的文件过多"},
    {kPermissionDenied, "没有权限"},
    {kPathFileAccess, "路径/文件访问错误"},
    {kPathNotFound, "路径未找到"},
    {kBadFileFormat, "文件格式无效"},
    {kEntryPointMissing, "引擎库文件中找不到入口点"},
    {kDatabase, "数据库操作失败"},
    {VOK_E_ENV_GONE, "引擎环境已失效"},
    {VOK_E_NO_TABLE, "转换所需的字符表未载入"},
    {VOK_E_HANDLE, "无效的引擎句柄"},
    {VOK_E_ARG, "参数错误"},
    {VOK_E_OPEN, "无法打开文件"},
    {VOK_E_PCT_FILE, "不是合法的词汇表文件"},
    {VOK_E_MASTER_FILE, "不是合法的主词汇表文件"},
    {VOK_E_CCT_FILE, "不是合法的字符表文件"},
    {VOK_E_LST_FILE, "不是合法的词汇表列表文件"},
    {VOK_E_LIMIT, "超过词汇表数目限制"},
    {VOK_E_NOMEM, "引擎内存不足"},
    {VOK_E_LST_PAIR, "词汇表列表文件缺少路径行"},
};

}  // namespace

AppFailure::AppFailure(Failure failure)
    : failure_(std::move(failure)),
      what_(QString::number(failure_.number).toUtf8() + ' ' + failure_.text.toUtf8()) {}

QString FailureText(int number) {
  if (number == 0) return {};
  for (const auto& entry : kTexts) {
    if (entry.number == number) return QString::fromUtf8(entry.text);
  }
  return number < 0 ? QStringLiteral("引擎错误") : QStringLiteral("应用程序定义的错误");
}

Failure MakeFailure(int number, const QString& detail) {
  QString text = FailureText(number);
  if (!detail.isEmpty()) text += QStringLiteral(" - ") + detail;
  return {number, text};
}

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
    case EROFS:
      return kPermissionDenied;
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
      return kPathFileAccess;
  }
}

Failure ErrnoFailure(int err, const QString& detail) {
  const QString system = QString::fromLocal8Bit(std::strerror(err));
  return MakeFailure(RunTimeNumberOfErrno(err),
                     detail.isEmpty() ? system : detail + QStringLiteral(" (") + system + ')');
}

Failure FileFailure(const QFileDevice& file) {
  const QString detail = file.fileName() + QStringLiteral(" (") + file.errorString() + ')';
  switch (file.error()) {
    case QFileDevice::NoError:
      return {};
    case QFileDevice::OpenError: {
      const QFileInfo info(file.fileName());
      if (!info.exists()) {
        return MakeFailure(info.absoluteDir().exists() ? kFileNotFound : kPathNotFound, detail);
      }
      return MakeFailure(kPermissionDenied, detail);
    }
    case QFileDevice::PermissionsError:
      return MakeFailure(kPermissionDenied, detail);
    case QFileDevice::ResourceError:
      return MakeFailure(kTooManyFiles, detail);
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
      return MakeFailure(kDeviceIO, detail);
    default:
      return MakeFailure(kPathFileAccess, detail);
  }
}

Failure CurrentFailure() {
  const std::exception_ptr handled = std::current_exception();
  if (!handled) return {};
  try {
    std::rethrow_exception(handled);
  } catch (const AppFailure& e) {
    return e.failure();
  } catch (const std::bad_alloc&) {
    return MakeFailure(kOutOfMemory);
  } catch (const std::exception& e) {
    return MakeFailure(kInternal, QString::fromUtf8(e.what()));
  } catch (...) {
    return MakeFailure(kInternal);
  }
}

void Fail(const Failure& failure) { throw AppFailure(failure); }

}  // namespace vok
