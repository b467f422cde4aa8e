#include "frame/conversions.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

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

namespace {

// The direction the file conversion reads each type as.
constexpr int kFileDirection[16] = {1, 2, 3, 0, 1, 2, 0, 3, 1, 0, 2, 3, 2, 3, 1, 0};

}  // namespace

std::optional<vok::CodePage> FileOutputCodePage(int type) {
  // Only 0 and 3 between the code pages and 12 to 15 from UCS-2 map into one.
  if (type != 0 && type != 3 && (type < 12 || type > 15)) return std::nullopt;
  const int direction = kFileDirection[type];
  return direction == VOK_DIR_S2T || direction == VOK_DIR_T2T ? vok::CodePage::kBig5
                                                              : vok::CodePage::kGb;
}

vok::UnheldCharacters UnheldByFileConversion(const QString& input, int type) {
  if (!FileOutputCodePage(type)) return {};
  const QList<char32_t> distinct = vok::DistinctCharacters(input);
  if (distinct.isEmpty()) return {};
  // Each character alone on its line, converted without the user tables: a
  // line of the result that holds "?" is a character the output lacks (no
  // character of either code page has "?" as a byte).
  const bool fromUnicode = type >= 12;
  const int direction = kFileDirection[type];
  const vok::CodePage inputPage = type == 0 ? vok::CodePage::kBig5 : vok::CodePage::kGb;
  QList<char32_t> probed;
  QString units;
  QByteArray bytes;
  for (const char32_t c : distinct) {
    const QString one = QString::fromUcs4(&c, 1);
    if (fromUnicode) {
      units += one + QLatin1Char('\n');
    } else {
      // A character the input's code page lacks is the input check's to
      // report; a one-byte one (the euro sign of code page 936) the engine
      // would pair with the line end.
      const QByteArray encoded = vok::EncodeDoubleByte(one, inputPage);
      if (encoded.size() != 2) continue;
      bytes += encoded + '\n';
    }
    probed << c;
  }
  VokHandle result = nullptr;
  const int code =
      fromUnicode
          ? VokC::_VokConvertStringUD(ghStmt, reinterpret_cast<const VokWChar*>(units.utf16()),
                                      static_cast<int>(units.size()), direction, 0, &result)
          : VokC::_VokConvertStringDD(ghStmt, bytes.constData(), static_cast<int>(bytes.size()),
                                      direction, 0, &result);
  if (code != VOK_OK || !result) return {};
  const std::optional<QByteArray> converted = ResultDoubleByte(result);
  ReleaseResult(result);
  if (!converted) return {};
  const QList<QByteArray> lines = converted->split('\n');
  QSet<char32_t> unheld;
  for (qsizetype i = 0; i < probed.size() && i < lines.size(); ++i)
    if (lines[i].contains('?')) unheld.insert(probed[i]);
  return vok::FindCharacters(input, unheld);
}
