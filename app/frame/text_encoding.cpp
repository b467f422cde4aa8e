#include "frame/text_encoding.h"

#include <algorithm>

namespace vok {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16Mark[] = "\xFF\xFE";

bool HasNonAscii(const QByteArray& bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

}  // namespace

bool IsUtf8Text(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Mark)) return true;
  if (bytes.startsWith(kUtf16Mark)) return false;
  // Well-formed (no overlong forms, surrogates or code points above 10FFFF)
  // with at least one multi-byte character.
  return HasNonAscii(bytes) && bytes.isValidUtf8();
}

QString DecodeUtf8Text(const QByteArray& bytes) {
  const QByteArray body = bytes.startsWith(kUtf8Mark) ? bytes.sliced(3) : bytes;
  return QString::fromUtf8(body);
}

QString DecodeUtf16Text(const QByteArray& bytes) {
  const qsizetype start = bytes.startsWith(kUtf16Mark) ? 2 : 0;
  const qsizetype units = (bytes.size() - start) / 2;
  QString text(units, Qt::Uninitialized);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
  for (qsizetype i = 0; i < units; ++i)
    text[i] = QChar(static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8));
  return text;
}

std::optional<QString> DecodeCodePageText(const QByteArray& bytes, CodePage page) {
  // Neither code page has a character that maps to U+FFFD, so every U+FFFD
  // stands for bytes the code page refused.
  QString text = DecodeDoubleByte(bytes, page);
  if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
  return text;
}

}  // namespace vok
