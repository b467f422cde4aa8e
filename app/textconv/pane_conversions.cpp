/*
 * Turns pane text into engine calls and the engine's results back into pane text. The public
 * conversions choose a direction, a phrase switch and the code page of the result, then pass
 * through FromDoubleByte or FromUnicode, by the form in which the text enters the engine;
 * TraditionalAsUnicode makes its own call. They share the statement ghStmt and the one result slot
 * ghConvResult, so two conversions must not overlap.
 */
#include "textconv/pane_conversions.h"

#include "frame/code_page.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"

namespace vok {

namespace {

// Handed unchanged to the engine as its phrase argument; RewritePhraseUsage alone passes
// kPhraseOn.
constexpr int kPhraseOff = 0;
constexpr int kPhraseOn = -1;

// The engine call stands in the argument, so it has run and filled ghConvResult before this body
// reads the slot. On any code but VOK_OK the slot is not read.
std::optional<QByteArray> DoubleByteResult(int code) {
  if (code != VOK_OK) return std::nullopt;
  return ResultDoubleByte(ghConvResult);
}

std::optional<QString> UnicodeResult(int code) {
  if (code != VOK_OK) return std::nullopt;
  return ResultUnicode(ghConvResult);
}

// Runs one engine call. A refusal gives nullopt; so does a failure to reach
// the engine (library or export missing) or to encode the text, which also
// goes to the error log under `procedure`, without a word on screen.
template <class Call>
auto Guarded(const char* procedure, Call call) -> decltype(call()) {
  try {
    // Inside the try, so that a failure while releasing the old result also ends as nullopt.
    ReleaseResult(ghConvResult);
    return call();
  } catch (...) {
    LogErrorQuiet(QString::fromLatin1(procedure));
    return std::nullopt;
  }
}

std::optional<QString> FromDoubleByte(const QString& text, CodePage in, int direction, int phrase,
                                      CodePage out) {
  if (text.isEmpty()) return QString();
  return Guarded("ConvertDoubleByteText", [&]() -> std::optional<QString> {
    // The engine takes the length in bytes: "中A" is two characters but three bytes in Big5. A
    // character Big5 lacks is already lost here.
    const QByteArray bytes = EncodeDoubleByte(text, in);
    const std::optional<QByteArray> result = DoubleByteResult(
        VokC::_VokConvertStringDD(ghStmt, bytes.constData(), static_cast<int>(bytes.size()),
                                  direction, phrase, &ghConvResult));
    if (!result) return std::nullopt;
    return DecodeDoubleByte(*result, out);
  });
}

std::optional<QString> FromUnicode(const QString& text, int direction, CodePage out) {
  if (text.isEmpty()) return QString();
  return Guarded("ConvertUnicodeText", [&]() -> std::optional<QString> {
    // The length counts UTF-16 units, and the pointer stays valid because text outlives the call.
    const std::optional<QByteArray> result = DoubleByteResult(VokC::_VokConvertStringUD(
        ghStmt, reinterpret_cast<const VokWChar*>(text.utf16()), static_cast<int>(text.size()),
        direction, kPhraseOff, &ghConvResult));
    if (!result) return std::nullopt;
    return DecodeDoubleByte(*result, out);
  });
}

}  // namespace

std::optional<QString> TraditionalToSimplified(const QString& traditional) {
  return FromDoubleByte(traditional, CodePage::kBig5, VOK_DIR_T2S, kPhraseOff, CodePage::kGb);
}

std::optional<QString> SimplifiedToTraditional(const QString& simplified) {
  return FromUnicode(simplified, VOK_DIR_S2T, CodePage::kBig5);
}

std::optional<QString> RewritePhraseUsage(const QString& traditional, bool towardSimplifiedUsage) {
  return FromDoubleByte(traditional, CodePage::kBig5, VOK_DIR_T2T,
                        towardSimplifiedUsage ? kPhraseOn : kPhraseOff, CodePage::kBig5);
}

std::optional<QString> InCodePageOf(const QString& text, bool traditional) {
  // The direction keeps the script and only fits the characters to it: 汉 taken as Traditional
  // becomes 漢.
  return traditional ? FromUnicode(text, VOK_DIR_T2T, CodePage::kBig5)
                     : FromUnicode(text, VOK_DIR_S2S, CodePage::kGb);
}

std::optional<QString> TraditionalAsUnicode(const QString& traditional) {
  if (traditional.isEmpty()) return QString();
  return Guarded("TraditionalAsUnicode", [&]() -> std::optional<QString> {
    const QByteArray bytes = EncodeDoubleByte(traditional, CodePage::kBig5);
    return UnicodeResult(VokC::_VokConvertStringDU(ghStmt, bytes.constData(),
                                                   static_cast<int>(bytes.size()), VOK_DIR_T2T,
                                                   kPhraseOff, &ghConvResult));
  });
}

}  // namespace vok
