#include "frame/conversions.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <functional>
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

// What a type writes for each code (a double-byte code of its input, or a
// UCS-2 unit): not asked yet, the character, or "?".
enum CodeState : int8_t { kUnasked, kAsked, kHeld, kUnheld };

// The states of a type's codes, kept for the engine environment they were
// asked of: its tables do not change while it lives, and a run asks each
// code once instead of once a file.
std::vector<int8_t>& StatesOf(int type) {
  static VokHandle env = nullptr;
  static std::array<std::vector<int8_t>, 16> states;
  if (env != ghEnv) {
    env = ghEnv;
    for (std::vector<int8_t>& known : states) known.clear();
  }
  std::vector<int8_t>& known = states[type];
  if (known.empty()) known.assign(0x10000, kUnasked);
  return known;
}

// The result of a string conversion cut at each line end, the result
// released; empty when the conversion failed.
QList<QByteArray> DoubleByteLines(int code, VokHandle& result) {
  std::optional<QByteArray> text;
  if (code == VOK_OK && result) text = ResultDoubleByte(result);
  ReleaseResult(result);
  return text ? text->split('\n') : QList<QByteArray>();
}

// Settles the asked codes: a line of the probe's result that holds "?" is a
// code the output lacks (no character of either code page has "?" as a
// byte); `invalid` codes are not characters of the input at all, which the
// input check reports. True when one of them is written as "?".
bool Settle(const QList<char16_t>& asked, const QList<QByteArray>& lines,
            const std::function<bool(qsizetype)>& invalid, std::vector<int8_t>& states) {
  if (lines.isEmpty()) {  // the engine refused: asked again next time
    for (const char16_t code : asked) states[code] = kUnasked;
    return false;
  }
  bool any = false;
  for (qsizetype i = 0; i < asked.size(); ++i) {
    const bool unheld = i < lines.size() && lines[i].contains('?') && !invalid(i);
    states[asked[i]] = unheld ? kUnheld : kHeld;
    any = any || unheld;
  }
  return any;
}

vok::UnheldCharacters UnheldOfUnicode(const QString& text, int type) {
  std::vector<int8_t>& states = StatesOf(type);
  QList<char16_t> asked;
  QSet<char32_t> unheld;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) continue;
    // Beyond the first plane: in neither code page.
    if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
      unheld.insert(QChar::surrogateToUcs4(unit, text[++i].unicode()));
      continue;
    }
    int8_t& state = states[unit];
    if (state == kUnasked) {
      state = kAsked;
      asked << unit;
    } else if (state == kUnheld) {
      unheld.insert(unit);
    }
  }
  if (!asked.isEmpty()) {
    QString probe;
    for (const char16_t unit : asked) probe += QString(QChar(unit)) + QLatin1Char('\n');
    VokHandle result = nullptr;
    const int code =
        VokC::_VokConvertStringUD(ghStmt, reinterpret_cast<const VokWChar*>(probe.utf16()),
                                  static_cast<int>(probe.size()), kFileDirection[type], 0, &result);
    Settle(asked, DoubleByteLines(code, result), [](qsizetype) { return false; }, states);
    for (const char16_t unit : asked)
      if (states[unit] == kUnheld) unheld.insert(unit);
  }
  return vok::FindCharacters(text, unheld);
}

vok::UnheldCharacters UnheldOfDoubleByte(const QByteArray& bytes, int type) {
  std::vector<int8_t>& states = StatesOf(type);
  QList<char16_t> asked;
  bool any = false;
  // The pairs as ForEachPair takes them, in a loop of its own: every file of
  // a run goes through it, and nearly every code is known held.
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* const end = at + bytes.size();
  while (at < end) {
    const unsigned lead = *at++;
    if (lead < 0x80) continue;
    const auto code = static_cast<char16_t>(lead << 8 | (at < end ? *at++ : 0));
    int8_t& state = states[code];
    if (state == kHeld) continue;
    if (state == kUnasked) {
      state = kAsked;
      asked << code;
    }
    any = any || state == kUnheld;
  }
  if (!asked.isEmpty()) {
    QByteArray probe;
    for (const char16_t code : asked) {
      probe += char(code >> 8);
      probe += char(code & 0xFF);
      probe += '\n';
    }
    VokHandle result = nullptr;
    int code = VokC::_VokConvertStringDD(ghStmt, probe.constData(), static_cast<int>(probe.size()),
                                         kFileDirection[type], 0, &result);
    const QList<QByteArray> lines = DoubleByteLines(code, result);
    // A code that is no character of the input's code page is written "??"
    // too; read alone in the input's code page it gives the unit 0x3F3F.
    code = VokC::_VokConvertStringDU(ghStmt, probe.constData(), static_cast<int>(probe.size()),
                                     type == 0 ? VOK_DIR_T2T : VOK_DIR_S2S, 0, &result);
    std::optional<QString> units;
    if (code == VOK_OK && result) units = ResultUnicode(result);
    ReleaseResult(result);
    const QStringList read = units ? units->split(QLatin1Char('\n')) : QStringList();
    const auto invalid = [&](qsizetype i) {
      return (asked[i] & 0xFF) < 0x40 || read.value(i) == QString(QChar(0x3F3F));
    };
    any = Settle(asked, lines, invalid, states) || any;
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
    if (states[code] != kUnheld) return;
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
