#include "frame/conversions.h"

#include <QFile>
#include <QFileInfo>

#include "frame/engine_binding.h"
#include "frame/logs.h"

namespace {

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.absoluteFilePath() == second.absoluteFilePath()) return true;
  const QString canonical = first.canonicalFilePath();
  return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

}  // namespace

QString ConvertUString(const QString& text, int type, int option, int* failure) {
  int code = VOK_OK;
  QString converted;
  if (!text.isEmpty()) {
    try {
      const vok::UStringMode mode = vok::UStringModeOf(type, option);
      ReleaseResult(ghConvResult);
      code = VokC::_VokConvertStringUU(ghStmt, reinterpret_cast<const VokWChar*>(text.utf16()),
                                       static_cast<int>(text.size()), mode.direction,
                                       mode.phrase ? -1 : 0, &ghConvResult);
      if (code == VOK_OK) converted = ResultUnicode(ghConvResult, &code).value_or(QString());
    } catch (...) {
      const vok::Failure f = vok::CurrentFailure();
      LogError("ConvertUString", f);
      code = f.number;
      converted.clear();
    }
  }
  if (failure) *failure = code;
  return converted;
}

int ExecuteFileConv(const QString& input, const QString& output, bool bCode, bool bPhrase,
                    bool bB52GB, bool bL2R, bool mark) {
  if (SameFile(input, output)) return VOK_E_ARG;
  const vok::FileMode mode = vok::FileModeOf({bB52GB, bCode, bPhrase, bL2R});
  return VokC::_VokFileConversion(ghStmt, QFile::encodeName(input).constData(),
                                  QFile::encodeName(output).constData(), mode.type, mode.phrase,
                                  mark ? -1 : 0);
}
