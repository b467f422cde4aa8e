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

UStringMode UStringModeOf(int type, int option) {
  switch (type) {
    case 4:
      return {VOK_DIR_T2S, option == 0};
    case 5:
      return {VOK_DIR_T2T, option != 3};
    case 6:
      return {VOK_DIR_S2T, option == 0};
    case 7:
      return {VOK_DIR_S2S, option == 3};
    default:
      return {VOK_DIR_S2T, false};
  }
}

QString ConvertUString(const QString& text, int type, int option, int* failure) {
  int code = VOK_OK;
  QString converted;
  if (!text.isEmpty()) {
    try {
      const UStringMode mode = UStringModeOf(type, option);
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

FileMode FileModeOf(bool bCode, bool bPhrase, bool bB52GB, bool bL2R) {
  if (bCode) return {bB52GB ? 0 : 3, bPhrase ? 1 : 0};
  return {bB52GB ? 1 : 2, bL2R ? 3 : 2};
}

int ExecuteFileConv(const QString& input, const QString& output, bool bCode, bool bPhrase,
                    bool bB52GB, bool bL2R, bool mark) {
  if (SameFile(input, output)) return VOK_E_ARG;
  const FileMode mode = FileModeOf(bCode, bPhrase, bB52GB, bL2R);
  return VokC::_VokFileConversion(ghStmt, QFile::encodeName(input).constData(),
                                  QFile::encodeName(output).constData(), mode.type, mode.phrase,
                                  mark ? -1 : 0);
}
