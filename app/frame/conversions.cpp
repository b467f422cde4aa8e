#include "frame/conversions.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "frame/text_encoding.h"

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

namespace {

// Calls `visit` with each character of double-byte text as the engine takes
// it: a byte below 0x80 alone (as itself), any other with the byte after it
// (lead << 8 | trail).
template <class Visit>
void ForEachPair(const QByteArray& bytes, Visit visit) {
  const qsizetype size = bytes.size();
  for (qsizetype i = 0; i < size; ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      visit(char16_t(lead));
      continue;
    }
    const auto trail = i + 1 < size ? static_cast<unsigned char>(bytes[++i]) : 0;
    visit(static_cast<char16_t>(lead << 8 | trail));
  }
}

// The result of a string conversion as double-byte text cut at each line
// end, the result released; nullopt when the conversion failed.
std::optional<QList<QByteArray>> DoubleByteLines(int code, VokHandle& result) {
  std::optional<QByteArray> text;
  if (code == VOK_OK && result) text = ResultDoubleByte(result);
  ReleaseResult(result);
  if (!text) return std::nullopt;
  return text->split('\n');
}

// The characters of a probe (each alone on its line) that the conversion
// wrote with "?": no character of either code page has "?" as a byte.
QList<bool> QuestionLines(const std::optional<QList<QByteArray>>& lines, qsizetype count) {
  QList<bool> marked(count, false);
  if (!lines) return marked;
  for (qsizetype i = 0; i < count && i < lines->size(); ++i) marked[i] = lines->at(i).contains('?');
  return marked;
}

vok::UnheldCharacters UnheldOfUnicode(const QString& text, int type) {
  const QList<char32_t> distinct = vok::DistinctCharacters(text);
  if (distinct.isEmpty()) return {};
  QString probe;
  for (const char32_t c : distinct) probe += QString::fromUcs4(&c, 1) + QLatin1Char('\n');
  VokHandle result = nullptr;
  const int code =
      VokC::_VokConvertStringUD(ghStmt, reinterpret_cast<const VokWChar*>(probe.utf16()),
                                static_cast<int>(probe.size()), kFileDirection[type], 0, &result);
  const QList<bool> marked = QuestionLines(DoubleByteLines(code, result), distinct.size());
  QSet<char32_t> unheld;
  for (qsizetype i = 0; i < distinct.size(); ++i)
    if (marked[i]) unheld.insert(distinct[i]);
  return vok::FindCharacters(text, unheld);
}

vok::UnheldCharacters UnheldOfDoubleByte(const QByteArray& bytes, int type) {
  // The distinct characters as the engine pairs the bytes; a trail byte
  // below 0x40 is no character of either code page, which the input check reports.
  std::vector<bool> seen(0x10000, false);
  QList<char16_t> distinct;
  ForEachPair(bytes, [&](char16_t code) {
    if (code < 0x80 || (code & 0xFF) < 0x40 || seen[code]) return;
    seen[code] = true;
    distinct << code;
  });
  if (distinct.isEmpty()) return {};
  QByteArray probe;
  for (const char16_t code : distinct) {
    probe += char(code >> 8);
    probe += char(code & 0xFF);
    probe += '\n';
  }
  VokHandle result = nullptr;
  int code = VokC::_VokConvertStringDD(ghStmt, probe.constData(), static_cast<int>(probe.size()),
                                       kFileDirection[type], 0, &result);
  const QList<bool> marked = QuestionLines(DoubleByteLines(code, result), distinct.size());
  // A code that is no character of the input's code page is written "??" as
  // well; the input check has reported it already.
  const bool big5 = type == 0;
  code = VokC::_VokConvertStringDU(ghStmt, probe.constData(), static_cast<int>(probe.size()),
                                   big5 ? VOK_DIR_T2T : VOK_DIR_S2S, 0, &result);
  std::optional<QString> units;
  if (code == VOK_OK && result) units = ResultUnicode(result);
  ReleaseResult(result);
  const QStringList read = units ? units->split(QLatin1Char('\n')) : QStringList();
  std::vector<bool> unheld(0x10000, false);
  bool any = false;
  for (qsizetype i = 0; i < distinct.size(); ++i) {
    if (!marked[i] || read.value(i) == QString(QChar(0x3F3F))) continue;
    unheld[distinct[i]] = true;
    any = true;
  }
  vok::UnheldCharacters found;
  if (!any) return found;
  qsizetype line = 1, column = 0;
  ForEachPair(bytes, [&](char16_t code) {
    if (code == '\n') {
      ++line;
      column = 0;
      return;
    }
    ++column;
    if (!unheld[code]) return;
    if (found.count++ == 0) {
      found.line = line;
      found.column = column;
    }
  });
  return found;
}

}  // namespace

vok::UnheldCharacters UnheldByFileConversion(const QByteArray& input, bool utf8, int type) {
  if (!FileOutputCodePage(type)) return {};
  if (type < 12) return UnheldOfDoubleByte(input, type);
  return UnheldOfUnicode(utf8 ? vok::DecodeUtf8Text(input) : vok::DecodeUtf16Text(input), type);
}
