/*
 * Loads the engine library on demand, caches the addresses of its exports and copies results out
 * of engine handles. An engine call goes through resolve(), which opens the library if needed and
 * looks the name up once. The handles and table arrays defined here are shared program-wide.
 */
#include "frame/engine_binding.h"

#include <dlfcn.h>

#include <QFile>

#include "frame/failure.h"
#include "frame/program_folder.h"
#include "frame/session.h"

VokHandle ghEnv = nullptr;
VokHandle ghStmt = nullptr;
VokHandle ghConvResult = nullptr;
VokHandle ghSearchResult = nullptr;
VokHandle ghAmbiguousResult = nullptr;

QList<VokHandle> glPCTHandle;
QList<int> glPCTStatus;
int glPCTNum = 0;

int& giCurPCT() { return vok::TheSession().curPCT; }

void ReleaseResult(VokHandle& result) {
  // An empty handle makes no engine call, so it does not load the library either.
  if (result) VokC::_VokCloseHandle(result);
  result = nullptr;
}

namespace vok {

EngineLibrary& EngineLibrary::instance() {
  static EngineLibrary library;
  return library;
}

QString EngineLibrary::path() const {
  // While nothing is open, path_ is empty and the answer is where open() would look.
  return path_.isEmpty() ? ProgramFile(QString::fromLatin1(kEngineLibraryFile)) : path_;
}

void EngineLibrary::open() {
  const QString file = ProgramFile(QString::fromLatin1(kEngineLibraryFile));
  // Clears an older error, so that the text read below belongs to this dlopen.
  dlerror();
  void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    QString detail = reason ? QString::fromLocal8Bit(reason) : QString();
    if (!detail.contains(file)) detail = file + QStringLiteral(": ") + detail;
    Fail(kLibraryLoad, detail);
  }
  // Reached only on success, since Fail throws; after a failed open the next call tries again.
  handle_ = handle;
  path_ = file;
}

void* EngineLibrary::resolve(const char* name) {
  if (!handle_) open();
  if (void* known = exports_.value(name)) return known;
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address)
    Fail(kEntryPointMissing, QString::fromLatin1(name) + QStringLiteral(" (") + path_ + ')');
  exports_.insert(name, address);
  return address;
}

void EngineLibrary::close() {
  // The cached addresses point into the library and are invalid once it is unloaded.
  exports_.clear();
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

}  // namespace vok

std::optional<QString> ResultUnicode(VokHandle result, int* code) {
  const int length = VokC::_VokGetUniLen(result);
  // No text counts as an empty result, not as a refusal, and leaves code untouched.
  if (length <= 0) return QString();
  QString text(length, Qt::Uninitialized);
  int copied = length;
  const int rc = VokC::_VokGetUniStr(result, reinterpret_cast<VokWChar*>(text.data()), &copied);
  if (code) *code = rc;
  if (rc != VOK_OK) return std::nullopt;
  // Keeps the engine's count within the buffer: with length 10, a count of 12 gives 10 and -1
  // gives 0.
  text.truncate(qBound(0, copied, length));
  return text;
}

std::optional<QByteArray> ResultDoubleByte(VokHandle result) {
  const int length = VokC::_VokGetDBLen(result);
  if (length <= 0) return QByteArray();
  QByteArray bytes(length, Qt::Uninitialized);
  int copied = length;
  if (VokC::_VokGetDBStr(result, bytes.data(), &copied) != VOK_OK) return std::nullopt;
  bytes.truncate(qBound(0, copied, length));
  return bytes;
}
